#include "core/ImageCheck.h"
#include "core/PictureFile.h"
#include "platform/files/DriveFile.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using core::ImageVerdict;

namespace {

std::string text(const QString &value) { return value.toStdString(); }

const char *verdictName(ImageVerdict verdict)
{
    switch (verdict) {
    case ImageVerdict::NothingExamined: return "nothing examined";
    case ImageVerdict::Accepted: return "accepted";
    case ImageVerdict::Rejected: return "rejected";
    case ImageVerdict::Failed: return "failed";
    }
    return "?";
}

// Bytes read by this process so far, as the kernel counts them.
qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose bytes at 28 and 29 (its interlace byte and the first byte of its header's
// checksum), read as a bitmap's depth, fall where wanted.
QByteArray pngWhoseDepth(const std::function<bool(qint16)> &wanted)
{
    for (int width = 1; width < 400; ++width) {
        const QByteArray bytes = pngOf(width, 3);
        if (wanted(qFromLittleEndian<qint16>(bytes.constData() + 28)))
            return bytes;
    }
    return {};
}

class ImageCheckTest : public ::testing::Test {
protected:
    ImageCheckTest() { machine.makeDrive('C'); }
    void open() { ASSERT_TRUE(machine.open()); }
    core::ImageCheck checkOf(const QByteArray &bytes, const QString &name = QStringLiteral("X.BMP"))
    {
        machine.writeFile(QStringLiteral("C/") + name, bytes);
        open();
        return core::checkImage(QStringLiteral("C:\\") + name);
    }

    TestMachine machine;
};

struct PictureCase {
    const char *what;
    const char *name;
    std::function<QByteArray()> bytes;
    ImageVerdict verdict;
    const char *information;
};

class ImageCheckCases : public ImageCheckTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ImageCheckCases, JudgesTheFileAndSpellsItsNumbers)
{
    const PictureCase &c = GetParam();
    const core::ImageCheck check = checkOf(c.bytes(), QString::fromLatin1(c.name));
    EXPECT_STREQ(verdictName(check.verdict), verdictName(c.verdict)) << c.what;
    EXPECT_EQ(text(core::informationText(check)), c.information) << c.what;
    EXPECT_EQ(core::informationColor(check),
              c.verdict == ImageVerdict::Accepted ? QColor(0, 128, 0) : QColor(192, 0, 0)) << c.what;
    EXPECT_EQ(check.picture.isNull(), !check.loaded()) << c.what;
}

using testbitmaps::bitmap;

QByteArray cut(QByteArray bytes, qsizetype size) { return bytes.left(size); }

// The boot picture coded in runs, as a bitmap may be: each row two runs and its end.
QByteArray runLengthBootPicture()
{
    QByteArray runs;
    for (int row = 0; row < 400; ++row)
        runs.append(QByteArray::fromHex("ff05410c0000"));
    runs.append(QByteArray::fromHex("0001"));
    QByteArray bytes = bitmap(320, 400, 8).left(14 + 40 + 1024) + runs;
    qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + 2);
    qToLittleEndian<quint32>(1, bytes.data() + 30); // 8-bit runs
    qToLittleEndian<quint32>(quint32(runs.size()), bytes.data() + 34);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, ImageCheckCases, ::testing::Values(
    PictureCase{"boot picture named .SYS", "LOGOW.SYS", [] { return bitmap(320, 400, 8); },
                ImageVerdict::Accepted, "320 x 400 x 256"},
    PictureCase{"boot picture named .bmp", "clouds.bmp", [] { return bitmap(320, 400, 8); },
                ImageVerdict::Accepted, "320 x 400 x 256"},
    PictureCase{"24 bits", "true.bmp", [] { return bitmap(320, 400, 24); },
                ImageVerdict::Rejected, "320 x 400 x 16777216"},
    PictureCase{"top-down", "topdown.bmp", [] { return bitmap(320, -400, 8); },
                ImageVerdict::Rejected, "320 x-400 x 256"},
    PictureCase{"640 x 480 x 4", "vga.bmp", [] { return bitmap(640, 480, 4); },
                ImageVerdict::Rejected, "640 x 480 x 16"},
    PictureCase{"one bit", "mono.bmp", [] { return bitmap(320, 400, 1); },
                ImageVerdict::Rejected, "320 x 400 x 2"},
    PictureCase{"coded in runs", "RUNS.SYS", [] { return runLengthBootPicture(); },
                ImageVerdict::Accepted, "320 x 400 x 256"},
    PictureCase{"coded in runs, cut", "RUNS.SYS", [] { return cut(runLengthBootPicture(), 2000); },
                ImageVerdict::Failed, "None image selected"},
    PictureCase{"a driver", "HIMEM.SYS", [] { return testbitmaps::driverLike(); },
                ImageVerdict::Failed, "None image selected"},
    PictureCase{"0 bytes", "EMPTY.BMP", [] { return QByteArray(); },
                ImageVerdict::Failed, "None image selected"},
    PictureCase{"cut inside the header", "CUT.BMP", [] { return cut(bitmap(320, 400, 8), 29); },
                ImageVerdict::Failed, "None image selected"},
    PictureCase{"cut inside the palette", "CUT.BMP", [] { return cut(bitmap(320, 400, 8), 300); },
                ImageVerdict::Failed, "None image selected"},
    PictureCase{"cut inside the pixels", "CUT.BMP", [] { return cut(bitmap(320, 400, 8), 60000); },
                ImageVerdict::Failed, "None image selected"}));

