#pragma once
#include "platform/drives/Drive.h"
#include <QChar>
#include <QString>

// Windows paths to drive entries: "X:\A\B", "/" counting as "\", relative paths against
// the current folder of their drive (or of the current drive), "." and ".." resolved as
// text and never above the root, each component matched against its folder's entries
// (exactly first, else without regard to case in sorted order, else by 8.3 alias).
namespace platform {

enum class Resolution {
    Found,        // the entry exists
    Missing,      // every folder on the way exists, the last component does not
    MissingOnWay, // a folder on the way is missing, or is a file
    Empty,        // the path is ""
    BadName,      // a forbidden component or no drive letter a drive could have
    NoDrive,      // a letter without a drive
    NotReady,     // a drive whose medium (its folder) is missing
    HostError,    // the host refused to show a folder on the way
};

struct ResolvedPath {
    Resolution outcome = Resolution::Empty;
    QChar letter;
    Drive *drive = nullptr;
    // The drive-relative folder of the entry, spelt as on disk.
    QString folder;
    // The entry's name: as on disk when found, as given when missing; "" for the root.
    QString name;
    DriveEntry entry; // when found
    int error = 0;    // the errno of a host error
    bool isRoot = false;

    bool found() const { return outcome == Resolution::Found; }
    // The drive-relative path of the entry.
    QString path() const;
};

ResolvedPath resolvePath(const QString &windowsPath);
// Resolves the folder a path's last component lies in; the last component comes back
// in *last as given (a pattern, or a name to make), "" when the path ends in "\" or
// names only a drive. The outcome tells of the folder.
ResolvedPath resolveFolderOf(const QString &windowsPath, QString *last);

// A path made whole as Windows makes it: against the current drive and that drive's
// current folder, "." and ".." taken out as text ("Rel2" from C:\SOURCE is
// "C:\SOURCE\Rel2"); the drive letter as typed. A path no drive could have comes back
// as given, for the services to refuse.
QString fullWindowsPath(const QString &windowsPath);

// The Windows path of a drive-relative path: "C:\WINDOWS\LOGOW.SYS", "C:\".
QString windowsPathOf(QChar letter, const QString &drivePath);

} // namespace platform
