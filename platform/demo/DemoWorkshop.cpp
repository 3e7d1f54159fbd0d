#include "platform/demo/DemoWorkshop.h"
#include "platform/files/ErrorTables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString markName = QStringLiteral(".bootcur-demo");
const QByteArray markText = "Bootcurator makes its demo machine here; a start removes what a kill left.\n";
constexpr int uniqueLength = 6; // mkdtemp's XXXXXX

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

bool isRealFolder(const QString &path)
{
    struct stat status;
    return ::lstat(encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool entryExists(const QString &path)
{
    struct stat status;
    return ::lstat(encoded(path).constData(), &status) == 0;
}

// "/home/u/.local/share/bootcurator/.machine.demo-"
QString workshopPrefix(const QString &place)
{
    const QFileInfo info(place);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".demo-");
}

// The mark is a regular file of ours, with our words: a folder of the user's that only
// looks like a workshop is never touched. A workshop killed before its mark was whole
// holds nothing else, and is ours as well.
bool isMarkedWorkshop(const QString &folder)
{
    if (!isRealFolder(folder))
        return false;
    const QString mark = folder + QLatin1Char('/') + markName;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return true;
    struct stat status;
    if (!entries.contains(markName) || ::lstat(encoded(mark).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > markText.size())
        return false;
    QFile file(mark);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    return text == markText || (entries.size() == 1 && markText.startsWith(text));
}

int removeEntry(const char *path, const struct stat *, int kind, struct FTW *)
{
    return kind == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

// Everything under a folder and the folder, links removed and never followed.
void removeTree(const QString &folder)
{
    if (entryExists(folder))
        ::nftw(encoded(folder).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A workshop, its mark last, so what a kill leaves of it is still recognised as ours.
// A place left empty by an exchange that could not be atomic gets its folder back first.
void removeWorkshop(const QString &folder, const QString &place)
{
    const QString old = folder + QStringLiteral("/old");
    if (isRealFolder(old) && !entryExists(place))
        ::rename(encoded(old).constData(), encoded(place).constData());
    removeTree(folder + QStringLiteral("/machine"));
    removeTree(old);
    ::unlink(encoded(folder + QLatin1Char('/') + markName).constData());
    ::rmdir(encoded(folder).constData());
}

void removeStaleWorkshops(const QString &place)
{
    const QString prefix = workshopPrefix(place);
    const QFileInfo prefixInfo(prefix);
    const QStringList entries = QDir(prefixInfo.path()).entryList(
        {prefixInfo.fileName() + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString folder = prefixInfo.path() + QLatin1Char('/') + entry;
        if (entry.size() == prefixInfo.fileName().size() + uniqueLength && isMarkedWorkshop(folder))
            removeWorkshop(folder, place);
    }
}

// The parent folder of the place, locked; -1 when it cannot be.
int lockParent(const QString &place, int how)
{
    const int folder = ::open(encoded(QFileInfo(place).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    while (::flock(folder, how) != 0) {
        if (errno != EINTR) {
            ::close(folder);
            return -1;
        }
    }
    return folder;
}

// A copy of a file that cannot be linked (another file system below the place, or
// one without links), its bytes in full or the copy fails.
int copyFile(const QString &source, const QString &target, mode_t mode)
{
    QFile from(source);
    QFile to(target);
    if (!from.open(QIODevice::ReadOnly))
        return EIO;
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return EEXIST;
    const QByteArray bytes = from.readAll();
    if (to.write(bytes) != bytes.size() || !to.flush())
        return ENOSPC;
    to.close();
    return ::chmod(encoded(target).constData(), mode) == 0 ? 0 : errno;
}

// The tree under source again under target: folders made, files linked (or copied),
// links as links. Anything else (a pipe, a device) is not ours to move: ENOTSUP.
Status linkTree(const QString &source, const QString &target)
{
    struct stat status;
    if (::lstat(encoded(source).constData(), &status) != 0)
        return failureOf(Service::Read, errno, source);
    if (S_ISDIR(status.st_mode)) {
        if (::mkdir(encoded(target).constData(), status.st_mode & 07777) != 0)
            return failureOf(Service::MakeFolder, errno, target);
        const QStringList entries =
            QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            if (Status linked = linkTree(source + QLatin1Char('/') + entry, target + QLatin1Char('/') + entry);
                !linked.ok())
                return linked;
        return Status::success();
    }
    if (S_ISREG(status.st_mode)) {
        if (::link(encoded(source).constData(), encoded(target).constData()) == 0)
            return Status::success();
        if (const int error = copyFile(source, target, status.st_mode & 07777))
            return failureOf(Service::Copy, error, target);
        return Status::success();
    }
    if (S_ISLNK(status.st_mode)) {
        QByteArray text(4096, '\0');
        const ssize_t length = ::readlink(encoded(source).constData(), text.data(), text.size());
        if (length < 0 || length >= text.size())
            return failureOf(Service::Read, length < 0 ? errno : ENAMETOOLONG, source);
        text.truncate(length);
        if (::symlink(text.constData(), encoded(target).constData()) != 0)
            return failureOf(Service::Copy, errno, target);
        return Status::success();
    }
    return failureOf(Service::Copy, ENOTSUP, source);
}

bool cannotRenameSo(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

} // namespace

DemoWorkshop::DemoWorkshop(QString place) : m_place(std::move(place)) {}

DemoWorkshop::~DemoWorkshop()
{
    discard();
    if (m_lock >= 0)
        ::close(m_lock);
}

Status DemoWorkshop::open()
{
    m_lock = lockParent(m_place, LOCK_EX);
    if (m_lock < 0)
        return failureOf(Service::MakeFolder, errno, QFileInfo(m_place).path());
    removeStaleWorkshops(m_place);
    QByteArray pattern = encoded(workshopPrefix(m_place)) + QByteArray(uniqueLength, 'X');
    if (!::mkdtemp(pattern.data()))
        return failureOf(Service::MakeFolder, errno, QFile::decodeName(pattern));
    m_folder = QFile::decodeName(pattern);
    // The mark first: from here on, whatever a kill leaves is recognised as ours.
    QFile mark(m_folder + QLatin1Char('/') + markName);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly) || mark.write(markText) != markText.size()
        || !mark.flush()) {
        const int error = errno ? errno : EIO;
        mark.close();
        mark.remove();
        ::rmdir(pattern.constData());
        m_folder.clear();
        return failureOf(Service::Replace, error, mark.fileName());
    }
    mark.close();
    if (::mkdir(encoded(machine()).constData(), 0777) != 0)
        return failureOf(Service::MakeFolder, errno, machine());
    return Status::success();
}

QString DemoWorkshop::machine() const { return m_folder + QStringLiteral("/machine"); }

Status DemoWorkshop::takeInstalledProgram()
{
    const QString program = m_place + QStringLiteral("/C/Bootcur");
    if (!isRealFolder(program))
        return Status::success();
    if (::mkdir(encoded(machine() + QStringLiteral("/C")).constData(), 0777) != 0)
        return failureOf(Service::MakeFolder, errno, machine() + QStringLiteral("/C"));
    return linkTree(program, machine() + QStringLiteral("/C/Bootcur"));
}

Status DemoWorkshop::putInPlace()
{
    const QByteArray place = encoded(m_place);
    const QByteArray made = encoded(machine());
    if (!entryExists(m_place)) {
        if (::renameat2(AT_FDCWD, made.constData(), AT_FDCWD, place.constData(), RENAME_NOREPLACE) == 0)
            return Status::success();
        if (!cannotRenameSo(errno) || ::rename(made.constData(), place.constData()) != 0)
            return failureOf(Service::Rename, errno, m_place);
        return Status::success();
    }
    if (::renameat2(AT_FDCWD, place.constData(), AT_FDCWD, made.constData(), RENAME_EXCHANGE) == 0)
        return Status::success();
    if (!cannotRenameSo(errno))
        return failureOf(Service::Rename, errno, m_place);
    // A file system that cannot exchange: the old folder aside, then the new one in its
    // place. A kill between the two leaves the old folder in the workshop, and the next
    // start puts it back before anything else.
    const QByteArray old = encoded(m_folder + QStringLiteral("/old"));
    if (::rename(place.constData(), old.constData()) != 0)
        return failureOf(Service::Rename, errno, m_place);
    if (::rename(made.constData(), place.constData()) != 0) {
        const int error = errno;
        ::rename(old.constData(), place.constData());
        return failureOf(Service::Rename, error, m_place);
    }
    return Status::success();
}

void DemoWorkshop::discard()
{
    if (m_folder.isEmpty())
        return;
    removeWorkshop(m_folder, m_place);
    m_folder.clear();
}

void DemoWorkshop::removeStale(const QString &place)
{
    const int lock = lockParent(place, LOCK_EX | LOCK_NB);
    if (lock < 0)
        return; // none to remove, or another start is making the demo right now
    removeStaleWorkshops(place);
    ::close(lock);
}

} // namespace platform
