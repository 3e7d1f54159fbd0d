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
const QByteArray MarkText = "[Bootcurator]\r\nUnfinished=imported logo set\r\n";
// Work folders: ~BCPK000.NEW to ~BCPK999.NEW, in 8.3 so that every drive can hold them.
constexpr int workFolders = 1000;

const unsigned everyEntry = platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;

QString workName(int number) { return QStringLiteral("~BCPK%1.NEW").arg(number, 3, 10, QLatin1Char('0')); }

bool allLowerCase(const QString &text) { return text == text.toLower() && text != text.toUpper(); }

// The work folder spelt in the letter case the set's name has: a FAT volume's rename
// keeps the case of the old short name for a new name that fits 8.3 ("e2.sls" would
// come out as "E2.SLS", no single-logo set any more).
QString workNameFor(int number, const QString &setName)
{
    const QString name = workName(number);
    const qsizetype dot = setName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? setName : setName.left(dot);
    const QString extension = dot < 0 ? QString() : setName.mid(dot + 1);
    return (allLowerCase(base) ? name.left(8).toLower() : name.left(8)) + QLatin1Char('.')
        + (allLowerCase(extension) ? name.mid(9).toLower() : name.mid(9));
}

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

bool holdsOurMark(const QString &folder)
{
    QByteArray bytes;
    return platform::readFile(folder + QLatin1Char('\\') + MarkName, &bytes, MarkText.size() + 1).ok()
        && bytes == MarkText;
}

QStringList entriesOf(const QString &folder)
{
    QStringList entries = platform::Dir(folder + QStringLiteral("\\*.*"), everyEntry);
    entries.removeAll(QStringLiteral("."));
    entries.removeAll(QStringLiteral(".."));
    return entries;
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

// Only what we put there goes, the mark last; a folder holding anything else stays.
void removeWork(const QString &folder)
{
    for (int picture = 0; picture < PictureCount; ++picture)
        platform::Kill(folder + QLatin1Char('\\') + pictureFileName(picture));
    platform::Kill(folder + QLatin1Char('\\') + MarkName);
    platform::RmDir(folder);
}

// The lock a running import holds on its work folder, where the folder is a host folder.
class WorkLock {
public:
    explicit WorkLock(const QString &folder)
    {
        const QString host = platform::hostPathOf(folder);
        if (host.isEmpty())
            return;
        m_fd = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
            m_heldElsewhere = true;
        }
    }
    ~WorkLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WorkLock(const WorkLock &) = delete;
    WorkLock &operator=(const WorkLock &) = delete;
    // Another import holds it: its work is going on.
    bool heldElsewhere() const { return m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

QString withSuffix(const QString &name, int number)
{
    if (number < 2)
        return name;
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    if (isSingleLogoSet(name))
        return name.chopped(4) + suffix + name.right(4);
    return name + suffix;
}

bool entryTaken(const QString &name, const QStringList &taken)
{
    for (const QString &other : taken)
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    unsigned attributes = 0;
    return platform::GetAttr(setFolderOf(name), &attributes).ok();
}

} // namespace

QString freeSetName(const QString &name, const QStringList &taken)
{
    for (int number = 1;; ++number) {
        const QString candidate = withSuffix(name, number);
        if (!entryTaken(candidate, taken))
            return candidate;
    }
}

platform::Status makeImportedSet(const QString &name, const SetPictures &pictures, QString *madeName)
{
    // The first work folder free: making it is what reserves it.
    QString work;
    for (int number = 0; number < workFolders && work.isEmpty(); ++number) {
        const QString candidate = setFolderOf(workNameFor(number, name));
        const platform::Status made = platform::MkDir(candidate);
        if (made.ok())
            work = candidate;
        else if (made.kind != platform::ErrorKind::PathFileAccess)
            return made;
    }
    if (work.isEmpty())
        return platform::Status::failure(platform::ErrorKind::PathFileAccess, setFolderOf(workName(0)));
    const WorkLock lock(work);
    platform::SetAttr(work, platform::AttributeHidden | platform::AttributeSystem);
    const auto giveUp = [&](const platform::Status &status) {
        removeWork(work);
        return status;
    };
    if (const platform::Status marked = platform::writeFileReplacing(work + QLatin1Char('\\') + MarkName, MarkText);
        !marked.ok())
        return giveUp(marked);
    for (int picture = 0; picture < PictureCount; ++picture) {
        if (pictures[picture].isEmpty())
            continue;
        const platform::Status written =
            platform::writeFileReplacing(work + QLatin1Char('\\') + pictureFileName(picture), pictures[picture]);
        if (!written.ok())
            return giveUp(written);
    }
    // Visible before it takes the set's name: a kill after the rename must not leave the
    // set hidden, and one before it leaves a marked folder that is never listed.
    platform::SetAttr(work, platform::AttributeNormal);
    // A set of that name made meanwhile (another import) moves this one on to the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = freeSetName(name, {});
        const platform::Status renamed = platform::Name(work, setFolderOf(target));
        if (renamed.ok()) {
            platform::Kill(setFolderOf(target) + QLatin1Char('\\') + MarkName);
            *madeName = target;
            return renamed;
        }
        if (renamed.kind != platform::ErrorKind::FileAlreadyExists)
            return giveUp(renamed);
    }
    return giveUp(platform::Status::failure(platform::ErrorKind::FileAlreadyExists, setFolderOf(name)));
}

ImportsInLibrary::ImportsInLibrary()
{
    QString programDir = organizer().ProgramDir;
    bool alone = true;
    if (const QString host = platform::hostPathOf(programDir.chopped(1)); !host.isEmpty()) {
        m_fd = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        alone = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    for (const QString &name : platform::Dir(programDir + QStringLiteral("~BCPK???.NEW"), everyEntry)) {
        const QString folder = setFolderOf(name);
        if (!isWorkName(name) || !isOurWork(folder))
            continue;
        const WorkLock lock(folder);
        // Another import may have made an empty folder it has not locked yet.
        if (lock.heldElsewhere() || (!alone && !holdsOurMark(folder)))
            continue;
        removeWork(folder);
    }
    // An import killed right after the rename left the mark in the finished set.
    for (const QString &name : platform::Dir(programDir + QStringLiteral("*.*"), platform::AttributeDirectory)) {
        if (name == QLatin1String(".") || name == QLatin1String("..") || isWorkName(name))
            continue;
        const QString mark = setFolderOf(name) + QLatin1Char('\\') + MarkName;
        unsigned attributes = 0;
        if (platform::GetAttr(mark, &attributes).ok() && holdsOurMark(setFolderOf(name)))
            platform::Kill(mark);
    }
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH);
}

ImportsInLibrary::~ImportsInLibrary()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool isUnfinishedImport(const QString &name)
{
    return isWorkName(name) && isOurWork(setFolderOf(name));
}

} // namespace core
