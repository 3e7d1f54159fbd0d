// Which images a drive can be made of: where the FAT volume lies, and a clear refusal,
// naming the file and the way to a raw image, for every format that is not raw.
#include "platform/images/ImageFormat.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A VHD footer of the given disk type.
QByteArray vhdFooter(quint32 type)
{
    QByteArray footer(512, '\0');
    footer.replace(0, 8, "conectix");
    footer.replace(60, 4, bigEndian32(type));
    return footer;
}

class ImageFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!diskimages::toolsPresent())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
    }
    void writeImage(const QByteArray &bytes)
    {
        machine.writeFile("disk.img", bytes);
    }
    // Opens the machine with C on the image; what it says when it refuses it.
    QString openOn(const QByteArray &partitions = {})
    {
        machine.writeFile("machine.ini", "[Drives]\r\nC=disk.img\r\n" + partitions);
        if (machine.open())
            return QString();
        return machineProblem();
    }
    QString image() const { return machine.hostPath("disk.img"); }

    TestMachine machine;
};

struct Foreign {
    const char *name;
    std::function<QByteArray()> bytes;
    const char *format;
    // A format QEMU serves: these headers hold no image it can open.
    bool served = true;
};

class ForeignFormat : public ImageFormat, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignFormat, IsNamedAndRefusedWhenNeitherWeNorQemuCanUseIt)
{
    writeImage(GetParam().bytes());
    const QByteArray before = machine.readFile("disk.img");
    const QString problem = openOn();
    EXPECT_TRUE(problem.contains(image())) << problem.toStdString();
    EXPECT_TRUE(problem.contains(GetParam().format)) << problem.toStdString();
    // A format QEMU cannot serve comes with the way to a raw copy; one it serves with
    // what QEMU (or the host, without FUSE) finds.
    EXPECT_EQ(problem.contains("qemu-img convert -O raw"), !GetParam().served) << problem.toStdString();
    EXPECT_EQ(machine.readFile("disk.img"), before);
    // The drive is there without its medium: every operation on it fails as not ready.
    EXPECT_EQ(Dir("C:\\*.*").size(), 0);
    EXPECT_EQ(MkDir("C:\\NEW").number(), 71);
}

