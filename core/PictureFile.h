#pragma once
#include "core/ImageCheck.h"
#include <QImage>
#include <QString>

// Pictures read off the machine's drives by their Windows paths (platform::DriveFile),
// only as far as one picture's bytes.
namespace core {

// The picture of a file, decoded by its content; empty when it is none.
QImage loadPicture(const QString &windowsPath);
// The boot picture check of a file; Failed when it cannot be opened or read.
ImageCheck checkImage(const QString &windowsPath);

} // namespace core
