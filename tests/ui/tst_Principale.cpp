/*
 * Works the main window with simulated mouse and key events on a make-believe Windows machine kept
 * as files, then checks captions, list entries, previews and the files left behind. A test first
 * writes sets, system pictures and settings to the machine, then starts it, then opens the window,
 * because the load sequence reads what is there at that moment. Pictures are told apart by colour:
 * a preview's first pixel is compared with the colour belonging to a tag such as "Alpha/LOGO.SYS"
 * or "system/LOGOW.SYS". Exits show up in the machine's endCodes and in bootcur.ini, message boxes
 * in the scripted responder, which must be told of a box beforehand.
 */
#include "common/Pointer.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/EndRequests.h"
#include "toolkit/Frame.h"
#include "toolkit/HelpViewer.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Modal.h"
#include "toolkit/PopupMenu.h"
#include "ui/main/InitWindow.h"
#include "ui/main/Principale.h"
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

// This message is how the tests tell that a double-click on a preview went as far as looking for
// Paint. An ignored double-click leaves the responder's asked() list empty instead.
const QString PaintMissing = QStringLiteral(
    "Cannot find Paint! If you want to edit your logos install it from Add/Remove Software from "
    "the Control Panel.");

// An empty preview gives an invalid QColor, which equals no valid colour, so a comparison with
// colourOf() then fails instead of reading a pixel that is not there.
QColor shownColour(const toolkit::ImageBox *preview)
{
    return preview->hasPicture() ? preview->picture().pixelColor(0, 0) : QColor();
}

// The tag is a source and a file name: the set's folder for its own pictures, "shared" for those
// in the program folder, "system" for those Windows uses. A wrong tag compares against another
// picture's colour.
QColor colourOf(const char *tag) { return WindowMachine::colourOf(QLatin1String(tag)); }

// The click goes to the viewport, where an item view takes its mouse events and whose coordinates
// visualItemRect() uses. A failed check in here marks the test as failed but returns from this
// helper only, so the calling test runs on.
void clickEntry(toolkit::ListBox *list, const QString &name)
{
    // Exactly one match is asked for, so a missing entry and one listed twice both fail, with the
    // name in the message.
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
}

// Needs no selection beforehand: applyingCopiesTheSet() calls it with nothing selected, so there
// the double-click has to pick the entry as well as apply it.
void doubleClickEntry(toolkit::ListBox *list, const QString &name)
{
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
}

// Keeps the order of the list, so comparing the result checks sorting, missing entries and
// duplicates at once.
QStringList entriesOf(const toolkit::ListBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->listCount(); ++i)
        entries.append(list->list(i));
    return entries;
}

// Sends the close event to the native window handle, the way Qt passes on a close request from the
// window system, rather than calling close() on the widget. The window must have been shown
// before, since windowHandle() is null until the native window exists. sendEvent() returns after
// delivery, so the event can live on the stack.
void clickCloseBox(QWidget *window)
{
    QCloseEvent request;
    QCoreApplication::sendEvent(window->windowHandle(), &request);
}

// The result of GetAttr is not looked at; starting from 0 means that a call which writes nothing
// reads as "no attributes set".
unsigned attributesOf(const QString &windowsPath)
{
    unsigned attributes = 0;
    platform::GetAttr(windowsPath, &attributes);
    return attributes;
}

} // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data only supplies
// rows to the test of the same name, and init() and cleanup() surround each row, so rows share no
// files, expected messages or window.
class PrincipaleTest : public QObject {
    Q_OBJECT
private slots:
    // Many tests close the main window while others are still to run; with Qt's default, closing
    // the last window would ask the whole application to quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Each test its own machine, and a message box that expects nothing until told.
    void init()
    {
        machine = std::make_unique<WindowMachine>();
        messages = std::make_unique<ScriptedResponder>();
    }
    void cleanup()
    {
        // The window goes first because it works with the other two: the machine's files and the
        // responder that answers its message boxes. QtTest calls cleanup() after a failed test as
        // well, so a test that returns early with its window open is covered too.
        window.reset();
        messages.reset();
        machine.reset();
    }

    void listsSortedAndPreviewsTheDefault();
    void previewOfIncompleteSets();
    void applyingCopiesTheSet_data();
    void applyingCopiesTheSet();
    void applyingAnEmptySetStillNamesIt();
    void doubleClickOnAnEmptyListAppliesNothing();
    void doubleClickBelowTheEntriesAppliesTheSelectedOne();
    void firstRunAndRefreshDuringIt();
    void f5RefreshesWhereverTheFocusIs_data();
    void f5RefreshesWhereverTheFocusIs();
    void f5DoesNothingWhileRefreshIsDisabled();
    void driveMenuOffersTheFixedDrives_data();
    void driveMenuOffersTheFixedDrives();
    void startUpLogoSwitchOnClosing_data();
    void startUpLogoSwitchOnClosing();
    void everyWayOfClosingRunsTheExitOnce_data();
    void everyWayOfClosingRunsTheExitOnce();
    void accessKeysInQuickSuccession();
    void endRequestWithTheAboutWindowOpen();
    void currentSettingViewWithASelection();
    void currentSettingViewWithoutASelection();
    void exitWhileTheViewIsOnStoresTheRealDefault();
    void helpAtContext16_data();
    void helpAtContext16();
    void aboutOpensModally();
    void focusOrder();
    void fixedWindowCentredOnTheScreen();

private:
    // Main's first steps on the machine as written so far, then the main window.
    bool startAndOpen() { return machine->start() && openWindow(); }
    // The main window on the started machine, shown and active.
    bool openWindow()
    {
        // The load sequence runs in the constructor, so whatever a test wants the window to find
        // must be on the machine before this line.
        window = std::make_unique<ui::Principale>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        // Activation is requested here but not waited for. A test that depends on the focus has to
        // wait for it, as focusOrder() does with QTRY_COMPARE.
        window->activateWindow();
        return true;
    }

