// Setup on a host whose emulators keep a Windows machine: it asks which machine in the
// chooser and proposes \Bootcur of that machine's host folder drive, never a folder inside
// its disk; the demo keeps C:\Bootcur; closing the chooser ends the setup; with no machine
// found nothing is asked.
#include "platform/machine/Machine.h"
#include "setup/MachineChoice.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/TestMachine.h"
#include "toolkit/CommandButton.h"
#include "toolkit/ListBox.h"
#include "toolkit/MachineChooser.h"
#include "toolkit/Modal.h"

// Runs setup's machine choice with no human at the chooser: a modal hook finds the MachineChooser,
// selects a row or cancels, and the test then reads the MachineChoice that comes back. The choice
// shows twice, in the returned struct and in the BOOTCUR_MACHINE variable, so each test clears the
// variable before the call. Where a machine was chosen, openMachine has to succeed before
// defaultDestination is asked for the folder. The hook is process-wide and is taken off again
// before the first check.
class MachineChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void asksAndProposesTheFolderDrive_data();
    void asksAndProposesTheFolderDrive();
    void nothingFoundNothingAsked();
};

void MachineChoiceTest::asksAndProposesTheFolderDrive_data()
{
    QTest::addColumn<int>("entry"); // -1: the chooser is cancelled
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("destination");
    // The first column is the chooser's list index, so these rows rely on the found machine being
    // listed ahead of the demo.
    QTest::newRow("the machine") << 0 << false << QStringLiteral("E:\\Bootcur");
    QTest::newRow("the demo") << 1 << false << QStringLiteral("C:\\Bootcur");
    QTest::newRow("cancelled") << -1 << true << QString();
}

void MachineChoiceTest::asksAndProposesTheFolderDrive()
{
    QFETCH(int, entry);
    QFETCH(bool, cancelled);
    QFETCH(QString, destination);
    if (!diskimages::toolsPresent())
        QSKIP("mtools, dosfstools or sfdisk missing");
    TestMachine machine;
    // Cleared so that a value seen after the call comes from the choice; the cancelled row checks
    // that it is still empty.
    qunsetenv("BOOTCUR_MACHINE");
    const QString vm = machine.homeFolder() + QStringLiteral("/vmware/Win95");
    QVERIFY(foundmachines::makeWindowsDisk(vm + QStringLiteral("/Win95.img")));
    foundmachines::write(vm + QStringLiteral("/Win95.vmx"),
                         foundmachines::vmx(QStringLiteral("Win95"), QStringLiteral("win95"), QStringLiteral("Win95.img")));
    int shown = 0;
    toolkit::setModalHook([&](QWidget *window) {
        auto *chooser = qobject_cast<toolkit::MachineChooser *>(window);
        if (chooser == nullptr)
            return 0;
        // Counted before a button is pressed, so the cancelled row counts too; a second chooser
        // would make the later comparison with 1 fail.
        ++shown;
        if (entry < 0) {
            chooser->BtnCancel->press();
        } else {
            chooser->Machines->setListIndex(entry);
            chooser->BtnOpen->press();
        }
        return 0;
    });
    const setup::MachineChoice choice = setup::chooseMachineToInstallInto();
    // The hook holds references to locals of this function. It goes before the checks because a
    // failing QCOMPARE returns at once and would leave it behind.
    toolkit::setModalHook(nullptr);
    QCOMPARE(shown, 1);
    QCOMPARE(choice.cancelled, cancelled);
    QCOMPARE(choice.problem, QString());
    if (cancelled) {
        QVERIFY(qEnvironmentVariableIsEmpty("BOOTCUR_MACHINE"));
        return;
    }
    QVERIFY(platform::openMachine().ok());
    QCOMPARE(setup::defaultDestination(choice), destination);
    const QString opened = QString::fromLocal8Bit(qgetenv("BOOTCUR_MACHINE"));
    QCOMPARE(opened, entry == 0 ? machine.dataFolder() + QStringLiteral("/bootcurator/machines/Win95")
                                : machine.dataFolder() + QStringLiteral("/bootcurator/machine"));
}

void MachineChoiceTest::nothingFoundNothingAsked()
{
    TestMachine machine;
    qunsetenv("BOOTCUR_MACHINE");
    int shown = 0;
    // Any modal window counts here, whatever its type, so zero means that nothing at all was
    // shown.
    toolkit::setModalHook([&](QWidget *) { return ++shown; });
    const setup::MachineChoice choice = setup::chooseMachineToInstallInto();
    toolkit::setModalHook(nullptr);
    QCOMPARE(shown, 0);
    QVERIFY(!choice.cancelled && !choice.found);
    QCOMPARE(setup::defaultDestination(choice), QStringLiteral("C:\\Bootcur"));
}

BOOTCUR_CLASSIC_TEST_MAIN(MachineChoiceTest)
#include "tst_MachineChoice.moc"
