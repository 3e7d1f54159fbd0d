#include "platform/demo/DemoMachine.h"
#include "platform/demo/DemoPictures.h"
#include "platform/demo/DemoSecondSet.h"
#include "platform/demo/DemoWorkshop.h"
#include "platform/drives/FatFileSystem.h"
#include "platform/drives/FolderDrive.h"
#include "platform/drives/HostAttributes.h"
#include "platform/files/ErrorTables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray msdosSys()
{
    QByteArray text = "[Paths]\r\n"
                      "WinDir=C:\\WINDOWS\r\n"
                      "WinBootDir=C:\\WINDOWS\r\n"
                      "HostWinBootDrv=C\r\n"
                      "\r\n"
                      "[Options]\r\n"
                      "BootMulti=1\r\n"
                      "BootGUI=1\r\n"
                      "DoubleBuffer=1\r\n"
                      "AutoScan=1\r\n"
                      "WinVer=4.00.950\r\n"
                      "Logo=1\r\n"
                      ";\r\n"
                      ";The following lines are required for compatibility with other programs.\r\n"
                      ";Do not remove them (MSDOS.SYS needs to be >1024 bytes).\r\n";
    for (char letter = 'a'; letter <= 's'; ++letter)
        text += ';' + QByteArray(70, 'x') + letter + "\r\n";
    return text;
}

// Stands for Windows Paint: hands the picture to the first image editor the host has.
// The argument is only ever passed on, quoted, never evaluated.
const QByteArray paintStandIn = "#!/bin/sh\n"
                                "# Windows Paint on this host: opens the picture in the first image editor found.\n"
                                "for editor in \"$BOOTCUR_PAINT\" kolourpaint pinta gimp xdg-open; do\n"
                                "    [ -n \"$editor\" ] || continue\n"
                                "    found=$(command -v \"$editor\" 2>/dev/null) || continue\n"
                                "    if [ -f \"$found\" ] && [ -x \"$found\" ]; then\n"
                                "        exec \"$found\" \"$@\"\n"
                                "    fi\n"
                                "done\n"
                                "echo 'PBRUSH.EXE: no image editor found; set BOOTCUR_PAINT to one' >&2\n"
                                "exit 127\n";

const QByteArray machineIni =
    "; The Windows 95 machine that Bootcurator works on is this folder. It was made as a\n"
    "; demo with one drive, C:, whose files are in the folder C beside this file. Edit it\n"
    "; freely: the programs read it each time they start.\n"
    "\n"
    "[Drives]\n"
    "; Each letter names a host folder, relative to this folder or absolute.\n"
    "C=C\n"
    "; A real Windows 95 drive, mounted or copied on this host, joins as another letter:\n"
    ";D=/media/win95-d\n"
    "\n"
    "[Types]\n"
    "; A drive is fixed unless it says otherwise: removable, cdrom, remote or ramdisk.\n"
    ";D=removable\n"
    "\n"
    "[Labels]\n"
    "; The volume label that the drive lists show beside the letter.\n"
    ";D=WIN95\n"
    "\n"
    "[Programs]\n"
    "; The host command that stands for a Windows program, by the program's file name.\n"
    "; The demo's C:\\WINDOWS\\PBRUSH.EXE finds an image editor by itself; the Paint of a\n"
    "; real Windows 95 drive is a Windows program and needs a line like this one:\n"
    ";pbrush.exe=kolourpaint\n";

// The folders made above the machine folder, so that a failure can take them back.
class MadeFolders {
public:
    // The folder and every missing folder above it.
    Status make(const QString &folder)
    {
        QStringList missing;
        for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at); at = QFileInfo(at).path()) {
            missing.prepend(at);
            if (at == QFileInfo(at).path())
                break;
        }
        for (const QString &at : std::as_const(missing)) {
            if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0)
                return failureOf(Service::MakeFolder, errno, at);
            m_folders.append(at);
        }
        return Status::success();
    }
    void undo()
    {
        for (auto folder = m_folders.crbegin(); folder != m_folders.crend(); ++folder)
            ::rmdir(QFile::encodeName(*folder).constData());
    }

private:
    QStringList m_folders;
};

// The machine as it is being made, in a folder of its own beside its place: only a
// whole machine is ever renamed into place, so a kill leaves the place as it was.
class Creation {
public:
    explicit Creation(QString root) : m_root(std::move(root)) {}

    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

    // A new file with its bytes in full or not at all, through the drive's safe replace.
    Status writeFile(const QString &relative, const QByteArray &bytes, mode_t mode = 0644)
    {
        const QString target = path(relative);
        if (const Status folder = m_folders.make(QFileInfo(target).path()); !folder.ok())
            return folder;
        ReplaceOptions options;
        options.executePermissions = mode & 0111;
        if (const int error = FolderDrive(m_root).replaceFile(relative, bytesSource(bytes), options))
            return failureOf(Service::Replace, error, target);
        return Status::success();
    }

private:
    QString m_root;
    MadeFolders m_folders;
};