// Any picture the reader knows is examined; a PNG's bytes at those offsets are its size
// and the first byte of a checksum, which often read as a negative depth.
TEST_F(ImageCheckTest, APngIsExaminedByTheBytesWhereABitmapKeepsItsHeader)
{
    const QByteArray negative = pngWhoseDepth([](qint16 depth) { return depth < 0; });
    ASSERT_FALSE(negative.isEmpty());
    core::ImageCheck check = checkOf(negative, QStringLiteral("PHOTO.PNG"));
    EXPECT_STREQ(verdictName(check.verdict), "rejected");
    EXPECT_FALSE(check.picture.isNull());
    // Bytes 16 to 23 hold the width and height big-endian; 18 to 25 read little-endian.
    const auto *u = reinterpret_cast<const unsigned char *>(negative.constData());
    const qint32 width = qint32(u[18] | u[19] << 8 | u[20] << 16 | quint32(u[21]) << 24);
    const qint32 height = qint32(u[22] | u[23] << 8 | u[24] << 16 | quint32(u[25]) << 24);
    const QString expected = QString::number(width) + " x" + (height < 0 ? "" : " ")
        + QString::number(height) + " x 0";
    EXPECT_EQ(text(core::informationText(check)), text(expected));
    EXPECT_EQ(core::informationColor(check), QColor(192, 0, 0));

    // From 1024 bits up the colour count is beyond computing: the failure path.
    const QByteArray deep = pngWhoseDepth([](qint16 depth) { return depth >= 1024; });
    ASSERT_FALSE(deep.isEmpty());
    check = checkOf(deep, QStringLiteral("DEEP.PNG"));
    EXPECT_STREQ(verdictName(check.verdict), "failed");
    EXPECT_TRUE(check.picture.isNull());
    EXPECT_EQ(text(core::informationText(check)), "None image selected");
}

