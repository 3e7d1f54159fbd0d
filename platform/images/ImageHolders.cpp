#include "platform/images/ImageHolders.h"
#include "platform/drives/Descriptor.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray readSmallFile(const QByteArray &path)
{
    const Descriptor file(openReadOnly(path.constData()));
    if (file.fd() < 0)
        return {};
    char buffer[4096];
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

QByteArray fieldOf(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    }
    return {};
}

ImageHolder holderOf(const QStringList &imageFiles, bool writersOnly, bool leaveOutOurChildren, pid_t leaveOutSession)
{
    std::vector<std::pair<dev_t, ino_t>> files;
    for (const QString &imageFile : imageFiles) {
        struct stat image {};
        if (::stat(QFile::encodeName(imageFile).constData(), &image) == 0)
            files.emplace_back(image.st_dev, image.st_ino);
    }
    if (files.empty())
        return {};
    const pid_t self = ::getpid();
    DIR *processes = ::opendir("/proc");
    if (processes == nullptr)
        return {};
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(processes, ::closedir);
    while (const dirent *process = ::readdir(processes)) {
        bool number = false;
        const pid_t pid = QByteArray(process->d_name).toInt(&number);
        if (!number || pid == self || (leaveOutSession > 0 && ::getsid(pid) == leaveOutSession))
            continue;
        const QByteArray base = "/proc/" + QByteArray(process->d_name);
        struct stat owner {};
        if (::stat(base.constData(), &owner) != 0 || owner.st_uid != ::getuid())
            continue;
        DIR *descriptors = ::opendir((base + "/fd").constData());
        if (descriptors == nullptr)
            continue;
        const std::unique_ptr<DIR, int (*)(DIR *)> fdCloser(descriptors, ::closedir);
        while (const dirent *descriptor = ::readdir(descriptors)) {
            if (descriptor->d_name[0] == '.')
                continue;
            // Within the open folder: no walk down /proc for each descriptor.
            struct stat target {};
            if (::fstatat(::dirfd(descriptors), descriptor->d_name, &target, 0) != 0
                || std::find(files.begin(), files.end(), std::pair(target.st_dev, target.st_ino)) == files.end())
                continue;
            if (writersOnly) {
                bool octal = false;
                const int flags =
                    fieldOf(readSmallFile(base + "/fdinfo/" + descriptor->d_name), "flags:").toInt(&octal, 8);
                if (!octal || (flags & O_ACCMODE) == O_RDONLY)
                    continue;
            }
            const QByteArray status = readSmallFile(base + "/status");
            if (leaveOutOurChildren && fieldOf(status, "PPid:").toInt() == self)
                break;
            return {pid, QString::fromLocal8Bit(fieldOf(status, "Name:"))};
        }
    }
    return {};
}

} // namespace

ImageHolder imageHolder(const QString &imageFile, bool writersOnly, bool leaveOutOurChildren)
{
    return holderOf({imageFile}, writersOnly, leaveOutOurChildren, 0);
}

ImageHolder imageHolder(const QStringList &imageFiles, bool writersOnly, pid_t leaveOutSession)
{
    return holderOf(imageFiles, writersOnly, false, leaveOutSession);
}

QString emulatorBusyProblem(const QString &imageFile, const ImageHolder &holder)
{
    const QString process =
        holder.pid > 0 ? QStringLiteral(" (%1, process %2)").arg(holder.name).arg(holder.pid) : QString();
    return QStringLiteral("The disk image %1 is in use by a running emulator%2.\n\n"
                          "Shut the emulated machine down, then start Bootcurator again.")
        .arg(imageFile, process);
}

QString openForWritingProblem(const QString &imageFile, const ImageHolder &writer)
{
    return QStringLiteral("The disk image %1 is open for writing in another program (%2, process %3).\n\n"
                          "Close it, then start Bootcurator again.")
        .arg(imageFile, writer.name)
        .arg(writer.pid);
}

} // namespace platform
