/*
 * Checks how the picture box converts outer twips to inner pixels, draws on its canvas and asks
 * its owner to redraw through Paint. Drawing calls count from the canvas corner, inside a border 2
 * pixels wide, while grab() renders the whole widget, border included. A canvas point is therefore
 * found in a grabbed image by adding 2 to both coordinates.
 */
#include "tests/support/ClassicTestMain.h"
#include "toolkit/Form.h"
#include "toolkit/PictureBox.h"
#include <QSignalSpy>

class PictureBoxTest : public QObject {
    Q_OBJECT
private slots:
    void outerWidthInTwipsInnerSizeInPixels();
    void drawsBoxesOnItsCanvas();
    void paintAsksTheOwnerToDrawAgain();
};

void PictureBoxTest::outerWidthInTwipsInnerSizeInPixels()
{
    toolkit::Form form;
    auto *box = new toolkit::PictureBox(&form);
    toolkit::Form::place(box, 240, 2400, 3735, 375);
    // 3735 twips at 15 a pixel are 249 pixels, less 2 of border on each side makes 245. The height
    // is 375 / 15 = 25, less 4, so 21.
    QCOMPARE(box->innerWidth(), 245);
    QCOMPARE(box->innerHeight(), 21);
    // The width the progress bar trims it to reads back exactly.
    box->setOuterWidthTwips(241 * 15 + 60);
    QCOMPARE(box->outerWidthTwips(), 241 * 15 + 60);
    // The 60 twips added above are the 4 border pixels, which leaves exactly 241 inside.
    QCOMPARE(box->innerWidth(), 241);
    QCOMPARE(toolkit::Form::twipsOf(box), QRect(240, 2400, 241 * 15 + 60, 375));
}

void PictureBoxTest::drawsBoxesOnItsCanvas()
{
    toolkit::PictureBox box;
    box.resize(249, 25);
    box.setBackColor(QColor(192, 192, 192));
    box.fillBox(2, 2, 12, 18, QColor(0, 0, 128));
    box.fillBox(240, 2, 260, 18, QColor(0, 0, 128)); // partly outside: clipped
    const QImage canvas = box.canvas();
    QCOMPARE(canvas.size(), QSize(245, 21));
    QCOMPARE(canvas.pixelColor(2, 2), QColor(0, 0, 128));
    QCOMPARE(canvas.pixelColor(12, 18), QColor(0, 0, 128)); // both corners included
    QCOMPARE(canvas.pixelColor(13, 18), QColor(192, 192, 192));
    QCOMPARE(canvas.pixelColor(1, 2), QColor(192, 192, 192));
    // The second box ran to x = 260 and is cut at the canvas's last column, 244.
    QCOMPARE(canvas.pixelColor(244, 10), QColor(0, 0, 128));

    const QImage shown = box.grab().toImage();
    QCOMPARE(shown.pixelColor(2 + 2, 2 + 2), QColor(0, 0, 128)); // inside the border
    QCOMPARE(shown.pixelColor(0, 10), QColor(128, 128, 128));    // sunken border
    QCOMPARE(shown.pixelColor(248, 10), QColor(255, 255, 255));

    box.setBackColor(Qt::white); // a new background clears
    // This point lay inside the first blue box.
    QCOMPARE(box.canvas().pixelColor(5, 5), QColor(Qt::white));
}

void PictureBoxTest::paintAsksTheOwnerToDrawAgain()
{
    toolkit::PictureBox box;
    box.resize(60, 25);
    int paints = 0;
    connect(&box, &toolkit::PictureBox::Paint, this, [&] {
        ++paints;
        box.cls();
        box.fillBox(0, 0, 9, 9, Qt::red);
    });
    const QImage shown = box.grab().toImage();
    QCOMPARE(paints, 1);
    QCOMPARE(shown.pixelColor(2 + 5, 2 + 5), QColor(Qt::red));
    // Drawing from Paint asks for no paint of its own, so painting does not go on forever.
    QTest::qWait(50);
    QCOMPARE(paints, 1);
}

BOOTCUR_CLASSIC_TEST_MAIN(PictureBoxTest)
#include "tst_PictureBox.moc"
