/*
 * Checks that the FAT of a drive image holds together, answering with words for the first fault
 * met or an empty string when none is found. The table is examined by itself first: links in
 * range, no chains meeting, no loops. Then the folders near the root are read breadth first, and
 * each entry must start a chain of its own. The second pass relies on the first, both for chains
 * that end and for the incoming counts that tell a chain's start from its middle.
 */
#include "platform/images/FatChains.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatReader.h"

#include <QtEndian>
#include <deque>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

// The folders read for their entries: the root, its folders and theirs. The system's
// pictures, MSDOS.SYS, staging folders and a program folder's sets all lie there.
constexpr int deepestFolder = 2;

class Fat {
public:
    Fat(const QByteArray &fat, int bits, quint32 clusters) : m_fat(fat), m_bits(bits)
    {
        // Only the entries the FAT has room for count.
        const quint64 room = quint64(fat.size()) * 8 / quint64(bits);
        // Clusters are numbered from 2, hence the two extra entries. A 512-byte FAT12 has room for
        // 4096 / 12 = 341 entries, so 300 clusters give a count of 302, but 400 give only 341. The
        // sum is made in 64 bits so that it cannot wrap.
        m_count = quint32(qMin<quint64>(quint64(clusters) + 2, room));
        m_end = bits == 12 ? 0xFF8 : bits == 16 ? 0xFFF8 : 0x0FFFFFF8;
    }
    quint32 count() const { return m_count; }
    quint32 at(quint32 cluster) const { return fatEntry(m_fat, m_bits, cluster); }
    bool isEnd(quint32 value) const { return value >= m_end; }
    bool isBad(quint32 value) const { return value == m_end - 1; }
    // Tested before at() wherever a cluster number comes from the disk, so that only entries
    // within count() are looked up.
    bool isNext(quint32 value) const { return value >= 2 && value < m_count; }

private:
    // A reference, so the FAT's bytes must outlive this object.
    const QByteArray &m_fat;
    int m_bits;
    quint32 m_count = 0;
    quint32 m_end = 0;
};

// The FAT alone: every chain ends where it should, no two meet, none loops.
QString brokenChains(const Fat &fat, std::vector<quint8> *incoming)
{
    incoming->assign(fat.count(), 0);
    for (quint32 cluster = 2; cluster < fat.count(); ++cluster) {
        const quint32 next = fat.at(cluster);
        if (next == 0 || fat.isEnd(next) || fat.isBad(next))
            continue;
        if (!fat.isNext(next))
            return QStringLiteral("a chain of its FAT leads outside the drive");
        if (fat.at(next) == 0)
            return QStringLiteral("a chain of its FAT ends in a free cluster");
        // The first link to a cluster finds 0 and passes, the second finds 1 and stops the check.
        // After a full pass each count is 0 or 1, and 0 on a used cluster marks a chain's start.
        if ((*incoming)[next]++ != 0)
            return QStringLiteral("a chain of its FAT runs into another one or into itself");
    }
    // With no two chains meeting, what no chain's start reaches lies on a loop.
    std::vector<bool> reached(fat.count(), false);
    for (quint32 start = 2; start < fat.count(); ++start) {
        if (fat.at(start) == 0 || (*incoming)[start] != 0)
            continue;
        for (quint32 cluster = start; fat.isNext(cluster) && !reached[cluster]; cluster = fat.at(cluster))
            reached[cluster] = true;
    }
    // With 5 leading to 6 and 6 back to 5, both have an incoming link, so neither was taken as a
    // start and both are still unreached.
    for (quint32 cluster = 2; cluster < fat.count(); ++cluster) {
        if (fat.at(cluster) != 0 && !reached[cluster])
            return QStringLiteral("a chain of its FAT runs in a loop");
    }
    return QString();
}

struct Folder {
    quint32 cluster = 0; // 0: the fixed root of FAT12 and FAT16
    int depth = 0;
};

