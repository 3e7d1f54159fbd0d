/*
 * Tests the `check` command from the inside and from the outside: the text for a single file, the
 * exit status of a run over a list, and the built program as a separate process. Pictures are made
 * in memory, altered by patching header fields, and put in a work folder; `checkFile` judges each
 * one and `reportLine` turns the result into the text that is compared. The process test uses
 * files on the machine's drive C instead, named by drive letter, and reads the program's output
 * and exit code.
 */
#include "logotool/CheckCommand.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testbitmaps::bitmap;

namespace {

QByteArray withImportantColours(QByteArray bytes, quint32 first)
{
    // Offset 50 is the important-colours field: 14 bytes of file header, then 36 into the info
    // header. The buffer must hold at least 54 bytes.
    qToLittleEndian(first, bytes.data() + 50);
    return bytes;
}

// The boot picture with run-length coded rows: each row one run of index 7.
QByteArray runLengthCoded()
{
    QByteArray pixels;
    for (int y = 0; y < 400; ++y) {
        // A run's length is one byte, at most 255, so a row of 320 pixels takes two runs of 160.
        pixels.append(char(160)).append(char(7)).append(char(160)).append(char(7));
        pixels.append('\0').append('\0'); // end of row
    }
    pixels.append('\0').append(char(1)); // end of picture
    // Keeps only the headers and the palette of 256 four-byte entries. One row is enough to ask
    // for, since its pixels are cut off and the height is patched next.
    QByteArray bytes = bitmap(320, 1, 8).left(14 + 40 + 1024);
    qToLittleEndian(quint32(400), bytes.data() + 22);
    qToLittleEndian(quint32(1), bytes.data() + 30); // BI_RLE8
    qToLittleEndian(quint32(pixels.size()), bytes.data() + 34);
    bytes.append(pixels);
    // The file size has to wait until the pixels are appended: 1078 bytes before them and 400 x 6
    // + 2 = 2402 of them make 3480.
    qToLittleEndian(quint32(bytes.size()), bytes.data() + 2);
    return bytes;
}

QImage boot(QImage::Format format)
{
    QImage image(320, 400, format);
    image.fill(Qt::darkCyan);
    return image;
}

// `kind` brings its own article ("a PNG", "an ICO").
QString otherPicture(const char *kind)
{
    return QStringLiteral("not usable (%1 picture, not a Windows bitmap: convert it with `logotool convert`)")
        .arg(QLatin1String(kind));
}

struct CheckCase {
    const char *name;
    QByteArray bytes;
    const char *line; // after "<path>: "
};

class Check : public ::testing::Test {
protected:
    Check()
    {
        folder = machine.hostPath(QStringLiteral("../work"));
        QDir().mkpath(folder);
    }
    QString put(const QString &name, const QByteArray &bytes)
    {
        // The host path returned is also what the report line must begin with, exactly as it was
        // passed in.
        machine.writeFile(QStringLiteral("../work/") + name, bytes);
        return folder + QLatin1Char('/') + name;
    }

    TestMachine machine;
    QString folder;
};

} // namespace