    // Members are destroyed in reverse order of declaration, so keeping the window last gives the
    // same order as cleanup(): window, responder, machine.
    std::unique_ptr<WindowMachine> machine;
    std::unique_ptr<ScriptedResponder> messages;
    std::unique_ptr<ui::Principale> window;
};

// Alpha, beta.sls, CAPS.SLS, Win95 default, a hidden folder and files in the program
// folder; the stored default beta.sls, a single-logo set.
void PrincipaleTest::listsSortedAndPreviewsTheDefault()
{
    // The sets are written out of alphabetical order, so the order found in the list later has to
    // come from sorting.
    machine->writePictureSet(QStringLiteral("Win95 default"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    // Holds the start-up picture only. Its other two previews are expected to come from the shared
    // logos in the program folder.
    machine->writePictureSet(QStringLiteral("beta.sls"), {QStringLiteral("LOGO.SYS")});
    machine->writePictureSet(QStringLiteral("CAPS.SLS"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Secret"), WindowMachine::allPictures());
    machine->writeSharedLogos();
    machine->writeFile(QStringLiteral("C/Bootcur/notes.txt"), "not a set");
    machine->writeSettings("DefaultLogoSet=beta.sls\r\n");
    QVERIFY(machine->start());
    // Done before the window opens, because the list is filled during the load. Five set folders
    // are written and four are expected: Secret drops out for being hidden, while notes.txt and
    // the shared logos drop out for being files.
    QVERIFY(platform::SetAttr(QStringLiteral("C:\\Bootcur\\Secret"), platform::AttributeHidden).ok());

    QVERIFY(openWindow());
    // The order ignores case: by character code "CAPS.SLS" would come before "beta.sls", as
    // capitals sort ahead of small letters.
    QCOMPARE(entriesOf(window->ListaLogo),
             QStringList({"Alpha", "beta.sls", "CAPS.SLS", "Win95 default"}));
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("beta.sls"));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("beta.sls"));
    // The leading space belongs to the caption, here and in the other checks of this label.
    QCOMPARE(window->NumLogo->caption(), QStringLiteral(" 4 logo sets"));
    QCOMPARE(window->LogoType->caption(), QStringLiteral("Single logo"));
    // After the load the button is enabled although the selected set is already the default. A
    // refresh leaves it disabled, see f5RefreshesWhereverTheFocusIs().
    QVERIFY(window->SetdefaultButton->isEnabled());
    QCOMPARE(shownColour(window->Imag[0]), colourOf("beta.sls/LOGO.SYS"));
    QCOMPARE(shownColour(window->Imag[1]), colourOf("shared/LOGOW.SYS"));
    QCOMPARE(shownColour(window->Imag[2]), colourOf("shared/LOGOS.SYS"));
    QCOMPARE(window->Imag[0]->path(), QStringLiteral("C:\\Bootcur\\beta.sls\\LOGO.SYS"));
    QCOMPARE(window->Imag[1]->path(), QStringLiteral("C:\\Bootcur\\LOGOW.SYS"));
    QCOMPARE(window->Imag[2]->path(), QStringLiteral("C:\\Bootcur\\LOGOS.SYS"));
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);
    for (toolkit::ImageBox *preview : window->Imag)
        QVERIFY(preview->isEnabled());

    // ".SLS" in capitals is a complete set: its own three pictures.
    clickEntry(window->ListaLogo, QStringLiteral("CAPS.SLS"));
    QCOMPARE(window->LogoType->caption(), QStringLiteral("Multi logo"));
    QCOMPARE(shownColour(window->Imag[0]), colourOf("CAPS.SLS/LOGO.SYS"));
    QCOMPARE(shownColour(window->Imag[1]), colourOf("CAPS.SLS/LOGOW.SYS"));
    QCOMPARE(shownColour(window->Imag[2]), colourOf("CAPS.SLS/LOGOS.SYS"));
    // Selecting a set only previews it; the default stays as it was until the set is applied.
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("beta.sls"));

    // The keys move the selection and preview too.
    QTest::keyClick(window->ListaLogo, Qt::Key_Up);
    // One step up from CAPS.SLS, entry 2 counting from 0, to beta.sls, entry 1.
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("beta.sls"));
    QCOMPARE(window->LogoType->caption(), QStringLiteral("Single logo"));
    QCOMPARE(shownColour(window->Imag[1]), colourOf("shared/LOGOW.SYS"));
}

