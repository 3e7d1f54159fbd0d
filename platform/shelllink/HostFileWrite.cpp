#include "platform/shelllink/HostFileWrite.h"
#include "platform/drives/Descriptor.h"
#include "platform/drives/TemporaryFiles.h"
#include "platform/files/ErrorTables.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shelllink {

Status writeHostFileReplacing(const QString &hostPath, const QByteArray &bytes, mode_t mode)
{
    const QFileInfo target(hostPath);
    if (target.isDir() && !target.isSymLink())
        return Status::failure(ErrorKind::PathFileAccess, hostPath);
    if (!QDir().mkpath(target.absolutePath()))
        return Status::failure(ErrorKind::PathNotFound, hostPath);

    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    // What a killed write left in the folder goes first, as on a drive.
    removeStaleTemporaries(folder);
    TemporaryFile file;
    int error = file.create(folder, false);
    if (!error && ::fchmod(file.fd(), newFileMode(mode)) != 0)
        error = errno;
    if (!error)
        error = writeAll(file.fd(), bytes.constData(), bytes.size());
    if (!error && ::fsync(file.fd()) != 0)
        error = errno;
    // The rename puts the new file in the place of whatever was there, a link included.
    if (!error)
        error = file.replace(path);
    if (error)
        return failureOf(Service::Replace, error, hostPath);
    // The bytes are on the disk already; the lock holds until the name is the target's.
    file.close();
    return Status::success();
}

} // namespace platform::shelllink
