/*
 * Checks the convert command from its input picture to the bytes of the bitmap it writes. Small
 * functions draw and encode the inputs in memory, the Convert fixture puts them in a work folder
 * beside the machine's drives, and convert() calls the command in the test's own process,
 * capturing its exit status and both outputs. The results are judged by reading the bitmap at
 * fixed offsets, or, when a run must fail, by comparing the folders before and after. Because the
 * command shares the process, a test that changes the working folder, a resource limit or a signal
 * action puts it back before it ends.
 */
#include "core/ImageCheck.h"
#include "core/PictureFile.h"
#include "logotool/Conversion.h"
#include "logotool/ConvertCommand.h"
#include "logotool/LogoPicture.h"
#include "platform/pictures/BitmapWriter.h"
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TreeSnapshot.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File header, info header, 256 palette entries of four bytes and one byte a pixel: 14 + 40 + 1024
// + 128000 = 129078. A row of 320 bytes is already a multiple of four, so no row padding comes in.
constexpr qint64 logoFileSize = 14 + 40 + 256 * 4 + 320 * 400;

// Reads four bytes as a little-endian number, the byte order of bitmap headers. The caller sees to
// it that offset + 3 is inside the array.
quint32 doubleWordAt(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    // Goes from the highest byte down: 90 01 00 00 gives 0, 0, 1 and then 0x190, which is 400. The
    // quint8 cast keeps a byte above 0x7f from being sign-extended into the upper bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

// The index of a pixel of a written logo, counted from the top row.
int indexAt(const QByteArray &bitmap, int x, int y)
{
    // The header's field at 10 says where the pixels start, and the bottom row is stored first.
    // With pixels from 1078 on, (0, 399) is byte 1078 and (0, 0) is byte 1078 + 399 * 320 =
    // 128758.
    return quint8(bitmap.at(int(doubleWordAt(bitmap, 10)) + (399 - y) * 320 + x));
}

// Palette entries follow the two headers, 54 bytes in, and are stored blue, green, red and a spare
// byte, hence the reversed order of reading. Entry 236 begins at 54 + 944 = 998.
QRgb paletteColour(const QByteArray &bitmap, int index)
{
    const int at = 54 + index * 4;
    return qRgb(quint8(bitmap.at(at + 2)), quint8(bitmap.at(at + 1)), quint8(bitmap.at(at)));
}

using testpictures::encoded;

// Left half opaque red, right half fully transparent: the right half must come out in
// the border colour.
QByteArray pngWithAlpha()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the clear half has to be filled as well.
    image.fill(Qt::transparent);
    // The painter is a temporary: it is destroyed at the end of this statement, so painting is
    // over before the image is encoded.
    QPainter(&image).fillRect(0, 0, 200, 300, Qt::red);
    return encoded(image, "PNG");
}

// Red rises from left to right and green from top to bottom, which gives far more colours than a
// 256-entry palette holds, so the conversion has to reduce them.
QByteArray jpegOfColour()
{
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            image.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, 128));
    return encoded(image, "JPEG", 90);
}

// A checkerboard of 8-pixel squares. In a Format_Mono image setPixel takes a palette index, not a
// colour: (8, 0) gives 1, white, and (8, 8) gives 2 % 2 = 0, black.
QByteArray oneBitBitmap()
{
    QImage image(64, 48, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, ((x / 8) + (y / 8)) % 2);
    return encoded(image, "BMP");
}

// Forty times as wide as high, so fitting it leaves nearly the whole frame to the bands above and
// below.
QByteArray strip()
{
    QImage image(4000, 100, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 0));
    return encoded(image, "PNG");
}

// The smallest picture there is. Its single blue makes every scaled pixel predictable.
QByteArray onePixel()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    return encoded(image, "PNG");
}

// A file that cannot be opened counts as not accepted, so an output that was never written fails
// the expectation too.
bool acceptedByImageCheck(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return core::checkPicture(&file).verdict == core::ImageVerdict::Accepted;
}

// Runs `logotool convert` with these arguments; the exit status, and what it said.
struct Outcome {
    int status = 0;
    QString out;
    QString err;
};