void PrincipaleTest::previewOfIncompleteSets()
{
    // No shared logos are written in this test. The last checks need that: with LOGOW.SYS and
    // LOGOS.SYS in the program folder, the single-logo set would have pictures to show.
    machine->writePictureSet(QStringLiteral("Full"), WindowMachine::allPictures());
    // Two pictures out of three and no ".sls" ending: the name decides that this counts as a
    // multi-logo set, not the number of files in it.
    machine->writePictureSet(QStringLiteral("Gap"), {QStringLiteral("LOGO.SYS"), QStringLiteral("LOGOS.SYS")});
    machine->writePictureSet(QStringLiteral("lonely.sls"), {QStringLiteral("LOGO.SYS")});
    machine->writeSettings("DefaultLogoSet=Full\r\n");
    QVERIFY(startAndOpen());
    // The middle preview holds a picture at this point, so finding it empty for Gap shows that the
    // old one was cleared.
    QCOMPARE(shownColour(window->Imag[1]), colourOf("Full/LOGOW.SYS"));

    // A complete set without its waiting picture: the middle preview is empty, with the
    // path of the missing file, and double-clicking it does nothing.
    clickEntry(window->ListaLogo, QStringLiteral("Gap"));
    QCOMPARE(window->LogoType->caption(), QStringLiteral("Multi logo"));
    QVERIFY(!window->Imag[1]->hasPicture());
    QCOMPARE(window->Imag[1]->path(), QStringLiteral("C:\\Bootcur\\Gap\\LOGOW.SYS"));
    QCOMPARE(shownColour(window->Imag[2]), colourOf("Gap/LOGOS.SYS"));
    QTest::mouseDClick(window->Imag[1], Qt::LeftButton);
    // The responder expects nothing yet, and no box came up: the double-click stopped at the
    // missing file and never got to looking for Paint.
    QCOMPARE(messages->asked().size(), 0);

    // A preview of an existing file opens it in Paint; this machine has none, which says so.
    messages->expect(ScriptedResponder::Question{PaintMissing, QString(), common::MessageButtons::Ok,
                                                 common::MessageIcon::Exclamation});
    // Gap does have LOGOS.SYS, so unlike the double-click on the middle preview this one goes on
    // to look for Paint. The expected box is registered first, since it opens during the
    // double-click.
    QTest::mouseDClick(window->Imag[2], Qt::LeftButton);
    QVERIFY(messages->verifyAllAsked());

    // A single-logo set while the program folder has no shutting-down logos: both empty,
    // whatever the set before showed there.
    clickEntry(window->ListaLogo, QStringLiteral("Full"));
    // Going back to the full set fills the previews again; without this step the third preview's
    // emptiness after lonely.sls would still be checked, but the second one would have been empty
    // since Gap.
    QVERIFY(window->Imag[2]->hasPicture());
    clickEntry(window->ListaLogo, QStringLiteral("lonely.sls"));
    QCOMPARE(window->LogoType->caption(), QStringLiteral("Single logo"));
    QCOMPARE(shownColour(window->Imag[0]), colourOf("lonely.sls/LOGO.SYS"));
    QVERIFY(!window->Imag[1]->hasPicture());
    QVERIFY(!window->Imag[2]->hasPicture());
    // The path names the place where the picture was looked for, the program folder for a
    // single-logo set, even when no file is there.
    QCOMPARE(window->Imag[2]->path(), QStringLiteral("C:\\Bootcur\\LOGOS.SYS"));
}

// waitingSource is the file whose bytes must end up in C/WINDOWS/LOGOW.SYS: the set's own picture
// for a complete set, the shared one in the program folder for a single-logo set.
void PrincipaleTest::applyingCopiesTheSet_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<QString>("waitingSource");
    QTest::newRow("complete set, button") << "Alpha" << false << "C/Bootcur/Alpha/LOGOW.SYS";
    QTest::newRow("complete set, double-click") << "Alpha" << true << "C/Bootcur/Alpha/LOGOW.SYS";
    QTest::newRow("single-logo set, button") << "one.sls" << false << "C/Bootcur/LOGOW.SYS";
    QTest::newRow("single-logo set, double-click") << "one.sls" << true << "C/Bootcur/LOGOW.SYS";
}

void PrincipaleTest::applyingCopiesTheSet()
{
    QFETCH(QString, set);
    QFETCH(bool, byDoubleClick);
    QFETCH(QString, waitingSource);
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("one.sls"), {QStringLiteral("LOGO.SYS")});
    machine->writeSharedLogos();
    // The system's pictures are made from their own "system/" tags, so matching the set's files
    // afterwards means they were replaced.
    machine->writeSystemBitmaps(WindowMachine::allPictures());
    // The value is empty but the settings file exists. With no file at all the run would count as
    // a first one, and the snapshot it takes would be selected at once, as
    // firstRunAndRefreshDuringIt() shows.
    machine->writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(startAndOpen());
    // Nothing is selected and the button is off at the start, so whatever is applied below follows
    // from the click on the entry.
    QCOMPARE(window->ListaLogo->listIndex(), -1);
    QVERIFY(!window->SetdefaultButton->isEnabled());

    if (byDoubleClick) {
        doubleClickEntry(window->ListaLogo, set);
    } else {
        clickEntry(window->ListaLogo, set);
        QVERIFY(window->SetdefaultButton->isEnabled());
        QTest::mouseClick(window->SetdefaultButton, Qt::LeftButton);
    }

    QCOMPARE(window->DefaultLogo->caption(), set);
    // The start-up picture goes to the root of the start-up drive, C here, while the other two go
    // to the Windows folder.
    QCOMPARE(machine->readFile(QStringLiteral("C/LOGO.SYS")),
             machine->readFile(QStringLiteral("C/Bootcur/%1/LOGO.SYS").arg(set)));
    QCOMPARE(machine->readFile(QStringLiteral("C/WINDOWS/LOGOW.SYS")), machine->readFile(waitingSource));
    // The source of the shutting-down picture follows from the waiting one: "C/Bootcur/LOGOW.SYS"
    // becomes "C/Bootcur/LOGOS.SYS". replace() changes the string in place, so it works on a copy.
    QCOMPARE(machine->readFile(QStringLiteral("C/WINDOWS/LOGOS.SYS")),
             machine->readFile(QString(waitingSource).replace(QLatin1String("LOGOW"), QLatin1String("LOGOS"))));
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);
}

