/*
 * Drives setup::CProgressBar on a real picture box and checks its properties together with the
 * pixels it leaves behind. Canvas supplies the form and box, rowPattern turns a pixel row into
 * text, and expectedPattern builds the text that should come out, so a failed comparison shows
 * where a block went wrong. On the default 21-pixel inner height the blocks start 14 pixels apart,
 * a figure the helpers have fixed in them. Attaching the box fits its width to whole blocks, so
 * tests read the box's width again afterwards.
 */
#include "setup/CProgressBar.h"
#include "tests/support/ClassicTestMain.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/PictureBox.h"
#include <QEvent>

using setup::CProgressBar;

namespace {

// The colours a bar shows while none has been set. rowPattern knows just these two, so a test that
// changes the colours has to compare pixels itself, as coloursReachTheCanvas does.
const QColor Highlight(0, 0, 128);
const QColor ButtonFace(192, 192, 192);

// A form holding one picture box, placed in twips as the wizard places its bar.
struct Canvas {
    // One pixel is 15 twips and the border takes 2 pixels on each side. The width 3735 is
    // therefore 249 pixels outside and 245 inside, and the default height 375 is 25 outside and 21
    // inside.
    explicit Canvas(int widthTwips, int heightTwips = 375)
    {
        box = new toolkit::PictureBox(&form);
        toolkit::Form::place(box, 120, 3000, widthTwips, heightTwips);
    }
    // Outer width for an inner width of so many pixels, with the 2-pixel border.
    static int twipsForInner(int inner) { return (inner + 2 * toolkit::PictureBox::BorderWidth) * 15; }

    toolkit::Form form;
    // Belongs to the form as its parent. The tests declare their Canvas before the bar, so the bar
    // is destroyed while its box still exists.
    toolkit::PictureBox *box;
};

// The column's colours of the block row (row `row`), as a string of 'F' filled, '.'
// background, '?' anything else, one character per pixel.
QString rowPattern(const QImage &canvas, int row)
{
    QString pattern;
    for (int x = 0; x < canvas.width(); ++x) {
        const QColor colour = canvas.pixelColor(x, row);
        pattern += colour == Highlight ? QLatin1Char('F') : colour == ButtonFace ? QLatin1Char('.') : QLatin1Char('?');
    }
    return pattern;
}

// What the row should look like: margin 2, blocks 12 pixels wide (11 + 1, both corners
// drawn) every 14 pixels, the first `filled` of `blocks` filled, the rest background.
QString expectedPattern(int width, int filled)
{
    QString pattern(width, QLatin1Char('.'));
    // For filled = 8 the last block has k = 7 and covers columns 100 to 111. The test against
    // width cuts a block at the right edge, and a block starting beyond it adds nothing.
    for (int k = 0; k < filled; ++k)
        for (int x = 2 + k * 14; x <= 13 + k * 14 && x < width; ++x)
            pattern[x] = QLatin1Char('F');
    return pattern;
}

int filledOnCanvas(const QImage &canvas, int blocks)
{
    int filled = 0;
    // Looks at one column inside each block, x = 7, 21, 35 and so on in row 10, away from the
    // block's edges. It needs the 14-pixel spacing and at least 11 inner rows.
    for (int k = 0; k < blocks; ++k)
        if (canvas.pixelColor(2 + k * 14 + 5, 10) == Highlight)
            ++filled;
    return filled;
}

} // namespace

class ProgressBarTest : public QObject {
    Q_OBJECT
private slots:
    void newBarAndNoCanvas();
    void workedExample();
    void barAtTheSetupsValues_data();
    void barAtTheSetupsValues();
    void filledRoundsHalvesToEven_data();
    void filledRoundsHalvesToEven();
    void refusedSettingsChangeNothing();
    void valueIsClampedButRangeChangesKeepIt();
    void refreshClearsOnlyWhenAsked();
    void coloursReachTheCanvas();
    void fitsTheWidth_data();
    void fitsTheWidth();
    void canvasTooLowForBlocks();
    void resizeKeepsTheWidth();
    void secondResizeExWhileBusyDoesNothing();
};

