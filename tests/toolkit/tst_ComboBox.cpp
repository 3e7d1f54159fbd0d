#include "tests/support/ClassicTestMain.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include <QLineEdit>
#include <QSignalSpy>

using toolkit::ComboBox;

namespace {
// A form with the name box and a button to move the focus to.
struct ComboFixture {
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
        form.activateWindow();
    }
    QStringList entries() const
    {
        QStringList all;
        for (int i = 0; i < box->listCount(); ++i)
            all.append(box->list(i));
        return all;
    }

    toolkit::Form form;
    ComboBox *box;
    toolkit::CommandButton *button;
};
} // namespace

class ComboBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void sortsAndChoosesNothingWhenAdding();
    void choosingClicksAndTypingChanges();
    void typedTextMatchingAnEntryChoosesNothing();
    void removingTheChosenEntryKeepsTheText();
};

void ComboBoxTest::sortsAndChoosesNothingWhenAdding()
{
    ComboFixture fixture({"beta", "Alpha", "gamma"});
    QSignalSpy clicks(fixture.box, &ComboBox::Click);
    QSignalSpy changes(fixture.box, &ComboBox::Change);
    QCOMPARE(fixture.entries(), QStringList({"Alpha", "beta", "gamma"}));
    QCOMPARE(fixture.box->addItem(QStringLiteral("Beta2")), 2);
    QCOMPARE(fixture.box->listIndex(), -1);
    QCOMPARE(fixture.box->text(), QString());
    QCOMPARE(fixture.box->findExact(QStringLiteral("BETA")), -1);
    QCOMPARE(fixture.box->findExact(QStringLiteral("beta")), 1);
    QCOMPARE(clicks.size() + changes.size(), 0);
}

void ComboBoxTest::choosingClicksAndTypingChanges()
{
    ComboFixture fixture({"Alpha", "Beta"});
    QSignalSpy clicks(fixture.box, &ComboBox::Click);
    QSignalSpy changes(fixture.box, &ComboBox::Change);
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
    QCOMPARE(fixture.box->listIndex(), -1);
    fixture.box->setListIndex(0);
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
    QCOMPARE(fixture.box->listIndex(), 1);
    fixture.box->removeItem(1);
    QCOMPARE(fixture.box->listIndex(), -1);
    QCOMPARE(fixture.box->text(), QStringLiteral("Gamma"));
    QCOMPARE(fixture.entries(), QStringList({"Beta"}));
}

BOOTCUR_CLASSIC_TEST_MAIN(ComboBoxTest)
#include "tst_ComboBox.moc"
