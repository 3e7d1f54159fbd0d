// DOSBox-X keeps a machine in a configuration of ~/.config/dosbox-x/; its [autoexec]
// section's imgmount lines attach the disk images (a drive letter or a BIOS drive number,
// the image, `-t hdd`) and the boot line after them starts the machine from one.
#include "platform/emulators/ConfigurationFile.h"
#include "platform/emulators/Finders.h"
#include "platform/emulators/SectionedText.h"
#include "platform/machine/Machine.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// A command line split into words as DOSBox-X splits it: blanks apart, "quoted words" whole.
QStringList wordsOf(const QString &line)
{
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any)
                words.append(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.append(word);
    return words;
}

// The drive of imgmount's first word, as a hard disk's letter: "c", "C:", or the BIOS
// drive numbers 2 (C:) and 3 (D:); 0 and 1 are floppies. '\0' for none of those.
QChar hardDiskLetter(const QString &drive)
{
    QString name = drive.toLower();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (name == QLatin1String("2") || name == QLatin1String("3"))
        return QChar(QLatin1Char('c').unicode() + name.toInt() - 2);
    if (name.size() == 1 && name.at(0) >= QLatin1Char('c') && name.at(0) <= QLatin1Char('z'))
        return name.at(0);
    return QChar();
}

FoundMachine machineOf(const QString &file)
{
    QByteArray bytes;
    FoundMachine machine = machineOfFile(QStringLiteral("DOSBox-X"), QFileInfo(file).completeBaseName(), file, &bytes);
    if (!machine.leftOut.isEmpty())
        return machine;
    const SectionedText conf = readSectionedText(bytes);
    QChar bootLetter;
    for (const QString &line : conf.lines.value(QStringLiteral("autoexec"))) {
        const QStringList words = wordsOf(line);
        if (words.isEmpty())
            continue;
        const QString command = words.first().toLower();
        if (command == QLatin1String("boot")) {
            // "boot c:", "boot -l c": the last word names the drive; an image booted directly is a floppy.
            for (const QString &word : words.mid(1))
                if (const QChar letter = hardDiskLetter(word); !letter.isNull())
                    bootLetter = letter;
            continue;
        }
        if (command != QLatin1String("imgmount") || words.size() < 3)
            continue;
        const qsizetype type = words.indexOf(QStringLiteral("-t"));
        const QString kind = type > 0 && type + 1 < words.size() ? words.at(type + 1).toLower() : QStringLiteral("hdd");
        if (kind == QLatin1String("iso") || kind == QLatin1String("cdrom")) {
            ++machine.cdroms;
            continue;
        }
        const QChar letter = hardDiskLetter(words.at(1));
        if (kind != QLatin1String("hdd") || letter.isNull())
            continue;
        FoundDisk disk = diskNamed(words.at(2), QFileInfo(file).absolutePath(), &machine);
        disk.slot = QString(letter) + QLatin1Char(':');
        disk.format = disk.path.endsWith(QLatin1String(".vhd"), Qt::CaseInsensitive) ? QStringLiteral("vpc") : QString();
        machine.disks.push_back(disk);
    }
    // The boot line's disk starts the machine, else C:, else the first attached.
    const QChar start = bootLetter.isNull() ? QLatin1Char('c') : bootLetter;
    for (FoundDisk &disk : machine.disks)
        disk.systemDisk = disk.slot.at(0) == start;
    std::stable_partition(machine.disks.begin(), machine.disks.end(), [](const FoundDisk &disk) { return disk.systemDisk; });
    if (!machine.disks.empty())
        machine.disks.front().systemDisk = true;
    return machine;
}

class DosboxXFinder final : public EmulatorFinder {
public:
    QString emulator() const override { return QStringLiteral("DOSBox-X"); }
    std::vector<FoundMachine> machines() const override
    {
        std::vector<FoundMachine> found;
        for (const QString &file : filesIn(configHome() + QStringLiteral("/dosbox-x"), QStringLiteral("*.conf"))) {
            FoundMachine machine = machineOf(file);
            // The emulator's own settings, attaching no disk, are no machine.
            if (!machine.disks.empty() || !machine.leftOut.isEmpty())
                found.push_back(machine);
        }
        return found;
    }
};

} // namespace

std::unique_ptr<EmulatorFinder> dosboxXFinder() { return std::make_unique<DosboxXFinder>(); }

} // namespace platform
