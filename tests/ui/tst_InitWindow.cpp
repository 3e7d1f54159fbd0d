/*
 * Tests the About window by its pixels, its reaction to keys, its texts and its window flags. Each
 * test makes its own owner and window, so no state passes from one to the next. Drawing is checked
 * both on an off-screen rendering and on what is really on the screen, and closing by key is tried
 * inside a real modal loop, with timers acting as the user.
 */
#include "data/version.h"
#include "tests/support/ClassicTestMain.h"
#include "toolkit/CommandButton.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/Modal.h"
#include "toolkit/TextBox.h"
#include "ui/main/InitWindow.h"
#include "ui/main/ProgramIcon.h"
#include <QScreen>
#include <QTimer>

namespace {

// The pixels are compared with these for equality, so a groove line blended with its surroundings
// by a single level fails.
const QColor Face(192, 192, 192);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// The owner the About window takes its icon from.
class Owner : public QWidget {
public:
    Owner() { setWindowIcon(ui::programIcon()); }
};

} // namespace

class InitWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void grooves_data();
    void grooves();
    void groovesRedrawnWhenUncovered();
    void keyRightAfterOpeningCloses_data();
    void keyRightAfterOpeningCloses();
    void infoIsReadOnly();
    void contentFromTheVersionRecord();
    void dialogWithoutControlBoxCentredEachOpening();
};

// The rows take the first column of the grooves, one in the middle and the last. At 15 twips a
// pixel, 120 twips is x 8 and 3960 is x 264, the end just past the last column, 263.
void InitWindowTest::grooves_data()
{
    QTest::addColumn<int>("x");
    QTest::newRow("left end") << 8;
    QTest::newRow("middle") << 136;
    QTest::newRow("right end") << 263;
}

// Two etched grooves: dark on rows 56 and 152, white on the rows below, between x 8 and
// 263 (120 to 3960 twips); the face colour around them.
void InitWindowTest::grooves()
{
    QFETCH(int, x);
    Owner owner;
    ui::InitWindow about(&owner);
    // grab() renders the widget into a pixmap, so the window needs no showing here and nothing on
    // the screen can cover it.
    const QImage image = about.grab().toImage();
    QCOMPARE(image.size(), QSize(272, 191));
    QCOMPARE(image.pixelColor(x, 55), Face);
    QCOMPARE(image.pixelColor(x, 56), Black);
    QCOMPARE(image.pixelColor(x, 57), White);
    QCOMPARE(image.pixelColor(x, 58), Face);
    QCOMPARE(image.pixelColor(x, 151), Face);
    QCOMPARE(image.pixelColor(x, 152), Black);
    QCOMPARE(image.pixelColor(x, 153), White);
    QCOMPARE(image.pixelColor(x, 154), Face);
    // Two columns on either side, checked on the first groove's dark row: a line running from edge
    // to edge of the window would fail here.
    for (int outside : {4, 7, 266, 270})
        QCOMPARE(image.pixelColor(outside, 56), Face);
}

void InitWindowTest::groovesRedrawnWhenUncovered()
{
    Owner owner;
    ui::InitWindow about(&owner);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The cover takes the window's own geometry and fills its background, so the grooves are
    // hidden until it goes away.
    QWidget cover;
    cover.setGeometry(about.geometry());
    cover.setAutoFillBackground(true);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.hide();
    about.repaint();
    // Read from the screen, not with grab(): that would paint the window afresh and pass even if
    // the grooves were missing from what the user sees.
    const QImage screen = about.screen()->grabWindow(about.winId()).toImage();
    QVERIFY(!screen.isNull());
    QCOMPARE(screen.pixelColor(100, 56), Black);
    QCOMPARE(screen.pixelColor(100, 57), White);
    QCOMPARE(screen.pixelColor(100, 152), Black);
    QCOMPARE(screen.pixelColor(100, 153), White);
}

void InitWindowTest::keyRightAfterOpeningCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("space bar") << int(Qt::Key_Space);
}

