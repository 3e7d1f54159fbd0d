#include "core/ImportedSet.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace core {
namespace {

const QString MarkName = QStringLiteral("BCPACK.MRK");
const QByteArray MarkText = "[Bootcurator]\r\nUnfinished=logo pack import\r\n";
// Work folders: ~BCPK000.NEW to ~BCPK999.NEW, in 8.3 so that every drive can hold them.
constexpr int workFolders = 1000;
// How many numbered names a set tries before it gives up.
constexpr int mostNumbers = 1000;

const unsigned everyEntry = platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;

QString workName(int number) { return QStringLiteral("~BCPK%1.NEW").arg(number, 3, 10, QLatin1Char('0')); }

bool isWorkName(const QString &name)
{
    if (name.size() != 12 || !name.startsWith(QLatin1String("~BCPK"), Qt::CaseInsensitive)
        || !name.endsWith(QLatin1String(".NEW"), Qt::CaseInsensitive))
        return false;
    for (int i = 5; i < 8; ++i)
        if (!name.at(i).isDigit())
            return false;
    return true;
}

QString inside(const QString &folder, const QString &name) { return folder + QLatin1Char('\\') + name; }

QStringList entriesOf(const QString &folder)
{
    QStringList entries = platform::Dir(folder + QStringLiteral("\\*.*"), everyEntry);
    entries.removeAll(QStringLiteral("."));
    entries.removeAll(QStringLiteral(".."));
    return entries;
}

bool holdsOurMark(const QString &folder)
{
    QByteArray bytes;
    return platform::readFile(inside(folder, MarkName), &bytes, MarkText.size() + 1).ok() && bytes == MarkText;
}

// Ours: a work folder that holds our mark, or nothing at all (an import killed before it
// wrote the mark).
bool isOurWork(const QString &folder)
{
    unsigned attributes = 0;
    if (!platform::GetAttr(folder, &attributes).ok() || !(attributes & platform::AttributeDirectory))
        return false;
    return entriesOf(folder).isEmpty() || holdsOurMark(folder);
}

// A set's folder inside the work folder: only the pictures we put there go.
void removeSet(const QString &folder)
{
    for (int picture = 0; picture < PictureCount; ++picture)
        platform::Kill(inside(folder, pictureFileName(picture)));
    platform::RmDir(folder);
}

// What the work folder holds, the mark last; anything else of anyone's stays.
void removeWork(const QString &folder)
{
    for (const QString &name : entriesOf(folder))
        if (name != MarkName)
            removeSet(inside(folder, name));
    platform::Kill(inside(folder, MarkName));
    platform::RmDir(folder);
}

// An exclusive lock on a host folder; -1 when it is none or another holds it.
int lockedFolder(const QString &windowsPath, int operation)
{
    const QString host = platform::hostPathOf(windowsPath);
    if (host.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, operation | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool onAHostFolder(const QString &windowsPath) { return !platform::hostPathOf(windowsPath).isEmpty(); }

QString programFolder() { return organizer().ProgramDir.chopped(1); }

QString withSuffix(const QString &name, int number)
{
    if (number < 2)
        return name;
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    if (isSingleLogoSet(name))
        return name.chopped(4) + suffix + name.right(4);
    return name + suffix;
}

bool taken(const QString &name, const QStringList &names)
{
    for (const QString &other : names)
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

ImportWorkshop::ImportWorkshop()
{
    const QString library = programFolder();
    bool alone = true;
    if (onAHostFolder(library)) {
        m_libraryLock = lockedFolder(library, LOCK_EX);
        alone = m_libraryLock >= 0;
        if (!alone)
            m_libraryLock = lockedFolder(library, LOCK_SH);
    }
    m_taken = entriesOf(library);
    for (const QString &name : m_taken) {
        const QString folder = setFolderOf(name);
        if (!isWorkName(name) || !isOurWork(folder))
            continue;
        const bool host = onAHostFolder(folder);
        const int lock = host ? lockedFolder(folder, LOCK_EX) : -1;
        // A running import holds its lock; one may have made its folder and not yet
        // locked it, which only an import alone may take for stale.
        if ((host && lock < 0) || (!alone && !holdsOurMark(folder))) {
            if (lock >= 0)
                ::close(lock);
            continue;
        }
        removeWork(folder);
        if (lock >= 0)
            ::close(lock);
    }
    if (m_libraryLock >= 0)
        ::flock(m_libraryLock, LOCK_SH);
}

ImportWorkshop::~ImportWorkshop()
{
    if (!m_work.isEmpty()) {
        // Visible for a moment at most: what a kill leaves here is empty, or marked.
        platform::Kill(inside(m_work, MarkName));
        platform::RmDir(m_work);
    }
    if (m_workLock >= 0)
        ::close(m_workLock);
    if (m_libraryLock >= 0)
        ::close(m_libraryLock);
}

platform::Status ImportWorkshop::openWork()
{
    // The first work folder free: making it is what reserves it.
    for (int number = 0; number < workFolders; ++number) {
        const QString candidate = setFolderOf(workName(number));
        const platform::Status made = platform::MkDir(candidate);
        if (made.kind == platform::ErrorKind::PathFileAccess)
            continue;
        if (!made.ok())
            return made;
        m_work = candidate;
        m_workLock = lockedFolder(m_work, LOCK_EX);
        // Windows shows it to nobody. A drive that keeps no such attributes still has the
        // mark, by which the organizer never lists it.
        platform::SetAttr(m_work, platform::AttributeHidden | platform::AttributeSystem);
        return platform::writeFileReplacing(inside(m_work, MarkName), MarkText);
    }
    return platform::Status::failure(platform::ErrorKind::PathFileAccess, setFolderOf(workName(0)));
}

platform::Status ImportWorkshop::makeSet(const QString &name, const SetPictures &pictures, QString *madeName)
{
    if (m_work.isEmpty())
        if (const platform::Status opened = openWork(); !opened.ok())
            return opened;
    // Built under its own name, so that a FAT volume's short name has its letter case.
    const QString folder = inside(m_work, name);
    if (const platform::Status made = platform::MkDir(folder); !made.ok())
        return made;
    for (int picture = 0; picture < PictureCount; ++picture) {
        if (pictures[picture].isEmpty())
            continue;
        const platform::Status written = platform::writeFileReplacing(inside(folder, pictureFileName(picture)),
                                                                      pictures[picture]);
        if (!written.ok()) {
            removeSet(folder);
            return written;
        }
    }
    // One move puts the whole set in its place; a set of that name made meanwhile by
    // someone else moves it on to the next number.
    for (int number = 1; number <= mostNumbers; ++number) {
        const QString target = withSuffix(name, number);
        if (taken(target, m_taken))
            continue;
        const platform::Status moved = platform::Name(folder, setFolderOf(target));
        if (moved.ok()) {
            m_taken << target;
            *madeName = target;
            return moved;
        }
        if (moved.kind != platform::ErrorKind::FileAlreadyExists) {
            removeSet(folder);
            return moved;
        }
        m_taken << target;
    }
    removeSet(folder);
    return platform::Status::failure(platform::ErrorKind::FileAlreadyExists, setFolderOf(name));
}

bool isUnfinishedImport(const QString &name)
{
    return isWorkName(name) && isOurWork(setFolderOf(name));
}

} // namespace core