INSTANTIATE_TEST_SUITE_P(Headers, ForeignFormat, ::testing::Values(
    Foreign{"Qcow2", [] { return QByteArray("QFI\xfb\0\0\0\3", 8) + QByteArray(4096, '\0'); }, "qcow2"},
    Foreign{"DynamicVhd",
            [] {
                QByteArray bytes = vhdFooter(3);
                QByteArray header(1024, '\0');
                header.replace(0, 8, "cxsparse");
                return bytes + header + QByteArray(8192, '\0') + vhdFooter(3);
            },
            "dynamic VHD"},
    Foreign{"DifferencingVhd",
            [] { return vhdFooter(4) + QByteArray("cxsparse") + QByteArray(8192, '\0') + vhdFooter(4); },
            "differencing VHD", false},
    Foreign{"Qcow1", [] { return QByteArray("QFI\xfb\0\0\0\1", 8) + QByteArray(4096, '\0'); }, "qcow)", false},
    Foreign{"Vhdx", [] { return QByteArray("vhdxfile") + QByteArray(8192, '\0'); }, "VHDX"},
    Foreign{"Vdi",
            [] {
                QByteArray bytes("<<< Oracle VM VirtualBox Disk Image >>>\n");
                bytes.resize(64, '\0');
                QByteArray signature(4, '\0');
                qToLittleEndian<quint32>(0xbeda107f, signature.data());
                return bytes + signature + QByteArray(4096, '\0');
            },
            "VDI"},
    Foreign{"Vmdk", [] { return QByteArray("KDMV\1\0\0\0") + QByteArray(4096, '\0'); }, "VMDK"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageFormat, ABareFloppyVolumeIsTheDrive)
{
    ASSERT_TRUE(diskimages::makeFloppyFat12(image()));
    ASSERT_TRUE(diskimages::putFile(image(), 0, "::/LOGO.SYS", "floppy"));
    ASSERT_EQ(openOn(), "");
    EXPECT_EQ(Dir("C:\\*.*"), QStringList({"LOGO.SYS"}));
}

TEST_F(ImageFormat, AFixedVhdIsARawImageWithAFooter)
{
    ASSERT_TRUE(diskimages::makePartitionedFat16(image(), 20));
    ASSERT_TRUE(diskimages::putFile(image(), diskimages::partitionOffset, "::/MSDOS.SYS", "[Options]"));
    QFile file(image());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(vhdFooter(2));
    file.close();
    ASSERT_EQ(openOn(), "");
    EXPECT_EQ(Dir("C:\\*.*"), QStringList({"MSDOS.SYS"}));
}

// A disk with an empty first slot, a FAT16 partition second and a Linux one third.
class TwoPartitions : public ImageFormat {
protected:
    void SetUp() override
    {
        ImageFormat::SetUp();
        if (IsSkipped())
            return;
        QFile file(image());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(40 << 20));
        file.close();
        ASSERT_TRUE(diskimages::run("sfdisk", {"-q", image()},
                                    "2: start=2048, size=40960, type=06\n3: start=43008, type=83\n").ok);
        ASSERT_TRUE(diskimages::run("mkfs.fat", {"-F", "16", "--offset", "2048", image(), "20480"}).ok);
        ASSERT_TRUE(diskimages::putFile(image(), diskimages::partitionOffset, "::/IN_TWO.TXT", "second"));
    }
};

TEST_F(TwoPartitions, TheFirstFatPartitionIsTheDefault)
{
    ASSERT_EQ(openOn(), "");
    EXPECT_EQ(Dir("C:\\*.*"), QStringList({"IN_TWO.TXT"}));
}

TEST_F(TwoPartitions, PartitionsNamesOne)
{
    ASSERT_EQ(openOn("[Partitions]\r\nC=2\r\n"), "");
    EXPECT_EQ(Dir("C:\\*.*"), QStringList({"IN_TWO.TXT"}));
}

TEST_F(TwoPartitions, APartitionThatIsNoFatOneIsRefused)
{
    for (const char *number : {"1", "3", "5"}) {
        const QString problem = openOn(QByteArray("[Partitions]\r\nC=") + number + "\r\n");
        EXPECT_TRUE(problem.contains(image())) << number;
        EXPECT_TRUE(problem.contains("partition", Qt::CaseInsensitive)) << problem.toStdString();
    }
}

// A value that is no partition's number is refused, saying what the image holds; it is
// never taken for the first FAT partition.
TEST_F(TwoPartitions, AValueThatIsNoPartitionNumberIsRefusedNamingWhatTheImageHolds)
{
    for (const char *value : {"two", "1a", "0", "5", "-2", "2.0"}) {
        const QString problem = openOn(QByteArray("[Partitions]\r\nC=") + value + "\r\n");
        EXPECT_TRUE(problem.contains(QString("C=%1 ").arg(value))) << problem.toStdString();
        EXPECT_TRUE(problem.contains("1 to 4")) << problem.toStdString();
        EXPECT_TRUE(problem.contains(image() + " holds the primary partitions 2 (FAT) and 3 (type 83)"))
            << problem.toStdString();
        EXPECT_EQ(Dir("C:\\*.*").size(), 0) << value;
    }
    // A blank value is no value: the first FAT partition.
    EXPECT_EQ(openOn("[Partitions]\r\nC= \r\n"), "");
}

TEST_F(ImageFormat, AFloppyGivenAPartitionSaysItHasNoPartitionTable)
{
    ASSERT_TRUE(diskimages::makeFloppyFat12(image()));
    const QString problem = openOn("[Partitions]\r\nC=two\r\n");
    EXPECT_TRUE(problem.contains("no partition table")) << problem.toStdString();
    EXPECT_EQ(Dir("C:\\*.*").size(), 0);
}

// An image that cannot be written is refused with the way out its cause needs: the mode
// helps neither an immutable file nor a read-only mount.
class UnwritableImage : public ImageFormat {
protected:
    void SetUp() override
    {
        ImageFormat::SetUp();
        if (IsSkipped())
            return;
        if (::getuid() != 0)
            GTEST_SKIP() << "immutable files and read-only mounts need root";
        ASSERT_TRUE(diskimages::makePartitionedFat16(image(), 20));
    }
    void TearDown() override
    {
        if (!m_mount.isEmpty())
            diskimages::run("umount", {m_mount});
        diskimages::run("chattr", {"-i", image()});
    }
    void expectAdvice(const QString &problem, const char *advice)
    {
        EXPECT_TRUE(problem.contains(advice)) << problem.toStdString();
        EXPECT_FALSE(problem.contains("chmod")) << problem.toStdString();
    }
    QString m_mount;
};

TEST_F(UnwritableImage, AnImmutableImageIsToldChattr)
{
    const diskimages::Run immutable = diskimages::run("chattr", {"+i", image()});
    if (!immutable.ok)
        GTEST_SKIP() << "this file system keeps no immutable flag: " << immutable.errors.toStdString();
    expectAdvice(openOn(), "chattr -i");
}

TEST_F(UnwritableImage, AnImageOnAReadOnlyBindMountIsToldToRemount)
{
    m_mount = machine.hostPath("view");
    machine.makeFolder("view");
    const diskimages::Run bound = diskimages::run("mount", {"--bind", machine.folder(), m_mount});
    if (!bound.ok) {
        m_mount.clear();
        GTEST_SKIP() << "no bind mount here: " << bound.errors.toStdString();
    }
    ASSERT_TRUE(diskimages::run("mount", {"-o", "remount,bind,ro", m_mount}).ok);
    machine.writeFile("machine.ini", "[Drives]\r\nC=view/disk.img\r\n");
    EXPECT_FALSE(machine.open());
    expectAdvice(machineProblem(), "remount,bind,rw");
}

TEST_F(ImageFormat, AFileOfNoKnownKindIsRefused)
{
    writeImage(QByteArray(4096, 'x'));
    const QString problem = openOn();
    EXPECT_TRUE(problem.contains(image())) << problem.toStdString();
    EXPECT_EQ(Dir("C:\\*.*").size(), 0);
}

TEST(FatBootSector, TakesOnlyWhatAFatVolumeHolds)
{
    QByteArray sector(512, '\0');
    sector[0] = char(0xEB);
    sector[1] = 0x3C;
    sector[2] = char(0x90);
    qToLittleEndian<quint16>(512, sector.data() + 11);
    sector[13] = 4;
    qToLittleEndian<quint16>(1, sector.data() + 14);
    sector[16] = 2;
    EXPECT_TRUE(isFatBootSector(sector.constData()));
    const std::vector<std::pair<int, char>> broken = {{0, 0x33}, {12, 4}, {13, 3}, {13, 0}, {16, 3}, {16, 0}};
    for (const auto &[at, value] : broken) {
        QByteArray changed = sector;
        changed[at] = value;
        EXPECT_FALSE(isFatBootSector(changed.constData())) << "byte " << at;
    }
}

} // namespace
