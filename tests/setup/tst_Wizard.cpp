/*
 * Drives the setup wizard as a user would, by clicks, access keys and typed paths, and checks what
 * it leaves behind. Each test builds a SetupMachine with the source files on drive C, opens the
 * wizard on it with openWizard, and queues in a ScriptedResponder the message boxes it expects
 * together with their answers. Expectations have to be queued before the click that raises the
 * box, since the answer is needed during that click. Results are then read from the host folders,
 * from the wizard's own state, and from the end codes and shortcut calls that the machine records.
 * The machine is declared before the window and so outlives it, which the shortcut callback
 * depends on.
 */
#include "common/MessageBox.h"
#include "platform/files/FileServices.h"
#include "setup/main.h"
#include "tests/setup/SetupMachine.h"
#include "tests/support/DiskImages.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/ExecLine.h"
#include "tests/support/ScriptedResponder.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/DirListBox.h"
#include "toolkit/DriveListBox.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/OptionButton.h"
#include "toolkit/PictureBox.h"
#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <QFileInfo>
#include <QLineEdit>
#include <memory>

using common::MessageButtons;
using common::MessageIcon;
using common::MessageResult;

namespace {

// These texts are written out here rather than taken from the setup code, so a change of wording
// there needs the same change here.
const QString AbortQuestion = QStringLiteral("Are you sure you want to abort the installation of Bootcurator 3.0");
const QString Success = QStringLiteral("Bootcurator 3.0 Setup has terminated succesfully.");
const QString SyntaxErrors = QStringLiteral(
    "Cannot create directory. The specified path has syntax errors. Check if you have typed it correcty.");

// The path goes in as the wizard resolved it and without a closing backslash: C:\Bootcur here,
// although DestDir later reads C:\Bootcur\.
QString createQuestion(const QString &path)
{
    return QStringLiteral("The ") + path + QStringLiteral(" directory does not exist. Would you like to create it?");
}

// The target is a full path when copying a file failed, but the bare name file_id.diz when the
// destination folder itself was refused on a read-only drive.
QString copyError(const QString &target)
{
    return QStringLiteral("An error occurred copying ") + target + QStringLiteral(". Check if you have enough disk space and retry.");
}

// Builds a full expectation with the title that initTestCase sets; tests that care only about the
// text pass a plain string to expect instead.
ScriptedResponder::Question asked(const QString &text, MessageButtons buttons, MessageIcon icon, MessageResult answer)
{
    return {text, QStringLiteral("Bootcurator 3.0 Setup"), buttons, icon, answer};
}

// The wizard of a machine, shown and active, its shortcuts made by dist/'s library.
std::unique_ptr<setup::main> openWizard(SetupMachine &machine)
{
    // The machine is opened first, because the wizard's source folder is a path on its drive C.
    // Failures give a null pointer, so callers check the window before using it.
    if (!machine.open())
        return nullptr;
    auto window = std::make_unique<setup::main>(QStringLiteral("C:\\Source"));
    // Holds the machine by reference. Going through createShellLink records the call and lets
    // failingCalls make chosen ones fail.
    window->setShellLinkCall([&machine](const QString &folder, const QString &name, const QString &program,
                                        const QString &arguments) {
        return machine.createShellLink(folder, name, program, arguments);
    });
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Qt delivers window shortcuts to the active window, and the tests press access keys such as
    // Alt+N.
    window->activateWindow();
    return window;
}

// The step whose panel shows.
int shownStep(const setup::main &window)
{
    // Stays -1 when no panel shows and becomes 99 as soon as a second one does, so a comparison
    // with a step from 0 to 3 fails in both cases.
    int shown = -1;
    for (int i = 0; i < 4; ++i)
        if (window.Step[i]->isVisible())
            shown = shown < 0 ? i : 99;
    return shown;
}

// From the welcome page to the last step, with the destination typed in.
void walkToFinish(setup::main &window, const QString &destination)
{
    // Three clicks on the same button: welcome to destination, destination to shortcuts, shortcuts
    // to the last step. The fourth, which starts the copy, is left to the caller. The second click
    // may raise the question about a missing folder, so that expectation must be queued before
    // this is called.
    QTest::mouseClick(window.BtnNext, Qt::LeftButton);
    window.NamePath->setText(destination);
    QTest::mouseClick(window.BtnNext, Qt::LeftButton);
    QTest::mouseClick(window.BtnNext, Qt::LeftButton);
}

// Counts blocks by their pixels instead of trusting the bar's value. Blocks start at x = 2 and lie
// 14 pixels apart; each is sampled 5 pixels in, on row 10, so block 0 is read at x = 7 and block
// 16 at x = 231. Dark blue counts as filled.
int filledBlocksShown(const toolkit::PictureBox *bar, int blocks)
{
    const QImage canvas = bar->canvas();
    int filled = 0;
    for (int k = 0; k < blocks; ++k)
        filled += canvas.pixelColor(2 + k * 14 + 5, 10) == QColor(0, 0, 128);
    return filled;
}

// Files only, sorted by name, hidden ones included so that a leftover dot file would show. A
// folder that does not exist gives an empty list, so an empty result does not prove that the
// folder is there.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The tests share no machine or window; what they have in common is process-wide, namely the
// program title and the quit setting made in initTestCase. A SetupMachine also installs the
// process end handler, so ending the setup adds a code to endCodes and the test goes on running.
class WizardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Tests close the wizard while the application must go on; by default Qt quits when the
        // last window is closed.
        QApplication::setQuitOnLastWindowClosed(false);
        // As the setup's entry point names it.
        common::setProgramTitle(QStringLiteral("Bootcurator 3.0 Setup"));
    }
    void opensOnTheWelcomePage();
    void forwardAndBackByClicksAndAccessKeys();
    void existingFolderAsksNothing();
    void missingFolderYesCreatesItNoStays_data();
    void missingFolderYesCreatesItNoStays();
    void relativeDestinationIsMadeWholeOnce_data();
    void relativeDestinationIsMadeWholeOnce();
    void destinationErrorsKeepStepOne_data();
    void destinationErrorsKeepStepOne();
    void destinationInsideADiskImageIsRefused();
    void shortcutsFollowTheChoices_data();
    void shortcutsFollowTheChoices();
    void barAdvancesByTheWeights();
    void missingSourceFileEndsTheSetup();
    void unwritableDestinationGivesTheButtonsBack();
    void failingShortcutsAreNamed_data();
    void failingShortcutsAreNamed();
    void aShortcutTheHostRefusesIsNamedWithItsReason();
    void shortcutLibraryMissingBesideTheProgram();
    void abortQuestion();
    void closeRefusedWhileCopying();
    // moc cannot tell whether the lists are built yet, so these are always slots.
    void listsRewriteTheTypedPath();
    void driveNotReadyRetryThenCancel();
};