void ProgressBarTest::newBarAndNoCanvas()
{
    CProgressBar bar;
    QCOMPARE(bar.Min(), 0);
    QCOMPARE(bar.Max(), 100);
    QCOMPARE(bar.Value(), 0);
    QCOMPARE(bar.ForeColor(), 0x8000000Du);
    QCOMPARE(bar.BackColor(), 0x8000000Fu);
    QVERIFY(!bar.Canvas());
    // Without a canvas the setters only store.
    bar.setValue(40);
    bar.setForeColor(0x0000FF);
    QCOMPARE(bar.Value(), 40);
    QCOMPARE(bar.ForeColor(), 0x0000FFu);
    bar.Refresh(true);
    for (const setup::ObjectError &error : {bar.Resize(), bar.ResizeEx()}) {
        QCOMPARE(error.number, 91);
        QVERIFY(!error.description.isEmpty());
    }
    QCOMPARE(bar.blockCount(), 0);
}

void ProgressBarTest::workedExample()
{
    Canvas canvas(3735);
    QCOMPARE(canvas.box->innerWidth(), 245);
    QCOMPARE(canvas.box->innerHeight(), 21);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    QCOMPARE(bar.Canvas(), canvas.box);
    QCOMPARE(bar.margin(), 2);
    QCOMPARE(bar.gap(), 3);
    QCOMPARE(bar.blockHeight(), 17);
    QCOMPARE(bar.blockWidth(), 11);
    QCOMPARE(bar.blockCount(), 17);
    // Seventeen blocks take 3 + 17 * 14 = 241 pixels, 4 fewer than the 245 offered; eighteen would
    // take 255, 10 too many. The added 60 twips are the 4 border pixels.
    QCOMPARE(canvas.box->outerWidthTwips(), 241 * 15 + 60);
    QCOMPARE(canvas.box->innerWidth(), 241);
    QVERIFY(!bar.busy());

    QVERIFY(bar.setMax(170).ok());
    bar.setValue(75);
    const QImage drawn = canvas.box->canvas();
    QCOMPARE(drawn.size(), QSize(241, 21));
    // Blocks 1 to 8 filled over rows 2 to 18, the margin rows and the gaps background.
    for (int row = 2; row <= 18; ++row)
        QCOMPARE(rowPattern(drawn, row), expectedPattern(241, 8));
    for (int row : {0, 1, 19, 20})
        QCOMPARE(rowPattern(drawn, row), QString(241, QLatin1Char('.')));
    // The sunken border is drawn around what the bar drew.
    const QImage shown = canvas.box->grab().toImage();
    QCOMPARE(shown.pixelColor(2 + 2, 2 + 2), Highlight);
    QCOMPARE(shown.pixelColor(0, 10), QColor(128, 128, 128));

    bar.setValue(1);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(241, 0));
}

void ProgressBarTest::barAtTheSetupsValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("filled");
    QTest::newRow("after file_id.diz") << 1 << 0;
    QTest::newRow("after bootcur.exe") << 75 << 8;
    QTest::newRow("after bootcur.hlp") << 163 << 16;
    QTest::newRow("after bootcur.cnt") << 164 << 16;
    QTest::newRow("shortcuts done") << 170 << 17;
}

void ProgressBarTest::barAtTheSetupsValues()
{
    QFETCH(int, value);
    QFETCH(int, filled);
    Canvas canvas(3735);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    QVERIFY(bar.setMax(170).ok());
    bar.setValue(value);
    QCOMPARE(bar.filledBlocks(), filled);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(241, filled));
}

void ProgressBarTest::filledRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("filled");
    // 17 blocks.
    QTest::newRow("2.5 -> 2") << 0 << 170 << 25 << 2;
    QTest::newRow("7.5 -> 8") << 0 << 170 << 75 << 8;
    QTest::newRow("8.5 -> 8") << 0 << 170 << 85 << 8;
    QTest::newRow("9.5 -> 10") << 0 << 170 << 95 << 10;
    QTest::newRow("7.4 -> 7") << 0 << 170 << 74 << 7;
    QTest::newRow("min 50: half of the blocks") << 50 << 100 << 75 << 8; // 8.5
    QTest::newRow("negative range") << -170 << 0 << -95 << 8;           // 7.5
}

