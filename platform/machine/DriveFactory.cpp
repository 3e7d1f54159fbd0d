#include "platform/machine/DriveFactory.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatVolume.h"
#include "platform/drives/FolderDrive.h"
#include "platform/images/ImageDrive.h"
#include "platform/images/ImageFormat.h"
#include "platform/images/ImageLock.h"
#include "platform/drives/ReadOnlyDrive.h"
#include "platform/images/ServedImage.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace platform {

namespace {

QString volumeProblem(const QString &image, qint64 offset)
{
    const Descriptor file(openReadOnly(QFile::encodeName(image).constData()));
    if (file.fd() < 0)
        return QStringLiteral("The disk image %1 cannot be read: %2.")
            .arg(image, QString::fromLocal8Bit(std::strerror(errno)));
    return fatVolumeProblem(file.fd(), offset, image);
}

// An image QEMU keeps: the drive works on the raw view of it while the machine is open.
// Our own lock, taken already, goes with the view to the helpers, which hold it until
// the export is flushed; QEMU's locks are qemu-nbd's.
MadeDrive servedDrive(const QString &image, int partition, const ImageLayout &format,
                      const std::shared_ptr<ImageLock> &lock)
{
    MadeDrive made;
    std::shared_ptr<ServedImage> served =
        ServedImage::serve(image, format.servedFormat, format.formatName, lock, &made.problem);
    ImageLayout layout;
    if (served) {
        layout = imageLayout(served->view(), partition);
        made.problem = layout.problem.replace(served->view(), image);
    }
    if (made.problem.isEmpty())
        made.problem = volumeProblem(served->view(), layout.offset).replace(served->view(), image);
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
    // Ours first, before anything of the image is read: a second program of ours
    // started at the same moment is refused here, whatever it would have read.
    QString problem;
    std::shared_ptr<ImageLock> lock = ImageLock::takeOwn(image, &problem);
    ImageLayout layout;
    if (lock)
        layout = imageLayout(image, partition);
    else
        layout.problem = problem;
    if (layout.problem.isEmpty() && !layout.servedFormat.isEmpty()) {
        if (const QString problem = writeProblem(image); !problem.isEmpty())
            layout.problem = problem;
        else
            return servedDrive(image, partition, layout, lock);
    }
    // mtools reads "@@" as the start of the offset.
    if (layout.problem.isEmpty() && image.contains(QLatin1String("@@")))
        layout.problem = QStringLiteral("The disk image %1 cannot be used: its path holds \"@@\". "
                                        "Rename it or its folder.").arg(image);
    if (layout.problem.isEmpty())
        layout.problem = writeProblem(image);
    if (layout.problem.isEmpty())
        lock->takeEmulatorLocks(&layout.problem);
    if (layout.problem.isEmpty())
        layout.problem = volumeProblem(image, layout.offset);
    made.problem = layout.problem;
    // A refused image is a drive without its medium: every operation on it fails as
    // "disk not ready".
    made.drive = std::make_unique<ImageDrive>(image, layout.offset, made.problem.isEmpty() ? lock : nullptr);
    return made;
}

} // namespace

void startDrive(const QString &hostPath)
{
    const QFileInfo medium(hostPath);
    if (!medium.isFile())
        return;
    const QString image = medium.canonicalFilePath();
    QString problem;
    std::shared_ptr<ImageLock> lock = ImageLock::takeOwn(image, &problem);
    if (!lock)
        return;
    // The format only: which partition holds the drive is the view's to say.
    const ImageLayout layout = imageLayout(image, 0);
    if (!layout.servedFormat.isEmpty() && writeProblem(image).isEmpty())
        ServedImage::start(image, layout.servedFormat, layout.formatName, lock);
}

MadeDrive makeDrive(const QString &hostPath, int partition, bool readOnly)
{
    MadeDrive drive = made(hostPath, partition);
    if (readOnly)
        drive.drive = std::make_unique<ReadOnlyDrive>(std::move(drive.drive));
    return drive;
}

} // namespace platform
