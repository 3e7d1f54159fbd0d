/*
 * Drives the toolkit's list box through its public calls and synthetic mouse and key events, and
 * holds it to classic list behaviour: where addItem puts an entry, which entry is selected, and
 * how often Click fires. The order tests use a bare list without a window, while the selection
 * tests build a ListFixture, which shows the list in a form beside a button. Tests that send input
 * first wait until the form is exposed, then attach a QSignalSpy and compare its count step by
 * step. Selections made before the spy is attached are therefore left out of the counts.
 */
#include "tests/support/ClassicTestMain.h"
#include "toolkit/ClassicOrder.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include "toolkit/ListBox.h"
#include <QSignalSpy>
#include <algorithm>

namespace {
// A form with a list of entries and a button that holds the focus first.
struct ListFixture {
    explicit ListFixture(const QStringList &entries)
    {
        form.setClientTwips(5520, 5280);
        // Made before the list: Qt's default tab order follows the order of creation, so with the
        // list first the focus could land there when the form is activated.
        button = new toolkit::CommandButton(QStringLiteral("&Refresh"), &form);
        toolkit::Form::place(button, 2400, 1320, 1455, 375);
        list = new toolkit::ListBox(&form);
        // At 15 twips a pixel the list is 137 by 186 pixels, far taller than the two or three
        // entries the tests put in. Some tests click in the empty room that leaves at the bottom.
        toolkit::Form::place(list, 120, 360, 2055, 2790);
        for (const QString &entry : entries)
            list->addItem(entry);
        form.show();
        form.activateWindow();
    }

    // visualItemRect answers in viewport coordinates, so the point fits events sent to
    // list->viewport(), not to the list itself. The index must be that of an existing entry.
    QPoint centreOf(int index) const { return list->visualItemRect(list->item(index)).center(); }
    void click(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(list->viewport(), button, {}, centreOf(index));
    }

    // Parent of the button and the list, so by Qt's ownership rule it deletes both. The two
    // pointers below are valid as long as the fixture lives and must not be deleted.
    toolkit::Form form;
    toolkit::CommandButton *button;
    toolkit::ListBox *list;
};
} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for its namesake, so the two names must change together.
class ListBoxTest : public QObject {
    Q_OBJECT
private slots:
    void keepsTheClassicOrder_data();
    void keepsTheClassicOrder();
    void unsortedListKeepsTheOrderOfAdding();
    void clickOnTheSelectedEntryClicksAgain();
    void codeClicksOnlyOnARealChange();
    void keysMoveTheSelectionAndClick();
    void takingTheFocusSelectsNothing();
    void doubleClickOnAnEntry();
    void otherButtonsDoNotSelect();
    void controlNeverClearsTheSelection_data();
    void controlNeverClearsTheSelection();
    void emptyingAndAddingDoNotClick();
};

// Each row holds the names in the order of adding, the index addItem returns for each at that
// moment, and the final order. An index can be out of date by the end, since a later entry may
// push earlier ones down.
void ListBoxTest::keepsTheClassicOrder_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QStringList>("order");
    // "beta" goes in at 0, "Alpha" sorts before it and takes 0 in turn, and "gamma" goes to the
    // end at 2.
    QTest::newRow("case ignored first")
        << QStringList{"beta", "Alpha", "gamma"} << QList<int>{0, 0, 2}
        << QStringList{"Alpha", "beta", "gamma"};
    QTest::newRow("case told apart second")
        << QStringList{"alpha", "Alpha", "ALPHA"} << QList<int>{0, 0, 0}
        << QStringList{"ALPHA", "Alpha", "alpha"};
    // "Clouds" is the start of "Clouds.sls" and goes before it at 0. "clouds" then lands between
    // them at 1, because case only breaks ties; if case counted first, it would follow
    // "Clouds.sls" at 2.
    QTest::newRow("single-logo sets")
        << QStringList{"Clouds.sls", "Clouds", "clouds"} << QList<int>{0, 0, 1}
        << QStringList{"Clouds", "clouds", "Clouds.sls"};
    // The final order looks the same whichever "Set" comes first, so the index decides: the second
    // one must return 1, where an insertion before its equal would return 0.
    QTest::newRow("same name twice keeps the first first")
        << QStringList{"Set", "Set"} << QList<int>{0, 1} << QStringList{"Set", "Set"};
}

