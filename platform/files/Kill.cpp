/*
 * Deletes the files a name or pattern matches in one folder. Kill resolves the folder, checks each
 * part of the pattern, collects the matching names, and only then passes them one by one to
 * deleteOne, which checks and removes. Collecting first keeps the search apart from the changes it
 * leads to.
 */
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"
#include "platform/files/NamePattern.h"
#include "platform/vocabulary/WindowsNames.h"

namespace platform {

namespace {

// What a delete matches: normal files; hidden and system files and folders never.
bool isDeletable(const DriveEntry &entry)
{
    // Either bit alone is enough to spare a file; read-only is not tested here, so such a file
    // matches and then fails in deleteOne.
    return !entry.folder && !(entry.attributes & (AttributeHidden | AttributeSystem));
}

Status deleteOne(Drive &drive, QChar letter, const QString &path)
{
    const QString windowsPath = windowsPathOf(letter, path);
    DriveEntry now;
    // The attributes are asked for again because a match may come from a cached listing.
    if (const int error = drive.entry(path, &now))
        return failureOf(Service::Delete, error, windowsPath);
    // The host lets anyone unlink a read-only file; Windows never does.
    if (now.attributes & AttributeReadOnly)
        return Status::failure(ErrorKind::PathFileAccess, windowsPath);
    if (const int error = drive.removeFile(path))
        return failureOf(Service::Delete, error, windowsPath);
    return Status::success();
}

} // namespace

Status Kill(const QString &pathOrPattern)
{
    // An empty path is a bad name, unlike a path ending in a separator, which is a file not found.
    if (pathOrPattern.isEmpty())
        return Status::failure(ErrorKind::BadFileName, pathOrPattern);
    QString last;
    const ResolvedPath folder = resolveFolderOf(pathOrPattern, &last);
    if (Status status = failureOfResolution(Service::Delete, folder, pathOrPattern); !status.ok())
        return status;
    // A folder is no file: "C:\WINDOWS\" deletes nothing.
    if (last.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, pathOrPattern);
    const NamePattern pattern(last, NamePattern::Parts::One);
    // One bad part refuses the whole call before anything is deleted.
    for (const QString &part : pattern.parts()) {
        if (!isWindowsPattern(part))
            return Status::failure(ErrorKind::BadFileName, pathOrPattern);
    }
    Drive &drive = *folder.drive;
    const QString folderPath = folder.path();

    QStringList matches;
    // Without wildcards a single lookup replaces the listing. An error from findEntry leaves the
    // matches empty, so it ends as FileNotFound; entry.name carries the name the drive has,
    // whatever spelling was asked for.
    if (!pattern.hasWildcards() && pattern.parts().size() == 1) {
        DriveEntry entry;
        if (findEntry(drive, folderPath, pattern.parts().first(), &entry) == 0 && isDeletable(entry))
            matches.append(entry.name);
    } else {
        std::shared_ptr<const FolderListing> listing;
        if (const int error = folderListing(drive, folderPath, &listing))
            return failureOf(Service::Delete, error, pathOrPattern);
        const std::vector<DriveEntry> &entries = listing->entries();
        // The index ties each entry to its folded name in the same listing, which spares folding
        // every name again.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (isDeletable(entries[i]) && pattern.matchesFolded(listing->foldedName(qsizetype(i))))
                matches.append(entries[i].name);
        }
    }
    if (matches.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, pathOrPattern);

    // Every match that can go goes; the first failure is what the caller hears.
    Status first = Status::success();
    // With three matches and the second read-only, the first and third are deleted and
    // PathFileAccess is returned for the second.
    for (const QString &name : matches) {
        const Status deleted = deleteOne(drive, folder.letter, childPath(folderPath, name));
        if (first.ok() && !deleted.ok())
            first = deleted;
    }
    forgetListing(drive, folderPath);
    return first;
}

} // namespace platform
