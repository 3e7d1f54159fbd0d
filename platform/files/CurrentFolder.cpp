#include "platform/drives/MachineDrives.h"
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

Status ChDrive(const QString &drive)
{
    // As in Visual Basic, "" leaves the current drive as it is.
    if (drive.isEmpty())
        return Status::success();
    const MachineDrive *found = machineDrive(drive.at(0));
    if (found == nullptr)
        return Status::failure(ErrorKind::DeviceUnavailable, drive);
    if (!found->drive->ready())
        return Status::failure(ErrorKind::DiskNotReady, drive);
    setCurrentDriveLetter(found->letter);
    return Status::success();
}

Status ChDir(const QString &path)
{
    const ResolvedPath resolved = resolvePath(path);
    if (Status status = failureOfResolution(Service::ChangeFolder, resolved, path); !status.ok())
        return status;
    if (!resolved.entry.folder)
        return Status::failure(ErrorKind::PathNotFound, path);
    // The folder's drive keeps it; the current drive stays what it was, as in DOS.
    machineDrive(resolved.letter)->currentFolder = resolved.path();
    return Status::success();
}

QString CurDir(const QString &drive)
{
    const MachineDrive *found = machineDrive(drive.isEmpty() ? currentDriveLetter() : drive.at(0));
    if (found == nullptr || !found->drive->ready())
        return QString();
    return windowsPathOf(found->letter, found->currentFolder);
}

} // namespace platform
