// Every window opens wholly on the screen that holds its owner: two screens side by side,
// the main window on the second one, frames drawn around the windows.
#include "common/MessageBox.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/HelpViewer.h"
#include "toolkit/Modal.h"
#include "ui/main/InitWindow.h"
#include "ui/main/OpenLogoManager.h"
#include "ui/main/Principale.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <memory>

namespace {

// Gives null until the viewer is both created and visible, so the test can poll it with
// QTRY_VERIFY.
QWidget *helpViewer()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("HelpViewer") && widget->isVisible())
            return widget;
    return nullptr;
}

// Where the window opened, against where it must be.
QString placement(QWidget *window, const QScreen *screen)
{
    // The frame geometry takes in the title bar and borders, which geometry() leaves out, so a
    // title bar pushed off the screen counts as misplaced.
    const QRect frame = window->frameGeometry();
    const QRect area = screen->availableGeometry();
    // The whole frame has to fit: on the right screen, x 1024 to 1823, a 400 wide frame at x 1500
    // would end at 1899 and be reported.
    if (area.contains(frame))
        return QString();
    return QStringLiteral("%1 at %2,%3 %4x%5, its owner's screen %6,%7 %8x%9")
        .arg(window->objectName() + QLatin1Char(' ') + QLatin1String(window->metaObject()->className()))
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Each row closes the windows it opened, and the last close must not quit the application
        // before the next row.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QGuiApplication::screens().size() == 2);
    }
    void cleanup()
    {
        // The hook holds references to locals of the row that set it, so it must go before another
        // row runs; cleanup() also runs after a row that failed early.
        toolkit::setModalHook(nullptr);
        common::setMessageBoxService(nullptr);
    }
    void opensOnItsOwnersScreen_data();
    void opensOnItsOwnersScreen();
};

// The string selects the branch that opens the window; anything but the first three falls through
// to the message box.
void WindowPlacementTest::opensOnItsOwnersScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("About") << "about";
    QTest::newRow("logo manager") << "manager";
    QTest::newRow("help") << "help";
    QTest::newRow("message box") << "message";
}

void WindowPlacementTest::opensOnItsOwnersScreen()
{
    QFETCH(QString, window);
    WindowMachine machine;
    machine.writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(machine.start());
    auto main = std::make_unique<ui::Principale>();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QScreen *second = QGuiApplication::screens().at(1);
    // Moves the main window to 1064,40, so a window placed by the first screen is caught.
    main->move(second->geometry().topLeft() + QPoint(40, 40));
    QTRY_COMPARE(main->screen(), second);
    main->activateWindow();
    // MsgBox is passed no owner below, so the main window has to be the active one before anything
    // opens.
    QTRY_COMPARE(QApplication::activeWindow(), main.get());

    // Starts as a failure: only a judged window that fits empties it, so a branch that opens
    // nothing cannot pass.
    QString wrong = QStringLiteral("never opened");
    // The window, shown as it opens, then closed.
    const auto judge = [&](QWidget *opened) {
        if (!QTest::qWaitForWindowExposed(opened))
            return;
        wrong = placement(opened, second);
        opened->close();
    };
    // Shows, judges and closes the window before returning, so the click or call that opened it
    // carries on without a user.
    toolkit::setModalHook([&](QWidget *opened) {
        opened->show();
        judge(opened);
        return 0;
    });
    if (window == QLatin1String("about")) {
        main->InfoButton->click();
    } else if (window == QLatin1String("manager")) {
        ScriptedResponder messages;
        ui::openLogoManager(*main);
    } else if (window == QLatin1String("help")) {
        // The viewer does not pass through the hook, so the test waits for it and judges it here.
        toolkit::showHelp(main.get(), QStringLiteral("C:\\Bootcur\\bootcur.hlp"), 12);
        QTRY_VERIFY(helpViewer());
        judge(helpViewer());
    } else {
        toolkit::installClassicMessageBox();
        // Queued before MsgBox, which blocks until the box is closed: the lambda runs in the box's
        // own event loop, and its close lets the call return.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            judge(QApplication::activeModalWidget());
        });
        common::MsgBox(QStringLiteral("Drive D isn't accessible! Check it and retry."));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

int main(int argc, char **argv)
{
    // Two screens of the off-screen platform, each window with a frame around it.
    const QString folder = QStringLiteral(BOOTCUR_TEST_ROOT "/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    QFile screens(folder + QStringLiteral("/screens.json"));
    if (!screens.open(QIODevice::WriteOnly)
        || screens.write(R"({"windowFrameMargins": true, "screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1},
            {"name": "right", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "dpr": 1}]})")
            < 0)
        return 1;
    // Closing flushes the buffered text, which must be on disk before the platform reads it.
    screens.close();
    // Qt picks its platform while QApplication is constructed, so the variable has to be set
    // first; hence a main() of its own here.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    // The platform has read its screens; listing the cases ends the program at once.
    QDir(folder).removeRecursively();
    toolkit::applyClassicLook(application);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowPlacement.moc"