// Runs the command without starting a program, so the working folder, the file-size limit and the
// signal actions that a test sets apply to it directly.
Outcome convert(const QStringList &arguments)
{
    Outcome run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = logotool::runConvert(arguments, out, err);
    return run;
}

// Gives each test its own machine with a drive C and a work folder that lies outside the drives'
// folders. Both lie below hostPath(".."), so one snapshot of that folder covers them together.
class Convert : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.makeDrive('C');
        work = machine.hostPath(QStringLiteral("../work"));
        QDir().mkpath(work);
        // canonicalPath() takes out the ".." and resolves links, but returns an empty string for a
        // folder that does not exist, so mkpath has to come first.
        work = QDir(work).canonicalPath();
    }

    // Writes or overwrites a file in the work folder and returns its absolute host path. A name
    // with a folder in it, such as elsewhere/real.sys, is used only after the test has made that
    // folder.
    QString put(const QString &name, const QByteArray &bytes)
    {
        machine.writeFile(QStringLiteral("../work/") + name, bytes);
        return work + QLatin1Char('/') + name;
    }
    // Gives an empty array when the file cannot be opened, which then fails the callers'
    // comparisons of size or content.
    QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestMachine machine;
    QString work;
};

// One row of the conversion table. The picture is held as a function, so it is drawn only when its
// row is run.
struct Input {
    const char *name;
    QByteArray (*draw)();
    QStringList options;
    // Expected value of the header field at 50: the first animated entry, or 0 when nothing is
    // animated.
    quint32 importantColours;
};

} // namespace

// Every drawn input becomes a 320 x 400, 256-colour, bottom-up bitmap that the image
// check accepts, with its important-colours field set, the picture's pixels below the
// animated range and the bar's within it.
TEST_F(Convert, DrawnInputsBecomeLogos)
{
    // The rows cover --bar alone, which animates from 236, --animate-from together with --bar,
    // where the given 200 wins, and --animate-from without a bar. They also use both spellings of
    // the option, with its value as the next argument and after an equals sign.
    const std::vector<Input> inputs{
        {"alpha.png", pngWithAlpha, {QStringLiteral("--bar")}, 236},
        {"colour.jpg", jpegOfColour,
         {QStringLiteral("--fill"), QStringLiteral("--animate-from"), QStringLiteral("200"), QStringLiteral("--bar")}, 200},
        {"mono.bmp", oneBitBitmap, {}, 0},
        {"strip.png", strip, {QStringLiteral("--fit")}, 0},
        {"pixel.png", onePixel, {QStringLiteral("--animate-from=250")}, 250},
    };
    // Bits per pixel are at offset 28. If the encoder wrote another depth, the mono.bmp row would
    // pass without trying a 1-bit input.
    ASSERT_EQ(quint16(quint8(oneBitBitmap().at(28))), 1) << "the drawn BMP is 1 bit per pixel";
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        const QString in = put(QString::fromLatin1(input.name), input.draw());
        const QString out = work + QStringLiteral("/") + QString::fromLatin1(input.name) + QStringLiteral(".sys");
        const Outcome run = convert(QStringList{in, out} << input.options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QByteArray bitmap = read(out);
        // Has to be an ASSERT: the reads below use fixed offsets and would run past the end of a
        // shorter file.
        ASSERT_EQ(bitmap.size(), logoFileSize);
        EXPECT_EQ(doubleWordAt(bitmap, 18), 320u);
        // A top-down bitmap stores a negative height, and -400 read as unsigned is 4294966896, so
        // this comparison checks the row order as well as the size.
        EXPECT_EQ(doubleWordAt(bitmap, 22), 400u) << "bottom-up";
        EXPECT_EQ(quint8(bitmap.at(28)), 8);
        EXPECT_EQ(doubleWordAt(bitmap, 30), 0u) << "no compression";
        EXPECT_EQ(doubleWordAt(bitmap, 46), 256u) << "palette count";
        EXPECT_EQ(doubleWordAt(bitmap, 50), input.importantColours);
        EXPECT_TRUE(acceptedByImageCheck(out)) << "the logo manager's image check";

        const bool bar = input.options.contains(QStringLiteral("--bar"));
        // Splits the palette between picture and bar: with 236 the picture may use 0 to 235 and
        // the bar 236 to 255. Without an animated range the limit is 256, which every one-byte
        // index meets.
        const int first = input.importantColours ? int(input.importantColours) : 256;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 320; ++x) {
                const int index = indexAt(bitmap, x, y);
                // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting up
                // to 128000 of them.
                if (bar && y >= 400 - logotool::barHeight)
                    ASSERT_GE(index, first) << "bar pixel " << x << "," << y;
                else
                    ASSERT_LT(index, first) << "picture pixel " << x << "," << y;
            }
    }
}

