// Our FAT reader against mtools over the same volumes: every folder it lists holds what
// mdir lists (long names, aliases, sizes), every file the bytes mtype gives; chains that
// loop or run off the volume are refused. mtools reads its short names in code page 850,
// set by its configuration here as the reader assumes it.
#include "platform/drives/Descriptor.h"
#include "platform/images/FatReader.h"
#include "platform/images/ImageDrive.h"
#include "platform/images/ImageLock.h"
#include "platform/images/Mtools.h"
#include "platform/images/MtoolsListing.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds FAT12, FAT16 and FAT32 images on the host, reads them through FatReader and ImageDrive,
// and holds the results against mtools or against bytes the test itself made. Volume runs the
// tools and knows where the file system starts in the image; the parameterized tests take a Format
// and a function that fills or damages the volume. A test first fills its volume, then opens the
// image read-only and calls reader.open() before any query. Where the image's bytes are changed
// afterwards, a new reader is made or open() is called again before the next listing. Without
// mtools and dosfstools the tests skip.
enum class Format { Floppy12, Partition16, Partition32 };

// A volume being made for a case, and what mtools says of it.
class Volume {
public:
    // The floppy's file system starts at byte 0 of the image, the others at the partition's
    // offset. Positions taken from FatGeometry count from there, so m_offset has to be added to
    // each before seeking in the image.
    Volume(TestMachine &machine, Format format)
        : m_machine(machine)
        , m_image(machine.hostPath("volume.img"))
        , m_offset(format == Format::Floppy12 ? 0 : diskimages::partitionOffset)
    {
        m_config = machine.hostPath("mtoolsrc");
        QFile config(m_config);
        if (config.open(QIODevice::WriteOnly))
            config.write("default_codepage=850\n");
        // Closing flushes the setting to disk, where the mtools processes started later read it.
        config.close();
        switch (format) {
        case Format::Floppy12: m_made = diskimages::makeFloppyFat12(m_image); break;
        case Format::Partition16: m_made = diskimages::makePartitionedFat16(m_image); break;
        case Format::Partition32: m_made = diskimages::makePartitionedFat32(m_image); break;
        }
    }

    bool made() const { return m_made; }
    QString image() const { return m_image; }
    qint64 offset() const { return m_offset; }

    // An mtools command under our configuration; its output, or a failure of the test.
    QByteArray tool(const QString &name, const QStringList &arguments)
    {
        // The tool gets the image and offset as "-i image@@offset", so no drive letter has to be
        // configured. A failed run marks the test as failed but does not end it: the caller still
        // gets whatever output there was, perhaps none.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MTOOLSRC", m_config);
        // Mtools then leaves out its sanity checks of the volume's geometry.
        environment.insert("MTOOLS_SKIP_CHECK", "1");
        // Aliases get their numeric tail (SEQUEN~1.BMP), which the last name expected in the
        // long-name test relies on.
        environment.insert("MTOOLS_NAME_NUMERIC_TAIL", "1");
        // Names go out and come back as UTF-8, so "søster.txt" survives both the command line and
        // mdir's listing.
        environment.insert("LC_ALL", "C.UTF-8");
        process.setProcessEnvironment(environment);
        process.start(name, QStringList{"-i", m_image + "@@" + QString::number(m_offset)} + arguments);
        // With its input closed, a tool that asks a question meets end of file instead of waiting
        // out the 60 seconds.
        process.closeWriteChannel();
        const bool ended = process.waitForFinished(60000) && process.exitCode() == 0;
        const QByteArray output = process.readAllStandardOutput();
        if (!ended)
            ADD_FAILURE() << name.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
        return output;
    }
    // Files put in one mcopy each run, so that they take their clusters in this order.
    void put(const QString &path, const QByteArray &bytes)
    {
        // The same host file is overwritten for every call. "-D o" answers a name clash on the
        // volume with overwriting, so mcopy does not ask.
        const QString host = m_machine.hostPath("put/file");
        m_machine.writeFile("put/file", bytes);
        tool("mcopy", {"-D", "o", host, "::/" + path});
    }
    // Many files of a few bytes in one mcopy, into a folder of the volume ("" the root).
    void putMany(const QString &folder, const QStringList &names)
    {
        // Each file holds its own name as content, so bytes read from the wrong file show up in a
        // comparison. The trailing slash makes mcopy take the target as a folder; the root becomes
        // "::/".
        QStringList sources;
        for (const QString &name : names) {
            m_machine.writeFile("many/" + name, name.toUtf8());
            sources.append(m_machine.hostPath("many/" + name));
        }
        tool("mcopy", sources + QStringList{"::/" + folder + (folder.isEmpty() ? "" : "/")});
        QDir(m_machine.hostPath("many")).removeRecursively();
    }
    void makeFolder(const QString &path) { tool("mmd", {"::/" + path}); }
    void remove(const QString &path) { tool("mdel", {"::/" + path}); }