// A folder's entries, cluster by cluster; false when one cannot be read.
bool readFolder(int fd, qint64 offset, const FatGeometry &geometry, const Fat &fat, const Folder &folder,
                QByteArray *entries)
{
    if (folder.cluster == 0) {
        entries->resize(geometry.rootBytes);
        return readAt(fd, offset + geometry.rootOffset, entries->data(), entries->size()) == entries->size();
    }
    entries->clear();
    quint32 count = 0;
    // The count bounds the walk by the size of the FAT, whatever the links say.
    for (quint32 cluster = folder.cluster; fat.isNext(cluster) && count < fat.count(); cluster = fat.at(cluster), ++count) {
        const qsizetype at = entries->size();
        entries->resize(at + geometry.clusterBytes);
        // Cluster 2 is the first of the data area, so cluster 5 begins three clusters past
        // dataOffset.
        const qint64 where = offset + geometry.dataOffset + qint64(cluster - 2) * geometry.clusterBytes;
        if (readAt(fd, where, entries->data() + at, geometry.clusterBytes) != geometry.clusterBytes)
            return false;
    }
    return true;
}

} // namespace

QString brokenFatChains(int fd, qint64 offset, const FatGeometry &geometry, const QByteArray &fat)
{
    const int bits = geometry.bits;
    if (bits == 0)
        return QString();
    const Fat table(fat, bits, geometry.clusters);
    if (table.count() < 2)
        return QString();
    // Entry 0 repeats the boot sector's media byte.
    if ((table.at(0) & 0xFF) != geometry.media)
        return QStringLiteral("its FAT does not begin with the drive's media byte");
    std::vector<quint8> incoming;
    if (const QString broken = brokenChains(table, &incoming); !broken.isEmpty())
        return broken;

    // The entries of the folders near the root: each starts a chain of its own.
    std::unordered_set<quint32> starts;
    std::deque<Folder> folders;
    if (bits == 32) {
        // The top four bits of a FAT32 entry are not part of the cluster number.
        const quint32 root = geometry.rootCluster & 0x0FFFFFFF;
        if (!table.isNext(root) || table.at(root) == 0)
            return QStringLiteral("its root folder lies outside its clusters in use");
        // Entered like any other start, so an entry that points back at the root's cluster is
        // refused as a duplicate.
        starts.insert(root);
        folders.push_back({root, 0});
    } else {
        folders.push_back({0, 0});
    }
    QByteArray entries;
    while (!folders.empty()) {
        const Folder folder = folders.front();
        folders.pop_front();
        if (!readFolder(fd, offset, geometry, table, folder, &entries))
            return QStringLiteral("a folder cannot be read whole");
        for (qsizetype at = 0; at + 32 <= entries.size(); at += 32) {
            const char *entry = entries.constData() + at;
            const quint8 first = quint8(entry[0]);
            // A zero first byte ends the folder; what follows it is not looked at.
            if (first == 0)
                break;
            const quint8 attributes = quint8(entry[11]);
            // Deleted entries, long-name parts, the volume label, "." and "..".
            if (first == 0xE5 || (attributes & 0x3F) == 0x0F || (attributes & 0x08) || first == '.')
                continue;
            const bool isFolder = attributes & 0x10;
            // FAT32 splits the number: a high word of 1 and a low word of 2 make 0x00010002. For
            // FAT12 and FAT16 the high word is left unread.
            quint32 start = qFromLittleEndian<quint16>(entry + 26);
            if (bits == 32)
                start |= quint32(qFromLittleEndian<quint16>(entry + 20)) << 16;
            // An empty file owns no cluster, but a folder needs one.
            if (start == 0) {
                if (isFolder)
                    return QStringLiteral("a folder has no cluster");
                continue;
            }
            if (!table.isNext(start))
                return QStringLiteral("a file or folder starts outside the drive");
            if (table.at(start) == 0)
                return QStringLiteral("a file or folder starts in a free cluster");
            if (incoming[start] != 0)
                return QStringLiteral("a file or folder starts inside another one's chain");
            // Two entries naming the same first cluster both pass the incoming test, as no FAT
            // link leads there; only this set tells them apart.
            if (!starts.insert(start).second)
                return QStringLiteral("two files or folders start in one cluster");
            // Folders found at depth 2 have their start checked but are not read themselves.
            if (isFolder && folder.depth < deepestFolder)
                folders.push_back({start, folder.depth + 1});
        }
    }
    return QString();
}

} // namespace platform
