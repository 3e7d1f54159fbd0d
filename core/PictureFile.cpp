/*
 * Opens a file by its Windows path and hands the open device to the image reader or to
 * checkPicture. A failed open ends early with an empty image or a Failed verdict.
 */
#include "core/PictureFile.h"
#include "platform/files/DriveFile.h"
#include <QImageReader>

namespace core {

QImage loadPicture(const QString &windowsPath)
{
    platform::DriveFile file(windowsPath);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&file);
    return reader.read();
}

ImageCheck checkImage(const QString &windowsPath)
{
    platform::DriveFile file(windowsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        ImageCheck check;
        // A fresh ImageCheck says NothingExamined, which would hide that a file was tried.
        check.verdict = ImageVerdict::Failed;
        return check;
    }
    return checkPicture(&file);
}

} // namespace core
