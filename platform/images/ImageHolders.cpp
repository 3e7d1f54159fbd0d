/*
 * Finds the processes that hold an image file open by walking /proc and comparing the device and
 * inode behind each descriptor with those of the files asked about. One walk, eachOpenFile, serves
 * both the single search, which stops at the first match, and FileHolders, which goes to the end
 * and remembers a holder for each file. What is found is put into words for the messages at the
 * end. An answer is a picture of one moment, as processes may open or close files during and after
 * the walk.
 */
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

// Takes what a single read gives, at most 4096 bytes; a failed read and an empty file both come
// back empty.
QByteArray readSmallFile(const QByteArray &path)
{
    const Descriptor file(openReadOnly(path.constData()));
    if (file.fd() < 0)
        return {};
    char buffer[4096];
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

// The name must carry its colon and start the line: "PPid:" turns the line "PPid: 812" into "812"
// and does not match "Pid:".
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
    // readlink adds no terminating null, so the length it returns is what bounds the text.
    const ssize_t length = ::readlink((base + "/exe").constData(), target, sizeof target - 1);
    if (length > 0)
        return QFile::decodeName(QByteArray(target, length));
    // Another user's program: its first argument says how it was started.
    const QByteArray command = readSmallFile(base + "/cmdline");
    if (const QByteArray first = command.left(command.indexOf('\0')); !first.isEmpty())
        return QFile::decodeName(first);
    // The last resort, for a process whose command line is empty or cannot be read.
    return QString::fromLocal8Bit(fieldOf(readSmallFile(base + "/status"), "Name:"));
}

// The user is filled in only when the process belongs to somebody else, so an empty user means our
// own, or a process that ended before it could be looked at.
ImageHolder holderAt(pid_t pid, const QByteArray &base)
{
    ImageHolder holder{pid, programOf(base), QString()};
    struct stat owner {};
    if (::stat(base.constData(), &owner) == 0 && owner.st_uid != ::getuid()) {
        // An account without an entry gives null and is shown by its number. The entry lies in
        // storage the next lookup may overwrite, so its name is copied at once.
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
        // Compares text, not identity. For /d/a.img, "file=/d/a.img,format=raw" matches by its
        // comma, while "file=/d/a.img.bak" does not, as neither the end nor a comma follows the
        // name.
        if (argument == file || argument.endsWith("=" + file) || argument.contains("=" + file + ","))
            return true;
    }
    return false;
}

// The file's identity, as the processes' descriptors show it.
using FileKey = std::pair<dev_t, ino_t>;

// Calls open(pid, base, descriptor, file) for each descriptor of each process but this one
// (and but those of a session left out) until it returns true, within each process's open
// folder so that /proc is not walked down for every descriptor; unseen(pid, base) for a
// process whose descriptors this user may not see. Returns whether it was stopped.
template <typename Open, typename Unseen>
bool eachOpenFile(pid_t leaveOutSession, Open open, Unseen unseen)
{
    const pid_t self = ::getpid();
    DIR *processes = ::opendir("/proc");
    // An unreadable /proc looks to the caller the same as a walk that found nothing.
    if (processes == nullptr)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(processes, ::closedir);
    while (const dirent *process = ::readdir(processes)) {
        bool number = false;
        const pid_t pid = QByteArray(process->d_name).toInt(&number);
        // Entries such as "self" are no numbers and drop out here. A session of 0 leaves nobody
        // out, and a failed getsid gives -1, which never equals a positive session.
        if (!number || pid == self || (leaveOutSession > 0 && ::getsid(pid) == leaveOutSession))
            continue;
        const QByteArray base = "/proc/" + QByteArray(process->d_name);
        DIR *descriptors = ::opendir((base + "/fd").constData());
        if (descriptors == nullptr) {
            // Only a refusal goes to unseen; a process that ended since it was listed fails with
            // another error and is skipped.
            if (errno == EACCES && unseen(pid, base))
                return true;
            continue;
        }
        const std::unique_ptr<DIR, int (*)(DIR *)> fdCloser(descriptors, ::closedir);
        while (const dirent *descriptor = ::readdir(descriptors)) {
            // Following the link reaches the open file itself, so a file renamed or opened under
            // another name is still recognised.
            struct stat target {};
            if (descriptor->d_name[0] != '.' && ::fstatat(::dirfd(descriptors), descriptor->d_name, &target, 0) == 0
                && open(pid, base, descriptor->d_name, FileKey(target.st_dev, target.st_ino)))
                return true;
        }
    }
    return false;
}

