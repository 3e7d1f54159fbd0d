#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"

#include <cstring>

namespace platform {

Status writeFileReplacing(const QString &path, const QByteArray &bytes)
{
    const ResolvedPath resolved = resolvePath(path);
    if (Status status = failureOfResolution(Service::Replace, resolved, path); !status.ok())
        return status;
    Drive &drive = *resolved.drive;
    if (resolved.found()) {
        if (resolved.entry.folder)
            return Status::failure(ErrorKind::PathFileAccess, path);
        DriveEntry now;
        if (const int error = drive.entry(resolved.path(), &now))
            return failureOf(Service::Replace, error, path);
        // Refused before anything is touched, whoever runs the program.
        if (now.attributes & AttributeReadOnly)
            return Status::failure(ErrorKind::PathFileAccess, path);
    }
    qint64 given = 0;
    const ByteSource source = [&](char *buffer, qint64 room, qint64 *got) {
        *got = qMin(room, qint64(bytes.size()) - given);
        std::memcpy(buffer, bytes.constData() + given, size_t(*got));
        given += *got;
        return 0;
    };
    ReplaceOptions options;
    options.keepExisting = true;
    options.attributes = AttributeArchive;
    const int error = drive.replaceFile(resolved.path(), source, options);
    forgetListing(drive, resolved.folder);
    return error ? failureOf(Service::Replace, error, path) : Status::success();
}

} // namespace platform
