#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A machine an emulator on this host keeps, as its own files describe it: read, never
// written, never started. One finder per emulator answers the same small interface; what
// they found is then judged in one place (MachineSearch): which hold Windows 95, 98 or
// ME, which run now, which are left out and why.
namespace platform {

// One hard disk of a machine.
struct FoundDisk {
    QString path;      // absolute host path, as the configuration names it made whole
    QString format;    // QEMU's name for what the configuration says: "raw", "vdi", "vmdk",
                       // "qcow2", "vpc", "vhdx"; "" where it says nothing
    QString slot;      // where the emulator attaches it, in its own words ("ide0:0", "hda")
    bool systemDisk = false; // C:, the disk the machine starts from
    int partition = 0; // the primary partition of C: (1 to 4), 0 for the first FAT one
    // The disk the configuration names is a layer over another (a snapshot's child, a
    // differencing image): the image it needs, "" when none.
    QString parent;
};

// Where a machine's Windows was learnt.
enum class WindowsSource {
    None,          // not known
    Configuration, // the guest the emulator's configuration names
    MsdosSys,      // MSDOS.SYS and IO.SYS on the first disk
};

struct FoundMachine {
    QString name;          // as the emulator shows it
    QString emulator;      // "VirtualBox", "VMware", "libvirt", "GNOME Boxes", "folder", ...
    QString id;            // the emulator's uuid for it; "" where it keeps none
    QString configuration; // the file it was read from (the image itself for a folder)
    std::vector<FoundDisk> disks; // hard disks, C: first once judged
    int cdroms = 0;        // CD-ROM drives, which take letters after the disks
    QString guest;         // the guest the configuration names, as it spells it; "" none

    // Filled in by the search, from the configuration or the first disk:
    QString windows;       // "Windows 95", "Windows 95 OSR2", "Windows 98", "Windows 98 SE",
                           // "Windows ME", or what MSDOS.SYS says; "" not known
    WindowsSource windowsSource = WindowsSource::None;
    // Runs now: why we know ("a lock folder X.vmx.lck", "process N (qemu) has its disk
    // open"); "" when nothing says so.
    QString running;
    // Why it is not offered (not Windows, disk missing, unreadable configuration, ...),
    // one clear clause; "" when it is offered.
    QString leftOut;

    // The disk Windows starts from, or nullptr when the machine has none.
    const FoundDisk *systemDisk() const
    {
        for (const FoundDisk &disk : disks)
            if (disk.systemDisk)
                return &disk;
        return disks.empty() ? nullptr : &disks.front();
    }
};

// What one emulator's files name. A machine whose configuration cannot be read is still
// listed, with leftOut saying why, so --all can show it.
class EmulatorFinder {
public:
    virtual ~EmulatorFinder() = default;
    // How users know the emulator ("VirtualBox").
    virtual QString emulator() const = 0;
    // Every machine its files name, with what the configuration says of each; the
    // search then judges Windows, running and disks.
    virtual std::vector<FoundMachine> machines() const = 0;
};

// The emulators' finders of this host, reading under $HOME and the XDG folders as the
// environment names them now; folders (--in) add a finder of disk images in each.
std::vector<std::unique_ptr<EmulatorFinder>> emulatorFinders(const QStringList &folders = {});

} // namespace platform
