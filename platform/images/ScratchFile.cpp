/*
 * Opens a temporary file, unnamed where /proc can lead to it, and gives a path that holds only
 * while the object lives.
 */
#include "platform/images/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

ScratchFile::~ScratchFile()
{
    if (!m_name.isEmpty())
        ::unlink(m_name.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

int ScratchFile::open()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    if (::access("/proc/self/fd", F_OK) == 0) {
        m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            return 0;
        // A file system without unnamed files says so in one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        m_fd = ::memfd_create("bootcur-scratch", MFD_CLOEXEC);
        return m_fd >= 0 ? 0 : errno;
    }
    QByteArray name = folder + "/bootcur-XXXXXX";
    // mkostemp writes the chosen name over the X's in place; m_name takes it only on success, so
    // the destructor unlinks no file that was not made here.
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return errno;
    m_name = name;
    return 0;
}

QString ScratchFile::path() const
{
    if (!m_name.isEmpty())
        return QFile::decodeName(m_name);
    // The process id and not "self", since the reader is another process with descriptors of its
    // own.
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(m_fd);
}

} // namespace platform