TEST_F(Convert, TransparencyTakesTheBorderColourAndFitLetterboxesInEntryZero)
{
    const QString alpha = work + QStringLiteral("/alpha.sys");
    // No option is given, so this and the strip below also show that fitting is the default.
    ASSERT_EQ(convert({put(QStringLiteral("a.png"), pngWithAlpha()), alpha}).status, 0);
    const QByteArray a = read(alpha);
    EXPECT_EQ(paletteColour(a, 0), qRgb(0, 0, 0));
    // A 4:3 picture fills the frame: red on the left, the border colour where it was clear.
    EXPECT_GT(qRed(paletteColour(a, indexAt(a, 40, 200))), 200);
    // The source's halves meet at column 160 of the logo: column 40 comes from about source column
    // 50, in the red, and column 280 from about 350, in the clear half. Limits are used instead of
    // exact colours.
    EXPECT_LT(qRed(paletteColour(a, indexAt(a, 280, 200))), 30);
    EXPECT_LT(qGreen(paletteColour(a, indexAt(a, 280, 200))), 30);

    // The 4000 x 100 strip is 13 rows of a fitted frame; above and below it, entry 0.
    const QString stripped = work + QStringLiteral("/strip.sys");
    ASSERT_EQ(convert({put(QStringLiteral("s.png"), strip()), stripped}).status, 0);
    const QByteArray s = read(stripped);
    // On a 4:3 frame a 40:1 strip takes (4 / 3) / 40 = 1/30 of the height, about 13 of 400 rows.
    // Centred, that is roughly rows 193 to 206, so 180 and 220 are in the bands and 200 is in the
    // strip.
    EXPECT_EQ(indexAt(s, 160, 0), 0);
    EXPECT_EQ(indexAt(s, 160, 180), 0);
    EXPECT_NE(indexAt(s, 160, 200), 0);
    EXPECT_EQ(paletteColour(s, indexAt(s, 160, 200)), qRgb(255, 255, 0));
    EXPECT_EQ(indexAt(s, 160, 220), 0);

    // One square pixel, fitted: 3/4 of the width, bars of entry 0 at the sides; filled:
    // the whole frame.
    const QString fitted = work + QStringLiteral("/fit.sys");
    const QString filled = work + QStringLiteral("/fill.sys");
    const QString pixel = put(QStringLiteral("p.png"), onePixel());
    ASSERT_EQ(convert({pixel, fitted}).status, 0);
    ASSERT_EQ(convert({pixel, filled, QStringLiteral("--fill")}).status, 0);
    const QByteArray f = read(fitted);
    // The fitted square is 240 of the 320 columns wide, which leaves 40 on each side: 0 to 39 and
    // 280 to 319. Columns 10 and 310 are well inside them.
    EXPECT_EQ(indexAt(f, 10, 200), 0);
    EXPECT_EQ(indexAt(f, 310, 200), 0);
    EXPECT_EQ(paletteColour(f, indexAt(f, 160, 200)), qRgb(0, 0, 255));
    const QByteArray g = read(filled);
    // Two opposite corners are enough to show that no band is left at any side.
    EXPECT_EQ(paletteColour(g, indexAt(g, 0, 0)), qRgb(0, 0, 255));
    EXPECT_EQ(paletteColour(g, indexAt(g, 319, 399)), qRgb(0, 0, 255));
}

