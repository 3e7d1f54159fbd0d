/*
 * Keeps one hold per image for the whole process. A call to take opens the file, shares a living
 * hold on the same device and inode if there is one, and otherwise looks for foreign locks, then
 * for foreign writers, before it locks its own two bytes. The locks belong to the open file
 * description, so they last as long as the ImageLock that owns the descriptor. The table holds
 * weak references and so never prolongs them.
 */
#include "platform/drives/ImageLock.h"
#include "platform/drives/Descriptor.h"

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
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using ImageKey = QPair<quint64, quint64>; // device, inode

// An entry outlives its lock as an expired pointer, which yields null; the next successful take of
// that image overwrites it.
QHash<ImageKey, std::weak_ptr<ImageLock>> &heldLocks()
{
    static QHash<ImageKey, std::weak_ptr<ImageLock>> held;
    return held;
}

// Whether a lock of another open file description stands where a writer would lock.
bool lockedByOther(int fd)
{
    // The zeroing matters: the F_OFD commands require l_pid to be 0.
    struct flock probe {};
    // A write probe conflicts with shared and exclusive locks alike; a read probe would miss the
    // shared ones.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // Bytes 100 to 299, so both groups of QEMU's locks are covered by one question.
    probe.l_start = 100;
    probe.l_len = 200;
    // On a conflict the kernel overwrites the probe with the lock in the way; otherwise it sets
    // l_type to F_UNLCK.
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool lockByte(int fd, off_t byte)
{
    struct flock lock {};
    // A shared lock needs only read access to the file, and F_OFD_SETLK fails at once rather than
    // wait for a conflicting one.
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

QByteArray readSmallFile(const QByteArray &path)
{
    const Descriptor file(openReadOnly(path.constData()));
    if (file.fd() < 0)
        return {};
    char buffer[4096];
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

// The value after a label that starts a line: "flags:" on "flags:", a tab and "0100002" gives
// "0100002", the tab being trimmed. Empty when no line has the label.
QByteArray fieldOf(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    }
    return {};
}

// A process of the user's (our own children, the mtools we start, aside) that has the
// image open for writing: its pid and name, or 0.
pid_t writerOf(const struct stat &image, QByteArray *command)
{
    const pid_t self = ::getpid();
    DIR *processes = ::opendir("/proc");
    if (processes == nullptr)
        return 0;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(processes, ::closedir);
    while (const dirent *process = ::readdir(processes)) {
        bool number = false;
        const pid_t pid = QByteArray(process->d_name).toInt(&number);
        if (!number || pid == self)
            continue;
        const QByteArray base = "/proc/" + QByteArray(process->d_name);
        struct stat owner {};
        if (::stat(base.constData(), &owner) != 0 || owner.st_uid != ::getuid())
            continue;
        DIR *descriptors = ::opendir((base + "/fd").constData());
        if (descriptors == nullptr)
            continue;
        const std::unique_ptr<DIR, int (*)(DIR *)> fdCloser(descriptors, ::closedir);
        while (const dirent *descriptor = ::readdir(descriptors)) {
            if (descriptor->d_name[0] == '.')
                continue;
            // Within the open folder: no walk down /proc for each descriptor.
            struct stat target {};
            if (::fstatat(::dirfd(descriptors), descriptor->d_name, &target, 0) != 0
                || target.st_dev != image.st_dev || target.st_ino != image.st_ino)
                continue;
            const QByteArray info = readSmallFile(base + "/fdinfo/" + descriptor->d_name);
            bool octal = false;
            const int flags = fieldOf(info, "flags:").toInt(&octal, 8);
            if (!octal || (flags & O_ACCMODE) == O_RDONLY)
                continue;
            // The tools this process starts are its own business.
            const QByteArray status = readSmallFile(base + "/status");
            // Leaves this process's descriptors only; the outer loop goes on with the next
            // process.
            if (fieldOf(status, "PPid:").toInt() == self)
                break;
            *command = fieldOf(status, "Name:");
            return pid;
        }
    }
    return 0;
}

} // namespace

ImageLock::~ImageLock()
{
    // Closing the description releases its locks.
    ::close(m_fd);
}

std::shared_ptr<ImageLock> ImageLock::take(const QString &imageFile, QString *problem)
{
    const QByteArray path = QFile::encodeName(imageFile);
    const int fd = openReadOnly(path.constData());
    struct stat image {};
    if (fd < 0 || ::fstat(fd, &image) != 0) {
        *problem = QStringLiteral("The disk image %1 cannot be opened: %2.")
                       .arg(imageFile, QString::fromLocal8Bit(std::strerror(errno)));
        // Closed after the message is made, since close may change errno.
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    const ImageKey key(image.st_dev, image.st_ino);
    // Has to come before the probe: the new descriptor is a description of its own, so the probe
    // would take our own locks for somebody else's. Closing it leaves the held locks alone, as
    // they belong to the other description.
    if (std::shared_ptr<ImageLock> held = heldLocks().value(key).lock()) {
        ::close(fd);
        return held;
    }
    // From here the object owns the descriptor, so each early return below closes it.
    std::shared_ptr<ImageLock> lock(new ImageLock(fd));
    if (lockedByOther(fd)) {
        *problem = QStringLiteral("The disk image %1 is in use by a running emulator.\n\n"
                                  "Shut the emulated machine down, then start Bootcurator again.")
                       .arg(imageFile);
        return nullptr;
    }
    QByteArray command;
    // Finds programs that write without taking byte locks, which the probe cannot see.
    if (const pid_t writer = writerOf(image, &command)) {
        *problem = QStringLiteral("The disk image %1 is open for writing in another program (%2, process %3).\n\n"
                                  "Close it, then start Bootcurator again.")
                       .arg(imageFile, QString::fromLocal8Bit(command))
                       .arg(writer);
        return nullptr;
    }
    // A conflicting lock taken since the probe shows up here. If 101 succeeds and 201 fails, the
    // return destroys the object and so releases 101 as well.
    if (!lockByte(fd, 101) || !lockByte(fd, 201)) {
        *problem = QStringLiteral("The disk image %1 is in use by a running emulator.\n\n"
                                  "Shut the emulated machine down, then start Bootcurator again.")
                       .arg(imageFile);
        return nullptr;
    }
    heldLocks().insert(key, lock);
    return lock;
}

} // namespace platform
