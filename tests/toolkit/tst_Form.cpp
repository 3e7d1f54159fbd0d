/*
 * Checks how a form places controls in twips, sees keys ahead of its controls, opens help on F1
 * and asks before it closes. Most tests build a RecordingForm, whose overrides store what the form
 * hands them in public members, show it with showAndFocus, send a key or a close, and compare what
 * was recorded. KeyCounter listens on the control's side, so a key the form kept can be told from
 * one that travelled on. Showing comes first because the simulated close box needs the native
 * window and the keys need a settled focus.
 */
#include "tests/support/ClassicTestMain.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include "toolkit/Frame.h"
#include "toolkit/HelpViewer.h"
#include "toolkit/ListBox.h"
#include "toolkit/Twips.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QCloseEvent>
#include <QWindow>

namespace {
// A form that records what reaches it, with a list and a button to hold the focus.
class RecordingForm : public toolkit::Form {
public:
    RecordingForm()
    {
        // At 15 twips to the pixel, the ratio the tests below rely on, this is 272 by 191 pixels,
        // enough to hold the three controls without overlap.
        setClientTwips(4080, 2865);
        // The form is the parent of all three controls and deletes them, so the pointers kept here
        // are valid only as long as the form.
        list = new toolkit::ListBox(this);
        place(list, 120, 120, 1500, 1500);
        button = new toolkit::CommandButton(QStringLiteral("&Refresh"), this);
        place(button, 2400, 120, 1215, 375);
        edit = new QLineEdit(this);
        place(edit, 2400, 840, 1215, 375);
    }

    toolkit::ListBox *list;
    toolkit::CommandButton *button;
    QLineEdit *edit;
    // Keys in the order they were offered. A key offered twice appears twice, which is how a
    // repeated preview would show.
    QList<int> previewed;
    // Affects F5 alone; keyPreview lets other keys through whatever this says.
    bool consumeF5 = true;
    bool refuse = false;
    // Counts refused queries as well as granted ones, while unloads grows only when a close goes
    // through.
    int queries = 0;
    int unloads = 0;
    QList<UnloadMode> modes;

protected:
    bool keyPreview(QKeyEvent *event) override
    {
        // Recorded before the decision, so keys the form declines are listed too. Returning true
        // keeps the key from the control.
        previewed.append(event->key());
        return consumeF5 && event->key() == Qt::Key_F5;
    }
    bool queryUnload() override
    {
        ++queries;
        // The mode is read while the query runs, so each entry belongs to the close being asked
        // about.
        modes.append(unloadMode());
        return !refuse;
    }
    void unload() override { ++unloads; }
};

// Records what a control receives.
class KeyCounter : public QObject {
public:
    QList<int> keys;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A key click also sends a release; counting presses alone gives one entry per click.
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        // False lets the event go on to the control, so watching does not change what the control
        // does.
        return false;
    }
};

// What the window system does when the user clicks the close box: a close request to the
// native window, which the widget receives as a spontaneous close.
void clickCloseBox(QWidget *window)
{
    QCloseEvent request;
    // The native window exists only once the widget has been shown. sendEvent delivers before it
    // returns, so the caller can check the outcome on its next line.
    QCoreApplication::sendEvent(window->windowHandle(), &request);
}

void showAndFocus(QWidget *window, QWidget *focus)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A widget has the keyboard focus only while its window is active, and activation may arrive
    // later through the event loop; hence the check that keeps trying instead of a single look.
    window->activateWindow();
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
}
} // namespace

// QtTest runs these slots in order and calls a _data slot first to fill the rows of its namesake.
// Each test builds its own form, but the help hook and help file are not tied to one form and
// outlast it.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    void placedTwipsReadBackExactly();
    void clientSizeIsFixed();
    void keysReachTheFormFirstWhereverTheFocusIs_data();
    void keysReachTheFormFirstWhereverTheFocusIs();
    void keyNotConsumedReachesTheControlOnce();
    void f1OpensTheHelpAtTheFormsContext();
    void escapeDoesNothing();
    void closeBoxAsksQueryUnload();
    void closeFromCodeAsksQueryUnload();
    void refusedCloseKeepsTheWindow();
    void borderStylesGiveTheirBoxes();
};

