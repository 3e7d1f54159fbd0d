#pragma once
#include "platform/emulators/FoundMachine.h"
#include <QString>

// A found machine opened: a machine folder of its own under
// $XDG_DATA_HOME/bootcurator/machines/, whose machine.ini names the machine's first disk
// as C: and a host folder drive for the organizer under a letter the machine does not
// use; found again by the emulator's uuid, else by the disk's path, after a move or a
// rename. Nothing of the emulator's own files is written.
namespace platform {

// $XDG_DATA_HOME/bootcurator/machines
QString foundMachinesFolder();

// The machine folder of a found machine, made or brought up to date; "" with why in
// *problem.
QString machineFolderOf(const FoundMachine &machine, QString *problem);

// The machine folder whose machine.ini was made for this machine ("" when none yet).
QString existingMachineFolderOf(const FoundMachine &machine);

// Remembers a machine folder as the one to open next ($XDG_CONFIG_HOME/bootcurator/
// machine); 0 or an errno.
int rememberMachineFolder(const QString &folder);

// The machine a program is to open now: its machine folder made or found again,
// remembered for the next start, and named in BOOTCUR_MACHINE. The folder, or "" with why
// in *problem (a running machine, a folder that cannot be made).
QString useFoundMachine(const FoundMachine &machine, QString *problem);
// The demo machine chosen in a found machine's place: remembered, named in BOOTCUR_MACHINE.
void useDemoMachine();

// The index of the machine remembered last among these, -1 when none of them.
int rememberedAmong(const std::vector<FoundMachine> &machines);

} // namespace platform