void ListBoxTest::keepsTheClassicOrder()
{
    QFETCH(QStringList, added);
    QFETCH(QList<int>, indices);
    QFETCH(QStringList, order);
    toolkit::ListBox list;
    QList<int> returned;
    for (const QString &name : added)
        returned.append(list.addItem(name));
    QCOMPARE(returned, indices);
    QStringList shown;
    for (int i = 0; i < list.listCount(); ++i)
        shown.append(list.list(i));
    QCOMPARE(shown, order);
    // The same order as the shared comparison gives, so other sorted lists agree on indices.
    QStringList sorted = added;
    std::stable_sort(sorted.begin(), sorted.end(), toolkit::classicLess);
    QCOMPARE(shown, sorted);
}

// With sorting off addItem appends, so "a" gets index 1 where a sorted list would give it 0.
void ListBoxTest::unsortedListKeepsTheOrderOfAdding()
{
    toolkit::ListBox list;
    list.setSorted(false);
    QCOMPARE(list.addItem(QStringLiteral("b")), 0);
    QCOMPARE(list.addItem(QStringLiteral("a")), 1);
    QCOMPARE(list.list(1), QStringLiteral("a"));
}

// The mouse clicks whether or not the selection changes: entries 1, 1 and 2 give counts of 1, 2
// and 3. Click can therefore not hang on a change of selection alone.
void ListBoxTest::clickOnTheSelectedEntryClicksAgain()
{
    ListFixture fixture({"Clouds", "Sunset", "Waves"});
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    QSignalSpy clicks(fixture.list, &toolkit::ListBox::Click);
    fixture.click(1);
    QCOMPARE(fixture.list->listIndex(), 1);
    QCOMPARE(clicks.count(), 1);
    fixture.click(1);
    QCOMPARE(clicks.count(), 2);
    fixture.click(2);
    QCOMPARE(fixture.list->listIndex(), 2);
    QCOMPARE(clicks.count(), 3);
    // Below the last entry: nothing is chosen, nothing clicks.
    QTest::mouseClick(fixture.list->viewport(), Qt::LeftButton, {},
                      QPoint(10, fixture.list->viewport()->height() - 3));
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(fixture.list->listIndex(), 2);
}

void ListBoxTest::codeClicksOnlyOnARealChange()
{
    ListFixture fixture({"Clouds", "Sunset", "Waves"});
    QSignalSpy clicks(fixture.list, &toolkit::ListBox::Click);
    // Records the index seen inside the handler instead of just counting, which also proves that
    // the new index is in place before Click is emitted.
    QList<int> indexAtClick;
    connect(fixture.list, &toolkit::ListBox::Click, this, [&] { indexAtClick.append(fixture.list->listIndex()); });

    fixture.list->setListIndex(-1); // none already
    fixture.list->setListIndex(1);
    fixture.list->setListIndex(1);  // the same
    fixture.list->setListIndex(7);  // out of range: ignored
    // Not taken as "none": if it cleared the selection with a click, a -1 would stand between the
    // 1 and the 0 below.
    fixture.list->setListIndex(-2);
    fixture.list->setEnabled(false); // a disabled list still follows code
    fixture.list->setListIndex(0);
    fixture.list->setListIndex(-1);
    // Seven calls leave three records: from none to 1, from 1 to 0, and from 0 back to none.
    QCOMPARE(indexAtClick, (QList<int>{1, 0, -1}));
    QCOMPARE(fixture.list->text(), QString());
}

// A key press clicks once when it moves the selection and not at all when it cannot move, unlike a
// mouse click on the selected entry.
void ListBoxTest::keysMoveTheSelectionAndClick()
{
    ListFixture fixture({"Clouds", "Sunset", "Waves"});
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    fixture.list->setListIndex(0);
    fixture.list->setFocus();
    QSignalSpy clicks(fixture.list, &toolkit::ListBox::Click);
    QTest::keyClick(fixture.list, Qt::Key_Down);
    QCOMPARE(fixture.list->listIndex(), 1);
    QCOMPARE(clicks.count(), 1);
    QTest::keyClick(fixture.list, Qt::Key_End);
    QCOMPARE(fixture.list->listIndex(), 2);
    QCOMPARE(clicks.count(), 2);
    QTest::keyClick(fixture.list, Qt::Key_Down); // already at the end
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(fixture.list->text(), QStringLiteral("Waves"));
}

// Qt's item views by default make an entry current when they take the focus with none current.
// That need not select it, so currentIndex is checked besides listIndex; left in place, it would
// make the first Down start from entry 0 and land on 1.
void ListBoxTest::takingTheFocusSelectsNothing()
{
    ListFixture fixture({"Clouds", "Sunset"});
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    // The focus must start elsewhere, because setFocus on a widget that already has it sends no
    // focus event and the test would prove nothing.
    fixture.button->setFocus();
    QSignalSpy clicks(fixture.list, &toolkit::ListBox::Click);
    fixture.list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(fixture.list->hasFocus());
    QCOMPARE(fixture.list->listIndex(), -1);
    QVERIFY(!fixture.list->currentIndex().isValid());
    QCOMPARE(clicks.count(), 0);
    // The first move of the keys then chooses the first entry, not the second.
    QTest::keyClick(fixture.list, Qt::Key_Down);
    QCOMPARE(fixture.list->listIndex(), 0);
    QCOMPARE(clicks.count(), 1);
}

