// Writes into a disk image that the host cannot take: the host file system under a
// sparse raw image or a growing qcow2 fills up (a small tmpfs), or a file-size limit
// (ulimit -f) lies below the image's size. The write is refused before it starts, with
// the figures; the image keeps every byte and its volume stays clean, and a write the
// host can take still goes in.
#include "platform/drives/Drive.h"
#include "platform/images/ImageFaults.h"
#include "platform/images/VolumeTools.h"
#include "tests/support/DiskImages.h"
#include "tests/support/DriveKinds.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HostFiles.h"
#include "tests/support/ServedImages.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace platform;

namespace {

// A boot picture's size.
const QByteArray newPicture(129078, 'n');
const QByteArray oldPicture(129078, 'o');

class HostRoom : public ::testing::Test {
protected:
    void TearDown() override
    {
        machine.close();
        if (mounted)
            ::umount2(QFile::encodeName(disk()).constData(), MNT_DETACH);
        mounted = false;
        forgetImageFaults();
    }
    QString disk() { return machine.test().hostPath(QStringLiteral("disk")); }
    // A small file system of its own for the image; false (the test skips) where the
    // host does not let this user mount one.
    bool mountDisk()
    {
        machine.test().makeFolder(QStringLiteral("disk"));
        mounted = ::mount("tmpfs", QFile::encodeName(disk()).constData(), "tmpfs", 0, "size=48m") == 0;
        return mounted;
    }
    // A FAT16 disk whose LOGO.SYS holds the old picture: a sparse raw image, or that
    // converted to a qcow2, which QEMU serves.
    bool makeImage(const QString &format)
    {
        image = disk() + QStringLiteral("/win95.") + (format == QLatin1String("raw") ? QStringLiteral("img") : format);
        const QString raw = format == QLatin1String("raw") ? image : disk() + QStringLiteral("/raw.img");
        if (!diskimages::makePartitionedFat16(raw) || !diskimages::putFile(raw, diskimages::partitionOffset, "::/LOGO.SYS", oldPicture))
            return false;
        if (format == QLatin1String("raw"))
            return true;
        const bool converted = diskimages::run(QStringLiteral("qemu-img"), {"convert", "-O", format, raw, image}).ok;
        QFile::remove(raw);
        return converted;
    }
    // Fills the disk until free bytes are left.
    void leaveFree(qint64 free)
    {
        struct statvfs volume {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk()).constData(), &volume), 0);
        const qint64 available = qint64(volume.f_bavail) * qint64(volume.f_frsize);
        ASSERT_GT(available, free);
        QFile filler(disk() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'f');
        for (qint64 left = available - free; left > 0; left -= block.size())
            filler.write(block.constData(), qMin<qint64>(left, block.size()));
    }
    Drive *open()
    {
        const QString medium = image;
        return machine.open(DriveKind{"host room", [medium](TestMachine &) { return medium; }});
    }
    // What the image's checks find wrong once the machine has let it go; "" for nothing.
    QString closedProblems(const QString &format)
    {
        machine.close();
        if (format == QLatin1String("raw"))
            return diskimages::fsckProblems(image, diskimages::partitionOffset);
        return servedimages::problems(format, image);
    }
    QByteArray pictureNow(const QString &format)
    {
        if (format == QLatin1String("raw"))
            return diskimages::fileBytes(image, diskimages::partitionOffset, "::/LOGO.SYS");
        const QString raw = machine.test().hostPath(QStringLiteral("back.img"));
        diskimages::run(QStringLiteral("qemu-img"), {"convert", "-O", "raw", image, raw});
        return diskimages::fileBytes(raw, diskimages::partitionOffset, "::/LOGO.SYS");
    }
    // A write that fits went in and is no fault; one that does not was refused with
    // refusal, told once, naming the image and saying what.
    void expectRefusal(bool fits, int error, int refusal, const QStringList &told, const QString &saying)
    {
        if (fits) {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(told, QStringList());
            return;
        }
        EXPECT_EQ(error, refusal);
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told.first().contains(image)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(saying)) << told.first().toStdString();
    }
    bool skipFormat(const QString &format, std::string *why)
    {
        if (!diskimages::toolsPresent())
            *why = "mtools and dosfstools are not installed";
        else if (format != QLatin1String("raw") && !servedimages::unavailable().isEmpty())
            *why = servedimages::unavailable().toStdString();
        return !why->empty();
    }

    DriveMachine machine;
    QString image;
    bool mounted = false;
};

