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
    QByteArray bytes;
    FoundMachine machine = machineOfFile(QStringLiteral("PCem"), QFileInfo(file).completeBaseName(), file, &bytes);
    if (!machine.leftOut.isEmpty())
        return machine;
    const SectionedText cfg = readSectionedText(bytes);
    for (const char *letter : {"c", "d", "e", "f"}) {
        const QString slot = QStringLiteral("hd") + QLatin1String(letter);
        const QString written = pcemValue(cfg, slot + QStringLiteral("_fn"));
        if (written.isEmpty())
            continue;
        FoundDisk disk = diskNamed(written, QFileInfo(file).absolutePath(), &machine);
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