    // The FAT entry of a cluster set in every copy of the FAT, behind mtools' back.
    void setFatEntry(const FatGeometry &geometry, quint32 cluster, quint32 value)
    {
        // Every copy of the FAT gets the same value, so the result does not depend on which copy
        // is read. The ASSERTs return from this function alone, not from the test that called it.
        QFile file(m_image);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (unsigned copy = 0; copy < geometry.fats; ++copy) {
            const qint64 fat = m_offset + geometry.fatOffset + copy * geometry.fatBytes;
            if (geometry.bits == 12) {
                // FAT12 packs two entries into three bytes, so entry n starts at byte n + n/2.
                // Cluster 5 gives byte 7, in whose word the low four bits belong to cluster 4;
                // cluster 4 gives byte 6, where the high four bits belong to cluster 5.
                const qint64 at = fat + cluster + cluster / 2;
                ASSERT_TRUE(file.seek(at));
                quint16 word = qFromLittleEndian<quint16>(file.read(2).constData());
                // The neighbour's four bits are kept: an odd cluster has its value in the upper
                // twelve bits, an even one in the lower twelve.
                word = cluster % 2 ? quint16((word & 0x000F) | (value << 4)) : quint16((word & 0xF000) | (value & 0x0FFF));
                char bytes[2];
                qToLittleEndian(word, bytes);
                // Reading the word moved the position two bytes on, so the write has to seek back.
                ASSERT_TRUE(file.seek(at));
                ASSERT_EQ(file.write(bytes, 2), 2);
            } else {
                const int size = geometry.bits / 8;
                char bytes[4];
                // All four bytes are filled, but FAT16 writes just the first two; little-endian
                // order puts the low half of the value there.
                qToLittleEndian(value, bytes);
                ASSERT_TRUE(file.seek(fat + qint64(cluster) * size));
                ASSERT_EQ(file.write(bytes, size), size);
            }
        }
    }

private:
    // Held by reference, so the machine must outlive the volume; the tests declare it first.
    TestMachine &m_machine;
    QString m_image;
    qint64 m_offset;
    QString m_config;
    bool m_made = false;
};

// The entries as both sides tell them, a line each: "name|ALIAS.EXT|size" or "name|ALIAS|<DIR>".
std::string described(const std::vector<DriveEntry> &entries)
{
    QStringList lines;
    for (const DriveEntry &entry : entries)
        lines.append(entry.name + "|" + entry.shortName + "|" + (entry.folder ? "<DIR>" : QString::number(entry.size)));
    // Sorted, so the order in which either side lists a folder does not count as a difference.
    std::sort(lines.begin(), lines.end());
    return lines.join('\n').toStdString();
}

// Brings our entries into the type that entriesOfMdir gives, so that described() prints both
// alike. The attributes come along but are not part of the printed line.
std::vector<DriveEntry> asDriveEntries(const std::vector<FatEntry> &entries)
{
    std::vector<DriveEntry> made;
    for (const FatEntry &entry : entries)
        made.push_back(DriveEntry{entry.name, entry.folder(), entry.attributes, entry.size, entry.shortName});
    return made;
}

// The root is the empty string and paths have no leading slash: "" and "A" give "A", "A" and "b"
// give "A/b".
QString childOf(const QString &folder, const QString &name) { return folder.isEmpty() ? name : folder + "/" + name; }

