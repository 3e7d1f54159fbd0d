/*
 * Drives the toolkit's controls from code and with simulated mouse and key input, then checks
 * their values, signals, focus and drawn pixels. Tests that need focus or access keys build a
 * form, place the controls, show it through a helper that waits until the window is active, and
 * only then send input. Signal spies are attached just before the steps they count, so an exact
 * count catches both a missing signal and a repeated one. Drawing tests grab a widget into an
 * image without showing a window and read single pixels or the extent of the text. Tables of rows
 * feed the tests that repeat one scenario with different input.
 */
#include "tests/support/ClassicTestMain.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include "toolkit/Frame.h"
#include "toolkit/Label.h"
#include "toolkit/OptionButton.h"
#include "toolkit/TextBox.h"
#include "toolkit/Twips.h"
#include <QAbstractEventDispatcher>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

namespace {
// Whatever a control could still do later: an event posted to it or a timer of its own.
bool nothingPending(QObject *control)
{
    // Posted events are delivered first, because handling one may start a timer, which the next
    // line then finds. Timers are only looked for, not waited for, so the answer comes at once.
    QCoreApplication::sendPostedEvents();
    return QAbstractEventDispatcher::instance()->registeredTimers(control).isEmpty();
}

// Returns void because the QVERIFY macros leave the function with a plain return. A failure here
// ends only this helper, not the test that called it.
void showWindow(QWidget *window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    // Key events and focus depend on the active window, and activation is up to the window system,
    // so it is waited for instead of checked once.
    QTRY_VERIFY(window->isActiveWindow());
}

// The columns where a picture has pixels that differ from its corner's colour.
QPair<int, int> inkColumns(const QImage &image)
{
    // The bottom right pixel stands for the background, so the caller's picture must have no text
    // or border there.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                // Columns are visited from left to right: the first hit fixes the left edge, and
                // each later hit moves the right edge. Ink in columns 3, 4 and 9 gives {3, 9}.
                if (first < 0)
                    first = x;
                last = x;
            }
    // A picture of one colour gives {-1, -1}, so callers must check for that before working out
    // gaps.
    return {first, last};
}
} // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data,
// whose rows it runs one by one. Rename both together, or QFETCH finds no data.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void checkBoxChangesOnlyOnRealChanges_data();
    void checkBoxChangesOnlyOnRealChanges();
    void checkBoxGrayedByCodeTogglesForTheUser();
    void optionButtonsReportOnlyTheSelected();
    void commandButtonClicksOnceForEveryWayOfPressing_data();
    void commandButtonClicksOnceForEveryWayOfPressing();
    void checkAndOptionActOnTheirAccessKeyAtOnce_data();
    void checkAndOptionActOnTheirAccessKeyAtOnce();
    void labelShowsAmpersandUnlessAsked();
    void labelAccessKeyFocusesTheNextControl();
    void labelAlignment_data();
    void labelAlignment();
    void labelBackgrounds();
    void textBoxKeepsLinesWithCarriageReturns();
    void lockedTextBoxTakesNoTyping();
    void textBoxLook();
};

void ControlsTest::checkBoxChangesOnlyOnRealChanges_data()
{
    // The first two lists run in step: each expected value is what the box reports right after the
    // value at the same position was set.
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("expectedValues");
    QTest::addColumn<int>("changes");
    // The box starts unchecked.
    QTest::newRow("same value") << QList<int>{0} << QList<int>{0} << 0;
    QTest::newRow("check") << QList<int>{1} << QList<int>{1} << 1;
    // The second 1 equals the value already held, so it adds no signal: two calls, one change.
    QTest::newRow("check twice") << QList<int>{1, 1} << QList<int>{1, 1} << 1;
    QTest::newRow("grayed") << QList<int>{2, 2} << QList<int>{2, 2} << 1;
    // Starting from 0, the steps 0 to 1, 1 to 2, 2 to 0 and 0 to 2 are all real changes, hence
    // four signals.
    QTest::newRow("round trip") << QList<int>{1, 2, 0, 2} << QList<int>{1, 2, 0, 2} << 4;
    // 5 and -1 lie outside 0 to 2. The box keeps the 1 it had and stays silent, so only the first
    // call counts.
    QTest::newRow("out of range ignored") << QList<int>{1, 5, -1} << QList<int>{1, 1, 1} << 1;
}

