#include "platform/drives/FolderDrive.h"
#include "platform/drives/Descriptor.h"
#include "platform/drives/FatFileSystem.h"
#include "platform/drives/HostAttributes.h"
#include "platform/drives/TemporaryFiles.h"
#include "platform/vocabulary/WindowsNames.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr unsigned exfatMagic = 0x2011BAB0;

// Runs work(0) ... work(count - 1), spread over a few threads when there are enough items
// to be worth it; returns when all are done.
template <typename Work>
void forEachInParallel(size_t count, const Work &work)
{
    constexpr size_t smallestShare = 1024;
    const size_t threads = std::min<size_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                             (count + smallestShare - 1) / smallestShare});
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::vector<std::thread> helpers;
    const auto share = [&](size_t part) {
        for (size_t i = part * count / threads; i < (part + 1) * count / threads; ++i)
            work(i);
    };
    for (size_t part = 1; part < threads; ++part)
        helpers.emplace_back(share, part);
    share(0);
    for (std::thread &helper : helpers)
        helper.join();
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::optional<QByteArray> canonical(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) == nullptr)
        return std::nullopt;
    return QByteArray(resolved);
}

QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : file.left(slash);
}

// True when full, its links resolved, is folder or lies inside it.
bool staysIn(const QByteArray &full, const QByteArray &folder)
{
    const std::optional<QByteArray> target = canonical(full);
    if (!target)
        return false;
    const QByteArray root = canonical(folder).value_or(folder);
    return root == "/" || *target == root || target->startsWith(root + '/');
}

// A path into a folder held open: whatever is put in the folder's place meanwhile, it
// still leads into that very folder.
QByteArray throughFolder(int folder, const QByteArray &name)
{
    const QByteArray held = "/proc/self/fd/" + QByteArray::number(folder);
    return name.isEmpty() ? held : held + '/' + name;
}

// The name a folder holds for name: that very spelling when it is there, else the first
// in byte order that matches it letter case aside; name itself when none does.
QByteArray spelledIn(int folder, const QByteArray &name)
{
    struct stat status {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    DIR *directory = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory == nullptr)
        return name;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    const QString wanted = QFile::decodeName(name);
    QByteArray found;
    while (const dirent *next = ::readdir(directory)) {
        const QByteArray candidate(next->d_name);
        if (QFile::decodeName(candidate).compare(wanted, Qt::CaseInsensitive) == 0
            && (found.isEmpty() || candidate < found))
            found = candidate;
    }
    return found.isEmpty() ? name : found;
}

// A link that leaves the folder held open, or leads nowhere.
bool leavesItsFolder(const QByteArray &entry, int folder)
{
    struct stat status {};
    return ::lstat(entry.constData(), &status) == 0 && S_ISLNK(status.st_mode)
        && !staysIn(entry, throughFolder(folder, QByteArray()));
}

} // namespace

FolderDrive::FolderDrive(const QString &hostFolder)
    : m_root(hostFolder)
{
    if (const std::optional<QByteArray> resolved = canonical(QFile::encodeName(hostFolder)))
        m_root = QFile::decodeName(*resolved);
    m_rootBytes = QFile::encodeName(m_root);
    struct statfs status {};
    if (::statfs(m_rootBytes.constData(), &status) == 0)
        m_caseBlind = status.f_type == MSDOS_SUPER_MAGIC || status.f_type == exfatMagic;
}

