#pragma once
#include "platform/images/FatFolder.h"
#include <QByteArray>
#include <unordered_map>
#include <QString>
#include <QtGlobal>
#include <vector>

// A FAT12, FAT16 or FAT32 volume read in our own process, never written: its geometry
// from the boot sector, its cluster chains, its folders and files, at offset bytes into
// an open host file (a raw image, or the raw view of a served one). A chain that loops
// or leaves the volume is refused (EIO), never followed. Every call gives 0 or an errno.
namespace platform {

// What the boot sector says of a volume; bits 0 when it describes no FAT volume.
struct FatGeometry {
    int bits = 0; // 12, 16 or 32
    qint64 sectorBytes = 0;
    qint64 clusterBytes = 0;
    qint64 fatOffset = 0; // of the first FAT, from the volume's start
    qint64 fatBytes = 0; // of each FAT
    unsigned fats = 0;
    // FAT32 may keep only one FAT in use (mirroring off): that one.
    bool mirrored = true;
    unsigned activeFat = 0;
    qint64 rootOffset = 0; // FAT12 and FAT16: the fixed root folder
    qint64 rootBytes = 0;
    quint32 rootCluster = 0; // FAT32: the first cluster of the root folder
    qint64 dataOffset = 0; // of cluster 2
    quint32 clusters = 0; // data clusters, numbered from 2
    unsigned char media = 0; // the media byte, which entry 0 of the FAT repeats
    qint64 fsInfoOffset = 0; // FAT32: its count of free clusters, where it keeps one
    // The highest cluster number the FAT and the volume both hold.
    quint32 lastCluster() const;
};

FatGeometry fatGeometry(const char *bootSector);

// The entry of a cluster in a FAT of those bits held whole in memory (FAT32's top four
// bits, which are reserved, left out).
quint32 fatEntry(const QByteArray &fat, int bits, quint32 cluster);

class FatReader {
public:
    // The volume at offset bytes into fd, which stays open for as long as the reader.
    FatReader(int fd, qint64 offset) : m_fd(fd), m_offset(offset) {}

    // Reads the boot sector; EIO when it describes no FAT volume.
    int open();
    const FatGeometry &geometry() const { return m_geometry; }

    // The clusters of the chain from first, in order; at most maxClusters of them when
    // given (a file needs no more than its size). EIO for a chain that loops, leaves the
    // volume, meets a free or bad cluster, or ends before maxClusters where asked to.
    int chain(quint32 first, std::vector<quint32> *clusters, qint64 maxClusters = -1);
    // The entry of FAT for a cluster.
    int nextCluster(quint32 cluster, quint32 *next);

    // The entries of a folder by its path ("" the root, "A/B"), each component matched
    // by its spelling first, else without regard to case, else by its 8.3 name.
    int list(const QString &folder, std::vector<FatEntry> *entries);
    int entry(const QString &path, FatEntry *entry);
    // Up to count bytes of a file from offset (count -1: to its end).
    int read(const QString &path, qint64 offset, qint64 count, QByteArray *bytes);
    int read(const FatEntry &file, qint64 offset, qint64 count, QByteArray *bytes);

private:
    int readVolume(qint64 at, char *buffer, qint64 count) const;
    int folderBytes(quint32 firstCluster, bool root, QByteArray *bytes);
    int folderEntries(quint32 firstCluster, bool root, const std::vector<FatEntry> **entries);

    int m_fd;
    qint64 m_offset;
    FatGeometry m_geometry;
    // Pieces of the FAT in use, by their number, as read.
    std::unordered_map<qint64, QByteArray> m_fatPieces;
    // Folders as read, by their first cluster (0 the root); the entries stay put.
    std::unordered_map<quint32, std::vector<FatEntry>> m_folders;
};

} // namespace platform
