/*
 * Ties a found machine to a folder with a machine.ini and sets which one opens next.
 * useFoundMachine refuses a running machine; machineFolderOf then looks for a folder made earlier
 * through existingMachineFolderOf or names a new one, makes it with the organizer's drive inside,
 * and writes machine.ini. After that the folder is remembered and put in the environment.
 * Emulator, Id and the C drive, as written here, are what later lookups match, so writer and
 * reader must change together.
 */
#include "platform/emulators/FoundMachineFolder.h"
#include "platform/files/HostFile.h"
#include "platform/machine/Machine.h"
#include "platform/profile/ProfileDocument.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

const QString Found = QStringLiteral("Found");

// A machine's name as one folder name: no slash, no control character, no leading dot.
QString safeFolderName(const QString &name)
{
    QString safe;
    for (const QChar c : name)
        safe += c == QLatin1Char('/') || c.category() == QChar::Other_Control || c == QChar(0x7F) ? QLatin1Char('_') : c;
    // Trimmed before the dot is looked at, so a dot behind blanks is caught too: "../a" becomes
    // "_._a". The cut at 200 UTF-16 units comes before machineFolderOf adds a suffix such as "
    // (2)".
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe.isEmpty() ? QStringLiteral("machine") : safe.left(200);
}

QString canonical(const QString &path)
{
    // Links are resolved so that two spellings of one image compare equal. canonicalFilePath() is
    // empty for a missing file; the cleaned path then stands in, so a disk that is gone can still
    // match by its text.
    const QString found = QFileInfo(path).canonicalFilePath();
    return found.isEmpty() ? QDir::cleanPath(path) : found;
}

ProfileDocument settingsOf(const QString &folder)
{
    QByteArray bytes;
    readHostFile(folder + QStringLiteral("/machine.ini"), &bytes, 64 * 1024);
    return ProfileDocument(bytes, ProfileText::Utf8);
}

// The first letter after the machine's own disks and CD-ROM drives, for the organizer.
QChar organizerLetter(const FoundMachine &machine)
{
    const int used = int(machine.disks.size()) + machine.cdroms;
    // One disk and one CD-ROM drive take C: and D:, so used is 2 and the letter is E. The bounds
    // keep it from D to Z: C is never given, and past 23 drives it stays Z.
    return QChar(QLatin1Char('C').unicode() + qBound(1, used, 23));
}

QByteArray machineSettings(const FoundMachine &machine, QChar letter, const QByteArray &old)
{
    // Not null here: machineFolderOf turns away a machine without disks before it calls.
    const FoundDisk *disk = machine.systemDisk();
    ProfileDocument settings(old.isEmpty()
                                 ? QByteArray("; Bootcurator made this machine for a machine it found; its disk is the\r\n"
                                              "; emulator's own, the organizer keeps its files in the folder drive.\r\n")
                                 : old,
                             ProfileText::Utf8);
    settings.setValue(QStringLiteral("Drives"), QStringLiteral("C"), disk->path);
    // The value is the name of the folder machineFolderOf makes beside machine.ini, so both must
    // use the same letter.
    settings.setValue(QStringLiteral("Drives"), QString(letter), QString(letter));
    if (disk->partition > 0)
        settings.setValue(QStringLiteral("Partitions"), QStringLiteral("C"), QString::number(disk->partition));
    settings.setValue(Found, QStringLiteral("Emulator"), machine.emulator);
    settings.setValue(Found, QStringLiteral("Name"), machine.name);
    settings.setValue(Found, QStringLiteral("Id"), machine.id);
    settings.setValue(Found, QStringLiteral("Configuration"), machine.configuration);
    return settings.bytes();
}

} // namespace

QString foundMachinesFolder() { return dataHome() + QStringLiteral("/bootcurator/machines"); }

