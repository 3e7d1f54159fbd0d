/*
 * Checks the classic combo box where it differs from Qt's: entries are sorted, typed text chooses
 * nothing, and stepping without a choice starts at the first entry. Each test builds a
 * ComboFixture, brings the box into a state by code, keys or the activated signal, then reads its
 * index, text and entries. Two signals are told apart throughout: Click for a new choice and
 * Change for new text. Spies count them from the moment they are created, so where a spy is set up
 * matters.
 */
#include "tests/support/ClassicTestMain.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>

using toolkit::ComboBox;

namespace {
// A form with the name box and a button to move the focus to.
struct ComboFixture {
    // Adds the entries one by one through addItem(), so they end up in the box's own order and not
    // in the one given.
    explicit ComboFixture(const QStringList &entries)
    {
        form.setClientTwips(6810, 5025);
        box = new ComboBox(&form);
        toolkit::Form::place(box, 4200, 4080, 2415, 315);
        button = new toolkit::CommandButton(QStringLiteral("&Close"), &form);
        toolkit::Form::place(button, 5520, 4560, 1215, 375);
        for (const QString &entry : entries)
            box->addItem(entry);
        form.show();
        // Keyboard focus needs an active window, and several tests move it between the box and the
        // button.
        form.activateWindow();
    }
    QStringList entries() const
    {
        QStringList all;
        for (int i = 0; i < box->listCount(); ++i)
            all.append(box->list(i));
        return all;
    }

    // Owns the box and the button as their Qt parent, so both end with the fixture.
    toolkit::Form form;
    ComboBox *box;
    toolkit::CommandButton *button;
};
} // namespace

class ComboBoxTest : public QObject {
    Q_OBJECT
private slots:
    // Each fixture takes its window with it; without this, the last window closing could end the
    // application between two tests.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void sortsAndChoosesNothingWhenAdding();
    void choosingClicksAndTypingChanges();
    void typedTextMatchingAnEntryChoosesNothing();
    void removingTheChosenEntryKeepsTheText();
    void stepsFromTheChosenEntryOrTheFirst_data();
    void stepsFromTheChosenEntryOrTheFirst();
};

void ComboBoxTest::sortsAndChoosesNothingWhenAdding()
{
    ComboFixture fixture({"beta", "Alpha", "gamma"});
    QSignalSpy clicks(fixture.box, &ComboBox::Click);
    QSignalSpy changes(fixture.box, &ComboBox::Change);
    QCOMPARE(fixture.entries(), QStringList({"Alpha", "beta", "gamma"}));
    // The result is the place the sort gave it: after "beta" at 1 and before "gamma", which moves
    // to 3.
    QCOMPARE(fixture.box->addItem(QStringLiteral("Beta2")), 2);
    QCOMPARE(fixture.box->listIndex(), -1);
    QCOMPARE(fixture.box->text(), QString());
    // The search heeds case, though the sort puts "Alpha" before "beta".
    QCOMPARE(fixture.box->findExact(QStringLiteral("BETA")), -1);
    QCOMPARE(fixture.box->findExact(QStringLiteral("beta")), 1);
    // Neither count can be negative, so a sum of 0 means that both are 0. The spies saw only the
    // last addition, not those of the fixture.
    QCOMPARE(clicks.size() + changes.size(), 0);
}

void ComboBoxTest::choosingClicksAndTypingChanges()
{
    ComboFixture fixture({"Alpha", "Beta"});
    QSignalSpy clicks(fixture.box, &ComboBox::Click);
    QSignalSpy changes(fixture.box, &ComboBox::Change);
    // Stands for the user picking an entry from the list. The signal alone moves no index in Qt;
    // the box's own answer to it makes the choice.
    emit fixture.box->activated(1);
    QCOMPARE(fixture.box->listIndex(), 1);
    QCOMPARE(fixture.box->text(), QStringLiteral("Beta"));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(changes.size(), 0);
    // Code: a click only on a real change; a change of text only when it differs.
    fixture.box->setListIndex(1);
    QCOMPARE(clicks.size(), 1);
    fixture.box->setText(QStringLiteral("Beta"));
    QCOMPARE(changes.size(), 0);
    fixture.box->setText(QStringLiteral("Bet"));
    QCOMPARE(changes.size(), 1);
    // Text that differs from the chosen entry ends the choice.
    QCOMPARE(fixture.box->listIndex(), -1);
    fixture.box->setListIndex(0);
    // From -1 to 0 is a real change, so it clicks, but the text "Alpha" that comes with it is not
    // counted as a Change: that count goes from 1 to 2 only with the key below.
    QCOMPARE(clicks.size(), 2);
    QTest::keyClick(fixture.box->lineEdit(), Qt::Key_X);
    QCOMPARE(fixture.box->text(), QStringLiteral("Alphax"));
    QCOMPARE(fixture.box->listIndex(), -1);
    QCOMPARE(changes.size(), 2);
}