// Fixes the state before any input: first step, default choices, and the numbers that the progress
// tests build on.
void WizardTest::opensOnTheWelcomePage()
{
    SetupMachine machine;
    auto window = openWizard(machine);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Bootcurator 3.0 Setup"));
    QCOMPARE(window->size(), QSize(383, 287));
    QCOMPARE(window->StepIndex(), 0);
    QCOMPARE(shownStep(*window), 0);
    QCOMPARE(window->SourceDir(), QStringLiteral("C:\\Source\\"));
    // DestDir stays empty until the destination step has been accepted, even though the path field
    // already proposes a folder.
    QCOMPARE(window->DestDir(), QString());
    QVERIFY(!window->BtnBack->isEnabled());
    QCOMPARE(window->BtnNext->text(), QStringLiteral("&Next >>"));
    QCOMPARE(window->NamePath->text(), QStringLiteral("C:\\Bootcur"));
    QVERIFY(window->CkYes->value());
    QCOMPARE(window->ChkAddDesktop->value(), int(toolkit::CheckBox::Checked));
    // Step 3 itself is hidden now, so isVisible would be false in any case. isVisibleTo asks
    // whether the label would show once its panel does.
    QVERIFY(!window->LblFileCopied->isVisibleTo(window->Step[3]));
    QVERIFY(!window->MiaProgBar->isVisibleTo(window->Step[3]));
    // The bar is fitted to its 17 blocks and runs to 170.
    QCOMPARE(window->progressBar().Max(), 170);
    // 170 over 17 blocks makes 10 units a block, which the block counts in barAdvancesByTheWeights
    // rest on.
    QCOMPARE(window->progressBar().blockCount(), 17);
    // At 15 twips a pixel this is 3615 + 60 = 3675 twips, or 245 pixels.
    QCOMPARE(window->MiaProgBar->outerWidthTwips(), 241 * 15 + 60);
    const auto &files = window->SetupFiles();
    QCOMPARE(files[0].name, QStringLiteral("file_id.diz"));
    QCOMPARE(files[3].name, QStringLiteral("bootcur.cnt"));
    // The weights stop 6 short of the bar's 170. Copying alone therefore never fills it; the rest
    // comes once the shortcuts are made.
    QCOMPARE(files[0].weight + files[1].weight + files[2].weight + files[3].weight, 164);
    QCOMPARE(window->Image1->picture().size(), QSize(99, 274));
    QCOMPARE(window->Image1->picture().format(), QImage::Format_Indexed8);
}

