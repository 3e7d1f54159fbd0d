// The machine chooser: the machines found in columns, then the demo machine; Enter and a
// double-click take the selected entry, a running machine is greyed and cannot be taken,
// Esc and Cancel take nothing; every caption fits.
#include "tests/support/CaptionFit.h"
#include "tests/support/ClassicTestMain.h"
#include "toolkit/CommandButton.h"
#include "toolkit/ListBox.h"
#include "toolkit/MachineChooser.h"
#include "toolkit/Twips.h"
#include <QDir>

namespace {

platform::FoundMachine found(const QString &name, const QString &emulator, const QString &windows, const QString &disk,
                             const QString &running = {})
{
    platform::FoundMachine machine;
    machine.name = name;
    machine.emulator = emulator;
    machine.windows = windows;
    machine.running = running;
    platform::FoundDisk first;
    first.path = disk;
    first.systemDisk = true;
    machine.disks.push_back(first);
    return machine;
}

std::vector<platform::FoundMachine> threeMachines()
{
    return {found(QStringLiteral("Busy 98"), QStringLiteral("VMware"), QStringLiteral("Windows 98 SE"),
                  QStringLiteral("/home/me/vmware/Busy/Busy.vmdk"), QStringLiteral("its lock folder Busy.vmx.lck is there")),
            found(QStringLiteral("Windows 95 OSR2 with a rather long name"), QStringLiteral("VirtualBox"),
                  QStringLiteral("Windows 95 OSR2"), QStringLiteral("/home/me/VirtualBox VMs/Win95/Windows 95 OSR2 disk.vdi")),
            found(QStringLiteral("Win98"), QStringLiteral("DOSBox-X"), QStringLiteral("Windows 98"),
                  QStringLiteral("/home/me/.config/dosbox-x/hdd.img"))};
}

struct Shown {
    explicit Shown(int remembered = -1) : chooser(threeMachines(), remembered)
    {
        chooser.show();
        chooser.activateWindow();
        if (!QTest::qWaitForWindowExposed(&chooser))
            qWarning("the chooser was never exposed");
    }
    QPoint centreOf(int index) const { return chooser.Machines->visualItemRect(chooser.Machines->item(index)).center(); }
    toolkit::MachineChooser chooser;
};

} // namespace

class MachineChooserTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheMachinesThenTheDemo();
    void enterTakesTheSelectedMachine_data();
    void enterTakesTheSelectedMachine();
    void aRunningMachineCannotBeTaken();
    void cancelTakesNothing_data();
    void cancelTakesNothing();
    void everyCaptionFits();
};

void MachineChooserTest::listsTheMachinesThenTheDemo()
{
    Shown shown;
    toolkit::ListBox *list = shown.chooser.Machines;
    QCOMPARE(list->listCount(), 4);
    QCOMPARE(list->list(0), QStringLiteral("Busy 98\tVMware\tWindows 98 SE\tBusy.vmdk\trunning: shut it down first"));
    QCOMPARE(list->list(1).section(QLatin1Char('\t'), 3, 4), QStringLiteral("Windows 95 OSR2 disk.vdi\t"));
    QCOMPARE(list->list(3), QStringLiteral("Demo machine"));
    QVERIFY(!(list->item(0)->flags() & Qt::ItemIsEnabled));
    QVERIFY(list->item(1)->flags() & Qt::ItemIsEnabled);
    // The first machine that can be taken is selected, not the running one.
    QCOMPARE(list->listIndex(), 1);
}

void MachineChooserTest::enterTakesTheSelectedMachine_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QList<int>>("downs");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("chosen");
    QTest::newRow("the first that runs not") << -1 << QList<int>{} << false << 1;
    QTest::newRow("the remembered one") << 2 << QList<int>{} << false << 2;
    QTest::newRow("a running remembered one is not selected") << 0 << QList<int>{} << false << 1;
    QTest::newRow("down to the demo") << -1 << QList<int>{1, 1} << false << int(toolkit::MachineChooser::Demo);
    QTest::newRow("double-click") << -1 << QList<int>{1} << true << 2;
}

void MachineChooserTest::enterTakesTheSelectedMachine()
{
    QFETCH(int, remembered);
    QFETCH(QList<int>, downs);
    QFETCH(bool, doubleClick);
    QFETCH(int, chosen);
    Shown shown(remembered);
    for (int i = 0; i < downs.size(); ++i)
        QTest::keyClick(shown.chooser.Machines, Qt::Key_Down);
    if (doubleClick) {
        const QPoint at = shown.centreOf(shown.chooser.Machines->listIndex());
        QTest::mouseDClick(shown.chooser.Machines->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::keyClick(shown.chooser.Machines, Qt::Key_Return);
    }
    QCOMPARE(shown.chooser.chosen(), chosen);
    QVERIFY(!shown.chooser.isVisible());
}

void MachineChooserTest::aRunningMachineCannotBeTaken()
{
    Shown shown;
    toolkit::ListBox *list = shown.chooser.Machines;
    // Up from the first free one does not reach the running one; a click on it selects nothing.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->listIndex(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.centreOf(0));
    QCOMPARE(list->listIndex(), 1);
    list->setListIndex(0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, shown.centreOf(0));
    shown.chooser.BtnOpen->press();
    QVERIFY(shown.chooser.chosen() != 0);
}

void MachineChooserTest::cancelTakesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Cancel") << false;
}

void MachineChooserTest::cancelTakesNothing()
{
    QFETCH(bool, escape);
    Shown shown;
    if (escape)
        QTest::keyClick(shown.chooser.Machines, Qt::Key_Escape);
    else
        shown.chooser.BtnCancel->press();
    QCOMPARE(shown.chooser.chosen(), int(toolkit::MachineChooser::Nothing));
    QVERIFY(!shown.chooser.isVisible());
}

void MachineChooserTest::everyCaptionFits()
{
    Shown shown;
    const QList<CaptionMisfit> misfits = captionMisfits(&shown.chooser);
    QVERIFY2(misfits.isEmpty(), qPrintable(describeMisfits(misfits)));
    // The state of a running machine fits its column.
    const QFontMetrics metrics(shown.chooser.Machines->font());
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("running: shut it down first")) + 6
            <= shown.chooser.Machines->viewport()->width() - toolkit::twipsToPixels(6480));
    const QString renders = qEnvironmentVariable("BOOTCUR_RENDER_DIR");
    if (!renders.isEmpty()) {
        QDir().mkpath(renders);
        QVERIFY(shown.chooser.grab().save(renders + QStringLiteral("/machine chooser.png")));
    }
}

BOOTCUR_CLASSIC_TEST_MAIN(MachineChooserTest)
#include "tst_MachineChooser.moc"
