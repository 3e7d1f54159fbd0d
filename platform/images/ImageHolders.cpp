#include "platform/images/ImageHolders.h"
#include "platform/drives/Descriptor.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <cerrno>
#include <memory>
#include <pwd.h>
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

QString programOf(const QByteArray &base)
{
    char target[4096];
    const ssize_t length = ::readlink((base + "/exe").constData(), target, sizeof target - 1);
    if (length > 0)
        return QFile::decodeName(QByteArray(target, length));
    // Another user's program: its first argument says how it was started.
    const QByteArray command = readSmallFile(base + "/cmdline");
    if (const QByteArray first = command.left(command.indexOf('\0')); !first.isEmpty())
        return QFile::decodeName(first);
    return QString::fromLocal8Bit(fieldOf(readSmallFile(base + "/status"), "Name:"));
}

ImageHolder holderAt(pid_t pid, const QByteArray &base)
{
    ImageHolder holder{pid, programOf(base), QString()};
    struct stat owner {};
    if (::stat(base.constData(), &owner) == 0 && owner.st_uid != ::getuid()) {
        const passwd *account = ::getpwuid(owner.st_uid);
        holder.user = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(owner.st_uid);
    }
    return holder;
}

// Whether a command line names the file (a path argument, or one inside an option such
// as QEMU's -drive file=...).
bool commandNames(const QByteArray &command, const QByteArray &file)
{
    for (const QByteArray &argument : command.split('\0')) {
        if (argument == file || argument.endsWith("=" + file) || argument.contains("=" + file + ","))
            return true;
    }
    return false;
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
        DIR *descriptors = ::opendir((base + "/fd").constData());
        if (descriptors == nullptr) {
            // Another user's: its open files are not to be seen, only what it was asked to
            // open, which tells a holder to name but not a writer.
            if (errno == EACCES && !writersOnly) {
                const QByteArray command = readSmallFile(base + "/cmdline");
                for (const QString &imageFile : imageFiles) {
                    if (commandNames(command, QFile::encodeName(imageFile)))
                        return holderAt(pid, base);
                }
            }
            continue;
        }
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
            if (leaveOutOurChildren && fieldOf(readSmallFile(base + "/status"), "PPid:").toInt() == self)
                break;
            return holderAt(pid, base);
        }
    }
    return {};
}

} // namespace

ImageHolder processHolder(pid_t pid)
{
    const QByteArray base = "/proc/" + QByteArray::number(pid);
    struct stat process {};
    if (pid <= 0 || ::stat(base.constData(), &process) != 0)
        return {};
    return holderAt(pid, base);
}

bool holdsOpen(pid_t pid, const QString &file)
{
    struct stat wanted {};
    if (::stat(QFile::encodeName(file).constData(), &wanted) != 0)
        return false;
    DIR *descriptors = ::opendir(("/proc/" + QByteArray::number(pid) + "/fd").constData());
    if (descriptors == nullptr)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(descriptors, ::closedir);
    while (const dirent *descriptor = ::readdir(descriptors)) {
        struct stat target {};
        if (descriptor->d_name[0] != '.' && ::fstatat(::dirfd(descriptors), descriptor->d_name, &target, 0) == 0
            && target.st_dev == wanted.st_dev && target.st_ino == wanted.st_ino)
            return true;
    }
    return false;
}

QString holderWords(const ImageHolder &holder)
{
    if (holder.pid <= 0)
        return QString();
    QString words = holder.name.isEmpty() ? QString() : holder.name + QStringLiteral(", ");
    words += QStringLiteral("process %1").arg(holder.pid);
    if (!holder.user.isEmpty())
        words += QStringLiteral(" of the user %1").arg(holder.user);
    return words;
}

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
    const QString process = holder.pid > 0 ? QStringLiteral(" (%1)").arg(holderWords(holder)) : QString();
    return QStringLiteral("The disk image %1 is in use by a running emulator%2.\n\n"
                          "Shut the emulated machine down, then start Bootcurator again.")
        .arg(imageFile, process);
}

QString openForWritingProblem(const QString &imageFile, const ImageHolder &writer)
{
    return QStringLiteral("The disk image %1 is open for writing in another program (%2).\n\n"
                          "Close it, then start Bootcurator again.")
        .arg(imageFile, holderWords(writer));
}

} // namespace platform
