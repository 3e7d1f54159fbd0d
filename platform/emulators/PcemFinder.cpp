// PCem keeps one configuration a machine in ~/.pcem/configs/NAME.cfg; its hard disks are
// hdc_fn (C:), then hdd_fn, hde_fn, hdf_fn, each with the geometry keys beside it
// (hdc_sectors, hdc_heads, hdc_cylinders). No guest is recorded.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"
#include "platform/emulators/SectionedText.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// Wherever a version put them: before any section, or in one of its own.
QString pcemValue(const SectionedText &cfg, const QString &key)
{
    if (const QString value = cfg.value(QString(), key); !value.isEmpty())
        return value;
    for (auto section = cfg.lines.constBegin(); section != cfg.lines.constEnd(); ++section)
        if (const QString value = cfg.value(section.key(), key); !value.isEmpty())
            return value;
    return QString();
}

FoundMachine machineOf(const QString &file)
{
    FoundMachine machine;
    machine.emulator = QStringLiteral("PCem");
    machine.name = QFileInfo(file).completeBaseName();
    machine.configuration = file;
    const ConfigurationBytes bytes = readConfiguration(file);
    if (!bytes.problem.isEmpty()) {
        machine.leftOut = QStringLiteral("its configuration %1 cannot be read: %2").arg(file, bytes.problem);
        return machine;
    }
    const SectionedText cfg = readSectionedText(bytes.bytes);
    for (const char *letter : {"c", "d", "e", "f"}) {
        const QString slot = QStringLiteral("hd") + QLatin1String(letter);
        const QString written = pcemValue(cfg, slot + QStringLiteral("_fn"));
        if (written.isEmpty())
            continue;
        FoundDisk disk;
        bool windows = false;
        disk.path = diskPathOnHost(written, QFileInfo(file).absolutePath(), &windows);
        if (windows) {
            disk.path = written;
            if (machine.leftOut.isEmpty())
                machine.leftOut = QStringLiteral("its disk %1 is a Windows path from another computer").arg(written);
        }
        disk.slot = QStringLiteral("%1 (%2/%3/%4)")
                        .arg(slot, pcemValue(cfg, slot + QStringLiteral("_cylinders")),
                             pcemValue(cfg, slot + QStringLiteral("_heads")), pcemValue(cfg, slot + QStringLiteral("_sectors")));
        disk.systemDisk = machine.disks.empty() && slot == QLatin1String("hdc");
        machine.disks.push_back(disk);
    }
    if (!machine.disks.empty() && machine.leftOut.isEmpty() && !machine.disks.front().systemDisk)
        machine.leftOut = QStringLiteral("it has no disk C: (hdc_fn), only %1").arg(machine.disks.front().path);
    return machine;
}

class PcemFinder final : public EmulatorFinder {
public:
    QString emulator() const override { return QStringLiteral("PCem"); }
    std::vector<FoundMachine> machines() const override
    {
        std::vector<FoundMachine> found;
        for (const QString &file : filesIn(QDir::homePath() + QStringLiteral("/.pcem/configs"), QStringLiteral("*.cfg")))
            found.push_back(machineOf(file));
        return found;
    }
};

} // namespace

std::unique_ptr<EmulatorFinder> pcemFinder() { return std::make_unique<PcemFinder>(); }

} // namespace platform