void FormTest::placedTwipsReadBackExactly()
{
    toolkit::Form form;
    auto *bar = new QWidget(&form);
    // The progress bar's width, 241 * 15 + 60 twips, is not a whole number of pixels.
    toolkit::Form::place(bar, 120, 840, 241 * 15 + 60, 375);
    QCOMPARE(toolkit::Form::twipsOf(bar), QRect(120, 840, 241 * 15 + 60, 375));
    // Pixels are twips divided by 15: 120 gives 8, 840 gives 56 and 375 gives 25.
    QCOMPARE(bar->geometry(), QRect(8, 56, 245, 25));

    // Inside a frame, places are relative to the frame.
    auto *frame = new toolkit::Frame(QStringLiteral("Default Logo Set"), &form);
    toolkit::Form::place(frame, 2400, 120, 3015, 615);
    auto *inside = new QWidget(frame);
    toolkit::Form::place(inside, 120, 240, 2775, 255);
    QCOMPARE(inside->geometry(), QRect(8, 16, 185, 17));
    // The frame stands at 160, 8 in the form, so the child's own 8, 16 becomes 168, 24 when seen
    // from the form.
    QCOMPARE(inside->mapTo(&form, QPoint(0, 0)), QPoint(160 + 8, 8 + 16));

    // Moved in pixels since: the twips follow the pixels.
    bar->move(10, 10);
    // 10 pixels times 15 is 150. Twips remembered from place would still read 120, 840 here.
    QCOMPARE(toolkit::Form::twipsOf(bar).topLeft(), QPoint(150, 150));
}

void FormTest::clientSizeIsFixed()
{
    toolkit::Form form;
    form.setClientTwips(5520, 5280);
    // 5520 / 15 = 368 and 5280 / 15 = 352. Equal minimum and maximum sizes then leave nothing to
    // resize.
    QCOMPARE(form.size(), QSize(368, 352));
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

void FormTest::keysReachTheFormFirstWhereverTheFocusIs_data()
{
    // The rows carry names because the widgets do not exist until the test builds its form.
    QTest::addColumn<QString>("focus");
    QTest::newRow("list") << "list";
    QTest::newRow("button") << "button";
    QTest::newRow("text") << "edit";
    QTest::newRow("form itself") << "form";
}

void FormTest::keysReachTheFormFirstWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    RecordingForm form;
    QWidget *target = focus == QLatin1String("list") ? static_cast<QWidget *>(form.list)
        : focus == QLatin1String("button")           ? static_cast<QWidget *>(form.button)
        : focus == QLatin1String("edit")             ? static_cast<QWidget *>(form.edit)
                                                     : static_cast<QWidget *>(&form);
    if (target == &form)
        form.setFocusPolicy(Qt::StrongFocus);
    showAndFocus(&form, target);
    KeyCounter counter;
    // In the last row the filter sits on the form itself, so the preview has to take the key
    // before the form's own event filters run.
    target->installEventFilter(&counter);

    QTest::keyClick(target, Qt::Key_F5);
    QCOMPARE(form.previewed, QList<int>{Qt::Key_F5});
    // Consumed by the form: the control never saw it.
    QVERIFY(counter.keys.isEmpty());
}

void FormTest::keyNotConsumedReachesTheControlOnce()
{
    RecordingForm form;
    form.list->addItem(QStringLiteral("one"));
    form.list->addItem(QStringLiteral("two"));
    showAndFocus(&form, form.edit);
    KeyCounter counter;
    form.edit->installEventFilter(&counter);

    QTest::keyClicks(form.edit, QStringLiteral("ab"));
    QCOMPARE(form.edit->text(), QStringLiteral("ab"));
    QCOMPARE(counter.keys, (QList<int>{Qt::Key_A, Qt::Key_B}));
    QCOMPARE(form.previewed, (QList<int>{Qt::Key_A, Qt::Key_B}));

    // A key the control ignores climbs to the form: still previewed once only.
    form.previewed.clear();
    // If F5 were still consumed at the preview, it would never reach the edit and so never climb
    // back to the form.
    form.consumeF5 = false;
    QTest::keyClick(form.edit, Qt::Key_F5);
    QCOMPARE(form.previewed, QList<int>{Qt::Key_F5});

    // The list still moves with the keys.
    form.list->setFocus();
    // The form is offered Down and declines it, so the list handles the key and one press lands on
    // the first of its two items.
    QTest::keyClick(form.list, Qt::Key_Down);
    QCOMPARE(form.list->listIndex(), 0);
}

