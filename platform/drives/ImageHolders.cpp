#include "platform/drives/ImageHolders.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray statusField(const QString &process, const QByteArray &name)
{
    QFile status(process + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.read(8192).split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    }
    return {};
}

} // namespace

ImageHolder imageHolder(const QString &imageFile)
{
    struct stat image {};
    if (::stat(QFile::encodeName(imageFile).constData(), &image) != 0)
        return {};
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t id = pid.toInt(&number);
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
            return {id, QString::fromLocal8Bit(statusField(process, "Name:"))};
        }
    }
    return {};
}

} // namespace platform