void ControlsTest::checkBoxChangesOnlyOnRealChanges()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, expectedValues);
    QFETCH(int, changes);
    toolkit::CheckBox box(QStringLiteral("A&ctivate start up logo"));
    QSignalSpy spy(&box, &toolkit::CheckBox::Change);
    QList<int> seen;
    for (int value : values) {
        // The value is read back after each call, not just at the end, so a wrong step in the
        // middle cannot be hidden by a later one.
        box.setValue(value);
        seen.append(box.value());
    }
    QCOMPARE(seen, expectedValues);
    QCOMPARE(spy.count(), changes);
}

void ControlsTest::checkBoxGrayedByCodeTogglesForTheUser()
{
    toolkit::Form form;
    form.setClientTwips(3000, 1000);
    auto *box = new toolkit::CheckBox(QStringLiteral("View C&urrent Win95 setting"), &form);
    toolkit::Form::place(box, 120, 120, 2295, 255);
    showWindow(&form);
    QSignalSpy spy(box, &toolkit::CheckBox::Change);

    box->setValue(toolkit::CheckBox::Grayed);
    // The list starts with the grayed state set by code, so the clicks below are judged from 2
    // onwards.
    QList<int> seen{box->value()};
    for (int click = 0; click < 4; ++click) {
        QTest::mouseClick(box, Qt::LeftButton);
        seen.append(box->value());
    }
    // The space bar must act like a click, so it continues the same sequence.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    seen.append(box->value());
    // The first click leads from grayed to checked, and after that the user only moves between 0
    // and 1. Grayed can be set by code but is not reached again by clicking.
    QCOMPARE(seen, (QList<int>{2, 1, 0, 1, 0, 1}));
    // One change by code, four by mouse and one by the space bar.
    QCOMPARE(spy.count(), 6);
}

void ControlsTest::optionButtonsReportOnlyTheSelected()
{
    toolkit::Form form;
    form.setClientTwips(4000, 3000);
    auto *single = new toolkit::OptionButton(QStringLiteral("&Single logo"), &form);
    auto *multi = new toolkit::OptionButton(QStringLiteral("&Multi logo"), &form);
    toolkit::Form::place(single, 120, 120, 1500, 255);
    toolkit::Form::place(multi, 120, 480, 1500, 255);
    // A frame is a group of its own.
    auto *frame = new toolkit::Frame(QStringLiteral("Other"), &form);
    toolkit::Form::place(frame, 2000, 120, 1800, 1200);
    auto *inFrame = new toolkit::OptionButton(QStringLiteral("&Other"), frame);
    toolkit::Form::place(inFrame, 120, 240, 1500, 255);
    showWindow(&form);

    QSignalSpy singleSpy(single, &toolkit::OptionButton::Click);
    QSignalSpy multiSpy(multi, &toolkit::OptionButton::Click);
    QSignalSpy frameSpy(inFrame, &toolkit::OptionButton::Click);

    single->setValue(true); // by code
    // Selecting by code reports a Click just as the user's click does.
    QCOMPARE(singleSpy.count(), 1);
    QTest::mouseClick(multi, Qt::LeftButton); // by the user
    QCOMPARE(multiSpy.count(), 1);
    QCOMPARE(singleSpy.count(), 1); // the one cleared says nothing
    QVERIFY(!single->value());
    QTest::mouseClick(multi, Qt::LeftButton); // already selected: no change
    QCOMPARE(multiSpy.count(), 1);

    // Anywhere in the box, beyond its short caption too.
    QTest::mouseClick(inFrame, Qt::LeftButton, {}, QPoint(inFrame->width() - 3, inFrame->height() / 2));
    // The click lands 3 pixels from the right edge, well past the caption, and still selects the
    // button.
    QCOMPARE(frameSpy.count(), 1);
    // Selecting inside the frame must leave the form's own choice alone, so the totals below stay
    // at one Click each.
    QVERIFY(multi->value());
    QCOMPARE(singleSpy.count() + multiSpy.count(), 2);
}