void PrincipaleTest::applyingAnEmptySetStillNamesIt()
{
    // A folder without a single picture is still listed as a set, which lets the test select and
    // apply it.
    machine->makeFolder(QStringLiteral("C/Bootcur/Hollow"));
    machine->writeSystemBitmaps(WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(startAndOpen());

    clickEntry(window->ListaLogo, QStringLiteral("Hollow"));
    QTest::mouseClick(window->SetdefaultButton, Qt::LeftButton);
    // The set lacks every picture: the set's name stands, and the system's pictures go,
    // kept first in a saved set that the list shows.
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Hollow"));
    // The saved set is named after the current day, so the expected name is worked out at run
    // time.
    const QString saved = QStringLiteral("Saved ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Both halves matter for each picture: it has gone from the place Windows uses, and its former
    // bytes are in the saved set.
    for (const QString &file : WindowMachine::allPictures()) {
        QVERIFY(!machine->exists(WindowMachine::systemRelative(file)));
        QCOMPARE(machine->readFile(QStringLiteral("C/Bootcur/%1/%2").arg(saved, file)),
                 WindowMachine::bitmapOf(QStringLiteral("system/") + file));
    }
    QVERIFY(!window->ListaLogo->findItems(saved, Qt::MatchExactly).isEmpty());
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);

    // bootcur.ini is written on exit, so the window has to be closed before the file is read.
    window->close();
    QVERIFY(machine->readFile(QStringLiteral("C/Bootcur/bootcur.ini")).contains("DefaultLogoSet=Hollow\r\n"));
}

void PrincipaleTest::doubleClickOnAnEmptyListAppliesNothing()
{
    machine->writeSystemBitmaps(WindowMachine::allPictures());
    // Names a set that has no folder. The window then shows "<Don't know>" as the default,
    // although the settings file does hold a name.
    machine->writeSettings("DefaultLogoSet=Gone\r\n");
    QVERIFY(startAndOpen());
    QCOMPARE(window->ListaLogo->listCount(), 0);
    QCOMPARE(window->NumLogo->caption(), QStringLiteral(" 0 logo sets"));

    // Near the top left of the list, where a first entry would stand if there were one.
    QTest::mouseDClick(window->ListaLogo->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("<Don't know>"));
    for (const QString &file : WindowMachine::allPictures())
        QCOMPARE(machine->readFile(WindowMachine::systemRelative(file)),
                 WindowMachine::bitmapOf(QStringLiteral("system/") + file));

    // An unknown default is stored as an empty value.
    window->close();
    QVERIFY(machine->readFile(QStringLiteral("C/Bootcur/bootcur.ini")).contains("DefaultLogoSet=\r\n"));
}

void PrincipaleTest::doubleClickBelowTheEntriesAppliesTheSelectedOne()
{
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Beta"), WindowMachine::allPictures());
    machine->writeSystemBitmaps(WindowMachine::allPictures());
    // The default and the set clicked below differ on purpose: only applying Beta can change the
    // caption and the system's files to what is checked at the end.
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    clickEntry(window->ListaLogo, QStringLiteral("Beta"));

    // Five pixels above the lower edge, which is below the last entry as long as the list is
    // short. Enough added sets to fill the list would put an entry under this point and change
    // what is tested.
    QTest::mouseDClick(window->ListaLogo->viewport(), Qt::LeftButton, {},
                       QPoint(20, window->ListaLogo->viewport()->height() - 5));
    QCOMPARE(window->ListaLogo->listIndex(), 1);
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Beta"));
    for (const QString &file : WindowMachine::allPictures())
        QCOMPARE(machine->readFile(WindowMachine::systemRelative(file)),
                 machine->readFile(QStringLiteral("C/Bootcur/Beta/") + file));
}

void PrincipaleTest::firstRunAndRefreshDuringIt()
{
    // No settings are written, and that makes this a first run. The system's pictures are needed
    // as the source of the snapshot.
    machine->writeSystemBitmaps(WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Mine"), WindowMachine::allPictures());
    QVERIFY(startAndOpen());

    // The snapshot of the pictures Windows uses, listed, selected and previewed.
    for (const QString &file : WindowMachine::allPictures())
        QCOMPARE(machine->readFile(QStringLiteral("C/Bootcur/Win95 default/") + file),
                 machine->readFile(WindowMachine::systemRelative(file)));
    QCOMPARE(entriesOf(window->ListaLogo), QStringList({"Mine", "Win95 default"}));
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("Win95 default"));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Win95 default"));
    // The snapshot is a copy of the system's pictures, so its preview has the colour of the
    // "system" tag, not one of "Win95 default".
    QCOMPARE(shownColour(window->Imag[0]), colourOf("system/LOGO.SYS"));

    // A refresh looks for the default set the run holds, though bootcur.ini is not
    // written yet: the snapshot is selected and previewed again.
    QTest::keyClick(window->ListaLogo, Qt::Key_F5);
    QCOMPARE(entriesOf(window->ListaLogo), QStringList({"Mine", "Win95 default"}));
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("Win95 default"));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Win95 default"));
    QVERIFY(!window->SetdefaultButton->isEnabled());
    QCOMPARE(shownColour(window->Imag[0]), colourOf("system/LOGO.SYS"));
    // The refresh must not store anything: the settings file first appears at exit, which
    // everyWayOfClosingRunsTheExitOnce() checks.
    QVERIFY(!machine->exists(QStringLiteral("C/Bootcur/bootcur.ini")));
}

// The names are the controls' object names, which the test passes to findChild(). QtTest turns the
// plain character strings into QString for the column.
void PrincipaleTest::f5RefreshesWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    for (const char *control : {"ListaLogo", "AddLogoButton", "ExitButton", "ActiveStart", "ActualSetting"})
        QTest::newRow(control) << control;
}

void PrincipaleTest::f5RefreshesWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Beta"), WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    // Moves the selection off the default, so that finding Alpha selected after F5 shows the
    // refresh went back to it.
    clickEntry(window->ListaLogo, QStringLiteral("Beta"));

    auto *target = window->findChild<QWidget *>(focus);
    QVERIFY(target);
    // The focus arrives only once the window is active, so it is waited for before the key is
    // sent.
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // Written after the window has loaded, so it can be listed only if F5 reads the program folder
    // again.
    machine->writePictureSet(QStringLiteral("Added"), WindowMachine::allPictures());
    QTest::keyClick(target, Qt::Key_F5);

    QCOMPARE(entriesOf(window->ListaLogo), QStringList({"Added", "Alpha", "Beta"}));
    // The default is found, selected and previewed again, yet applying waits for the
    // next preview of a set.
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("Alpha"));
    QCOMPARE(shownColour(window->Imag[0]), colourOf("Alpha/LOGO.SYS"));
    QCOMPARE(window->NumLogo->caption(), QStringLiteral(" 3 logo sets"));
    QVERIFY(!window->SetdefaultButton->isEnabled());
    clickEntry(window->ListaLogo, QStringLiteral("Added"));
    QVERIFY(window->SetdefaultButton->isEnabled());
}

