#include "platform/demo/DemoMachine.h"
#include "platform/demo/DemoPictures.h"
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

// What one run created, so that a failure can take it back.
class Creation {
public:
    explicit Creation(QString root) : m_root(std::move(root)) {}

    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

    // The folder and every missing folder above it.
    Status makeFolder(const QString &folder)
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

    // A new file with its bytes in full or not at all, through the drive's safe replace.
    Status writeFile(const QString &relative, const QByteArray &bytes, mode_t mode = 0644)
    {
        const QString target = path(relative);
        if (const Status folder = makeFolder(QFileInfo(target).path()); !folder.ok())
            return folder;
        ReplaceOptions options;
        options.executePermissions = mode & 0111;
        if (const int error = FolderDrive(m_root).replaceFile(relative, bytesSource(bytes), options))
            return failureOf(Service::Replace, error, target);
        m_files.append(target);
        return Status::success();
    }

    void undo()
    {
        for (auto file = m_files.crbegin(); file != m_files.crend(); ++file)
            ::unlink(QFile::encodeName(*file).constData());
        for (auto folder = m_folders.crbegin(); folder != m_folders.crend(); ++folder)
            ::rmdir(QFile::encodeName(*folder).constData());
    }

private:
    QString m_root;
    QStringList m_files;
    QStringList m_folders;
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

    Creation creation(machineFolder);
    const auto run = [&]() -> Status {
        if (Status made = creation.makeFolder(machineFolder); !made.ok())
            return made;
        if (Status written = creation.writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys()); !written.ok())
            return written;
        if (Status marked = markSystemFile(creation.path(QStringLiteral("C/MSDOS.SYS"))); !marked.ok())
            return marked;
        const struct {
            const char *path;
            QByteArray bytes;
            mode_t mode;
        } files[] = {
            {"C/WINDOWS/PBRUSH.EXE", paintStandIn, 0755},
            {"C/LOGO.SYS", DemoPictures::startUpPicture(), 0644},
            {"C/WINDOWS/LOGOW.SYS", DemoPictures::waitingPicture(), 0644},
            {"C/WINDOWS/LOGOS.SYS", DemoPictures::shutDownPicture(), 0644},
            // Last: its presence says the machine is complete.
            {"machine.ini", machineIni, 0644},
        };
        for (const auto &file : files)
            if (Status written = creation.writeFile(QString::fromLatin1(file.path), file.bytes, file.mode); !written.ok())
                return written;
        return Status::success();
    };
    const Status status = run();
    if (!status.ok())
        creation.undo();
    return status;
}

} // namespace platform
