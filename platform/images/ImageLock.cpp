#include "platform/images/ImageLock.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/ImageHolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

using ImageKey = QPair<quint64, quint64>; // device, inode

QHash<ImageKey, std::weak_ptr<ImageLock>> &heldLocks()
{
    static QHash<ImageKey, std::weak_ptr<ImageLock>> held;
    return held;
}

// Whether a lock of another open file description stands where a writer would lock.
bool lockedByOther(int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 100;
    probe.l_len = 200;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool lockByte(int fd, off_t byte)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The process that holds the flock(2) lock on an image, from the kernel's table of
// locks; 0 when it does not tell.
pid_t flockHolderOf(const struct stat &image)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray file = QByteArray::number(major(image.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(image.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(image.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; waiters' lines carry "->".
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(3) == "WRITE" && fields.at(5) == file)
            return pid_t(fields.at(4).toInt());
    }
    return 0;
}

} // namespace

ImageLock::~ImageLock()
{
    // Closing the description releases its locks, ours and QEMU's.
    ::close(m_fd);
}

std::shared_ptr<ImageLock> ImageLock::takeOwn(const QString &imageFile, QString *problem)
{
    const QByteArray path = QFile::encodeName(imageFile);
    const int fd = openReadOnly(path.constData());
    struct stat image {};
    if (fd < 0 || ::fstat(fd, &image) != 0) {
        *problem = QStringLiteral("The disk image %1 cannot be opened: %2.")
                       .arg(imageFile, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    const ImageKey key(image.st_dev, image.st_ino);
    if (std::shared_ptr<ImageLock> held = heldLocks().value(key).lock()) {
        ::close(fd);
        return held;
    }
    std::shared_ptr<ImageLock> lock(new ImageLock(fd, imageFile));
    // One step that either gets the image or finds it taken: two programs started
    // together never both get in. A lock whose holder the kernel no longer lists was let
    // go meanwhile: the image is asked for again rather than refused naming nobody.
    pid_t holder = 0;
    bool taken = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (taken || errno != EWOULDBLOCK || (holder = flockHolderOf(image)) > 0)
            break;
    }
    if (!taken) {
        *problem = QStringLiteral("The disk image %1 is in use by another Bootcurator program%2.\n\n"
                                  "Close that program, then start Bootcurator again.")
                       .arg(imageFile,
                            holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString());
        return nullptr;
    }
    heldLocks().insert(key, lock);
    return lock;
}

bool ImageLock::takeEmulatorLocks(QString *problem)
{
    if (m_emulatorLocks)
        return true;
    if (lockedByOther(m_fd)) {
        *problem = emulatorBusyProblem(m_image);
        return false;
    }
    if (const ImageHolder writer = imageHolder(m_image, true, true); writer.pid > 0) {
        *problem = openForWritingProblem(m_image, writer);
        return false;
    }
    if (!lockByte(m_fd, 101) || !lockByte(m_fd, 201)) {
        *problem = emulatorBusyProblem(m_image);
        return false;
    }
    m_emulatorLocks = true;
    return true;
}

std::shared_ptr<ImageLock> ImageLock::take(const QString &imageFile, QString *problem)
{
    std::shared_ptr<ImageLock> lock = takeOwn(imageFile, problem);
    if (lock && !lock->takeEmulatorLocks(problem))
        return nullptr;
    return lock;
}

bool emulatorLockHeld(const QString &imageFile)
{
    const Descriptor image(openReadOnly(QFile::encodeName(imageFile).constData()));
    return image.fd() >= 0 && lockedByOther(image.fd());
}

} // namespace platform
