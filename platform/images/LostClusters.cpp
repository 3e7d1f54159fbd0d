/*
 * Finds the clusters that a FAT volume inside an image marks as used though no folder leads to
 * them, and frees them. The boot sector gives the geometry, the first FAT copy in use is loaded,
 * and a walk from the root folder marks the clusters that files and folders occupy; used entries
 * left unmarked are lost. The walk gives up at the first inconsistency, and writing starts only
 * after it has succeeded, because on a damaged volume an unmarked cluster may still belong to a
 * file. After that the FAT copies in use are rewritten, and then the free count of a FAT32.
 */
#include "platform/images/LostClusters.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatReader.h"

#include <QByteArray>
#include <QtEndian>
#include <deque>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The volume as the reader sees it, and the FAT copies in use: all of them, or the
// active one of a FAT32 with mirroring off.
struct Volume : FatGeometry {
    unsigned firstFat = 0, lastFat = 0;
};

bool volumeOf(const char *boot, Volume *volume)
{
    static_cast<FatGeometry &>(*volume) = fatGeometry(boot);
    if (volume->bits == 0)
        return false;
    // FAT32 cluster numbers have 28 bits; the reserved top four would make a valid root fail the
    // range check in follow().
    volume->rootCluster &= 0x0FFFFFFF;
    volume->firstFat = volume->mirrored ? 0 : volume->activeFat;
    volume->lastFat = volume->mirrored ? volume->fats - 1 : volume->activeFat;
    // The FAT must be long enough for its clusters and the two reserved entries at its front: 1000
    // clusters of FAT16 need 1002 * 16 / 8 = 2004 bytes. A mirrored volume with no FATs, whose
    // lastFat wraps around, fails the first test.
    return volume->firstFat < volume->fats
        && qint64((quint64(volume->clusters) + 2) * volume->bits / 8) <= volume->fatBytes;
}

void freeEntry(QByteArray &fat, int bits, quint32 cluster)
{
    auto *bytes = reinterpret_cast<uchar *>(fat.data());
    if (bits == 32) {
        // The top four bits are reserved and kept.
        qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes + 4 * cluster) & 0xF0000000, bytes + 4 * cluster);
    } else if (bits == 16) {
        qToLittleEndian<quint16>(0, bytes + 2 * cluster);
    } else {
        // Two FAT12 entries share three bytes, so the neighbour's four bits are kept. Cluster 5
        // starts at byte 5 * 3 / 2 = 7 and owns the upper 12 bits of the pair; the low four belong
        // to cluster 4.
        uchar *at = bytes + cluster * 3 / 2;
        const quint16 pair = qFromLittleEndian<quint16>(at);
        qToLittleEndian<quint16>(cluster % 2 == 0 ? pair & 0xF000 : pair & 0x000F, at);
    }
}

// The values from which an entry ends its chain, and the bad cluster's mark.
quint32 chainEnd(int bits) { return bits == 12 ? 0xFF8 : bits == 16 ? 0xFFF8 : 0x0FFFFFF8; }
quint32 badCluster(int bits) { return chainEnd(bits) - 1; }

// Good for one pass: the marks are not cleared, so a second would take them for crossed chains.
// The volume and the FAT are held by reference and must outlive it.
class Walk {
public:
    Walk(int fd, qint64 offset, const Volume &volume, const QByteArray &fat)
        : m_fd(fd), m_offset(offset), m_volume(volume), m_fat(fat), m_reached(volume.clusters + 2, false)
    {
    }

    // Marks every cluster some folder reaches; false when the volume is not whole.
    bool reachAll()
    {
        std::deque<QByteArray> folders;
        QByteArray root;
        if (m_volume.bits == 32) {
            // The root of a FAT32 is a chain like any folder's, so its clusters are marked too;
            // the fixed root area of FAT12 and FAT16 lies outside the clusters.
            if (!follow(m_volume.rootCluster, &root))
                return false;
        } else {
            root.resize(m_volume.rootBytes);
            if (readAt(m_fd, m_offset + m_volume.rootOffset, root.data(), root.size()) != root.size())
                return false;
        }
        folders.push_back(std::move(root));
        while (!folders.empty()) {
            const QByteArray folder = std::move(folders.front());
            folders.pop_front();
            for (qsizetype at = 0; at + 32 <= folder.size(); at += 32) {
                const auto *entry = reinterpret_cast<const uchar *>(folder.constData() + at);
                if (entry[0] == 0x00)
                    break;
                const uchar attributes = entry[11];
                // Deleted entries, long-name pieces, the volume label, "." and "..".
                if (entry[0] == 0xE5 || attributes == 0x0F || (attributes & 0x08) != 0 || entry[0] == '.')
                    continue;
                quint32 first = qFromLittleEndian<quint16>(entry + 26);
                if (m_volume.bits == 32)
                    first |= quint32(qFromLittleEndian<quint16>(entry + 20)) << 16;
                // An empty file owns no chain.
                if (first == 0)
                    continue;
                QByteArray contents;
                // A file's chain is only marked; a folder's is also read, and queued for its own
                // entries.
                if (!follow(first, (attributes & 0x10) != 0 ? &contents : nullptr))
                    return false;
                if ((attributes & 0x10) != 0)
                    folders.push_back(std::move(contents));
            }
        }
        return true;
    }

