#include "platform/files/HostFile.h"
#include "platform/drives/FolderDrive.h"
#include "platform/files/ErrorTables.h"

#include <QDir>
#include <QFile>
#include <cstring>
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
    char piece[64 * 1024];
    while (content.size() < maxBytes) {
        qint64 got = 0;
        if (const int error = source(piece, qMin<qint64>(sizeof piece, maxBytes - content.size()), &got))
            return failureOf(Service::Read, error, hostPath);
        if (got == 0)
            break;
        content.append(piece, got);
    }
    *bytes = std::move(content);
    return Status::success();
}

Status writeHostFileReplacing(const QString &hostPath, const QByteArray &bytes)
{
    const QString path = belowRoot(hostPath);
    if (path.isEmpty() || hostPath.endsWith(QLatin1Char('/')))
        return Status::failure(ErrorKind::BadFileName, hostPath);
    struct stat existing {};
    if (::stat(QFile::encodeName(hostRoot().hostPath(path)).constData(), &existing) == 0
        && S_ISREG(existing.st_mode) && !(existing.st_mode & S_IWUSR))
        return Status::failure(ErrorKind::PathFileAccess, hostPath);
    qint64 given = 0;
    const ByteSource source = [&](char *buffer, qint64 room, qint64 *got) {
        *got = qMin(room, qint64(bytes.size()) - given);
        std::memcpy(buffer, bytes.constData() + given, size_t(*got));
        given += *got;
        return 0;
    };
    ReplaceOptions options;
    options.keepExisting = true;
    const int error = hostRoot().replaceFile(path, source, options);
    return error ? failureOf(Service::Replace, error, hostPath) : Status::success();
}

} // namespace platform
