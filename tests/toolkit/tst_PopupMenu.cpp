/*
 * Checks the popup menu's item numbers, its triggered signal and the real menu on screen. Items
 * are numbered in the order of adding, and hiding one does not renumber the others. popupAtPointer
 * returns only when the choice is over, so what happens meanwhile has to be arranged before the
 * call: as a hook that receives the menu, or as a timer that fires while the real menu is open.
 */
#include "tests/support/ClassicTestMain.h"
#include "toolkit/PopupMenu.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {
// The drive menu as the main window builds it: item 0 hidden, fixed drives after it.
void fillDriveMenu(toolkit::PopupMenu &menu)
{
    menu.addItem(QStringLiteral("A"));
    menu.addItem(QStringLiteral("C"));
    menu.addItem(QStringLiteral("D"));
    menu.setItemVisible(0, false);
}

// Hooks are process-wide: a test that sets one always takes it away again.
struct HookScope {
    explicit HookScope(std::function<void(toolkit::PopupMenu *)> hook) { toolkit::PopupMenu::setTestHook(std::move(hook)); }
    // A failed QCOMPARE returns from the test at once; the destructor still runs then, so the hook
    // cannot leak into the next test.
    ~HookScope() { toolkit::PopupMenu::setTestHook(nullptr); }
};
} // namespace

class PopupMenuTest : public QObject {
    Q_OBJECT
private slots:
    void itemsKeepTheirNumbers();
    void testHookReceivesTheMenu();
    void menuWithoutVisibleItemsShowsNothing();
    void realMenuOpensAtThePointerAndTakesEitherButton_data();
    void realMenuOpensAtThePointerAndTakesEitherButton();
};

void PopupMenuTest::itemsKeepTheirNumbers()
{
    toolkit::PopupMenu menu;
    fillDriveMenu(menu);
    QCOMPARE(menu.itemCount(), 3);
    QCOMPARE(menu.visibleItems(), (QList<int>{1, 2}));
    QCOMPARE(menu.itemCaption(2), QStringLiteral("D"));
    menu.setItemCaption(2, QStringLiteral("E"));
    QCOMPARE(menu.itemCaption(2), QStringLiteral("E"));
    // A number past the last item gives an empty caption.
    QCOMPARE(menu.itemCaption(9), QString());
}

void PopupMenuTest::testHookReceivesTheMenu()
{
    toolkit::PopupMenu menu;
    fillDriveMenu(menu);
    QSignalSpy chosen(&menu, &toolkit::PopupMenu::triggered);
    QList<toolkit::PopupMenu *> received;
    // Declared after the list its hook writes to, so the hook is taken away before that list is
    // destroyed.
    HookScope scope([&](toolkit::PopupMenu *shown) {
        received.append(shown);
        shown->trigger(0); // hidden: cannot be chosen
        shown->trigger(2);
    });
    menu.popupAtPointer();
    QCOMPARE(received, QList<toolkit::PopupMenu *>{&menu});
    QCOMPARE(chosen.count(), 1);
    // The signal carries the item's number, 2, and not its place among the visible items, which
    // would be 1.
    QCOMPARE(chosen.first().first().toInt(), 2);
}

// The hook stays uncalled as well: with its one item hidden, the menu gives up before it gets that
// far.
void PopupMenuTest::menuWithoutVisibleItemsShowsNothing()
{
    toolkit::PopupMenu menu;
    menu.addItem(QStringLiteral("A"));
    menu.setItemVisible(0, false);
    int shown = 0;
    HookScope scope([&](toolkit::PopupMenu *) { ++shown; });
    menu.popupAtPointer();
    QCOMPARE(shown, 0);
}

void PopupMenuTest::realMenuOpensAtThePointerAndTakesEitherButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void PopupMenuTest::realMenuOpensAtThePointerAndTakesEitherButton()
{
    QFETCH(Qt::MouseButton, button);
    QWidget owner;
    owner.resize(200, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const QPoint pointer = owner.mapToGlobal(QPoint(40, 30));
    QCursor::setPos(pointer);

    toolkit::PopupMenu menu;
    fillDriveMenu(menu);
    QSignalSpy chosen(&menu, &toolkit::PopupMenu::triggered);
    QPoint topLeft;
    bool sawMenu = false;
    // Queued before the blocking call below, so it fires from the event loop that runs while the
    // menu is open.
    QTimer::singleShot(0, this, [&] {
        QMenu *shown = menu.menu();
        sawMenu = shown->isVisible();
        topLeft = shown->geometry().topLeft();
        // The hidden item keeps its action in the list, so position 2 is "D", the same as its item
        // number.
        QAction *d = shown->actions().at(2);
        const QPoint at = shown->actionGeometry(d).center();
        QTest::mouseMove(shown, at);
        QTest::mousePress(shown, button, {}, at);
        QTest::mouseRelease(shown, button, {}, at);
        // Should the menu ignore the button, it must not block the test.
        QTimer::singleShot(500, shown, &QMenu::close);
    });
    menu.popupAtPointer();
    QVERIFY(sawMenu);
    QCOMPARE(topLeft, pointer);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 2);
}

BOOTCUR_CLASSIC_TEST_MAIN(PopupMenuTest)
#include "tst_PopupMenu.moc"