void ControlsTest::commandButtonClicksOnceForEveryWayOfPressing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("space bar") << "space";
    QTest::newRow("enter") << "enter";
    QTest::newRow("return") << "return";
    QTest::newRow("access key") << "alt";
    QTest::newRow("code") << "code";
}

void ControlsTest::commandButtonClicksOnceForEveryWayOfPressing()
{
    QFETCH(QString, way);
    toolkit::Form form;
    form.setClientTwips(4080, 2865);
    auto *other = new toolkit::CommandButton(QStringLiteral("&Other"), &form);
    toolkit::Form::place(other, 120, 120, 1215, 375);
    auto *thanks = new toolkit::CommandButton(QStringLiteral("&Thanks!"), &form);
    toolkit::Form::place(thanks, 2760, 2400, 1215, 375);
    showWindow(&form);
    // Focus is settled before the spies exist, so the keys below reach this button and nothing
    // from the set-up is counted.
    thanks->setFocus();
    QTRY_VERIFY(thanks->hasFocus());
    QSignalSpy spy(thanks, &toolkit::CommandButton::Click);
    QSignalSpy otherSpy(other, &toolkit::CommandButton::Click);

    if (way == QLatin1String("mouse"))
        QTest::mouseClick(thanks, Qt::LeftButton);
    else if (way == QLatin1String("space"))
        QTest::keyClick(thanks, Qt::Key_Space);
    else if (way == QLatin1String("enter"))
        QTest::keyClick(thanks, Qt::Key_Enter);
    else if (way == QLatin1String("return"))
        QTest::keyClick(thanks, Qt::Key_Return);
    else if (way == QLatin1String("alt")) {
        // Focus is moved away first, so that the later focus check proves the access key brought
        // it back. The key goes to the form, not to the button, since finding the button is part
        // of what is tested.
        other->setFocus();
        QTest::keyClick(&form, Qt::Key_T, Qt::AltModifier);
    } else
        thanks->press();
    // Pressed by the time the key returns, whatever the way.
    QCOMPARE(spy.count(), 1);
    // The neighbour had the focus in the access key case, so this also shows that the key did not
    // press the focused button.
    QCOMPARE(otherSpy.count(), 0);
    if (way == QLatin1String("alt"))
        QVERIFY(thanks->hasFocus());
    // Nothing comes later either: Qt's own access key would press again after a timer
    // of the button's, and none runs.
    QVERIFY(nothingPending(thanks));
    // Counted again because the check above delivered the posted events, and one of them could
    // have caused a second click.
    QCOMPARE(spy.count(), 1);
}

void ControlsTest::checkAndOptionActOnTheirAccessKeyAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("check box") << "check";
    QTest::newRow("option button") << "option";
}

// A quick Alt+C, Alt+X must see the box changed before the window closes.
void ControlsTest::checkAndOptionActOnTheirAccessKeyAtOnce()
{
    QFETCH(QString, kind);
    toolkit::Form form;
    form.setClientTwips(4080, 2865);
    auto *first = new toolkit::OptionButton(QStringLiteral("&First"), &form);
    toolkit::Form::place(first, 120, 120, 1815, 255);
    // Selected beforehand so that the option button case has an earlier choice to clear.
    first->setValue(true);
    // Held as the common button base so that one body serves both kinds. Both captions mark the
    // letter C, which lets the same key press act on either.
    QAbstractButton *control = nullptr;
    if (kind == QLatin1String("check"))
        control = new toolkit::CheckBox(QStringLiteral("A&ctivate"), &form);
    else
        control = new toolkit::OptionButton(QStringLiteral("Se&cond"), &form);
    toolkit::Form::place(control, 120, 600, 1815, 255);
    auto *other = new toolkit::CommandButton(QStringLiteral("&Other"), &form);
    toolkit::Form::place(other, 120, 1200, 1215, 375);
    showWindow(&form);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QSignalSpy checkSpy(control, &QAbstractButton::toggled);

    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);

    QCOMPARE(checkSpy.count(), 1);
    // Checked without waiting: the state and the focus must already have changed when the key call
    // returns.
    QVERIFY(control->isChecked());
    QVERIFY(control->hasFocus());
    if (kind == QLatin1String("option"))
        QVERIFY(!first->value());
    QVERIFY(nothingPending(control));
    QCOMPARE(checkSpy.count(), 1);
}

