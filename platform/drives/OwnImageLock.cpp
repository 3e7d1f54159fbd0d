/*
 * Opens the image read-only and asks for an exclusive flock on that descriptor, which on success
 * goes to the caller still open. On failure the message goes to *problem and no descriptor is left
 * behind.
 */
#include "platform/drives/OwnImageLock.h"
#include "platform/drives/Descriptor.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/file.h>

namespace platform {

int takeOwnImageLock(const QString &imageFile, QString *problem)
{
    const int fd = openReadOnly(QFile::encodeName(imageFile).constData());
    if (fd < 0) {
        *problem = QStringLiteral("The disk image %1 cannot be opened: %2.")
                       .arg(imageFile, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only an
    // interrupting signal causes another try.
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return fd;
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    *problem = error == EWOULDBLOCK
        ? QStringLiteral("The disk image %1 is in use by another Bootcurator program.\n\n"
                         "Close it, then start Bootcurator again.").arg(imageFile)
        : QStringLiteral("The disk image %1 cannot be locked: %2.")
              .arg(imageFile, QString::fromLocal8Bit(std::strerror(error)));
    return -1;
}

} // namespace platform
