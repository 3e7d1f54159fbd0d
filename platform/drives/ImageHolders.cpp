/*
 * Walks /proc for a process of the same user, other than this one, that has a given file open, and
 * gives its pid and name. Files are compared by device and inode, so another path or a link to the
 * same image matches too. The first match ends the walk, and a process that vanishes meanwhile
 * fails its stat and is passed over.
 */
#include "platform/drives/ImageHolders.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray field(const QString &file, const QByteArray &name)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.read(8192).split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    }
    return {};
}

} // namespace

ImageHolder imageHolder(const QString &imageFile, bool writersOnly)
{
    struct stat image {};
    if (::stat(QFile::encodeName(imageFile).constData(), &image) != 0)
        return {};
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t id = pid.toInt(&number);
        // Folders of /proc that are no process, such as sys, fail the conversion.
        if (!number || id == ::getpid())
            continue;
        const QString process = processes.filePath(pid);
        struct stat owner {};
        if (::stat(QFile::encodeName(process).constData(), &owner) != 0 || owner.st_uid != ::getuid())
            continue;
        const QDir descriptors(process + QStringLiteral("/fd"));
        for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat target {};
            if (::stat(QFile::encodeName(descriptors.filePath(fd)).constData(), &target) != 0
                || target.st_dev != image.st_dev || target.st_ino != image.st_ino)
                continue;
            bool octal = false;
            // The flags are octal: 0100002 masked with O_ACCMODE leaves 2 (O_RDWR), a writer,
            // while 0100000 leaves 0 (O_RDONLY). Flags that cannot be read count as no writer.
            const int flags = field(process + QStringLiteral("/fdinfo/") + fd, "flags:").toInt(&octal, 8);
            if (writersOnly && (!octal || (flags & O_ACCMODE) == O_RDONLY))
                continue;
            return {id, QString::fromLocal8Bit(field(process + QStringLiteral("/status"), "Name:"))};
        }
    }
    return {};
}

} // namespace platform
