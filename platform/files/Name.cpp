#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"
#include "platform/vocabulary/WindowsNames.h"

#include <cerrno>

namespace platform {

namespace {

void forgetRenamed(Drive &drive, const ResolvedPath &source, const QString &targetFolder)
{
    if (source.entry.folder)
        forgetListingsUnder(drive, source.path());
    forgetListing(drive, source.folder);
    forgetListing(drive, targetFolder);
}

} // namespace

Status Name(const QString &oldPath, const QString &newPath)
{
    const ResolvedPath source = resolvePath(oldPath);
    if (Status status = failureOfResolution(Service::Rename, source, oldPath); !status.ok())
        return status;
    if (source.isRoot)
        return Status::failure(ErrorKind::PathFileAccess, oldPath);

    // Whatever is wrong on the target's side is a bad name, never a missing path: the
    // callers read 53 and 76 as "the old entry is missing".
    const Status badTarget = Status::failure(ErrorKind::BadFileName, newPath);
    if (newPath.isEmpty())
        return badTarget;
    QString newName;
    const ResolvedPath targetFolder = resolveFolderOf(newPath, &newName);
    if (!targetFolder.found() || !isWindowsName(newName))
        return badTarget;
    Drive &drive = *source.drive;
    // Moving between drives is what a copy does; Name keeps to one drive.
    if (targetFolder.drive != &drive)
        return Status::failure(ErrorKind::DeviceIO, newPath);

    const QString folderPath = targetFolder.path();
    DriveEntry existing;
    const int lookup = findEntry(drive, folderPath, newName, &existing);
    QString targetName = newName;
    if (lookup == 0) {
        const bool itself = folderPath == source.folder && existing.name == source.name;
        if (!itself)
            return Status::failure(ErrorKind::FileAlreadyExists, newPath);
        // The entry itself, by another spelling: only a change of letter case is a change
        // (its 8.3 alias leaves it as it is).
        if (newName == source.name || newName.compare(source.name, Qt::CaseInsensitive) != 0)
            return Status::success();
    } else if (lookup != ENOENT) {
        return badTarget;
    }
    const int error = drive.rename(source.path(), childPath(folderPath, targetName));
    forgetRenamed(drive, source, folderPath);
    return error ? failureOf(Service::Rename, error, error == EEXIST ? newPath : oldPath) : Status::success();
}

} // namespace platform