// MSDOS.SYS as Windows 95 leaves it: hidden, system and read-only. A file system that
// keeps no DOS attributes cannot hide it, and the demo then does without.
Status markSystemFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int error = storeKeptAttributes(name, AttributeHidden | AttributeSystem, isOnFatFileSystem(name));
    if (error != 0 && error != ENOTSUP)
        return failureOf(Service::Attributes, error, path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0
        || ::chmod(name.constData(), status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return failureOf(Service::Attributes, errno, path);
    return Status::success();
}

// An entry of the folder whose name matches, letter case aside, as the drive matches.
bool holdsEntryNamed(const QString &folder, const QString &name)
{
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &entry : QDir(folder).entryList(everything))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// What the demo's files are: MSDOS.SYS, Paint's stand-in, the pictures, the second set.
Status writeDemoFiles(Creation &creation)
{
    if (Status written = creation.writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys()); !written.ok())
        return written;
    if (Status marked = markSystemFile(creation.path(QStringLiteral("C/MSDOS.SYS"))); !marked.ok())
        return marked;
    const struct {
        QString path;
        QByteArray bytes;
        mode_t mode;
    } files[] = {
        {QStringLiteral("C/WINDOWS/PBRUSH.EXE"), paintStandIn, 0755},
        {QStringLiteral("C/LOGO.SYS"), DemoPictures::startUpPicture(), 0644},
        {QStringLiteral("C/WINDOWS/LOGOW.SYS"), DemoPictures::waitingPicture(), 0644},
        {QStringLiteral("C/WINDOWS/LOGOS.SYS"), DemoPictures::shutDownPicture(), 0644},
    };
    for (const auto &file : files)
        if (Status written = creation.writeFile(file.path, file.bytes, file.mode); !written.ok())
            return written;
    // A set of the user's of the same name, in the program folder installed before,
    // stays as it is.
    if (holdsEntryNamed(creation.path(QStringLiteral("C/Bootcur")), DemoSecondSet::name()))
        return Status::success();
    const QString set = QStringLiteral("C/Bootcur/") + DemoSecondSet::name();
    const struct {
        const char *name;
        QByteArray bytes;
    } pictures[] = {
        {"/LOGO.SYS", DemoSecondSet::startUpPicture()},
        {"/LOGOW.SYS", DemoSecondSet::waitingPicture()},
        {"/LOGOS.SYS", DemoSecondSet::shutDownPicture()},
    };
    for (const auto &picture : pictures)
        if (Status written = creation.writeFile(set + QLatin1String(picture.name), picture.bytes); !written.ok())
            return written;
    return Status::success();
}

} // namespace

bool wantsDemoMachine(const QString &machineFolder)
{
    const QFileInfo folder(machineFolder);
    if (!folder.exists())
        return !folder.isSymLink(); // a dangling link points somewhere of the user's
    if (!folder.isDir())
        return false;
    // Exactly what the run command installs before the first start, C/Bootcur; any other
    // folder, an empty one included, is a machine the user laid out and is used as it is.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QFileInfoList entries = QDir(machineFolder).entryInfoList(everything);
    if (entries.size() != 1 || entries.first().fileName() != QLatin1String("C") || !entries.first().isDir()
        || entries.first().isSymLink())
        return false;
    const QFileInfoList drive = QDir(entries.first().filePath()).entryInfoList(everything);
    return drive.size() == 1 && drive.first().fileName() == QLatin1String("Bootcur") && drive.first().isDir()
        && !drive.first().isSymLink();
}

Status createDemoMachine(const QString &machineFolder)
{
    if (!wantsDemoMachine(machineFolder))
        return Status::failure(ErrorKind::FileAlreadyExists, machineFolder);

    MadeFolders above;
    const QString place = QDir::cleanPath(machineFolder);
    if (Status made = above.make(QFileInfo(place).path()); !made.ok())
        return made;
    DemoWorkshop workshop(place);
    Status status = workshop.open();
    if (status.ok() && !wantsDemoMachine(place)) {
        // Another start made it meanwhile.
        workshop.discard();
        return QFileInfo::exists(place + QStringLiteral("/machine.ini"))
            ? Status::success()
            : Status::failure(ErrorKind::FileAlreadyExists, place);
    }
    if (status.ok())
        status = workshop.takeInstalledProgram();
    if (status.ok()) {
        Creation creation(workshop.machine());
        status = writeDemoFiles(creation);
        // Last: its presence says the machine is complete.
        if (status.ok())
            status = creation.writeFile(QStringLiteral("machine.ini"), machineIni);
    }
    if (status.ok())
        status = workshop.putInPlace();
    workshop.discard();
    if (!status.ok() && !QFileInfo::exists(place))
        above.undo();
    return status;
}

void removeStaleDemoWork(const QString &machineFolder)
{
    DemoWorkshop::removeStale(QDir::cleanPath(machineFolder));
}

} // namespace platform
