#include "platform/drives/DriveFactory.h"
#include "platform/FolderDrive.h"

namespace platform {

MadeDrive makeDrive(const QString &hostPath, int partition)
{
    Q_UNUSED(partition);
    MadeDrive made;
    made.drive = std::make_unique<FolderDrive>(hostPath);
    return made;
}

} // namespace platform
