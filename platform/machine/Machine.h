#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// The Windows 95 machine the programs see: a host folder whose drives are its one-letter
// sub-folders or what machine.ini names.
namespace platform {

// Every program calls this first: opens $BOOTCUR_MACHINE (or the user's default machine
// folder), creating the demo machine when the folder is missing or holds only C/Bootcur.
// Opening again re-reads the environment and the machine, which is how tests switch.
Status openMachine();
// Begins serving the machine's disk images that QEMU keeps, so that their helpers and
// checks start while the program does; openMachine then waits only for what is left.
// Nothing is opened for the program's use and nothing is said: openMachine says it.
void startMachineImages();
// The host folder of the open machine.
QString machineFolder();
// The user's data folder, where the default machine lies: $XDG_DATA_HOME, or
// ~/.local/share when it is unset or relative.
QString dataHome();
// $XDG_CONFIG_HOME, or ~/.config when it is unset or relative.
QString configHome();
// Where the machine to open next is remembered, naming its folder:
// $XDG_CONFIG_HOME/bootcurator/machine. BOOTCUR_MACHINE wins over it.
QString rememberedMachineFile();
// The machine folder remembered there while it holds a machine.ini; "" when none.
QString rememberedMachineFolder();
// Why openMachine failed for a drive (a busy or unusable disk image), as a sentence
// naming the file; "" when every drive opened.
QString machineProblem();
// The Windows name of a host path: the drive whose folder is the longest prefix of it
// (Z:, the host root, last), spelt as on disk. "" when no drive holds it.
QString windowsPathOfHostPath(const QString &hostPath);
// Why a host folder has no Windows path that a program could keep its files under.
enum class HostFolderProblem {
    None,
    OnNoDrive,             // no drive of the machine holds it
    OnlyOnReadOnlyDrive,   // only the host root, which is read-only, reaches it
    NameWindowsCannotHold, // a folder on its way has a name Windows cannot hold
};
// The Windows path of a host folder on a drive that can be written, spelt as on disk;
// else why there is none, with the name Windows cannot hold in *foreignName.
HostFolderProblem writableWindowsPathOfHostPath(const QString &hostPath, QString *windowsPath,
                                                QString *foreignName);
// The host path of an existing Windows path on a folder drive; "" when there is none.
QString hostPathOf(const QString &windowsPath);

// Where the organizer is installed: the host folder of the first drive (in letter
// order, the read-only host root aside) kept in an existing host folder, not in a disk
// image; "" when none. A Z that machine.ini names is an ordinary drive.
QString programDriveFolder();

// The host command line that [Programs] of machine.ini gives a Windows program's file
// name (case-insensitive, "pbrush.exe"); "" when it names none.
QString programStandIn(const QString &programFileName);
// The volume label [Labels] gives a drive ("C:", "c", "C:\"); "" when none.
QString driveLabel(const QString &drive);

} // namespace platform
