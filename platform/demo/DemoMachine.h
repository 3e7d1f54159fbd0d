#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// The demo machine: a Windows 95 drive C with MSDOS.SYS, our own three boot pictures and
// a stand-in for Paint, so that a first start shows a working machine with nothing to set up.
namespace platform {

// True when the demo belongs in the folder: it is missing, or holds nothing but C/Bootcur
// (what the run command installs before the first start). Any other folder is a user's.
bool wantsDemoMachine(const QString &machineFolder);

// Creates the demo machine in the folder, machine.ini last, so a machine that has one is
// complete. A failure removes what this call created, leaving the folder as it found it.
// A folder that is not wanted for the demo is never written into: 58.
Status createDemoMachine(const QString &machineFolder);

} // namespace platform
