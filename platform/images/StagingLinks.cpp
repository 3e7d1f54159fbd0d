/*
 * Makes a temporary folder and fills it with symbolic links, so that files can be reached under
 * other names without copying. open() has to succeed before add(), which builds each link's path
 * on the folder open() recorded. The destructor unlinks the recorded links first, because rmdir
 * takes only an empty folder.
 */
#include "platform/images/StagingLinks.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray Prefix = "bootcur-links-";

// Only links go, and the folder with them: anything else in it keeps it.
void removeFolderOfLinks(const QByteArray &folder)
{
    if (DIR *directory = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(directory)) {
            const QByteArray path = folder + '/' + entry->d_name;
            struct stat status {};
            // lstat judges the link itself; stat would follow it and report its target.
            if (::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
                ::unlink(path.constData());
        }
        ::closedir(directory);
    }
    ::rmdir(folder.constData());
}

// What killed programs left: folders of ours whose program is gone.
void removeStaleFolders(const QByteArray &temporaries)
{
    DIR *directory = ::opendir(temporaries.constData());
    if (!directory)
        return;
    QList<QByteArray> stale;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(Prefix))
            continue;
        bool isNumber = false;
        // From "bootcur-links-4321-Ab12Cd" this takes 4321.
        const pid_t pid = pid_t(name.mid(Prefix.size()).split('-').value(0).toLong(&isNumber));
        // Signal 0 only probes. EPERM would mean a live process of another user, so only ESRCH
        // marks a folder stale.
        if (isNumber && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            stale.append(temporaries + '/' + name);
    }
    ::closedir(directory);
    for (const QByteArray &folder : std::as_const(stale))
        removeFolderOfLinks(folder);
}

} // namespace

StagingLinks::~StagingLinks()
{
    for (const QByteArray &link : std::as_const(m_links))
        ::unlink(link.constData());
    if (!m_folder.isEmpty())
        ::rmdir(m_folder.constData());
}

int StagingLinks::open()
{
    const QByteArray temporaries = QFile::encodeName(QDir::tempPath());
    removeStaleFolders(temporaries);
    // mkdtemp writes the real suffix over the X's in this buffer.
    QByteArray name = temporaries + '/' + Prefix + QByteArray::number(::getpid()) + "-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        return errno;
    m_folder = name;
    return 0;
}

int StagingLinks::add(const QString &name, const QString &target, QString *link)
{
    const QByteArray path = m_folder + '/' + QFile::encodeName(name);
    // A name already there fails with EEXIST, and then neither m_links nor *link changes.
    if (::symlink(QFile::encodeName(target).constData(), path.constData()) != 0)
        return errno;
    m_links.append(path);
    *link = QFile::decodeName(path);
    return 0;
}

} // namespace platform
