#include "platform/machine/Machine.h"
#include "platform/demo/DemoMachine.h"
#include "platform/drives/FolderListings.h"
#include "platform/drives/MachineDrives.h"
#include "platform/drives/Resolver.h"
#include "platform/machine/DriveFactory.h"
#include "platform/profile/ProfileDocument.h"
#include "platform/vocabulary/DriveTypes.h"
#include "platform/vocabulary/WindowsNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QByteArrayView>
#include <map>

namespace platform {

namespace {

struct OpenMachine {
    QString folder;
    std::vector<MachineDrive> drives;
    QHash<QString, QString> programs; // case-folded program file name: host command line
    QChar currentDrive = QLatin1Char('C');
    QString problem; // why a drive could not be used
};

OpenMachine &machine()
{
    static OpenMachine instance;
    return instance;
}

// The machine remembered last (a found machine opened), while its folder is there; else
// the default machine, the demo on a first start.
QString defaultMachineFolder()
{
    const QString remembered = rememberedMachineFolder();
    return remembered.isEmpty() ? dataHome() + QStringLiteral("/bootcurator/machine") : remembered;
}

// What the run command leaves before the first start: the folder C/Bootcur and nothing
// else. Any other folder, an empty one or one with an empty C included, is a machine of
// the user's (or a test's) and is used as it is.
QString canonicalOrAbsolute(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// machine.ini is a file of this host, written in its editors: it is read as UTF-8, and
// as Windows-1252 when its bytes are not valid UTF-8, as the files written so far were.
ProfileDocument machineSettings(QByteArray bytes)
{
    const QByteArray byteOrderMark("\xEF\xBB\xBF");
    if (!QByteArrayView(bytes).isValidUtf8())
        return ProfileDocument(std::move(bytes), ProfileText::Windows1252);
    if (bytes.startsWith(byteOrderMark))
        bytes.remove(0, byteOrderMark.size());
    return ProfileDocument(std::move(bytes), ProfileText::Utf8);
}

unsigned driveTypeNamed(const QString &name)
{
    const QString type = name.trimmed().toLower();
    if (type == QLatin1String("removable"))
        return DRIVE_REMOVABLE;
    if (type == QLatin1String("cdrom"))
        return DRIVE_CDROM;
    if (type == QLatin1String("remote"))
        return DRIVE_REMOTE;
    if (type == QLatin1String("ramdisk"))
        return DRIVE_RAMDISK;
    return DRIVE_FIXED;
}

std::optional<QChar> letterOfKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.size() != 1)
        return std::nullopt;
    const QChar letter = trimmed.at(0).toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        return std::nullopt;
    return letter;
}

// A [Partitions] value: a primary partition's number, 1 to 4; none given, 0 (the first
// FAT partition); nothing else is a number.
std::optional<int> partitionNumber(const QString &value)
{
    const QString number = value.trimmed();
    if (number.isEmpty())
        return 0;
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int partition = number.toInt();
    return partition >= 1 && partition <= 4 ? std::optional<int>(partition) : std::nullopt;
}

// Letter → host folder, from [Drives] or from the machine folder's one-letter folders. A
// line that names no path a file can have is no drive, and why comes in *refused.
std::map<QChar, QString> driveFolders(const QString &folder, const ProfileDocument &settings, QString *refused)
{
    std::map<QChar, QString> folders;
    const QStringList configured = settings.keys(QStringLiteral("Drives"));
    for (const QString &key : configured) {
        const std::optional<QChar> letter = letterOfKey(key);
        const QString path = settings.value(QStringLiteral("Drives"), key).value_or(QString());
        if (!letter || path.isEmpty() || folders.count(*letter))
            continue;
        if (path.contains(QChar(0))) {
            if (refused->isEmpty())
                *refused = QStringLiteral("The line %1= of [Drives] in %2 names a path that holds a NUL "
                                          "character, which no host path can hold, so drive %1: is left out.\n\n"
                                          "Correct the line in machine.ini, then start Bootcurator again.")
                               .arg(*letter)
                               .arg(folder + QStringLiteral("/machine.ini"));
            continue;
        }
        folders[*letter] = QDir::isAbsolutePath(path) ? path : folder + QLatin1Char('/') + path;
    }
    if (configured.isEmpty()) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const std::optional<QChar> letter = letterOfKey(entry.fileName());
            // Upper case sorts first, so "C" wins over "c" when both are there.
            if (letter && entry.fileName().size() == 1 && !folders.count(*letter))
                folders[*letter] = entry.filePath();
        }
    }
    return folders;
}

QChar startingDrive(const std::vector<MachineDrive> &drives)
{
    for (const MachineDrive &drive : drives) {
        if (drive.letter == QLatin1Char('C'))
            return drive.letter;
    }
    return drives.empty() ? QLatin1Char('C') : drives.front().letter;
}