bool FolderDrive::ready() const
{
    struct stat status {};
    return ::stat(m_rootBytes.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString FolderDrive::hostPath(const QString &path) const
{
    if (path.isEmpty())
        return m_root;
    return m_root.endsWith(QLatin1Char('/')) ? m_root + path : m_root + QLatin1Char('/') + path;
}

QByteArray FolderDrive::hostBytes(const QString &path) const
{
    return path.isEmpty() ? m_rootBytes : joined(m_rootBytes, QFile::encodeName(path));
}

bool FolderDrive::staysInside(const QByteArray &full) const { return staysIn(full, m_rootBytes); }

int FolderDrive::openWithoutLinks(const QString &path, bool anyCase, std::unique_ptr<Descriptor> *folder,
                                  QByteArray *entry) const
{
    int fd = ::open(m_rootBytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const auto spelt = [&](const QString &component) {
        const QByteArray name = QFile::encodeName(component);
        return anyCase && !m_caseBlind ? spelledIn(fd, name) : name;
    };
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const int next = ::openat(fd, spelt(components[i]).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        if (next < 0)
            return error;
        struct stat status {};
        if (::fstat(next, &status) != 0 || !S_ISDIR(status.st_mode)) {
            ::close(next);
            return S_ISLNK(status.st_mode) ? EACCES : ENOTDIR;
        }
        fd = next;
    }
    *folder = std::make_unique<Descriptor>(fd);
    *entry = throughFolder(fd, components.isEmpty() ? QByteArray() : spelt(components.last()));
    return 0;
}

int FolderDrive::writtenPath(const QString &path, std::unique_ptr<Descriptor> *held, QByteArray *full) const
{
    if (!WritesWithoutLinks::inForce()) {
        *full = hostBytes(path);
        return 0;
    }
    if (const int error = openWithoutLinks(path, false, held, full))
        return error;
    return leavesItsFolder(*full, (*held)->fd()) ? EACCES : 0;
}

int FolderDrive::linkOnTheWay(const QString &path) const
{
    std::unique_ptr<Descriptor> held;
    QByteArray full;
    const int error = openWithoutLinks(path, true, &held, &full);
    if (error != 0)
        return error == EACCES ? EACCES : 0;
    return leavesItsFolder(full, held->fd()) ? EACCES : 0;
}

int FolderDrive::inspect(const QByteArray &full, const QString &name, bool onFat,
                         DriveEntry *entry, int folder) const
{
    struct stat status {};
    // Within a folder being listed, by its descriptor: no walk down the whole path.
    const int looked = folder >= 0
        ? ::fstatat(folder, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW)
        : ::lstat(full.constData(), &status);
    if (looked != 0)
        return errno;
    const mode_t linkStatus = status.st_mode;
    if (S_ISLNK(status.st_mode)) {
        if (!staysInside(full))
            return ENOENT;
        if (::stat(full.constData(), &status) != 0)
            return errno;
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return ENOENT;
    entry->name = name;
    entry->folder = S_ISDIR(status.st_mode);
    entry->size = status.st_size;
    unsigned attributes = folder >= 0 && !S_ISLNK(linkStatus)
        ? keptAttributesIn(folder, QFile::encodeName(name), full, onFat)
        : keptAttributesOf(full, onFat);
    if (entry->folder)
        attributes |= AttributeDirectory;
    if (!(status.st_mode & S_IWUSR))
        attributes |= AttributeReadOnly;
    if (name.startsWith(QLatin1Char('.')))
        attributes |= AttributeHidden;
    entry->attributes = attributes;
    return 0;
}

int FolderDrive::list(const QString &folder, std::vector<DriveEntry> *entries)
{
    const QByteArray folderPath = hostBytes(folder);
    DIR *directory = ::opendir(folderPath.constData());
    if (directory == nullptr)
        return errno;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    const bool onFat = m_caseBlind && isOnFatFileSystem(folderPath);
    const QHash<QString, QString> fatNames = onFat ? fatShortNames(folderPath) : QHash<QString, QString>();
    std::vector<QByteArray> found;
    std::vector<QString> names;
    int readError = 0;
    bool temporaries = false;
    for (;;) {
        errno = 0;
        const dirent *next = ::readdir(directory);
        if (next == nullptr) {
            readError = errno;
            break;
        }
        const QByteArray bytes(next->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        if (isTemporaryName(bytes)) {
            temporaries = true;
            continue;
        }
        const QString name = QFile::decodeName(bytes);
        // A name the host cannot spell back the same way could never be opened again.
        if (!isWindowsName(name) || QFile::encodeName(name) != bytes)
            continue;
        found.push_back(bytes);
        names.push_back(name);
    }
    // Each entry costs the host two lookups (its status and its DOS attributes): a large
    // folder is looked at by a few threads at once, each on entries of its own.
    std::vector<DriveEntry> inspected(names.size());
    std::vector<char> kept(names.size(), 0);
    const int descriptor = ::dirfd(directory);
    forEachInParallel(names.size(), [&](size_t i) {
        kept[i] = inspect(joined(folderPath, found[i]), names[i], onFat, &inspected[i], descriptor) == 0;
    });
    entries->clear();
    entries->reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (!kept[i])
            continue;
        inspected[i].shortName = fatNames.value(names[i]);
        entries->push_back(std::move(inspected[i]));
    }
    // A folder seen without temporaries needs no second look before this run writes it.
    if (readError == 0 && !temporaries)
        m_cleanedFolders.insert(folderPath);
    return readError;
}

int FolderDrive::freshness(const QString &folder, Freshness *token)
{
    struct stat status {};
    if (::stat(hostBytes(folder).constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    token->modifiedNanoseconds = nanoseconds(status.st_mtim);
    // A folder put in the place of another may carry the same time.
    token->extra = qint64(status.st_ino);
    return 0;
}

int FolderDrive::entry(const QString &path, DriveEntry *entry)
{
    const QByteArray full = hostBytes(path);
    const bool onFat = m_caseBlind && isOnFatFileSystem(full);
    if (path.isEmpty()) {
        struct stat status {};
        if (::stat(full.constData(), &status) != 0)
            return errno;
        *entry = DriveEntry{QString(), true, AttributeDirectory, 0, QString()};
        return 0;
    }
    return inspect(full, lastComponent(path), onFat, entry);
}

int FolderDrive::exactEntry(const QString &folder, const QString &name, DriveEntry *entry)
{
    if (m_caseBlind)
        return ENOSYS;
    if (isTemporaryName(QFile::encodeName(name)))
        return ENOENT;
    return inspect(joined(hostBytes(folder), QFile::encodeName(name)), name, false, entry);
}

int FolderDrive::identity(const QString &path, FileIdentity *identity)
{
    struct stat status {};
    if (::stat(hostBytes(path).constData(), &status) != 0)
        return errno;
    identity->device = status.st_dev;
    identity->number = status.st_ino;
    return 0;
}

namespace {

// Opens a regular file for reading; never a device or a pipe, which could block.
int openRegularFile(const QByteArray &full, int *fd, struct stat *status)
{
    const int opened = openReadOnly(full.constData());
    if (opened < 0)
        return errno;
    if (::fstat(opened, status) != 0 || !S_ISREG(status->st_mode)) {
        const int error = S_ISDIR(status->st_mode) ? EISDIR : ENOENT;
        ::close(opened);
        return error;
    }
    *fd = opened;
    return 0;
}

} // namespace

int FolderDrive::openFile(const QString &path, int *fd, struct stat *status) const
{
    const QByteArray full = hostBytes(path);
    DriveEntry found;
    if (const int error = inspect(full, lastComponent(path), false, &found))
        return error;
    return openRegularFile(full, fd, status);
}

int FolderDrive::readBytes(const QString &path, qint64 offset, char *buffer, qint64 count,
                           qint64 *read)
{
    *read = 0;
    if (offset < 0 || count < 0)
        return EINVAL;
    int fd = -1;
    struct stat status {};
    if (const int error = openFile(path, &fd, &status))
        return error;
    const Descriptor file(fd);
    while (*read < count) {
        const ssize_t got = ::pread(fd, buffer + *read, size_t(count - *read), offset + *read);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        *read += got;
    }
    return 0;
}

int FolderDrive::openForReading(const QString &path, ByteSource *source, unsigned *permissions)
{
    int fd = -1;
    struct stat status {};
    if (const int error = openFile(path, &fd, &status))
        return error;
    *permissions = status.st_mode & 07777;
    auto file = std::make_shared<Descriptor>(fd);
    *source = [file](char *buffer, qint64 room, qint64 *got) {
        for (;;) {
            const ssize_t n = ::read(file->fd(), buffer, size_t(room));
            if (n < 0 && errno == EINTR)
                continue;
            *got = n < 0 ? 0 : n;
            return n < 0 ? errno : 0;
        }
    };
    return 0;
}

int FolderDrive::replacedFile(const QByteArray &full, bool keepExisting, QByteArray *file) const
{
    struct stat status {};
    if (::lstat(full.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (!staysInside(full))
            return EACCES;
        // A rewritten file (a profile) stays behind its link; a new file takes the link's
        // place, so a copy never overwrites the other file the link leads to.
        *file = keepExisting ? canonical(full).value_or(full) : full;
        return 0;
    }
    *file = full;
    return 0;
}

int FolderDrive::replaceFile(const QString &path, const ByteSource &source,
                             const ReplaceOptions &options)
{
    std::unique_ptr<Descriptor> held;
    QByteArray full;
    if (const int error = writtenPath(path, &held, &full))
        return error;
    // Through a folder held open, a link is replaced itself, never written through.
    QByteArray file;
    if (const int error = replacedFile(full, options.keepExisting && !held, &file))
        return error;
    struct stat old {};
    const bool exists = ::stat(file.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return errno;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(old.st_mode))
        return EACCES;
    const bool keep = options.keepExisting && exists;

    const QByteArray folder = folderOf(file);
    // The first write into a folder in a run takes away what killed writers left there,
    // unless a listing of this run found none.
    const QByteArray folderName = held ? folderOf(hostBytes(path)) : folder;
    if (!m_cleanedFolders.contains(folderName)) {
        removeStaleTemporaries(folder);
        m_cleanedFolders.insert(folderName);
    }
    const bool onFat = m_caseBlind && isOnFatFileSystem(folder);
    // Whatever fails before the rename leaves the old file as it was and no temporary.
    TemporaryFile temporary;
    if (const int error = temporary.create(folder, onFat, true))
        return error;
    const int fd = temporary.fd();

    if (const int error = writeSource(source, fd))
        return error;

    const mode_t mode = keep ? old.st_mode & 07777
                             : (newFileMode(0666) | S_IWUSR | (options.executePermissions & 0111));
    if (::fchmod(fd, mode) != 0)
        return errno;
    if (keep) {
        // Root rewriting a user's file leaves it the user's.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        if (!m_caseBlind) {
            if (const int error = storeAttributeValue(fd, storedAttributeValue(file)))
                return error;
        }
    } else if (!m_caseBlind) {
        // In place of the temporary's hidden and system, also when there are none.
        const unsigned attributes = options.attributes & keptAttributeBits;
        if (const int error = storeAttributeValue(fd, attributes != 0 ? "0x" + QByteArray::number(attributes, 16)
                                                                       : QByteArray()))
            return error;
    }
    // The bytes reach the disk before the name does: a crash leaves the old file or the
    // new one, never an empty one.
    if (::fdatasync(fd) != 0)
        return errno;
    const unsigned fatAttributesToKeep = keep && onFat ? keptAttributesOf(file, true) : 0;
    if (const int error = temporary.replace(file))
        return error;
    // The bytes are on the disk already; the lock holds until the name is the target's.
    temporary.close();
    if (onFat) {
        const unsigned attributes = keep ? fatAttributesToKeep : options.attributes;
        storeKeptAttributes(file, attributes, true);
    }
    return 0;
}

int FolderDrive::removeFile(const QString &path)
{
    std::unique_ptr<Descriptor> held;
    QByteArray full;
    if (const int error = writtenPath(path, &held, &full))
        return error;
    struct stat status {};
    if (::lstat(full.constData(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return ::unlink(full.constData()) == 0 ? 0 : errno;
}

int FolderDrive::makeFolder(const QString &path)
{
    std::unique_ptr<Descriptor> held;
    QByteArray full;
    if (const int error = writtenPath(path, &held, &full))
        return error;
    return ::mkdir(full.constData(), 0777) == 0 ? 0 : errno;
}

int FolderDrive::removeFolder(const QString &path)
{
    if (path.isEmpty())
        return EBUSY;
    std::unique_ptr<Descriptor> held;
    QByteArray full;
    if (const int error = writtenPath(path, &held, &full))
        return error;
    struct stat status {};
    if (held && ::lstat(full.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return ENOTDIR;
    // A killed writer's temporary would keep the folder from ever going.
    removeStaleTemporaries(full);
    return ::rmdir(full.constData()) == 0 ? 0 : errno;
}

namespace {

bool sameFile(const QByteArray &left, const QByteArray &right)
{
    struct stat a {};
    struct stat b {};
    return ::lstat(left.constData(), &a) == 0 && ::lstat(right.constData(), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int FolderDrive::rename(const QString &from, const QString &to)
{
    std::unique_ptr<Descriptor> heldSource;
    std::unique_ptr<Descriptor> heldTarget;
    QByteArray source;
    QByteArray target;
    if (const int error = writtenPath(from, &heldSource, &source))
        return error;
    if (const int error = writtenPath(to, &heldTarget, &target))
        return error;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // A file system blind to letter case finds the new spelling taken by the entry itself.
    if (error == EEXIST && source != target && sameFile(source, target))
        return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // The file system refuses the flag: check first, so that rename(2) never replaces an
    // entry (it would an empty folder, silently).
    struct stat status {};
    if (::lstat(target.constData(), &status) == 0) {
        if (!sameFile(source, target))
            return EEXIST;
    } else if (errno != ENOENT) {
        return errno;
    }
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

int FolderDrive::setAttributes(const QString &path, unsigned attributes)
{
    const QByteArray full = hostBytes(path);
    struct stat status {};
    if (::stat(full.constData(), &status) != 0)
        return errno;
    const mode_t mode = status.st_mode & 07777;
    // Extended attributes of a file without write permission are closed to all but root.
    const mode_t writable = mode | S_IWUSR;
    if (writable != mode && ::chmod(full.constData(), writable) != 0)
        return errno;
    const bool onFat = m_caseBlind && isOnFatFileSystem(full);
    if (const int error = storeKeptAttributes(full, attributes, onFat)) {
        if (writable != mode)
            ::chmod(full.constData(), mode);
        return error;
    }
    const mode_t wanted = (attributes & AttributeReadOnly) ? mode_t(mode & ~0222) : writable;
    if (wanted != writable && ::chmod(full.constData(), wanted) != 0)
        return errno;
    return 0;
}

} // namespace platform