// For the calling thread, as long as it lives: the permission bits bind even root, whose
// capabilities to override them are dropped from its effective set, then given back.
class BoundByPermissionBits {
public:
    BoundByPermissionBits()
    {
        m_kept = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        __user_cap_data_struct bound[2] = {m_saved[0], m_saved[1]};
        bound[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        EXPECT_TRUE(m_kept && ::syscall(SYS_capset, &m_header, bound) == 0);
    }
    ~BoundByPermissionBits()
    {
        if (m_kept)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    BoundByPermissionBits(const BoundByPermissionBits &) = delete;
    BoundByPermissionBits &operator=(const BoundByPermissionBits &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_kept = false;
};

// What is no regular file, or cannot be read, fails at once: no hang on a pipe.
TEST_F(ImageCheckTest, NoRegularReadableFileFails)
{
    machine.writeFile("C/LOCKED.BMP", testbitmaps::bootPicture());
    machine.writeFile("C/OPEN.BMP", testbitmaps::bootPicture());
    machine.makeFolder("C/folder.bmp");
    ASSERT_EQ(::mkfifo(qPrintable(machine.hostPath("C/pipe.bmp")), 0644), 0);
    ASSERT_EQ(::chmod(qPrintable(machine.hostPath("C/LOCKED.BMP")), 0), 0);
    machine.makeDrive('D');
    open();
    ::rmdir(qPrintable(machine.hostPath("D")));

    // Root reads whatever the permission bits say: check as the files' owner does, with
    // root's power over the bits set aside (another user could not reach a checkout in
    // /root at all).
    core::ImageCheck locked, readable;
    {
        const BoundByPermissionBits bound;
        locked = core::checkImage("C:\\LOCKED.BMP");
        readable = core::checkImage("C:\\OPEN.BMP");
    }
    EXPECT_STREQ(verdictName(locked.verdict), "failed");
    EXPECT_STREQ(verdictName(readable.verdict), "accepted");

    for (const char *path : {"C:\\pipe.bmp", "C:\\folder.bmp", "C:\\", "C:\\MISSING.BMP", "",
                             "C:\\a|b.bmp", "D:\\X.BMP", "Q:\\X.BMP"}) {
        const core::ImageCheck check = core::checkImage(QString::fromLatin1(path));
        EXPECT_STREQ(verdictName(check.verdict), "failed") << path;
        EXPECT_EQ(text(core::informationText(check)), "None image selected") << path;
    }
}

// Headers with absurd numbers: the reader refuses them, or they are judged by them.
TEST_F(ImageCheckTest, AbsurdHeadersEndInTheFailurePath)
{
    const auto patched = [](qsizetype offset, QByteArray value) {
        QByteArray bytes = testbitmaps::bootPicture();
        bytes.replace(offset, value.size(), value);
        return bytes;
    };
    const QByteArray cases[] = {
        patched(18, QByteArray("\xff\xff\xff\x7f", 4)), // width 2^31-1
        patched(18, QByteArray("\x00\x00\x00\x80", 4)), // width -2^31
        patched(22, QByteArray("\x00\x00\x00\x80", 4)), // height -2^31
        patched(22, QByteArray("\x00\x00\x00\x00", 4)), // no rows
        patched(28, QByteArray("\xff\xff", 2)),           // 65535 bits
        patched(28, QByteArray("\x00\x04", 2)),           // 1024 bits
        patched(10, QByteArray("\xff\xff\xff\xff", 4)), // pixels beyond the end
        patched(14, QByteArray("\xff\xff\xff\x7f", 4)), // a giant info header
        patched(46, QByteArray("\xff\xff\xff\xff", 4)), // 2^32-1 palette entries
        // Found by fuzzing: a picture the reader takes, whose row size times its height
        // overflows 64 bits.
        QByteArray::fromHex("424d9e00000400001100000000002dff0000ac0000d80100200000"
                            "002dff00000000000001006020000222d0000000000000ff000000"),
    };
    int index = 0;
    for (const QByteArray &bytes : cases) {
        const core::ImageCheck check = checkOf(bytes, QStringLiteral("ODD%1.BMP").arg(index));
        EXPECT_STREQ(verdictName(check.verdict), "failed") << "case " << index;
        ++index;
    }
}

// A huge sparse file that starts as a boot picture is judged by its first picture, and
// the check reads that picture's bytes, not the file.
TEST_F(ImageCheckTest, AHugeFileIsReadOnlyAsFarAsOnePicture)
{
    const QByteArray picture = testbitmaps::bootPicture();
    machine.writeFile("C/HUGE.SYS", picture);
    ASSERT_EQ(::truncate(qPrintable(machine.hostPath("C/HUGE.SYS")), qint64(8) << 30), 0);
    open();
    const qint64 before = bytesReadByProcess();
    const core::ImageCheck check = core::checkImage("C:\\HUGE.SYS");
    const qint64 read = bytesReadByProcess() - before;
    EXPECT_STREQ(verdictName(check.verdict), "accepted");
    ASSERT_GE(before, 0);
    EXPECT_LT(read, picture.size() + 64 * 1024);
}

// The device of a file on a drive gives its bytes at any offset, as the file holds them.
TEST_F(ImageCheckTest, APictureFileReadsTheDrivesBytes)
{
    const QByteArray bytes = testbitmaps::bitmap(97, 13, 24);
    machine.writeFile("C/Long folder name/Picture file.bmp", bytes);
    open();
    platform::DriveFile file("c:\\long folder name\\PICTURE FILE.BMP");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), bytes.size());
    EXPECT_EQ(file.readAll(), bytes);
    ASSERT_TRUE(file.seek(bytes.size() - 5));
    EXPECT_EQ(file.read(100), bytes.right(5));
    ASSERT_TRUE(file.seek(3));
    EXPECT_EQ(file.read(4), bytes.mid(3, 4));
    EXPECT_FALSE(platform::DriveFile("C:\\Long folder name").open(QIODevice::ReadOnly));
    EXPECT_FALSE(platform::DriveFile("C:\\Long folder name\\Picture file.bmp").open(QIODevice::ReadWrite));
    EXPECT_EQ(core::loadPicture("C:\\Long folder name\\Picture file.bmp").size(), QSize(97, 13));
    EXPECT_TRUE(core::loadPicture("C:\\Long folder name\\none.bmp").isNull());
}

TEST(ColourCount, IsTwoToTheDepthInAllItsDigits)
{
    const struct {
        qint16 depth;
        const char *count;
    } cases[] = {
        {-1, "0"}, {-32768, "0"}, {0, "1"}, {1, "2"}, {4, "16"}, {8, "256"}, {24, "16777216"},
        {32, "4294967296"}, {64, "18446744073709551616"}, {100, "1267650600228229401496703205376"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(core::colourCountText(c.depth).value_or("none")), c.count) << c.depth;

    const QString largest = core::colourCountText(1023).value_or(QString());
    EXPECT_EQ(largest.size(), 308);
    EXPECT_TRUE(largest.startsWith("898846567431157953864652595394512366808988489471153286367150405788663379"));
    EXPECT_TRUE(largest.endsWith("5255342293149119973622969239858152417678164812112068608"));
    EXPECT_FALSE(core::colourCountText(1024));
    EXPECT_FALSE(core::colourCountText(32767));
}

// The label's spacing: a blank before each non-negative number after the first, the
// minus sign in its place otherwise.
TEST(InformationText, SpellsTheNumbersWithTheirSigns)
{
    const struct {
        qint32 width, height;
        qint16 depth;
        const char *expected;
    } cases[] = {
        {320, 400, 8, "320 x 400 x 256"}, {320, -400, 8, "320 x-400 x 256"},
        {-320, -400, -8, "-320 x-400 x 0"}, {0, 0, 0, "0 x 0 x 1"},
        {2147483647, -2147483647 - 1, 2, "2147483647 x-2147483648 x 4"},
    };
    for (const auto &c : cases) {
        core::ImageCheck check;
        check.verdict = core::ImageVerdict::Rejected;
        check.header = {c.width, c.height, c.depth};
        EXPECT_EQ(text(core::informationText(check)), c.expected);
        EXPECT_EQ(core::informationColor(check), QColor(192, 0, 0));
    }
    EXPECT_EQ(text(core::informationText(core::ImageCheck())), "None image selected");
    EXPECT_EQ(core::informationColor(core::ImageCheck()), QColor(192, 0, 0));
}

// The check over any device: one that cannot seek, or is closed, gives no verdict.
TEST(CheckPicture, NeedsAnOpenRandomAccessDevice)
{
    QByteArray bytes = testbitmaps::bootPicture();
    QBuffer buffer(&bytes);
    EXPECT_EQ(core::checkPicture(&buffer).verdict, ImageVerdict::Failed);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(core::checkPicture(&buffer).verdict, ImageVerdict::Accepted);
    EXPECT_EQ(core::checkPicture(nullptr).verdict, ImageVerdict::Failed);
}

} // namespace