void WizardTest::forwardAndBackByClicksAndAccessKeys()
{
    SetupMachine machine;
    // The proposed folder exists already, so the destination step has nothing to ask and the final
    // check for no messages can hold.
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;

    QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(window->StepIndex(), 1);
    QCOMPARE(shownStep(*window), 1);
    QVERIFY(window->BtnBack->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(window->DestDir(), QStringLiteral("C:\\Bootcur\\"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QCOMPARE(window->StepIndex(), 3);
    QCOMPARE(shownStep(*window), 3);
    // One button serves as both Next and Finish: its caption, and with it the access key, changes
    // on the last step and changes back when the user returns.
    QCOMPARE(window->BtnNext->text(), QStringLiteral("&Finish"));

    QTest::keyClick(window.get(), Qt::Key_B, Qt::AltModifier);
    QCOMPARE(window->StepIndex(), 2);
    QCOMPARE(window->BtnNext->text(), QStringLiteral("&Next >>"));
    // The access keys of the shortcut page work on it.
    QTest::keyClick(window.get(), Qt::Key_O, Qt::AltModifier);
    // Polled instead of read at once, because the access key's effect may come only when events
    // are processed.
    QTRY_VERIFY(window->CkNo->value());
    QVERIFY(!window->CkYes->value());
    // The box starts checked, so one press of its access key clears it.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(window->ChkAddDesktop->value(), int(toolkit::CheckBox::Unchecked));
    // Back from step 2 twice reaches the welcome page, where Back itself is disabled again.
    QTest::mouseClick(window->BtnBack, Qt::LeftButton);
    QTest::mouseClick(window->BtnBack, Qt::LeftButton);
    QCOMPARE(window->StepIndex(), 0);
    QCOMPARE(shownStep(*window), 0);
    QVERIFY(!window->BtnBack->isEnabled());
    // Alt+Y belongs to a page that does not show: nothing happens.
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::AltModifier);
    QVERIFY(window->CkNo->value());
    QCOMPARE(messages.asked().size(), 0);
    QVERIFY(machine.endCodes.isEmpty());
}

void WizardTest::existingFolderAsksNothing()
{
    SetupMachine machine;
    // Created as Games and typed below as c:\games: the drive finds names regardless of case.
    // DestDir keeps the spelling that was typed and gains the closing backslash.
    machine.makeFolder(QStringLiteral("C/Games"));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    window->NamePath->setText(QStringLiteral("c:\\games"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QCOMPARE(window->StepIndex(), 2);
    QCOMPARE(window->DestDir(), QStringLiteral("c:\\games\\"));
    QVERIFY(messages.asked().isEmpty());
}

void WizardTest::missingFolderYesCreatesItNoStays_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(MessageResult::Yes);
    QTest::newRow("No") << int(MessageResult::No);
}

// Two clicks take the proposed C:\Bootcur to the question. Yes makes the folder, fills DestDir and
// moves to step 2; No makes nothing, leaves DestDir empty and stays on step 1 with Next enabled.
void WizardTest::missingFolderYesCreatesItNoStays()
{
    QFETCH(int, answer);
    SetupMachine machine;
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    messages.expect(asked(createQuestion(QStringLiteral("C:\\Bootcur")), MessageButtons::YesNo, MessageIcon::Question,
                          MessageResult(answer)));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    const bool yes = MessageResult(answer) == MessageResult::Yes;
    QCOMPARE(QFileInfo(machine.hostPath(QStringLiteral("C/Bootcur"))).isDir(), yes);
    QCOMPARE(window->StepIndex(), yes ? 2 : 1);
    QCOMPARE(window->DestDir(), yes ? QStringLiteral("C:\\Bootcur\\") : QString());
    QVERIFY(window->BtnNext->isEnabled());
}

// The whole paths assume C:\Source as the current folder. ..\Up climbs from there to C:\Up, and
// \Top keeps just the drive. In .\Sub\..\Here the dots cancel out although no folder Sub exists. A
// drive letter typed in lower case stays so.
void WizardTest::relativeDestinationIsMadeWholeOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("whole");
    QTest::newRow("a name") << QStringLiteral("Rel2") << QStringLiteral("C:\\Source\\Rel2");
    QTest::newRow("the drive's current folder") << QStringLiteral("c:Rel3") << QStringLiteral("c:\\Source\\Rel3");
    QTest::newRow("up a folder") << QStringLiteral("..\\Up") << QStringLiteral("C:\\Up");
    QTest::newRow("from the root") << QStringLiteral("\\Top") << QStringLiteral("C:\\Top");
    QTest::newRow("dots") << QStringLiteral(".\\Sub\\..\\Here") << QStringLiteral("C:\\Source\\Here");
}

// Setup started from C:\Source: a destination typed relative is the folder Windows makes
// of it, in the question, on the drive, in DestDir and in the shortcuts' programs.
void WizardTest::relativeDestinationIsMadeWholeOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, whole);
    SetupMachine machine;
    auto window = openWizard(machine);
    QVERIFY(window);
    // The drive and the folder are set separately. A bare name or a leading backslash is resolved
    // from the current drive, and a name without a root also from that drive's current folder.
    QVERIFY(platform::ChDrive(QStringLiteral("C:")).ok());
    QVERIFY(platform::ChDir(QStringLiteral("C:\\Source")).ok());
    ScriptedResponder messages;
    // Both boxes are queued before the walk, in the order they come: the folder question on the
    // second click, the success message only after Finish.
    messages.expect(asked(createQuestion(whole), MessageButtons::YesNo, MessageIcon::Question, MessageResult::Yes));
    messages.expect(asked(Success, MessageButtons::Ok, MessageIcon::Information, MessageResult::Ok));
    walkToFinish(*window, typed);
    QCOMPARE(window->DestDir(), whole + QStringLiteral("\\"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(machine.endCodes, QList<int>{0});
    // Drops the three characters of the drive root and turns the slashes: c:\Source\Rel3 becomes
    // C/Source/Rel3 in the machine's folder.
    const QString folder = QStringLiteral("C/") + whole.mid(3).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &file : SetupMachine::files())
        QCOMPARE(machine.readFile(folder + QLatin1Char('/') + file), SetupMachine::contentOf(file));
    // The choices are left as offered, so the desktop shortcut and both menu shortcuts are
    // requested.
    QCOMPARE(machine.shellLinkCalls.size(), 3);
    // Element 2 of a recorded call is the program. The prefix fits both forms in use, with .exe
    // and without.
    for (const QStringList &call : machine.shellLinkCalls)
        QVERIFY2(call.at(2).startsWith(whole + QStringLiteral("\\bootcur")), qPrintable(call.at(2)));
}

void WizardTest::destinationErrorsKeepStepOne_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // Setup creates the last folder of a path but not its parents, and C:\No does not exist.
    QTest::newRow("parent missing") << QStringLiteral("C:\\No\\Such") << SyntaxErrors;
    QTest::newRow("forbidden character") << QStringLiteral("C:\\A|B") << SyntaxErrors;
    // The host root is read-only: the message names the first file and no folder yet. (A
    // folder of /proc, which the host would refuse too, should the drive ever let it through.)
    QTest::newRow("the host root") << QStringLiteral("Z:\\proc\\bootcur-setup-test") << copyError(QStringLiteral("file_id.diz"));
}

