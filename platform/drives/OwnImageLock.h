#pragma once
#include <QString>

// Our own hold on an image, apart from QEMU's byte locks: an exclusive flock(2) on the
// image file, so that two programs of ours never serve or write one image at once.
namespace platform {

// A descriptor holding the lock (close it to let go), or -1 with why in *problem,
// naming the file.
int takeOwnImageLock(const QString &imageFile, QString *problem);

} // namespace platform
