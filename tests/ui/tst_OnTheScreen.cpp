// The windows on a real X server with a window manager, where the off-screen platform
// shows nothing of what a user sees: frames, windows that cover each other, pop-up menus
// under real input (xdotool, through the server's XTest extension).
#include "tests/support/ScriptedResponder.h"
#include "tests/support/XServer.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/Label.h"
#include "toolkit/PopupMenu.h"
#include "ui/main/InitWindow.h"
#include "ui/main/Principale.h"
#include "ui/main/ProgramIcon.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// What the screen shows at a global point.
QColor onScreen(const QPoint &point)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

// Real input, step by step ("mousedown", "3", ...).
bool xdotool(const QStringList &steps)
{
    return QProcess::execute(QStringLiteral("xdotool"), steps) == 0;
}

QStringList moveTo(const QPoint &point)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()), QString::number(point.y())};
}

// Shown, framed by the window manager and drawn.
bool shownWithAFrame(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    const bool framed = QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 10000);
    QTest::qWait(100);
    return framed;
}

} // namespace

class OnTheScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void aboutIsCentredByItsInnerAreaOutOfTheTaskbarAndRedrawnWhenUncovered();
    void driveChosenFromTheMenuWithTheRightButton();
};

void OnTheScreenTest::aboutIsCentredByItsInnerAreaOutOfTheTaskbarAndRedrawnWhenUncovered()
{
    QWidget owner;
    owner.setWindowIcon(ui::programIcon());
    ui::InitWindow about(&owner);
    QVERIFY(shownWithAFrame(&about));
    // The inner area is in the middle; the title bar lies above it.
    const QRect screen = about.screen()->geometry();
    QVERIFY2(qAbs(about.geometry().center().x() - screen.center().x()) <= 1
                 && qAbs(about.geometry().center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("inner area at %1,%2").arg(about.geometry().x()).arg(about.geometry().y())));

    // Owned by the main window, it stays out of the task bar and the pager.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(about.winId()), QStringLiteral("_NET_WM_STATE")});
    QVERIFY(xprop.waitForFinished(10000));
    const QString states = QString::fromLatin1(xprop.readAllStandardOutput());
    QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
                 && states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")),
             qPrintable(states));

    const QPoint groove = about.mapToGlobal(QPoint(100, 56));
    QTRY_COMPARE(onScreen(groove), Black);
    // Another window over it, then gone: the grooves are drawn again by the window itself.
    QWidget cover;
    cover.setAutoFillBackground(true);
    QPalette red = cover.palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    cover.setPalette(red);
    cover.setGeometry(about.geometry());
    QVERIFY(shownWithAFrame(&cover));
    cover.move(about.geometry().topLeft() - (cover.geometry().topLeft() - cover.frameGeometry().topLeft()));
    QTRY_COMPARE(onScreen(groove), QColor(255, 0, 0));
    cover.hide();
    QTRY_COMPARE(onScreen(groove), Black);
    QCOMPARE(onScreen(about.mapToGlobal(QPoint(100, 57))), White);
    QCOMPARE(onScreen(about.mapToGlobal(QPoint(100, 152))), Black);
    QCOMPARE(onScreen(about.mapToGlobal(QPoint(100, 153))), White);
}

// A press of the right button on the letter opens the menu at the pointer; the button
// held, the pointer moved onto an item and the button let go there chooses it.
void OnTheScreenTest::driveChosenFromTheMenuWithTheRightButton()
{
    WindowMachine machine;
    ScriptedResponder messages;
    machine.makeDrive('D');
    machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\nD=D\r\n");
    machine.writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(machine.start());
    auto window = std::make_unique<ui::Principale>();
    QVERIFY(shownWithAFrame(window.get()));
    QCOMPARE(window->DriveHost->caption(), QStringLiteral("C"));

    bool released = false;
    QStringList offered;
    QMenu *menu = window->MnuDrive->menu();
    connect(menu, &QMenu::aboutToShow, this, [&] {
        QTimer::singleShot(0, menu, [&] {
            // Up on the screen and drawn, as a user sees it.
            if (!QTest::qWaitFor([&] { return menu->windowHandle() && menu->windowHandle()->isExposed(); }, 10000)) {
                menu->close();
                return;
            }
            QTest::qWait(200);
            for (QAction *item : menu->actions()) {
                if (!item->isVisible())
                    continue;
                offered.append(item->text());
                if (item->text() == QLatin1String("D")) {
                    const QPoint target = menu->mapToGlobal(menu->actionGeometry(item).center());
                    released = xdotool(moveTo(target - QPoint(3, 0)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.1")}
                                       + moveTo(target) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.1"),
                                                                      QStringLiteral("mouseup"), QStringLiteral("3")});
                }
            }
            // Should the item not be chosen, the menu still closes and the test fails.
            QTimer::singleShot(5000, menu, &QMenu::close);
        });
    });
    QVERIFY(xdotool(moveTo(window->DriveHost->mapToGlobal(window->DriveHost->rect().center()))
                    + QStringList{QStringLiteral("mousedown"), QStringLiteral("3")}));
    QTRY_VERIFY(released);
    QTRY_COMPARE(window->DriveHost->caption(), QStringLiteral("D"));
    QCOMPARE(offered, QStringList({"C", "D"}));
    QVERIFY(!menu->isVisible());
}

int main(int argc, char **argv)
{
    XServer server;
    if (!server.failure().isEmpty()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(server.failure()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    toolkit::applyClassicLook(application);
    OnTheScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OnTheScreen.moc"