// Every folder from the root down and every file in them, read by both sides.
void compareWithMtools(Volume &volume, FatReader &reader, const QString &folder, int *files)
{
    // Calls itself for each subfolder. A listing that differs ends the comparison of that folder
    // only, since an ASSERT leaves just the current call; its siblings are still compared. The
    // file count adds up over the whole tree.
    std::vector<FatEntry> ours;
    ASSERT_EQ(reader.list(folder, &ours), 0) << folder.toStdString();
    // "-a" makes mdir show hidden files too, which the README of the long-name case needs. The
    // trailing slash asks for the folder's content.
    const std::vector<DriveEntry> theirs =
        entriesOfMdir(volume.tool("mdir", {"-a", "-f", "::/" + folder + (folder.isEmpty() ? "" : "/")}));
    ASSERT_EQ(described(asDriveEntries(ours)), described(theirs)) << "in " << folder.toStdString();
    for (const FatEntry &entry : ours) {
        const QString path = childOf(folder, entry.name);
        if (entry.folder()) {
            compareWithMtools(volume, reader, path, files);
            continue;
        }
        QByteArray bytes;
        // A count of -1 reads to the end of the file.
        ASSERT_EQ(reader.read(path, 0, -1, &bytes), 0) << path.toStdString();
        EXPECT_EQ(bytes, volume.tool("mtype", {"::/" + path})) << path.toStdString();
        ++*files;
    }
}

// i * 7 alone repeats every 256 bytes, which would make all clusters of a file alike. Adding i /
// 251 shifts each round: byte 0 is seed, byte 256 is seed + 1, so two neighbouring clusters
// swapped or read twice give different bytes.
QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// The number is padded to three digits: "F%1.TXT" with 512 gives F000.TXT to F511.TXT, names of
// equal length that take equally many folder records.
QStringList numberedNames(const QString &form, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(form.arg(i, 3, 10, QLatin1Char('0')));
    return names;
}

// The name becomes the end of the test's name, where GoogleTest takes letters, digits and
// underscores only. fill runs inside the test, once the tools are known to be there.
struct VolumeCase {
    const char *name;
    Format format;
    std::function<void(Volume &)> fill;
};

// GoogleTest finds this by its name and signature; otherwise it would print a failing case as raw
// bytes.
void PrintTo(const VolumeCase &volumeCase, std::ostream *out) { *out << volumeCase.name; }

