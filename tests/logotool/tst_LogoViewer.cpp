/*
 * Drives the boot-picture viewer through its window with real key clicks, drag-and-drop events and
 * a hooked Open dialog, then checks what it reports and paints. Before each test, three sample
 * files are written to a work folder beside a fresh test machine: an animated logo, a driver-like
 * file and an ordinary bitmap of the wrong size. Tests hand their paths to a viewer on the stack,
 * wait until it is exposed and read its state, its status text or grabbed pixels. The logo's
 * colour bands are built so that the expected colour of a pixel in any frame can be worked out
 * from its column.
 */
#include "logotool/ViewedFile.h"
#include "platform/pictures/BitmapWriter.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TestPictures.h"
#include "ui/logotool/LogoScreen.h"
#include "toolkit/Modal.h"
#include "ui/logotool/LogoViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

namespace {

// A boot picture whose left half is entry 1 (grey), right half the animated entries
// 252 to 255 (red, green, blue, white) by columns; the border, entry 0, dark blue.
QByteArray cyclingLogo()
{
    platform::IndexedBitmap bitmap(320, 400);
    bitmap.palette[0] = 0x000080;
    bitmap.palette[1] = 0x808080;
    bitmap.palette[252] = 0xff0000;
    bitmap.palette[253] = 0x00ff00;
    bitmap.palette[254] = 0x0000ff;
    bitmap.palette[255] = 0xffffff;
    // Each animated entry fills a band 40 pixels wide: x = 160 gives 252 + 0 = 252, x = 200 gives
    // 253, and x = 319 gives 252 + 159 / 40 = 255. The pixel checks in theScreenShowsFrameK rely
    // on this width.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            bitmap.set(x, y, x < 160 ? 1 : (unsigned char)(252 + (x - 160) / 40));
    // The second argument marks 252 as the first animated entry, so entries 0 and 1 keep their
    // colours in every frame.
    return platform::writeBitmap(bitmap, 252);
}

// Saves a look at a window when BOOTCUR_LOOK_DIR names a folder.
void keepLook(QWidget *window, const QString &name)
{
    // With the variable unset or empty nothing is saved, so ordinary runs leave no pictures
    // behind.
    const QString folder = qEnvironmentVariable("BOOTCUR_LOOK_DIR");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Delivers a drop of the URLs onto the widget as the window system would: enter, then drop.
bool dropUrls(QWidget *target, const QList<QUrl> &urls)
{
    // Both events keep only a pointer to this data, so it has to outlive the two sendEvent calls.
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the enter gets no drop, so false can mean a refusal at either stage.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// Qt Test calls init and cleanup around every test slot, so no test sees files or a modal hook
// left by another.
class LogoViewerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        machine = std::make_unique<TestMachine>();
        // This must name the same place as the relative path in put(), which writes through the
        // machine but returns a path built from this folder.
        folder = machine->hostPath(QStringLiteral("../work"));
        QDir().mkpath(folder);
        logo = put(QStringLiteral("LOGO.SYS"), cyclingLogo());
        driver = put(QStringLiteral("HIMEM.SYS"), testbitmaps::driverLike());
        wide = put(QStringLiteral("wide.bmp"), testbitmaps::bitmap(640, 480, 8));
    }
    void cleanup()
    {
        // The hooks set in the dialog test capture locals by reference. Clearing the hook here,
        // even after a failed check has left the test early, keeps a later dialog from calling
        // into a dead stack frame.
        toolkit::setModalHook(nullptr);
        machine.reset();
    }

    void playsFromTheFirstFrameAndTheKeysDriveIt()
    {
        ui::LogoViewer viewer({logo, driver, wide});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        keepLook(&viewer, QStringLiteral("viewer-playing"));
        QVERIFY(viewer.viewedFile().logo);
        QCOMPARE(viewer.frameRate(), ui::LogoViewer::defaultFrameRate);
        QVERIFY(!viewer.paused());
        // The frame advances with the event loop, so this polls for up to three seconds instead of
        // assuming a fixed delay.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.frame() >= 2, 3000);

        QTest::keyClick(&viewer, Qt::Key_Space);
        QVERIFY(viewer.paused());
        // The frame at which playback stops depends on timing, so the checks below compare with
        // this value and not with a fixed number.
        const qint64 stopped = viewer.frame();
        // The frames move on by the viewer's timer alone: with it stopped, none can come.
        QCoreApplication::sendPostedEvents();
        const QTimer *frames = viewer.findChild<QTimer *>(QStringLiteral("FrameTimer"));
        QVERIFY(frames && !frames->isActive());
        QCOMPARE(viewer.frame(), stopped);
        QTest::keyClick(&viewer, Qt::Key_Right);
        QCOMPARE(viewer.frame(), stopped + 1);
        QTest::keyClick(&viewer, Qt::Key_Left);
        QCOMPARE(viewer.frame(), stopped);

        QTest::keyClick(&viewer, Qt::Key_Plus);
        QCOMPARE(viewer.frameRate(), 15);
        // More presses than are needed to come down from 15, to show that the rate stops at 1 and
        // never reaches zero.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&viewer, Qt::Key_Minus);
        QCOMPARE(viewer.frameRate(), 1);

        // With three files the index goes 0, 1, 2 and then wraps to 0; P from 0 wraps back to 2.
        QTest::keyClick(&viewer, Qt::Key_N);
        QCOMPARE(viewer.fileIndex(), 1);
        QTest::keyClick(&viewer, Qt::Key_PageDown);
        QCOMPARE(viewer.fileIndex(), 2);
        QTest::keyClick(&viewer, Qt::Key_N);
        QCOMPARE(viewer.fileIndex(), 0);
        QTest::keyClick(&viewer, Qt::Key_P);
        QCOMPARE(viewer.fileIndex(), 2);

        QTest::keyClick(&viewer, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
    }

    // Frame k on the screen: each entry's colour after k steps, the border in entry 0.
    void theScreenShowsFrameK()
    {
        ui::LogoViewer viewer({logo});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Paused first, or the timer could move the frame between setFrame and the grab.
        QTest::keyClick(&viewer, Qt::Key_Space);
        viewer.Screen->setFrame(0);
        const int margin = ui::LogoScreen::windowMargin;
        // The picture is laid out in the widget less its margin on both sides, then moved by one
        // margin back into widget coordinates, which are those of the grabbed image.
        const QRect picture = ui::screenPictureRect(viewer.Screen->size() - QSize(2 * margin, 2 * margin), false)
                                  .translated(margin, margin);
        // The 320 file pixels are doubled in width and the 400 rows are kept.
        QCOMPARE(picture.size(), QSize(640, 400));
        const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
        // The fifth frame, number 4, must look like frame 0 again, since four entries cycle.
        for (int frame = 0; frame < 5; ++frame) {
            viewer.Screen->setFrame(frame);
            const QImage shown = viewer.Screen->grab().toImage();
            QCOMPARE(shown.pixel(2, 2), qRgb(0, 0, 128));
            // 100 screen pixels are file column 50, inside the grey left half that must not change
            // with the frame.
            QCOMPARE(shown.pixel(picture.left() + 100, picture.top() + 10), qRgb(128, 128, 128));
            for (int column = 0; column < 4; ++column) {
                // Each file pixel is two screen pixels wide.
                const int x = picture.left() + 2 * (160 + column * 40 + 20);
                // The sample lies mid-band: column 1 is read at 2 * (160 + 40 + 20) = 440 pixels
                // from the picture's left edge. In frame 1, column 3 shows colours[(3 + 1) % 4],
                // which is red.
                QCOMPARE(shown.pixel(x, picture.top() + 200), colours[(column + frame) % 4]);
            }
        }
        QTest::keyClick(&viewer, Qt::Key_A);
        QVERIFY(viewer.Screen->fourThree());
        QTest::keyClick(&viewer, Qt::Key_A);
        QVERIFY(!viewer.Screen->fourThree());
        // Full screen turns 4:3 on by itself, although the second press of A has just switched it
        // off.
        viewer.toggleFullScreen();
        QVERIFY(viewer.Screen->fourThree());
        QVERIFY(!viewer.FileStatus->isVisible());
        const QRect full = ui::screenPictureRect(QSize(1920, 1080), true);
        // At 4:3 a height of 1080 gives a width of 1440, and the remaining 480 pixels are split
        // into 240 on each side.
        QCOMPARE(full, QRect(240, 0, 1440, 1080));
    }

    void aSysFileThatIsNoLogoShowsWhy()
    {
        ui::LogoViewer viewer({driver, wide});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        keepLook(&viewer, QStringLiteral("viewer-not-usable"));
        QVERIFY(!viewer.viewedFile().logo);
        QVERIFY(viewer.viewedFile().picture.isNull());
        QVERIFY(viewer.FileStatus->text().contains(QStringLiteral("does not load as a picture")));
        // Another picture is shown still, with the manager's numbers.
        viewer.nextFile();
        QVERIFY(!viewer.viewedFile().picture.isNull());
        QVERIFY(viewer.FileStatus->text().contains(QStringLiteral("640 x 480 x 256, not 320 x 400 x 256")));
        keepLook(&viewer, QStringLiteral("viewer-other-picture"));
    }

    // A picture of another kind shows still, said to be what it is; cut short, it is not
    // shown, and why.
    void otherPicturesSayWhatTheyAre()
    {
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(qRgb(200, 120, 40));
        const QByteArray jpeg = testpictures::encoded(photo, "JPEG");
        const QString whole = put(QStringLiteral("photo.jpg"), jpeg);
        // The first half still holds the JPEG's opening bytes, so the file is recognised as a JPEG
        // and reported as incomplete, not as an unknown kind.
        const QString cut = put(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
        ui::LogoViewer viewer({whole, cut});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!viewer.viewedFile().picture.isNull());
        // Only the end of the text is compared, so whatever precedes the reason is left open.
        QVERIFY2(viewer.FileStatus->text().endsWith(
                     QStringLiteral(": a JPEG picture, not a Windows bitmap: convert it with `logotool convert`")),
                 qPrintable(viewer.FileStatus->text()));
        viewer.nextFile();
        QVERIFY(viewer.viewedFile().picture.isNull());
        QVERIFY2(viewer.FileStatus->text().endsWith(QStringLiteral(": the JPEG picture is incomplete: its file ends before the picture does")),
                 qPrintable(viewer.FileStatus->text()));
        keepLook(&viewer, QStringLiteral("viewer-cut-jpeg"));
    }

    // Long names and reasons are cut or wrapped inside the window, which keeps its size
    // from file to file and stays on a 1024-pixel screen.
    void theWindowKeepsItsSizeOverLongNames()
    {
        // Never shown; it supplies the size a viewer has with a short file name.
        ui::LogoViewer plain({logo});
        const QString longName = put(QString(200, QLatin1Char('n')) + QStringLiteral(".bmp"), testbitmaps::driverLike());
        const QString longLogo = put(QStringLiteral("LOGO ") + QString(180, QLatin1Char('x')) + QStringLiteral(".SYS"), cyclingLogo());
        // Neither of the two long folders is created, so this path leads to a missing file.
        const QString deepMissing = folder + QLatin1Char('/') + QString(120, QLatin1Char('d')) + QLatin1Char('/')
            + QString(120, QLatin1Char('e')) + QStringLiteral("/missing.sys");
        ui::LogoViewer viewer({longName, logo, deepMissing, driver, longLogo, wide});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        keepLook(&viewer, QStringLiteral("viewer-long-name"));
        const QSize size = viewer.size();
        QCOMPARE(size, plain.size());
        QVERIFY(size.width() <= 1024);
        const QSize screen = viewer.Screen->size();
        // Five N go from index 0 to 5, two P go back to 3, and the last N ends on 4, the long logo
        // name. The size is checked after every step.
        for (const Qt::Key key : {Qt::Key_N, Qt::Key_N, Qt::Key_N, Qt::Key_N, Qt::Key_N, Qt::Key_P, Qt::Key_P, Qt::Key_N}) {
            QTest::keyClick(&viewer, key);
            // Lets posted layout requests take effect first; otherwise a late resize could slip
            // past the comparison.
            QCoreApplication::processEvents();
            QCOMPARE(viewer.size(), size);
            QCOMPARE(viewer.Screen->size(), screen);
        }
        QCOMPARE(viewer.fileIndex(), 4);
        keepLook(&viewer, QStringLiteral("viewer-long-logo-name"));
        viewer.showFile(2);
        QCoreApplication::processEvents();
        QVERIFY(viewer.FileStatus->text().contains(QStringLiteral("File not found")));
        QCOMPARE(viewer.size(), size);
        keepLook(&viewer, QStringLiteral("viewer-long-reason"));
    }

    // Started without a file, as its menu entry starts it, it says how to open one.
    void withoutAFileItSaysHowToOpenOne()
    {
        ui::LogoViewer viewer({});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY2(viewer.FileStatus->text().contains(QStringLiteral("press O to open")),
                 qPrintable(viewer.FileStatus->text()));
        QVERIFY(!viewer.viewedFile().logo);
        // The keys that move between files have nothing to move to, and break nothing.
        QTest::keyClick(&viewer, Qt::Key_N);
        QTest::keyClick(&viewer, Qt::Key_Right);
        QVERIFY(viewer.viewedFile().path.isEmpty());
    }

    // The Open dialog offers boot pictures first; a file chosen there is shown, and
    // Cancel leaves the window as it was.
    void theOpenDialogChoosesTheFiles()
    {
        ui::LogoViewer viewer({});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QStringList offered;
        // This hook rejects the dialog, as Cancel would, after noting its filters. It writes to a
        // local, so it must not outlive this test.
        toolkit::setModalHook([&](QWidget *window) {
            if (auto *dialog = qobject_cast<QFileDialog *>(window))
                offered = dialog->nameFilters();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(&viewer, Qt::Key_O);
        QVERIFY(!offered.isEmpty());
        QVERIFY2(offered.first().contains(QStringLiteral("*.sys")) && offered.first().contains(QStringLiteral("*.bmp")),
                 qPrintable(offered.join(QLatin1Char('|'))));
        QVERIFY(viewer.viewedFile().path.isEmpty());

        toolkit::setModalHook([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog)
                return int(QDialog::Rejected);
            // The folder is set first because the file is then selected by its bare name.
            dialog->setDirectory(folder);
            dialog->selectFile(QStringLiteral("LOGO.SYS"));
            // What the dialog's Open button does.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            // This is Accepted only if accept() took the selected file, so a failed selection is
            // not passed off as a success.
            return dialog->result();
        });
        viewer.openFiles();
        QCOMPARE(QFileInfo(viewer.viewedFile().path).fileName(), QStringLiteral("LOGO.SYS"));
        QVERIFY(viewer.viewedFile().logo);
    }

    // Local files dropped on the window take the place of those shown; anything else is
    // refused at the door.
    void droppedFilesAreShown()
    {
        ui::LogoViewer viewer({driver});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // The web address is refused at the enter event, and the driver file stays on show.
        QVERIFY(!dropUrls(&viewer, {QUrl(QStringLiteral("https://example.org/logo.sys"))}));
        QCOMPARE(viewer.viewedFile().path, driver);
        QVERIFY(dropUrls(&viewer, {QUrl::fromLocalFile(logo), QUrl::fromLocalFile(wide)}));
        QCOMPARE(viewer.viewedFile().path, logo);
        // A count of two shows that the dropped files replaced the driver instead of being added
        // to it.
        QVERIFY(viewer.FileStatus->text().contains(QStringLiteral("(1 of 2)")));
    }

private:
    // Writes a file into the work folder and returns its full path, ready to be given to a viewer.
    QString put(const QString &name, const QByteArray &bytes)
    {
        machine->writeFile(QStringLiteral("../work/") + name, bytes);
        return folder + QLatin1Char('/') + name;
    }

    std::unique_ptr<TestMachine> machine;
    QString folder;
    QString logo;
    QString driver;
    QString wide;
};

// The .moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
BOOTCUR_CLASSIC_TEST_MAIN(LogoViewerTest)
#include "tst_LogoViewer.moc"
