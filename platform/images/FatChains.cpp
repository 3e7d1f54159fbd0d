#include "platform/images/FatChains.h"
#include "platform/drives/Descriptor.h"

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
        m_count = quint32(qMin<quint64>(quint64(clusters) + 2, room));
        m_end = bits == 12 ? 0xFF8 : bits == 16 ? 0xFFF8 : 0x0FFFFFF8;
    }
    quint32 count() const { return m_count; }
    quint32 at(quint32 cluster) const
    {
        const char *data = m_fat.constData();
        if (m_bits == 16)
            return qFromLittleEndian<quint16>(data + 2 * qsizetype(cluster));
        if (m_bits == 32)
            return qFromLittleEndian<quint32>(data + 4 * qsizetype(cluster)) & 0x0FFFFFFF;
        const qsizetype at = qsizetype(cluster) * 3 / 2;
        const quint16 pair = quint16(quint8(data[at]) | quint16(quint8(data[at + 1])) << 8);
        return cluster & 1 ? pair >> 4 : pair & 0xFFF;
    }
    bool isEnd(quint32 value) const { return value >= m_end; }
    bool isBad(quint32 value) const { return value == m_end - 1; }
    bool isNext(quint32 value) const { return value >= 2 && value < m_count; }

private:
    const QByteArray &m_fat;
    int m_bits;
    quint32 m_count = 0;
    quint32 m_end = 0;
};

struct Geometry {
    qint64 sector = 512;
    qint64 cluster = 0;       // bytes
    qint64 dataStart = 0;     // bytes from the volume's start
    qint64 rootStart = 0;     // FAT12 and FAT16: the fixed root's bytes
    qint64 rootBytes = 0;
    quint32 rootCluster = 0;  // FAT32
    quint32 clusters = 0;
    quint8 media = 0;
};

Geometry geometryOf(const char *boot, int bits)
{
    Geometry geometry;
    const quint16 sector = qFromLittleEndian<quint16>(boot + 11);
    if (sector >= 512)
        geometry.sector = sector;
    const unsigned perCluster = quint8(boot[13]);
    const quint64 reserved = qFromLittleEndian<quint16>(boot + 14);
    const unsigned fats = quint8(boot[16]);
    const quint64 rootEntries = qFromLittleEndian<quint16>(boot + 17);
    const quint64 total16 = qFromLittleEndian<quint16>(boot + 19);
    geometry.media = quint8(boot[21]);
    const quint64 fat16Size = qFromLittleEndian<quint16>(boot + 22);
    const quint64 total = total16 != 0 ? total16 : qFromLittleEndian<quint32>(boot + 32);
    const quint64 fatSectors = fat16Size != 0 ? fat16Size : qFromLittleEndian<quint32>(boot + 36);
    const quint64 rootSectors = (rootEntries * 32 + quint64(geometry.sector) - 1) / quint64(geometry.sector);
    const quint64 data = reserved + fats * fatSectors + rootSectors;
    if (perCluster == 0 || total <= data)
        return geometry;
    geometry.cluster = qint64(perCluster) * geometry.sector;
    geometry.clusters = quint32((total - data) / perCluster);
    geometry.dataStart = qint64(data) * geometry.sector;
    geometry.rootStart = qint64(reserved + fats * fatSectors) * geometry.sector;
    geometry.rootBytes = qint64(rootEntries) * 32;
    if (bits == 32)
        geometry.rootCluster = qFromLittleEndian<quint32>(boot + 44) & 0x0FFFFFFF;
    return geometry;
}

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
bool readFolder(int fd, qint64 offset, const Geometry &geometry, const Fat &fat, const Folder &folder,
                QByteArray *entries)
{
    if (folder.cluster == 0) {
        entries->resize(geometry.rootBytes);
        return readAt(fd, offset + geometry.rootStart, entries->data(), entries->size()) == entries->size();
    }
    entries->clear();
    quint32 count = 0;
    for (quint32 cluster = folder.cluster; fat.isNext(cluster) && count < fat.count(); cluster = fat.at(cluster), ++count) {
        const qsizetype at = entries->size();
        entries->resize(at + geometry.cluster);
        const qint64 where = offset + geometry.dataStart + qint64(cluster - 2) * geometry.cluster;
        if (readAt(fd, where, entries->data() + at, geometry.cluster) != geometry.cluster)
            return false;
    }
    return true;
}

} // namespace

QString brokenFatChains(int fd, qint64 offset, const char *boot, const QByteArray &fat, int bits)
{
    const Geometry geometry = geometryOf(boot, bits);
    if (geometry.cluster == 0)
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
        if (!table.isNext(geometry.rootCluster) || table.at(geometry.rootCluster) == 0)
            return QStringLiteral("its root folder lies outside its clusters in use");
        starts.insert(geometry.rootCluster);
        folders.push_back({geometry.rootCluster, 0});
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
            if (first == 0)
                break;
            const quint8 attributes = quint8(entry[11]);
            // Deleted entries, long-name parts, the volume label, "." and "..".
            if (first == 0xE5 || (attributes & 0x3F) == 0x0F || (attributes & 0x08) || first == '.')
                continue;
            const bool isFolder = attributes & 0x10;
            quint32 start = qFromLittleEndian<quint16>(entry + 26);
            if (bits == 32)
                start |= quint32(qFromLittleEndian<quint16>(entry + 20)) << 16;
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
            if (!starts.insert(start).second)
                return QStringLiteral("two files or folders start in one cluster");
            if (isFolder && folder.depth < deepestFolder)
                folders.push_back({start, folder.depth + 1});
        }
    }
    return QString();
}

} // namespace platform
