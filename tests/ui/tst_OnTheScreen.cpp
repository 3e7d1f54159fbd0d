// The windows on a real X server with a window manager, where the off-screen platform
// shows nothing of what a user sees: frames, windows that cover each other, pop-up menus
// under real input (xdotool, through the server's XTest extension).
#include "common/MessageBox.h"
#include "core/Organizer.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/OnTheScreenTestMain.h"
#include "tests/support/XServer.h"
#include "tests/ui/StepScript.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/DirListBox.h"
#include "toolkit/Label.h"
#include "toolkit/PopupMenu.h"
#include "ui/main/InitWindow.h"
#include "ui/main/Principale.h"
#include "ui/main/ProgramIcon.h"
#include "ui/manager/SelPictureForm.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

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

// The server takes one client's input in order: no waiting is needed between the steps
// (and --sync would wait for ever for a move onto the point the pointer is at).
QStringList moveTo(const QPoint &point)
{
    return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())};
}

QStringList clickAt(const QPoint &point)
{
    return moveTo(point) + QStringList{QStringLiteral("click"), QStringLiteral("1")};
}

QString idOf(QWidget *window) { return QString::number(window->winId()); }

// The window manager's requests a user makes with its buttons and icons.
bool minimize(QWidget *window) { return xdotool({QStringLiteral("windowminimize"), idOf(window)}); }
bool restore(QWidget *window) { return xdotool({QStringLiteral("windowmap"), idOf(window)}); }

// Iconified by now; else the request is made again, as a user clicks the button again
// when a window manager busy with the window let the first click go.
bool iconified(QWidget *window)
{
    if (!window || window->isMinimized())
        return true;
    static QElapsedTimer sinceAsked;
    if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
        minimize(window);
        sinceAsked.restart();
    }
    return false;
}

bool framed(QWidget *window) { return window->frameGeometry() != window->geometry(); }

// The window manager has taken the window in hand, in its normal state (what it sets on a
// window it manages; a request to iconify one it has not taken yet is lost).
bool managed(QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), idOf(window), QStringLiteral("WM_STATE")});
    return xprop.waitForFinished(10000)
        && QString::fromLatin1(xprop.readAllStandardOutput()).contains(QLatin1String("window state: Normal"));
}

// The screen shows what the window draws: points all over it agree with its own capture
// (two may differ, a text cursor's blink).
bool drawnOnScreen(QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    const QImage own = window->grab().toImage();
    const qreal scale = own.devicePixelRatio();
    int differing = 0;
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            const QPoint point(window->width() * column / 6, window->height() * row / 6);
            if (onScreen(window->mapToGlobal(point)) != own.pixelColor((QPointF(point) * scale).toPoint()))
                ++differing;
        }
    }
    return differing <= 2;
}

// Shown, framed by the window manager and drawn on the screen.
bool shownWithAFrame(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    return QTest::qWaitFor([&] { return framed(window) && drawnOnScreen(window); }, 10000);
}

// The modal window up now, if it is one of that class.
template <typename Window>
Window *modalUp()
{
    return qobject_cast<Window *>(QApplication::activeModalWidget());
}

const QString DiscardQuestion =
    QStringLiteral("You haven't saved the last changes. Would you like to discard them?");

} // namespace

class OnTheScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void aboutIsCentredByItsInnerAreaOutOfTheTaskbarAndRedrawnWhenUncovered();
    void driveChosenFromTheMenuWithTheRightButton();
    void driveMenuStaysOpenAfterAShortRightClick();
    void managerIconifiedStaysOpenUntilItsCloseRequest();
    void aboutIconifiedStaysOpenUntilThanks();
    void messageBoxIconifiedComesBackWithItsOwner();
    void messageBoxWithALongNameFitsTheScreen();
    void actionMenuByTheMouse();
    void actionMenuByTheKeyboard();
};

