// What keeps an image drive from writing where a write would do harm, on FAT12, FAT16
// and FAT32: a volume that needs checking, a read-only or cut-short image; and what
// a replace leaves of its own after a kill, told apart from a user's files.
#include "platform/drives/Drive.h"
#include "platform/drives/MachineDrives.h"
#include "platform/machine/Machine.h"
#include "platform/vocabulary/Attributes.h"
#include "tests/support/DiskImages.h"
#include "tests/support/DriveKinds.h"
#include "tests/support/HostFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray readAt(const QString &file, qint64 offset, qint64 count)
{
    QFile image(file);
    if (!image.open(QIODevice::ReadOnly) || !image.seek(offset))
        return {};
    return image.read(count);
}

void writeAt(const QString &file, qint64 offset, const QByteArray &bytes)
{
    QFile image(file);
    ASSERT_TRUE(image.open(QIODevice::ReadWrite));
    ASSERT_TRUE(image.seek(offset));
    ASSERT_EQ(image.write(bytes), bytes.size());
}

// Where a volume's FATs lie, from its boot sector, as a checking tool reads it.
struct Fats {
    qint64 volume = 0; // the volume's offset in the image
    int bits = 0;
    qint64 first = 0; // of FAT 1, in the image
    qint64 size = 0;  // of each
    qint64 flagByte = 0; // the boot sector's dirty flag, in the image
    qint64 extendedFlags = 0; // FAT32's mirroring flags, in the image
};

Fats fatsOf(const QString &image, qint64 offset, int bits)
{
    const QByteArray boot = readAt(image, offset, 512);
    Fats fats;
    fats.volume = offset;
    fats.bits = bits;
    const quint16 reserved = qFromLittleEndian<quint16>(boot.constData() + 14);
    const quint16 small = qFromLittleEndian<quint16>(boot.constData() + 22);
    fats.first = offset + qint64(reserved) * 512;
    fats.size = qint64(small != 0 ? small : qFromLittleEndian<quint32>(boot.constData() + 36)) * 512;
    fats.flagByte = offset + (bits == 32 ? 65 : 37);
    fats.extendedFlags = offset + 40;
    return fats;
}

int bitsOf(const DriveKind &kind)
{
    const std::string name = kind.name;
    return name.find("32") != std::string::npos ? 32 : name.find("16") != std::string::npos ? 16 : 12;
}

// The bytes of FAT entry 3 (the second cluster of the first file on FAT12 and FAT16).
qint64 entryThree(int bits) { return bits == 12 ? 4 : bits == 16 ? 6 : 12; }

// FAT entry 1's flag bits (clean shut-down, no disk error), cleared in every FAT copy.
void clearEntryOneBit(const QString &image, const Fats &fats, quint32 bit16, quint32 bit32)
{
    for (int copy = 0; copy < 2; ++copy) {
        const qint64 at = fats.first + copy * fats.size + (fats.bits == 16 ? 2 : 4);
        QByteArray entry = readAt(image, at, fats.bits == 16 ? 2 : 4);
        if (fats.bits == 16)
            qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(entry.constData()) & ~bit16), entry.data());
        else
            qToLittleEndian<quint32>(qFromLittleEndian<quint32>(entry.constData()) & ~bit32, entry.data());
        writeAt(image, at, entry);
    }
}

// FAT entry cluster set to value in every FAT copy: damage that copies agreeing on
// cannot show.
void setEntryInBoth(const QString &image, const Fats &fats, quint32 cluster, quint32 value)
{
    for (int copy = 0; copy < 2; ++copy) {
        const qint64 fat = fats.first + copy * fats.size;
        if (fats.bits == 12) {
            const qint64 at = fat + cluster * 3 / 2;
            QByteArray pair = readAt(image, at, 2);
            quint16 both = qFromLittleEndian<quint16>(pair.constData());
            both = cluster & 1 ? quint16((both & 0x000F) | (value << 4)) : quint16((both & 0xF000) | (value & 0xFFF));
            qToLittleEndian<quint16>(both, pair.data());
            writeAt(image, at, pair);
        } else {
            const int width = fats.bits / 8;
            QByteArray entry(width, '\0');
            if (width == 2)
                qToLittleEndian<quint16>(quint16(value), entry.data());
            else
                qToLittleEndian<quint32>(value, entry.data());
            writeAt(image, fat + qint64(cluster) * width, entry);
        }
    }
}

