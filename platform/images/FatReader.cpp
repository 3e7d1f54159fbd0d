/*
 * Turns a path on a FAT volume into file bytes, reading the image only through readVolume().
 * open() must succeed first, since all the later arithmetic rests on the geometry it fills from
 * the boot sector. A path is then walked from the root by list(), with folderEntries() fetching
 * each folder by its cluster chain and keeping the parsed entries. File reads take the same
 * chain(), which asks nextCluster() for one link at a time. Pieces of the FAT and parsed folders
 * stay in memory until the next open(), so a change made to the image meanwhile may go unseen.
 */
#include "platform/images/FatReader.h"
#include "platform/drives/Descriptor.h"

#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <unordered_set>

namespace platform {

namespace {

constexpr qint64 bootSectorBytes = 512;
// 4096 is no multiple of FAT12's one and a half bytes per entry, so an entry can straddle two
// pieces: that of cluster 2730 takes bytes 4095 and 4096.
constexpr qint64 fatPieceBytes = 4096;
// No FAT folder holds more than 65,536 entries of 32 bytes; a longer chain is damage.
constexpr qint64 largestFolderBytes = 65536 * 32;

bool isPowerOfTwo(unsigned value) { return value != 0 && (value & (value - 1)) == 0; }

// The entry of a folder a path's component names: its spelling first, else without
// regard to case, else its 8.3 name.
const FatEntry *matching(const std::vector<FatEntry> &entries, const QString &name)
{
    const FatEntry *loose = nullptr;
    const FatEntry *alias = nullptr;
    // The whole folder is gone through because an exact spelling further on still beats a looser
    // match already found. Of several loose matches the first one stays. The result points into
    // entries and lives no longer than they do.
    for (const FatEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
        if (!loose && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            loose = &entry;
        if (!alias && entry.shortName.compare(name, Qt::CaseInsensitive) == 0)
            alias = &entry;
    }
    return loose ? loose : alias;
}

} // namespace

quint32 FatGeometry::lastCluster() const
{
    // FAT entries count from 0 and data clusters from 2, hence entries - 1 against clusters + 1. A
    // FAT16 table of 51,200 bytes holds 25,600 entries, so on a volume of 30,000 clusters the last
    // usable one is 25,599, not 30,001.
    const qint64 entries = bits == 0 ? 0 : fatBytes * 8 / bits;
    return quint32(qMin(qint64(clusters) + 1, entries - 1));
}

FatGeometry fatGeometry(const char *boot)
{
    const auto byte = [&](int at) { return static_cast<unsigned char>(boot[at]); };
    // Stays at its defaults, bits 0, until every check below has passed, so a caller needs to test
    // bits alone.
    FatGeometry geometry;
    const unsigned sectorBytes = qFromLittleEndian<quint16>(boot + 11);
    const unsigned perCluster = byte(13);
    const unsigned reserved = qFromLittleEndian<quint16>(boot + 14);
    const unsigned fats = byte(16);
    const unsigned rootEntries = qFromLittleEndian<quint16>(boot + 17);
    const quint32 total16 = qFromLittleEndian<quint16>(boot + 19);
    const quint32 fat16Sectors = qFromLittleEndian<quint16>(boot + 22);
    // The 16-bit sector counts are 0 when the 32-bit fields further on hold the value.
    const quint64 total = total16 != 0 ? total16 : qFromLittleEndian<quint32>(boot + 32);
    const quint64 fatSectors = fat16Sectors != 0 ? fat16Sectors : qFromLittleEndian<quint32>(boot + 36);
    if (sectorBytes < 512 || sectorBytes > 4096 || !isPowerOfTwo(sectorBytes) || !isPowerOfTwo(perCluster)
        || sectorBytes * perCluster > 65536 || reserved == 0 || fats == 0 || fatSectors == 0)
        return geometry;
    // Rounded up to whole sectors: 512 entries of 32 bytes take 32 sectors of 512 bytes, and a
    // 513th would take one more.
    const quint64 rootSectors = (quint64(rootEntries) * 32 + sectorBytes - 1) / sectorBytes;
    const quint64 meta = reserved + fats * fatSectors + rootSectors;
    // Must come before the subtraction, which is unsigned and would wrap to a huge cluster count.
    if (total <= meta)
        return geometry;
    const quint64 clusters = (total - meta) / perCluster;
    // FAT32 keeps no fixed root and its FAT size in the longer field.
    const int bits = fat16Sectors == 0 ? 32 : clusters < 4085 ? 12 : 16;
    // The upper limit keeps the highest cluster number, clusters + 1, at 0x0FFFFFF6 or less, below
    // FAT32's bad-cluster mark 0x0FFFFFF7.
    if (clusters == 0 || clusters > 0x0FFFFFF5 || (bits == 32 && rootEntries != 0))
        return geometry;
    geometry.bits = bits;
    geometry.sectorBytes = sectorBytes;
    geometry.clusterBytes = qint64(sectorBytes) * perCluster;
    geometry.fats = fats;
    geometry.fatOffset = qint64(reserved) * sectorBytes;
    geometry.fatBytes = qint64(fatSectors) * sectorBytes;
    geometry.rootOffset = geometry.fatOffset + qint64(fats) * geometry.fatBytes;
    geometry.rootBytes = qint64(rootSectors) * sectorBytes;
    geometry.dataOffset = qint64(meta) * sectorBytes;
    geometry.clusters = quint32(clusters);
    geometry.media = byte(21);
    if (bits == 32) {
        const unsigned extended = qFromLittleEndian<quint16>(boot + 40);
        geometry.mirrored = (extended & 0x80) == 0;
        geometry.activeFat = extended & 0x0F;
        geometry.rootCluster = qFromLittleEndian<quint32>(boot + 44);
        const unsigned fsInfo = qFromLittleEndian<quint16>(boot + 48);
        // 0 and 0xFFFF both say there is no such sector, and one outside the reserved sectors is
        // not believed; fsInfoOffset then stays 0.
        if (fsInfo != 0 && fsInfo != 0xFFFF && fsInfo < reserved)
            geometry.fsInfoOffset = qint64(fsInfo) * sectorBytes;
    }
    return geometry;
}

// Does no bounds check: the caller must hold cluster to what fat contains.
quint32 fatEntry(const QByteArray &fat, int bits, quint32 cluster)
{
    const auto *bytes = reinterpret_cast<const uchar *>(fat.constData());
    if (bits == 32)
        return qFromLittleEndian<quint32>(bytes + 4 * qsizetype(cluster)) & 0x0FFFFFFF;
    if (bits == 16)
        return qFromLittleEndian<quint16>(bytes + 2 * qsizetype(cluster));
    // Two FAT12 entries share three bytes. Cluster 2 starts at byte 3 and takes the low 12 bits of
    // the pair; cluster 3 starts at byte 4 and takes the high 12.
    const quint16 pair = qFromLittleEndian<quint16>(bytes + qsizetype(cluster) * 3 / 2);
    return cluster % 2 == 0 ? pair & 0x0FFF : pair >> 4;
}

int FatReader::open()
{
    char boot[bootSectorBytes];
    if (const int error = readVolume(0, boot, bootSectorBytes))
        return error;
    m_geometry = fatGeometry(boot);
    // activeFat is filled in even when mirroring is on, but counts only when it is off, so only
    // then is it held against the number of FATs.
    if (m_geometry.bits == 0 || (!m_geometry.mirrored && m_geometry.activeFat >= m_geometry.fats))
        return EIO;
    m_fatPieces.clear();
    m_folders.clear();
    return 0;
}

int FatReader::readVolume(qint64 at, char *buffer, qint64 count) const
{
    // A short read counts as a failure too, so callers never go on with a half-filled buffer.
    return readAt(m_fd, m_offset + at, buffer, count) == count ? 0 : EIO;
}

int FatReader::nextCluster(quint32 cluster, quint32 *next)
{
    const FatGeometry &g = m_geometry;
    if (cluster > g.lastCluster())
        return EIO;
    const qint64 at = g.bits == 12 ? qint64(cluster) + cluster / 2 : qint64(cluster) * (g.bits / 8);
    const qint64 fat = g.fatOffset + (g.mirrored ? 0 : qint64(g.activeFat) * g.fatBytes);
    // Two bytes of FAT12 may lie in two pieces.
    unsigned char bytes[4] = {};
    const int count = g.bits == 32 ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        const qint64 piece = (at + i) / fatPieceBytes;
        auto found = m_fatPieces.find(piece);
        if (found == m_fatPieces.end()) {
            // The last piece may be shorter: a FAT of 4,608 bytes has a second piece of 512. The
            // check against lastCluster() keeps at inside the FAT, so size stays above 0.
            const qint64 size = qMin(fatPieceBytes, g.fatBytes - piece * fatPieceBytes);
            QByteArray read(size, Qt::Uninitialized);
            if (const int error = readVolume(fat + piece * fatPieceBytes, read.data(), size))
                return error;
            found = m_fatPieces.emplace(piece, std::move(read)).first;
        }
        const qint64 within = at + i - piece * fatPieceBytes;
        if (within >= found->second.size())
            return EIO;
        bytes[i] = static_cast<unsigned char>(found->second.at(within));
    }
    if (g.bits == 12) {
        const unsigned word = bytes[0] | bytes[1] << 8;
        *next = cluster % 2 ? word >> 4 : word & 0x0FFF;
    } else if (g.bits == 16) {
        *next = bytes[0] | bytes[1] << 8;
    } else {
        *next = qFromLittleEndian<quint32>(bytes) & 0x0FFFFFFF;
    }
    return 0;
}

// Success does not promise maxClusters clusters: a chain that ends sooner also gives 0, and
// callers that need a length compare it themselves. After an error, clusters holds the part walked
// so far.
int FatReader::chain(quint32 first, std::vector<quint32> *clusters, qint64 maxClusters)
{
    clusters->clear();
    const quint32 endsFrom = m_geometry.bits == 12 ? 0x0FF8 : m_geometry.bits == 16 ? 0xFFF8 : 0x0FFFFFF8;
    const quint32 last = m_geometry.lastCluster();
    std::unordered_set<quint32> seen;
    for (quint32 cluster = first;;) {
        // Free (0), reserved (1), past the volume, or marked bad: no cluster of a chain.
        if (cluster < 2 || cluster > last)
            return EIO;
        // A cluster met twice means a loop. Since each can be added only once, the walk ends even
        // on a damaged FAT.
        if (!seen.insert(cluster).second)
            return EIO;
        clusters->push_back(cluster);
        // Tested after the cluster is added and before its link is read, so the first cluster is
        // returned even for a limit of 0, and whatever follows the last one wanted goes
        // unexamined.
        if (maxClusters >= 0 && qint64(clusters->size()) >= maxClusters)
            return 0;
        quint32 next = 0;
        if (const int error = nextCluster(cluster, &next))
            return error;
        if (next >= endsFrom)
            return 0;
        cluster = next;
    }
}

int FatReader::folderBytes(quint32 firstCluster, bool root, QByteArray *bytes)
{
    const FatGeometry &g = m_geometry;
    if (root && g.bits != 32) {
        bytes->resize(g.rootBytes);
        return readVolume(g.rootOffset, bytes->data(), g.rootBytes);
    }
    // With clusters of 4,096 bytes this is 513, one more than the largest folder fills. The chain
    // is asked for 514, so that an overlong one shows by its count without being walked to its
    // end.
    const qint64 most = largestFolderBytes / g.clusterBytes + 1;
    std::vector<quint32> clusters;
    if (const int error = chain(root ? g.rootCluster : firstCluster, &clusters, most + 1))
        return error;
    if (qint64(clusters.size()) > most)
        return EIO;
    bytes->resize(qint64(clusters.size()) * g.clusterBytes);
    for (size_t i = 0; i < clusters.size(); ++i) {
        // Data clusters are numbered from 2; chain() has refused anything lower, so the
        // subtraction cannot wrap.
        if (const int error = readVolume(g.dataOffset + qint64(clusters[i] - 2) * g.clusterBytes,
                                         bytes->data() + qint64(i) * g.clusterBytes, g.clusterBytes))
            return error;
    }
    return 0;
}

int FatReader::folderEntries(quint32 firstCluster, bool root, const std::vector<FatEntry> **entries)
{
    // A folder of no cluster would pass for the root.
    if (!root && firstCluster == 0)
        return EIO;
    // Key 0 is free for the root because cluster 0 was refused above for any other folder. The
    // pointer handed out stays valid as the map grows, until open() clears it.
    const quint32 key = root ? 0 : firstCluster;
    if (auto found = m_folders.find(key); found != m_folders.end()) {
        *entries = &found->second;
        return 0;
    }
    QByteArray bytes;
    if (const int error = folderBytes(firstCluster, root, &bytes))
        return error;
    std::vector<FatEntry> made = fatFolderEntries(bytes);
    // FAT12 and FAT16 keep something else in the high half of the cluster number.
    if (m_geometry.bits != 32) {
        // Done before the entries are kept, so every later lookup sees the masked number.
        for (FatEntry &entry : made)
            entry.firstCluster &= 0xFFFF;
    }
    *entries = &m_folders.emplace(key, std::move(made)).first->second;
    return 0;
}

int FatReader::list(const QString &folder, std::vector<FatEntry> *entries)
{
    const std::vector<FatEntry> *current = nullptr;
    if (const int error = folderEntries(0, true, &current))
        return error;
    if (!folder.isEmpty()) {
        // An empty component, as from a leading or doubled slash, matches no entry and gives
        // ENOENT, since fatFolderEntries() leaves out entries without a name.
        for (const QString &name : folder.split(QLatin1Char('/'))) {
            const FatEntry *found = matching(*current, name);
            if (!found)
                return ENOENT;
            if (!found->folder())
                return ENOTDIR;
            if (const int error = folderEntries(found->firstCluster, false, &current))
                return error;
        }
    }
    *entries = *current;
    return 0;
}

int FatReader::entry(const QString &path, FatEntry *entry)
{
    // Without a slash lastIndexOf gives -1, so the root is listed and mid(0) is the whole path.
    // The root itself has no entry: "" gives ENOENT.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    std::vector<FatEntry> entries;
    if (const int error = list(slash < 0 ? QString() : path.left(slash), &entries))
        return error;
    const FatEntry *found = matching(entries, path.mid(slash + 1));
    if (!found)
        return ENOENT;
    *entry = *found;
    return 0;
}

int FatReader::read(const QString &path, qint64 offset, qint64 count, QByteArray *bytes)
{
    FatEntry file;
    if (const int error = entry(path, &file))
        return error;
    return read(file, offset, count, bytes);
}

int FatReader::read(const FatEntry &file, qint64 offset, qint64 count, QByteArray *bytes)
{
    bytes->clear();
    if (file.folder())
        return EISDIR;
    if (offset < 0)
        return EINVAL;
    const qint64 end = count < 0 ? file.size : qMin(file.size, offset + count);
    // Also lets an empty file through, whose first cluster is normally 0 and would be refused by
    // chain().
    if (end <= offset)
        return 0;
    const qint64 size = m_geometry.clusterBytes;
    // Counted from the start of the file, because a chain can only be followed forwards. With
    // clusters of 4,096 bytes, 10,000 bytes from offset 5,000 end at 15,000 and need 4 clusters;
    // reading starts in the second, at i = 1.
    const qint64 needed = (end + size - 1) / size;
    std::vector<quint32> clusters;
    if (const int error = chain(file.firstCluster, &clusters, needed))
        return error;
    // A chain shorter than the file's size has lost the file's end.
    if (qint64(clusters.size()) < needed)
        return EIO;
    bytes->resize(end - offset);
    qint64 done = 0;
    for (qint64 i = offset / size; i < needed;) {
        // Clusters that follow each other on the volume are read at once.
        qint64 run = 1;
        while (i + run < needed && clusters[size_t(i + run)] == clusters[size_t(i)] + run)
            ++run;
        // Trims the run to the range asked for. In that example, with the chain 10, 11, 12, 20,
        // clusters 11 and 12 form one run: 7,288 bytes from 904 bytes into cluster 11. Cluster 20
        // then gives the last 2,712.
        const qint64 from = qMax(offset, i * size);
        const qint64 to = qMin(end, (i + run) * size);
        const qint64 at = m_geometry.dataOffset + qint64(clusters[size_t(i)] - 2) * size + (from - i * size);
        // On an error bytes keeps its full size with only part of it read, so its content is of
        // use only when the result is 0.
        if (const int error = readVolume(at, bytes->data() + done, to - from))
            return error;
        done += to - from;
        i += run;
    }
    return 0;
}

} // namespace platform
