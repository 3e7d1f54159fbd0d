/*
 * Reads and sets the permissions, times, DOS attribute record and contents of host files, mostly
 * through direct POSIX and Linux calls on the encoded path. Nothing is kept between calls.
 * Failures come back as 0, false or empty bytes, without a reason. setAge works out a time and
 * hands it to setModifiedTime, which does the writing.
 */
#include "tests/support/HostFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>

namespace hostfiles {

unsigned mode(const QString &hostPath)
{
    struct stat status {};
    // A failed stat gives 0, the same as a file whose permission bits are all clear.
    if (::stat(QFile::encodeName(hostPath).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

bool setMode(const QString &hostPath, unsigned mode)
{
    return ::chmod(QFile::encodeName(hostPath).constData(), mode) == 0;
}

qint64 modifiedTime(const QString &hostPath)
{
    struct stat status {};
    if (::stat(QFile::encodeName(hostPath).constData(), &status) != 0)
        return 0;
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

bool setModifiedTime(const QString &hostPath, qint64 nanoseconds)
{
    // The first entry is the access time, left as it is; 1500000000 splits into 1 s and 500000000
    // ns.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(hostPath).constData(), times, 0) == 0;
}

bool setAge(const QString &hostPath, int secondsAgo)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The current second's fraction is dropped.
    return setModifiedTime(hostPath, (qint64(now.tv_sec) - secondsAgo) * 1000000000);
}

QByteArray dosAttributeValue(const QString &hostPath)
{
    char value[256];
    // A value longer than the buffer makes getxattr fail, so it reads as empty.
    const ssize_t size = ::getxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value, sizeof value);
    return size > 0 ? QByteArray(value, size) : QByteArray();
}

bool setDosAttributeValue(const QString &hostPath, const QByteArray &value)
{
    return ::setxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value.constData(),
                      size_t(value.size()), 0)
        == 0;
}

QStringList allNames(const QString &hostFolder)
{
    return QDir(hostFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

QByteArray contentHash(const QString &hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace hostfiles
