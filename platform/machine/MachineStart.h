#pragma once
#include <QString>

// How every program starts on the machine: it opens it, or it says why it cannot.
namespace platform {

// Opens the machine (openMachine); "" when it opened, else the one sentence that says
// why not: a disk image's own words (the way to a raw copy, the emulator holding it), or
// the folder and the error.
QString openMachineSayingWhy();
// "Cannot open the Windows 95 machine in FOLDER: WHY.", for what a program finds later.
QString cannotOpenMachine(const QString &folder, const QString &why);

} // namespace platform