void ControlsTest::labelShowsAmpersandUnlessAsked()
{
    // Both labels get the same size, so the pictures can be compared pixel by pixel and differ
    // only through how the caption is drawn.
    auto render = [](const QString &caption, bool mnemonic) {
        toolkit::Label label(caption);
        label.setUseMnemonic(mnemonic);
        label.resize(120, 17);
        return label.grab().toImage();
    };
    // "R&D" shows its ampersand, as "R&&D" does with access keys on.
    QCOMPARE(render(QStringLiteral("R&D"), false), render(QStringLiteral("R&&D"), true));
    // With access keys on, a single "&" marks the D instead of being drawn, so the same caption
    // must look different.
    QVERIFY(render(QStringLiteral("R&D"), false) != render(QStringLiteral("R&D"), true));
}

void ControlsTest::labelAccessKeyFocusesTheNextControl()
{
    toolkit::Form form;
    form.setClientTwips(6810, 5025);
    auto *close = new toolkit::CommandButton(QStringLiteral("&Close"), &form);
    toolkit::Form::place(close, 5520, 4560, 1215, 375);
    auto *label = new toolkit::Label(QStringLiteral("&Name of the Logo set:"), &form);
    toolkit::Form::place(label, 4200, 3840, 1695, 255);
    auto *name = new toolkit::TextBox(&form);
    toolkit::Form::place(name, 4200, 4080, 2415, 315);
    auto *plain = new toolkit::Label(QStringLiteral("&Other"), &form);
    toolkit::Form::place(plain, 120, 120, 1000, 255);
    showWindow(&form);
    // The close button holds the focus to begin with, which makes both a wrong move and a missing
    // one visible.
    close->setFocus();

    // Without access keys the label's "&" is a character, and Alt+O does nothing.
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    QVERIFY(close->hasFocus());
    label->setUseMnemonic(true);
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    // The label takes no focus itself: its key passes it on to the text box created after it.
    QTRY_VERIFY(name->hasFocus());
}

void ControlsTest::labelAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(Qt::AlignLeft);
    QTest::newRow("right") << int(Qt::AlignRight);
    QTest::newRow("centred") << int(Qt::AlignHCenter);
}

void ControlsTest::labelAlignment()
{
    QFETCH(int, alignment);
    toolkit::Label label(QStringLiteral("Multi logo"));
    label.setAlignment(Qt::Alignment(alignment));
    label.setForeColor(QColor(0, 128, 0));
    label.resize(toolkit::twipsToPixels(855), toolkit::twipsToPixels(255));
    const QImage image = label.grab().toImage();
    const auto [first, last] = inkColumns(image);
    // Without this, a blank label would pass the left case, because a first column of -1 also
    // satisfies a gap of at most 1.
    QVERIFY(first >= 0);
    const int leftGap = first;
    // Counts the empty columns after the text: in a picture 60 wide with its last ink in column
    // 57, 60 - 1 - 57 leaves 2.
    const int rightGap = image.width() - 1 - last;
    if (alignment == Qt::AlignLeft)
        QVERIFY2(leftGap <= 1, qPrintable(QString::number(leftGap)));
    else if (alignment == Qt::AlignRight)
        QVERIFY2(rightGap <= 1, qPrintable(QString::number(rightGap)));
    else
        QVERIFY2(qAbs(leftGap - rightGap) <= 2, qPrintable(QStringLiteral("%1 %2").arg(leftGap).arg(rightGap)));
    // The text is drawn in the fore colour.
    bool green = false;
    // One pixel of the exact colour is enough, since smoothed glyph edges may blend with the
    // background. Both loops stop at the first match.
    for (int x = first; x <= last && !green; ++x)
        for (int y = 0; y < image.height() && !green; ++y)
            green = image.pixelColor(x, y) == QColor(0, 128, 0);
    QVERIFY(green);
}

