/*
 * Writes bytes over a file, or creates it, by resolving the path, refusing folders and read-only
 * files, and leaving the replacement to the drive.
 */
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

Status writeFileReplacing(const QString &path, const QByteArray &bytes)
{
    const ResolvedPath resolved = resolvePath(path);
    if (Status status = failureOfResolution(Service::Replace, resolved, path); !status.ok())
        return status;
    Drive &drive = *resolved.drive;
    // A missing file gets this far too, since the Replace row lets Missing go on; it has no entry
    // to check and is simply created.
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
    ReplaceOptions options;
    options.keepExisting = true;
    options.attributes = AttributeArchive;
    const int error = drive.replaceFile(resolved.path(), bytesSource(bytes), options);
    // Needed after a failure as well as a success, so it comes before the error is examined.
    forgetListing(drive, resolved.folder);
    return error ? failureOf(Service::Replace, error, path, drive.failureWords()) : Status::success();
}

} // namespace platform