// The bar alone animates 236 to 255, each entry a step of a gradient that runs round
// into its start, laid out from left to right.
TEST_F(Convert, BarCyclesThroughItsEntriesFromLeftToRight)
{
    const QString out = work + QStringLiteral("/bar.sys");
    ASSERT_EQ(convert({put(QStringLiteral("p.png"), onePixel()), out, QStringLiteral("--bar")}).status, 0);
    const QByteArray bitmap = read(out);
    // Twenty entries share 320 columns, 16 each, so the first column has 236 and the last 255.
    EXPECT_EQ(indexAt(bitmap, 0, 399), 236);
    EXPECT_EQ(indexAt(bitmap, 319, 399), 255);
    // Neighbours may be equal within an entry's columns, but the index must not fall on the way to
    // the right.
    for (int x = 1; x < 320; ++x)
        EXPECT_GE(indexAt(bitmap, x, 395), indexAt(bitmap, x - 1, 395));
    QSet<QRgb> colours;
    // The set drops duplicates, so a size of 20 means that no two of the cycling entries look the
    // same.
    for (int i = 236; i < 256; ++i)
        colours.insert(paletteColour(bitmap, i));
    EXPECT_EQ(colours.size(), 20) << "every cycling entry a colour of its own";
}

// A file on the machine's drives goes through the platform's replace; a host path
// without a drive letter is relative to the working folder.
TEST_F(Convert, MachinePathsAndRelativeHostPaths)
{
    ASSERT_TRUE(machine.open());
    put(QStringLiteral("photo.jpg"), jpegOfColour());
    machine.writeFile(QStringLiteral("C/LOGO.SYS"), "old");
    const QString before = QDir::currentPath();
    QDir::setCurrent(work);
    const Outcome run = convert({QStringLiteral("photo.jpg"), QStringLiteral("C:\\logo.sys"), QStringLiteral("--bar")});
    // Feeds the logo just written back in as an input. It has to run before the working folder is
    // restored, because again.sys is a relative name.
    const Outcome back = convert({QStringLiteral("C:\\LOGO.SYS"), QStringLiteral("again.sys")});
    // The working folder belongs to the whole process. It is restored before the first ASSERT,
    // which would otherwise leave the test early and let later tests run in this folder.
    QDir::setCurrent(before);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(machine.readFile(QStringLiteral("C/LOGO.SYS")).size(), logoFileSize) << "replaced in its own spelling";
    // The command was given logo.sys in lower case. On a case-sensitive host a second file of that
    // name would mean that LOGO.SYS had not been the one replaced.
    EXPECT_FALSE(machine.exists(QStringLiteral("C/logo.sys")));
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_EQ(read(work + QStringLiteral("/again.sys")).size(), logoFileSize);
}