void ControlsTest::labelBackgrounds()
{
    QWidget parent;
    parent.resize(100, 40);
    QPalette red = parent.palette();
    // Red differs from the colours expected of the opaque label, so it is plain which pixels come
    // from the parent.
    red.setColor(QPalette::Window, Qt::red);
    parent.setPalette(red);
    parent.setAutoFillBackground(true);

    auto *opaque = new toolkit::Label(QString(), &parent);
    // The caption is empty, so the pixel read from the middle shows the back colour and no text.
    opaque->setBackColor(Qt::white);
    opaque->setSingleBorder(true);
    opaque->setGeometry(0, 0, 19, 17);
    auto *transparent = new toolkit::Label(QStringLiteral("x"), &parent);
    transparent->setTransparent(true);
    // Covers columns 50 to 89 and rows 0 to 16, so the pixel read at (89, 16) is its last one,
    // away from the letter at the left.
    transparent->setGeometry(50, 0, 40, 17);

    const QImage image = parent.grab().toImage();
    QCOMPARE(image.pixelColor(9, 8), QColor(Qt::white));         // opaque inside
    QCOMPARE(image.pixelColor(0, 0), QColor(128, 128, 128));      // sunken border: shadow
    QCOMPARE(image.pixelColor(18, 16), QColor(255, 255, 255));    // and highlight
    QCOMPARE(image.pixelColor(89, 16), QColor(Qt::red));          // transparent: parent shows
}

void ControlsTest::textBoxKeepsLinesWithCarriageReturns()
{
    toolkit::TextBox box;
    const QString info = QStringLiteral("A. Maker\r\n1 Road, Town\r\nmaker@example.org\r\nhttp://example.org");
    box.setText(info);
    QCOMPARE(box.text(), info);
    // Each CR LF pair makes one line break, not two: three pairs give four blocks.
    QCOMPARE(box.document()->blockCount(), 4);
    box.setText(QStringLiteral("one\ntwo\rthree"));
    // A lone LF or a lone CR is also a line break, and reading the text back gives CR LF for both.
    QCOMPARE(box.text(), QStringLiteral("one\r\ntwo\r\nthree"));
}

void ControlsTest::lockedTextBoxTakesNoTyping()
{
    toolkit::Form form;
    form.setClientTwips(4080, 2865);
    auto *box = new toolkit::TextBox(&form);
    toolkit::Form::place(box, 240, 1200, 3615, 975);
    box->setText(QStringLiteral("line one\r\nline two"));
    box->setLocked(true);
    showWindow(&form);
    box->setFocus();
    // Typing, deleting in both directions and a new line are tried in turn, since each edits the
    // text in its own way.
    QTest::keyClicks(box, QStringLiteral("typed"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("line one\r\nline two"));
    // Still selectable, so it can be copied.
    QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    // Shift+End selects something only when the caret is not yet at the end of its line, so the
    // rejected keys must not have left it there.
    QVERIFY(box->textCursor().hasSelection());
}

void ControlsTest::textBoxLook()
{
    toolkit::TextBox box;
    box.resize(241, 65);
    // Set before the text on purpose: the alignment has to reach the lines that arrive afterwards,
    // and each block carries its own.
    box.setCentered(true);
    box.setText(QStringLiteral("short\r\na much longer line"));
    box.setScrollBars(false);
    box.setBackColor(QColor(192, 192, 192));
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QImage image = box.grab().toImage();
    // Four pixels in from the corner is inside the border and clear of the text. A scroll bar
    // shown at the right or bottom edge would cover this spot.
    QCOMPARE(image.pixelColor(image.width() - 4, image.height() - 4), QColor(192, 192, 192));
}

// The test class is declared in a source file, not a header, so the moc output must be included
// here for its Q_OBJECT code to be built.
BOOTCUR_CLASSIC_TEST_MAIN(ControlsTest)
#include "tst_Controls.moc"
