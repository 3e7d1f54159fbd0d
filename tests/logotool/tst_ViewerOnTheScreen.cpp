// logotool view as a user runs it, on a 1024 x 768 screen with a window manager: going
// through files with long names, the window keeps its size and stays on the screen.
#include "platform/pictures/BitmapWriter.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include "tests/support/XServer.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

namespace {

// xdotool on the test's server; its output, or a null string when it failed.
QString xdotool(const QStringList &arguments)
{
    // A null string covers every failure here: the tool missing, running too long, or ending with
    // a non-zero exit code. Callers can't tell these apart, and waitFor simply asks again.
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return {};
    }
    // Trimming drops the line end xdotool prints, so a title can be compared with == as a whole.
    return tool.exitCode() == 0 ? QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed() : QString();
}

// Polls until the answer is not empty, for a while.
template <typename Ask> QString waitFor(Ask ask)
{
    // The deadline is checked between asks only. One that hangs adds its own time, up to 12
    // seconds in xdotool above.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (const QString answer = ask(); !answer.isEmpty())
            return answer;
        QThread::msleep(50);
    }
    return {};
}

// Reads the WIDTH= and HEIGHT= lines of the shell-style output. When xdotool fails, the size stays
// at QSize's initial -1 x -1, which the width check in the test rejects.
QSize geometryOf(const QString &window)
{
    QSize size;
    for (const QString &line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

} // namespace

// Runs the built logotool as a separate process and drives it through xdotool alone, so titles and
// sizes are those the X server reports.
class ViewerOnTheScreenTest : public QObject {
    Q_OBJECT
private slots:
    void longNamesKeepTheWindowOnTheScreen();
};

void ViewerOnTheScreenTest::longNamesKeepTheWindowOnTheScreen()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed (bash tools/test installs it)");
    TestMachine test;
    const QString folder = test.folder() + QStringLiteral("/pictures");
    QVERIFY(QDir().mkpath(folder));
    platform::IndexedBitmap bitmap(320, 400);
    bitmap.palette[1] = 0x808080;
    const QByteArray logo = platform::writeBitmap(bitmap, 0);
    // The long names have 189 and 204 characters, within the 255 bytes that common Linux file
    // systems allow for a name.
    const QStringList names{QStringLiteral("LOGO.SYS"), QStringLiteral("LOGO ") + QString(180, QLatin1Char('x')) + QStringLiteral(".SYS"),
                            QString(200, QLatin1Char('n')) + QStringLiteral(".bmp"), QStringLiteral("HIMEM.SYS")};
    QStringList files;
    for (const QString &name : names) {
        // Only the two names starting with LOGO get the bitmap's bytes. The .bmp and HIMEM.SYS
        // both get driverLike() bytes.
        test.writeFile(QStringLiteral("pictures/") + name, name.endsWith(QLatin1String(".SYS")) && name != QLatin1String("HIMEM.SYS")
                                                              ? logo
                                                              : testbitmaps::driverLike());
        files << folder + QLatin1Char('/') + name;
    }
    // This fifth path is never created, nor is its folder, so the list also leads the viewer to a
    // file it can't open.
    files << folder + QLatin1Char('/') + QString(150, QLatin1Char('d')) + QStringLiteral("/missing.sys");
    // Declared before the viewer process, so that on an early return the viewer is destroyed
    // first, while the server object still exists.
    const XServer server;
    if (!server.failure().isEmpty())
        QSKIP(qPrintable(server.failure()));

    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Overrides any platform set in the caller's environment: xdotool finds windows on an X server
    // only.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::MergedChannels);
    viewer.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), QStringList{QStringLiteral("view")} << files);
    QVERIFY(viewer.waitForStarted(10000));
    // The pattern is a regular expression, hence the escaped dot and the anchors. Should several
    // windows match, the first id is taken.
    const QString window = waitFor([] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral("^LOGO\\.SYS - Logo Viewer$")})
            .section(QLatin1Char('\n'), 0, 0);
    });
    QVERIFY2(!window.isEmpty(), qPrintable(QString::fromLocal8Bit(viewer.readAll())));
    const QSize size = geometryOf(window);
    QVERIFY(size.width() > 600 && size.width() <= 1024);

    // Five presses for five files: 1 to 4 show the later entries, and the fifth gives 5 % 5 = 0,
    // back to LOGO.SYS.
    for (int i = 1; i <= 5; ++i) {
        // The key below names no window and goes to whichever has the focus, so the focus must
        // have arrived first.
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("n")});
        // The title names the file shown: the key was taken once it changed, and the
        // window's new size for the file before, which the viewer settles before it
        // takes the next key, is on the server.
        const int shown = i % int(files.size());
        // Index 4 lies past the end of names. Its title is expected to hold the file name without
        // the long folder.
        const QString name = shown < names.size() ? names.at(shown) : QStringLiteral("missing.sys");
        QVERIFY2(!waitFor([&] {
                      const QString title = xdotool({QStringLiteral("getwindowname"), window});
                      return title == name + QStringLiteral(" - Logo Viewer") ? title : QString();
                  }).isEmpty(),
                 qPrintable(name));
        QCOMPARE(geometryOf(window), size);
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(viewer.waitForFinished(10000));
    QCOMPARE(viewer.exitCode(), 0);
}

// The test process needs no display of its own, so it can start, and skip, where there is none.
QTEST_GUILESS_MAIN(ViewerOnTheScreenTest)
#include "tst_ViewerOnTheScreen.moc"
