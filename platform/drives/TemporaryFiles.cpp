#include "platform/drives/TemporaryFiles.h"
#include "platform/drives/Descriptor.h"
#include "platform/drives/HostAttributes.h"
#include "platform/vocabulary/Attributes.h"

#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray prefix = ".~bootcur-";
// Given its name only once it is complete and locked: unlocked, it is stale at any age.
const QByteArray lockedFirst = ".tmp";
// Named before its lock could be taken (no O_TMPFILE here), or left by an older build.
const QByteArray namedFirst = ".new";
constexpr qint64 youngSeconds = 60;
// What Windows is told of a temporary while it is one (replaced by the file's own).
const QByteArray hiddenSystem = "0x" + QByteArray::number(AttributeHidden | AttributeSystem, 16);

QByteArray randomPart()
{
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray inFolder(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool isRandomPart(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 13)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

bool wasLockedFirst(const QByteArray &name) { return name.endsWith(lockedFirst); }

// An unnamed file is given its name through /proc, which needs no privilege (linking the
// descriptor itself does); without /proc mounted, temporaries are named from the start.
bool canNameUnnamedFiles()
{
    static const bool procMounted = ::access("/proc/self/fd", F_OK) == 0;
    return procMounted;
}

int link(int fd, const QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

} // namespace

bool isTemporaryName(const QByteArray &name)
{
    if (!name.startsWith(prefix))
        return false;
    QByteArray rest = name.mid(prefix.size());
    if (rest.endsWith(lockedFirst) || rest.endsWith(namedFirst))
        rest.chop(4);
    return isRandomPart(rest);
}

mode_t newFileMode(mode_t permissions)
{
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return permissions & ~mask;
}

TemporaryFile::~TemporaryFile()
{
    if (!m_name.isEmpty())
        ::unlink(m_name.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

int TemporaryFile::create(const QByteArray &folder, bool onFat, bool forWindows)
{
    m_folder = folder;
    if (canNameUnnamedFiles()) {
        // No one can see it, so the lock is there before anyone could look for it.
        const int unnamed = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (unnamed >= 0) {
            m_fd = unnamed;
            ::flock(m_fd, LOCK_EX);
            // Named only just before it takes the target's place, and hidden already if
            // a kill comes in between.
            if (forWindows)
                storeAttributeValue(m_fd, hiddenSystem);
            return 0;
        }
        // A file system without unnamed files (FAT among them) says so in one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = inFolder(folder, prefix + randomPart() + namedFirst);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_name = name;
            break;
        }
        if (errno != EEXIST || attempt > 16)
            return errno;
    }
    ::flock(m_fd, LOCK_EX);
    // Windows shows a dot name like any other: hidden and system before any byte goes in.
    if (onFat)
        storeKeptAttributes(m_name, AttributeHidden | AttributeSystem, true);
    else if (forWindows)
        storeAttributeValue(m_fd, hiddenSystem);
    return 0;
}

int TemporaryFile::replace(const QByteArray &target)
{
    for (int attempt = 0; m_name.isEmpty(); ++attempt) {
        const QByteArray name = inFolder(m_folder, prefix + randomPart() + lockedFirst);
        const int error = link(m_fd, name);
        if (error == 0)
            m_name = name;
        else if (error != EEXIST || attempt > 16)
            return error;
    }
    if (::rename(m_name.constData(), target.constData()) != 0)
        return errno;
    m_name.clear();
    return 0;
}

int TemporaryFile::close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

void removeStaleTemporaries(const QByteArray &folder)
{
    DIR *directory = ::opendir(folder.constData());
    if (directory == nullptr)
        return;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    const int folderFd = ::dirfd(directory);
    QList<QByteArray> names;
    while (const dirent *found = ::readdir(directory)) {
        // Most folders hold none: the prefix is tried before anything is made of a name.
        if (std::strncmp(found->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const QByteArray name(found->d_name);
        if (isTemporaryName(name))
            names.append(name);
    }
    const qint64 now = qint64(std::time(nullptr));
    for (const QByteArray &name : std::as_const(names)) {
        const int fd = ::openat(folderFd, name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const Descriptor file(fd);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        // A writer that still lives holds its lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        const qint64 age = now - qint64(opened.st_mtim.tv_sec);
        if (!wasLockedFirst(name) && age < youngSeconds)
            continue;
        // Only the very file that was found stale goes.
        struct stat named {};
        if (::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folderFd, name.constData(), 0);
    }
}

} // namespace platform
