#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// How every program starts on the machine: it opens it, or it says why it cannot.
namespace platform {

// Opens the machine (openMachine); "" when it opened, else the one sentence that says
// why not: a disk image's own words (the way to a raw copy, the emulator holding it), or
// the folder and the error.
QString openMachineSayingWhy();
// "Cannot open the Windows 95 machine in FOLDER: WHY.", for what a program finds later.
QString cannotOpenMachine(const QString &folder, const QString &why);

// The organizer's folder, \Bootcur of the program drive (programDriveFolder), as a Windows
// path, made when it is missing. "" when there is no such folder, with the status in
// *failure: no program drive (76), a file of that name (58), or why it cannot be made.
QString organizerFolder(Status *failure);

} // namespace platform
