// VMware Workstation and Player keep one .vmx per machine, in `key = "value"` lines, an
// inventory of them (inventory.vmls) and the user's preferences; a running machine has a
// lock folder (.lck) beside its .vmx and its disks.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"
#include "platform/emulators/KeyValueText.h"
#include "platform/drives/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace platform {

namespace {

bool isTrue(const QString &value) { return value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// The parent a VMDK names in its descriptor (a snapshot's delta), from its first bytes:
// a sparse VMDK keeps the descriptor inside, a split or flat one is the descriptor.
QString vmdkParent(const QString &disk)
{
    const Descriptor file(openReadOnly(QFile::encodeName(disk).constData()));
    if (file.fd() < 0)
        return QString();
    // 64 KiB is as much of the disk as is looked at, so a large flat or sparse image costs no more
    // than a small one.
    QByteArray head(64 * 1024, '\0');
    // A failed read gives a negative count, which is raised to 0: the head is then empty, nothing
    // matches and the disk counts as having no parent. A short file is cut to what was read, so
    // the padding is never searched.
    head.truncate(qMax<qint64>(0, readAt(file.fd(), 0, head.data(), head.size())));
    static const QRegularExpression hint(QStringLiteral("parentFileNameHint\\s*=\\s*\"([^\"]*)\""));
    // Latin-1 turns every byte into one character, so the binary part of a sparse disk cannot
    // upset the decoding around the text.
    const QRegularExpressionMatch match = hint.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return QString();
    // The hint is taken from the folder of the disk that carries it, not from the folder of the
    // .vmx, as the two may differ.
    return diskPathOnHost(match.captured(1), QFileInfo(disk).absolutePath());
}

// A disk's place on the machine, split into numbers so that it sorts by value: scsi0:2 comes
// before scsi0:10, which text order would turn round. The name takes no part in the comparison.
struct Slot {
    QString name; // "ide0:0"
    int bus = 0;  // ide, scsi, sata, nvme, in that order
    int controller = 0, unit = 0;
    bool operator<(const Slot &other) const
    {
        return std::tie(bus, controller, unit) < std::tie(other.bus, other.controller, other.unit);
    }
};

class VmwareFinder final : public EmulatorFinder {
public:
    QString emulator() const override { return QStringLiteral("VMware"); }
    std::vector<FoundMachine> machines() const override;
};

// Reads one .vmx into a machine. It gives a machine back even when the file cannot be read or
// parsed: leftOut then says why, and the name is the one made from the file name.
FoundMachine machineOf(const QString &file)
{
    FoundMachine machine;
    machine.emulator = QStringLiteral("VMware");
    machine.configuration = file;
    const QFileInfo info(file);
    // Stands until a displayName replaces it, so a machine left out early still has a name:
    // "win98.old.vmx" gives "win98.old".
    machine.name = info.completeBaseName();
    const ConfigurationBytes bytes = readConfiguration(file);
    if (!bytes.problem.isEmpty()) {
        machine.leftOut = QStringLiteral("its configuration %1 cannot be read: %2").arg(file, bytes.problem);
        return machine;
    }
    const KeyValueText vmx = readKeyValueText(bytes.bytes);
    if (!vmx.problem.isEmpty()) {
        machine.leftOut = QStringLiteral("its configuration %1 cannot be read: %2").arg(file, vmx.problem);
        return machine;
    }
    if (!vmx.value(QStringLiteral("displayName")).isEmpty())
        machine.name = vmx.value(QStringLiteral("displayName"));
    machine.guest = vmx.value(QStringLiteral("guestOS"));
    // Blanks at the ends go and runs of them inside become one, so that spacing alone does not
    // make two ids differ.
    machine.id = vmx.value(QStringLiteral("uuid.bios")).simplified();
    if (QFileInfo(file + QStringLiteral(".lck")).isDir())
        machine.running = QStringLiteral("its lock folder %1.lck is there").arg(file);

    // Anchored at both ends: "scsi0:1.filename" is a device, a longer key that merely contains it
    // is not. The three groups are bus, controller and unit.
    static const QRegularExpression device(QStringLiteral("^(ide|scsi|sata|nvme)(\\d+):(\\d+)\\.filename$"));
    // The position in this list is the bus's rank in the sort. It has to name every bus the
    // pattern accepts, since indexOf would give -1 for another and put that one first.
    static const QStringList buses = {QStringLiteral("ide"), QStringLiteral("scsi"), QStringLiteral("sata"),
                                      QStringLiteral("nvme")};
    std::vector<std::pair<Slot, QString>> disks;
    for (auto entry = vmx.values.constBegin(); entry != vmx.values.constEnd(); ++entry) {
        const QRegularExpressionMatch match = device.match(entry.key());
        if (!match.hasMatch())
            continue;
        Slot slot;
        slot.name = entry.key().left(entry.key().indexOf(QLatin1Char('.')));
        slot.bus = int(buses.indexOf(match.captured(1)));
        slot.controller = match.captured(2).toInt();
        slot.unit = match.captured(3).toInt();
        // A slot may keep its file name after the device was taken out, so the name alone does not
        // make a disk.
        if (!isTrue(vmx.value(slot.name + QStringLiteral(".present"))))
            continue;
        const QString type = vmx.value(slot.name + QStringLiteral(".deviceType")).toLower();
        // CD drives are counted and go no further, so one at ide0:0 can never be taken for the
        // system disk. "atapi-cdrom" needs its own test because it does not begin with "cdrom".
        if (type.startsWith(QLatin1String("cdrom")) || type == QLatin1String("atapi-cdrom")) {
            ++machine.cdroms;
            continue;
        }
        disks.emplace_back(slot, entry.value());
    }
    // Has to come before the loop below, which takes the first disk as the system disk: with
    // ide0:0 and scsi0:0 both present, that is ide0:0.
    std::sort(disks.begin(), disks.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[slot, written] : disks) {
        FoundDisk disk;
        disk.slot = slot.name;
        bool windows = false;
        disk.path = diskPathOnHost(written, info.absolutePath(), &windows);
        if (windows) {
            // Kept as it was written, for there is no place on this host to show instead.
            disk.path = written;
            // No disk has been added yet only while the first one is handled, so a foreign path
            // leaves the machine out when it is the system disk's, and not when it is a later
            // disk's.
            if (machine.disks.empty() && machine.leftOut.isEmpty())
                machine.leftOut = QStringLiteral("its disk %1 is a Windows path from another computer").arg(written);
        }
        disk.format = disk.path.endsWith(QLatin1String(".vmdk"), Qt::CaseInsensitive) ? QStringLiteral("vmdk") : QString();
        // Read before this disk is added below; after push_back it would be false for every disk.
        disk.systemDisk = machine.disks.empty();
        // A path from another computer is not opened or checked for a lock. A lock beside the .vmx
        // has the first say; otherwise the first locked disk marks the machine as running.
        if (disk.format == QLatin1String("vmdk") && !windows) {
            disk.parent = vmdkParent(disk.path);
            if (machine.running.isEmpty() && QFileInfo(disk.path + QStringLiteral(".lck")).isDir())
                machine.running = QStringLiteral("its lock folder %1.lck is there").arg(disk.path);
        }
        machine.disks.push_back(disk);
    }
    return machine;
}

} // namespace

// Gathers candidate .vmx paths from the inventory, the recent machines in the preferences and the
// machine folders, then reads each distinct file once. Only the bytes of the two lists are used,
// so trouble reading either does not end the search.
std::vector<FoundMachine> VmwareFinder::machines() const
{
    const QString home = QDir::homePath();
    QStringList files;
    const KeyValueText inventory =
        readKeyValueText(readConfiguration(home + QStringLiteral("/.vmware/inventory.vmls")).bytes);
    static const QRegularExpression listed(QStringLiteral("^vmlist(\\d+)\\.config$"));
    static const QRegularExpression recent(QStringLiteral("^pref\\.mruvm(\\d+)\\.filename$"));
    QStringList ordered;
    for (auto entry = inventory.values.constBegin(); entry != inventory.values.constEnd(); ++entry)
        if (listed.match(entry.key()).hasMatch() && !entry.value().isEmpty())
            ordered.append(entry.value());
    const KeyValueText preferences =
        readKeyValueText(readConfiguration(home + QStringLiteral("/.vmware/preferences")).bytes);
    for (auto entry = preferences.values.constBegin(); entry != preferences.values.constEnd(); ++entry)
        if (recent.match(entry.key()).hasMatch() && !entry.value().isEmpty())
            ordered.append(entry.value());
    // Text order of the paths, so neither the numbers in the keys nor the list a path came from
    // decides the order of the result.
    ordered.sort();
    for (const QString &path : ordered) {
        const QString whole = diskPathOnHost(path, home);
        if (!whole.isEmpty())
            files.append(whole);
    }
    QStringList machineFolders{home + QStringLiteral("/vmware")};
    const QString preferred = preferences.value(QStringLiteral("prefvmx.defaultVMPath"));
    // The user's own folder goes in front, so its machines are found before those of ~/vmware. If
    // both are the same folder, the files turn up twice and are dropped below.
    if (!preferred.isEmpty() && !diskPathOnHost(preferred, home).isEmpty())
        machineFolders.prepend(diskPathOnHost(preferred, home));
    for (const QString &root : machineFolders)
        for (const QString &folder : foldersIn(root))
            files.append(filesIn(folder, QStringLiteral("*.vmx")));

    std::vector<FoundMachine> found;
    QSet<QString> seen;
    for (const QString &file : files) {
        // Links and different spellings of one file share a canonical path, so the machine is
        // listed once, under the spelling that came first. The canonical path is empty for a file
        // that does not exist; the path itself is then the key, or all missing files would count
        // as one.
        const QString canonical = QFileInfo(file).canonicalFilePath();
        const QString key = canonical.isEmpty() ? file : canonical;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        found.push_back(machineOf(file));
    }
    return found;
}

// The class is local to this file, so other code gets hold of a finder only through here.
std::unique_ptr<EmulatorFinder> vmwareFinder() { return std::make_unique<VmwareFinder>(); }

} // namespace platform