const VolumeCase volumeCases[] = {
    {"LongNamesAndAliases", Format::Partition16,
     [](Volume &volume) {
         // A long-name part holds 13 characters. "Thirteen char" fills one exactly, leaving no
         // room for a closing zero, while the 25 characters of "Twenty-six characters.txt" leave
         // one place free in their second part.
         for (const char *name : {"Long File Name.bmp", "Long File Name 2.bmp", "Café au lait.bmp", "søster.txt",
                                  "Ærø.bmp", "MixedCase.Txt", "logo.sys", "README", "a.b", "Thirteen char",
                                  "x.y.z.bmp", "Twenty-six characters.txt", "gone.txt",
                                  "Gone too, with a long name.txt"})
             volume.put(QString::fromUtf8(name), name);
         // The longest name FAT holds, in 20 parts.
         volume.put(QString(251, 'n') + ".bmp", "longest");
         // Deleted files leave marked records among the live ones, here a lone alias and then an
         // alias with its long-name parts. The reader has to pass over both.
         volume.remove("gone.txt");
         volume.remove("Gone too, with a long name.txt");
         // The label is a record in the root as well, though it is no file and must not be listed
         // as one.
         volume.tool("mlabel", {"::WIN95"});
         volume.tool("mattrib", {"+h", "+s", "+r", "::/README"});
     }},
    {"DeepFolders", Format::Floppy12,
     [](Volume &volume) {
         // Each turn goes one folder deeper, eight in all, parents first because mmd needs them.
         // Every picture.bmp holds its folder's path, so a file taken from the wrong level
         // differs.
         QString path;
         for (const char *name : {"Program Files", "Bootcur", "Logo sets", "A", "Sunset over the sea", "b", "C c",
                                  "Deepest folder of all"}) {
             path = childOf(path, name);
             volume.makeFolder(path);
             volume.put(path + "/picture.bmp", path.toUtf8());
         }
     }},
    // mkfs.fat gives FAT16 a root of 512 entries: every one taken, no end mark after them.
    {"FullFat16RootFolder", Format::Partition16,
     [](Volume &volume) { volume.putMany("", numberedNames("F%1.TXT", 512)); }},
    // FAT32's root is a chain of clusters of 512 bytes here, grown among the files' own.
    {"Fat32RootClusterChain", Format::Partition32,
     [](Volume &volume) {
         // Each 31-character name takes three long-name parts and an alias, 4 records of 32 bytes.
         // Four files fill a 512-byte cluster, so 150 need about 38. The picture put between the
         // two batches takes clusters of its own before the root grows again.
         volume.putMany("", numberedNames("Logo set picture number %1.bmp", 150));
         volume.put("Big picture.bmp", pattern(40000, 3));
         volume.putMany("", numberedNames("Another long named file %1.sys", 150));
     }},
    // d.bin fills the hole b.bin left and goes on past c.bin.
    {"FragmentedFiles", Format::Partition16,
     [](Volume &volume) {
         volume.put("a.bin", pattern(5000, 1));
         volume.put("b.bin", pattern(5000, 2));
         volume.put("c.bin", pattern(5000, 3));
         volume.remove("b.bin");
         // 30000 bytes cannot fit the hole of a 5000-byte file, so the chain must continue
         // elsewhere.
         volume.put("Fragmented file.bin", pattern(30000, 4));
         volume.makeFolder("Folder");
         // 36 characters make 4 records a name; with "." and ".." the folder comes to 242 records,
         // 7744 bytes.
         volume.putMany("Folder", numberedNames("Entry %1 of a folder that grows.txt", 60));
     }},
};