void WizardTest::destinationErrorsKeepStepOne()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    SetupMachine machine;
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    // The user agrees to the folder first; the error comes from trying to create it, so the order
    // of these two expectations matters.
    messages.expect(asked(createQuestion(path), MessageButtons::YesNo, MessageIcon::Question, MessageResult::Yes));
    messages.expect(asked(message, MessageButtons::Ok, MessageIcon::Exclamation, MessageResult::Ok));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    window->NamePath->setText(path);
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(window->StepIndex(), 1);
    // All three buttons must work again after the error, or the user could neither correct the
    // path nor leave.
    QVERIFY(window->BtnNext->isEnabled() && window->BtnBack->isEnabled() && window->BtnExit->isEnabled());
    QVERIFY(machine.endCodes.isEmpty());

    // Corrected, the same button goes on.
    window->NamePath->setText(QStringLiteral("C:\\"));
    // The root exists, so nothing is asked, and its own backslash is not doubled in DestDir.
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QCOMPARE(window->StepIndex(), 2);
    QCOMPARE(window->DestDir(), QStringLiteral("C:\\"));
}

// A drive kept in an emulator's disk image is no place for the organizer: setup says so
// with its copy error, and nothing of the program goes into the image.
void WizardTest::destinationInsideADiskImageIsRefused()
{
    // The image is built and read back with host tools; where they are missing the test is
    // skipped, not failed.
    if (!diskimages::toolsPresent())
        QSKIP("mkfs.fat, sfdisk or mtools missing");
    SetupMachine machine;
    const QString image = machine.hostPath(QStringLiteral("disk.img"));
    QVERIFY(diskimages::makePartitionedFat16(image));
    // Written before openWizard opens the machine, so that drive D leads to the image file from
    // the start.
    machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\nD=" + image.toLocal8Bit() + "\r\n");
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    const QString path = QStringLiteral("D:\\Bootcur");
    messages.expect(asked(createQuestion(path), MessageButtons::YesNo, MessageIcon::Question, MessageResult::Yes));
    // The full target path shows that the destination step was passed and that it was the first
    // file's copy that failed.
    messages.expect(asked(copyError(QStringLiteral("D:\\Bootcur\\file_id.diz")), MessageButtons::Ok,
                          MessageIcon::Exclamation, MessageResult::Ok));
    walkToFinish(*window, path);
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    // A refused copy is not an end: the setup is still running, no longer installing, and has
    // asked for no shortcuts.
    QVERIFY(!window->Installing());
    QVERIFY(machine.endCodes.isEmpty());
    QVERIFY(machine.shellLinkCalls.isEmpty());
    // None of the source files is empty, so empty bytes read from the image mean that the file was
    // not put there.
    for (const QString &file : SetupMachine::files())
        QVERIFY2(diskimages::fileBytes(image, diskimages::partitionOffset, QStringLiteral("::/Bootcur/") + file).isEmpty(),
                 qPrintable(file));
    // The refused installation must also leave the image's file system consistent.
    QCOMPARE(diskimages::fsckProblems(image, diskimages::partitionOffset), QString());
}

void WizardTest::shortcutsFollowTheChoices_data()
{
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("menu");
    QTest::newRow("desktop and menu") << true << true;
    QTest::newRow("menu only") << false << true;
    QTest::newRow("desktop only, No chosen") << true << false;
    QTest::newRow("none") << false << false;
}

