/*
 * Makes and removes folders: each service resolves the path, lets the error table judge the
 * outcome, acts on the drive, then drops the cached listings the change touches. The listings go
 * whether or not the drive succeeded.
 */
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

Status MkDir(const QString &path)
{
    const ResolvedPath resolved = resolvePath(path);
    // Success here means the last name is missing while its parent folder was found.
    if (Status status = failureOfResolution(Service::MakeFolder, resolved, path); !status.ok())
        return status;
    const int error = resolved.drive->makeFolder(resolved.path());
    forgetListing(*resolved.drive, resolved.folder);
    return error ? failureOf(Service::MakeFolder, error, path) : Status::success();
}

Status RmDir(const QString &path)
{
    const ResolvedPath resolved = resolvePath(path);
    if (Status status = failureOfResolution(Service::RemoveFolder, resolved, path); !status.ok())
        return status;
    // A file of that name is no folder to remove, so it is reported as a missing path.
    if (!resolved.entry.folder)
        return Status::failure(ErrorKind::PathNotFound, path);
    if (resolved.isRoot || (resolved.entry.attributes & AttributeReadOnly))
        return Status::failure(ErrorKind::PathFileAccess, path);
    const int error = resolved.drive->removeFolder(resolved.path());
    // Both are needed: listings at and below the removed folder, and the parent's, which still
    // names it.
    forgetListingsUnder(*resolved.drive, resolved.path());
    forgetListing(*resolved.drive, resolved.folder);
    return error ? failureOf(Service::RemoveFolder, error, path) : Status::success();
}

} // namespace platform
