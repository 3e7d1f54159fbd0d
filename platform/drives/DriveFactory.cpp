#include "platform/drives/DriveFactory.h"
#include "platform/drives/FolderDrive.h"
#include "platform/drives/ImageDrive.h"
#include "platform/drives/ImageFormat.h"
#include "platform/drives/ImageLock.h"
#include "platform/drives/ReadOnlyDrive.h"
#include "platform/drives/ServedImage.h"

#include <QFileInfo>

namespace platform {

namespace {

// An image QEMU keeps: the drive works on the raw view of it while the machine is open.
MadeDrive servedDrive(const QString &image, int partition, const ImageLayout &format)
{
    MadeDrive made;
    std::shared_ptr<ServedImage> served = ServedImage::serve(image, format.servedFormat, format.formatName, &made.problem);
    ImageLayout layout;
    if (served) {
        layout = imageLayout(served->view(), partition);
        made.problem = layout.problem.replace(served->view(), image);
    }
    if (!made.problem.isEmpty())
        served.reset();
    made.drive = served ? std::make_unique<ImageDrive>(served->view(), layout.offset, nullptr, served)
                        : std::make_unique<ImageDrive>(image, 0, nullptr);
    return made;
}

MadeDrive made(const QString &hostPath, int partition)
{
    MadeDrive made;
    const QFileInfo medium(hostPath);
    // A folder, or nothing at all yet: a folder drive whose medium may come.
    if (!medium.isFile()) {
        made.drive = std::make_unique<FolderDrive>(hostPath);
        return made;
    }
    const QString image = medium.canonicalFilePath();
    ImageLayout layout = imageLayout(image, partition);
    if (!layout.servedFormat.isEmpty() && layout.problem.isEmpty())
        return servedDrive(image, partition, layout);
    // mtools reads "@@" as the start of the offset.
    if (layout.problem.isEmpty() && image.contains(QLatin1String("@@")))
        layout.problem = QStringLiteral("The disk image %1 cannot be used: its path holds \"@@\". "
                                        "Rename it or its folder.").arg(image);
    std::shared_ptr<ImageLock> lock;
    if (layout.problem.isEmpty())
        lock = ImageLock::take(image, &layout.problem);
    made.problem = layout.problem;
    // A refused image is a drive without its medium: every operation on it fails as
    // "disk not ready".
    made.drive = std::make_unique<ImageDrive>(image, layout.offset, made.problem.isEmpty() ? lock : nullptr);
    return made;
}

} // namespace

MadeDrive makeDrive(const QString &hostPath, int partition, bool readOnly)
{
    MadeDrive drive = made(hostPath, partition);
    if (readOnly)
        drive.drive = std::make_unique<ReadOnlyDrive>(std::move(drive.drive));
    return drive;
}

} // namespace platform
