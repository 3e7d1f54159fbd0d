#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// The demo machine: a Windows 95 drive C with MSDOS.SYS, our own three boot pictures and
// a stand-in for Paint, so that a first start shows a working machine with nothing to set up.
namespace platform {

// True when the demo belongs in the folder: it is missing, or holds nothing but C/Bootcur
// (what the run command installs before the first start). Any other folder is a user's.
bool wantsDemoMachine(const QString &machineFolder);

// Creates the demo machine: made whole in a folder beside its place, then renamed into
// place, so a kill at any moment leaves the folder as it was or the whole demo. A
// failure leaves the folder as it found it.
// A folder that is not wanted for the demo is never written into: 58.
Status createDemoMachine(const QString &machineFolder);

// What a start killed while it made the demo left beside the machine folder, removed;
// each start calls it, whether or not it makes the demo.
void removeStaleDemoWork(const QString &machineFolder);

} // namespace platform