void PrincipaleTest::f5DoesNothingWhileRefreshIsDisabled()
{
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    // Turning on the view of the current setting disables the Refresh button; F5 is expected to
    // follow the button's state.
    QTest::mouseClick(window->ActualSetting, Qt::LeftButton);
    QVERIFY(!window->RefreshButton->isEnabled());

    machine->writePictureSet(QStringLiteral("Added"), WindowMachine::allPictures());
    // The list is disabled while the view is on, so the key goes to a control that is still
    // enabled.
    window->ActualSetting->setFocus();
    QTest::keyClick(window->ActualSetting, Qt::Key_F5);
    QCOMPARE(entriesOf(window->ListaLogo), QStringList({"Alpha"}));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Current Win95 setting"));
    // Without the guard a refresh would list "Added" and select Alpha again, undoing part of the
    // view.
    QCOMPARE(window->ListaLogo->listIndex(), -1);
}

void PrincipaleTest::driveMenuOffersTheFixedDrives_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
    QTest::newRow("middle button") << Qt::MiddleButton;
}

void PrincipaleTest::driveMenuOffersTheFixedDrives()
{
    QFETCH(Qt::MouseButton, button);
    machine->makeDrive('D');
    machine->makeDrive('E');
    machine->makeDrive('F');
    // D has no line under [Types] and is offered as a fixed drive just like C, while E and F are
    // marked as cdrom and removable and must be missing from the menu.
    machine->writeFile(QStringLiteral("machine.ini"),
                       "[Drives]\r\nC=C\r\nD=D\r\nE=E\r\nF=F\r\n[Types]\r\nE=cdrom\r\nF=removable\r\n");
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    QCOMPARE(window->DriveHost->caption(), QStringLiteral("C"));

    QStringList offered;
    int popups = 0;
    // Stands in for the user: notes each visible caption, then chooses D. The captions are
    // gathered in a loop of their own, so the choice cannot affect what was noted.
    toolkit::PopupMenu::setTestHook([&](toolkit::PopupMenu *menu) {
        ++popups;
        for (int item : menu->visibleItems())
            offered.append(menu->itemCaption(item));
        for (int item : menu->visibleItems())
            if (menu->itemCaption(item) == QLatin1String("D"))
                menu->trigger(item);
    });
    QTest::mousePress(window->DriveHost, button);
    QTest::mouseRelease(window->DriveHost, button);
    // The hook refers to local variables of this test, so it must not outlive them.
    toolkit::PopupMenu::setTestHook(nullptr);

    // Press and release are sent separately above; between them they may open the menu once,
    // whichever button is used.
    QCOMPARE(popups, 1);
    QCOMPARE(offered, QStringList({"C", "D"}));
    QCOMPARE(window->MnuDrive->menu()->title(), QStringLiteral("Drive"));
    // The entry for A exists but is hidden: drives that are not offered stay in the menu as
    // invisible items, so an item's index does not depend on the machine's drives.
    QCOMPARE(window->MnuDrive->itemCaption(0), QStringLiteral("A"));
    QVERIFY(!window->MnuDrive->isItemVisible(0));
    QCOMPARE(window->DriveHost->caption(), QStringLiteral("D"));
    QCOMPARE(core::organizer().StartRoot, QStringLiteral("D:\\"));

    // The next application puts the start-up picture on D; the choice is stored at exit.
    QTest::mouseClick(window->SetdefaultButton, Qt::LeftButton);
    QCOMPARE(machine->readFile(QStringLiteral("D/LOGO.SYS")),
             machine->readFile(QStringLiteral("C/Bootcur/Alpha/LOGO.SYS")));
    // The machine never had a LOGO.SYS on C, as no system pictures were written, so finding one
    // would mean the old drive was still used.
    QVERIFY(!machine->exists(QStringLiteral("C/LOGO.SYS")));
    window->close();
    QVERIFY(machine->readFile(QStringLiteral("C/Bootcur/bootcur.ini")).contains("StartUpDrive=D\r\n"));
}

// In the expected bytes the space tells who wrote the line: "Logo= 1" was written by the program,
// "Logo=1" is the line as it was found. A box that loads checked and is not clicked leaves the
// text alone and the file read-only; in the other rows the switch is written and the file ends up
// writable.
void PrincipaleTest::startUpLogoSwitchOnClosing_data()
{
    QTest::addColumn<QByteArray>("logoLine");       // "-" for no MSDOS.SYS at all
    QTest::addColumn<int>("clicks");                // clicks on ActiveStart by the user
    // The box's value: 0 unchecked, 1 checked, 2 grayed.
    QTest::addColumn<int>("boxAtLoad");
    QTest::addColumn<QByteArray>("expected");       // MSDOS.SYS after closing
    QTest::addColumn<bool>("readOnlyAfter");

    const QByteArray untouched = msdosSys("");
    QTest::newRow("no Logo key, untouched: only made read-only")
        << QByteArray("") << 0 << 1 << untouched << true;
    QTest::newRow("Logo=1, untouched") << QByteArray("Logo=1\r\n") << 0 << 1
                                       << msdosSys("Logo=1\r\n") << true;
    QTest::newRow("Logo=0 is written back though untouched")
        << QByteArray("Logo=0\r\n") << 0 << 0 << msdosSys("Logo= 0\r\n") << false;
    QTest::newRow("Logo=2 shows grayed and is written back")
        << QByteArray("Logo=2\r\n") << 0 << 2 << msdosSys("Logo= 2\r\n") << false;
    // Two clicks bring the box back to 1, where it started. The switch is written all the same, so
    // it is the clicking that counts and not a difference in value.
    QTest::newRow("checked, unchecked and checked again: still written")
        << QByteArray("Logo=1\r\n") << 2 << 1 << msdosSys("Logo= 1\r\n") << false;
    // A new key goes after the last line of its section, the padding included.
    QTest::newRow("no Logo key, unchecked by the user")
        << QByteArray("") << 1 << 1 << msdosSys("") + "Logo= 0\r\n" << false;
    // A click takes the box from 2 to 1, not to 0, so "Logo= 1" is stored.
    QTest::newRow("grayed, a click checks it") << QByteArray("Logo=2\r\n") << 1 << 2
                                               << msdosSys("Logo= 1\r\n") << false;
    QTest::newRow("no MSDOS.SYS, unchecked: the file is made")
        << QByteArray("-") << 1 << 1 << QByteArray("[Options]\r\nLogo= 0\r\n") << false;
}