void WizardTest::shortcutsFollowTheChoices()
{
    QFETCH(bool, desktop);
    QFETCH(bool, menu);
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    // Success is expected in all four rows: leaving out shortcuts by choice is not a failure.
    messages.expect(asked(Success, MessageButtons::Ok, MessageIcon::Information, MessageResult::Ok));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    // Both choices are on when the wizard opens, so a click is needed only to turn one off.
    if (!menu)
        QTest::mouseClick(window->CkNo, Qt::LeftButton);
    if (!desktop)
        QTest::mouseClick(window->ChkAddDesktop, Qt::LeftButton);
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    // Finish is pressed by its access key here, which covers the other way to start the
    // installation.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);

    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(machine.endCodes, QList<int>{0});
    QCOMPARE(window->progressBar().Value(), 170);
    for (const QString &file : SetupMachine::files())
        QCOMPARE(machine.readFile(QStringLiteral("C/Bootcur/") + file), SetupMachine::contentOf(file));
    // The source organizer carries the execute permission; the copy must keep it, or the host
    // could not start the installed program.
    QVERIFY(QFileInfo(machine.hostPath(QStringLiteral("C/Bootcur/bootcur.exe"))).isExecutable());

    // The expected calls in the order setup makes them, desktop before menu.
    // failingShortcutsAreNamed counts on the same order for its indexes.
    QList<QStringList> calls;
    // The desktop is given as a path relative to the Programs menu, and an empty folder stands for
    // the menu itself.
    if (desktop)
        calls.append({QStringLiteral("..\\..\\Desktop"), QStringLiteral("Bootcurator 3.0"), QStringLiteral("C:\\Bootcur\\bootcur"), QString()});
    if (menu) {
        calls.append({QString(), QStringLiteral("Bootcurator 3.0"), QStringLiteral("C:\\Bootcur\\bootcur"), QString()});
        // The random launcher names the program with .exe and passes its switch as a separate
        // argument, while the two organizer shortcuts leave the extension out.
        calls.append({QString(), QStringLiteral("Randomly change logos"), QStringLiteral("C:\\Bootcur\\bootcur.exe"),
                      QStringLiteral("/random")});
    }
    QCOMPARE(machine.shellLinkCalls, calls);
    QCOMPARE(entriesOf(machine.desktopFolder()),
             desktop ? QStringList{QStringLiteral("Bootcurator 3.0.desktop")} : QStringList());
    QCOMPARE(entriesOf(machine.menuFolder()),
             menu ? QStringList({QStringLiteral("Bootcurator 3.0.desktop"), QStringLiteral("Randomly change logos.desktop")})
                  : QStringList());
    if (menu) {
        QFile launcher(machine.menuFolder() + QStringLiteral("/Randomly change logos.desktop"));
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        const ExecLine exec = parseExecValue(desktopEntryValue(launcher.readAll(), QStringLiteral("Exec")));
        QVERIFY(exec.valid);
        // Looks from the third argument on: the program's host path with links resolved, then the
        // switch. The two arguments before it are not checked here.
        QCOMPARE(exec.arguments.mid(2),
                 (QStringList{QFileInfo(machine.hostPath(QStringLiteral("C/Bootcur/bootcur.exe"))).canonicalFilePath(),
                              QStringLiteral("/random")}));
    }
}

void WizardTest::barAdvancesByTheWeights()
{
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    messages.expect(Success);
    QList<int> values;
    QList<int> blocks;
    QStringList captions;
    // Called once for each file during the copy, so everything read in here is the state a user
    // would see at that moment. A QVERIFY that fails inside leaves just the lambda, not the test
    // function.
    window->setCopyObserver([&](int, int value) {
        values.append(value);
        blocks.append(filledBlocksShown(window->MiaProgBar, 17));
        captions.append(window->LblFileCopied->caption());
        QVERIFY(window->LblFileCopied->isVisible() && window->MiaProgBar->isVisible());
        QVERIFY(!window->BtnNext->isEnabled() && !window->BtnBack->isEnabled() && !window->BtnExit->isEnabled());
        QVERIFY(window->Installing());
    });
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    // Running totals of the weights 1, 74, 88 and 1: the value already includes the file that the
    // label still names.
    QCOMPARE(values, (QList<int>{1, 75, 163, 164}));
    // At 10 units a block, 1 fills none, 75 fills 8 since the half is rounded up, and 163 and 164
    // both fill 16.
    QCOMPARE(blocks, (QList<int>{0, 8, 16, 16}));
    // The label names each file while it is copied.
    QCOMPARE(captions, (QStringList{"Copying file_id.diz...", "Copying bootcur.exe...", "Copying bootcur.hlp...",
                                    "Copying bootcur.cnt..."}));
    // The last 6 units come after the shortcuts. The window can still be read here because the end
    // of the process was recorded, not carried out.
    QCOMPARE(window->progressBar().Value(), 170);
    QCOMPARE(filledBlocksShown(window->MiaProgBar, 17), 17);
    QCOMPARE(window->LblFileCopied->caption(), QStringLiteral("Creating shortcuts..."));
    QVERIFY(messages.verifyAllAsked());
}

