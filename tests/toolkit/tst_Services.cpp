/*
 * Checks three services: the message box, the mouse pointer and modal windows. MsgBox and runModal
 * hold their caller until the window is answered or closed, so a test queues its look at the
 * window with a zero-delay timer first, makes the call, and compares what was seen afterwards. The
 * classic message box is installed once for all tests, and ScriptedResponder stands in for it
 * within one block. The pointer shower and the modal hook are shared settings too, which the tests
 * that set them reset to null.
 */
#include "common/MessageBox.h"
#include "common/Pointer.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/ScriptedResponder.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include "toolkit/Modal.h"
#include "toolkit/PointerShower.h"
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

using common::MessageButtons;
using common::MessageIcon;
using common::MessageResult;

namespace {
// Runs a check on the modal window once it is up.
void whenModalShows(QObject *context, std::function<void(QWidget *)> check)
{
    // Has to be queued before the call that opens the window, since that call does not return in
    // time. The check is copied into the timer because this function has ended by then; whatever
    // the check itself captures by reference must outlive the modal call.
    QTimer::singleShot(0, context, [check] {
        // Keeps handling events until a modal window is there. If none comes, the macro fails the
        // test and leaves the lambda, so the check is not run with null.
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        check(QApplication::activeModalWidget());
    });
}

// Qt keeps override cursors on a stack and has no call for its depth, so this counts by taking
// them off one by one. The count empties the stack: a second call straight after it gives 0.
int overrideDepth()
{
    int depth = 0;
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}
} // namespace

class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { toolkit::installClassicMessageBox(); }
    void messageBoxAsksAndAnswers_data();
    void messageBoxAsksAndAnswers();
    void messageBoxEscapeAnswers_data();
    void messageBoxEscapeAnswers();
    void scriptedResponderFailsTheRunningQtTest();
    void pointerIsOneValueNotAStack();
    void modalWindowRunsUntilClosed();
    void modalHookReplacesTheLoop();
};

// Both defaultButton and press count from 0 in the order of the captions. Where they differ, as in
// the yes/no row with default 1 and press 0, a box that merely answered with its default would
// fail.
void ServicesTest::messageBoxAsksAndAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");   // the buttons, in order
    QTest::addColumn<int>("press");              // which one the user presses
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(MessageButtons::Ok) << int(MessageIcon::Exclamation) << 0 << QString()
                        << QStringList{"OK"} << 0 << int(MessageResult::Ok);
    QTest::newRow("yes no, default no")
        << int(MessageButtons::YesNo) << int(MessageIcon::Question) << 1 << QStringLiteral("Bootcurator")
        << QStringList{"&Yes", "&No"} << 0 << int(MessageResult::Yes);
    QTest::newRow("yes no cancel")
        << int(MessageButtons::YesNoCancel) << int(MessageIcon::Question) << 2 << QStringLiteral("Logo Manager")
        << QStringList{"&Yes", "&No", "Cancel"} << 1 << int(MessageResult::No);
    QTest::newRow("abort retry ignore")
        << int(MessageButtons::AbortRetryIgnore) << int(MessageIcon::Critical) << 0 << QString()
        << QStringList{"&Abort", "&Retry", "&Ignore"} << 2 << int(MessageResult::Ignore);
    QTest::newRow("retry cancel")
        << int(MessageButtons::RetryCancel) << int(MessageIcon::Information) << 0 << QString()
        << QStringList{"&Retry", "Cancel"} << 0 << int(MessageResult::Retry);
}

void ServicesTest::messageBoxAsksAndAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(int, defaultButton);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(int, press);
    QFETCH(int, answer);

    QString seenTitle;
    QString seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QStringList seenCaptions;
    QString seenDefault;
    // Runs while MsgBox below is still waiting, so the locals it captures are alive. Everything is
    // read before the click, which ends the box.
    whenModalShows(this, [&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        // buttons() need not follow the order on screen, so the expected captions lead the search.
        // A caption the box lacks leaves the list short, and the comparison with captions then
        // fails.
        QList<QAbstractButton *> shown;
        for (const QString &caption : captions)
            for (QAbstractButton *button : box->buttons())
                if (button->text() == caption)
                    shown.append(button);
        for (QAbstractButton *button : shown)
            seenCaptions.append(button->text());
        if (box->defaultButton())
            seenDefault = box->defaultButton()->text();
        // One of the two ways must close the box, or MsgBox would not return. If captions are
        // missing and press points past those found, reject() does it.
        if (press < shown.size())
            shown[press]->click();
        else
            box->reject();
    });
    const MessageResult result = common::MsgBox(QStringLiteral("Cannot find Paint!"), MessageButtons(buttons),
                                                MessageIcon(icon), title, defaultButton);
    QCOMPARE(int(result), answer);
    // An empty title stands for the program's own.
    QCOMPARE(seenTitle, title.isEmpty() ? common::programTitle() : title);
    QCOMPARE(seenText, QStringLiteral("Cannot find Paint!"));
    QCOMPARE(seenCaptions, captions);
    QCOMPARE(seenDefault, captions[defaultButton]);
    // Indexed by the number of the MessageIcon value, so the entries must stay in the order of
    // that enum.
    const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Question,
                                       QMessageBox::Warning, QMessageBox::Information};
    QCOMPARE(seenIcon, icons[icon]);
}

