/*
 * Reads a file's bytes or length through the drive that holds it. The three services share
 * fileToRead, which resolves the path and turns folders away, then ask the drive itself. Each
 * clears its result first, so a refused path leaves zero or no bytes behind.
 */
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

namespace {

// The file to read, or why there is none.
Status fileToRead(const QString &path, ResolvedPath *resolved)
{
    *resolved = resolvePath(path);
    // For Read only the outcome Found passes, so the entry tested next exists.
    if (Status status = failureOfResolution(Service::Read, *resolved, path); !status.ok())
        return status;
    if (resolved->entry.folder)
        return Status::failure(ErrorKind::PathFileAccess, path);
    return Status::success();
}

} // namespace

Status readBytes(const QString &path, qint64 offset, char *buffer, qint64 count, qint64 *read)
{
    *read = 0;
    ResolvedPath resolved;
    if (Status status = fileToRead(path, &resolved); !status.ok())
        return status;
    // The drive fills the count itself; a count below the one asked for is no error here.
    const int error = resolved.drive->readBytes(resolved.path(), offset, buffer, count, read);
    return error ? failureOf(Service::Read, error, path) : Status::success();
}

Status FileLen(const QString &path, qint64 *length)
{
    *length = 0;
    ResolvedPath resolved;
    if (Status status = fileToRead(path, &resolved); !status.ok())
        return status;
    // Read now, not from a listing: a file being written keeps growing.
    DriveEntry entry;
    if (const int error = resolved.drive->entry(resolved.path(), &entry))
        return failureOf(Service::Read, error, path);
    *length = entry.size;
    return Status::success();
}

Status readFile(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    bytes->clear();
    ResolvedPath resolved;
    if (Status status = fileToRead(path, &resolved); !status.ok())
        return status;
    ByteSource source;
    unsigned permissions = 0;
    if (const int error = resolved.drive->openForReading(resolved.path(), &source, &permissions))
        return failureOf(Service::Read, error, path);
    // Filled apart from the caller's array, which stays empty if reading fails midway.
    QByteArray content;
    // The resolved size is only a hint for the reservation, held between 0 and maxBytes: a 200 MiB
    // file under the default limit reserves 64 MiB.
    content.reserve(qBound<qint64>(0, resolved.entry.size, maxBytes));
    if (const int error = readSource(source, maxBytes, &content))
        return failureOf(Service::Read, error, path);
    *bytes = std::move(content);
    return Status::success();
}

} // namespace platform
