#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// The entries of a FAT folder, from its bytes, as Windows 95 wrote them: a long name in
// UTF-16 before its 8.3 entry, checked by sequence numbers and the alias's checksum; the
// 8.3 names in DOS code page 850 (the Western one, and mtools' own, so that what our
// writes name reads back the same). Deleted entries, volume labels, "." and ".." are no
// entries.
namespace platform {

struct FatEntry {
    // The long name; else the 8.3 name in the letter case the entry asks for.
    QString name;
    // The 8.3 name as stored, "NAME.EXT".
    QString shortName;
    unsigned attributes = 0; // the entry's byte: read-only, hidden, system, directory, archive
    quint32 firstCluster = 0;
    qint64 size = 0;
    bool folder() const;
};

// Every entry of the 32-byte records in bytes, up to the first that ends the folder.
std::vector<FatEntry> fatFolderEntries(const QByteArray &bytes);

} // namespace platform
