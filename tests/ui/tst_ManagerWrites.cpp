/*
 * Drives the logo manager's window against a simulated machine folder and checks what each write
 * leaves on disk, in the two windows and in the settings file. A test lays out sets, opens the
 * windows, takes a snapshot of the folder, queues the message box answers it expects, clicks, and
 * compares a second snapshot with the first. Expected questions are queued before the click that
 * raises them, because the operation runs to its end inside that click. Refused operations must
 * leave the snapshots equal; successful ones may change just the paths listed.
 */
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "platform/profile/ProfileFile.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/ui/ManagerWindow.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/OptionButton.h"
#include <QDir>
#include <sys/stat.h>

using Item = ui::SelPictureForm::ActionItem;
using common::MessageResult;

namespace {

// Relative to the machine's folder and ending in a slash, so a set name is appended directly:
// Folder + "Alpha/LOGO.SYS" gives C/Bootcur/Alpha/LOGO.SYS. Calls to the platform layer spell the
// same place C:\Bootcur.
const QString Folder = QStringLiteral("C/Bootcur/");

QString directoryMessage(const QString &name)
{
    // The wording, grammar included, has to match what the program shows. The tests meet this one
    // text for a name already taken, a refused name, a write-protected file and a linked folder.
    return QStringLiteral("A directory named ") + name + QStringLiteral(" already exist or bad directory name!");
}

ScriptedResponder::Question directoryQuestion(const QString &name)
{
    // Gives title, buttons and icon besides the text, and the answer the responder returns, Ok.
    return {directoryMessage(name), QStringLiteral("Cannot create directory"), common::MessageButtons::Ok,
            common::MessageIcon::Exclamation, MessageResult::Ok};
}

QString deleteQuestion(const QString &name)
{
    // The name goes in twice, and each doubled backslash is one in the text: for Src the folder
    // reads 'C:\Bootcur\Src'.
    return QStringLiteral("Are you sure you want to delete ") + name
        + QStringLiteral(" logo set? This operation will delete all files contained in 'C:\\Bootcur\\") + name
        + QStringLiteral("' folder!");
}

const QString DiscardQuestion =
    QStringLiteral("You haven't saved the last changes. Would you like to discard them?");

QStringList filesIn(const WindowMachine &machine, const QString &relative)
{
    // Hidden files are listed too, so a stray dot file left in a set would fail the comparison.
    // Sorting by name fixes the order that callers write out: LOGO.SYS, LOGOS.SYS, LOGOW.SYS. A
    // missing folder gives an empty list.
    return QDir(machine.hostPath(relative)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The relative paths that differ between two snapshots.
QStringList changedPaths(const TreeSnapshot &after, const TreeSnapshot &before)
{
    // The path is the text before the first ": " of a difference; what follows it, the kind of
    // change, is dropped. A test that cares whether a file was removed or rewritten has to check
    // that separately.
    QStringList paths;
    for (const QString &difference : after.differencesFrom(before))
        paths.append(difference.section(QStringLiteral(": "), 0, 0));
    return paths;
}

quint64 inodeOf(const WindowMachine &machine, const QString &relative)
{
    // A rename within one file system keeps the inode number while a copy gets a new one, which
    // lets a test tell a moved picture from a copied one with the same bytes. 0 means the file
    // could not be examined.
    struct stat status {};
    if (::stat(QFile::encodeName(machine.hostPath(relative)).constData(), &status) != 0)
        return 0;
    return status.st_ino;
}

QString storedDefault()
{
    // Reads the settings file itself, not what the program holds in memory. The fallback "(none)"
    // keeps a missing entry apart from one that is present but empty, a difference
    // deleteTheDefaultSet relies on.
    return platform::GetPrivateProfileStringA(QStringLiteral("Options"), QStringLiteral("DefaultLogoSet"),
                                              QStringLiteral("(none)"), 254,
                                              core::organizer().IniPath);
}

QStringList mainEntries(const ui::Principale &main)
{
    // Entries keep the list's own order, so comparing the result checks sorting as well as
    // content.
    QStringList entries;
    for (int i = 0; i < main.ListaLogo->listCount(); ++i)
        entries.append(main.ListaLogo->list(i));
    return entries;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the test
// of the same name. init and cleanup run around every row, so no row sees files or windows of
// another.
class ManagerWritesTest : public QObject {
    Q_OBJECT
private slots:
    // The tests close windows while later ones still need the application; by default Qt would
    // quit once the last window closed.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { window = std::make_unique<ManagerWindow>(); }
    // Runs even when a failed check has returned early from the test, so the windows and machine
    // never outlive their row.
    void cleanup() { window.reset(); }

    void createNewSet_data();
    void createNewSet();
    void createOverAnExistingFolder_data();
    void createOverAnExistingFolder();
    void updateEmptiesASlot();
    void updateUnderANewNameMovesTheFiles();
    void completeToSingleLogoAndBack();
    void renameOntoAnotherSetChangesNothing();
    void writeProtectedFileEndsTheUpdate();
    void deleteAnsweredNo();
    void deleteTheDefaultSet();
    void saveSettingWithASlotEmptied();
    void saveSettingOntoAWriteProtectedFile();
    void operationsInARowActOnTheSetJustWritten();
    void hostileNamesTouchNothing_data();
    void hostileNamesTouchNothing();
    void linkedSetsAreNeverWrittenThrough_data();
    void linkedSetsAreNeverWrittenThrough();

private:
    // Src and Alpha, complete sets; the shared shutting-down logos; Alpha the default.
    bool openLibrary()
    {
        // The sets are written before open(), and a test that wants another set in the list writes
        // it before calling this. The result is returned, not checked here, because QVERIFY leaves
        // its function with a plain return and so cannot be used in one that returns a value.
        window->machine.writePictureSet(QStringLiteral("Src"), WindowMachine::allPictures());
        window->machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
        window->machine.writeSharedLogos();
        // The default is recorded twice, in current.txt and in the settings file, and both name
        // Alpha. Deleting or renaming Alpha therefore reaches beyond its folder, while work on Src
        // does not.
        window->machine.writeFile(Folder + QStringLiteral("current.txt"), "Alpha");
        window->machine.writeSettings("DefaultLogoSet=Alpha\r\n");
        return window->open();
    }

    // Each test's machine, main window and manager.
    std::unique_ptr<ManagerWindow> window;
};

void ManagerWritesTest::createNewSet_data()
{
    // An emptiedSlot of -1 means no slot is emptied. Slots do not follow the alphabetical order of
    // the files: 0 is LOGO.SYS, 1 is LOGOW.SYS and 2 is LOGOS.SYS, so emptying slot 2 leaves
    // LOGO.SYS and LOGOW.SYS.
    QTest::addColumn<bool>("startUpOnly");
    QTest::addColumn<int>("emptiedSlot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("complete") << false << -1 << "Made" << "Made"
                              << QStringList{"LOGO.SYS", "LOGOS.SYS", "LOGOW.SYS"};
    // The one row where the typed and written names differ: "One" becomes "One.sls", and of the
    // three pictures LOGO.SYS alone is written.
    QTest::newRow("single logo, .sls appended")
        << true << -1 << "One" << "One.sls" << QStringList{"LOGO.SYS"};
    QTest::newRow("slot 2 empty") << false << 2 << "Gap" << "Gap" << QStringList{"LOGO.SYS", "LOGOW.SYS"};
    // A typed ".sls" does not turn a complete set into a single logo: the name stays as typed and
    // all three files are written.
    QTest::newRow(".sls typed on a complete set")
        << false << -1 << "Typed.sls" << "Typed.sls" << QStringList{"LOGO.SYS", "LOGOS.SYS", "LOGOW.SYS"};
}

void ManagerWritesTest::createNewSet()
{
    QFETCH(bool, startUpOnly);
    QFETCH(int, emptiedSlot);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QStringList, files);
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Src"));
    if (startUpOnly)
        QTest::mouseClick(window->manager->OptOnlyStart, Qt::LeftButton);
    if (emptiedSlot >= 0)
        QTest::mouseClick(window->manager->DeleteButton[emptiedSlot], Qt::LeftButton);
    // Typed after the option and slot clicks, so the name box holds the row's text when Create
    // runs.
    window->typeName(typed);
    QVERIFY(window->itemEnabled(Item::CreateNewSetItem));
    window->chooseAction(Item::CreateNewSetItem);

    QCOMPARE(filesIn(window->machine, Folder + written), files);
    // The folder was just shown to hold exactly these files, so this loop covers all of them: each
    // must be a byte-for-byte copy of the file in Src.
    for (const QString &file : files)
        QCOMPARE(window->machine.readFile(Folder + written + QLatin1Char('/') + file),
                 window->machine.readFile(Folder + QStringLiteral("Src/") + file));
    QCOMPARE(window->manager->NameLogoSet->text(), written);
    QVERIFY(window->names().contains(written));
    // The new set is now the loaded one with nothing unsaved, so there is nothing to create or
    // update, but it can be deleted.
    QVERIFY(!window->itemEnabled(Item::CreateNewSetItem));
    QVERIFY(!window->itemEnabled(Item::UpdateSetItem));
    QVERIFY(window->itemEnabled(Item::DeleteSetItem));
    QVERIFY(!window->manager->imagesChanged());
    QVERIFY(!window->manager->nameChanged());

    // Closing asks nothing and gives the main window the manager's list.
    QVERIFY(window->closeManager());
    QCOMPARE(mainEntries(*window->main), window->names());
    // The rebuilt list has no selection, and so the previews below must be empty. The caption
    // counts Alpha, Src and the new set, and its leading space is part of the text.
    QCOMPARE(window->main->ListaLogo->listIndex(), -1);
    QCOMPARE(window->main->NumLogo->caption(), QStringLiteral(" 3 logo sets"));
    for (toolkit::ImageBox *preview : window->main->Imag)
        QVERIFY(!preview->hasPicture());
    QCOMPARE(window->messages.asked().size(), 0);
}

void ManagerWritesTest::createOverAnExistingFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("the same name") << "Alpha";
    // On a host that tells letter case apart, ALPHA could be made beside Alpha. The row expects a
    // refusal, with the message spelling the name as typed.
    QTest::newRow("another letter case") << "ALPHA";
    // openLibrary writes this file, so the name is taken by something that is not a folder.
    QTest::newRow("a file of the program folder") << "current.txt";
}

// A folder or file of that name exists: the message with the typed name, nothing
// created, no entry added, and the operation ends where it was.
void ManagerWritesTest::createOverAnExistingFolder()
{
    QFETCH(QString, typed);
    QVERIFY(openLibrary());
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    window->chooseSet(QStringLiteral("Src"));
    window->typeName(typed);
    window->messages.expect(directoryQuestion(typed));
    window->chooseAction(Item::CreateNewSetItem);
    QVERIFY(window->messages.verifyAllAsked());
    QCOMPARE(TreeSnapshot::of(window->machine.folder()).differencesFrom(before), QStringList());
    QCOMPARE(window->names(), QStringList({"Alpha", "Src"}));
    // The flag is set although nothing was written: a refused Create counts as an attempt, unlike
    // a deletion answered No, which leaves it clear.
    QVERIFY(window->manager->setsChanged());
    QVERIFY(window->itemEnabled(Item::CreateNewSetItem));
    QCOMPARE(window->manager->loadedSetName(), QStringLiteral("Src"));
}

void ManagerWritesTest::updateEmptiesASlot()
{
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Alpha"));
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    // Slot 1 is LOGOW.SYS. The name is left alone, so Update is offered and Create is not.
    QTest::mouseClick(window->manager->DeleteButton[1], Qt::LeftButton);
    QVERIFY(window->itemEnabled(Item::UpdateSetItem));
    QVERIFY(!window->itemEnabled(Item::CreateNewSetItem));
    window->chooseAction(Item::UpdateSetItem);
    // Exactly one path may differ: the other two pictures, the settings file and current.txt must
    // not be touched.
    QCOMPARE(changedPaths(TreeSnapshot::of(window->machine.folder()), before),
             QStringList{Folder + QStringLiteral("Alpha/LOGOW.SYS")});
    QVERIFY(!window->machine.exists(Folder + QStringLiteral("Alpha/LOGOW.SYS")));
}

void ManagerWritesTest::updateUnderANewNameMovesTheFiles()
{
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Alpha"));
    // Inode and bytes are taken before the rename, as the old path is gone afterwards.
    const quint64 inode = inodeOf(window->machine, Folder + QStringLiteral("Alpha/LOGOW.SYS"));
    const QByteArray bytes = window->machine.readFile(Folder + QStringLiteral("Alpha/LOGOW.SYS"));
    window->typeName(QStringLiteral("Renamed"));
    window->chooseAction(Item::UpdateSetItem);

    QVERIFY(!window->machine.exists(Folder + QStringLiteral("Alpha")));
    QCOMPARE(filesIn(window->machine, Folder + QStringLiteral("Renamed")),
             QStringList({"LOGO.SYS", "LOGOS.SYS", "LOGOW.SYS"}));
    // Unchanged pictures moved with the folder: never copied.
    QCOMPARE(inodeOf(window->machine, Folder + QStringLiteral("Renamed/LOGOW.SYS")), inode);
    QCOMPARE(window->machine.readFile(Folder + QStringLiteral("Renamed/LOGOW.SYS")), bytes);
    QCOMPARE(window->names(), QStringList({"Renamed", "Src"}));
    // Alpha was the default set: the label follows it, and so does the settings file.
    QCOMPARE(window->main->DefaultLogo->caption(), QStringLiteral("Renamed"));
    QCOMPARE(storedDefault(), QStringLiteral("Renamed"));
    QCOMPARE(window->manager->loadedSetName(), QStringLiteral("Renamed"));

    // Back to a complete set of the old name through a single-logo set.
    QTest::mouseClick(window->manager->OptOnlyStart, Qt::LeftButton);
    // No set is chosen again: this update works on the set just renamed. Its name gains ".sls",
    // the two pictures besides LOGO.SYS go, and the default follows a second time, from Renamed to
    // Renamed.sls.
    window->chooseAction(Item::UpdateSetItem);
    QCOMPARE(filesIn(window->machine, Folder + QStringLiteral("Renamed.sls")), QStringList({"LOGO.SYS"}));
    QCOMPARE(window->main->DefaultLogo->caption(), QStringLiteral("Renamed.sls"));
    QCOMPARE(window->messages.asked().size(), 0);
}

void ManagerWritesTest::completeToSingleLogoAndBack()
{
    // Sets up its own library instead of calling openLibrary: Alpha is the one set, and
    // SearchLogoPath names a folder holding the picture that is added later.
    window->machine.makeFolder(QStringLiteral("C/Pics"));
    window->machine.writeFile(QStringLiteral("C/Pics/GOOD.BMP"), testbitmaps::bootPicture());
    window->machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    window->machine.writeSettings("DefaultLogoSet=Alpha\r\nSearchLogoPath=C:\\Pics\r\n");
    QVERIFY(window->open());
    // Kept to show that LOGO.SYS comes through both folder renames, Alpha to Alpha.sls and back,
    // with its bytes unchanged.
    const QByteArray startUp = window->machine.readFile(Folder + QStringLiteral("Alpha/LOGO.SYS"));

    window->chooseSet(QStringLiteral("Alpha"));
    QTest::mouseClick(window->manager->OptOnlyStart, Qt::LeftButton);
    window->chooseAction(Item::UpdateSetItem);
    QVERIFY(!window->machine.exists(Folder + QStringLiteral("Alpha")));
    QCOMPARE(filesIn(window->machine, Folder + QStringLiteral("Alpha.sls")), QStringList({"LOGO.SYS"}));
    QCOMPARE(window->names(), QStringList({"Alpha.sls"}));
    QCOMPARE(window->main->DefaultLogo->caption(), QStringLiteral("Alpha.sls"));

    // Back: the option drops ".sls" from the name, two pictures join, and the update
    // renames the folder and copies them in.
    QTest::mouseClick(window->manager->OptCompSet, Qt::LeftButton);
    QCOMPARE(window->manager->NameLogoSet->text(), QStringLiteral("Alpha"));
    window->pointAt(QStringLiteral("GOOD.BMP"));
    // The same picture goes into slots 1 and 2, while slot 0 keeps the start-up logo that the
    // single-logo set still had.
    QTest::mouseClick(window->manager->AddButton[1], Qt::LeftButton);
    QTest::mouseClick(window->manager->AddButton[2], Qt::LeftButton);
    window->chooseAction(Item::UpdateSetItem);
    QVERIFY(!window->machine.exists(Folder + QStringLiteral("Alpha.sls")));
    QCOMPARE(filesIn(window->machine, Folder + QStringLiteral("Alpha")),
             QStringList({"LOGO.SYS", "LOGOS.SYS", "LOGOW.SYS"}));
    QCOMPARE(window->machine.readFile(Folder + QStringLiteral("Alpha/LOGO.SYS")), startUp);
    QCOMPARE(window->machine.readFile(Folder + QStringLiteral("Alpha/LOGOW.SYS")), testbitmaps::bootPicture());
    QCOMPARE(window->names(), QStringList({"Alpha"}));
    QCOMPARE(window->main->DefaultLogo->caption(), QStringLiteral("Alpha"));
    QCOMPARE(storedDefault(), QStringLiteral("Alpha"));
    QCOMPARE(window->messages.asked().size(), 0);
}

void ManagerWritesTest::renameOntoAnotherSetChangesNothing()
{
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Alpha"));
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    window->typeName(QStringLiteral("Src"));
    window->messages.expect(directoryQuestion(QStringLiteral("Src")));
    window->chooseAction(Item::UpdateSetItem);
    QVERIFY(window->messages.verifyAllAsked());
    QCOMPARE(TreeSnapshot::of(window->machine.folder()).differencesFrom(before), QStringList());
    QCOMPARE(window->names(), QStringList({"Alpha", "Src"}));
    // Set by the refused rename as well, although the disk is unchanged.
    QVERIFY(window->manager->setsChanged());
    // It ended early: the menu stays as it was, so closing asks.
    QVERIFY(window->itemEnabled(Item::UpdateSetItem));
    // This form gives just the text and the answer. Yes discards the typed name and lets the
    // window close.
    window->messages.expect(DiscardQuestion, MessageResult::Yes);
    QVERIFY(window->closeManager());
    QCOMPARE(mainEntries(*window->main), QStringList({"Alpha", "Src"}));
}

void ManagerWritesTest::writeProtectedFileEndsTheUpdate()
{
    QVERIFY(openLibrary());
    // Protected before the snapshot is taken, so the change of attribute is not counted as a
    // difference.
    QVERIFY(platform::SetAttr(QStringLiteral("C:\\Bootcur\\Alpha\\LOGO.SYS"), platform::AttributeReadOnly).ok());
    window->chooseSet(QStringLiteral("Alpha"));
    // Slot 0 is the protected LOGO.SYS and is handled before slot 2, LOGOS.SYS. The failure
    // therefore comes while LOGOS.SYS is still in place.
    QTest::mouseClick(window->manager->DeleteButton[0], Qt::LeftButton);
    QTest::mouseClick(window->manager->DeleteButton[2], Qt::LeftButton);
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    window->messages.expect(directoryQuestion(QStringLiteral("Alpha")));
    window->chooseAction(Item::UpdateSetItem);
    QVERIFY(window->messages.verifyAllAsked());
    // It ended at the first step: LOGOS.SYS, emptied too, is still there.
    QCOMPARE(TreeSnapshot::of(window->machine.folder()).differencesFrom(before), QStringList());
    QVERIFY(window->itemEnabled(Item::UpdateSetItem));
}

void ManagerWritesTest::deleteAnsweredNo()
{
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Src"));
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    // The full form is used here, so the title, buttons and icon of the deletion question are
    // spelled out once; the other tests give its text and answer alone.
    window->messages.expect({deleteQuestion(QStringLiteral("Src")), QStringLiteral("Confirm deletions"),
                             common::MessageButtons::YesNo, common::MessageIcon::Question, MessageResult::No});
    window->chooseAction(Item::DeleteSetItem);
    QVERIFY(window->messages.verifyAllAsked());
    QCOMPARE(window->messages.asked().first().defaultButton, 0);
    QCOMPARE(TreeSnapshot::of(window->machine.folder()).differencesFrom(before), QStringList());
    QCOMPARE(window->names(), QStringList({"Alpha", "Src"}));
    // Answering No stops the operation before it counts as a change, and the set stays loaded and
    // deletable.
    QVERIFY(!window->manager->setsChanged());
    QVERIFY(window->itemEnabled(Item::DeleteSetItem));
}

void ManagerWritesTest::deleteTheDefaultSet()
{
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Alpha"));
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    window->messages.expect(deleteQuestion(QStringLiteral("Alpha")), MessageResult::Yes);
    window->chooseAction(Item::DeleteSetItem);
    QVERIFY(window->messages.verifyAllAsked());

    const QStringList changed = changedPaths(TreeSnapshot::of(window->machine.folder()), before);
    // Besides the folder and its three pictures, both records of the default change. The list
    // follows path order, in which capitals come before small letters, so Alpha precedes
    // bootcur.ini.
    QCOMPARE(changed, QStringList({Folder + "Alpha", Folder + "Alpha/LOGO.SYS", Folder + "Alpha/LOGOS.SYS",
                                   Folder + "Alpha/LOGOW.SYS", Folder + "bootcur.ini",
                                   Folder + "current.txt"}));
    // changedPaths gives no kind of change, so this check is what shows that current.txt was
    // removed and not rewritten.
    QVERIFY(!window->machine.exists(Folder + QStringLiteral("current.txt")));
    QCOMPARE(window->main->DefaultLogo->caption(), QStringLiteral("<Don't know>"));
    // An empty result means the entry is still there without a value; had it been removed,
    // storedDefault would return "(none)".
    QCOMPARE(storedDefault(), QString());
    QCOMPARE(window->names(), QStringList({"Src"}));
    QCOMPARE(window->manager->loadedSetName(), QString());
    QVERIFY(!window->itemEnabled(Item::DeleteSetItem));
    // Each slot must lose its path along with its picture, or it would still refer to a file of
    // the deleted folder.
    for (toolkit::ImageBox *slot : window->manager->ImgPreview) {
        QVERIFY(!slot->hasPicture());
        QCOMPARE(slot->path(), QString());
    }
    QVERIFY(window->closeManager());
    QCOMPARE(mainEntries(*window->main), QStringList({"Src"}));
    // One set left, so the caption takes the singular.
    QCOMPARE(window->main->NumLogo->caption(), QStringLiteral(" 1 logo set"));
}

void ManagerWritesTest::saveSettingWithASlotEmptied()
{
    QVERIFY(openLibrary());
    // Switches the manager from sets to the shared shutting-down logos, which lie directly in
    // C:\Bootcur. The action button then saves at once instead of opening the menu, and the name
    // box is disabled.
    QTest::mouseClick(window->manager->OptDefShut, Qt::LeftButton);
    QCOMPARE(window->manager->ActButton->text(), QStringLiteral("Save se&tting"));
    QVERIFY(!window->manager->NameLogoSet->isEnabled());
    // The colour is the one given to the shared LOGOS.SYS, so the slot shows that file and not a
    // set's picture of the same name.
    QCOMPARE(window->slotColour(2), WindowMachine::colourOf(QStringLiteral("shared/LOGOS.SYS")));
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    QTest::mouseClick(window->manager->DeleteButton[2], Qt::LeftButton);
    QTest::mouseClick(window->manager->ActButton, Qt::LeftButton);
    // The path has no set name in it: the LOGOS.SYS files inside Alpha and Src must stay.
    QCOMPARE(changedPaths(TreeSnapshot::of(window->machine.folder()), before),
             QStringList{Folder + QStringLiteral("LOGOS.SYS")});
    QVERIFY(window->manager->setsChanged());
    QVERIFY(window->itemEnabled(Item::DeleteSetItem));
    // No question on closing, and the main window's list is rebuilt.
    QVERIFY(window->closeManager());
    QCOMPARE(window->messages.asked().size(), 0);
    QCOMPARE(mainEntries(*window->main), QStringList({"Alpha", "Src"}));
    QCOMPARE(window->main->ListaLogo->listIndex(), -1);
}

void ManagerWritesTest::saveSettingOntoAWriteProtectedFile()
{
    QVERIFY(openLibrary());
    QVERIFY(platform::SetAttr(QStringLiteral("C:\\Bootcur\\LOGOW.SYS"), platform::AttributeReadOnly).ok());
    QTest::mouseClick(window->manager->OptDefShut, Qt::LeftButton);
    // Slot 1 is the protected LOGOW.SYS and slot 2 is LOGOS.SYS. Equal snapshots show that the
    // failure on the first also kept the second from being removed.
    QTest::mouseClick(window->manager->DeleteButton[1], Qt::LeftButton);
    QTest::mouseClick(window->manager->DeleteButton[2], Qt::LeftButton);
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());
    // The message quotes the name box even while it is disabled, so the expected name is read from
    // there.
    window->messages.expect(directoryQuestion(window->manager->NameLogoSet->text()));
    QTest::mouseClick(window->manager->ActButton, Qt::LeftButton);
    QVERIFY(window->messages.verifyAllAsked());
    QCOMPARE(TreeSnapshot::of(window->machine.folder()).differencesFrom(before), QStringList());
}

// A Create, then an Update and a Delete set: each acts on the set just written, never on
// the set loaded before it, whose entry has moved meanwhile.
void ManagerWritesTest::operationsInARowActOnTheSetJustWritten()
{
    // Written before openLibrary opens the window, and named to sort last: Alpha is 0, Src 1 and
    // Zulu 2. Creating Beta at 1 pushes Src to 2 and Zulu to 3, so an operation still using the
    // old index 2 would hit Src.
    window->machine.writePictureSet(QStringLiteral("Zulu"), WindowMachine::allPictures());
    QVERIFY(openLibrary());
    window->chooseSet(QStringLiteral("Zulu"));
    QCOMPARE(window->manager->selectedSetIndex(), 2);
    window->typeName(QStringLiteral("Beta"));
    window->chooseAction(Item::CreateNewSetItem);
    QCOMPARE(window->names(), QStringList({"Alpha", "Beta", "Src", "Zulu"}));
    QCOMPARE(window->manager->newSetIndex(), 1);

    // A new snapshot before each operation keeps its list of changes free of those made by the one
    // before.
    const TreeSnapshot afterCreate = TreeSnapshot::of(window->machine.folder());
    QTest::mouseClick(window->manager->DeleteButton[2], Qt::LeftButton);
    QVERIFY(window->itemEnabled(Item::UpdateSetItem));
    window->chooseAction(Item::UpdateSetItem);
    QCOMPARE(changedPaths(TreeSnapshot::of(window->machine.folder()), afterCreate),
             QStringList{Folder + QStringLiteral("Beta/LOGOS.SYS")});
    QCOMPARE(window->names(), QStringList({"Alpha", "Beta", "Src", "Zulu"}));

    const TreeSnapshot afterUpdate = TreeSnapshot::of(window->machine.folder());
    window->messages.expect(deleteQuestion(QStringLiteral("Beta")), MessageResult::Yes);
    window->chooseAction(Item::DeleteSetItem);
    // Two pictures are listed, since the update had already removed LOGOS.SYS. The settings file
    // and current.txt are absent because Alpha, not Beta, is the default.
    QCOMPARE(changedPaths(TreeSnapshot::of(window->machine.folder()), afterUpdate),
             QStringList({Folder + "Beta", Folder + "Beta/LOGO.SYS", Folder + "Beta/LOGOW.SYS"}));
    QCOMPARE(window->names(), QStringList({"Alpha", "Src", "Zulu"}));
    QCOMPARE(window->manager->NameLogoSet->text(), QString());
    QVERIFY(window->closeManager());
    QCOMPARE(mainEntries(*window->main), QStringList({"Alpha", "Src", "Zulu"}));
}

void ManagerWritesTest::hostileNamesTouchNothing_data()
{
    QTest::addColumn<QString>("name");
    // Covers parent folders, both kinds of slash, absolute and drive paths, device names in
    // several letter cases and with an extension, trailing dots and blanks, wildcards and other
    // reserved characters, text outside ASCII and a leading dot.
    for (const char *name : {"..", ".", "..\\WINDOWS", "..\\..\\x", "a\\b", "a/b", "/tmp/x", "C:",
                             "C:\\Evil", "Z:x", "\\\\host\\share", "CON", "nul", "Com1", "LPT1.sls",
                             "aux.txt", "trailing.", "trailing ", "a*b", "a?b", "a<b", "a>b", "a|b",
                             "a\"b", "\xe4\xb8\xad\xe6\x96\x87", ".hidden"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// Each name is refused with the directory message by Create and by an Update's rename,
// and the whole machine folder stays as it was.
void ManagerWritesTest::hostileNamesTouchNothing()
{
    QFETCH(QString, name);
    QVERIFY(openLibrary());
    const TreeSnapshot before = TreeSnapshot::of(window->machine.folder());

    window->chooseSet(QStringLiteral("Src"));
    window->typeName(name);
    // Makes sure the box took the name unaltered; if it dropped a character, such as the blank in
    // "trailing ", the refusals below would be about another name.
    QCOMPARE(window->manager->NameLogoSet->text(), name);
    window->messages.expect(directoryQuestion(name));
    window->chooseAction(Item::CreateNewSetItem);
    // The refused Create leaves Src loaded and the name in the box, so Update can try the same
    // name as a rename without typing it again.
    window->messages.expect(directoryQuestion(name));
    window->chooseAction(Item::UpdateSetItem);
    QVERIFY(window->messages.verifyAllAsked());
    QCOMPARE(TreeSnapshot::of(window->machine.folder()).differencesFrom(before), QStringList());
    QCOMPARE(window->names(), QStringList({"Alpha", "Src"}));
}

// How a test reaches one write of the manager: the set it loads (or none), what it does
// in the window, and the name the directory message then gives.
enum class LinkedWrite { UpdateEmptied, UpdateStartUpOnly, Rename, CreateInto, SaveSetting };
// Lets the enum travel through a test data column. The macro has to stand outside any namespace
// and after the enum is defined.
Q_DECLARE_METATYPE(LinkedWrite)

void ManagerWritesTest::linkedSetsAreNeverWrittenThrough_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<LinkedWrite>("write");
    QTest::addColumn<QString>("named");
    QTest::newRow("update a set linked to the Windows folder, slot 1 emptied")
        << "Shared" << LinkedWrite::UpdateEmptied << "Shared";
    // The message gives the name the set would have had, so it ends in ".sls" although the loaded
    // set is Shared.
    QTest::newRow("update it as a start-up logo only") << "Shared" << LinkedWrite::UpdateStartUpOnly << "Shared.sls";
    QTest::newRow("rename it") << "Shared" << LinkedWrite::Rename << "Other";
    QTest::newRow("create into it") << "Src" << LinkedWrite::CreateInto << "Shared";
    QTest::newRow("update a set whose picture links to the system's")
        << "Files" << LinkedWrite::UpdateEmptied << "Files";
    // The expected name of this row is not used as written: the test replaces it with the text of
    // the name box.
    QTest::newRow("save setting over a shutting-down logo linked to the system's")
        << "" << LinkedWrite::SaveSetting << "";
}

// A set folder that is a link, or whose pictures link outside it: each write of the
// manager ends on the directory message, and no file changes, the system's least.
void ManagerWritesTest::linkedSetsAreNeverWrittenThrough()
{
    QFETCH(QString, set);
    QFETCH(LinkedWrite, write);
    QFETCH(QString, named);
    WindowMachine &machine = window->machine;
    machine.writeSystemBitmaps(WindowMachine::allPictures());
    // QFile::link takes the target first. Shared then looks like a complete set, but its pictures
    // are the files in the Windows folder.
    QVERIFY(QFile::link(machine.hostPath(QStringLiteral("C/WINDOWS")), machine.hostPath(Folder + "Shared")));
    machine.makeFolder(Folder + QStringLiteral("Files"));
    // Here the folder is real and one picture is a link: LOGOW.SYS, the file of slot 1, which the
    // update then tries to empty.
    QVERIFY(QFile::link(machine.hostPath(QStringLiteral("C/WINDOWS/LOGOW.SYS")), machine.hostPath(Folder + "Files/LOGOW.SYS")));
    machine.writeFile(Folder + QStringLiteral("Files/LOGO.SYS"), WindowMachine::bitmapOf(QStringLiteral("Files/LOGO.SYS")));
    QVERIFY(openLibrary());
    // QFile::link does not replace an existing file, so the shared logo that openLibrary wrote has
    // to go first.
    QFile::remove(machine.hostPath(Folder + QStringLiteral("LOGOW.SYS")));
    QVERIFY(QFile::link(machine.hostPath(QStringLiteral("C/WINDOWS/LOGOW.SYS")), machine.hostPath(Folder + "LOGOW.SYS")));
    // The link was made directly on the host after the windows opened, so folder listings the
    // platform layer may still hold are dropped. The snapshot follows, to include the links.
    platform::forgetFolderListings();
    const TreeSnapshot before = TreeSnapshot::of(machine.folder());

    if (!set.isEmpty())
        window->chooseSet(set);
    switch (write) {
    case LinkedWrite::UpdateEmptied:
        QTest::mouseClick(window->manager->DeleteButton[1], Qt::LeftButton);
        break;
    case LinkedWrite::UpdateStartUpOnly:
        QTest::mouseClick(window->manager->OptOnlyStart, Qt::LeftButton);
        break;
    case LinkedWrite::Rename:
    case LinkedWrite::CreateInto:
        window->typeName(named);
        break;
    case LinkedWrite::SaveSetting:
        QTest::mouseClick(window->manager->OptDefShut, Qt::LeftButton);
        QTest::mouseClick(window->manager->DeleteButton[1], Qt::LeftButton);
        // Read after the option is clicked, since that click decides what the box shows.
        named = window->manager->NameLogoSet->text();
        break;
    }
    // Queued after the switch, because the save case sets its name there, and before the click
    // below that raises the message.
    window->messages.expect(directoryQuestion(named));
    if (write == LinkedWrite::SaveSetting)
        QTest::mouseClick(window->manager->ActButton, Qt::LeftButton);
    else
        window->chooseAction(write == LinkedWrite::CreateInto ? Item::CreateNewSetItem : Item::UpdateSetItem);
    QVERIFY(window->messages.verifyAllAsked());
    // The snapshot starts at the machine's folder, so it also covers C/WINDOWS, where the links
    // lead.
    QCOMPARE(TreeSnapshot::of(machine.folder()).differencesFrom(before), QStringList());
}

// Supplies the program's main for this class. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
BOOTCUR_CLASSIC_TEST_MAIN(ManagerWritesTest)
#include "tst_ManagerWrites.moc"
