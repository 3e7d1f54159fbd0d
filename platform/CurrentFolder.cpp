/*
 * Keeps a current drive and, apart from it, a current folder for each drive. ChDrive changes the
 * drive alone and ChDir only the folder of the drive its path resolves to, so reaching a folder on
 * another drive takes both calls. CurDir joins the two again into one path.
 */
#include "platform/ErrorTables.h"
#include "platform/FileServices.h"
#include "platform/MachineDrives.h"
#include "platform/Resolver.h"

namespace platform {

Status ChDrive(const QString &drive)
{
    // As in Visual Basic, "" leaves the current drive as it is.
    if (drive.isEmpty())
        return Status::success();
    // Only the first character is looked up, so "D:\GAMES" selects D and the rest is ignored.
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
    switch (resolved.outcome) {
    case Resolution::Found:
        break;
    case Resolution::Empty:
        return Status::failure(ErrorKind::BadFileName, path);
    case Resolution::NoDrive:
        return Status::failure(ErrorKind::DeviceUnavailable, path);
    case Resolution::NotReady:
        return Status::failure(ErrorKind::DiskNotReady, path);
    case Resolution::HostError:
        return failureOf(Service::ChangeFolder, resolved.error, path);
    case Resolution::BadName:
    case Resolution::Missing:
    case Resolution::MissingOnWay:
        return Status::failure(ErrorKind::PathNotFound, path);
    }
    // A file also resolves as Found, so it has to be turned away here before it becomes a current
    // folder.
    if (!resolved.entry.folder)
        return Status::failure(ErrorKind::PathNotFound, path);
    // The folder's drive keeps it; the current drive stays what it was, as in DOS.
    machineDrive(resolved.letter)->currentFolder = resolved.path();
    return Status::success();
}

QString CurDir(const QString &drive)
{
    const MachineDrive *found = machineDrive(drive.isEmpty() ? currentDriveLetter() : drive.at(0));
    // An unknown drive and one that is not ready both give a null string; the caller cannot tell
    // them apart.
    if (found == nullptr || !found->drive->ready())
        return QString();
    return windowsPathOf(found->letter, found->currentFolder);
}

} // namespace platform