// The process starts in the program's own folder: its current drive and folder are
// where the host's working folder is.
void startInTheWorkingFolder(OpenMachine &open)
{
    open.currentDrive = startingDrive(open.drives);
    const QString windowsPath = windowsPathOfHostPath(QDir::currentPath());
    if (windowsPath.size() < 3)
        return;
    MachineDrive *drive = machineDrive(windowsPath.at(0));
    if (drive == nullptr)
        return;
    open.currentDrive = drive->letter;
    drive->currentFolder = windowsPath.mid(3).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

const std::vector<MachineDrive> &machineDrives() { return machine().drives; }

MachineDrive *machineDrive(QChar letter)
{
    const QChar wanted = letter.toUpper();
    for (MachineDrive &drive : machine().drives) {
        if (drive.letter == wanted)
            return &drive;
    }
    return nullptr;
}

QChar currentDriveLetter() { return machine().currentDrive; }

void setCurrentDriveLetter(QChar letter) { machine().currentDrive = letter.toUpper(); }

QString dataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory specification ignores a relative XDG_DATA_HOME.
    if (data.isEmpty() || QDir::isRelativePath(data))
        return QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data);
}

QString configHome()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    return config.isEmpty() || QDir::isRelativePath(config) ? QDir::homePath() + QStringLiteral("/.config")
                                                            : QDir::cleanPath(config);
}

QString rememberedMachineFolder()
{
    QFile remembered(rememberedMachineFile());
    if (QFileInfo(remembered.fileName()).isFile() && remembered.open(QIODevice::ReadOnly)) {
        const QString folder = QFile::decodeName(remembered.read(4096).trimmed());
        if (QDir::isAbsolutePath(folder) && QFileInfo(folder + QStringLiteral("/machine.ini")).isFile())
            return folder;
    }
    return QString();
}

QString rememberedMachineFile() { return configHome() + QStringLiteral("/bootcurator/machine"); }

namespace {

// The folder BOOTCUR_MACHINE names, or the user's default machine folder.
QString namedMachineFolder()
{
    QString folder = qEnvironmentVariable("BOOTCUR_MACHINE");
    if (folder.isEmpty())
        folder = defaultMachineFolder();
    return QDir::cleanPath(QDir(folder).absolutePath());
}

ProfileDocument machineSettingsIn(const QString &folder)
{
    QByteArray settingsBytes;
    QFile settingsFile(folder + QStringLiteral("/machine.ini"));
    // Only a regular file is read: a pipe in its place would block the start.
    if (QFileInfo(settingsFile.fileName()).isFile() && settingsFile.open(QIODevice::ReadOnly))
        settingsBytes = settingsFile.read(4 * 1024 * 1024);
    return machineSettings(std::move(settingsBytes));
}

} // namespace

void startMachineImages()
{
    const QString folder = namedMachineFolder();
    if (!QFileInfo(folder + QStringLiteral("/machine.ini")).isFile())
        return;
    const QString machine = canonicalOrAbsolute(folder);
    // A line refused is said when the machine opens.
    QString refused;
    for (const auto &[letter, path] : driveFolders(machine, machineSettingsIn(machine), &refused))
        startDrive(QDir::cleanPath(path));
}

Status openMachine()
{
    OpenMachine &open = machine();
    for (const MachineDrive &drive : open.drives)
        forgetListingsOf(*drive.drive);
    open = OpenMachine{};

    const QString folder = namedMachineFolder();

    Status status = Status::success();
    if (wantsDemoMachine(folder))
        status = createDemoMachine(folder);
    else
        removeStaleDemoWork(folder);
    open.folder = canonicalOrAbsolute(folder);
    // A file in the folder's place (a regular file, /dev/null) is no machine: no drive,
    // not even the host root, so nothing can be written on its account.
    if (status.ok() && !QFileInfo(open.folder).isDir())
        return Status::failure(ErrorKind::PathNotFound, folder);

    const ProfileDocument settings = machineSettingsIn(open.folder);

    std::map<QChar, QString> folders = driveFolders(open.folder, settings, &open.problem);
    if (!open.problem.isEmpty() && status.ok())
        status = Status::failure(ErrorKind::BadFileName, open.folder + QStringLiteral("/machine.ini"));
    // The host root, so the logo manager can browse the whole host.
    const bool hostRoot = !folders.count(QLatin1Char('Z'));
    if (hostRoot)
        folders[QLatin1Char('Z')] = QStringLiteral("/");
    for (const auto &[letter, path] : folders) {
        MachineDrive drive;
        drive.letter = letter;
        drive.hostFolder = QDir::cleanPath(path);
        drive.type = letter == QLatin1Char('Z') && hostRoot ? DRIVE_REMOTE : DRIVE_FIXED;
        const QString key(letter);
        if (const std::optional<QString> type = settings.value(QStringLiteral("Types"), key))
            drive.type = driveTypeNamed(*type);
        drive.label = settings.value(QStringLiteral("Labels"), key).value_or(QString());
        const QString partition = settings.value(QStringLiteral("Partitions"), key).value_or(QString());
        const QString medium = QDir::cleanPath(path);
        // The host root: every service may read it, none may change it.
        const bool readOnly = letter == QLatin1Char('Z') && hostRoot;
        // A value that is no partition's number is refused, never taken for the first.
        const std::optional<int> number = partitionNumber(partition);
        MadeDrive made = makeDrive(medium, number.value_or(-1), readOnly);
        if (!number && !made.problem.isEmpty())
            made.problem = QStringLiteral("The line %1=%2 of [Partitions] in machine.ini names no partition: it "
                                          "takes a number from 1 to 4. %3")
                               .arg(key, partition.trimmed(), made.problem);
        drive.drive = std::move(made.drive);
        // An image is no folder of the host: no host path lies inside it.
        if (drive.drive->hostPath(QString()).isEmpty())
            drive.hostFolder.clear();
        // The first drive that cannot be used is what the program reports; the others
        // still open, so nothing is written through a half-read machine unknowingly.
        if (!made.problem.isEmpty() && open.problem.isEmpty()) {
            open.problem = made.problem;
            if (status.ok())
                status = Status::failure(ErrorKind::DiskNotReady, medium);
        }
        open.drives.push_back(std::move(drive));
    }
    for (const QString &program : settings.keys(QStringLiteral("Programs"))) {
        const QString command = settings.value(QStringLiteral("Programs"), program).value_or(QString());
        const QString name = program.toCaseFolded();
        if (!open.programs.contains(name))
            open.programs.insert(name, command);
    }
    startInTheWorkingFolder(open);
    return status;
}