void WizardTest::missingSourceFileEndsTheSetup()
{
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    // The third file of four is taken away, so two copies succeed before the setup notices and the
    // fourth is not reached.
    QFile::remove(machine.hostPath(QStringLiteral("C/Source/bootcur.hlp")));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    messages.expect(asked(QStringLiteral("Cannot find file C:\\Source\\bootcur.hlp. Check your setup files and retry."),
                          MessageButtons::Ok, MessageIcon::Exclamation, MessageResult::Ok));
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    // A missing source file ends the setup with code 1, unlike an unwritable destination, which
    // the user can put right and try again.
    QCOMPARE(machine.endCodes, QList<int>{1});
    // What was copied before stays; nothing after it came.
    QCOMPARE(entriesOf(machine.hostPath(QStringLiteral("C/Bootcur"))),
             (QStringList{QStringLiteral("bootcur.exe"), QStringLiteral("file_id.diz")}));
    QVERIFY(machine.shellLinkCalls.isEmpty());
}

void WizardTest::unwritableDestinationGivesTheButtonsBack()
{
    SetupMachine machine;
    // The second file to be copied already exists at the destination, so the failure comes in the
    // middle of the run, after file_id.diz.
    machine.writeFile(QStringLiteral("C/Bootcur/bootcur.exe"), "an old organizer");
    // SetAttr works on a path of the machine's drive, so the machine has to be open before
    // openWizard opens it again.
    QVERIFY(machine.open());
    QVERIFY(platform::SetAttr(QStringLiteral("C:\\Bootcur\\bootcur.exe"), platform::AttributeReadOnly).ok());
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    messages.expect(asked(copyError(QStringLiteral("C:\\Bootcur\\bootcur.exe")), MessageButtons::Ok,
                          MessageIcon::Exclamation, MessageResult::Ok));
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QVERIFY(machine.endCodes.isEmpty());
    // The old organizer must be untouched: a refused copy may not truncate or replace it.
    QCOMPARE(machine.readFile(QStringLiteral("C/Bootcur/bootcur.exe")), QByteArray("an old organizer"));
    // Back to a page the user can act on.
    QVERIFY(!window->Installing());
    QCOMPARE(window->progressBar().Value(), 0);
    QVERIFY(!window->LblFileCopied->isVisible());
    QVERIFY(!window->MiaProgBar->isVisible());
    QVERIFY(window->BtnNext->isEnabled() && window->BtnBack->isEnabled() && window->BtnExit->isEnabled());
    // The wizard stays on its last step, so the same button is still Finish and can start the copy
    // again.
    QCOMPARE(window->BtnNext->text(), QStringLiteral("&Finish"));

    // Made writable, Finish starts again from the first file and ends well.
    QVERIFY(platform::SetAttr(QStringLiteral("C:\\Bootcur\\bootcur.exe"), platform::AttributeNormal).ok());
    messages.expect(Success);
    QList<int> values;
    // Set only now, so the list holds just the second run. All four values prove that it began
    // again at file_id.diz and did not resume at the file that failed.
    window->setCopyObserver([&](int, int value) { values.append(value); });
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(values, (QList<int>{1, 75, 163, 164}));
    QCOMPARE(machine.readFile(QStringLiteral("C/Bootcur/bootcur.exe")), SetupMachine::contentOf(QStringLiteral("bootcur.exe")));
    QCOMPARE(machine.endCodes, QList<int>{0});
}

// The numbers are positions in the order of the calls: 0 the desktop, 1 the organizer in the menu,
// 2 the random launcher. Two failures are joined with "and"; when all three fail, the message says
// just "its shortcuts".
void WizardTest::failingShortcutsAreNamed_data()
{
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<QString>("missing");
    const QString desktop = QStringLiteral("the shortcut \"Bootcurator 3.0\" on the desktop");
    const QString random = QStringLiteral("the shortcut \"Randomly change logos\" in the Programs menu");
    QTest::newRow("the desktop's") << QList<int>{0} << desktop;
    QTest::newRow("the menu's organizer") << QList<int>{1}
                                          << QStringLiteral("the shortcut \"Bootcurator 3.0\" in the Programs menu");
    QTest::newRow("Randomly change logos") << QList<int>{2} << random;
    QTest::newRow("two of them") << QList<int>{0, 2} << desktop + QStringLiteral(" and ") + random;
    QTest::newRow("all of them") << QList<int>{0, 1, 2} << QStringLiteral("its shortcuts");
}

