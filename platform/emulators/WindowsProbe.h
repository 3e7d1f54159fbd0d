#pragma once
#include "platform/emulators/FoundMachine.h"
#include "platform/images/ServedImage.h"
#include <QString>
#include <vector>

// What Windows a disk holds, read from the disk itself, read-only: MSDOS.SYS's WinVer,
// IO.SYS in the root and WIN.COM in the Windows folder, through the drive layer. It
// reads the partition table, the boot sector, the FAT and the folders on its way and
// MSDOS.SYS, at most a megabyte of the disk.
namespace platform {

struct WindowsOnDisk {
    // "Windows 95", "Windows 95 OSR2", "Windows 98", "Windows 98 SE", "Windows ME",
    // "Windows 4.10.2000" for a WinVer of none of those; "" when no Windows is there.
    QString windows;
    // Why nothing is known ("this host cannot serve qcow2 images (no FUSE device)", "no
    // MSDOS.SYS", "no FAT partition"), one clause; "" when the disk was read.
    QString problem;
};

// serving: what a disk of a format QEMU keeps is served with (the host's by default).
WindowsOnDisk probeWindows(const FoundDisk &disk, const ServingTools &serving = {});

// The same for many disks at once, in their order: those read in place side by side (each
// probe waits mostly on its tools), those QEMU serves one after the other.
std::vector<WindowsOnDisk> probeWindowsOfDisks(const std::vector<FoundDisk> &disks, const ServingTools &serving = {});

// A problem sentence of the image layer as a clause: its first paragraph, no full stop.
QString problemClause(QString sentence);

// The Windows a WinVer value of MSDOS.SYS names ("4.00.950" is Windows 95).
QString windowsOfWinVer(const QString &winVer);

} // namespace platform
