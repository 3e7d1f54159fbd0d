#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// One drive of the machine, whatever holds it: a host folder, or a FAT volume inside a
// disk image. Paths are relative to the drive's root, "/"-separated and spelt as on the drive
// ("" is the root). Failures come back as errno values (0 is success), which each
// service turns into its own error kinds.
namespace platform {

// One entry of a folder, as the drive knows it.
struct DriveEntry {
    QString name;
    bool folder = false;
    unsigned attributes = 0; // DOS attributes, the directory bit included
    qint64 size = 0;
    QString shortName; // the drive's own 8.3 alias; "" where the drive keeps none
};

// What tells whether a folder changed since it was listed: its modification time and,
// where that is not enough (an image), more.
struct Freshness {
    qint64 modifiedNanoseconds = 0;
    qint64 extra = 0;
    bool operator==(const Freshness &) const = default;
};

// The same file whatever the spelling of its path and whichever drive reaches it.
struct FileIdentity {
    quint64 device = 0;
    quint64 number = 0;
    bool operator==(const FileIdentity &) const = default;
};

// Hands out the bytes of a replace piece by piece: fills up to room bytes, sets *got
// (0 at the end) and returns 0 or an errno.
using ByteSource = std::function<int(char *buffer, qint64 room, qint64 *got)>;
// A source that hands out the given bytes.
ByteSource bytesSource(QByteArray bytes);
// Appends what a source hands out to *bytes until it ends or *bytes holds maxBytes;
// 0 or the source's errno.
int readSource(const ByteSource &source, qint64 maxBytes, QByteArray *bytes);
// Writes all a source hands out to a host file descriptor; *written (when given) counts
// the bytes. 0, the source's errno or the write's.
int writeSource(const ByteSource &source, int fd, qint64 *written = nullptr);

// What a replaced file is given besides its bytes.
struct ReplaceOptions {
    // Keep an existing file's permissions and DOS attributes (a rewritten profile).
    bool keepExisting = false;
    // Otherwise, and for a new file: the execute permissions to give (0111 bits) and the
    // DOS attributes (read-only never: the file comes out writable).
    unsigned executePermissions = 0;
    unsigned attributes = 0;
};

// One file of a change to several: new bytes for path or, without a source, its removal.
struct FileChange {
    QString path;
    ByteSource source; // empty: the file goes
    ReplaceOptions options;
};

class Drive {
public:
    virtual ~Drive() = default;

    // False while the drive's medium (its folder, its image) is missing.
    virtual bool ready() const = 0;
    // True for a drive every service may read and none may change.
    virtual bool readOnly() const { return false; }

    // The entries of a folder that Windows could hold, in no particular order: regular
    // files and folders with names Windows 95 can spell.
    virtual int list(const QString &folder, std::vector<DriveEntry> *entries) = 0;
    virtual int freshness(const QString &folder, Freshness *token) = 0;
    // One entry as the drive knows it now: a folder drive looks at the host, an image
    // drive at its listing of the folder, which holds until the image changes.
    virtual int entry(const QString &path, DriveEntry *entry) = 0;
    // The entry of exactly this name in a folder, read now without listing the folder;
    // ENOSYS where the drive does not tell names apart by letter case.
    virtual int exactEntry(const QString &folder, const QString &name, DriveEntry *entry);
    virtual int identity(const QString &path, FileIdentity *identity) = 0;

    virtual int readBytes(const QString &path, qint64 offset, char *buffer, qint64 count,
                          qint64 *read) = 0;
    // Opens a file for reading piece by piece; the source ends when it gives 0 bytes. The
    // permissions of the file (for a copy's execute bits) come in *permissions.
    virtual int openForReading(const QString &path, ByteSource *source, unsigned *permissions) = 0;
    // Replaces or creates a file; never leaves it truncated, atomic where the drive allows.
    virtual int replaceFile(const QString &path, const ByteSource &source,
                            const ReplaceOptions &options) = 0;
    // Replaces and removes several files, each whole or not at all, in one go where the
    // drive can; (*errors)[i] is change i's errno. Here: one by one.
    virtual void replaceFiles(const std::vector<FileChange> &changes, std::vector<int> *errors);

    virtual int removeFile(const QString &path) = 0;
    virtual int makeFolder(const QString &path) = 0;
    virtual int removeFolder(const QString &path) = 0;
    // Renames an entry within the drive, never replacing an existing one (EEXIST).
    virtual int rename(const QString &from, const QString &to) = 0;
    // Sets exactly these DOS attributes (the directory bit ignored).
    virtual int setAttributes(const QString &path, unsigned attributes) = 0;

    // The host path of a path on the drive; only a folder drive has one ("" elsewhere).
    virtual QString hostPath(const QString &path) const = 0;

    // What the drive's tools said of its last failure, in their own words, where an errno
    // does not say it all; "" elsewhere.
    virtual QString failureWords() const { return QString(); }

    // EACCES when a write of path under WritesWithoutLinks would be refused for a link
    // (a folder on its way is one, or path itself is one that leaves its folder), names
    // matched letter case aside; 0 otherwise, also for a path that is not there yet. A
    // drive that holds no links has none in the way.
    virtual int linkOnTheWay(const QString &path) const;
};

// While one lives, on the thread that made it, a drive writes only through folders of its
// own: each folder on the way from the root is opened without following a symbolic link
// and the write is made inside the folder so held, whatever is put in its place meanwhile;
// the entry written is no link that leaves that folder or leads nowhere. A write that
// would break the rule fails with EACCES and changes nothing.
class WritesWithoutLinks {
public:
    WritesWithoutLinks();
    ~WritesWithoutLinks();
    WritesWithoutLinks(const WritesWithoutLinks &) = delete;
    WritesWithoutLinks &operator=(const WritesWithoutLinks &) = delete;

    static bool inForce();
};

} // namespace platform