void ProgressBarTest::filledRoundsHalvesToEven()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, filled);
    Canvas canvas(3735);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    // Every step has to keep the minimum below the maximum. From the initial 0 to 100, the maximum
    // cannot go to 0 before the minimum is at -170, so a negative range starts with the minimum.
    if (minimum < 0) {
        QVERIFY(bar.setMin(minimum).ok());
        QVERIFY(bar.setMax(maximum).ok());
    } else {
        QVERIFY(bar.setMax(maximum).ok());
        QVERIFY(bar.setMin(minimum).ok());
    }
    bar.setValue(value);
    QCOMPARE(bar.filledBlocks(), filled);
    QCOMPARE(filledOnCanvas(canvas.box->canvas(), 17), filled);
}

void ProgressBarTest::refusedSettingsChangeNothing()
{
    Canvas canvas(3735);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    bar.setValue(50);
    // A mark in the margin shows whether anything was drawn again.
    canvas.box->fillBox(0, 0, 0, 0, Qt::red);

    struct Refusal {
        setup::ObjectError error;
        qint32 number;
        const char *source;
        const char *description;
    };
    toolkit::Label label(&canvas.form);
    // The calls run in order as the array is initialised, so all six have happened before the
    // first check, and the checks after the loop see their joint effect.
    const Refusal refusals[] = {
        {bar.setCanvas(&label), -2147221503, "CProgressBar.Canvas", "Canvas property must be of type PictureBox."},
        {bar.setCanvas(nullptr), -2147221503, "CProgressBar.Canvas", "Canvas property must be of type PictureBox."},
        {bar.setMin(100), -2147221502, "CProgressBar.Min", "Min property must be less than Max."},
        {bar.setMin(101), -2147221502, "CProgressBar.Min", "Min property must be less than Max."},
        {bar.setMax(0), -2147221501, "CProgressBar.Max", "Max property must be greater than Min."},
        {bar.setMax(-1), -2147221501, "CProgressBar.Max", "Max property must be greater than Min."},
    };
    for (const Refusal &refusal : refusals) {
        QCOMPARE(refusal.error.number, refusal.number);
        // The rows come in pairs, so index / 2 + 1 gives 1, 1, 2, 2, 3, 3, the error's offset from
        // 0x80040000. Iterating by reference is needed for the pointer subtraction to give the
        // index.
        QCOMPARE(quint32(refusal.error.number) - 0x80040000u, quint32(&refusal - refusals) / 2 + 1);
        QCOMPARE(refusal.error.source, QLatin1String(refusal.source));
        QCOMPARE(refusal.error.description, QLatin1String(refusal.description));
    }
    QCOMPARE(bar.Canvas(), canvas.box);
    QCOMPARE(bar.Min(), 0);
    QCOMPARE(bar.Max(), 100);
    QCOMPARE(bar.Value(), 50);
    QCOMPARE(canvas.box->canvas().pixelColor(0, 0), QColor(Qt::red));
}