void FormTest::f1OpensTheHelpAtTheFormsContext()
{
    QList<QPair<QString, int>> calls;
    // The hook receives the file and context of each help request, so the test can compare them.
    toolkit::setHelpHook([&](const QString &file, int context) { calls.append({file, context}); });
    toolkit::Form::setHelpFile(QStringLiteral("C:\\BOOTCUR\\bootcur.hlp"));
    RecordingForm form;
    showAndFocus(&form, form.button);

    QTest::keyClick(form.button, Qt::Key_F1);
    QVERIFY(calls.isEmpty()); // no context, no help

    form.setHelpContext(16);
    QTest::keyClick(form.button, Qt::Key_F1);
    QTest::keyClick(form.list, Qt::Key_F1);
    // The hook refers to the local list, so it is removed before that list goes away, and ahead of
    // the comparisons, which leave the test at once on failure.
    toolkit::setHelpHook(nullptr);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0], qMakePair(QStringLiteral("C:\\BOOTCUR\\bootcur.hlp"), 16));
}

void FormTest::escapeDoesNothing()
{
    RecordingForm form;
    showAndFocus(&form, form.button);
    QTest::keyClick(form.button, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    // No query at all rules out a close that was asked for and refused, which would also leave the
    // form visible.
    QCOMPARE(form.queries, 0);
}

void FormTest::closeBoxAsksQueryUnload()
{
    RecordingForm form;
    showAndFocus(&form, form.button);
    // What the window system sends when the user clicks the close box.
    clickCloseBox(&form);
    QCOMPARE(form.queries, 1);
    QCOMPARE(form.modes, QList<toolkit::Form::UnloadMode>{toolkit::Form::UnloadMode::ControlMenu});
    QCOMPARE(form.unloads, 1);
    QVERIFY(!form.isVisible());
}

void FormTest::closeFromCodeAsksQueryUnload()
{
    RecordingForm form;
    showAndFocus(&form, form.button);
    QVERIFY(form.close());
    QCOMPARE(form.queries, 1);
    // close() involves no request from the window system, so the mode is Code where the close box
    // gave ControlMenu.
    QCOMPARE(form.modes, QList<toolkit::Form::UnloadMode>{toolkit::Form::UnloadMode::Code});
    QCOMPARE(form.unloads, 1);
}

void FormTest::refusedCloseKeepsTheWindow()
{
    RecordingForm form;
    form.refuse = true;
    showAndFocus(&form, form.button);
    clickCloseBox(&form);
    QVERIFY(!form.close());
    // One query from the close box and one from close(), both refused, so unload has not run. The
    // later granted close brings the single unload.
    QCOMPARE(form.queries, 2);
    QCOMPARE(form.unloads, 0);
    QVERIFY(form.isVisible());
    form.refuse = false;
    QVERIFY(form.close());
    QCOMPARE(form.unloads, 1);
}

void FormTest::borderStylesGiveTheirBoxes()
{
    toolkit::Form main;
    main.setBorderStyle(toolkit::Form::BorderStyle::FixedSingle);
    main.setMinimizeBox(true);
    QVERIFY(main.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!main.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(main.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(main.windowFlags().testFlag(Qt::WindowSystemMenuHint));

    // Declared after its parent, so it is destroyed first and takes itself off the parent's list
    // of children; otherwise main would try to delete an object on the stack.
    toolkit::Form about(&main);
    about.setBorderStyle(toolkit::Form::BorderStyle::FixedDialog);
    about.setControlBox(false);
    about.setShowInTaskbar(false);
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(about.windowType(), Qt::Dialog);
    // A widget with a parent is normally embedded in it. The dialog type keeps this one a window
    // of its own, with main as its owner.
    QVERIFY(about.isWindow());
    QCOMPARE(about.parentWidget(), &main);
}

BOOTCUR_CLASSIC_TEST_MAIN(FormTest)
#include "tst_Form.moc"