void PrincipaleTest::startUpLogoSwitchOnClosing()
{
    QFETCH(QByteArray, logoLine);
    QFETCH(int, clicks);
    QFETCH(int, boxAtLoad);
    QFETCH(QByteArray, expected);
    QFETCH(bool, readOnlyAfter);
    const bool withFile = logoLine != "-";
    if (withFile)
        machine->writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys(logoLine));
    machine->writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(machine->start());
    // Gives the file the attributes Windows sets on it. As it is read-only from the start, the
    // rows that expect new text also check that the program can write it in spite of that.
    if (withFile)
        QVERIFY(platform::SetAttr(QStringLiteral("C:\\MSDOS.SYS"), platform::AttributeReadOnly
                                      | platform::AttributeHidden | platform::AttributeSystem)
                    .ok());
    QVERIFY(openWindow());
    QCOMPARE(window->ActiveStart->value(), boxAtLoad);

    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(window->ActiveStart, Qt::LeftButton);
    // Clicks switch between checked and unchecked only; grayed can come from the file but never
    // from the user.
    QVERIFY(window->ActiveStart->value() != toolkit::CheckBox::Grayed || clicks == 0);
    QTest::mouseClick(window->ExitButton, Qt::LeftButton);

    // One code of 0 means that the exit ran a single time.
    QCOMPARE(machine->endCodes, QList<int>({0}));
    // The file keeps its spelling; a new one is spelt as the program names it.
    QCOMPARE(machine->readFile(withFile ? QStringLiteral("C/MSDOS.SYS") : QStringLiteral("C/msdos.sys")),
             expected);
    const unsigned attributes = attributesOf(QStringLiteral("C:\\MSDOS.SYS"));
    QCOMPARE(bool(attributes & platform::AttributeReadOnly), readOnlyAfter);
    // Hidden and system stay as Windows left them.
    QCOMPARE(attributes & (platform::AttributeHidden | platform::AttributeSystem),
             withFile ? unsigned(platform::AttributeHidden | platform::AttributeSystem) : 0u);
}

void PrincipaleTest::everyWayOfClosingRunsTheExitOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit button") << "button";
    QTest::newRow("Alt+X") << "access key";
    QTest::newRow("close box") << "close box";
}

void PrincipaleTest::everyWayOfClosingRunsTheExitOnce()
{
    QFETCH(QString, how);
    // Neither settings nor pictures are written, so this is a first run with nothing to take a
    // snapshot of.
    QVERIFY(startAndOpen());

    if (how == QLatin1String("button"))
        QTest::mouseClick(window->ExitButton, Qt::LeftButton);
    else if (how == QLatin1String("access key"))
        QTest::keyClick(window->ListaLogo, Qt::Key_X, Qt::AltModifier);
    else
        clickCloseBox(window.get());

    // A single entry for each way of closing: ending the program and closing the window must not
    // each run the exit.
    QCOMPARE(machine->endCodes, QList<int>({0}));
    QVERIFY(!window->isVisible());
    // A first run: the snapshot is the default even with no pictures to copy, and the
    // new settings file holds the three keys in the order they are written.
    QCOMPARE(machine->readFile(QStringLiteral("C/Bootcur/bootcur.ini")),
             QByteArray("[Options]\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"
                        "DefaultLogoSet=Win95 default\r\n"));
}

// Alt+C and at once Alt+X: the box has changed before the exit writes the switch.
void PrincipaleTest::accessKeysInQuickSuccession()
{
    machine->writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys("Logo=1\r\n"));
    machine->writeSettings("DefaultLogoSet=\r\n");
    QVERIFY(startAndOpen());

    // Both keys go to the window itself, with no wait between them, so the change of the box has
    // to be complete when the first call returns.
    QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);

    QCOMPARE(machine->endCodes, QList<int>({0}));
    // The box loaded checked from "Logo=1", so a 0 here shows that Alt+C took effect before the
    // exit read the box.
    QCOMPARE(machine->readFile(QStringLiteral("C/MSDOS.SYS")), msdosSys("Logo= 0\r\n"));
}

// A logout while the About window is open: the main window's exit runs once, as a close
// of it does, and the About window is left as it stands; nothing is asked.
void PrincipaleTest::endRequestWithTheAboutWindowOpen()
{
    machine->writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys("Logo=0\r\n"));
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    // requestEnd() reaches the window through this handler, which holds a pointer to the test
    // object and is therefore removed once the About window has closed.
    toolkit::setEndRequestHandler([this] { window->close(); });

    // From inside the About window's own modal loop, as a signal or the session manager's
    // request to save comes.
    QList<int> endsWhileOpen;
    bool aboutStillShown = false;
    // Must be set before the click on InfoButton, because that click does not return until the
    // About window closes. The timer then fires inside the modal loop. Results are kept in
    // variables and checked afterwards, since a failed QVERIFY in here would leave just the
    // lambda.
    QTimer::singleShot(0, window.get(), [&] {
        auto *about = qobject_cast<ui::InitWindow *>(QApplication::activeModalWidget());
        // Asked twice in a row, so that a second run of the exit would show as a second end code.
        toolkit::requestEnd();
        toolkit::requestEnd();
        endsWhileOpen = machine->endCodes;
        aboutStillShown = about && about->isVisible();
        // Ends the modal loop; otherwise the click on InfoButton would never return.
        if (about)
            about->close();
    });
    QTest::mouseClick(window->InfoButton, Qt::LeftButton);
    toolkit::setEndRequestHandler(nullptr);

    QCOMPARE(endsWhileOpen, QList<int>({0}));
    QVERIFY(aboutStillShown);
    QCOMPARE(machine->endCodes, QList<int>({0}));
    // DefaultLogoSet keeps its place at the top because it was already in the file, and the two
    // missing keys are added after it. In a first run, where all three are new, it comes last.
    QCOMPARE(machine->readFile(QStringLiteral("C/Bootcur/bootcur.ini")),
             QByteArray("[Options]\r\nDefaultLogoSet=Alpha\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"));
    // The space shows that the exit wrote the switch too: a box that loads unchecked is stored
    // even when nobody touched it.
    QCOMPARE(machine->readFile(QStringLiteral("C/MSDOS.SYS")), msdosSys("Logo= 0\r\n"));
}

