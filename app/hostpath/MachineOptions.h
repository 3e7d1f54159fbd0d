#pragma once
#include <QStringList>

// The options of `bootcurator` that choose the machine before the organizer starts:
// --machines [--all] [--in DIR]... lists the machines found; --machine NAME [--in DIR]
// opens one (its own machine folder, made or found again, and remembered).
// Returns the exit status when the command is done (the list printed, or why NAME
// cannot be opened said); -1 when the organizer is to start, with *arguments left for it
// and BOOTCUR_MACHINE naming the chosen machine's folder.
int handleMachineOptions(QStringList *arguments);
