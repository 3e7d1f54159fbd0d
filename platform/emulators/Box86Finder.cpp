// 86Box keeps each machine in a folder of its own holding 86box.cfg: the managers put
// those folders under ~/86Box VMs, or under the folder vmm_path of the global
// configuration names. A disk is `hdd_NN_fn` of [Hard disks], relative to the machine's
// folder, on the IDE channel `hdd_NN_ide_channel` ("0:0" is C:). No guest is recorded.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"
#include "platform/emulators/HostProcesses.h"
#include "platform/emulators/SectionedText.h"
#include "platform/machine/Machine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace platform {

namespace {

const QString HardDisks = QStringLiteral("Hard disks");

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

// The machine folders 86Box runs now, by its --vmpath (-P) argument.
QSet<QString> runningFolders()
{
    QSet<QString> folders;
    for (const HostCommand &command : hostCommands()) {
        if (!command.name.contains(QLatin1String("86box"), Qt::CaseInsensitive))
            continue;
        for (qsizetype at = 1; at < command.arguments.size(); ++at) {
            const QString &argument = command.arguments.at(at);
            if ((argument == QLatin1String("--vmpath") || argument == QLatin1String("-P")) && at + 1 < command.arguments.size())
                folders.insert(canonicalFolder(command.arguments.at(at + 1)));
            else if (argument.startsWith(QLatin1String("--vmpath=")))
                folders.insert(canonicalFolder(argument.mid(9)));
        }
    }
    return folders;
}

FoundMachine machineOf(const QString &folder, const QSet<QString> &running)
{
    QByteArray bytes;
    FoundMachine machine =
        machineOfFile(QStringLiteral("86Box"), QFileInfo(folder).fileName(), folder + QStringLiteral("/86box.cfg"), &bytes);
    if (!machine.leftOut.isEmpty())
        return machine;
    const SectionedText cfg = readSectionedText(bytes);
    if (running.contains(canonicalFolder(folder)))
        machine.running = QStringLiteral("86Box runs with --vmpath %1").arg(folder);

    static const QRegularExpression file(QStringLiteral("^hdd_(\\d+)_fn$"));
    std::vector<std::pair<int, QString>> numbers;
    for (const QString &key : cfg.keys(HardDisks))
        if (const QRegularExpressionMatch match = file.match(key); match.hasMatch())
            numbers.emplace_back(match.captured(1).toInt(), match.captured(1));
    std::sort(numbers.begin(), numbers.end());
    for (const auto &[number, digits] : numbers) {
        const QString prefix = QStringLiteral("hdd_%1_").arg(digits);
        const QString written = cfg.value(HardDisks, prefix + QStringLiteral("fn"));
        FoundDisk disk = diskNamed(written, folder, &machine);
        const QString channel = cfg.value(HardDisks, prefix + QStringLiteral("ide_channel"));
        disk.slot = channel.isEmpty() ? prefix.chopped(1) : QStringLiteral("ide ") + channel;
        disk.systemDisk = channel == QLatin1String("0:0");
        disk.format = disk.path.endsWith(QLatin1String(".vhd"), Qt::CaseInsensitive) ? QStringLiteral("vpc") : QString();
        const QString parent = cfg.value(HardDisks, prefix + QStringLiteral("vhd_parent"));
        if (!parent.isEmpty()) {
            disk.format = QStringLiteral("vpc");
            disk.parent = diskPathOnHost(parent, folder);
            if (disk.parent.isEmpty())
                disk.parent = parent;
        }
        machine.disks.push_back(disk);
    }
    // No disk on 0:0: the first one listed starts the machine.
    if (!machine.disks.empty() && machine.systemDisk() == &machine.disks.front())
        machine.disks.front().systemDisk = true;
    std::stable_partition(machine.disks.begin(), machine.disks.end(), [](const FoundDisk &disk) { return disk.systemDisk; });
    const QString cdroms = cfg.lines.value(QStringLiteral("floppy and cd-rom drives")).join(QLatin1Char('\n'));
    machine.cdroms = int(cdroms.count(QRegularExpression(QStringLiteral("^cdrom_\\d+_parameters\\s*=\\s*\\d"),
                                                         QRegularExpression::MultilineOption)));
    return machine;
}

class Box86Finder final : public EmulatorFinder {
public:
    QString emulator() const override { return QStringLiteral("86Box"); }
    std::vector<FoundMachine> machines() const override
    {
        QStringList roots{QDir::homePath() + QStringLiteral("/86Box VMs")};
        const SectionedText global =
            readSectionedText(readConfiguration(configHome() + QStringLiteral("/86Box/86box_global.cfg")).bytes);
        for (auto section = global.lines.constBegin(); section != global.lines.constEnd(); ++section)
            if (const QString path = global.value(section.key(), QStringLiteral("vmm_path")); !path.isEmpty())
                if (const QString whole = diskPathOnHost(path, QDir::homePath()); !whole.isEmpty())
                    roots.append(whole);
        QStringList folders;
        QSet<QString> seen;
        for (const QString &root : roots)
            for (const QString &folder : foldersIn(root))
                if (QFileInfo::exists(folder + QStringLiteral("/86box.cfg")) && !seen.contains(canonicalFolder(folder))) {
                    seen.insert(canonicalFolder(folder));
                    folders.append(folder);
                }
        std::vector<FoundMachine> found;
        if (folders.isEmpty())
            return found;
        const QSet<QString> running = runningFolders();
        for (const QString &folder : folders)
            found.push_back(machineOf(folder, running));
        return found;
    }
};

} // namespace

std::unique_ptr<EmulatorFinder> box86Finder() { return std::make_unique<Box86Finder>(); }

} // namespace platform