void OnTheScreenTest::aboutIsCentredByItsInnerAreaOutOfTheTaskbarAndRedrawnWhenUncovered()
{
    QWidget owner;
    owner.setWindowIcon(ui::programIcon());
    owner.resize(200, 100);
    QVERIFY(shownWithAFrame(&owner));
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
            if (!QTest::qWaitFor([&] { return menu->windowHandle() && menu->windowHandle()->isExposed()
                                                  && drawnOnScreen(menu); }, 10000)) {
                menu->close();
                return;
            }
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

// A right click on the letter, the button held a moment: the menu opened by the press
// stays open after the release, and a click on an item chooses it.
void OnTheScreenTest::driveMenuStaysOpenAfterAShortRightClick()
{
    WindowMachine machine;
    ScriptedResponder messages;
    machine.makeDrive('D');
    machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\nD=D\r\n");
    machine.writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(machine.start());
    auto window = std::make_unique<ui::Principale>();
    QVERIFY(shownWithAFrame(window.get()));
    QMenu *menu = window->MnuDrive->menu();
    int closed = 0;
    connect(menu, &QMenu::aboutToHide, this, [&] { ++closed; });
    const auto itemD = [&]() -> QAction * {
        for (QAction *item : menu->actions())
            if (item->isVisible() && item->text() == QLatin1String("D"))
                return item;
        return nullptr;
    };
    StepScript script;
    script.step(QStringLiteral("the menu up"), [&] { return menu->isVisible() && drawnOnScreen(menu); }, [&]() -> QString {
        // The release has come by now: a moment more for a wrong close to show.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!menu->isVisible())
            return QStringLiteral("the release closed the menu");
        QAction *item = itemD();
        return item && xdotool(clickAt(menu->mapToGlobal(menu->actionGeometry(item).center()))) ? QString()
                                                                                               : QStringLiteral("no item D");
    });
    script.step(QStringLiteral("D chosen"), [&] { return window->DriveHost->caption() == QLatin1String("D"); });
    script.start();
    QVERIFY(xdotool(moveTo(window->DriveHost->mapToGlobal(window->DriveHost->rect().center()))
                    + QStringList{QStringLiteral("mousedown"), QStringLiteral("3"), QStringLiteral("sleep"),
                                  QStringLiteral("0.1"), QStringLiteral("mouseup"), QStringLiteral("3")}));
    QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 20000);
    script.stop();
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QCOMPARE(closed, 1);
}