// Bad input or a target that cannot take the file: a clear message, exit status 1, the
// old file whole and no temporary left behind.
TEST_F(Convert, FailuresLeaveNothingPartial)
{
    ASSERT_TRUE(machine.open());
    const QString photo = put(QStringLiteral("photo.jpg"), jpegOfColour());
    QByteArray cut = pngWithAlpha();
    cut.truncate(cut.size() / 3);
    const QString corrupt = put(QStringLiteral("corrupt.png"), cut);
    // The length is given because the array would otherwise end at the zero byte after three
    // bytes. The 18 are 4 + 13 and the literal's own closing zero.
    const QString driver = put(QStringLiteral("driver.sys"), QByteArray("MZ\x90\0not a picture", 18));
    const QString old = put(QStringLiteral("old.sys"), "old bytes");
    const QString readOnly = put(QStringLiteral("locked.sys"), "locked bytes");
    ASSERT_TRUE(hostfiles::setMode(readOnly, 0444));
    QDir().mkpath(work + QStringLiteral("/folder.sys"));
    const QString pipe = work + QStringLiteral("/pipe.png");
    // Nothing opens the writing end of this pipe, so a blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    machine.writeFile(QStringLiteral("C/LOGO.SYS"), "system logo");
    ASSERT_TRUE(hostfiles::setMode(machine.hostPath(QStringLiteral("C/LOGO.SYS")), 0444));
    // Judged by its size alone: its bytes, all holes, are never read.
    const QString huge = work + QStringLiteral("/huge.png");
    {
        // resize() extends the file without writing data, and 300 MB is above the 256 MB that the
        // message names as the limit.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(300 * 1024 * 1024));
    }

    struct Case {
        const char *what;
        QString in;
        QString out;
        const char *message;
    };
    // Rows with a bad input all aim at old.sys, so a target touched too early shows up in the
    // snapshot. Rows with a bad target all use the good photo, so the failure can only come from
    // the output side.
    const std::vector<Case> cases{
        {"a cut PNG", corrupt, old, "cannot convert"},
        {"no picture", driver, old, "not a picture"},
        {"a missing input", work + QStringLiteral("/missing.png"), old, "File not found"},
        {"a pipe, which must not block", pipe, old, "not a regular file"},
        {"a device", QStringLiteral("/dev/zero"), old, "cannot read /dev/zero: not a regular file"},
        {"a 300 MB input", huge, old, "huge.png: 300 MB, larger than 256 MB"},
        // With the host's reason.
        {"a missing folder", photo, work + QStringLiteral("/none/out.sys"), "Path not found (No such file or directory)"},
        {"a folder in the way", photo, work + QStringLiteral("/folder.sys"), "cannot write"},
        {"a read-only host file", photo, readOnly, "Path/File access error"},
        {"a read-only file on a drive", photo, QStringLiteral("C:\\LOGO.SYS"), "Path/File access error"},
        {"a host file named through Z:, which is read-only", photo,
         QStringLiteral("Z:") + QString(old).replace(QLatin1Char('/'), QLatin1Char('\\')),
         "is this computer's root folder, which the programs only read; a plain path writes a file of "
         "this computer: /"},
        {"a drive without a folder", photo, QStringLiteral("Q:\\LOGO.SYS"), "cannot write"},
    };
    // Taken once all the inputs, modes and links to the outside are in place. The comparison after
    // the loop then finds a changed file or a forgotten temporary from whichever case left it.
    const TreeSnapshot before = TreeSnapshot::of(machine.hostPath(QStringLiteral("..")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = convert({c.in, c.out});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(TreeSnapshot::of(machine.hostPath(QStringLiteral(".."))).differencesFrom(before), QStringList());
}

// An output that is the input, however it is named, is refused before the input is read
// (the input here is no picture, which a read would say first).
TEST_F(Convert, TheInputIsNeverItsOwnOutput)
{
    ASSERT_TRUE(machine.open());
    const QString photo = put(QStringLiteral("photo.jpg"), jpegOfColour());
    const QString noPicture = put(QStringLiteral("notes.txt"), "no picture at all");
    const QString symbolic = work + QStringLiteral("/symbolic.jpg");
    const QString hard = work + QStringLiteral("/hard.jpg");
    ASSERT_TRUE(QFile::link(photo, symbolic));
    // A hard link is an equal second name of the same file. Resolving paths does not reveal it, so
    // the command has to recognise the file itself.
    ASSERT_EQ(::link(QFile::encodeName(photo).constData(), QFile::encodeName(hard).constData()), 0);
    machine.writeFile(QStringLiteral("C/PHOTO.JPG"), jpegOfColour());
    // Z: stands for the host's root folder, so /a/photo.jpg becomes Z:\a\photo.jpg. replace()
    // changes the string it is called on, hence the copy of photo.
    const QString throughZ = QStringLiteral("Z:") + QString(photo).replace(QLatin1Char('/'), QLatin1Char('\\'));

    struct Case {
        const char *what;
        QString in;
        QString out;
    };
    const std::vector<Case> cases{
        {"the same name", photo, photo},
        {"no picture, the same name", noPicture, noPicture},
        {"a symbolic link to it", photo, symbolic},
        {"a hard link to it", hard, photo},
        {"the same name relative to the working folder", QStringLiteral("photo.jpg"), photo},
        {"its drive letter", throughZ, photo},
        {"a machine file in another spelling", QStringLiteral("C:\\PHOTO.JPG"), QStringLiteral("c:\\photo.jpg")},
        {"a machine file by its host path", QStringLiteral("C:\\PHOTO.JPG"), machine.hostPath(QStringLiteral("C/PHOTO.JPG"))},
    };
    const QString before = QDir::currentPath();
    // Needed for the row with the relative name and for the last conversion. From here to the
    // restoring call only EXPECT is used, so a failure cannot skip it.
    QDir::setCurrent(work);
    const TreeSnapshot snapshot = TreeSnapshot::of(machine.hostPath(QStringLiteral("..")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = convert({c.in, c.out});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("is the input file itself"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Compared before the conversion below, which rightly adds photo.sys to the folder.
    EXPECT_EQ(TreeSnapshot::of(machine.hostPath(QStringLiteral(".."))).differencesFrom(snapshot), QStringList());
    // A new file beside it is no file of its own yet: that converts.
    EXPECT_EQ(convert({QStringLiteral("photo.jpg"), QStringLiteral("photo.sys")}).status, 0);
    QDir::setCurrent(before);
}

namespace {

// Decodes the gradient photo and writes it again as a progressive JPEG. Such a file stores the
// picture in several passes over the whole area, so a decoder can show a full frame from only a
// part of it.
QByteArray progressiveJpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.write(QImage::fromData(jpegOfColour()));
    return bytes;
}

// A JPEG with a segment in front that holds an end-of-image marker of its own, as an
// embedded thumbnail does.
QByteArray jpegWithThumbnail()
{
    const QByteArray thumbnail = QByteArray("Exif\0\0\xff\xd8 a thumbnail \xff\xd9", 22);
    QByteArray segment("\xff\xe1");
    // The segment's length is two bytes, high byte first, and counts itself but not the marker: 22
    // + 2 = 24 is stored as 00 18.
    segment.append(char((thumbnail.size() + 2) >> 8)).append(char((thumbnail.size() + 2) & 0xff)).append(thumbnail);
    // Position 2 is right after the start-of-image marker, which has to stay the first thing in
    // the file.
    return jpegOfColour().insert(2, segment);
}

// Qt writes an RGB32 image to a BMP with 24 bits per pixel, so this one has no palette, unlike the
// 1-bit bitmap.
QByteArray bitmap24()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 90));
    return encoded(image, "BMP");
}

} // namespace

// A picture whose file was cut short is refused with a clear message, whatever its
// decoder makes of the part that is there; whole, each converts.
TEST_F(Convert, PicturesCutShortAreRefused)
{
    const std::vector<std::pair<const char *, QByteArray>> pictures{
        {"photo.jpg", jpegOfColour()},
        {"progressive.jpg", progressiveJpeg()},
        {"camera.jpg", jpegWithThumbnail()},
        {"clip.gif", testpictures::checkerboardGif(200, 100)},
        {"true colour.bmp", bitmap24()},
        {"mono.bmp", oneBitBitmap()},
        {"alpha.png", pngWithAlpha()},
    };
    const QString old = put(QStringLiteral("old.sys"), "old bytes");
    for (const auto &[name, whole] : pictures) {
        SCOPED_TRACE(name);
        // Cut at nine tenths, a file still has its header and nearly all of its data, so a
        // tolerant decoder may return an image that looks complete.
        for (const double part : {0.5, 0.9}) {
            const QString cut = put(QStringLiteral("cut ") + QLatin1String(name), whole.left(qsizetype(whole.size() * part)));
            const Outcome run = convert({cut, old});
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.err.contains(QStringLiteral("cannot convert"))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty());
            // Checked after each cut, so a failure names the picture that damaged the old file.
            EXPECT_EQ(read(old), QByteArray("old bytes"));
        }
        // The whole picture gets a file of its own and its logo lies beside it. The run with
        // trailing bytes then overwrites both.
        const QString path = put(QLatin1String(name), whole);
        const Outcome run = convert({path, path + QStringLiteral(".sys")});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // Whatever follows the end of the picture is no matter.
        const Outcome trailing = convert({put(QLatin1String(name), whole + QByteArray(100, '\0')), path + QStringLiteral(".sys")});
        EXPECT_EQ(trailing.status, 0) << trailing.err.toStdString();
    }
    // Pins the full wording for a JPEG. Only the end is compared, since the folder in front of the
    // file name differs from run to run.
    const Outcome run = convert({put(QStringLiteral("cut.jpg"), jpegOfColour().left(3000)), old});
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("cut.jpg: the JPEG picture is incomplete: its file ends before the picture does\n")))
        << run.err.toStdString();
}