TEST_F(HostRoom, AWriteAFullHostDiskCannotTakeIsRefusedWithTheFigures)
{
    const struct {
        const char *format;
        qint64 free;
        bool fits;
    } cases[] = {
        {"raw", 0, false},
        {"raw", 150 * 1024, false},
        {"raw", 16 << 20, true},
        {"qcow2", 0, false},
        {"qcow2", 150 * 1024, false},
        {"qcow2", 16 << 20, true},
    };
    for (const auto &each : cases) {
        const QString format = QString::fromLatin1(each.format);
        SCOPED_TRACE(std::string(each.format) + " with " + std::to_string(each.free) + " bytes free");
        std::string why;
        if (skipFormat(format, &why))
            GTEST_SKIP() << why;
        if (!mountDisk())
            GTEST_SKIP() << "no tmpfs can be mounted here (that needs root)";
        ASSERT_TRUE(makeImage(format));
        ASSERT_NO_FATAL_FAILURE(leaveFree(each.free));
        Drive *drive = open();
        ASSERT_NE(drive, nullptr) << machine.problem().toStdString();
        const int error = drive->replaceFile(QStringLiteral("LOGO.SYS"), bytesSource(newPicture), ReplaceOptions{});
        expectRefusal(each.fits, error, ENOSPC, untoldImageFaults(), QStringLiteral("bytes free"));
        QFile::remove(disk() + QStringLiteral("/filler"));
        EXPECT_EQ(closedProblems(format), "");
        EXPECT_EQ(pictureNow(format), each.fits ? newPicture : oldPicture);
        TearDown();
    }
}

TEST_F(HostRoom, AnImageLargerThanTheFileSizeLimitIsRefusedNamingTheLimit)
{
    const struct {
        const char *format;
        rlim_t limit;
        bool fits;
    } cases[] = {
        {"raw", 4500 * 1024, false},
        {"qcow2", 4500 * 1024, false},
        {"raw", rlim_t(1) << 30, true},
    };
    for (const auto &each : cases) {
        const QString format = QString::fromLatin1(each.format);
        SCOPED_TRACE(std::string(each.format) + " under a limit of " + std::to_string(each.limit));
        std::string why;
        if (skipFormat(format, &why))
            GTEST_SKIP() << why;
        machine.test().makeFolder(QStringLiteral("disk"));
        ASSERT_TRUE(makeImage(format));
        const QByteArray before = hostfiles::contentHash(image);
        int error = 0;
        QStringList told;
        {
            // As `ulimit -f` leaves the program and the helpers it starts.
            const FileSizeLimit limit(each.limit);
            Drive *drive = open();
            ASSERT_NE(drive, nullptr) << machine.problem().toStdString();
            error = drive->replaceFile(QStringLiteral("LOGO.SYS"), bytesSource(newPicture), ReplaceOptions{});
            told = untoldImageFaults();
            machine.close();
        }
        expectRefusal(each.fits, error, EFBIG, told, QStringLiteral("ulimit -f 4500"));
        if (!each.fits) {
            EXPECT_EQ(hostfiles::contentHash(image), before);
        }
        EXPECT_EQ(closedProblems(format), "");
        EXPECT_EQ(pictureNow(format), each.fits ? newPicture : oldPicture);
        TearDown();
    }
}

// What the checks before a write cannot foresee (another program filling the disk
// meanwhile): mtools ends with 0 after the host cut its write short. The step fails
// all the same, the replace moves nothing over the old file, and the fault is told.
TEST_F(HostRoom, AToolWhoseWriteTheHostCutShortFailsThoughItEndsWithZero)
{
    std::string why;
    if (skipFormat(QStringLiteral("raw"), &why))
        GTEST_SKIP() << why;
    if (!mountDisk())
        GTEST_SKIP() << "no tmpfs can be mounted here (that needs root)";
    ASSERT_TRUE(makeImage(QStringLiteral("raw")));
    machine.test().writeFile(QStringLiteral("new.sys"), newPicture);
    const QString host = machine.test().hostPath(QStringLiteral("new.sys"));
    ASSERT_NO_FATAL_FAILURE(leaveFree(0));
    const VolumeTools tools(image, diskimages::partitionOffset, -1);
    bool stagingLeft = false;
    QList<int> errors;
    const int replaced = tools.replaceThroughStaging(
        QStringLiteral("~BCTEST1.TMP"), {{host, QStringLiteral("~BCTEST1.TMP/~BCTEST2.TMP"), QStringLiteral("LOGO.SYS"), -1, false}},
        {}, &errors, &stagingLeft);
    EXPECT_EQ(replaced, ENOSPC);
    const QStringList told = untoldImageFaults();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.first().contains(QLatin1String("is full"))) << told.first().toStdString();
    EXPECT_TRUE(imageFaulted(image));
    QFile::remove(disk() + QStringLiteral("/filler"));
    EXPECT_EQ(pictureNow(QStringLiteral("raw")), oldPicture);
}

} // namespace