// The root folder's entry of an 8.3 name ("OTHER   SYS"), in the image: the root is what
// follows the FATs (FAT32's root is its first cluster, right there).
qint64 rootEntryOf(const QString &image, const Fats &fats, const QByteArray &name)
{
    const qint64 root = fats.first + 2 * fats.size;
    const QByteArray entries = readAt(image, root, 512);
    for (qint64 at = 0; at + 32 <= entries.size(); at += 32) {
        if (entries.mid(at, 11) == name)
            return root + at;
    }
    return -1;
}

quint32 startOf(const QString &image, qint64 entry)
{
    const QByteArray bytes = readAt(image, entry, 32);
    return qFromLittleEndian<quint16>(bytes.constData() + 26) | quint32(qFromLittleEndian<quint16>(bytes.constData() + 20)) << 16;
}

// The first cluster of LOGO.SYS, the first file (FAT32's root comes before it).
quint32 logoStart(const Fats &fats) { return fats.bits == 32 ? 3 : 2; }

class ImageSafety : public ::testing::TestWithParam<DriveKind> {
protected:
    // An image with a file of a few clusters in it, whose machine is not open yet.
    void SetUp() override
    {
        drive = machine.open(GetParam());
        ASSERT_NE(drive, nullptr) << machine.problem().toStdString();
        image = machine.medium();
        offset = GetParam().volumeOffset;
        ASSERT_TRUE(diskimages::putFile(image, offset, "::/LOGO.SYS", QByteArray(9000, 'p')));
        fats = fatsOf(image, offset, bitsOf(GetParam()));
    }
    void writeSettings(const QByteArray &text) { machine.test().writeFile("machine.ini", text); }
    bool reopen()
    {
        writeSettings("[Drives]\r\nC=" + image.toUtf8() + "\r\n");
        if (!machine.test().open())
            return false;
        drive = machineDrive();
        return drive != nullptr;
    }
    static Drive *machineDrive();
    int replace(const QString &path, const QByteArray &bytes)
    {
        return drive->replaceFile(path, bytesSource(bytes), ReplaceOptions{});
    }
    // Every way of writing the volume fails, and the image keeps every byte.
    void expectNothingWritten()
    {
        const QByteArray before = hostfiles::contentHash(image);
        const qint64 size = QFileInfo(image).size();
        EXPECT_NE(replace("LOGO.SYS", "new picture"), 0);
        EXPECT_NE(replace("NEW.SYS", "new picture"), 0);
        EXPECT_NE(drive->makeFolder("NEWDIR"), 0);
        EXPECT_NE(drive->removeFile("LOGO.SYS"), 0);
        EXPECT_EQ(hostfiles::contentHash(image), before);
        EXPECT_EQ(QFileInfo(image).size(), size);
    }

    DriveMachine machine;
    Drive *drive = nullptr;
    QString image;
    qint64 offset = 0;
    Fats fats;
};

Drive *ImageSafety::machineDrive()
{
    MachineDrive *found = platform::machineDrive(QLatin1Char('C'));
    return found ? found->drive.get() : nullptr;
}

struct Damage {
    const char *name;
    bool onFat12;
    std::function<void(const QString &image, const Fats &fats)> apply;
};

