/*
 * Checks a picture box that loads files by Windows path, keeps a path separate from its picture,
 * signals double clicks and paints the picture stretched inside a border. The loading tests write
 * real or broken image bytes to a TestMachine, open it, and load through a path on drive C. The
 * others hand the box a QImage directly and look at its state, its signal or its painted pixels.
 */
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestMachine.h"
#include "toolkit/ImageBox.h"
#include <QBuffer>
#include <QSignalSpy>

namespace {
// A boot picture: 320 x 400, 8 bits per pixel, encoded as a Windows bitmap.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage bootPicture()
{
    QImage image(320, 400, QImage::Format_Indexed8);
    // The colour table is set up before any pixel, because setPixel accepts only an index the
    // table already has.
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgb(i, 255 - i, 128));
    // The index grows by one per step right or down and starts again at 0 after 255, so
    // neighbouring pixels differ.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, (x + y) % 256);
    return image;
}
} // namespace

class ImageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void loadsByContentWhateverTheName_data();
    void loadsByContentWhateverTheName();
    void failedLoadLeavesPictureAndPath_data();
    void failedLoadLeavesPictureAndPath();
    void clearingKeepsThePath();
    void disabledBoxIgnoresDoubleClicks();
    void showsThePictureStretchedInsideItsBorder();
};

void ImageBoxTest::loadsByContentWhateverTheName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bitmap named .SYS") << "C/LOGO.SYS" << QByteArray("BMP");
    QTest::newRow("bitmap, lower case path") << "C/WINDOWS/logow.sys" << QByteArray("BMP");
    QTest::newRow("PNG named .BMP") << "C/PICTURES/CLOUDS.BMP" << QByteArray("PNG");
}

void ImageBoxTest::loadsByContentWhateverTheName()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    TestMachine machine;
    machine.makeDrive('C');
    machine.writeFile(file, encoded(bootPicture(), format.constData()));
    QVERIFY(machine.open());

    toolkit::ImageBox box;
    // Drops the drive letter and slash, then turns the other slashes: C/WINDOWS/logow.sys becomes
    // C:\\WINDOWS\\logow.sys.
    const QString windowsPath = QStringLiteral("C:\\") + file.mid(2).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QVERIFY(box.loadPicture(windowsPath));
    QVERIFY(box.hasPicture());
    QCOMPARE(box.picture().size(), QSize(320, 400));
    // The index there is 10 + 20 = 30, which the table maps to red 30, green 225, blue 128, so
    // both pixel and palette must have survived.
    QCOMPARE(box.picture().pixelColor(10, 20), bootPicture().pixelColor(10, 20));
    QCOMPARE(box.path(), QString()); // loading names no path
}

void ImageBoxTest::failedLoadLeavesPictureAndPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    // Writes a different file into the same folder, so the folder is found and only LOGO.SYS is
    // absent.
    QTest::newRow("missing") << "C/SETS/OTHER.SYS" << QByteArray();
    QTest::newRow("empty file") << "C/SETS/LOGO.SYS" << QByteArray();
    QTest::newRow("not a picture") << "C/SETS/LOGO.SYS" << QByteArray("[Options]\r\nLogo=1\r\n");
    // The two bitmap headers take 14 + 40 = 54 bytes, so a cut at 60 keeps them whole and ends
    // inside the colour table, before any pixel data.
    QTest::newRow("truncated bitmap")
        << "C/SETS/LOGO.SYS" << encoded(bootPicture(), "BMP").left(60);
}

void ImageBoxTest::failedLoadLeavesPictureAndPath()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    TestMachine machine;
    machine.writeFile(file, bytes);
    QVERIFY(machine.open());

    toolkit::ImageBox box;
    QImage before(4, 4, QImage::Format_RGB32);
    before.fill(Qt::blue);
    // A known picture and path are set first; on an empty box, a load that wiped both could not be
    // told from one that left them alone.
    box.setPicture(before);
    box.setPath(QStringLiteral("C:\\OLD.SYS"));
    QVERIFY(!box.loadPicture(QStringLiteral("C:\\SETS\\LOGO.SYS")));
    QCOMPARE(box.picture(), before);
    QCOMPARE(box.path(), QStringLiteral("C:\\OLD.SYS"));
}

void ImageBoxTest::clearingKeepsThePath()
{
    toolkit::ImageBox box;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    box.setPicture(picture);
    box.setPath(QStringLiteral("C:\\BOOTCUR\\Clouds\\LOGOW.SYS"));
    box.clearPicture();
    QVERIFY(!box.hasPicture());
    QCOMPARE(box.path(), QStringLiteral("C:\\BOOTCUR\\Clouds\\LOGOW.SYS"));
}

void ImageBoxTest::disabledBoxIgnoresDoubleClicks()
{
    QWidget window;
    window.resize(200, 120);
    // The window is the parent and deletes the box.
    auto *box = new toolkit::ImageBox(&window);
    box->setGeometry(8, 8, 113, 89);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy doubles(box, &toolkit::ImageBox::DblClick);

    box->setEnabled(false);
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(doubles.count(), 0);
    box->setEnabled(true);
    // The same double click now counts once, which shows that the zero before came from the
    // disabled state and not from a click that missed.
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(doubles.count(), 1);
}

void ImageBoxTest::showsThePictureStretchedInsideItsBorder()
{
    // Four quarters of four colours, drawn into a box of another shape.
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixel(0, 0, qRgb(255, 0, 0));
    quarters.setPixel(1, 0, qRgb(0, 255, 0));
    quarters.setPixel(0, 1, qRgb(0, 0, 255));
    quarters.setPixel(1, 1, qRgb(255, 255, 0));
    toolkit::ImageBox box;
    box.resize(113, 89);
    box.setSingleBorder(true);
    box.setPicture(quarters);
    // grab paints the box into a pixmap without showing it on screen.
    const QImage shown = box.grab().toImage();
    // The border takes 2 pixels on each side: 113 - 4 = 109 and 89 - 4 = 85. The picture thus
    // covers columns 2 to 110 and rows 2 to 86, and the samples lie one pixel inside its corners.
    QCOMPARE(box.pictureRect(), QRect(2, 2, 109, 85));
    QCOMPARE(shown.pixelColor(3, 3), QColor(255, 0, 0));
    QCOMPARE(shown.pixelColor(109, 3), QColor(0, 255, 0));
    QCOMPARE(shown.pixelColor(3, 85), QColor(0, 0, 255));
    QCOMPARE(shown.pixelColor(109, 85), QColor(255, 255, 0));
    // The sunken border: grey above and left, white below and right.
    QCOMPARE(shown.pixelColor(0, 40), QColor(128, 128, 128));
    // Column 112 is the last of the 113, the outer edge of the border.
    QCOMPARE(shown.pixelColor(112, 40), QColor(255, 255, 255));
}

BOOTCUR_CLASSIC_TEST_MAIN(ImageBoxTest)
#include "tst_ImageBox.moc"
