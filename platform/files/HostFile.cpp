#include "platform/files/HostFile.h"
#include "platform/drives/FolderDrive.h"
#include "platform/files/DriveCopy.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

// The host seen as one folder drive from its root: its reads refuse devices and pipes,
// its replace writes beside the file and renames, and every link stays inside it.
FolderDrive &hostRoot()
{
    static FolderDrive root(QStringLiteral("/"));
    return root;
}

// The path below the host root; "" for a path that names no file. Its ".." stay for the
// kernel to resolve, past symbolic links, as every other program of the shell does.
QString belowRoot(const QString &hostPath)
{
    if (hostPath.isEmpty())
        return {};
    QString absolute = hostPath.startsWith(QLatin1Char('/')) ? hostPath
                                                              : QDir::currentPath() + QLatin1Char('/') + hostPath;
    qsizetype start = 0;
    while (start < absolute.size() && absolute.at(start) == QLatin1Char('/'))
        ++start;
    return absolute.mid(start);
}

// Makes a folder and those above it: 0, or the errno of the step that failed (ENOTDIR
// where a file stands in the way).
int makeFolders(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    for (qsizetype at = path.indexOf('/', 1);; at = path.indexOf('/', at + 1)) {
        if (::mkdir((at < 0 ? path : path.left(at)).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (at < 0)
            break;
    }
    struct stat made {};
    if (::stat(path.constData(), &made) != 0)
        return errno;
    return S_ISDIR(made.st_mode) ? 0 : ENOTDIR;
}

} // namespace

Status readHostFile(const QString &hostPath, QByteArray *bytes, qint64 maxBytes)
{
    bytes->clear();
    const QString path = belowRoot(hostPath);
    if (path.isEmpty())
        return Status::failure(ErrorKind::BadFileName, hostPath);
    ByteSource source;
    unsigned permissions = 0;
    if (const int error = hostRoot().openForReading(path, &source, &permissions))
        return failureOf(Service::Read, error, hostPath);
    QByteArray content;
    if (const int error = readSource(source, maxBytes, &content))
        return failureOf(Service::Read, error, hostPath);
    *bytes = std::move(content);
    return Status::success();
}

Status writeHostFileReplacing(const QString &hostPath, const QByteArray &bytes,
                              const HostWriteOptions &hostOptions)
{
    const QString path = belowRoot(hostPath);
    if (path.isEmpty() || hostPath.endsWith(QLatin1Char('/')))
        return Status::failure(ErrorKind::BadFileName, hostPath);
    if (hostOptions.makeFolder) {
        if (const int error = makeFolders(QFileInfo(hostPath).absolutePath()))
            return Status::failure(ErrorKind::PathNotFound, hostPath, error);
    }
    // Refused before anything is touched, as writeFileReplacing refuses it.
    DriveEntry existing;
    if (hostRoot().entry(path, &existing) == 0 && !existing.folder
        && (existing.attributes & AttributeReadOnly))
        return Status::failure(ErrorKind::PathFileAccess, hostPath);
    ReplaceOptions options;
    options.keepExisting = hostOptions.keepExisting;
    options.executePermissions = hostOptions.executePermissions;
    const int error = hostRoot().replaceFile(path, bytesSource(bytes), options);
    return error ? failureOf(Service::Replace, error, hostPath) : Status::success();
}

Status copyHostFile(const QString &hostSource, const QString &target)
{
    const QString path = belowRoot(hostSource);
    if (path.isEmpty())
        return Status::failure(ErrorKind::BadFileName, hostSource);
    DriveEntry source;
    if (const int error = hostRoot().entry(path, &source))
        return failureOf(Service::Read, error, hostSource);
    if (source.folder)
        return Status::failure(ErrorKind::PathFileAccess, hostSource);
    return copyFromDrive(hostRoot(), path, hostSource, target);
}

} // namespace platform