const Damage damages[] = {
    // A crash between the two FAT writes: FAT 1 lost part of a chain FAT 2 still holds.
    {"FatsDiffer", true,
     [](const QString &image, const Fats &fats) {
         writeAt(image, fats.first + entryThree(fats.bits), QByteArray(4, '\0'));
     }},
    // The copies alike in their first sector, apart further on: the whole FAT is compared.
    {"FatsDifferPastTheirFirstSector", true,
     [](const QString &image, const Fats &fats) {
         QByteArray byte = readAt(image, fats.first + 512 + entryThree(fats.bits), 1);
         byte[0] = char(~byte[0]);
         writeAt(image, fats.first + 512 + entryThree(fats.bits), byte);
     }},
    {"NotShutDownCleanly", false,
     [](const QString &image, const Fats &fats) { clearEntryOneBit(image, fats, 0x8000, 0x08000000); }},
    {"HadDiskErrors", false,
     [](const QString &image, const Fats &fats) { clearEntryOneBit(image, fats, 0x4000, 0x04000000); }},
    // What Windows NT and Linux set while the volume is in use.
    {"DirtyBitInTheBootSector", true,
     [](const QString &image, const Fats &fats) {
         QByteArray flag = readAt(image, fats.flagByte, 1);
         flag[0] = char(flag[0] | 1);
         writeAt(image, fats.flagByte, flag);
     }},
    // Broken alike in both copies, as a host that cut a write short leaves a FAT: the
    // copies agree, and a tool writing there damages more or never ends.
    {"EntryZeroZeroed", true, [](const QString &image, const Fats &fats) { setEntryInBoth(image, fats, 0, 0); }},
    {"ChainEndsInAFreeCluster", true,
     [](const QString &image, const Fats &fats) { setEntryInBoth(image, fats, logoStart(fats) + 2, 0); }},
    {"ChainLoopsBack", true,
     [](const QString &image, const Fats &fats) {
         setEntryInBoth(image, fats, logoStart(fats) + 3, logoStart(fats) + 2);
     }},
    {"ChainLoopsToItsStart", true,
     [](const QString &image, const Fats &fats) {
         setEntryInBoth(image, fats, logoStart(fats) + 1, logoStart(fats));
     }},
    {"ChainLeadsOutsideTheDrive", true,
     [](const QString &image, const Fats &fats) {
         setEntryInBoth(image, fats, logoStart(fats) + 1, fats.bits == 12 ? 0xFF0 : fats.bits == 16 ? 0xFFF0 : 0x0FFFFFF0);
     }},
    {"ChainsCrossLinked", true,
     [](const QString &image, const Fats &fats) {
         ASSERT_TRUE(diskimages::putFile(image, fats.volume, "::/OTHER.SYS", "another file"));
         const qint64 other = rootEntryOf(image, fats, "OTHER   SYS");
         ASSERT_GE(other, 0);
         setEntryInBoth(image, fats, startOf(image, other), logoStart(fats) + 1);
     }},
    // Two staging folders on one cluster: two entries of the root start alike.
    {"TwoEntriesOnOneCluster", true,
     [](const QString &image, const Fats &fats) {
         ASSERT_TRUE(diskimages::putFile(image, fats.volume, "::/OTHER.SYS", "another file"));
         const qint64 other = rootEntryOf(image, fats, "OTHER   SYS");
         ASSERT_GE(other, 0);
         QByteArray start(2, '\0');
         qToLittleEndian<quint16>(quint16(logoStart(fats)), start.data());
         writeAt(image, other + 26, start);
     }},
};

TEST_P(ImageSafety, AVolumeThatNeedsCheckingIsRefusedAndNotWritten)
{
    const QByteArray clean = readAt(image, 0, QFileInfo(image).size());
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        if (fats.bits == 12 && !damage.onFat12)
            continue;
        ASSERT_NO_FATAL_FAILURE(damage.apply(image, fats));
        EXPECT_FALSE(reopen());
        EXPECT_TRUE(platform::machineProblem().contains("needs checking")) << platform::machineProblem().toStdString();
        EXPECT_TRUE(platform::machineProblem().contains("fsck.fat")) << platform::machineProblem().toStdString();
        EXPECT_TRUE(platform::machineProblem().contains(image)) << platform::machineProblem().toStdString();
        drive = machineDrive();
        ASSERT_NE(drive, nullptr);
        expectNothingWritten();
        writeAt(image, 0, clean);
    }
    // Checked and whole again, it opens and is written.
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
    EXPECT_EQ(replace("LOGO.SYS", "new picture"), 0);
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

TEST_P(ImageSafety, FatsThatCameApartAfterTheOpenStopTheNextWrite)
{
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
    EXPECT_EQ(replace("FIRST.SYS", "first"), 0);
    // Something that heeds no lock writes one FAT of the open image.
    ASSERT_NO_FATAL_FAILURE(damages[0].apply(image, fats));
    expectNothingWritten();
}

// One copy's entry 3 made unlike the other's.
void staleEntry(const QString &image, const Fats &fats, int stale, int current)
{
    QByteArray entry = readAt(image, fats.first + current * fats.size + 12, 4);
    for (char &byte : entry)
        byte = char(~byte);
    writeAt(image, fats.first + stale * fats.size + 12, entry);
}