// The window manager iconifies the manager: it stays open and modal, and none of its
// closing steps runs; restored (itself, or with its owner) it is as it was; only its
// close request ends it, and then the question, the main list and BrowseDir follow.
void OnTheScreenTest::managerIconifiedStaysOpenUntilItsCloseRequest()
{
    WindowMachine machine;
    ScriptedResponder messages;
    machine.writePictureSet(QStringLiteral("Src"), WindowMachine::allPictures());
    machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine.writeSharedLogos();
    machine.writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(machine.start());
    auto window = std::make_unique<ui::Principale>();
    QVERIFY(shownWithAFrame(window.get()));
    const QString browsedBefore = core::organizer().BrowseDir;
    const auto inMainList = [&](const QString &name) {
        for (int index = 0; index < window->listCount(); ++index)
            if (window->listEntry(index) == name)
                return true;
        return false;
    };

    QPointer<ui::SelPictureForm> manager;
    QString shown;
    const auto untouched = [&]() -> QString {
        if (!manager)
            return QStringLiteral("the manager was thrown away");
        if (modalUp<ui::SelPictureForm>() != manager)
            return QStringLiteral("the manager is no longer modal");
        if (!messages.asked().isEmpty())
            return QStringLiteral("asked: ") + messages.asked().first().text;
        if (inMainList(QStringLiteral("Fresh")) || core::organizer().BrowseDir != browsedBefore)
            return QStringLiteral("the closing steps ran");
        if (manager->NameLogoSet->text() != QLatin1String("Fresh2"))
            return QStringLiteral("the name box shows ") + manager->NameLogoSet->text();
        return QString();
    };
    StepScript script;
    script.step(QStringLiteral("the manager up"), [&] {
        manager = modalUp<ui::SelPictureForm>();
        return manager && drawnOnScreen(manager) && managed(manager);
    }, [&]() -> QString {
        // A set created, a name typed and not saved, another folder shown.
        emit manager->NameLogoSet->activated(manager->NameLogoSet->findExact(QStringLiteral("Src")));
        QLineEdit *name = manager->NameLogoSet->lineEdit();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Fresh"));
        toolkit::PopupMenu::setTestHook([](toolkit::PopupMenu *menu) { menu->trigger(ui::SelPictureForm::CreateNewSetItem); });
        manager->ActButton->press();
        toolkit::PopupMenu::setTestHook(nullptr);
        if (manager->NameLogoSet->findExact(QStringLiteral("Fresh")) < 0)
            return QStringLiteral("no set created");
        QTest::keyClick(name, '2');
        if (!manager->Dir1->setPath(QStringLiteral("C:\\Bootcur\\Src")).ok())
            return QStringLiteral("no folder shown");
        shown = manager->Dir1->path();
        return minimize(manager) ? untouched() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the manager iconified"), [&] { return iconified(manager); }, untouched);
    script.step(QStringLiteral("a moment later"), [&] { return true; }, [&] {
        return restore(manager) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the manager restored"), [&] { return !manager || drawnOnScreen(manager); }, [&]() -> QString {
        const QString changed = untouched();
        if (!changed.isEmpty())
            return changed;
        return minimize(manager) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("iconified again"), [&] { return iconified(manager); }, [&] {
        return minimize(window.get()) ? untouched() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the main window iconified"), [&] { return iconified(window.get()); }, [&] {
        return restore(window.get()) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the manager back with its owner"),
                [&] { return !manager || (drawnOnScreen(manager) && !window->isMinimized()); }, [&]() -> QString {
        const QString changed = untouched();
        if (!changed.isEmpty())
            return changed;
        messages.expect(DiscardQuestion, common::MessageResult::Yes);
        const QPoint close = manager->CloseButton->mapToGlobal(manager->CloseButton->rect().center());
        return xdotool(clickAt(close)) ? QString() : QStringLiteral("no xdotool");
    });
    script.start();
    // Returns when the manager has ended.
    QTest::mouseClick(window->AddLogoButton, Qt::LeftButton);
    const bool finished = script.finished();
    script.stop();
    QVERIFY2(finished && script.failure().isEmpty(), qPrintable(QStringLiteral("the manager ended early, ") + script.failure()));
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(messages.asked().size(), 1);
    QVERIFY(inMainList(QStringLiteral("Fresh")));
    QVERIFY(!inMainList(QStringLiteral("Fresh2")));
    QCOMPARE(core::organizer().BrowseDir, shown);
}

// The About window iconified stays up, modal, until its button ends it.
void OnTheScreenTest::aboutIconifiedStaysOpenUntilThanks()
{
    WindowMachine machine;
    ScriptedResponder messages;
    machine.writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(machine.start());
    auto window = std::make_unique<ui::Principale>();
    QVERIFY(shownWithAFrame(window.get()));
    QPointer<ui::InitWindow> about;
    const auto stillModal = [&]() -> QString {
        return about && modalUp<ui::InitWindow>() == about ? QString() : QStringLiteral("the About window ended");
    };
    StepScript script;
    script.step(QStringLiteral("the About window up"), [&] {
        about = modalUp<ui::InitWindow>();
        return about && drawnOnScreen(about) && managed(about);
    }, [&] { return minimize(about) ? QString() : QStringLiteral("no xdotool"); });
    script.step(QStringLiteral("iconified"), [&] { return iconified(about); }, [&]() -> QString {
        const QString ended = stillModal();
        return !ended.isEmpty() || restore(about) ? ended : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("restored"), [&] { return !about || drawnOnScreen(about); }, [&]() -> QString {
        const QString ended = stillModal();
        if (!ended.isEmpty())
            return ended;
        const QPoint thanks = about->EvalButton->mapToGlobal(about->EvalButton->rect().center());
        return xdotool(clickAt(thanks)) ? QString() : QStringLiteral("no xdotool");
    });
    script.start();
    QTest::mouseClick(window->InfoButton, Qt::LeftButton);
    const bool finished = script.finished();
    script.stop();
    QVERIFY2(finished && script.failure().isEmpty(), qPrintable(QStringLiteral("the About window ended early, ") + script.failure()));
}

// A message box iconified leaves its owner blocked: restoring the owner brings it back,
// and its answer is the button the user then presses.
void OnTheScreenTest::messageBoxIconifiedComesBackWithItsOwner()
{
    QWidget owner;
    owner.resize(300, 200);
    QVERIFY(shownWithAFrame(&owner));
    owner.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &owner);
    toolkit::installClassicMessageBox();
    QPointer<QMessageBox> box;
    StepScript script;
    script.step(QStringLiteral("the box up"), [&] {
        box = modalUp<QMessageBox>();
        return box && drawnOnScreen(box) && managed(box);
    }, [&] { return minimize(box) ? QString() : QStringLiteral("no xdotool"); });
    script.step(QStringLiteral("the box iconified"), [&] { return iconified(box); }, [&] {
        return minimize(&owner) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the owner iconified"), [&] { return iconified(&owner); }, [&]() -> QString {
        if (!box)
            return QStringLiteral("the box ended");
        return restore(&owner) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the box back with its owner"), [&] { return !box || drawnOnScreen(box); }, [&]() -> QString {
        if (!box)
            return QStringLiteral("the box ended");
        QAbstractButton *no = box->buttons().value(1);
        return no && xdotool(clickAt(no->mapToGlobal(no->rect().center()))) ? QString() : QStringLiteral("no button");
    });
    script.start();
    const common::MessageResult answer = common::MsgBox(QStringLiteral("Delete the set?"), common::MessageButtons::YesNo,
                                                        common::MessageIcon::Question);
    const bool finished = script.finished();
    script.stop();
    common::setMessageBoxService(nullptr);
    QVERIFY2(finished && script.failure().isEmpty(), qPrintable(QStringLiteral("the box ended early, ") + script.failure()));
    QCOMPARE(answer, common::MessageResult::No);
}

// The logo manager's Action menu as a user drives it with the mouse: opened by a click on
// its button, an item chosen by a click on it.
void OnTheScreenTest::actionMenuByTheMouse()
{
    WindowMachine machine;
    ScriptedResponder messages;
    machine.writePictureSet(QStringLiteral("Src"), WindowMachine::allPictures());
    machine.writeSharedLogos();
    machine.writeSettings("DefaultLogoSet=Src\r\n");
    QVERIFY(machine.start());
    auto window = std::make_unique<ui::Principale>();
    QVERIFY(shownWithAFrame(window.get()));

    QPointer<ui::SelPictureForm> manager;
    QMenu *menu = nullptr;
    const auto item = [&](ui::SelPictureForm::ActionItem number) { return menu->actions().value(number); };
    const auto menuUp = [&] { return menu->isVisible() && drawnOnScreen(menu); };
    const auto created = [&] { return manager->NameLogoSet->findExact(QStringLiteral("Fresh")) >= 0; };
    const auto clickOn = [&](QWidget *control) {
        return xdotool(clickAt(control->mapToGlobal(control->rect().center()))) ? QString() : QStringLiteral("no xdotool");
    };
    StepScript script;
    script.step(QStringLiteral("the manager up"), [&] {
        manager = modalUp<ui::SelPictureForm>();
        return manager && drawnOnScreen(manager) && managed(manager);
    }, [&]() -> QString {
        menu = manager->mnuAction->menu();
        emit manager->NameLogoSet->activated(manager->NameLogoSet->findExact(QStringLiteral("Src")));
        QLineEdit *name = manager->NameLogoSet->lineEdit();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Fresh"));
        // A set loaded and a new name typed: Create and Update offered, Delete greyed.
        if (!item(ui::SelPictureForm::CreateNewSetItem)->isEnabled() || item(ui::SelPictureForm::DeleteSetItem)->isEnabled())
            return QStringLiteral("the menu offers other items");
        return clickOn(manager->ActButton);
    });
    script.step(QStringLiteral("the menu up"), menuUp, [&] {
        const QPoint where = menu->mapToGlobal(menu->actionGeometry(item(ui::SelPictureForm::CreateNewSetItem)).center());
        return xdotool(clickAt(where)) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("clicked: the set created"), [&] { return !menu->isVisible() && created(); }, [&]() -> QString {
        if (!QFileInfo(machine.hostPath(QStringLiteral("C/Bootcur/Fresh/LOGO.SYS"))).isFile())
            return QStringLiteral("no set folder");
        return clickOn(manager->ActButton);
    });
    script.step(QStringLiteral("the menu up again"), menuUp, [&]() -> QString {
        messages.expect(QStringLiteral("Are you sure you want to delete Fresh logo set? This operation will delete all files "
                                       "contained in 'C:\\Bootcur\\Fresh' folder!"),
                        common::MessageResult::Yes);
        QAction *deleteSet = item(ui::SelPictureForm::DeleteSetItem);
        const QPoint where = menu->mapToGlobal(menu->actionGeometry(deleteSet).center());
        return xdotool(clickAt(where)) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("clicked: the set deleted"), [&] { return !menu->isVisible() && !created(); }, [&]() -> QString {
        if (QFileInfo::exists(machine.hostPath(QStringLiteral("C/Bootcur/Fresh"))))
            return QStringLiteral("the set folder is still there");
        return clickOn(manager->CloseButton);
    });
    script.start();
    QTest::mouseClick(window->AddLogoButton, Qt::LeftButton);
    const bool finished = script.finished();
    script.stop();
    QVERIFY2(finished && script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY(messages.verifyAllAsked());
}

// The Action menu as a user drives it by the keyboard: opened with the button's access
// key, an item highlighted with Down or with an access key ("Create n&ew set" and
// "D&elete set" share e: each press moves to the next of them) and chosen with Return.
void OnTheScreenTest::actionMenuByTheKeyboard()
{
    WindowMachine machine;
    ScriptedResponder messages;
    machine.writePictureSet(QStringLiteral("Src"), WindowMachine::allPictures());
    machine.writeSharedLogos();
    machine.writeSettings("DefaultLogoSet=Src\r\n");
    QVERIFY(machine.start());
    auto window = std::make_unique<ui::Principale>();
    QVERIFY(shownWithAFrame(window.get()));

    QPointer<ui::SelPictureForm> manager;
    QMenu *menu = nullptr;
    const auto item = [&](ui::SelPictureForm::ActionItem number) { return menu->actions().value(number); };
    const auto menuUp = [&] { return menu->isVisible() && drawnOnScreen(menu); };
    const auto created = [&] { return manager->NameLogoSet->findExact(QStringLiteral("Fresh")) >= 0; };
    const auto keys = [](const QStringList &names) {
        return xdotool(QStringList{QStringLiteral("key")} + names) ? QString() : QStringLiteral("no xdotool");
    };
    // Each menu the keys opened stays open until they choose from it.
    int closed = 0;
    int chosen = 0;
    StepScript script;
    script.step(QStringLiteral("the manager up"), [&] {
        manager = modalUp<ui::SelPictureForm>();
        return manager && drawnOnScreen(manager) && managed(manager);
    }, [&]() -> QString {
        menu = manager->mnuAction->menu();
        connect(menu, &QMenu::aboutToHide, manager, [&] { ++closed; });
        connect(manager->mnuAction, &toolkit::PopupMenu::triggered, manager, [&] { ++chosen; });
        emit manager->NameLogoSet->activated(manager->NameLogoSet->findExact(QStringLiteral("Src")));
        QLineEdit *name = manager->NameLogoSet->lineEdit();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Fresh"));
        // The keys go where the user looks: the pointer rests on the window, as it does
        // under a window manager whose focus follows it.
        const QPoint rest = manager->mapToGlobal(QPoint(manager->width() / 2, 8));
        return xdotool(moveTo(rest)) ? QString() : QStringLiteral("no xdotool");
    });
    script.step(QStringLiteral("the manager has the keyboard"), [&] { return manager->isActiveWindow(); }, [&] {
        return keys({QStringLiteral("alt+t")});
    });
    script.step(QStringLiteral("the menu up"), menuUp, [&] { return keys({QStringLiteral("Down")}); });
    script.step(QStringLiteral("Down: the first item highlighted"), [&] {
        return menu->activeAction() == item(ui::SelPictureForm::CreateNewSetItem);
    }, [&] { return keys({QStringLiteral("Return")}); });
    script.step(QStringLiteral("Return: the set created"), [&] { return !menu->isVisible() && created(); }, [&]() -> QString {
        if (!QFileInfo(machine.hostPath(QStringLiteral("C/Bootcur/Fresh/LOGO.SYS"))).isFile())
            return QStringLiteral("no set folder");
        return keys({QStringLiteral("alt+t")});
    });
    script.step(QStringLiteral("the menu up again"), menuUp, [&] { return keys({QStringLiteral("e")}); });
    script.step(QStringLiteral("e: the first item of e"), [&] {
        return menu->activeAction() == item(ui::SelPictureForm::CreateNewSetItem);
    }, [&] { return keys({QStringLiteral("e")}); });
    script.step(QStringLiteral("e again: the next item of e"), [&] {
        return menu->activeAction() == item(ui::SelPictureForm::DeleteSetItem);
    }, [&] {
        messages.expect(QStringLiteral("Are you sure you want to delete Fresh logo set? This operation will delete all files "
                                       "contained in 'C:\\Bootcur\\Fresh' folder!"),
                        common::MessageResult::Yes);
        return keys({QStringLiteral("Return")});
    });
    script.step(QStringLiteral("Return: the set deleted"), [&] { return !menu->isVisible() && !created(); }, [&]() -> QString {
        if (QFileInfo::exists(machine.hostPath(QStringLiteral("C/Bootcur/Fresh"))))
            return QStringLiteral("the set folder is still there");
        return QTest::qWaitFor([&] { return manager->isActiveWindow(); }, 5000) ? keys({QStringLiteral("alt+c")})
                                                                                 : QStringLiteral("the keyboard not back");
    });
    script.start();
    QTest::mouseClick(window->AddLogoButton, Qt::LeftButton);
    const bool finished = script.finished();
    script.stop();
    QVERIFY2(finished && script.failure().isEmpty(), qPrintable(script.failure()));
    QCOMPARE(closed, 2);
    QCOMPARE(chosen, 2);
    QVERIFY(messages.verifyAllAsked());
}

// A 300-character set name: the box, frame and all, stays on the screen, and the name
// wraps inside it, long word as it is.
void OnTheScreenTest::messageBoxWithALongNameFitsTheScreen()
{
    QWidget owner;
    owner.resize(300, 200);
    // In the middle of the screen, wherever the window manager would put a first window.
    owner.move(QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(150, 100));
    QVERIFY(shownWithAFrame(&owner));
    owner.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &owner);
    toolkit::installClassicMessageBox();
    const QString name = QStringLiteral("Sunset").repeated(50);
    QString wrong;
    StepScript script;
    script.step(QStringLiteral("the box up"), [&] {
        QMessageBox *box = modalUp<QMessageBox>();
        return box && drawnOnScreen(box) && managed(box);
    }, [&]() -> QString {
        QMessageBox *box = modalUp<QMessageBox>();
        const QRect screen = box->screen()->availableGeometry();
        QLabel *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!screen.contains(box->frameGeometry()))
            wrong = QStringLiteral("the box at %1,%2 %3x%4").arg(box->frameGeometry().x()).arg(box->frameGeometry().y())
                        .arg(box->frameGeometry().width()).arg(box->frameGeometry().height());
        else if (!text || text->minimumSizeHint().width() > text->width()
                 || text->heightForWidth(text->width()) > text->height()
                 || !box->rect().contains(text->geometry()))
            wrong = QStringLiteral("the text does not fit its box");
        if (qEnvironmentVariableIsSet("BOOTCUR_PICTURES"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("BOOTCUR_PICTURES") + QStringLiteral("/longname.png"));
        box->buttons().value(1)->click();
        return QString();
    });
    script.start();
    common::MsgBox(QStringLiteral("Are you sure you want to delete ") + name
                       + QStringLiteral(" logo set? This operation will delete all files contained in 'C:\\Bootcur\\")
                       + name + QStringLiteral("' folder!"),
                   common::MessageButtons::YesNo, common::MessageIcon::Question, QStringLiteral("Confirm deletions"));
    script.stop();
    common::setMessageBoxService(nullptr);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

BOOTCUR_ON_THE_SCREEN_TEST_MAIN(OnTheScreenTest)

#include "tst_OnTheScreen.moc"