void PrincipaleTest::currentSettingViewWithASelection()
{
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Beta"), WindowMachine::allPictures());
    // No LOGO.SYS at the start-up drive's root.
    machine->writeSystemBitmaps({QStringLiteral("LOGOW.SYS"), QStringLiteral("LOGOS.SYS")});
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    // Selection and default differ here, Beta and Alpha, so the checks can tell which of the two
    // the view keeps and brings back.
    clickEntry(window->ListaLogo, QStringLiteral("Beta"));

    QTest::mouseClick(window->ActualSetting, Qt::LeftButton);
    QVERIFY(window->currentSettingView().isOn());
    // The stash holds two separate things: the index of the selected entry, 1 for Beta, and the
    // name of the default set, Alpha.
    QCOMPARE(window->currentSettingView().stash().SavedIndex, 1);
    QCOMPARE(window->currentSettingView().stash().SavedName, QStringLiteral("Alpha"));
    QCOMPARE(window->Deframe->caption(), QStringLiteral("Viewing"));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Current Win95 setting"));
    QCOMPARE(window->DefaultLogo->foreColor(), QColor(0, 128, 0));
    // The caption is only what is displayed while the view is on; the real default is still known
    // to the window, and that is what an exit stores.
    QCOMPARE(window->defaultSetName(), QStringLiteral("Alpha"));
    QVERIFY(window->LogoType->isHidden());
    QCOMPARE(window->ListaLogo->listIndex(), -1);
    for (QWidget *off : std::initializer_list<QWidget *>{window->ListaLogo, window->SetdefaultButton,
                                                        window->RefreshButton, window->AddLogoButton})
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    for (QWidget *on : std::initializer_list<QWidget *>{window->HelpButton, window->InfoButton,
                                                       window->ExitButton, window->ActiveStart,
                                                       window->ActualSetting, window->Imag[0],
                                                       window->Imag[1], window->Imag[2]})
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    // LOGO.SYS was left out of the system's pictures above. The preview is empty, yet its path
    // still names the root of the start-up drive.
    QVERIFY(!window->Imag[0]->hasPicture());
    QCOMPARE(window->Imag[0]->path(), QStringLiteral("C:\\LOGO.SYS"));
    QCOMPARE(shownColour(window->Imag[1]), colourOf("system/LOGOW.SYS"));
    QCOMPARE(shownColour(window->Imag[2]), colourOf("system/LOGOS.SYS"));
    QCOMPARE(window->Imag[2]->path(), QStringLiteral("C:\\WINDOWS\\LOGOS.SYS"));
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);

    // The view's previews open the system's own files; the missing one does nothing.
    QTest::mouseDClick(window->Imag[0], Qt::LeftButton);
    QCOMPARE(messages->asked().size(), 0);
    messages->expect(PaintMissing);
    QTest::mouseDClick(window->Imag[1], Qt::LeftButton);
    QVERIFY(messages->verifyAllAsked());

    // The second click turns the view off, and everything it changed must come back: captions,
    // colour, selection, enabled controls and previews.
    QTest::mouseClick(window->ActualSetting, Qt::LeftButton);
    QVERIFY(!window->currentSettingView().isOn());
    QCOMPARE(window->Deframe->caption(), QStringLiteral("Default Logo Set"));
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Alpha"));
    QCOMPARE(window->DefaultLogo->foreColor(), QColor(255, 0, 0));
    // The selection comes back to Beta, from the saved index, and not to the default set.
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("Beta"));
    QVERIFY(window->ListaLogo->isEnabled());
    QVERIFY(window->SetdefaultButton->isEnabled());
    QVERIFY(window->RefreshButton->isEnabled());
    QVERIFY(window->AddLogoButton->isEnabled());
    QVERIFY(!window->LogoType->isHidden());
    QCOMPARE(window->LogoType->caption(), QStringLiteral("Multi logo"));
    QCOMPARE(shownColour(window->Imag[0]), colourOf("Beta/LOGO.SYS"));
    QCOMPARE(shownColour(window->Imag[1]), colourOf("Beta/LOGOW.SYS"));
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);
}

void PrincipaleTest::currentSettingViewWithoutASelection()
{
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writeSystemBitmaps(WindowMachine::allPictures());
    // The default names a set that does not exist, so nothing is selected when the view is turned
    // on.
    machine->writeSettings("DefaultLogoSet=Gone\r\n");
    QVERIFY(startAndOpen());
    QCOMPARE(window->ListaLogo->listIndex(), -1);

    QTest::mouseClick(window->ActualSetting, Qt::LeftButton);
    QCOMPARE(shownColour(window->Imag[0]), colourOf("system/LOGO.SYS"));
    QTest::mouseClick(window->ActualSetting, Qt::LeftButton);

    // With nothing selected before, there is no set to preview again: the list stays without a
    // selection and the button for applying stays off.
    QCOMPARE(window->ListaLogo->listIndex(), -1);
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("<Don't know>"));
    QVERIFY(!window->SetdefaultButton->isEnabled());
    for (toolkit::ImageBox *preview : window->Imag)
        QVERIFY(!preview->hasPicture());
    // The empty previews still name the system's files, and a double-click opens them.
    QCOMPARE(window->Imag[1]->path(), QStringLiteral("C:\\WINDOWS\\LOGOW.SYS"));
    messages->expect(PaintMissing);
    QTest::mouseDClick(window->Imag[0], Qt::LeftButton);
    QVERIFY(messages->verifyAllAsked());
}