TEST_P(ImageSafety, OnFat32WithoutMirroringOnlyTheActiveFatCounts)
{
    if (fats.bits != 32)
        GTEST_SKIP() << "only FAT32 turns mirroring off";
    QByteArray flags = readAt(image, fats.extendedFlags, 2);
    const auto setFlags = [&](quint16 value) {
        qToLittleEndian<quint16>(value, flags.data());
        writeAt(image, fats.extendedFlags, flags);
    };
    // FAT 1 in use alone; FAT 2 stale, as a system that writes only the active one leaves it.
    setFlags(0x0080);
    staleEntry(image, fats, 1, 0);
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
    EXPECT_EQ(replace("LOGO.SYS", "new picture"), 0);
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/LOGO.SYS"), "new picture");
    // FAT 2 in use alone, FAT 1 stale: the same.
    writeAt(image, fats.first + fats.size, readAt(image, fats.first, fats.size));
    staleEntry(image, fats, 0, 1);
    setFlags(0x0081);
    EXPECT_TRUE(reopen()) << platform::machineProblem().toStdString();
    // Mirrored again, the stale copy counts.
    setFlags(0x0000);
    EXPECT_FALSE(reopen());
    EXPECT_TRUE(platform::machineProblem().contains("FAT differ")) << platform::machineProblem().toStdString();
}

