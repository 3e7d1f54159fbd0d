// Lost clusters freed on a volume a torn write left: every FAT width, the lost chain in
// a sub-folder, what folders reach kept whole; a volume whose chains meet is not written.
#include "platform/images/LostClusters.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TestMachine.h"

#include <QCryptographicHash>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::freeLostClusters;

namespace {

struct Volume {
    const char *name;
    bool (*make)(const QString &);
    qint64 offset;
};

const Volume volumes[] = {
    {"FAT12", diskimages::makeFloppyFat12, 0},
    {"FAT16", [](const QString &image) { return diskimages::makePartitionedFat16(image); }, diskimages::partitionOffset},
    {"FAT32", diskimages::makePartitionedFat32, diskimages::partitionOffset},
};

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

class LostClusters : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!diskimages::toolsPresent())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
    }

    // KEEP.SYS in the root, SUB\KEEP2.SYS and SUB\LOST.SYS in a folder.
    bool make(const Volume &volume, const QString &image)
    {
        return volume.make(image) && diskimages::mtools("mmd", image, volume.offset, {"::/SUB"}).ok
            && diskimages::putFile(image, volume.offset, "::/KEEP.SYS", QByteArray(70000, 'k'))
            && diskimages::putFile(image, volume.offset, "::/SUB/KEEP2.SYS", QByteArray(30000, 'q'))
            && diskimages::putFile(image, volume.offset, "::/SUB/LOST.SYS", QByteArray(90000, 'l'));
    }

    // Where the entry of a short name lies in the image.
    static qint64 entryAt(const QString &image, const QByteArray &shortName)
    {
        QFile file(image);
        return file.open(QIODevice::ReadOnly) ? file.readAll().indexOf(shortName) : -1;
    }

    static void patch(const QString &image, qint64 at, const QByteArray &bytes)
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(at));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static int freed(const QString &image, qint64 offset)
    {
        const int fd = open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        const int result = freeLostClusters(fd, offset);
        close(fd);
        return result;
    }

    TestMachine machine;
};

TEST_F(LostClusters, AnEntryGoneWithItsChainLeftIsFreedAndTheRestKept)
{
    for (const Volume &volume : volumes) {
        SCOPED_TRACE(volume.name);
        const QString image = machine.hostPath(QStringLiteral("%1.img").arg(volume.name));
        ASSERT_TRUE(make(volume, image));
        // As mmove or mdel leave it when the FAT's write did not follow the folder's.
        const qint64 lost = entryAt(image, "LOST    SYS");
        ASSERT_GT(lost, 0);
        patch(image, lost, "\xE5");
        ASSERT_NE(diskimages::fsckProblems(image, volume.offset), "") << "no lost clusters to free";
        EXPECT_GT(freed(image, volume.offset), 0);
        EXPECT_EQ(diskimages::fsckProblems(image, volume.offset), "");
        EXPECT_EQ(diskimages::fileBytes(image, volume.offset, "::/KEEP.SYS"), QByteArray(70000, 'k'));
        EXPECT_EQ(diskimages::fileBytes(image, volume.offset, "::/SUB/KEEP2.SYS"), QByteArray(30000, 'q'));
        EXPECT_EQ(freed(image, volume.offset), 0) << "a whole volume has none";
    }
}

TEST_F(LostClusters, AVolumeWhoseChainsMeetIsNotWritten)
{
    for (const Volume &volume : volumes) {
        SCOPED_TRACE(volume.name);
        const QString image = machine.hostPath(QStringLiteral("%1.img").arg(volume.name));
        ASSERT_TRUE(make(volume, image));
        // LOST.SYS starts in KEEP.SYS's first cluster; its own chain is reached by nobody.
        const qint64 keep = entryAt(image, "KEEP    SYS"), lost = entryAt(image, "LOST    SYS");
        ASSERT_GT(keep, 0);
        ASSERT_GT(lost, 0);
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        patch(image, lost + 20, bytes.mid(keep + 20, 2));
        patch(image, lost + 26, bytes.mid(keep + 26, 2));
        const QByteArray before = digestOf(image);
        EXPECT_EQ(freed(image, volume.offset), -1);
        EXPECT_EQ(digestOf(image), before);
    }
}

} // namespace
