// VirtualBox keeps a registry of its machines (VirtualBox.xml) and one settings file per
// machine (.vbox), both XML; media are named by uuid and attached by that uuid to a
// port of a storage controller.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace platform {

namespace {

// Reads VirtualBox's registry and settings files and resolves each machine's attached disks to
// image files. machines() collects the settings files from the registry and from the "VirtualBox
// VMs" folder, reads each one once through readSettings(), and then looks up every attachment's
// uuid in the media. The media come from the registry and the machine's own file together, filled
// by readHardDisks(). A machine whose file or disks cannot be resolved is still returned, with the
// reason in leftOut.
struct Medium {
    QString location; // made whole
    QString format;
    QString parent; // the location of the medium this one is a layer over
};

// The formats VirtualBox names, as QEMU knows them.
QString qemuFormat(const QString &format)
{
    // QEMU calls the VHD format "vpc". A format not listed here gives "", which judgeMachines()
    // replaces for the system disk by what the image's first bytes show.
    const QString lower = format.toLower();
    if (lower == QLatin1String("vhd"))
        return QStringLiteral("vpc");
    if (lower == QLatin1String("vdi") || lower == QLatin1String("vmdk") || lower == QLatin1String("raw")
        || lower == QLatin1String("qcow2") || lower == QLatin1String("vhdx") || lower == QLatin1String("qcow"))
        return lower;
    return QString();
}

// Reads the HardDisk entries of a media registry; the reader stands on <HardDisks>.
void readHardDisks(QXmlStreamReader &xml, const QString &folder, QHash<QString, Medium> *media,
                   QStringList *windowsPaths)
{
    // Nesting is how the file expresses layers: a HardDisk inside another is a layer over it. With
    // B inside A, A's location is on the list when B is read and becomes B's parent; each end tag
    // takes its own entry off again.
    QStringList parents; // the enclosing HardDisk's location, innermost last
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Returns with the reader on this end tag, so readSettings() goes on with what follows
            // the list.
            if (xml.name() == QLatin1String("HardDisks"))
                return;
            if (xml.name() == QLatin1String("HardDisk") && !parents.isEmpty())
                parents.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() != QLatin1String("HardDisk")) {
            // Skips the element with its content, so nothing inside it reaches the tests above.
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        bool windows = false;
        const QString written = attributes.value(QLatin1String("location")).toString();
        Medium medium;
        medium.location = diskPathOnHost(written, folder, &windows);
        // Such a path has no place on this host. It is kept as written, and noted in windowsPaths
        // so that a machine can be left out with the path its user would recognise.
        if (windows) {
            medium.location = written;
            windowsPaths->append(written);
        }
        medium.format = qemuFormat(attributes.value(QLatin1String("format")).toString());
        medium.parent = parents.isEmpty() ? QString() : parents.last();
        // The uuid is lowered here and where attachments are read, so the two match whatever case
        // each was written in. A uuid already present is replaced.
        media->insert(attributes.value(QLatin1String("uuid")).toString().toLower(), medium);
        // Pushed for a disk without children too, because the reader reports an end tag even for
        // an empty element, and that takes it off.
        parents.append(medium.location);
    }
}

// An attachment as written, still unresolved: uuid is a key into Settings::media, looked up by
// machines() once the whole file is read, so the order of media and controllers in the file does
// not matter.
struct Attachment {
    QString uuid;
    QString slot; // "IDE 0:0"
    bool idePrimaryMaster = false;
};

// What readSettings() gathers from one file. It serves the registry as well, of which machines()
// uses just the media.
struct Settings {
    QString name, id, guest;
    QHash<QString, Medium> media;
    std::vector<Attachment> disks;
    int cdroms = 0;
    QStringList windowsPaths;
};

bool isIde(const QString &controllerType)
{
    // Matches by prefix, so "PIIX3" and "PIIX4" both count. Other types, such as "AHCI", do not,
    // and a disk on their port 0 is no IDE primary master.
    return controllerType.startsWith(QLatin1String("PIIX")) || controllerType == QLatin1String("ICH6");
}