    bool reached(quint32 cluster) const { return m_reached[cluster]; }

private:
    // Marks a chain, reading it into *contents when asked (a folder's).
    bool follow(quint32 cluster, QByteArray *contents)
    {
        for (;;) {
            // A cluster met twice means a loop or two chains that cross. Refusing it also bounds
            // the walk, as no cluster is followed a second time.
            if (cluster < 2 || cluster >= m_volume.clusters + 2 || m_reached[cluster])
                return false;
            m_reached[cluster] = true;
            if (contents) {
                const qsizetype at = contents->size();
                contents->resize(at + m_volume.clusterBytes);
                // Cluster numbers start at 2: with 4096-byte clusters, cluster 5 lies 3 * 4096 =
                // 12288 bytes into the data area.
                const qint64 from = m_offset + m_volume.dataOffset + qint64(cluster - 2) * m_volume.clusterBytes;
                if (readAt(m_fd, from, contents->data() + at, m_volume.clusterBytes) != m_volume.clusterBytes)
                    return false;
            }
            const quint32 next = fatEntry(m_fat, m_volume.bits, cluster);
            if (next >= chainEnd(m_volume.bits))
                return true;
            // Any other bad link, such as 1 or a number past the volume, is caught by the range
            // check on the next turn.
            if (next == 0 || next == badCluster(m_volume.bits))
                return false;
            cluster = next;
        }
    }

    int m_fd;
    qint64 m_offset;
    const Volume &m_volume;
    const QByteArray &m_fat;
    std::vector<bool> m_reached;
};

} // namespace

int freeLostClusters(int fd, qint64 offset)
{
    char boot[512];
    Volume volume;
    if (readAt(fd, offset, boot, sizeof boot) != qint64(sizeof boot) || !volumeOf(boot, &volume))
        return -1;
    QByteArray fat(volume.fatBytes, Qt::Uninitialized);
    const auto fatAt = [&](unsigned copy) { return offset + volume.fatOffset + copy * volume.fatBytes; };
    if (readAt(fd, fatAt(volume.firstFat), fat.data(), fat.size()) != fat.size())
        return -1;
    Walk walk(fd, offset, volume, fat);
    if (!walk.reachAll())
        return -1;
    std::vector<quint32> lost;
    for (quint32 cluster = 2; cluster < volume.clusters + 2; ++cluster) {
        const quint32 entry = fatEntry(fat, volume.bits, cluster);
        // Free and bad entries are no loss: on FAT16, 0x0000 and 0xFFF7 are passed over, while an
        // unreached 0xFFFF is a lost chain's last cluster.
        if (entry != 0 && entry != badCluster(volume.bits) && !walk.reached(cluster))
            lost.push_back(cluster);
    }
    if (lost.empty())
        return 0;
    // Each copy in use is freed on its own bytes, so that nothing else of it changes.
    for (unsigned copy = volume.firstFat; copy <= volume.lastFat; ++copy) {
        QByteArray bytes(volume.fatBytes, Qt::Uninitialized);
        if (readAt(fd, fatAt(copy), bytes.data(), bytes.size()) != bytes.size())
            return -1;
        for (const quint32 cluster : lost)
            freeEntry(bytes, volume.bits, cluster);
        if (::lseek(fd, fatAt(copy), SEEK_SET) < 0 || writeAll(fd, bytes.constData(), bytes.size()) != 0)
            return -1;
    }
    // FAT32 counts its free clusters; an unknown count stays unknown.
    if (volume.fsInfoOffset != 0) {
        uchar info[512];
        const qint64 at = offset + volume.fsInfoOffset;
        // Without both signatures the sector is not taken for an FSInfo sector and stays
        // untouched. That is no failure, since the clusters are already freed in the FAT.
        if (readAt(fd, at, reinterpret_cast<char *>(info), sizeof info) == qint64(sizeof info)
            && qFromLittleEndian<quint32>(info) == 0x41615252 && qFromLittleEndian<quint32>(info + 484) == 0x61417272) {
            const quint32 free = qFromLittleEndian<quint32>(info + 488);
            if (free != 0xFFFFFFFF) {
                qToLittleEndian<quint32>(free + quint32(lost.size()), info + 488);
                if (::lseek(fd, at + 488, SEEK_SET) < 0 || writeAll(fd, reinterpret_cast<char *>(info + 488), 4) != 0)
                    return -1;
            }
        }
    }
    return int(lost.size());
}

} // namespace platform
