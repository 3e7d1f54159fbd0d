#pragma once
#include <QStringList>

// The options of `bootcurator` that choose the machine before the organizer starts:
// --machines [--all] [--in DIR]... lists the machines found; --machine NAME [--in DIR]
// opens one (its own machine folder, made or found again, and remembered); --choose
// [--in DIR]... asks which in the chooser window, which a first start of the organizer's
// window shows too when machines are found.
// Returns the exit status when the command is done (the list printed, or why NAME
// cannot be opened said, or the chooser closed taking nothing); -1 when the organizer is
// to start, with *arguments left for it and BOOTCUR_MACHINE naming the chosen machine's
// folder.
int handleMachineOptions(QStringList *arguments);

// Whether these arguments may show the chooser, asked before the application is made,
// as it needs one with widgets: --choose, or a first start of the window (no machine
// named, none remembered, no default machine yet) on a display someone sees.
bool mayShowChooser(const QStringList &arguments);