// A logo of 129078 bytes cannot be written under a limit of 65536, so the write fails partway. The
// inputs are made beforehand, while the limit is not yet in force.
TEST_F(Convert, FileSizeLimitLeavesTheOldFileWhole)
{
    const QString photo = put(QStringLiteral("photo.jpg"), jpegOfColour());
    const QString out = put(QStringLiteral("out.sys"), "old bytes");
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, the write that crosses the limit
    // returns an error that the command can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const Outcome run = convert({photo, out});
    // Both settings are restored before the expectations, so that neither affects what the test
    // process writes from then on.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Disk full"))) << run.err.toStdString();
    EXPECT_EQ(read(out), QByteArray("old bytes"));
    // Exactly the two files put there: a temporary left by the failed write would add a name.
    EXPECT_EQ(hostfiles::allNames(work), (QStringList{QStringLiteral("out.sys"), QStringLiteral("photo.jpg")}));
}

// A link stays a link: the file it names is replaced, wherever it is.
TEST_F(Convert, SymbolicLinkTargetIsReplaced)
{
    const QString photo = put(QStringLiteral("photo.jpg"), jpegOfColour());
    QDir().mkpath(work + QStringLiteral("/elsewhere"));
    const QString target = put(QStringLiteral("elsewhere/real.sys"), "old");
    const QString link = work + QStringLiteral("/link.sys");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(convert({photo, link}).status, 0);
    // Renaming a finished file over the link's own name would leave a regular file here and the
    // old bytes in the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(target).size(), logoFileSize);
}