// Opened in a real modal loop; the key goes wherever the focus is.
void InitWindowTest::keyRightAfterOpeningCloses()
{
    // Started before the loop, both timers fire inside it, since runModal() returns only once the
    // window is closed. With the window as their context, a timer still pending is dropped when
    // the window is destroyed.
    QFETCH(int, key);
    Owner owner;
    owner.show();
    ui::InitWindow about(&owner);
    QString focused;
    bool forced = false;
    QTimer::singleShot(0, &about, [&] {
        // Should this wait fail, the macro leaves only the lambda: no key is sent and the loop
        // runs on until the second timer hides the window.
        QTRY_VERIFY(about.isVisible() && QApplication::focusWidget());
        focused = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    });
    // Should the key not close it, the loop still ends and the test fails.
    QTimer::singleShot(10000, &about, [&] {
        // The window ends up hidden either way; this flag alone tells a close by the key from the
        // forced one.
        forced = true;
        about.hide();
    });
    toolkit::runModal(&about);
    QVERIFY(!forced);
    // Focus must already be on the button when the window opens, with no Tab or click before the
    // key.
    QCOMPARE(focused, QStringLiteral("EvalButton"));
    QVERIFY(!about.isVisible());
}

void InitWindowTest::infoIsReadOnly()
{
    Owner owner;
    ui::InitWindow about(&owner);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Typing, both deleting keys, Return and the paste shortcut must all leave this text as it
    // was; Return must not close the window either, which the last check covers.
    const QString before = about.info->text();
    about.info->setFocus();
    QTest::keyClicks(about.info, QStringLiteral("typed"));
    QTest::keyClick(about.info, Qt::Key_Backspace);
    QTest::keyClick(about.info, Qt::Key_Delete);
    QTest::keyClick(about.info, Qt::Key_Return);
    QTest::keyClick(about.info, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(about.info->text(), before);
    // Still selectable, so it can be copied.
    QTest::keyClick(about.info, Qt::Key_A, Qt::ControlModifier);
    // Lengths are compared because the contents differ: selectedText() gives line breaks as U+2029
    // where toPlainText() gives a newline, one character each. text() would not match, as its
    // breaks are two characters.
    QCOMPARE(about.info->textCursor().selectedText().size(), about.info->toPlainText().size());
    QVERIFY(about.isVisible());
}

void InitWindowTest::contentFromTheVersionRecord()
{
    const VersionRecord &record = versionRecord();
    QCOMPARE(record.fileVersion, QStringLiteral("3.00"));
    QCOMPARE(record.productVersion, QStringLiteral("3.00"));
    QCOMPARE(record.productName, QStringLiteral("Bootcurator"));
    QCOMPARE(record.internalName, QStringLiteral("Bootcur"));
    QCOMPARE(record.originalFileName, QStringLiteral("Bootcur.Exe"));

    Owner owner;
    ui::InitWindow about(&owner);
    QCOMPARE(about.Label2->caption(), QStringLiteral("Bootcurator 3.0"));
    // Splitting at the full CR LF leaves a lone CR or a blank line inside the pieces, where the
    // loop below finds it.
    const QStringList lines = about.info->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Bootcurator 3.0"));
    QVERIFY(!about.info->text().endsWith(QLatin1Char('\n')));
    for (const QString &line : lines)
        QVERIFY2(!line.trimmed().isEmpty() && !line.contains(QLatin1Char('\r')), qPrintable(line));
    // The icon is the owner's, drawn at its size.
    QCOMPARE(about.Image1->picture().size(), QSize(32, 32));
    // Compared as images, so the pixels must agree and not just the size.
    QCOMPARE(about.Image1->picture(), owner.windowIcon().pixmap(QSize(32, 32)).toImage());
}

void InitWindowTest::dialogWithoutControlBoxCentredEachOpening()
{
    Owner owner;
    // Each pass makes a new window, so flags, size and position are checked on a first and on a
    // second opening over the same owner.
    for (int opening = 0; opening < 2; ++opening) {
        ui::InitWindow about(&owner);
        const Qt::WindowFlags flags = about.windowFlags();
        QCOMPARE(about.windowTitle(), QStringLiteral("About Bootcurator"));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(about.windowType(), Qt::Dialog);
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(about.minimumSize(), QSize(272, 191));
        QCOMPARE(about.maximumSize(), QSize(272, 191));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QRect screen = about.screen()->geometry();
        // One pixel of tolerance takes up the rounding when an odd length is halved, such as the
        // height of 191.
        QVERIFY(qAbs(about.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(about.frameGeometry().center().y() - screen.center().y()) <= 1);
        // Moved away, the next opening is centred again.
        about.move(0, 0);
    }
}

BOOTCUR_CLASSIC_TEST_MAIN(InitWindowTest)
#include "tst_InitWindow.moc"