QString existingMachineFolderOf(const FoundMachine &machine)
{
    const FoundDisk *disk = machine.systemDisk();
    const QString diskPath = disk ? canonical(disk->path) : QString();
    const QFileInfoList folders = QDir(foundMachinesFolder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The first disk match waits here while the loop goes on, because a later folder may match by
    // uuid, which wins at once.
    QString byDisk;
    for (const QFileInfo &folder : folders) {
        const ProfileDocument settings = settingsOf(folder.absoluteFilePath());
        if (settings.value(Found, QStringLiteral("Emulator")).value_or(QString()) != machine.emulator)
            continue;
        const QString id = settings.value(Found, QStringLiteral("Id")).value_or(QString());
        // The uuid follows a machine that moved or was renamed; without one, its disk does.
        if (!machine.id.isEmpty() && id == machine.id)
            return folder.absoluteFilePath();
        const QString written = settings.value(QStringLiteral("Drives"), QStringLiteral("C")).value_or(QString());
        // Two differing uuids never match by disk, so machines sharing an image keep separate
        // folders. Without a disk, diskPath is empty and matches nothing.
        if (byDisk.isEmpty() && !written.isEmpty() && canonical(written) == diskPath && (id.isEmpty() || machine.id.isEmpty()))
            byDisk = folder.absoluteFilePath();
    }
    return byDisk;
}

QString machineFolderOf(const FoundMachine &machine, QString *problem)
{
    if (machine.systemDisk() == nullptr) {
        *problem = QStringLiteral("%1 has no hard disk").arg(machine.name);
        return QString();
    }
    QString folder = existingMachineFolderOf(machine);
    QByteArray old;
    QChar letter = organizerLetter(machine);
    if (!folder.isEmpty()) {
        readHostFile(folder + QStringLiteral("/machine.ini"), &old, 64 * 1024);
        // The organizer stays on the letter it was given.
        const ProfileDocument settings(old, ProfileText::Utf8);
        // With several one-letter keys besides C, the last one listed wins.
        for (const QString &key : settings.keys(QStringLiteral("Drives")))
            if (key.size() == 1 && key.toUpper() != QLatin1String("C"))
                letter = key.at(0).toUpper();
    } else {
        const QString base = foundMachinesFolder() + QLatin1Char('/') + safeFolderName(machine.name);
        folder = base;
        // For a name in use: "Win98", then "Win98 (VMware)", then "Win98 (2)", "Win98 (3)" and so
        // on until one is free.
        if (QFileInfo::exists(folder))
            folder = base + QStringLiteral(" (%1)").arg(machine.emulator);
        for (int number = 2; QFileInfo::exists(folder); ++number)
            folder = base + QStringLiteral(" (%1)").arg(number);
    }
    if (!QDir().mkpath(folder + QLatin1Char('/') + letter)) {
        *problem = QStringLiteral("cannot make the machine folder %1").arg(folder);
        return QString();
    }
    const QByteArray settings = machineSettings(machine, letter, old);
    // Opening an unchanged machine leaves machine.ini untouched.
    if (settings != old) {
        const Status written = writeHostFileReplacing(folder + QStringLiteral("/machine.ini"), settings);
        if (!written.ok()) {
            *problem = QStringLiteral("cannot write %1/machine.ini: %2").arg(folder, errorDescription(written.kind));
            return QString();
        }
    }
    return folder;
}

int rememberMachineFolder(const QString &folder)
{
    HostWriteOptions options;
    options.makeFolder = true;
    const Status written = writeHostFileReplacing(rememberedMachineFile(), QFile::encodeName(folder) + '\n', options);
    // Every kind of failure is reported as EIO; both callers here go on regardless.
    return written.ok() ? 0 : EIO;
}

QString useFoundMachine(const FoundMachine &machine, QString *problem)
{
    // Checked before anything is made or remembered, so a refusal changes nothing on disk.
    if (!machine.running.isEmpty()) {
        *problem = QStringLiteral("%1 (%2) is running (%3): shut it down first, then start Bootcurator again.")
                       .arg(machine.name, machine.emulator, machine.running);
        return QString();
    }
    const QString folder = machineFolderOf(machine, problem);
    if (folder.isEmpty())
        return QString();
    // Not remembered, it still opens now; the next start asks again.
    rememberMachineFolder(folder);
    qputenv("BOOTCUR_MACHINE", QFile::encodeName(folder));
    return folder;
}

void useDemoMachine()
{
    const QString demo = dataHome() + QStringLiteral("/bootcurator/machine");
    rememberMachineFolder(demo);
    qputenv("BOOTCUR_MACHINE", QFile::encodeName(demo));
}

int rememberedAmong(const std::vector<FoundMachine> &machines)
{
    const QString folder = rememberedMachineFolder();
    // The folder is compared as text; with nothing remembered the loop is skipped and the answer
    // is -1. Each step reads the machine folders anew.
    for (size_t index = 0; !folder.isEmpty() && index < machines.size(); ++index)
        if (existingMachineFolderOf(machines[index]) == folder)
            return int(index);
    return -1;
}

} // namespace platform
