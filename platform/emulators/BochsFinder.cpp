// Bochs reads its machine from ~/.bochsrc, or from a bochsrc in the folder it is started
// in: `ata0-master: type=disk, path="c.img", mode=flat` lines attach the disks. A flat
// image is a plain disk; growing, sparse and undoable images are Bochs' own formats, which
// QEMU at best reads and never writes. A running Bochs keeps `<image>.lock` beside it.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace platform {

namespace {

// How deep below a folder the user names bochsrc files are looked for.
constexpr int folderDepth = 2;

// The names Bochs itself looks for in the folder it starts in.
const QStringList configurationNames = {QStringLiteral(".bochsrc"), QStringLiteral("bochsrc"),
                                        QStringLiteral("bochsrc.txt"), QStringLiteral("*.bxrc")};

// "type=disk, path="c.img", mode=flat": the options of a line, by name in lower case;
// quoted values may hold commas.
QHash<QString, QString> optionsOf(const QString &text)
{
    QHash<QString, QString> options;
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted) {
            parts.append(part);
            part.clear();
        } else
            part += c;
    }
    parts.append(part);
    for (const QString &option : parts) {
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        if (equals > 0)
            options.insert(option.left(equals).trimmed().toLower(), option.mid(equals + 1).trimmed());
    }
    return options;
}

// QEMU's name for a mode it serves and writes; "" for a flat image, "-" for none.
QString formatOfMode(const QString &mode)
{
    if (mode.isEmpty() || mode == QLatin1String("flat"))
        return QString();
    if (mode == QLatin1String("vpc"))
        return QStringLiteral("vpc");
    if (mode == QLatin1String("vmware4"))
        return QStringLiteral("vmdk");
    if (mode == QLatin1String("vbox"))
        return QStringLiteral("vdi");
    return QStringLiteral("-");
}

FoundMachine machineOf(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    QByteArray bytes;
    FoundMachine machine = machineOfFile(QStringLiteral("Bochs"), QFileInfo(folder).fileName(), file, &bytes);
    if (!machine.leftOut.isEmpty())
        return machine;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (line.startsWith(QLatin1Char('#')) || colon <= 0)
            continue;
        const QString device = line.left(colon).trimmed().toLower();
        // ata0-master is C:, then ata0-slave, ata1-master, ... in their order.
        if (!device.startsWith(QLatin1String("ata")) || !device.contains(QLatin1Char('-')))
            continue;
        const QHash<QString, QString> options = optionsOf(line.mid(colon + 1));
        const QString type = options.value(QStringLiteral("type")).toLower();
        if (type == QLatin1String("cdrom")) {
            ++machine.cdroms;
            continue;
        }
        if (type != QLatin1String("disk"))
            continue;
        FoundDisk disk;
        disk.slot = device;
        const QString written = options.value(QStringLiteral("path"));
        bool windows = false;
        disk.path = diskPathOnHost(written, folder, &windows);
        const QString mode = options.value(QStringLiteral("mode")).toLower();
        disk.format = formatOfMode(mode);
        const bool first = machine.disks.empty() || device < machine.disks.front().slot;
        if (first && machine.leftOut.isEmpty()) {
            if (windows)
                machine.leftOut = QStringLiteral("its disk %1 is a Windows path from another computer").arg(written);
            else if (written.isEmpty())
                machine.leftOut = QStringLiteral("its disk on %1 names no path").arg(device);
            else if (disk.format == QLatin1String("-"))
                machine.leftOut = QStringLiteral("its disk %1 is a %2 image, which cannot be written (Bochs' own format)")
                                      .arg(disk.path, mode);
        }
        if (disk.format == QLatin1String("-"))
            disk.format = mode;
        if (windows)
            disk.path = written;
        if (first) {
            for (FoundDisk &other : machine.disks)
                other.systemDisk = false;
            disk.systemDisk = true;
            machine.disks.insert(machine.disks.begin(), disk);
        } else {
            machine.disks.push_back(disk);
        }
        if (machine.running.isEmpty() && QFileInfo::exists(disk.path + QStringLiteral(".lock")))
            machine.running = QStringLiteral("its lock file %1.lock is there").arg(disk.path);
    }
    // ~/.bochsrc's machine goes by its disk, not by the user's home folder.
    const bool inHome = QFileInfo(folder).canonicalFilePath() == QFileInfo(QDir::homePath()).canonicalFilePath();
    if ((inHome || machine.name.isEmpty()) && !machine.disks.empty())
        machine.name = QFileInfo(machine.disks.front().path).completeBaseName();
    return machine;
}

class BochsFinder final : public EmulatorFinder {
public:
    explicit BochsFinder(QStringList folders) : m_folders(std::move(folders)) {}
    QString emulator() const override { return QStringLiteral("Bochs"); }
    std::vector<FoundMachine> machines() const override
    {
        QStringList files = filesIn(QDir::homePath(), QStringLiteral(".bochsrc"));
        for (const QString &folder : m_folders)
            search(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), 0, &files);
        std::vector<FoundMachine> found;
        for (const QString &file : files)
            found.push_back(machineOf(file));
        return found;
    }

private:
    static void search(const QString &folder, int depth, QStringList *files)
    {
        for (const QString &name : configurationNames)
            files->append(filesIn(folder, name));
        if (depth < folderDepth)
            for (const QString &below : foldersIn(folder))
                search(below, depth + 1, files);
    }
    QStringList m_folders;
};

} // namespace

std::unique_ptr<EmulatorFinder> bochsFinder(const QStringList &folders) { return std::make_unique<BochsFinder>(folders); }

} // namespace platform
