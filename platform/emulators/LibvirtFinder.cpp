// libvirt keeps one domain XML per machine (virt-manager's, GNOME Boxes'), with the guest
// as a libosinfo id in its metadata; a running domain has a pid file in libvirt's state
// folder.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// Turns libvirt domain XML files into FoundMachine entries. machines() describes the folders to
// look in as Place values and hands each *.xml file there to domainOf(), which streams through the
// XML once, collects name, uuid, guest and disks, and then sorts the disks. The pid files are
// tried last, through livePidFile(), because they are looked up by the name the XML gave. A file
// that cannot be read or parsed still yields a machine, with the reason in leftOut; machines()
// drops an unreadable one where the Place has quietWhenUnreadable set.
struct Place {
    QString folder;   // of the domain XML
    QString emulator; // "libvirt", "GNOME Boxes"
    QStringList stateFolders; // where a running domain's <name>.pid lies
    bool quietWhenUnreadable = false;
};

// Whether a pid file names a process that is alive.
bool livePidFile(const QString &file)
{
    const ConfigurationBytes bytes = readConfiguration(file);
    bool number = false;
    const int pid = bytes.bytes.trimmed().toInt(&number);
    // Signal 0 delivers nothing and just checks that the process exists. EPERM means it exists but
    // belongs to another user, so it counts as alive. The pid > 0 test must come first: kill()
    // takes 0 and negative numbers as process groups, and kill(0, 0) would succeed for this
    // program's own group.
    return bytes.problem.isEmpty() && number && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

FoundMachine domainOf(const QString &file, const Place &place)
{
    FoundMachine machine;
    machine.emulator = place.emulator;
    machine.configuration = file;
    // Stands in until the XML's own name element is read, so a machine left out early still has a
    // name to be listed by.
    machine.name = QFileInfo(file).completeBaseName();
    const ConfigurationBytes bytes = readConfiguration(file);
    if (!bytes.problem.isEmpty()) {
        machine.leftOut = QStringLiteral("its domain XML %1 cannot be read: %2").arg(file, bytes.problem);
        return machine;
    }
    QXmlStreamReader xml(bytes.bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("domain")) {
        machine.leftOut = xml.hasError()
            ? QStringLiteral("its domain XML %1 is broken (line %2: %3)").arg(file).arg(xml.lineNumber()).arg(xml.errorString())
            : QStringLiteral("%1 is no libvirt domain").arg(file);
        return machine;
    }
    // The names of the open elements, from the root down. The loop must keep it in step with the
    // reader: a start tag appends, an end tag removes, and a branch that reads past its own end
    // tag removes its entry itself.
    QStringList path{QStringLiteral("domain")};
    bool inDisk = false;
    FoundDisk disk;
    QString diskType, diskDevice, target;
    std::vector<std::pair<QString, FoundDisk>> disks; // by target
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // A disk is judged at its end tag, when its driver, source and target children have
            // been seen in whatever order they stood. Disks not backed by a file, such as type
            // "block", and devices such as "floppy" are dropped here.
            if (xml.name() == QLatin1String("disk") && inDisk) {
                inDisk = false;
                if (diskDevice == QLatin1String("cdrom"))
                    ++machine.cdroms;
                else if (diskDevice == QLatin1String("disk") && diskType == QLatin1String("file") && !disk.path.isEmpty())
                    disks.emplace_back(target, disk);
            }
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString element = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString parent = path.isEmpty() ? QString() : path.last();
        path.append(element);
        // Size 2 means a direct child of the domain element, so a name nested deeper is not taken.
        // readElementText() consumes the end tag, so the loop does not see it and the entry is
        // removed here.
        if (path.size() == 2 && element == QLatin1String("name"))
            machine.name = xml.readElementText().trimmed(), path.removeLast();
        else if (path.size() == 2 && element == QLatin1String("uuid"))
            machine.id = xml.readElementText().trimmed().toLower(), path.removeLast();
        else if (element == QLatin1String("os") && xml.namespaceUri().startsWith(QLatin1String("http://libosinfo.org/")))
            machine.guest = attributes.value(QLatin1String("id")).toString();
        else if (element == QLatin1String("gnome-boxes"))
            machine.emulator = QStringLiteral("GNOME Boxes");
        else if (element == QLatin1String("disk") && parent == QLatin1String("devices")) {
            inDisk = true;
            // Starts afresh, or a disk without a source would inherit the path of the one before
            // it.
            disk = FoundDisk();
            diskType = attributes.value(QLatin1String("type")).toString();
            diskDevice = attributes.value(QLatin1String("device")).toString();
            if (diskDevice.isEmpty())
                diskDevice = QStringLiteral("disk");
            target.clear();
        } else if (inDisk && element == QLatin1String("driver")) {
            disk.format = attributes.value(QLatin1String("type")).toString();
        } else if (inDisk && element == QLatin1String("source")) {
            disk.path = diskPathOnHost(attributes.value(QLatin1String("file")).toString(), QFileInfo(file).absolutePath());
        } else if (inDisk && element == QLatin1String("target")) {
            target = attributes.value(QLatin1String("dev")).toString();
            disk.slot = target;
        } else if (inDisk && element == QLatin1String("backingStore")) {
            // The layers below are QEMU's to follow; their sources are no disks of their own.
            xml.skipCurrentElement();
            path.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so the loop may have stopped halfway. The disks
    // gathered so far are not handed over then.
    if (xml.hasError()) {
        machine.leftOut = QStringLiteral("its domain XML %1 is broken (line %2: %3)")
                              .arg(file)
                              .arg(xml.lineNumber())
                              .arg(xml.errorString());
        return machine;
    }
    // hda before hdb, sda, vda: the first IDE disk is the one the BIOS starts.
    std::stable_sort(disks.begin(), disks.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[name, found] : disks) {
        // True for the first disk after sorting alone, since machine.disks is filled just below.
        found.systemDisk = machine.disks.empty();
        machine.disks.push_back(found);
    }
    for (const QString &state : place.stateFolders) {
        const QString pid = state + QLatin1Char('/') + machine.name + QStringLiteral(".pid");
        if (livePidFile(pid)) {
            machine.running = QStringLiteral("libvirt's pid file %1 names a running process").arg(pid);
            break;
        }
    }
    return machine;
}

class LibvirtFinder final : public EmulatorFinder {
public:
    QString emulator() const override { return QStringLiteral("libvirt"); }
    std::vector<FoundMachine> machines() const override;
};

} // namespace

std::vector<FoundMachine> LibvirtFinder::machines() const
{
    const QString home = QDir::homePath();
    const QString configEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString config = configEnv.isEmpty() || QDir::isRelativePath(configEnv) ? home + QStringLiteral("/.config") : configEnv;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString sessionState = runtime.isEmpty() ? QString() : runtime + QStringLiteral("/libvirt/qemu/run");
    const std::vector<Place> places = {
        {config + QStringLiteral("/libvirt/qemu"), QStringLiteral("libvirt"), {sessionState}, false},
        {home + QStringLiteral("/.var/app/org.gnome.Boxes/config/libvirt/qemu"), QStringLiteral("GNOME Boxes"),
         {runtime.isEmpty() ? QString() : runtime + QStringLiteral("/app/org.gnome.Boxes/libvirt/qemu/run"), sessionState},
         false},
        // The system's domains are root's; where this user cannot read them they are skipped.
        {QStringLiteral("/etc/libvirt/qemu"), QStringLiteral("libvirt"), {QStringLiteral("/run/libvirt/qemu")}, true},
    };
    std::vector<FoundMachine> found;
    for (const Place &place : places) {
        for (const QString &file : filesIn(place.folder, QStringLiteral("*.xml"))) {
            FoundMachine machine = domainOf(file, place);
            // The test matches the wording domainOf() puts in leftOut for an unreadable file;
            // changing the text there would make these machines appear in the list. Broken XML is
            // worded differently and is still reported.
            if (place.quietWhenUnreadable && machine.leftOut.contains(QLatin1String("cannot be read")))
                continue;
            found.push_back(machine);
        }
    }
    return found;
}

std::unique_ptr<EmulatorFinder> libvirtFinder() { return std::make_unique<LibvirtFinder>(); }

} // namespace platform
