#include "platform/images/ImageLock.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/ImageHolders.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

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

bool lockByte(int fd, off_t byte, short type = F_RDLCK)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

void unlockBytes(int fd)
{
    lockByte(fd, 101, F_UNLCK);
    lockByte(fd, 201, F_UNLCK);
}

std::function<void()> &betweenTakeAndCheck()
{
    static std::function<void()> step;
    return step;
}

// How the kernel's tables of locks name a file: "08:01:1234".
QByteArray lockedFileName(const struct stat &image)
{
    return QByteArray::number(major(image.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(image.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(image.st_ino));
}

// Whether a line of the kernel's tables is the flock(2) lock on the file:
// "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; waiters' lines carry "->". The
// process that took it comes in *taker.
bool isFlockOf(const QByteArray &line, const QByteArray &file, pid_t *taker)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(3) != "WRITE" || fields.at(5) != file)
        return false;
    *taker = pid_t(fields.at(4).toInt());
    return true;
}

// How long a start waits for the keeper of an ended program to let go of the image.
constexpr qint64 keeperEndWaitMs = 5000;

// Whether the process is the keeper of a served image, which may be ending the helpers
// of a program that has just gone.
bool isKeeper(pid_t pid)
{
    if (pid <= 0)
        return false;
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    return name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == keeperName;
}

// The process that took the flock(2) lock on an image, from the kernel's table of
// locks; 0 when it does not tell.
pid_t flockHolderOf(const struct stat &image)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray file = lockedFileName(image);
    pid_t taker = 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        if (isFlockOf(line, file, &taker))
            return taker;
    }
    return 0;
}

// The processes that hold the lock now: those whose descriptor the lock is on (children
// that inherited it outlive the process that took it: a served image's keeper and its
// helpers).
std::vector<pid_t> flockHoldersOf(const struct stat &image)
{
    std::vector<pid_t> holders;
    const QByteArray file = lockedFileName(image);
    for (const QString &process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = process.toInt(&number);
        if (!number || pid == ::getpid())
            continue;
        const QString fdinfo = QStringLiteral("/proc/%1/fdinfo").arg(pid);
        bool holds = false;
        for (const QString &descriptor : QDir(fdinfo).entryList(QDir::Files)) {
            QFile info(fdinfo + QLatin1Char('/') + descriptor);
            if (holds || !info.open(QIODevice::ReadOnly))
                continue;
            pid_t taker = 0;
            // "lock:\t1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"
            for (const QByteArray &line : info.readAll().split('\n'))
                holds = holds || (line.startsWith("lock:") && isFlockOf(line.mid(5), file, &taker));
        }
        if (holds)
            holders.push_back(pid);
    }
    return holders;
}

// The one to name of those that hold the lock: the keeper, where one does; 0 for none.
pid_t flockKeeperOf(const struct stat &image)
{
    const std::vector<pid_t> holders = flockHoldersOf(image);
    for (const pid_t pid : holders) {
        if (isKeeper(pid))
            return pid;
    }
    return holders.empty() ? 0 : holders.front();
}

// Who holds our own lock: the kernel names the process that took it, which may have
// ended while a helper it started (the keeper of a served image) holds the lock still.
QString holderNamed(const QString &imageFile, const struct stat &image, pid_t taker)
{
    ImageHolder holder = processHolder(taker);
    if (holder.pid <= 0 || !holdsOpen(taker, imageFile))
        holder = processHolder(flockKeeperOf(image));
    if (holder.pid <= 0)
        return taker > 0 ? QStringLiteral(" (process %1)").arg(taker) : QString();
    return QStringLiteral(" (%1)").arg(holderWords(holder));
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
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        error = taken ? 0 : errno;
        if (taken || error != EWOULDBLOCK || (holder = flockHolderOf(image)) > 0)
            break;
    }
    // The keeper of a program that has just ended still flushes and lets go of its
    // helpers (a few milliseconds, seconds at worst): the next start waits a moment for
    // a keeper rather than take it for another program at work.
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + keeperEndWaitMs;
    // A lock nobody is found holding was let go meanwhile: asked for again too.
    const auto worthWaiting = [&image] {
        const pid_t holder = flockKeeperOf(image);
        return holder == 0 || isKeeper(holder);
    };
    while (!taken && error == EWOULDBLOCK && worthWaiting() && QDateTime::currentMSecsSinceEpoch() < until) {
        ::usleep(10000);
        taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        error = taken ? 0 : errno;
        if (!taken && error == EWOULDBLOCK)
            holder = flockHolderOf(image);
    }
    if (!taken && error != EWOULDBLOCK) {
        *problem = QStringLiteral("The disk image %1 cannot be locked for Bootcurator: %2.\n\n"
                                  "Bootcurator writes only images it can lock. Put the image on a local "
                                  "file system, then start Bootcurator again.")
                       .arg(imageFile, QString::fromLocal8Bit(std::strerror(error)));
        return nullptr;
    }
    if (!taken) {
        *problem = QStringLiteral("The disk image %1 is in use by another Bootcurator program%2.\n\n"
                                  "Close that program, then start Bootcurator again.")
                       .arg(imageFile, holderNamed(imageFile, image, holder));
        return nullptr;
    }
    heldLocks().insert(key, lock);
    return lock;
}

bool ImageLock::takeEmulatorLocks(QString *problem)
{
    if (m_emulatorLocks)
        return true;
    // Taken first and looked past afterwards, as QEMU does: of two that start at once,
    // the one that looks last sees the other's locks.
    if (!lockByte(m_fd, 101) || !lockByte(m_fd, 201)) {
        unlockBytes(m_fd);
        *problem = emulatorBusyProblem(m_image, imageHolder(m_image));
        return false;
    }
    if (betweenTakeAndCheck())
        betweenTakeAndCheck()();
    if (lockedByOther(m_fd)) {
        unlockBytes(m_fd);
        *problem = emulatorBusyProblem(m_image, imageHolder(m_image));
        return false;
    }
    if (const ImageHolder writer = imageHolder(m_image, true, true); writer.pid > 0) {
        unlockBytes(m_fd);
        *problem = openForWritingProblem(m_image, writer);
        return false;
    }
    m_emulatorLocks = true;
    return true;
}

void ImageLock::setBetweenTakeAndCheck(std::function<void()> step) { betweenTakeAndCheck() = std::move(step); }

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