// Any shortcut that could not be made is named after the copy, the others are made all
// the same, and the setup ends with a failure.
void WizardTest::failingShortcutsAreNamed()
{
    QFETCH(QList<int>, failing);
    QFETCH(QString, missing);
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    // Filled before Finish, since createShellLink looks up each call's number as it is made.
    machine.failingCalls = QSet<int>(failing.begin(), failing.end());
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    // The folder appears as DestDir holds it, with the closing backslash, followed by the list of
    // what is missing.
    messages.expect(asked(QStringLiteral("Bootcurator 3.0 was installed in C:\\Bootcur\\, but setup could not create ")
                              + missing + QStringLiteral("."),
                          MessageButtons::Ok, MessageIcon::Exclamation, MessageResult::Ok));
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(machine.endCodes, QList<int>{1});
    // All three calls are made even when the first one fails, and the four files stay installed.
    QCOMPARE(machine.shellLinkCalls.size(), 3);
    QCOMPARE(entriesOf(machine.hostPath(QStringLiteral("C/Bootcur"))).size(), 4);
    QCOMPARE(entriesOf(machine.desktopFolder()).size(), failing.contains(0) ? 0 : 1);
    // With calls 0 and 2 failing, the desktop holds nothing and the menu holds 2 - 0 - 1 = 1
    // launcher.
    QCOMPARE(entriesOf(machine.menuFolder()).size(), 2 - int(failing.contains(1)) - int(failing.contains(2)));
    // The bar reaches 170 only when the shortcuts are complete, so here it has to stay short of
    // the end.
    QVERIFY(window->progressBar().Value() < 170);
}

// The library's failure comes with the host's reason: a file where the desktop folder
// should be cannot take a launcher.
void WizardTest::aShortcutTheHostRefusesIsNamedWithItsReason()
{
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    // The home folder has to exist before a plain file can be put at the place of its Desktop
    // folder.
    QDir().mkpath(machine.homeFolder());
    QFile desktop(machine.desktopFolder());
    QVERIFY(desktop.open(QIODevice::WriteOnly));
    desktop.close();
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    // The reason is taken from strerror on the running host, so the expected text follows the
    // host's own wording for a path component that is not a folder.
    messages.expect(asked(QStringLiteral("Bootcurator 3.0 was installed in C:\\Bootcur\\, but setup could not create "
                                         "the shortcut \"Bootcurator 3.0\" on the desktop (")
                              + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + QStringLiteral(")."),
                          MessageButtons::Ok, MessageIcon::Exclamation, MessageResult::Ok));
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(machine.endCodes, QList<int>{1});
    // The desktop's failure does not touch the menu: both launchers there are still made.
    QCOMPARE(entriesOf(machine.menuFolder()).size(), 2);
}

// Setup's own way to the library: from the folder of the running program, which here
// holds no shortcut library.
void WizardTest::shortcutLibraryMissingBesideTheProgram()
{
    // A precondition, not a result: with a library beside the test program, the failure expected
    // below would not come.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libstkit432.so")));
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    auto window = openWizard(machine);
    QVERIFY(window);
    // Takes away the call that openWizard put in, which leaves the wizard to look for the library
    // itself.
    window->setShellLinkCall(nullptr);
    ScriptedResponder messages;
    messages.expect(asked(QStringLiteral("Bootcurator 3.0 was installed in C:\\Bootcur\\, but setup could not create its shortcuts."),
                          MessageButtons::Ok, MessageIcon::Exclamation, MessageResult::Ok));
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(machine.endCodes, QList<int>{1});
    // The four files are installed although no launcher could be made, so only the shortcuts are
    // reported missing.
    QCOMPARE(entriesOf(machine.hostPath(QStringLiteral("C/Bootcur"))).size(), 4);
    QVERIFY(entriesOf(machine.menuFolder()).isEmpty());
    QVERIFY(entriesOf(machine.desktopFolder()).isEmpty());
}

void WizardTest::abortQuestion()
{
    SetupMachine machine;
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    // Queues one abort question with the given answer; it is called just before each attempt to
    // leave, by Exit, by the close box or by Alt+E.
    const auto question = [&](MessageResult answer) {
        messages.expect(asked(AbortQuestion, MessageButtons::YesNo, MessageIcon::Question, answer));
    };
    // Exit, No: nothing changes.
    question(MessageResult::No);
    QTest::mouseClick(window->BtnExit, Qt::LeftButton);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(messages.asked().last().defaultButton, 1);
    QVERIFY(window->isVisible());
    QCOMPARE(window->StepIndex(), 0);

    // A folder made on step 1, then the close box and Yes: the empty folder goes.
    messages.expect(asked(createQuestion(QStringLiteral("C:\\Bootcur")), MessageButtons::YesNo, MessageIcon::Question,
                          MessageResult::Yes));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    QVERIFY(QFileInfo(machine.hostPath(QStringLiteral("C/Bootcur"))).isDir());
    question(MessageResult::Yes);
    // close gives true only when the window accepts it, so this also shows that Yes lets the
    // window go.
    QVERIFY(window->close());
    QVERIFY(messages.verifyAllAsked());
    QVERIFY(!QFileInfo::exists(machine.hostPath(QStringLiteral("C/Bootcur"))));
    // An abort counts as a failure: the recorded end code is 1. The refused Exit earlier added
    // none, so the list has a single entry.
    QCOMPARE(machine.endCodes, QList<int>{1});

    // A folder with something in it stays.
    SetupMachine other;
    // The second machine has installed its own process end handler by now, so the next end is
    // recorded in other.endCodes. Its folder exists beforehand and holds a file, so setup neither
    // asks about it nor may remove it.
    other.writeFile(QStringLiteral("C/Bootcur/keep.txt"), "mine");
    auto second = openWizard(other);
    QVERIFY(second);
    QTest::mouseClick(second->BtnNext, Qt::LeftButton);
    QTest::mouseClick(second->BtnNext, Qt::LeftButton);
    question(MessageResult::Yes);
    // Exit by its access key must ask the same question as the button and the close box.
    QTest::keyClick(second.get(), Qt::Key_E, Qt::AltModifier);
    QVERIFY(messages.verifyAllAsked());
    QCOMPARE(other.readFile(QStringLiteral("C/Bootcur/keep.txt")), QByteArray("mine"));
    QCOMPARE(other.endCodes, QList<int>{1});
}