// Reads a settings file or the registry; "" or why it cannot be read.
QString readSettings(const QByteArray &bytes, const QString &folder, Settings *settings)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("VirtualBox")) {
        if (xml.hasError())
            return QStringLiteral("its XML is broken (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
        return QStringLiteral("it is no VirtualBox settings file");
    }
    // Remembered from the enclosing StorageController, since an AttachedDevice does not repeat
    // them; cleared at its end tag so they cannot carry over to devices outside it.
    QString controllerType, controllerName;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("StorageController")) {
            controllerType.clear();
            controllerName.clear();
        }
        if (!xml.isStartElement())
            continue;
        const QStringView element = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (element == QLatin1String("Machine")) {
            settings->name = attributes.value(QLatin1String("name")).toString();
            settings->id = attributes.value(QLatin1String("uuid")).toString().toLower();
            settings->guest = attributes.value(QLatin1String("OSType")).toString();
        } else if (element == QLatin1String("HardDisks")) {
            readHardDisks(xml, folder, &settings->media, &settings->windowsPaths);
        } else if (element == QLatin1String("StorageController")) {
            controllerType = attributes.value(QLatin1String("type")).toString();
            controllerName = attributes.value(QLatin1String("name")).toString();
        } else if (element == QLatin1String("AttachedDevice")) {
            const QString type = attributes.value(QLatin1String("type")).toString();
            const QString port = attributes.value(QLatin1String("port")).toString();
            const QString device = attributes.value(QLatin1String("device")).toString();
            if (type == QLatin1String("DVD")) {
                ++settings->cdroms;
                continue;
            }
            if (type != QLatin1String("HardDisk"))
                continue;
            Attachment attachment;
            attachment.slot = QStringLiteral("%1 %2:%3").arg(controllerName, port, device);
            attachment.idePrimaryMaster = isIde(controllerType) && port.toInt() == 0 && device.toInt() == 0;
            // Walks the children up to the device's end tag. skipCurrentElement() steps past each
            // child; without it the next readNextStartElement() would look inside that child and
            // stop at its end instead. Without an Image child the uuid stays empty.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Image"))
                    attachment.uuid = xml.attributes().value(QLatin1String("uuid")).toString().toLower();
                xml.skipCurrentElement();
            }
            settings->disks.push_back(attachment);
        } else if (element == QLatin1String("HardDiskAttachment")) {
            // Settings of VirtualBox 2 attach a disk by its uuid with bus, channel, device.
            Attachment attachment;
            const QString bus = attributes.value(QLatin1String("bus")).toString();
            const QString channel = attributes.value(QLatin1String("channel")).toString();
            const QString device = attributes.value(QLatin1String("device")).toString();
            attachment.uuid = attributes.value(QLatin1String("hardDisk")).toString().toLower();
            attachment.slot = QStringLiteral("%1 %2:%3").arg(bus, channel, device);
            // Here the bus is named outright, so no controller type is needed. "IDE", channel 0,
            // device 0 is the primary master.
            attachment.idePrimaryMaster = bus == QLatin1String("IDE") && channel.toInt() == 0 && device.toInt() == 0;
            settings->disks.push_back(attachment);
        }
    }
    // Checked after the loop because a parse error also ends it. What was read before the error
    // stays in settings, so the caller can still show the machine's name.
    if (xml.hasError())
        return QStringLiteral("its XML is broken (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
    return QString();
}

class VirtualBoxFinder final : public EmulatorFinder {
public:
    QString emulator() const override { return QStringLiteral("VirtualBox"); }
    std::vector<FoundMachine> machines() const override;
};

QString registryFolder()
{
    const QString own = qEnvironmentVariable("VBOX_USER_HOME");
    if (!own.isEmpty())
        return own;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG specification asks, and the default is
    // used.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString modern = (config.isEmpty() || QDir::isRelativePath(config) ? QDir::homePath() + QStringLiteral("/.config")
                                                                             : config)
        + QStringLiteral("/VirtualBox");
    if (QFileInfo(modern + QStringLiteral("/VirtualBox.xml")).exists())
        return modern;
    const QString old = QDir::homePath() + QStringLiteral("/.VirtualBox");
    // The old folder counts only if it really holds a registry; with neither present, the modern
    // one is returned although it may not exist.
    return QFileInfo(old + QStringLiteral("/VirtualBox.xml")).exists() ? old : modern;
}