// The logo manager's cases, each with the warnings it does not judge and the range.
TEST_F(Check, OneLinePerFileByTheManagersRule)
{
    // The four usable pictures come first because the run over `paths.mid(0, 4)` below counts on
    // it. The range runs from the important-colours value to 255, so 236 gives 236-255 and 256
    // leaves nothing. `CUT.BMP` keeps its whole header, so its range is still reported although
    // 60000 bytes cannot hold 128000 pixels.
    const std::vector<CheckCase> cases{
        {"LOGOW.SYS", bitmap(320, 400, 8), "usable; warning: no animated range"},
        {"LOGO.SYS", withImportantColours(bitmap(320, 400, 8), 236), "usable; animated 236-255"},
        {"clouds.bmp", withImportantColours(bitmap(320, 400, 8), 256), "usable; warning: no animated range"},
        {"rle.bmp", withImportantColours(runLengthCoded(), 240), "usable; warning: compressed; animated 240-255"},
        {"true.bmp", bitmap(320, 400, 24), "not usable (320 x 400 x 16777216, not 320 x 400 x 256); warning: no animated range"},
        {"topdown.bmp", withImportantColours(bitmap(320, -400, 8), 236),
         "not usable (320 x-400 x 256, not 320 x 400 x 256); warning: top-down; animated 236-255"},
        {"vga.bmp", bitmap(640, 480, 4), "not usable (640 x 480 x 16, not 320 x 400 x 256); warning: no animated range"},
        {"HIMEM.SYS", testbitmaps::driverLike(), "not usable (does not load as a picture)"},
        {"EMPTY.BMP", QByteArray(), "not usable (does not load as a picture)"},
        {"CUT.BMP", withImportantColours(bitmap(320, 400, 8), 236).left(60000),
         "not usable (does not load as a picture); warning: truncated pixel data; animated 236-255"},
    };
    // Other pictures, even of the boot picture's size, are said to be what they are.
    const std::vector<std::pair<const char *, std::pair<QByteArray, QString>>> others{
        {"photo.jpg", {testpictures::encoded(boot(QImage::Format_RGB32), "JPEG"), otherPicture("a JPEG")}},
        {"logo.sys", {testpictures::encoded(boot(QImage::Format_RGB32), "PNG"), otherPicture("a PNG")}},
        {"clip.gif", {testpictures::checkerboardGif(320, 400), otherPicture("a GIF")}},
        {"icon.ico", {testpictures::encoded(boot(QImage::Format_RGB32).copy(0, 0, 32, 32), "ICO"), otherPicture("an ICO")}},
    };
    // These stay out of `paths`, so they do not enter the exit status runs below.
    for (const auto &[name, other] : others) {
        SCOPED_TRACE(name);
        const QString path = put(QString::fromLatin1(name), other.first);
        EXPECT_EQ(logotool::reportLine(logotool::checkFile(path)).toStdString(),
                  (path + QStringLiteral(": ") + other.second).toStdString());
    }
    QStringList paths;
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = put(QString::fromLatin1(c.name), c.bytes);
        paths << path;
        EXPECT_EQ(logotool::reportLine(logotool::checkFile(path)).toStdString(),
                  (path + QStringLiteral(": ") + QString::fromLatin1(c.line)).toStdString());
    }
    EXPECT_EQ(logotool::reportLine(logotool::checkFile(folder + QStringLiteral("/missing.bmp"))).toStdString(),
              (folder + QStringLiteral("/missing.bmp: not usable (cannot read ") + folder
               + QStringLiteral("/missing.bmp: File not found (No such file or directory))")).toStdString());

    // What is no regular file is said to be so, and never read (a pipe would block).
    const QString pipe = folder + QStringLiteral("/pipe.sys");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    // `/dev/zero` would never come to an end if it were read.
    for (const QString &path : {pipe, QStringLiteral("/dev/zero")})
        EXPECT_EQ(logotool::reportLine(logotool::checkFile(path)).toStdString(),
                  (path + QStringLiteral(": not usable (cannot read ") + path + QStringLiteral(": not a regular file)")).toStdString());

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    EXPECT_EQ(logotool::runCheck(paths.mid(0, 4), outStream, errStream), 0) << "all usable";
    // Counted before the next run, which appends to the same string.
    EXPECT_EQ(out.count(QLatin1Char('\n')), 4);
    EXPECT_EQ(logotool::runCheck(paths, outStream, errStream), 1) << "one is not";
    // Status 2 is for a call with no files, apart from 1 for an unusable picture.
    EXPECT_EQ(logotool::runCheck({}, outStream, errStream), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("usage")));
}

// As scripts run it: a process without a display, a file of the machine by its drive
// letter, and the exit status.
TEST_F(Check, TheProgramChecksMachineFilesWithoutADisplay)
{
    machine.makeDrive('C');
    machine.writeFile(QStringLiteral("C/LOGO.SYS"), withImportantColours(bitmap(320, 400, 8), 236));
    machine.writeFile(QStringLiteral("C/WINDOWS/LOGOS.SYS"), bitmap(640, 480, 8));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both are removed so that the outcome does not depend on the session the tests run in.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"),
                  {QStringLiteral("check"), QStringLiteral("C:\\LOGO.SYS")});
    // The exit code means something only once the process has ended; the limit of 30 seconds turns
    // a hang into a failure.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "C:\\LOGO.SYS: usable; animated 236-255\n");

    // The first run's output has been read to its end, so the line count below covers this run
    // alone. The 640 x 480 picture is enough to make the status 1.
    process.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"),
                  {QStringLiteral("check"), QStringLiteral("c:\\logo.sys"), QStringLiteral("C:\\WINDOWS\\LOGOS.SYS")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput().count('\n'), 2);
}