void ProgressBarTest::valueIsClampedButRangeChangesKeepIt()
{
    Canvas canvas(Canvas::twipsForInner(3 + 10 * 14));
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    QCOMPARE(bar.blockCount(), 10);
    bar.setValue(150);
    QCOMPARE(bar.Value(), 100);
    bar.setValue(-5);
    QCOMPARE(bar.Value(), 0);

    QVERIFY(bar.setMax(200).ok());
    bar.setValue(150);
    QVERIFY(bar.setMax(100).ok());
    QCOMPARE(bar.Value(), 150);
    // 150 / 100 * 10 is 15, more than the 10 blocks there are; the count is reported unclamped.
    QCOMPARE(bar.filledBlocks(), 15);
    // Every block filled, and the first of the boxes beyond them starts on the last column.
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(143, 15));
    // The tenth block ends at column 139, columns 140 and 141 are gap, and the eleventh box starts
    // at 2 + 10 * 14 = 142, the last column of 143.
    QCOMPARE(rowPattern(canvas.box->canvas(), 10).right(4), QStringLiteral("F..F"));

    bar.setValue(75);
    bar.Refresh(true); // that box lies past the last block: only a clear removes it
    QVERIFY(bar.setMin(50).ok());
    QCOMPARE(bar.filledBlocks(), 5);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(143, 5));
    QVERIFY(bar.setMin(90).ok()); // the value now lies below the range
    QCOMPARE(bar.Value(), 75);
    // (75 - 90) / 10 * 10 is -15. A negative count draws like zero.
    QCOMPARE(bar.filledBlocks(), -15);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(143, 0));

    // A value so far out that the count does not fit 32 bits still draws a full row.
    QVERIFY(bar.setMin(0).ok());
    QVERIFY(bar.setMax(std::numeric_limits<qint32>::max()).ok());
    bar.setValue(std::numeric_limits<qint32>::max());
    // The range shrinks to 0 to 1 under the kept value, making the count ten times the largest
    // qint32. It is held at that largest value rather than wrapping to something negative.
    QVERIFY(bar.setMax(1).ok());
    QCOMPARE(bar.filledBlocks(), std::numeric_limits<qint32>::max());
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(143, 11));
}

void ProgressBarTest::refreshClearsOnlyWhenAsked()
{
    Canvas canvas(3735);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    bar.setValue(100);
    // The blocks do not cover this margin pixel, so it stays red until something clears the whole
    // canvas.
    canvas.box->fillBox(0, 0, 0, 0, Qt::red);
    // Lowering the value repaints every block: none stays filled.
    bar.setValue(50);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(241, 8)); // 8.5
    bar.Refresh();
    bar.Refresh(false);
    QCOMPARE(canvas.box->canvas().pixelColor(0, 0), QColor(Qt::red));
    bar.Refresh(true);
    QCOMPARE(canvas.box->canvas().pixelColor(0, 0), ButtonFace);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(241, 8));
}

void ProgressBarTest::coloursReachTheCanvas()
{
    Canvas canvas(3735);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    QCOMPARE(canvas.box->backColor(), ButtonFace);
    bar.setValue(50);
    bar.setForeColor(0x0000FF); // red, as 0x00BBGGRR
    QCOMPARE(bar.ForeColor(), 0x0000FFu);
    bar.setBackColor(0x00FF00);
    const QImage drawn = canvas.box->canvas();
    QCOMPARE(canvas.box->backColor(), QColor(0, 255, 0));
    QCOMPARE(drawn.pixelColor(2, 2), QColor(255, 0, 0));
    QCOMPARE(drawn.pixelColor(14, 10), QColor(0, 255, 0));  // a gap
    QCOMPARE(drawn.pixelColor(0, 0), QColor(0, 255, 0));    // the margin
    QCOMPARE(drawn.pixelColor(2 + 14 * 9, 10), QColor(0, 255, 0)); // an empty block
    // The canvas keeps the colour used last.
    QCOMPARE(canvas.box->foreColor(), QColor(0, 255, 0));
}

void ProgressBarTest::fitsTheWidth_data()
{
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("fittedInner");
    // On this height n blocks need 3 + 14 * n pixels. The count whose width is nearest wins, and a
    // tie goes to the smaller: 136 lies 7 from both 129 and 143 and gives 9, while 137 lies 6
    // below 143 and gives 10. A width of 10 is likewise 7 from 3 and from 17.
    QTest::newRow("worked example") << 245 << 17 << 241;
    QTest::newRow("exact fit") << 143 << 10 << 143;
    QTest::newRow("one pixel over a fit") << 144 << 10 << 143;
    QTest::newRow("over equals under: the smaller count") << 136 << 9 << 129;
    QTest::newRow("just past the tie: the larger count") << 137 << 10 << 143;
    QTest::newRow("narrow: one block, then none") << 10 << 0 << 3;
    QTest::newRow("narrow, one block kept") << 11 << 1 << 17;
    QTest::newRow("no inner width") << 0 << 0 << 3;
}