std::vector<FoundMachine> VirtualBoxFinder::machines() const
{
    std::vector<FoundMachine> found;
    const QString registry = registryFolder();
    // The registry names the machines, and in old versions holds the media too.
    QStringList settingsFiles;
    Settings global;
    const ConfigurationBytes registryBytes = readConfiguration(registry + QStringLiteral("/VirtualBox.xml"));
    if (registryBytes.problem.isEmpty()) {
        QXmlStreamReader xml(registryBytes.bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("MachineEntry"))
                continue;
            const QString path = diskPathOnHost(xml.attributes().value(QLatin1String("src")).toString(), registry);
            if (!path.isEmpty())
                settingsFiles.append(path);
        }
        // A second reading of the same bytes, this time for the media. Its result is not used: a
        // broken registry still contributes what came before the break.
        readSettings(registryBytes.bytes, registry, &global);
    }
    // Finds machines the registry does not list. Those it does list turn up twice and are sorted
    // out by seen.
    for (const QString &folder : foldersIn(QDir::homePath() + QStringLiteral("/VirtualBox VMs")))
        settingsFiles.append(filesIn(folder, QStringLiteral("*.vbox")));

    QSet<QString> seen;
    for (const QString &file : settingsFiles) {
        const QFileInfo info(file);
        // The canonical path makes links and different spellings of one file equal. It is empty
        // for a file that does not exist, and the cleaned path then takes its place, so a
        // registered machine whose file is gone can still be listed.
        const QString key = info.canonicalFilePath().isEmpty() ? QDir::cleanPath(file) : info.canonicalFilePath();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        FoundMachine machine;
        machine.emulator = emulator();
        machine.configuration = file;
        machine.name = info.completeBaseName();
        const ConfigurationBytes bytes = readConfiguration(file);
        if (!bytes.problem.isEmpty()) {
            machine.leftOut = QStringLiteral("its settings file %1 cannot be read: %2").arg(file, bytes.problem);
            found.push_back(machine);
            continue;
        }
        Settings settings;
        // Copied before the machine's file is read, so that file's own entries are added to the
        // registry's and win where a uuid is in both.
        settings.media = global.media;
        const QString problem = readSettings(bytes.bytes, info.absolutePath(), &settings);
        if (!settings.name.isEmpty())
            machine.name = settings.name;
        machine.id = settings.id;
        machine.guest = settings.guest;
        machine.cdroms = settings.cdroms;
        if (!problem.isEmpty()) {
            machine.leftOut = QStringLiteral("its settings file %1 cannot be read: %2").arg(file, problem);
            found.push_back(machine);
            continue;
        }
        // The first IDE primary master is C:, else the first disk attached.
        bool system = false;
        // Settled before the disks are built, because a primary master may come after other disks
        // and those must not be marked as the system disk meanwhile.
        for (const Attachment &attachment : settings.disks)
            system = system || attachment.idePrimaryMaster;
        for (const Attachment &attachment : settings.disks) {
            FoundDisk disk;
            disk.slot = attachment.slot;
            const auto medium = settings.media.constFind(attachment.uuid);
            if (medium == settings.media.constEnd()) {
                // Keeps the first reason when several disks are unknown. The disk itself is not
                // added, as there is no path to give it.
                if (machine.leftOut.isEmpty())
                    machine.leftOut = QStringLiteral("its disk %1 on %2 is in no media registry").arg(attachment.uuid, attachment.slot);
                continue;
            }
            disk.path = medium->location;
            disk.format = medium->format;
            disk.parent = medium->parent;
            // Without a primary master, the first disk that was resolved is chosen, since
            // machine.disks is empty just until then.
            disk.systemDisk = system ? attachment.idePrimaryMaster : machine.disks.empty();
            if (disk.systemDisk && settings.windowsPaths.contains(disk.path))
                machine.leftOut = QStringLiteral("its disk %1 is a Windows path from another computer").arg(disk.path);
            // The system disk goes to the front whatever its place in the file: with "SATA 0:0"
            // attached before "IDE 0:0", the IDE disk ends up first and the SATA disk second.
            if (disk.systemDisk)
                machine.disks.insert(machine.disks.begin(), disk);
            else
                machine.disks.push_back(disk);
        }
        found.push_back(machine);
    }
    return found;
}

} // namespace

std::unique_ptr<EmulatorFinder> virtualBoxFinder() { return std::make_unique<VirtualBoxFinder>(); }

} // namespace platform
