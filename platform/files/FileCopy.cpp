/*
 * Copies a file in two stages: everything that can refuse the copy is checked first and the source
 * opened, then the target's drive does the replacement. FileCopy resolves the source and passes
 * its drive and path to copyFromDrive, which copyHostFile also enters with the host's root as the
 * source drive. A DriveChange carries the outcome of the first stage to the second, and
 * replaceFiles collects such changes to hand them over in batches.
 */
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/DriveCopy.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

Status FileCopy(const QString &source, const QString &target)
{
    const ResolvedPath from = resolvePath(source);
    if (Status status = failureOfResolution(Service::Read, from, source); !status.ok())
        return status;
    if (from.entry.folder)
        return Status::failure(ErrorKind::PathFileAccess, source);
    return copyFromDrive(*from.drive, from.path(), source, target);
}

Status copyFromDrive(Drive &from, const QString &fromPath, const QString &source, const QString &target)
{
    DriveChange copy;
    if (Status status = prepareCopyFromDrive(from, fromPath, source, target, &copy); !status.ok())
        return status;
    const int error = copy.drive->replaceFile(copy.change.path, copy.change.source, copy.change.options);
    // Dropped whether or not the replacement succeeded, before the error is looked at.
    forgetListing(*copy.drive, copy.folder);
    return error ? failureOf(Service::Copy, error, target, copy.drive->failureWords()) : Status::success();
}

Status prepareCopyFromDrive(Drive &from, const QString &fromPath, const QString &source, const QString &target,
                            DriveChange *copy)
{
    const ResolvedPath to = resolvePath(target);
    if (Status status = failureOfResolution(Service::Copy, to, target); !status.ok())
        return status;
    if (to.found()) {
        if (to.entry.folder)
            return Status::failure(ErrorKind::PathFileAccess, target);
        // Two paths spelled differently may still name one file, so identities are compared, not
        // paths. The test refuses only when both could be read.
        FileIdentity sourceFile;
        FileIdentity targetFile;
        if (from.identity(fromPath, &sourceFile) == 0
            && to.drive->identity(to.path(), &targetFile) == 0 && sourceFile == targetFile)
            return Status::failure(ErrorKind::PermissionDenied, target);
        DriveEntry now;
        if (const int error = to.drive->entry(to.path(), &now))
            return failureOf(Service::Copy, error, target);
        // Root may write any file; Windows writes no read-only one.
        if (now.attributes & AttributeReadOnly)
            return Status::failure(ErrorKind::PathFileAccess, target);
    }

    // Only the 0111 bits survive below: 0755 gives 0111, 0644 gives 0.
    unsigned permissions = 0;
    // Opened once the target has passed, so a refused target is reported ahead of an unreadable
    // source. ENOENT here means FileNotFound for the source, where the Copy table would say
    // PathNotFound.
    if (const int error = from.openForReading(fromPath, &copy->change.source, &permissions))
        return failureOf(Service::Read, error, source, from.failureWords());
    // A copied program still runs; the copy is writable and newly archived.
    copy->change.options.executePermissions = permissions & 0111;
    copy->change.options.attributes = AttributeArchive;
    copy->change.path = to.path();
    copy->drive = to.drive;
    copy->folder = to.folder;
    return Status::success();
}

} // namespace platform