void ListBoxTest::doubleClickOnAnEntry()
{
    ListFixture fixture({"Clouds", "Sunset"});
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    QSignalSpy doubles(fixture.list, &toolkit::ListBox::DblClick);
    QTest::mouseDClick(fixture.list->viewport(), Qt::LeftButton, {}, fixture.centreOf(1));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(fixture.list->listIndex(), 1);
    QTest::mouseDClick(fixture.list->viewport(), Qt::LeftButton, {},
                       QPoint(10, fixture.list->viewport()->height() - 3));
    // Still 1, because the second double click fell below both entries. The test counts DblClick
    // alone and does not fix how many Clicks go with it.
    QCOMPARE(doubles.count(), 1);
}

// Nothing is selected at the start, so an effect of either button would show as an index other
// than -1.
void ListBoxTest::otherButtonsDoNotSelect()
{
    ListFixture fixture({"Clouds", "Sunset"});
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    QSignalSpy clicks(fixture.list, &toolkit::ListBox::Click);
    fixture.click(1, Qt::RightButton);
    fixture.click(0, Qt::MiddleButton);
    QCOMPARE(fixture.list->listIndex(), -1);
    QCOMPARE(clicks.count(), 0);
}

void ListBoxTest::controlNeverClearsTheSelection_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("clicks");
    // A click on the selected entry clicks again; the space bar changes nothing.
    QTest::newRow("ctrl+click") << "click" << 1;
    QTest::newRow("ctrl+space") << "space" << 0;
}

void ListBoxTest::controlNeverClearsTheSelection()
{
    // A classic single-selection list always keeps an entry once one is chosen; Qt's
    // clears it on Ctrl with a click or the space bar.
    QFETCH(QString, way);
    QFETCH(int, clicks);
    ListFixture fixture({"Clouds", "Sunset"});
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    // Selects the entry that the Ctrl input then acts on. It comes before the spy, so the expected
    // count covers the Ctrl input alone.
    fixture.click(1);
    fixture.list->setFocus();
    QSignalSpy spy(fixture.list, &toolkit::ListBox::Click);
    if (way == QLatin1String("click"))
        QTest::mouseClick(fixture.list->viewport(), Qt::LeftButton, Qt::ControlModifier, fixture.centreOf(1));
    else
        QTest::keyClick(fixture.list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(fixture.list->listIndex(), 1);
    QCOMPARE(fixture.list->text(), QStringLiteral("Sunset"));
    QCOMPARE(spy.count(), clicks);
}

void ListBoxTest::emptyingAndAddingDoNotClick()
{
    ListFixture fixture({"Clouds", "Sunset"});
    fixture.list->setListIndex(1);
    QSignalSpy clicks(fixture.list, &toolkit::ListBox::Click);
    // An entry sorted before the selected one moves it, but it stays selected.
    QCOMPARE(fixture.list->addItem(QStringLiteral("Aurora")), 0);
    // "Aurora" takes 0 and pushes "Sunset" from 1 to 2. The selection follows the entry and not
    // its number, and the new number alone is no reason to click.
    QCOMPARE(fixture.list->listIndex(), 2);
    QCOMPARE(fixture.list->text(), QStringLiteral("Sunset"));
    // Removing the selected entry leaves none selected; no neighbour takes its place, and nothing
    // clicks.
    fixture.list->removeItem(2);
    QCOMPARE(fixture.list->listIndex(), -1);
    fixture.list->setListIndex(0);
    QCOMPARE(clicks.count(), 1);
    // Emptying drops the selection from 0 to -1 in silence, whereas setListIndex(-1) clicks for
    // the same change.
    fixture.list->clear();
    QCOMPARE(fixture.list->listCount(), 0);
    QCOMPARE(fixture.list->listIndex(), -1);
    QCOMPARE(clicks.count(), 1);
    // After emptying, choosing the first entry again is a change.
    fixture.list->addItem(QStringLiteral("Clouds"));
    // An index of 0 left over from before clear() would make this call look like no change, and
    // the count would stay at 1.
    fixture.list->setListIndex(0);
    QCOMPARE(clicks.count(), 2);
}

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class.
BOOTCUR_CLASSIC_TEST_MAIN(ListBoxTest)
#include "tst_ListBox.moc"