QString machineFolder() { return machine().folder; }

QString machineProblem() { return machine().problem; }

QString programDriveFolder()
{
    for (const MachineDrive &drive : machineDrives()) {
        if (!drive.drive->readOnly() && !drive.hostFolder.isEmpty() && QFileInfo(drive.hostFolder).isDir())
            return canonicalOrAbsolute(drive.hostFolder);
    }
    return QString();
}

QString programStandIn(const QString &programFileName)
{
    QString name = programFileName;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    return machine().programs.value(name.toCaseFolded());
}

QString driveLabel(const QString &drive)
{
    if (drive.isEmpty())
        return QString();
    const MachineDrive *found = machineDrive(drive.at(0));
    return found ? found->label : QString();
}

namespace {

// Where a host path lies on the machine: the drive whose folder is the longest prefix of
// it among those a pass allows, and the components below that folder.
struct PlaceOnMachine {
    const MachineDrive *drive = nullptr;
    QStringList components;
};

QString resolvedHostPath(const QString &hostPath)
{
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(hostPath));
    // Symbolic links resolved on both sides; a missing tail is taken as it is written.
    QString existing = absolute;
    QString tail;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        tail = existing.mid(slash) + tail;
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    return QDir::cleanPath(canonicalOrAbsolute(existing) + tail);
}

PlaceOnMachine placeOf(const QString &path, bool hostRootPass)
{
    PlaceOnMachine place;
    QString bestRoot;
    for (const MachineDrive &drive : machineDrives()) {
        if ((drive.letter == QLatin1Char('Z')) != hostRootPass || drive.hostFolder.isEmpty())
            continue;
        const QString root = canonicalOrAbsolute(drive.hostFolder);
        const bool inside = root == QLatin1String("/") || path == root || path.startsWith(root + QLatin1Char('/'));
        if (inside && (place.drive == nullptr || root.size() > bestRoot.size())) {
            place.drive = &drive;
            bestRoot = root;
        }
    }
    if (place.drive != nullptr)
        place.components = path.mid(bestRoot == QLatin1String("/") ? 0 : bestRoot.size())
                               .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return place;
}

PlaceOnMachine placeOf(const QString &hostPath)
{
    const QString path = resolvedHostPath(hostPath);
    PlaceOnMachine place = placeOf(path, false);
    return place.drive != nullptr ? place : placeOf(path, true);
}

QString firstForeignName(const QStringList &components)
{
    for (const QString &component : components) {
        if (!isWindowsName(component))
            return component;
    }
    return QString();
}

} // namespace

QString windowsPathOfHostPath(const QString &hostPath)
{
    if (hostPath.isEmpty())
        return QString();
    const PlaceOnMachine place = placeOf(hostPath);
    if (place.drive == nullptr || !firstForeignName(place.components).isEmpty())
        return QString();
    return windowsPathOf(place.drive->letter, place.components.join(QLatin1Char('/')));
}

HostFolderProblem writableWindowsPathOfHostPath(const QString &hostPath, QString *windowsPath,
                                                QString *foreignName)
{
    windowsPath->clear();
    foreignName->clear();
    const PlaceOnMachine place = hostPath.isEmpty() ? PlaceOnMachine{} : placeOf(hostPath);
    if (place.drive == nullptr)
        return HostFolderProblem::OnNoDrive;
    if (place.drive->drive->readOnly())
        return HostFolderProblem::OnlyOnReadOnlyDrive;
    *foreignName = firstForeignName(place.components);
    if (!foreignName->isEmpty())
        return HostFolderProblem::NameWindowsCannotHold;
    *windowsPath = windowsPathOf(place.drive->letter, place.components.join(QLatin1Char('/')));
    return HostFolderProblem::None;
}

QString hostPathOf(const QString &windowsPath)
{
    const ResolvedPath resolved = resolvePath(windowsPath);
    if (!resolved.found())
        return QString();
    return resolved.drive->hostPath(resolved.path());
}

} // namespace platform