TEST_P(ImageSafety, AReadOnlyImageIsRefusedAndNotWritten)
{
    ASSERT_TRUE(hostfiles::setMode(image, 0444));
    EXPECT_FALSE(reopen());
    EXPECT_TRUE(platform::machineProblem().contains("read-only")) << platform::machineProblem().toStdString();
    drive = machineDrive();
    ASSERT_NE(drive, nullptr);
    // Root could write it: the layer does not.
    expectNothingWritten();
    ASSERT_TRUE(hostfiles::setMode(image, 0644));
    EXPECT_TRUE(reopen()) << platform::machineProblem().toStdString();
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

TEST_P(ImageSafety, AnImageShorterThanItsPartitionOrVolumeIsRefusedAndNeverGrown)
{
    const qint64 whole = QFileInfo(image).size();
    ASSERT_EQ(::truncate(QFile::encodeName(image).constData(), whole - 64 * 512), 0);
    EXPECT_FALSE(reopen());
    EXPECT_TRUE(platform::machineProblem().contains("shorter")) << platform::machineProblem().toStdString();
    drive = machineDrive();
    ASSERT_NE(drive, nullptr);
    expectNothingWritten();
    EXPECT_EQ(QFileInfo(image).size(), whole - 64 * 512);
    ASSERT_EQ(::truncate(QFile::encodeName(image).constData(), whole), 0);
    EXPECT_TRUE(reopen()) << platform::machineProblem().toStdString();
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

QStringList namesIn(Drive *drive, const QString &folder)
{
    std::vector<DriveEntry> entries;
    drive->list(folder, &entries);
    QStringList names;
    for (const DriveEntry &entry : entries)
        names.append(entry.name);
    names.sort();
    return names;
}

// Only what a replace made and left is taken for its leftover: a user's files of our
// names, hidden and system ones and a hidden, system folder of our name with a file of
// theirs in it, are listed and kept through replaces and new opens.
TEST_P(ImageSafety, AUsersFilesNamedLikeOurTemporariesAreListedAndKept)
{
    ASSERT_TRUE(diskimages::mtools("mmd", image, offset, {"::/WINDOWS"}).ok);
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/WINDOWS/~BC2024A.TMP", "the user's notes"));
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/~BC2024B.TMP", "hidden notes"));
    ASSERT_TRUE(diskimages::mtools("mattrib", image, offset, {"+h", "+s", "::/~BC2024B.TMP"}).ok);
    ASSERT_TRUE(diskimages::mtools("mmd", image, offset, {"::/~BC2024C.TMP"}).ok);
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/~BC2024C.TMP/NOTES.TXT", "in a folder"));
    ASSERT_TRUE(diskimages::mtools("mattrib", image, offset, {"+h", "+s", "::/~BC2024C.TMP"}).ok);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
        EXPECT_TRUE(namesIn(drive, "WINDOWS").contains("~BC2024A.TMP")) << namesIn(drive, "WINDOWS").join(' ').toStdString();
        const QStringList root = namesIn(drive, "");
        EXPECT_TRUE(root.contains("~BC2024B.TMP")) << root.join(' ').toStdString();
        EXPECT_TRUE(root.contains("~BC2024C.TMP")) << root.join(' ').toStdString();
        EXPECT_EQ(replace("WINDOWS/LOGOW.SYS", "waiting " + QByteArray::number(round)), 0);
        EXPECT_EQ(replace("LOGO.SYS", "starting " + QByteArray::number(round)), 0);
    }
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/WINDOWS/~BC2024A.TMP"), "the user's notes");
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/~BC2024B.TMP"), "hidden notes");
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/~BC2024C.TMP/NOTES.TXT"), "in a folder");
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/WINDOWS/LOGOW.SYS"), "waiting 1");
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

// A replace killed part way leaves its staging folder; the next open removes it, and no
// listing ever shows it.
TEST_P(ImageSafety, WhatAKilledReplaceLeftGoesWhenTheMachineOpens)
{
    ASSERT_TRUE(diskimages::mtools("mmd", image, offset, {"::/~BCK1LLD.TMP"}).ok);
    ASSERT_TRUE(diskimages::mtools("mattrib", image, offset, {"+h", "+s", "::/~BCK1LLD.TMP"}).ok);
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/~BCK1LLD.TMP/~BC7Q2ZX.TMP", QByteArray(5000, 'x')));
    // Killed between making the folder and hiding it: empty.
    ASSERT_TRUE(diskimages::mtools("mmd", image, offset, {"::/~BCEMPTY.TMP"}).ok);
    // Copies of several files keep their host files' names, numbers.
    ASSERT_TRUE(diskimages::mtools("mmd", image, offset, {"::/~BCSEVRL.TMP"}).ok);
    ASSERT_TRUE(diskimages::mtools("mattrib", image, offset, {"+h", "+s", "::/~BCSEVRL.TMP"}).ok);
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/~BCSEVRL.TMP/7", QByteArray(3000, 'y')));
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/~BCSEVRL.TMP/12", QByteArray(3000, 'z')));
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
    EXPECT_EQ(namesIn(drive, ""), QStringList({"LOGO.SYS"}));
    const QByteArray listing = diskimages::mtools("mdir", image, offset, {"-a", "-b", "::/"}).output;
    EXPECT_FALSE(listing.contains("~BC")) << listing.toStdString();
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

// Each replace leaves nothing of its own behind, in the volume or on the host.
TEST_P(ImageSafety, AReplaceLeavesNoStagingFolderAndNoHostFile)
{
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
    const QString scratch = machine.test().hostPath("scratch");
    machine.test().makeFolder("scratch");
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch));
    EXPECT_EQ(replace("LOGO.SYS", QByteArray(20000, 'n')), 0);
    EXPECT_EQ(replace("new.sys", "lower-case name"), 0);
    qputenv("TMPDIR", before);
    EXPECT_EQ(hostfiles::allNames(scratch), QStringList());
    const QByteArray listing = diskimages::mtools("mdir", image, offset, {"-a", "-b", "::/"}).output;
    EXPECT_FALSE(listing.contains("~BC")) << listing.toStdString();
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/LOGO.SYS"), QByteArray(20000, 'n'));
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/new.sys"), "lower-case name");
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

// Several files that do not all fit: none takes its old one's place, and nothing of the
// staging stays.
TEST_P(ImageSafety, SeveralFilesThatDoNotAllFitChangeNothing)
{
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();
    const QByteArray listing = diskimages::mtools("mdir", image, offset, {"-a", "::/"}).output;
    const qsizetype end = listing.lastIndexOf(" bytes free");
    ASSERT_GT(end, 0) << listing.toStdString();
    const qsizetype start = listing.lastIndexOf('\n', end) + 1;
    const qint64 free = QByteArray(listing.mid(start, end - start)).replace(' ', "").toLongLong();
    const qint64 each = 64 * 1024;
    ASSERT_GT(free, 3 * each);
    ASSERT_TRUE(diskimages::putFile(image, offset, "::/FILLER.BIN", QByteArray(free - each * 5 / 2, 'f')));
    ASSERT_TRUE(reopen()) << platform::machineProblem().toStdString();

    ReplaceOptions archived;
    archived.attributes = AttributeArchive;
    std::vector<int> errors;
    drive->replaceFiles({{"LOGO.SYS", bytesSource(QByteArray(each, '1')), archived},
                         {"A.SYS", bytesSource(QByteArray(each, '2')), archived},
                         {"B.SYS", bytesSource(QByteArray(each, '3')), archived}},
                        &errors);

    EXPECT_EQ(errors, (std::vector<int>{ENOSPC, ENOSPC, ENOSPC}));
    EXPECT_EQ(diskimages::fileBytes(image, offset, "::/LOGO.SYS"), QByteArray(9000, 'p'));
    EXPECT_EQ(namesIn(drive, ""), QStringList({"FILLER.BIN", "LOGO.SYS"}));
    const QByteArray after = diskimages::mtools("mdir", image, offset, {"-a", "-b", "::/"}).output;
    EXPECT_FALSE(after.contains("~BC")) << after.toStdString();
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageSafety, ::testing::ValuesIn(imageDriveKinds()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