// Qt would choose the matching entry on Enter or when the focus leaves; the classic box
// keeps the text, chooses nothing and inserts nothing.
void ComboBoxTest::typedTextMatchingAnEntryChoosesNothing()
{
    ComboFixture fixture({"Alpha", "Beta"});
    QSignalSpy clicks(fixture.box, &ComboBox::Click);
    fixture.box->lineEdit()->setFocus();
    QTest::keyClicks(fixture.box->lineEdit(), QStringLiteral("Beta"));
    // Enter and the loss of focus are tried one after the other, as either could trigger Qt's
    // choice.
    QTest::keyClick(fixture.box->lineEdit(), Qt::Key_Return);
    fixture.button->setFocus();
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(fixture.box->listIndex(), -1);
    QCOMPARE(fixture.box->text(), QStringLiteral("Beta"));
    QCOMPARE(fixture.entries(), QStringList({"Alpha", "Beta"}));
}

void ComboBoxTest::removingTheChosenEntryKeepsTheText()
{
    ComboFixture fixture({"Alpha", "Beta", "Gamma"});
    fixture.box->setListIndex(2);
    fixture.box->removeItem(0);
    // An entry before the chosen one is gone, so "Gamma" moves from 2 to 1 and stays chosen.
    QCOMPARE(fixture.box->listIndex(), 1);
    // Now the chosen entry itself goes: the index falls to -1, but its text stays in the box.
    fixture.box->removeItem(1);
    QCOMPARE(fixture.box->listIndex(), -1);
    QCOMPARE(fixture.box->text(), QStringLiteral("Gamma"));
    QCOMPARE(fixture.entries(), QStringList({"Beta"}));
}

// Down (and Up) step from the chosen entry; with none chosen they choose the first, as
// the classic box does, and the list opens with no entry highlighted.
void ComboBoxTest::stepsFromTheChosenEntryOrTheFirst_data()
{
    // A small script: its start says which entry is chosen and how, its end what happens
    // afterwards. An empty one leaves the box as built.
    QTest::addColumn<QString>("before");   // how the box came to its state
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");       // the entry the key chooses
    QTest::newRow("nothing chosen yet, down") << "" << int(Qt::Key_Down) << 0;
    QTest::newRow("typed after a choice, down") << "choose 2, type" << int(Qt::Key_Down) << 0;
    QTest::newRow("typed after a choice, up") << "choose 2, type" << int(Qt::Key_Up) << 0;
    QTest::newRow("chosen entry removed, down") << "choose 2, remove" << int(Qt::Key_Down) << 0;
    QTest::newRow("chosen by code, then other text") << "choose 1, set text" << int(Qt::Key_Down) << 0;
    QTest::newRow("an entry chosen, down") << "choose 1" << int(Qt::Key_Down) << 2;
    QTest::newRow("an entry chosen, up") << "choose 2" << int(Qt::Key_Up) << 1;
}

void ComboBoxTest::stepsFromTheChosenEntryOrTheFirst()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, chosen);
    ComboFixture fixture({"Alpha", "Beta", "Gamma", "Omega"});
    QLineEdit *edit = fixture.box->lineEdit();
    edit->setFocus();
    // Entry 2 is chosen the user's way, through the signal, and entry 1 by code, so both paths are
    // covered.
    if (before.startsWith(QLatin1String("choose 2")))
        emit fixture.box->activated(2);
    if (before.startsWith(QLatin1String("choose 1")))
        fixture.box->setListIndex(1);
    if (before.endsWith(QLatin1String("type")))
        QTest::keyClick(edit, Qt::Key_X);
    if (before.endsWith(QLatin1String("remove")))
        fixture.box->removeItem(2);
    if (before.endsWith(QLatin1String("set text")))
        fixture.box->setText(QStringLiteral("New"));
    const int chosenBefore = fixture.box->listIndex();
    // Only without a choice must the list open with nothing highlighted; rows with a chosen entry
    // skip this.
    if (chosenBefore < 0) {
        fixture.box->showPopup();
        QAbstractItemView *list = fixture.box->view();
        // Opening and closing may take a few turns of the event loop, so both are waited for.
        QTRY_VERIFY(list->isVisible());
        // Current entry and selection are separate in a Qt view, and either could show as a
        // highlight.
        QVERIFY2(!list->currentIndex().isValid() && !list->selectionModel()->hasSelection(),
                 qPrintable(list->currentIndex().data().toString()));
        fixture.box->hidePopup();
        QTRY_VERIFY(!list->isVisible());
    }

    // Created only now, so that choices made while setting up are not counted and the key must
    // give exactly one Click.
    QSignalSpy clicks(fixture.box, &ComboBox::Click);
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(fixture.box->listIndex(), chosen);
    QCOMPARE(fixture.box->text(), fixture.box->list(chosen));
    QCOMPARE(clicks.size(), 1);
}

BOOTCUR_CLASSIC_TEST_MAIN(ComboBoxTest)
#include "tst_ComboBox.moc"
