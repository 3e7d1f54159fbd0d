#pragma once
#include "platform/emulators/FoundMachine.h"
#include <QStringList>
#include <vector>

// The search every command makes: each finder asked, and what they found judged once:
// the disks there and usable, the Windows each holds (from the configuration, else the
// first disk's MSDOS.SYS), whether it runs, two machines naming one disk.
namespace platform {

struct MachineSearch {
    std::vector<FoundMachine> offered; // hold Windows 95, 98 or ME
    std::vector<FoundMachine> leftOut; // with why in leftOut
};

// folders: those the user names (--in), searched for disk images a few folders deep.
MachineSearch searchMachines(const QStringList &folders = {});

// Judges what finders found, as searchMachines does; for tests and for part of a search.
MachineSearch judgeMachines(std::vector<FoundMachine> found);

// The Windows a guest name of a configuration stands for ("Windows95", "win98", "winMe",
// "http://microsoft.com/win/95"): "Windows 95", "Windows 98", "Windows ME"; "" for any
// other guest.
QString windowsOfGuest(const QString &guest);

// "running (WHY)" aside, one line for --machines: name, emulator, Windows and where it
// was learnt, the first disk's path and format.
QString machineLine(const FoundMachine &machine);

} // namespace platform
