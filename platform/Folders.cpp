/*
 * Makes and removes single folders on the machine's drives. Both functions resolve the path first
 * and answer from the outcome where that settles it; otherwise they call the drive and translate
 * its errno. The affected listings are forgotten even when the drive call failed.
 */
#include "platform/ErrorTables.h"
#include "platform/FileServices.h"
#include "platform/FolderListings.h"
#include "platform/Resolver.h"

namespace platform {

Status MkDir(const QString &path)
{
    const ResolvedPath resolved = resolvePath(path);
    switch (resolved.outcome) {
    // The one outcome that goes on. MissingOnWay is refused below, so absent parent folders are
    // not made along the way.
    case Resolution::Missing:
        break;
    case Resolution::Empty:
        return Status::failure(ErrorKind::BadFileName, path);
    case Resolution::Found:
        // A file or folder of that name in any letter case.
        return Status::failure(ErrorKind::PathFileAccess, path);
    case Resolution::NotReady:
        return Status::failure(ErrorKind::DiskNotReady, path);
    case Resolution::HostError:
        return failureOf(Service::MakeFolder, resolved.error, path);
    case Resolution::BadName:
    case Resolution::MissingOnWay:
    case Resolution::NoDrive:
        return Status::failure(ErrorKind::PathNotFound, path);
    }
    // The error is held until the listing is forgotten, so that later lookups do not rely on the
    // old one.
    const int error = resolved.drive->makeFolder(resolved.path());
    forgetListing(*resolved.drive, resolved.folder);
    return error ? failureOf(Service::MakeFolder, error, path) : Status::success();
}

Status RmDir(const QString &path)
{
    const ResolvedPath resolved = resolvePath(path);
    switch (resolved.outcome) {
    case Resolution::Found:
        break;
    case Resolution::Empty:
    // A bad name is BadFileName here, whereas MkDir answers PathNotFound.
    case Resolution::BadName:
        return Status::failure(ErrorKind::BadFileName, path);
    case Resolution::NotReady:
        return Status::failure(ErrorKind::DiskNotReady, path);
    case Resolution::HostError:
        return failureOf(Service::RemoveFolder, resolved.error, path);
    case Resolution::Missing:
    case Resolution::MissingOnWay:
    case Resolution::NoDrive:
        return Status::failure(ErrorKind::PathNotFound, path);
    }
    if (!resolved.entry.folder)
        return Status::failure(ErrorKind::PathNotFound, path);
    // The attribute needs its own test because a host's rmdir goes by the permissions of the
    // parent folder, not by those of the folder itself.
    if (resolved.isRoot || (resolved.entry.attributes & AttributeReadOnly))
        return Status::failure(ErrorKind::PathFileAccess, path);
    const int error = resolved.drive->removeFolder(resolved.path());
    // Two places go stale: whatever was listed under the removed path, and the folder that held
    // its entry.
    forgetListingsUnder(*resolved.drive, resolved.path());
    forgetListing(*resolved.drive, resolved.folder);
    return error ? failureOf(Service::RemoveFolder, error, path) : Status::success();
}

} // namespace platform
