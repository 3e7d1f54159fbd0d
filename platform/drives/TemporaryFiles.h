#pragma once
#include <QByteArray>
#include <sys/types.h>

// The temporary file a replace writes beside its target. Its name marks it as ours
// (".~bootcur-..."), and its writer holds a lock on it for as long as it lives, taken
// before the name exists, so a later writer in the folder can tell a stale temporary
// (its writer killed) from one that another running copy is still writing.
namespace platform {

// True for a name this layer gives its temporaries: they are never entries of a drive.
bool isTemporaryName(const QByteArray &name);

class TemporaryFile {
public:
    TemporaryFile() = default;
    // Removes a temporary that never took the target's place.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Opens a new temporary in a host folder, locked. Where the file system can, it has
    // no name at all until replace(); elsewhere it is named at once. On FAT, and for a
    // drive's file (forWindows) in its DOS attributes, it is hidden and system before
    // any byte goes in; the writer gives the file its own attributes before replace().
    // 0 or an errno.
    int create(const QByteArray &folder, bool onFat, bool forWindows = false);
    int fd() const { return m_fd; }
    // Puts the written temporary in the place of target (in the same folder), atomically.
    int replace(const QByteArray &target);
    // Closes it, telling what the close reports; the lock goes with it.
    int close();

private:
    int m_fd = -1;
    QByteArray m_folder;
    QByteArray m_name; // the host path once it has a name, until it is renamed
};

// The mode a file created with these permissions gets under the process's umask: what a
// temporary, made private, is given before it takes a new file's place.
mode_t newFileMode(mode_t permissions);

// Removes the temporaries of a host folder whose writers are gone: every unlocked one,
// except one that was named before it could be locked and is younger than a minute
// (its writer may be about to take the lock).
void removeStaleTemporaries(const QByteArray &folder);

} // namespace platform