void PrincipaleTest::exitWhileTheViewIsOnStoresTheRealDefault()
{
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    QTest::mouseClick(window->ActualSetting, Qt::LeftButton);
    // The label holds the view's text at the moment of leaving, so the name stored below cannot
    // have been taken from it.
    QCOMPARE(window->DefaultLogo->caption(), QStringLiteral("Current Win95 setting"));

    QTest::mouseClick(window->ExitButton, Qt::LeftButton);
    QCOMPARE(machine->endCodes, QList<int>({0}));
    const QByteArray settings = machine->readFile(QStringLiteral("C/Bootcur/bootcur.ini"));
    QVERIFY2(settings.contains("DefaultLogoSet=Alpha\r\n"), settings.constData());
}

void PrincipaleTest::helpAtContext16_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("byButton");
    for (const char *control : {"ListaLogo", "RefreshButton", "ActiveStart"})
        QTest::newRow(qPrintable(QStringLiteral("F1 on %1").arg(QLatin1String(control)))) << control << false;
    QTest::newRow("Help button") << "HelpButton" << true;
}

void PrincipaleTest::helpAtContext16()
{
    QFETCH(QString, focus);
    QFETCH(bool, byButton);
    QVERIFY(startAndOpen());

    QList<QPair<QString, int>> opened;
    // Records each request as a pair of help file and context number, so that the test can count
    // them and check both parts.
    toolkit::setHelpHook([&](const QString &file, int context) { opened.append({file, context}); });
    auto *target = window->findChild<QWidget *>(focus);
    QVERIFY(target);
    if (byButton) {
        QTest::mouseClick(target, Qt::LeftButton);
    } else {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
    }
    toolkit::setHelpHook(nullptr);
    // One entry means that help was asked for once. The outer parentheses keep the macro from
    // splitting the argument at the commas inside it.
    QCOMPARE(opened, (QList<QPair<QString, int>>{{QStringLiteral("C:\\Bootcur\\bootcur.hlp"), 16}}));
}

void PrincipaleTest::aboutOpensModally()
{
    QVERIFY(startAndOpen());

    QStringList seen;
    // Called with the modal window that comes up; the window is inspected and dismissed from here,
    // as the click on InfoButton has not returned yet.
    toolkit::setModalHook([&](QWidget *shown) {
        auto *about = qobject_cast<ui::InitWindow *>(shown);
        if (about) {
            seen.append(about->windowTitle());
            // The About window shows the main window's icon.
            seen.append(about->windowIcon().cacheKey() == window->windowIcon().cacheKey()
                            ? QStringLiteral("same icon")
                            : QStringLiteral("other icon"));
            // Closes the About window with its own button. The checks after the click then make
            // sure that the main window stayed open and that the exit did not run.
            about->EvalButton->click();
        }
        return 0;
    });
    QTest::mouseClick(window->InfoButton, Qt::LeftButton);
    toolkit::setModalHook(nullptr);
    QCOMPARE(seen, QStringList({"About Bootcurator", "same icon"}));
    QVERIFY(window->isVisible());
    QVERIFY(machine->endCodes.isEmpty());
}

void PrincipaleTest::focusOrder()
{
    machine->writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine->writePictureSet(QStringLiteral("Beta"), WindowMachine::allPictures());
    machine->writeSettings("DefaultLogoSet=Alpha\r\n");
    QVERIFY(startAndOpen());
    // The list has to hold the focus before the first Tab, because the expected order is counted
    // from there.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->ListaLogo));

    // Nine names for nine presses of Tab: the round starts with the control after the list and
    // ends on the list itself, so the cycle is checked to be closed.
    const QStringList expected{"AddLogoButton", "SetdefaultButton", "RefreshButton", "HelpButton",
                               "InfoButton",    "ExitButton",       "ActiveStart",   "ActualSetting",
                               "ListaLogo"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Losing the focus adds an empty name, which makes the comparison below fail.
        visited.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(visited, expected);
    // Taking the focus back selected nothing new.
    QCOMPARE(window->ListaLogo->text(), QStringLiteral("Alpha"));
}

void PrincipaleTest::fixedWindowCentredOnTheScreen()
{
    QVERIFY(machine->start());
    // Built here instead of through openWindow(), which would show the window before its hidden
    // state could be checked.
    window = std::make_unique<ui::Principale>();
    // Created hidden: the load sequence ran before anything was shown.
    QVERIFY(!window->isVisible());
    // Nothing was written to the machine, so this is a first run and the one set is its snapshot.
    // One set takes the singular, "logo set".
    QCOMPARE(window->NumLogo->caption(), QStringLiteral(" 1 logo set"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(window->windowTitle(), QStringLiteral("Bootcurator"));
    // Equal smallest and largest sizes are what make the window fixed.
    QCOMPARE(window->minimumSize(), QSize(368, 352));
    QCOMPARE(window->maximumSize(), QSize(368, 352));
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!window->windowIcon().isNull());
    const QRect screen = window->screen()->geometry();
    // One pixel of play allows for rounding. On a screen 1367 wide, a window 368 wide leaves 999
    // to share, so its left edge is at 499 or 500; its centre is then 682 or 683, against 683 for
    // the screen.
    QVERIFY(qAbs(window->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window->geometry().center().y() - screen.center().y()) <= 1);
}

// The include of the .moc file has to stay, since a class with Q_OBJECT defined in a .cpp file
// needs its generated code compiled in the same place.
BOOTCUR_CLASSIC_TEST_MAIN(PrincipaleTest)
#include "tst_Principale.moc"
