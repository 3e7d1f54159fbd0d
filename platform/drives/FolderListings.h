#pragma once
#include "platform/drives/Drive.h"
#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The cache of folder listings, in the manner of an emulator's directory cache: a
// lookup never rescans a folder that has not changed. A listing is reused only while
// the folder's freshness token is unchanged and was more than 2 seconds old when it was
// taken (FAT keeps times to 2 seconds); every write through the layer drops what it
// touches; the explicit refreshes drop everything (forgetFolderListings).
namespace platform {

class FolderListing {
public:
    FolderListing(std::vector<DriveEntry> entries, Freshness freshness, bool reusable);

    // Sorted without regard to case first, then exactly: the order of Dir.
    const std::vector<DriveEntry> &entries() const { return m_entries; }
    const QString &foldedName(qsizetype index) const { return m_folded.at(index); }
    // An entry by name: an exact match first, else the first match without regard to
    // case, else a match of an 8.3 alias. -1 when none.
    qsizetype find(const QString &name) const;
    // The 8.3 alias of an entry: the drive's own, else the one Windows 95 would make.
    const QString &shortName(qsizetype index) const;

    const Freshness &freshness() const { return m_freshness; }
    bool reusable() const { return m_reusable; }

private:
    void makeShortNames() const;

    std::vector<DriveEntry> m_entries;
    QStringList m_folded;
    QHash<QString, qsizetype> m_byName;
    QHash<QString, qsizetype> m_byFoldedName;
    Freshness m_freshness;
    bool m_reusable;
    mutable std::optional<QStringList> m_shortNames;
    mutable QHash<QString, qsizetype> m_byShortName;
};

// The listing of a folder of a drive; 0 or an errno.
int folderListing(Drive &drive, const QString &folder, std::shared_ptr<const FolderListing> *listing);
// One entry of a folder by name, as FolderListing::find matches it; ENOENT when none.
// A folder changed too lately for its listing to be trusted is not rescanned for a
// name that exists exactly.
int findEntry(Drive &drive, const QString &folder, const QString &name, DriveEntry *entry);

// What a write through the layer drops: one folder's listing, or a folder's and every
// listing below it (a folder renamed or removed).
void forgetListing(const Drive &drive, const QString &folder);
void forgetListingsUnder(const Drive &drive, const QString &folder);
void forgetListingsOf(const Drive &drive);
// Every listing of every drive (the explicit refreshes).
void forgetAllListings();

// How many entries the scans of this process have looked at so far (a large folder
// should be scanned once for what needs it).
quint64 scannedEntries();

// The folder of a drive-relative path ("" for an entry of the root) and the join of a
// folder and a name.
QString parentFolder(const QString &path);
QString childPath(const QString &folder, const QString &name);

} // namespace platform
