#include "platform/shelllink/HostFileWrite.h"
#include "platform/drives/Descriptor.h"
#include "platform/files/ErrorTables.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shelllink {

namespace {

mode_t processUmask()
{
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
}

} // namespace

Status writeHostFileReplacing(const QString &hostPath, const QByteArray &bytes, mode_t mode)
{
    const QFileInfo target(hostPath);
    if (target.isDir() && !target.isSymLink())
        return Status::failure(ErrorKind::PathFileAccess, hostPath);
    if (!QDir().mkpath(target.absolutePath()))
        return Status::failure(ErrorKind::PathNotFound, hostPath);

    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    QByteArray temporary = folder + "/." + QFile::encodeName(target.fileName()) + ".bootcur-XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd() < 0)
        return failureOf(Service::Replace, errno, hostPath);
    int error = ::fchmod(file.fd(), mode & ~processUmask()) == 0 ? 0 : errno;
    if (!error)
        error = writeAll(file.fd(), bytes.constData(), bytes.size());
    if (!error && ::fsync(file.fd()) != 0)
        error = errno;
    if (const int closed = file.close(); !error)
        error = closed;
    if (!error && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return failureOf(Service::Replace, error, hostPath);
    }
    return Status::success();
}

} // namespace platform::shelllink
