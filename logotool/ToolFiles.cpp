#include "logotool/ToolFiles.h"
#include "platform/drives/MachineDrives.h"
#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"
#include "platform/files/HostFile.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"

#include <QFile>
#include <sys/stat.h>

namespace logotool {

namespace {

// The machine is opened only for a path on its drives, so working on host files never
// makes a demo machine; "" once it is open, else why it cannot be.
QString whyNoMachine()
{
    static const QString why = platform::openMachineSayingWhy();
    return why;
}

QString describeFailure(const QString &doing, const platform::Status &status)
{
    return QStringLiteral("%1 %2: %3").arg(doing, status.path, platform::errorDescription(status));
}

// The host file a tool path names: itself, or for a machine path the file of its folder
// drive; "" for a file inside a disk image or none at all.
QString hostFileOf(const QString &path)
{
    if (!isMachinePath(path))
        return path;
    return whyNoMachine().isEmpty() ? platform::hostPathOf(path) : QString();
}

bool hostStatus(const QString &hostPath, struct stat *status)
{
    return !hostPath.isEmpty() && ::stat(QFile::encodeName(hostPath).constData(), status) == 0;
}

// Why the file cannot be an input, judged from what the file system says of it; "" when
// nothing speaks against reading it (or it is missing, which the read then says).
QString refusedBeforeReading(const QString &path)
{
    qint64 length = -1;
    struct stat status {};
    if (hostStatus(hostFileOf(path), &status)) {
        if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
            return QStringLiteral("cannot read %1: not a regular file").arg(path);
        if (S_ISREG(status.st_mode))
            length = status.st_size;
    } else if (isMachinePath(path) && whyNoMachine().isEmpty() && !platform::FileLen(path, &length).ok()) {
        length = -1; // a file inside a disk image, or none: the read says which
    }
    if (length > largestInput)
        return QStringLiteral("cannot read %1: %2 MB, larger than %3 MB")
            .arg(path)
            .arg((length + (1 << 20) - 1) >> 20)
            .arg(largestInput >> 20);
    return {};
}

// Why a machine path cannot be written because its drive is the host's root, which the
// programs only read, with the plain path that writes that file of this computer; "" for
// any other drive.
QString refusedOnTheHostRoot(const QString &path)
{
    const platform::MachineDrive *drive = platform::machineDrive(path.at(0));
    if (!drive || !drive->drive->readOnly() || drive->hostFolder != QLatin1String("/"))
        return {};
    QString host = path.mid(2);
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!host.startsWith(QLatin1Char('/')))
        host.prepend(QLatin1Char('/'));
    return QStringLiteral("cannot write %1: drive %2: is this computer's root folder, which the "
                          "programs only read; a plain path writes a file of this computer: %3")
        .arg(path, QString(drive->letter), host);
}

} // namespace

bool isMachinePath(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 128;
}

bool readToolFile(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    if (const QString refused = refusedBeforeReading(path); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    // One byte past the limit tells a file that is too large from one that fits.
    platform::Status read = platform::Status::success();
    if (isMachinePath(path) && !whyNoMachine().isEmpty()) {
        *error = whyNoMachine();
        return false;
    }
    if (!isMachinePath(path))
        read = platform::readHostFile(path, bytes, largestInput + 1);
    else
        read = platform::readFile(path, bytes, largestInput + 1);
    if (!read.ok()) {
        *error = describeFailure(QStringLiteral("cannot read"), read);
        return false;
    }
    if (bytes->size() > largestInput) {
        bytes->clear();
        *error = QStringLiteral("cannot read %1: larger than %2 MB").arg(path).arg(largestInput >> 20);
        return false;
    }
    return true;
}

bool sameToolFile(const QString &first, const QString &second)
{
    struct stat one {};
    struct stat other {};
    if (hostStatus(hostFileOf(first), &one) && hostStatus(hostFileOf(second), &other))
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    // Inside a disk image an entry is its drive and its path as the drive spells it.
    if (!isMachinePath(first) || !isMachinePath(second) || !whyNoMachine().isEmpty())
        return false;
    const platform::ResolvedPath a = platform::resolvePath(first);
    const platform::ResolvedPath b = platform::resolvePath(second);
    return a.found() && b.found() && a.letter == b.letter && a.path() == b.path();
}

bool writeToolFile(const QString &path, const QByteArray &bytes, QString *error)
{
    platform::Status written = platform::Status::success();
    if (isMachinePath(path) && !whyNoMachine().isEmpty()) {
        *error = whyNoMachine();
        return false;
    }
    if (isMachinePath(path)) {
        if (const QString refused = refusedOnTheHostRoot(path); !refused.isEmpty()) {
            *error = refused;
            return false;
        }
    }
    if (!isMachinePath(path))
        written = platform::writeHostFileReplacing(path, bytes);
    else
        written = platform::writeFileReplacing(path, bytes);
    if (!written.ok()) {
        *error = describeFailure(QStringLiteral("cannot write"), written);
        return false;
    }
    return true;
}

} // namespace logotool