class FatReaderAgainstMtools : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(FatReaderAgainstMtools, ListsAndReadsWhatMtoolsDoes)
{
    TestMachine machine;
    Volume volume(machine, GetParam().format);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    GetParam().fill(volume);
    // Declared before the reader, which works on this descriptor, so that it is closed after the
    // reader is gone.
    const Descriptor image(openReadOnly(QFile::encodeName(volume.image()).constData()));
    FatReader reader(image.fd(), volume.offset());
    ASSERT_EQ(reader.open(), 0);
    int files = 0;
    compareWithMtools(volume, reader, "", &files);
    // Guards against a comparison that passes because both sides listed nothing.
    EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FatReaderAgainstMtools, ::testing::ValuesIn(volumeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The fixtures show what they are meant to: a file in pieces, read from its middle.
TEST(FatReader, ReadsAFileInPiecesFromAnyOffset)
{
    TestMachine machine;
    Volume volume(machine, Format::Floppy12);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    for (const char *name : {"a.bin", "b.bin", "c.bin", "d.bin"})
        volume.put(name, pattern(1500, name[0]));
    volume.remove("b.bin");
    volume.remove("d.bin");
    const QByteArray content = pattern(9000, 4);
    volume.put("Fragmented file.bin", content);
    const Descriptor image(openReadOnly(QFile::encodeName(volume.image()).constData()));
    FatReader reader(image.fd(), volume.offset());
    ASSERT_EQ(reader.open(), 0);
    FatEntry file;
    // Asked for in another case than it was stored in: FAT names match without regard to case.
    ASSERT_EQ(reader.entry("fragmented file.bin", &file), 0);
    std::vector<quint32> clusters;
    ASSERT_EQ(reader.chain(file.firstCluster, &clusters), 0);
    // Rounded up to whole clusters: with clusters of 512 bytes, 9511 / 512 gives 18.
    EXPECT_EQ(qint64(clusters.size()), (9000 + reader.geometry().clusterBytes - 1) / reader.geometry().clusterBytes);
    bool inPieces = false;
    for (size_t i = 1; i < clusters.size(); ++i)
        inPieces = inPieces || clusters[i] != clusters[i - 1] + 1;
    ASSERT_TRUE(inPieces) << "the file lies in one piece";
    // The whole file, a stretch beginning and ending inside the file, two bytes across the edge of
    // a 512-byte sector, a count reaching past the end (one byte comes back), and a start at the
    // very end, which gives no bytes and no error.
    for (const auto &[offset, count] : {std::pair(0, 9000), std::pair(2500, 3000), std::pair(511, 2), std::pair(8999, 50),
                                        std::pair(9000, 10)}) {
        QByteArray bytes;
        ASSERT_EQ(reader.read(file, offset, count, &bytes), 0);
        EXPECT_EQ(bytes, content.mid(offset, count)) << offset << "+" << count;
    }
}

TEST(FatReader, FollowsFat32sRootChain)
{
    TestMachine machine;
    Volume volume(machine, Format::Partition32);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    volume.putMany("", numberedNames("Long named entry %1.txt", 40));
    const Descriptor image(openReadOnly(QFile::encodeName(volume.image()).constData()));
    FatReader reader(image.fd(), volume.offset());
    ASSERT_EQ(reader.open(), 0);
    // rootCluster has a meaning on FAT32 alone; FAT12 and FAT16 keep their root in a fixed area.
    ASSERT_EQ(reader.geometry().bits, 32);
    std::vector<quint32> root;
    ASSERT_EQ(reader.chain(reader.geometry().rootCluster, &root), 0);
    // A 24-character name takes two parts and an alias, 96 bytes. 40 of them make 3840 bytes, 8
    // clusters of 512.
    EXPECT_GT(root.size(), 4u);
    std::vector<FatEntry> entries;
    ASSERT_EQ(reader.list("", &entries), 0);
    EXPECT_EQ(entries.size(), 40u);
    FatEntry last;
    // The last file put, so the lookup has to follow the chain well beyond its first cluster.
    EXPECT_EQ(reader.entry("LONG NAMED ENTRY 039.TXT", &last), 0);
}

// A chain damaged behind mtools' back: a file's or a folder's, looping or leaving the volume.
struct DamageCase {
    const char *name;
    Format format;
    // Chooses the victim: "Folder" when true, "Picture.bmp" when false.
    bool folder;
    // The value its second cluster's FAT entry gets, from the chain and the geometry.
    std::function<quint32(const std::vector<quint32> &, const FatGeometry &)> damage;
};

void PrintTo(const DamageCase &damageCase, std::ostream *out) { *out << damageCase.name; }

// With a chain of 10, 11, 12 the entry of 11 is changed. chain[0] makes it run 10, 11, 10, 11 and
// so on; chain[1] makes 11 follow itself; lastCluster() + 1 is the first number past the volume; 0
// marks a free cluster, which no chain may lead to.
const DamageCase damageCases[] = {
    {"FileChainLoopsBack", Format::Partition16, false,
     [](const std::vector<quint32> &chain, const FatGeometry &) { return chain[0]; }},
    {"FileChainLoopsOnItself", Format::Floppy12, false,
     [](const std::vector<quint32> &chain, const FatGeometry &) { return chain[1]; }},
    {"FileChainRunsOffTheVolume", Format::Partition32, false,
     [](const std::vector<quint32> &, const FatGeometry &geometry) { return geometry.lastCluster() + 1; }},
    {"FileChainMeetsAFreeCluster", Format::Floppy12, false,
     [](const std::vector<quint32> &, const FatGeometry &) { return 0u; }},
    {"FolderChainLoops", Format::Partition32, true,
     [](const std::vector<quint32> &chain, const FatGeometry &) { return chain[0]; }},
    {"FolderChainRunsOffTheVolume", Format::Partition16, true,
     [](const std::vector<quint32> &, const FatGeometry &geometry) { return geometry.lastCluster() + 7; }},
};

class DamagedChains : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedChains, AreRefusedNotFollowed)
{
    TestMachine machine;
    Volume volume(machine, GetParam().format);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    volume.put("Before.txt", "kept");
    volume.makeFolder("Folder");
    // Two clusters at least for each.
    volume.putMany("Folder", numberedNames("A long named entry number %1.txt", 30));
    volume.put("Picture.bmp", pattern(40000, 5));
    const QString damaged = GetParam().folder ? "Folder" : "Picture.bmp";
    const Descriptor image(openReadOnly(QFile::encodeName(volume.image()).constData()));
    {
        // This reader only finds the chain to damage. The checks use a second one opened after the
        // change, so nothing read before it can hide the damage.
        FatReader before(image.fd(), volume.offset());
        ASSERT_EQ(before.open(), 0);
        FatEntry entry;
        ASSERT_EQ(before.entry(damaged, &entry), 0);
        std::vector<quint32> chain;
        ASSERT_EQ(before.chain(entry.firstCluster, &chain), 0);
        // chain[1] is used next, and damage to the second cluster leaves the first one readable.
        ASSERT_GE(chain.size(), 2u);
        volume.setFatEntry(before.geometry(), chain[1], GetParam().damage(chain, before.geometry()));
    }
    FatReader reader(image.fd(), volume.offset());
    ASSERT_EQ(reader.open(), 0);
    if (GetParam().folder) {
        std::vector<FatEntry> entries;
        EXPECT_EQ(reader.list("Folder", &entries), EIO);
        // The lookup of x has to walk the damaged folder, so the answer is EIO and not that x is
        // missing.
        EXPECT_EQ(reader.list("Folder/x", &entries), EIO);
    } else {
        QByteArray bytes;
        EXPECT_EQ(reader.read("Picture.bmp", 0, -1, &bytes), EIO);
        // What lies before the damage still reads; the folder around it too.
        EXPECT_EQ(reader.read("Picture.bmp", 0, 100, &bytes), 0);
        EXPECT_EQ(bytes, pattern(40000, 5).left(100));
    }
    QByteArray kept;
    EXPECT_EQ(reader.read("Before.txt", 0, -1, &kept), 0);
    EXPECT_EQ(kept, "kept");
}

INSTANTIATE_TEST_SUITE_P(Chains, DamagedChains, ::testing::ValuesIn(damageCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A folder entry that names no cluster is damage, never the root again under its name.
TEST(FatReader, AFolderOfNoClusterIsRefused)
{
    TestMachine machine;
    Volume volume(machine, Format::Floppy12);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    // Put first and in capitals that fit 8.3, so its record is the root's first, with no long-name
    // parts before it. The check of the 11 name bytes below confirms this.
    volume.makeFolder("FOLDER");
    volume.put("ROOT.TXT", "root");
    const Descriptor image(openReadOnly(QFile::encodeName(volume.image()).constData()));
    FatReader reader(image.fd(), volume.offset());
    ASSERT_EQ(reader.open(), 0);
    {
        QFile file(volume.image());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 root = volume.offset() + reader.geometry().rootOffset;
        ASSERT_TRUE(file.seek(root));
        ASSERT_EQ(file.read(11), QByteArray("FOLDER     "));
        // Bytes 26 and 27 of a folder record hold the first cluster's number, low byte first;
        // FAT12 needs no more. Zero there is also how a ".." entry names the root, so a reader
        // taking it that way would find FOLDER inside FOLDER without end.
        ASSERT_TRUE(file.seek(root + 26));
        file.write(QByteArray(2, '\0'));
    }
    // The QFile has gone out of scope and flushed its bytes by now, and opening again starts from
    // the changed volume.
    ASSERT_EQ(reader.open(), 0);
    std::vector<FatEntry> entries;
    ASSERT_EQ(reader.list("", &entries), 0);
    EXPECT_EQ(reader.list("FOLDER", &entries), EIO);
    EXPECT_EQ(reader.list("FOLDER/FOLDER", &entries), EIO);
}

// Long-name parts that do not belong to the 8.3 entry after them give it no long name,
// as Windows reads them; mdir agrees.
TEST(FatReader, LongNamePartsOutOfOrderOrForAnotherAliasAreDropped)
{
    TestMachine machine;
    Volume volume(machine, Format::Floppy12);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    volume.put("Checksum.bmp", "1");
    volume.put("Sequence broken, a name of several parts.bmp", "2");
    volume.put("Intact long name.bmp", "3");
    const Descriptor image(openReadOnly(QFile::encodeName(volume.image()).constData()));
    FatReader reader(image.fd(), volume.offset());
    ASSERT_EQ(reader.open(), 0);
    const FatGeometry geometry = reader.geometry();
    {
        QFile file(volume.image());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The root's records: the one part of "Checksum.bmp", its alias, the four parts of
        // the second name (the last first), its alias, ...
        const qint64 root = volume.offset() + geometry.rootOffset;
        // Byte 13 of a long-name part is the checksum of the alias it belongs to. XOR with a
        // nonzero value is certain to change it, so the part no longer matches CHECKSUM.BMP.
        ASSERT_TRUE(file.seek(root + 13));
        const char checksum = file.read(1).at(0);
        ASSERT_TRUE(file.seek(root + 13));
        file.write(QByteArray(1, char(checksum ^ 0x5A)));
        // The second name's third part says it is its second.
        ASSERT_TRUE(file.seek(root + 3 * 32));
        ASSERT_EQ(file.read(1).at(0), char(0x03));
        ASSERT_TRUE(file.seek(root + 3 * 32));
        file.write(QByteArray(1, char(0x02)));
    }
    ASSERT_EQ(reader.open(), 0);
    int files = 0;
    compareWithMtools(volume, reader, "", &files);
    std::vector<FatEntry> entries;
    ASSERT_EQ(reader.list("", &entries), 0);
    QStringList names;
    for (const FatEntry &entry : entries)
        names.append(entry.name);
    names.sort();
    // The two damaged files fall back to their aliases, while the intact one after them keeps its
    // long name: dropped parts must not spill over into the next entry.
    EXPECT_EQ(names.join('|').toStdString(), "CHECKSUM.BMP|Intact long name.bmp|SEQUEN~1.BMP");
}

// The image drive's reads start no tool: listings, entries, bytes, whole files.
TEST(FatReader, AnImageDriveReadsWithoutStartingATool)
{
    TestMachine machine;
    Volume volume(machine, Format::Partition16);
    if (!diskimages::toolsPresent() || !volume.made())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    volume.makeFolder("WINDOWS");
    volume.makeFolder("Logo sets");
    volume.makeFolder("Logo sets/Sunset");
    volume.put("WINDOWS/LOGOW.SYS", pattern(129078, 9));
    volume.put("Logo sets/Sunset/LOGO.SYS", "sunset");
    QString problem;
    std::shared_ptr<ImageLock> lock = ImageLock::take(volume.image(), &problem);
    ASSERT_TRUE(lock) << problem.toStdString();
    ImageDrive drive(volume.image(), volume.offset(), lock);
    // Taken once the volume is filled and the drive made, so the comparison at the end covers the
    // reads alone.
    const quint64 before = Mtools::started();
    std::vector<DriveEntry> entries;
    ASSERT_EQ(drive.list("Logo sets/Sunset", &entries), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "LOGO.SYS");
    DriveEntry entry;
    ASSERT_EQ(drive.entry("windows/logow.sys", &entry), 0);
    EXPECT_EQ(entry.size, 129078);
    char header[6];
    qint64 read = 0;
    ASSERT_EQ(drive.readBytes("WINDOWS/LOGOW.SYS", 70000, header, 6, &read), 0);
    // Compared over the count actually returned, so a short read fails here too.
    EXPECT_EQ(QByteArray(header, int(read)), pattern(129078, 9).mid(70000, 6));
    ByteSource source;
    unsigned permissions = 0;
    ASSERT_EQ(drive.openForReading("Logo sets/Sunset/LOGO.SYS", &source, &permissions), 0);
    QByteArray all;
    ASSERT_EQ(readSource(source, 100, &all), 0);
    EXPECT_EQ(all, "sunset");
    EXPECT_EQ(Mtools::started(), before);
}

} // namespace