// Exit status 2 marks a command line that is not understood, 1 a conversion that failed. Since
// in.png is not set up here, a line wrongly accepted would be expected to give another status. The
// numbers 2 and 256 are refused just as x and a missing value are.
TEST(ConvertCommandLine, WrongCommandLinesWriteNothing)
{
    const std::vector<QStringList> lines{
        {},
        {QStringLiteral("in.png")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("extra")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("--fit"), QStringLiteral("--fill")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("--animate-from"), QStringLiteral("2")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("--animate-from"), QStringLiteral("256")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("--animate-from"), QStringLiteral("x")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("--animate-from")},
        {QStringLiteral("in.png"), QStringLiteral("out.sys"), QStringLiteral("--sharpen")},
    };
    for (const QStringList &line : lines) {
        SCOPED_TRACE(line.join(QLatin1Char(' ')).toStdString());
        const Outcome run = convert(line);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: logotool convert")));
    }
}

// What a user does: a holiday photo becomes LOGO.SYS with an animated bar, its bar
// cycles as at boot, and the organizer's image check accepts it off the drive.
TEST_F(Convert, AHolidayPhotoBecomesTheAnimatedStartUpLogo)
{
    put(QStringLiteral("holiday.jpg"), jpegOfColour());
    QProcess process;
    process.setWorkingDirectory(work);
    // Starts the built program itself, unlike the other tests here, with the photo named relative
    // to the process's working folder.
    process.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"),
                  {QStringLiteral("convert"), QStringLiteral("holiday.jpg"), QStringLiteral("C:\\LOGO.SYS"),
                   QStringLiteral("--bar")});
    // Also false when the program could not be started, so the exit code below is read only after
    // a real run.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    ASSERT_TRUE(machine.open());
    EXPECT_EQ(core::checkImage(QStringLiteral("C:\\LOGO.SYS")).verdict, core::ImageVerdict::Accepted);
    const std::optional<logotool::LogoPicture> logo =
        logotool::logoPicture(machine.readFile(QStringLiteral("C/LOGO.SYS")));
    // The optional is empty when the bytes are not taken as a logo, so it is tested before it is
    // used.
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->firstAnimated, 236);
    const QImage first = logotool::frameImage(*logo, 0);
    const QImage next = logotool::frameImage(*logo, 1);
    EXPECT_NE(first.pixel(0, 399), next.pixel(0, 399)) << "the bar moves";
    // Each bar entry is 16 columns wide. Column 16 has entry 237 and column 32 entry 238, so one
    // step later 237 shows the colour that 238 had.
    EXPECT_EQ(next.pixel(16, 399), first.pixel(32, 399)) << "by one entry, leftwards";
    EXPECT_EQ(first.pixel(160, 100), next.pixel(160, 100)) << "the picture stays";
}
