#pragma once
#include "platform/emulators/FoundMachine.h"
#include "platform/emulators/MachineSearch.h"
#include <QString>
#include <vector>

// A machine the user names (`--machine NAME`): the machines found whose name (or machine
// folder's name) NAME is, else starts with, letter case aside, the exact match winning.
namespace platform {

std::vector<const FoundMachine *> machinesNamed(const std::vector<FoundMachine> &machines, const QString &name);

// Opens the machine NAME chooses among those the search found: its machine folder made or
// brought up to date, remembered, and named by BOOTCUR_MACHINE for this run. A folder made
// before whose machine is not found now still opens as it is. "" when it opened, else why
// not (several machines, none of that name, one that cannot be opened or is running).
QString openMachineNamed(const MachineSearch &search, const QString &name);

} // namespace platform
