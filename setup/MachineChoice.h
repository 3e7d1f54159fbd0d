#pragma once
#include <QString>

// Which machine the setup installs into, asked where the user's emulators keep Windows
// machines (and BOOTCUR_MACHINE names none): the one chosen is named in BOOTCUR_MACHINE
// and remembered, as bootcurator does.
namespace setup {

struct MachineChoice {
    bool cancelled = false; // the chooser was closed taking nothing: the setup ends
    QString problem;        // why the machine chosen cannot be used, a sentence; "" none
    bool found = false;     // a found machine was chosen (not the demo, not asked)
};

MachineChoice chooseMachineToInstallInto();

// Where the organizer goes on the open machine by default: \Bootcur of its host folder
// drive when a found machine was chosen (its disk is the emulator's, where the organizer
// cannot run), else C:\Bootcur.
QString defaultDestination(const MachineChoice &choice);

} // namespace setup