ImageHolder holderOf(const QStringList &imageFiles, bool writersOnly, bool leaveOutOurChildren, pid_t leaveOutSession)
{
    std::vector<FileKey> files;
    for (const QString &imageFile : imageFiles) {
        struct stat image {};
        // Files that cannot be looked up are left out; with none remaining, the walk is spared.
        if (::stat(QFile::encodeName(imageFile).constData(), &image) == 0)
            files.emplace_back(image.st_dev, image.st_ino);
    }
    if (files.empty())
        return {};
    const pid_t self = ::getpid();
    // Stays empty unless a callback fills it, which is why the walk's own result is not needed.
    ImageHolder holder;
    // A child of ours is passed over whole: its other descriptors are its own business too.
    pid_t passedOver = 0;
    eachOpenFile(
        leaveOutSession,
        [&](pid_t pid, const QByteArray &base, const char *descriptor, const FileKey &file) {
            // One remembered pid is enough, because the walk finishes all descriptors of a process
            // before it goes on to the next.
            if (pid == passedOver || std::find(files.begin(), files.end(), file) == files.end())
                return false;
            if (writersOnly) {
                bool octal = false;
                // The flags are printed in octal: 0100002 masked with O_ACCMODE leaves 2, O_RDWR,
                // which counts as a writer. A descriptor closed in the meantime has no flags to
                // parse and is passed over.
                const int flags = fieldOf(readSmallFile(base + "/fdinfo/" + descriptor), "flags:").toInt(&octal, 8);
                if (!octal || (flags & O_ACCMODE) == O_RDONLY)
                    return false;
            }
            // Only direct children are passed over; a grandchild has another parent and is
            // reported.
            if (leaveOutOurChildren && fieldOf(readSmallFile(base + "/status"), "PPid:").toInt() == self) {
                passedOver = pid;
                return false;
            }
            holder = holderAt(pid, base);
            return true;
        },
        // Another user's: its open files are not to be seen, only what it was asked to open,
        // which tells a holder to name but not a writer.
        [&](pid_t pid, const QByteArray &base) {
            if (writersOnly)
                return false;
            const QByteArray command = readSmallFile(base + "/cmdline");
            for (const QString &imageFile : imageFiles) {
                if (commandNames(command, QFile::encodeName(imageFile))) {
                    holder = holderAt(pid, base);
                    return true;
                }
            }
            return false;
        });
    return holder;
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

// Any kind of access counts, reading too. False also covers a process that has ended or whose
// descriptors may not be seen.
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

// Gives, for example, "/usr/bin/tool, process 812 of the user root", or just "process 812" when
// name and user are empty; without a pid there are no words.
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

// One walk answers for all the files, instead of one walk for each.
FileHolders::FileHolders(const QStringList &files)
{
    for (const QString &file : files) {
        struct stat status {};
        if (::stat(QFile::encodeName(file).constData(), &status) == 0)
            m_files.insert(file, Key(status.st_dev, status.st_ino));
    }
    if (m_files.isEmpty())
        return;
    // Two names of one file share a key here, and so share their holder.
    const QList<Key> wanted = m_files.values();
    const uid_t user = ::getuid();
    eachOpenFile(
        0,
        [&](pid_t pid, const QByteArray &base, const char *, const FileKey &file) {
            const Key key(file.first, file.second);
            // The first holder found for a file is kept. The callback returns false throughout,
            // since other files may still lack a holder.
            if (!wanted.contains(key) || m_holders.contains(key))
                return false;
            struct stat owner {};
            // Only processes of our own user are recorded, even when others can be seen, so these
            // holders carry no user name.
            if (::stat(base.constData(), &owner) == 0 && owner.st_uid == user)
                m_holders.insert(key, holderAt(pid, base));
            return false;
        },
        [](pid_t, const QByteArray &) { return false; });
}

// Answers from the walk made at construction. The file must be spelled as it was given there; an
// unknown file and one without a holder both give an empty holder.
ImageHolder FileHolders::holderOf(const QString &file) const
{
    const auto key = m_files.constFind(file);
    return key == m_files.constEnd() ? ImageHolder{} : m_holders.value(*key);
}

// The holder may be empty, and the brackets are then left out.
QString emulatorBusyProblem(const QString &imageFile, const ImageHolder &holder)
{
    const QString process = holder.pid > 0 ? QStringLiteral(" (%1)").arg(holderWords(holder)) : QString();
    return QStringLiteral("The disk image %1 is in use by a running emulator%2.\n\n"
                          "Shut the emulated machine down, then start Bootcurator again.")
        .arg(imageFile, process);
}

// Needs a writer that was found, because its words are put in brackets without a check.
QString openForWritingProblem(const QString &imageFile, const ImageHolder &writer)
{
    return QStringLiteral("The disk image %1 is open for writing in another program (%2).\n\n"
                          "Close it, then start Bootcurator again.")
        .arg(imageFile, holderWords(writer));
}

} // namespace platform