void WizardTest::closeRefusedWhileCopying()
{
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    messages.expect(Success);
    QList<bool> closed;
    // Tries to close the window from inside the copy, once for each file. The result of close is
    // what is checked, so a refusal shows as false.
    window->setCopyObserver([&](int, int) { closed.append(window->close()); });
    walkToFinish(*window, QStringLiteral("C:\\Bootcur"));
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    // Refused without a question, every time; the success path asks no abort question either.
    QCOMPARE(closed, (QList<bool>{false, false, false, false}));
    QVERIFY(messages.verifyAllAsked());
    // The one message is the success box; an abort question raised by a close attempt would have
    // added to the count.
    QCOMPARE(messages.asked().size(), 1);
    QCOMPARE(machine.endCodes, QList<int>{0});
}

void WizardTest::listsRewriteTheTypedPath()
{
    SetupMachine machine;
    machine.makeFolder(QStringLiteral("C/Games/Old"));
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    // The list starts on the current drive, which is wherever the test runs.
    QVERIFY(window->Drive1->setDrive(QStringLiteral("C:")).ok());
    window->NamePath->setText(QStringLiteral("C:\\Typed"));
    // Moving the folder list replaces the typed path, so the last action, typing or choosing,
    // decides the destination.
    QVERIFY(window->Dir1->setPath(QStringLiteral("C:\\Games")).ok());
    QCOMPARE(window->NamePath->text(), QStringLiteral("C:\\Games"));
    // A drive chosen moves the folder list there, which writes the path again.
    window->NamePath->setText(QStringLiteral("C:\\Typed"));
    QVERIFY(window->Drive1->setDrive(QStringLiteral("Z:")).ok());
    QVERIFY(window->NamePath->text().startsWith(QStringLiteral("Z:\\")));
    // The text may hold more than the letter and colon, so the first two characters are compared,
    // regardless of case. LastDrive is what a later failure falls back to.
    QCOMPARE(window->LastDrive().left(2).toUpper(), QStringLiteral("Z:"));
    QVERIFY(messages.asked().isEmpty());
}

void WizardTest::driveNotReadyRetryThenCancel()
{
    SetupMachine machine;
    // Drive D is mapped to a folder that is not there, which makes it a known drive that is not
    // ready.
    machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\nD=D-not-inserted\r\n");
    auto window = openWizard(machine);
    QVERIFY(window);
    ScriptedResponder messages;
    QTest::mouseClick(window->BtnNext, Qt::LeftButton);
    // Choosing C first gives the wizard a working drive to return to, whatever drive the test was
    // started on.
    QVERIFY(window->Drive1->setDrive(QStringLiteral("C:")).ok());
    const QString pathOnC = window->NamePath->text();
    QVERIFY(pathOnC.startsWith(QStringLiteral("C:\\")));

    const QString notReady = QStringLiteral("Drive D: isn't ready.");
    // Retry tries the drive again; it is still missing, so the same question returns, and Cancel
    // then ends the loop.
    messages.expect(asked(notReady, MessageButtons::RetryCancel, MessageIcon::Critical, MessageResult::Retry));
    messages.expect(asked(notReady, MessageButtons::RetryCancel, MessageIcon::Critical, MessageResult::Cancel));
    // Choosing the drive succeeds in itself. The trouble comes when the wizard moves the folder
    // list there, so it shows in the messages and not in this status.
    QVERIFY(window->Drive1->setDrive(QStringLiteral("d")).ok());
    QVERIFY(messages.verifyAllAsked());
    // Back on the last drive that worked, its folder in the list and the path.
    QCOMPARE(window->Drive1->drive().left(2).toUpper(), QStringLiteral("C:"));
    QCOMPARE(window->LastDrive().left(2).toUpper(), QStringLiteral("C:"));
    // The path is compared with the one saved before the attempt, so the detour to D must leave no
    // trace in the destination.
    QCOMPARE(window->NamePath->text(), pathOnC);
    QCOMPARE(window->StepIndex(), 1);
}

BOOTCUR_CLASSIC_TEST_MAIN(WizardTest)
#include "tst_Wizard.moc"
