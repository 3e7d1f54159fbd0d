#pragma once
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Who else has an image open, to name it when the image is busy, and the words for it.
namespace platform {

struct ImageHolder {
    pid_t pid = 0; // 0 when no process is found
    QString name;  // its program's path, as it was started
    QString user;  // the user it runs as, where that is not this process's user
};

// A process other than this one with the file open (for writing only, when asked so);
// leaving out, when asked so, the tools this process started, which are its own
// business. Another user's process whose open files this user may not see is found by
// its command line naming the file, though never as a writer.
ImageHolder imageHolder(const QString &imageFile, bool writersOnly = false, bool leaveOutOurChildren = false);
// A process named by its program's path (not the kernel's 15-character name) and user;
// no pid when it has ended.
ImageHolder processHolder(pid_t pid);
// Whether a process has the file open.
bool holdsOpen(pid_t pid, const QString &file);
// The same for any of the files an image is kept in (its extents, its backing chain),
// leaving out the processes of a session of ours (the helpers that serve it).
ImageHolder imageHolder(const QStringList &imageFiles, bool writersOnly, pid_t leaveOutSession);

// The holders of many files found in one walk over the user's processes' open files: a
// file's holder by its path, ImageHolder{} for one nobody else has open.
class FileHolders {
public:
    explicit FileHolders(const QStringList &files);
    ImageHolder holderOf(const QString &file) const;

private:
    using Key = QPair<quint64, quint64>;
    QHash<Key, ImageHolder> m_holders;
    QHash<QString, Key> m_files;
};

// "/usr/bin/qemu-system-i386, process 4242 (of the user ann)"; "" for no process.
QString holderWords(const ImageHolder &holder);
// "…is in use by a running emulator", naming the holder when one is given.
QString emulatorBusyProblem(const QString &imageFile, const ImageHolder &holder = {});
// "…is open for writing in another program (NAME, process N)".
QString openForWritingProblem(const QString &imageFile, const ImageHolder &writer);

} // namespace platform