void ProgressBarTest::fitsTheWidth()
{
    QFETCH(int, inner);
    QFETCH(int, blocks);
    QFETCH(int, fittedInner);
    Canvas canvas(Canvas::twipsForInner(inner));
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    QCOMPARE(bar.blockCount(), blocks);
    QCOMPARE(canvas.box->innerWidth(), fittedInner);
    QCOMPARE(canvas.box->outerWidthTwips(), fittedInner * 15 + 60);
    // Full, every block is whole inside the canvas, and nothing else is drawn.
    bar.setValue(100);
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(fittedInner, blocks));
    QVERIFY(2 + blocks * 14 + 1 <= fittedInner || blocks == 0);
}

void ProgressBarTest::canvasTooLowForBlocks()
{
    for (int innerHeight : {4, 1, 0}) {
        // The 4 added pixels are the borders above and below. Blocks lose another 4 to the
        // margins, so up to 4 inner rows leave no height for them, and then the box must keep its
        // width.
        Canvas canvas(3735, (innerHeight + 4) * 15);
        CProgressBar bar;
        QVERIFY(bar.setCanvas(canvas.box).ok());
        QCOMPARE(bar.blockCount(), 0);
        QCOMPARE(canvas.box->outerWidthTwips(), 3735);
        bar.setValue(100);
        QVERIFY(bar.Resize().ok());
    }
    // Five pixels inside is the least that holds blocks: one row of them.
    Canvas canvas(3735, 9 * 15);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    QCOMPARE(bar.blockHeight(), 1);
    QCOMPARE(bar.blockWidth(), 1);
    QCOMPARE(bar.blockCount(), 245 / 4); // 61.25 -> 62 overshoots by 3, 61 leaves 1 over
}

void ProgressBarTest::resizeKeepsTheWidth()
{
    Canvas canvas(3735);
    CProgressBar bar;
    QVERIFY(bar.setCanvas(canvas.box).ok());
    bar.setValue(100);
    // setCanvas has already narrowed the box to 241 pixels, so the full width is put back to see
    // how Resize differs from ResizeEx.
    canvas.box->setOuterWidthTwips(3735);
    QVERIFY(bar.Resize().ok());
    // Resize accepts a cut block: the 18th starts at column 240, and five of its columns fit into
    // 245.
    QCOMPARE(bar.blockCount(), 18); // the count before any fitting
    QCOMPARE(canvas.box->outerWidthTwips(), 3735);
    // The 18th block runs past the edge, cut off by the canvas.
    QCOMPARE(rowPattern(canvas.box->canvas(), 10), expectedPattern(245, 18));
}

void ProgressBarTest::secondResizeExWhileBusyDoesNothing()
{
    Canvas canvas(3735);
    // A hidden widget gets its resize events only once shown, so without this the filter would not
    // see the bar's own resize during setCanvas.
    canvas.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.form));
    CProgressBar bar;

    // The canvas's owner fits the bar whenever the canvas is resized.
    struct Refitter : QObject {
        CProgressBar *bar = nullptr;
        QList<bool> busyWhenCalled;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize && bar->Canvas()) {
                // Noted before the call below, since a fitting resize delivers its own event
                // inside that call and would otherwise be listed first.
                busyWhenCalled.append(bar->busy());
                bar->ResizeEx();
            }
            return false;
        }
    } refitter;
    refitter.bar = &bar;
    canvas.box->installEventFilter(&refitter);

    QVERIFY(bar.setCanvas(canvas.box).ok());
    QCOMPARE(refitter.busyWhenCalled, QList<bool>{true});
    QCOMPARE(bar.blockCount(), 17);
    QCOMPARE(canvas.box->innerWidth(), 241);
    QVERIFY(!bar.busy());

    // A resize by someone else is fitted again.
    canvas.box->setOuterWidthTwips(Canvas::twipsForInner(144));
    // The outside resize arrives with busy false; ResizeEx then narrows 144 to 143, and the event
    // from that finds the bar busy, so the nested ResizeEx does nothing.
    QCOMPARE(refitter.busyWhenCalled, (QList<bool>{true, false, true}));
    QCOMPARE(bar.blockCount(), 10);
    QCOMPARE(canvas.box->innerWidth(), 143);
}

BOOTCUR_CLASSIC_TEST_MAIN(ProgressBarTest)
#include "tst_CProgressBar.moc"
