#pragma once
#include "platform/vocabulary/Attributes.h"
#include "platform/vocabulary/ErrorKind.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The file statements of the Visual Basic runtime over the machine's drives. Every path
// is a Windows path ("C:\WINDOWS\LOGOW.SYS"), absolute or relative to the current folder.
namespace platform {

// Dir: every entry matching a name or pattern ("*", "?", several joined by ";"), in a
// stable case-insensitive order; normal files always, hidden, system and folders when
// the mask asks for them; "." and ".." first for a non-root folder when folders are
// asked. A missing folder or drive or a bad name gives no entry.
QStringList Dir(const QString &pathOrPattern, unsigned attributeMask = AttributeNormal);

// The same search with each entry's attributes as the search found them, the way the
// kernel's find-first data carries them: one listing tells folders from files.
struct DirectoryEntry {
    QString name;
    unsigned attributes = AttributeNormal;
};
QList<DirectoryEntry> DirEntries(const QString &pathOrPattern, unsigned attributeMask = AttributeNormal);

Status FileCopy(const QString &source, const QString &target);
Status Kill(const QString &pathOrPattern);
Status MkDir(const QString &path);
Status RmDir(const QString &path);
Status Name(const QString &oldPath, const QString &newPath);

// Get on a file opened for binary: up to count bytes at offset into buffer; *read tells
// how many came (a short file gives what is there).
Status readBytes(const QString &path, qint64 offset, char *buffer, qint64 count, qint64 *read);
// FileLen: the length of a file in bytes.
Status FileLen(const QString &path, qint64 *length);
// A whole file's bytes, at most maxBytes of them: how pictures are read off a drive.
Status readFile(const QString &path, QByteArray *bytes, qint64 maxBytes = 64 * 1024 * 1024);
// Replaces (or creates) a file with the given bytes, never leaving it truncated.
Status writeFileReplacing(const QString &path, const QByteArray &bytes);

// Several files at once, each replaced by a copy of its source as FileCopy replaces it, or
// removed (no source) as Kill removes one file, and each refused as those refuse it; a
// drive that can does them all in one go. One status per change, in their order.
struct FileReplacement {
    QString source; // "": target is removed
    QString target;
};
QList<Status> replaceFiles(const QList<FileReplacement> &changes);

Status GetAttr(const QString &path, unsigned *attributes);
Status SetAttr(const QString &path, unsigned attributes);
bool SetFileAttributesA(const QString &path, unsigned attributes);

// Current drive and folder, as in DOS: each drive keeps its own current folder.
Status ChDrive(const QString &drive);
Status ChDir(const QString &path);
// The current folder of a drive ("" or a letter: the current drive), e.g. "C:\BOOTCUR".
QString CurDir(const QString &drive = QString());

// The explicit refreshes of the windows (F5 and the like) rescan every folder.
void forgetFolderListings();

// True when a write of path under WritesWithoutLinks (Drive.h) would be refused: a
// folder on its way is a symbolic link, or path itself is a link that leaves its folder,
// names matched letter case aside (a link out of the drive is no entry, yet it counts).
bool reachedThroughALink(const QString &path);

} // namespace platform