// Escape answers Cancel where the box has that button, Ok where OK is the only one, and No for a
// plain yes/no box.
void ServicesTest::messageBoxEscapeAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(MessageButtons::Ok) << int(MessageResult::Ok);
    QTest::newRow("ok cancel") << int(MessageButtons::OkCancel) << int(MessageResult::Cancel);
    QTest::newRow("yes no cancel") << int(MessageButtons::YesNoCancel) << int(MessageResult::Cancel);
    QTest::newRow("yes no") << int(MessageButtons::YesNo) << int(MessageResult::No);
}

void ServicesTest::messageBoxEscapeAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    // Sent to the box itself, so no button is pressed directly and the answer comes from how the
    // box treats the key.
    whenModalShows(this, [](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(int(common::MsgBox(QStringLiteral("Close?"), MessageButtons(buttons))), answer);
}

void ServicesTest::scriptedResponderFailsTheRunningQtTest()
{
    {
        // Kept in a block of its own, because the end of its life gives the service back, which
        // the check after the block relies on.
        ScriptedResponder responder;
        // Must stand before MsgBox: the responder reports the failure during that call, and this
        // mark turns it into an expected one. Continue lets the checks below still run.
        QEXPECT_FAIL("", "an unexpected question fails the test that runs", Continue);
        common::MsgBox(QStringLiteral("Delete the set?"), MessageButtons::YesNo);
        QVERIFY(responder.failed());
        QVERIFY(responder.failureText().contains(QStringLiteral("Delete the set?")));
    }
    // Gone again: the classic box is the service once more.
    QVERIFY(dynamic_cast<toolkit::ClassicMessageBox *>(common::messageBoxService()));
}

void ServicesTest::pointerIsOneValueNotAStack()
{
    toolkit::installPointerShower();
    common::setMousePointer(common::MousePointer::Hourglass);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
        // Nested scopes: the inner end restores the normal pointer, as the classic value does.
        common::HourglassScope outer;
        common::HourglassScope inner;
    }
    // The hourglass set before the block is gone as well. On a stack the two scopes would have
    // taken off only their own two and left that one showing.
    QVERIFY(!QGuiApplication::overrideCursor());
    common::setMousePointer(common::MousePointer::Hourglass);
    common::setMousePointer(common::MousePointer::Default);
    common::setMousePointer(common::MousePointer::Hourglass);
    // Setting the default in between took the first hourglass off, so only the last one is left.
    QCOMPARE(overrideDepth(), 1);
    common::setMousePointer(common::MousePointer::Default);
    QCOMPARE(overrideDepth(), 0);
    common::setPointerShower(nullptr);
}

void ServicesTest::modalWindowRunsUntilClosed()
{
    toolkit::Form main;
    main.setClientTwips(3000, 2000);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // A child of main, yet a local variable: it must be declared after main, so that it is
    // destroyed first and leaves its parent. The other way round, main would try to delete an
    // object on the stack.
    toolkit::Form about(&main);
    about.setClientTwips(4080, 2865);
    auto *thanks = new toolkit::CommandButton(QStringLiteral("&Thanks!"), &about);
    toolkit::Form::place(thanks, 2760, 2400, 1215, 375);
    connect(thanks, &toolkit::CommandButton::Click, &about, &QWidget::close);

    bool sawAbout = false;
    bool stillRunning = false;
    // runModal must not return while the window is up: this runs inside its loop, before the click.
    QTimer::singleShot(0, this, [&] { stillRunning = about.isVisible(); });
    whenModalShows(this, [&](QWidget *window) {
        sawAbout = window == &about && about.isVisible();
        QTest::mouseClick(thanks, Qt::LeftButton);
    });
    // With about as its context the timer is dropped when the window is destroyed, as happens in a
    // normal run long before the 5 seconds are over.
    QTimer::singleShot(5000, &about, &QWidget::hide); // never block the test run
    QCOMPARE(toolkit::runModal(&about), 0);
    QVERIFY(sawAbout);
    QVERIFY(stillRunning);
    QVERIFY(!about.isVisible());
    // The window was modal during the run, as activeModalWidget found it; runModal has to put the
    // modality back, or a later plain show() would block the other windows.
    QCOMPARE(about.windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
}

void ServicesTest::modalHookReplacesTheLoop()
{
    toolkit::Form about;
    QList<QWidget *> seen;
    toolkit::setModalHook([&](QWidget *window) {
        seen.append(window);
        return 7;
    });
    // The hook's value comes back unchanged. A 7 cannot be mistaken for the 0 that the test above
    // gets from a window closed in the ordinary way.
    QCOMPARE(toolkit::runModal(&about), 7);
    toolkit::setModalHook(nullptr);
    QCOMPARE(seen, QList<QWidget *>{&about});
    // With a hook set the window is handed over without being shown.
    QVERIFY(!about.isVisible());
}

BOOTCUR_CLASSIC_TEST_MAIN(ServicesTest)
#include "tst_Services.moc"
