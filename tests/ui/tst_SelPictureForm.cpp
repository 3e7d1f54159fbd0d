/*
 * Drives ui::SelPictureForm through simulated mouse clicks, key presses and file drags, then
 * compares its controls, flags, action menu and message boxes with the expected state. A test
 * usually writes picture sets, folders and settings to the machine of its ManagerWindow, opens the
 * manager, acts on it, and reads the result back from the form or from core::organizer(). The
 * order matters: settings and files have to be in place before the window opens, and a message box
 * has to be announced with expect() before the action that raises it. Hooks stand in for modal
 * loops, drags and the help viewer where a test has to observe them.
 */
#include "common/AddBackslash.h"
#include "common/Pointer.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestBitmaps.h"
#include "tests/ui/ManagerWindow.h"
#include "toolkit/DirListBox.h"
#include "toolkit/DriveListBox.h"
#include "toolkit/FileDrag.h"
#include "toolkit/FileListBox.h"
#include "toolkit/Form.h"
#include "toolkit/Frame.h"
#include "toolkit/HelpViewer.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Modal.h"
#include "toolkit/OptionButton.h"
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

using Item = ui::SelPictureForm::ActionItem;
using common::MessageResult;

namespace {

// ImageInfo is written in this colour both when no picture could be read and when a picture was
// read but rejected; the caption tells the two apart.
const QColor DarkRed(192, 0, 0);
const QColor Green(0, 128, 0);
const QString NoImage = QStringLiteral("None image selected");
const QString DiscardQuestion =
    QStringLiteral("You haven't saved the last changes. Would you like to discard them?");
// The tests use this message as proof that a double-click got as far as starting Paint. Where a
// double-click must do nothing, they check that no message was asked at all.
const QString PaintMissing = QStringLiteral(
    "Cannot find Paint! If you want to edit your logos install it from Add/Remove Software from "
    "the Control Panel.");

// Takes left, top, width and height in twips, not pixels and not right and bottom edges, so a
// rectangle can be compared directly with what Form::twipsOf returns.
QRect twips(int left, int top, int width, int height) { return QRect(left, top, width, height); }

} // namespace

// Qt Test calls the private slots in the order of declaration, with init() and cleanup() around
// each test and around each row of a _data table. A slot whose name ends in _data supplies the
// rows for the test of the same name.
class SelPictureFormTest : public QObject {
    Q_OBJECT
private slots:
    // Qt quits the application by default when its last window closes. These tests close windows
    // again and again in one process, so that has to be switched off first.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // A new object per test, and per data row, keeps the flags and selections of one run out of
    // the next.
    void init() { window = std::make_unique<ManagerWindow>(); }
    // This runs after a failed test too, because a failing QVERIFY merely returns from the test
    // function. The hooks capture locals of the test by reference, so they must not stay installed
    // for the next one.
    void cleanup()
    {
        window.reset();
        toolkit::setFileDragHook(nullptr);
        toolkit::setHelpHook(nullptr);
        toolkit::setModalHook(nullptr);
    }

    void opensAsDescribed();
    void opensFromTheMainWindowModally();
    void preselectsTheMainWindowsSet();
    void checkBtnStatusTable_data();
    void checkBtnStatusTable();
    void loadingASingleLogoSet();
    void loadingACompleteSetWithAGap();
    void completeSetAfterASingleLogoSet();
    void deleteOnAnEmptySlot();
    void openingOnADeletedBrowseDir();
    void driveNotReady();
    void closingWithUnsavedChanges();
    void closingWithNothingToSave();
    void f1OpensTopic12AndTheViewerTakesInput();
    void imageCheck_data();
    void imageCheck();
    void rejectedPictureOpensInPaintButStartsNoDrag();
    void failedFileOpensNothing();
    void keysRunTheCheckAndF5ReadsTheFolderAgain();
    void dragAndDrop_data();
    void dragAndDrop();
    void addWhenTheFileNoLongerLoads();

private:
    // A folder C:\Pics of bitmaps the tests write, where the manager opens.
    bool openOnPictures(const QList<QPair<QString, QByteArray>> &files)
    {
        window->machine.makeFolder(QStringLiteral("C/Pics"));
        // Written before the caller's files, so a caller that passes its own GOOD.BMP replaces
        // this one.
        window->machine.writeFile(QStringLiteral("C/Pics/GOOD.BMP"), testbitmaps::bootPicture());
        for (const auto &file : files)
            window->machine.writeFile(QStringLiteral("C/Pics/") + file.first, file.second);
        // This setting decides the folder the manager starts in, so it has to be written before
        // open().
        window->machine.writeSettings("SearchLogoPath=C:\\Pics\r\n");
        // The manager is dereferenced only once open() has succeeded. The path check catches a
        // manager that opened but fell back to another folder.
        return window->open() && window->manager->File1->path() == QLatin1String("C:\\Pics");
    }

    // Each test's machine, main window and manager.
    std::unique_ptr<ManagerWindow> window;
};

// Pins the state right after opening with empty settings: no set, no picture, no name. The other
// tests take this state as their starting point.
void SelPictureFormTest::opensAsDescribed()
{
    window->machine.writeSettings("");
    QVERIFY(window->open());
    ui::SelPictureForm &form = *window->manager;
    QCOMPARE(form.windowTitle(), QStringLiteral("Manage your logo files"));
    QCOMPARE(form.size(), QSize(454, 335));
    // The title bar offers no close button, system menu or size buttons, while the window type is
    // still a plain dialog.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    QCOMPARE(form.helpContext(), 12);
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);

    // Places are relative to the parent control. The option buttons lie inside TypeFrame, so
    // OptDefShut at top 780 with height 255 ends at 1035, within the frame's height of 1095.
    struct Place {
        QWidget *control;
        QRect place;
    } const places[] = {
        {form.File1, twips(120, 120, 1935, 2400)},      {form.Dir1, twips(2160, 120, 1935, 2055)},
        {form.Drive1, twips(2160, 2280, 1935, 315)},    {form.CurView, twips(4200, 120, 2535, 2055)},
        {form.ImageInfo, twips(4200, 2280, 1935, 255)}, {form.TypeFrame, twips(4200, 2640, 2535, 1095)},
        {form.OptOnlyStart, twips(120, 290, 1695, 255)}, {form.OptCompSet, twips(120, 540, 1335, 255)},
        {form.OptDefShut, twips(120, 780, 2295, 255)},  {form.Label3, twips(4200, 3840, 1695, 255)},
        {form.NameLogoSet, twips(4200, 4080, 2415, 315)}, {form.ActButton, twips(4200, 4560, 1215, 375)},
        {form.CloseButton, twips(5520, 4560, 1215, 375)}, {form.LblNotAval[0], twips(130, 3600, 1200, 495)},
        {form.LblNotAval[1], twips(1560, 3600, 975, 495)}, {form.LblNotAval[2], twips(2880, 3600, 975, 495)},
    };
    for (const Place &place : places)
        QCOMPARE(toolkit::Form::twipsOf(place.control), place.place);
    for (int i = 0; i < 3; ++i) {
        // The three slots form columns 1320 twips apart: 120, 1440 and 2760. With a width of 1215
        // that leaves a gap of 105 between them.
        const int left = 120 + 1320 * i;
        QCOMPARE(toolkit::Form::twipsOf(form.AddButton[i]), twips(left, 2760, 1215, 375));
        QCOMPARE(toolkit::Form::twipsOf(form.ImgPreview[i]), twips(left, 3240, 1215, 1215));
        QCOMPARE(toolkit::Form::twipsOf(form.DeleteButton[i]), twips(left, 4560, 1215, 375));
        QCOMPARE(form.AddButton[i]->text(), QStringLiteral("Add"));
        // Add waits for an accepted picture, and none has been checked yet.
        QVERIFY(!form.AddButton[i]->isEnabled());
        QCOMPARE(form.DeleteButton[i]->text(), QStringLiteral("Delete"));
        // Delete starts enabled although the slots are empty. Loading a set that lacks a file is
        // what disables it, as loadingACompleteSetWithAGap shows.
        QVERIFY(form.DeleteButton[i]->isEnabled());
        QVERIFY(form.ImgPreview[i]->hasSingleBorder());
        QVERIFY(!form.ImgPreview[i]->hasPicture());
        // isHidden() asks about the label's own state, whereas isVisible() would also depend on
        // its parents being shown.
        QVERIFY(form.LblNotAval[i]->isHidden());
        QCOMPARE(form.LblNotAval[i]->foreColor(), QColor(0, 0, 255));
        QCOMPARE(form.LblNotAval[i]->font().pixelSize(), 13);
        // The label takes the place of a slot the set type doesn't use. Slot 0 drops out for a set
        // of shutting down logos, slots 1 and 2 for a start up logo alone.
        QCOMPARE(form.LblNotAval[i]->caption(),
                 i == 0 ? QStringLiteral("Only shutting down logos") : QStringLiteral("Only start up logo"));
    }
    QCOMPARE(form.ImageInfo->caption(), NoImage);
    QCOMPARE(form.ImageInfo->foreColor(), DarkRed);
    QVERIFY(form.CurView->hasSingleBorder());
    QVERIFY(!form.CurView->hasPicture());
    QCOMPARE(form.TypeFrame->caption(), QStringLiteral("Choose type of logo set"));
    QCOMPARE(form.OptOnlyStart->text(), QStringLiteral("Only &start up logo"));
    QCOMPARE(form.OptCompSet->text(), QStringLiteral("Co&mplete set"));
    QCOMPARE(form.OptDefShut->text(), QStringLiteral("De&fault shutting down logos"));
    QVERIFY(form.OptCompSet->value() && !form.OptOnlyStart->value() && !form.OptDefShut->value());
    QCOMPARE(form.Label3->caption(), QStringLiteral("&Name of the Logo set:"));
    QCOMPARE(form.NameLogoSet->text(), QString());
    QVERIFY(form.NameLogoSet->isEnabled());
    QCOMPARE(form.ActButton->text(), QStringLiteral("Ac&tion..."));
    QCOMPARE(form.CloseButton->text(), QStringLiteral("&Close"));

    QCOMPARE(form.mnuAction->menu()->title(), QStringLiteral("Action"));
    // The ampersands mark the access keys and are part of the caption, so they are compared as
    // well.
    const QStringList items{"Create n&ew set", "Up&date set", "D&elete set", "Clear &all images"};
    QCOMPARE(form.mnuAction->itemCount(), 4);
    for (int item = 0; item < 4; ++item) {
        QCOMPARE(form.mnuAction->itemCaption(item), items[item]);
        // With no set loaded, no name typed and no image changed, no action applies yet.
        QVERIFY(!form.mnuAction->isItemEnabled(item));
    }
    QVERIFY(!form.GoodBMP());
    QVERIFY(!form.badImageLoaded());
    QVERIFY(!form.setsChanged());
    QCOMPARE(form.currentFile(), QString());
    // The drag icon comes in both sizes.
    QVERIFY(form.dragIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(form.dragIcon().availableSizes().contains(QSize(16, 16)));
}

// Goes through the real AddLogoButton of a main window of its own, instead of having ManagerWindow
// open the manager.
void SelPictureFormTest::opensFromTheMainWindowModally()
{
    QVERIFY(window->machine.start());
    ui::Principale main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QString seen;
    // Starts with a value the later comparison rejects, so the test passes only if the hook really
    // saw the manager and read the pointer.
    common::MousePointer pointer = common::MousePointer::Hourglass;
    // The hook shows and closes the manager itself, so the click comes back without a user. The
    // cast lets other modal windows pass untouched.
    toolkit::setModalHook([&](QWidget *shown) {
        if (auto *manager = qobject_cast<ui::SelPictureForm *>(shown)) {
            seen = manager->windowTitle();
            pointer = common::mousePointer();
            manager->show();
            manager->close();
        }
        return 0;
    });
    QTest::mouseClick(main.AddLogoButton, Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("Manage your logo files"));
    QCOMPARE(pointer, common::MousePointer::Default);
    // Checked again after the manager has closed, so an hourglass left behind by the main window
    // would show as well.
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);
}

void SelPictureFormTest::preselectsTheMainWindowsSet()
{
    window->machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    window->machine.writePictureSet(QStringLiteral("beta.sls"), {QStringLiteral("LOGO.SYS")});
    window->machine.writePictureSet(QStringLiteral("Gamma"), WindowMachine::allPictures());
    // The default set is the middle one of three, so a manager that merely took the first or last
    // entry would fail.
    window->machine.writeSettings("DefaultLogoSet=beta.sls\r\n");
    QVERIFY(window->open());
    QCOMPARE(window->names(), QStringList({"Alpha", "beta.sls", "Gamma"}));
    QCOMPARE(window->manager->NameLogoSet->listIndex(), 1);
    QCOMPARE(window->manager->NameLogoSet->text(), QStringLiteral("beta.sls"));
    QCOMPARE(window->manager->loadedSetName(), QStringLiteral("beta.sls"));
    QCOMPARE(window->manager->selectedSetIndex(), 1);
    // The set holds LOGO.SYS alone, so loading it has to switch the type from the initial complete
    // set to start up only.
    QVERIFY(window->manager->OptOnlyStart->value());
    // The expected colour is derived from set name and file name together, which shows that the
    // slot got the picture of this set and not the LOGO.SYS of a neighbour.
    QCOMPARE(window->slotColour(0), WindowMachine::colourOf(QStringLiteral("beta.sls/LOGO.SYS")));
    // Loading a set fills slots and switches the type, but it must not count as a change by the
    // user.
    QVERIFY(!window->manager->imagesChanged());
    QVERIFY(window->itemEnabled(Item::DeleteSetItem));
}

void SelPictureFormTest::checkBtnStatusTable_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("images");
    QTest::addColumn<bool>("name");
    QTest::addColumn<bool>("text");
    // Each of the three items: 1 enabled, 0 disabled, -1 unchanged.
    QTest::addColumn<int>("create");
    QTest::addColumn<int>("update");
    QTest::addColumn<int>("remove");
    // Rules behind the rows: Update is enabled with a set loaded and otherwise left alone. Delete
    // is disabled once images or name have changed and otherwise left alone. Create depends on the
    // text alone without a set; with one, it is off only when the images changed but the name did
    // not.
    QTest::newRow("loaded, nothing changed") << true << false << false << true << 1 << 1 << -1;
    // The changed images still carry the loaded set's name, so they can update that set but not
    // create a new one. The next rows change the name and Create comes back.
    QTest::newRow("loaded, images") << true << true << false << true << 0 << 1 << 0;
    QTest::newRow("loaded, name") << true << false << true << true << 1 << 1 << 0;
    QTest::newRow("loaded, both") << true << true << true << true << 1 << 1 << 0;
    QTest::newRow("none, nothing, empty") << false << false << false << false << 0 << -1 << -1;
    QTest::newRow("none, nothing, text") << false << false << false << true << 1 << -1 << -1;
    QTest::newRow("none, images, empty") << false << true << false << false << 0 << -1 << 0;
    QTest::newRow("none, images, text") << false << true << true << true << 1 << -1 << 0;
    QTest::newRow("none, name, empty") << false << false << true << false << 0 << -1 << 0;
    QTest::newRow("none, name, text") << false << false << true << true << 1 << -1 << 0;
}

// The flags are reached as a user reaches them; then CheckBtnStatus runs once from every
// item enabled and once from every item disabled, so "unchanged" shows.
void SelPictureFormTest::checkBtnStatusTable()
{
    QFETCH(bool, loaded);
    QFETCH(bool, images);
    QFETCH(bool, name);
    QFETCH(bool, text);
    QFETCH(int, create);
    QFETCH(int, update);
    QFETCH(int, remove);
    window->machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    // Needed just for the row with a text but no set and no change, which deletes this set to get
    // there.
    window->machine.writePictureSet(QStringLiteral("Doomed"), WindowMachine::allPictures());
    window->machine.writeSettings("");
    QVERIFY(window->open());
    ui::SelPictureForm &form = *window->manager;
    if (loaded) {
        window->chooseSet(QStringLiteral("Alpha"));
    } else if (text && !name) {
        // A set loaded, then deleted with its entry chosen: no set, its name still shown.
        window->chooseSet(QStringLiteral("Doomed"));
        // Has to be announced before the menu action, since the question is asked while the action
        // runs.
        window->messages.expect(QStringLiteral("Are you sure you want to delete Doomed logo set? This "
                                               "operation will delete all files contained in "
                                               "'C:\\Bootcur\\Doomed' folder!"),
                                MessageResult::Yes);
        window->chooseAction(Item::DeleteSetItem);
        QCOMPARE(form.NameLogoSet->text(), QStringLiteral("Doomed"));
    }
    if (images) {
        // Any set-type choice of the user marks the images.
        QTest::mouseClick(form.OptOnlyStart, Qt::LeftButton);
        // Returns to the complete set, the type the form opened with; the images flag set by the
        // first click stays on.
        QTest::mouseClick(form.OptCompSet, Qt::LeftButton);
    }
    if (name) {
        QTest::keyClicks(form.NameLogoSet->lineEdit(), QStringLiteral("x"));
        // Typing a letter and clearing it leaves the text empty but the name marked as changed,
        // which is the state of the row "none, name, empty".
        if (!text)
            window->typeName(QString());
    }
    // Confirms that the user actions really produced the row's flags. Otherwise a table mismatch
    // could come from the setup instead of from CheckBtnStatus.
    QCOMPARE(form.loadedSetName().isEmpty(), !loaded);
    QCOMPARE(form.imagesChanged(), images);
    QCOMPARE(form.nameChanged(), name);
    QCOMPARE(form.NameLogoSet->text().isEmpty(), !text);

    // A cell of -1 expects true in the first round and false in the second, so a CheckBtnStatus
    // that set the item to either value would fail one of them.
    for (bool before : {true, false}) {
        for (int item : {Item::CreateNewSetItem, Item::UpdateSetItem, Item::DeleteSetItem})
            form.mnuAction->setItemEnabled(item, before);
        form.CheckBtnStatus();
        const auto expected = [before](int cell) { return cell < 0 ? before : cell == 1; };
        QCOMPARE(window->itemEnabled(Item::CreateNewSetItem), expected(create));
        QCOMPARE(window->itemEnabled(Item::UpdateSetItem), expected(update));
        QCOMPARE(window->itemEnabled(Item::DeleteSetItem), expected(remove));
        // The loop above never touches this item, so it has to be still disabled from opening,
        // whatever the row did.
        QVERIFY(!window->itemEnabled(Item::ClearAllItem));
    }
}

// Loads a one-file set and then a complete one, to show that slots hidden by the first come back
// with the second.
void SelPictureFormTest::loadingASingleLogoSet()
{
    window->machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    window->machine.writePictureSet(QStringLiteral("one.sls"), {QStringLiteral("LOGO.SYS")});
    window->machine.writeSettings("");
    QVERIFY(window->open());
    ui::SelPictureForm &form = *window->manager;
    window->chooseSet(QStringLiteral("one.sls"));
    QVERIFY(form.OptOnlyStart->value());
    QVERIFY(form.ImgPreview[0]->isVisible() && form.AddButton[0]->isVisible() && form.DeleteButton[0]->isVisible());
    // Slots 1 and 2 have no place in a start up set: picture and both buttons disappear and the
    // label appears instead.
    for (int i : {1, 2}) {
        QVERIFY(!form.ImgPreview[i]->isVisible() && !form.AddButton[i]->isVisible()
                && !form.DeleteButton[i]->isVisible());
        QVERIFY(form.LblNotAval[i]->isVisible());
        // The hidden slots name files the set never had.
        QCOMPARE(form.ImgPreview[i]->path(),
                 QStringLiteral("C:\\Bootcur\\one.sls\\") + WindowMachine::allPictures()[i]);
    }
    QVERIFY(!form.LblNotAval[0]->isVisible());
    QVERIFY(!form.imagesChanged());
    // Right after loading, Create and Update are off, although CheckBtnStatus would enable both in
    // this state, as the first row of its table says. Loading therefore must not end with the
    // outcome of that method.
    QVERIFY(!window->itemEnabled(Item::CreateNewSetItem));
    QVERIFY(!window->itemEnabled(Item::UpdateSetItem));
    QVERIFY(window->itemEnabled(Item::DeleteSetItem));
    QVERIFY(!window->itemEnabled(Item::ClearAllItem));
    QCOMPARE(common::mousePointer(), common::MousePointer::Default);

    // A complete set brings the three slots back.
    window->chooseSet(QStringLiteral("Alpha"));
    QVERIFY(form.OptCompSet->value());
    for (int i = 0; i < 3; ++i)
        QVERIFY(form.ImgPreview[i]->isVisible() && !form.LblNotAval[i]->isVisible());
    // Switching the type back while loading must not mark the images either, although the same
    // switch by a user does.
    QVERIFY(!form.imagesChanged());
    QVERIFY(!window->itemEnabled(Item::UpdateSetItem));
}

void SelPictureFormTest::loadingACompleteSetWithAGap()
{
    // LOGOW.SYS, the file of slot 1, is left out.
    window->machine.writePictureSet(QStringLiteral("Gap"), {QStringLiteral("LOGO.SYS"), QStringLiteral("LOGOS.SYS")});
    window->machine.writeSettings("");
    QVERIFY(window->open());
    window->chooseSet(QStringLiteral("Gap"));
    QVERIFY(!window->manager->ImgPreview[1]->hasPicture());
    // The slot keeps the path its file would have, even though there is no picture to show.
    QCOMPARE(window->manager->ImgPreview[1]->path(), QStringLiteral("C:\\Bootcur\\Gap\\LOGOW.SYS"));
    QVERIFY(!window->manager->DeleteButton[1]->isEnabled());
    QVERIFY(window->manager->DeleteButton[0]->isEnabled());
    QVERIFY(window->manager->DeleteButton[2]->isEnabled());
    // A double-click on the empty slot opens nothing.
    QTest::mouseDClick(window->manager->ImgPreview[1], Qt::LeftButton);
    QCOMPARE(window->messages.asked().size(), 0);
    // The same double-click on a filled slot does reach Paint, so the silence before came from the
    // empty slot and not from a click that went nowhere.
    window->messages.expect(PaintMissing);
    QTest::mouseDClick(window->manager->ImgPreview[2], Qt::LeftButton);
    QVERIFY(window->messages.verifyAllAsked());
}

// Switching a start up set to complete drops the ending .sls from the name: one.sls becomes one.
// That counts as a name change on top of the image change, so Create is enabled along with Update,
// and Delete is disabled.
void SelPictureFormTest::completeSetAfterASingleLogoSet()
{
    window->machine.writePictureSet(QStringLiteral("one.sls"), {QStringLiteral("LOGO.SYS")});
    window->machine.writeSettings("");
    QVERIFY(window->open());
    window->chooseSet(QStringLiteral("one.sls"));
    QTest::mouseClick(window->manager->OptCompSet, Qt::LeftButton);
    QCOMPARE(window->manager->NameLogoSet->text(), QStringLiteral("one"));
    QVERIFY(window->manager->imagesChanged());
    QVERIFY(window->manager->nameChanged());
    QVERIFY(window->itemEnabled(Item::CreateNewSetItem));
    QVERIFY(window->itemEnabled(Item::UpdateSetItem));
    QVERIFY(!window->itemEnabled(Item::DeleteSetItem));
}

void SelPictureFormTest::deleteOnAnEmptySlot()
{
    QVERIFY(window->open());
    QTest::keyClicks(window->manager->NameLogoSet->lineEdit(), QStringLiteral("New"));
    QVERIFY(window->itemEnabled(Item::CreateNewSetItem));
    // Clearing the name puts Create back to disabled, so the last check can tell whether the
    // Delete click turned it on again.
    window->typeName(QString());
    QVERIFY(!window->itemEnabled(Item::CreateNewSetItem));
    QTest::mouseClick(window->manager->DeleteButton[0], Qt::LeftButton);
    // Nothing was removed, so nothing may be marked; otherwise closing would ask about changes
    // that don't exist.
    QVERIFY(!window->manager->imagesChanged());
    QVERIFY(!window->itemEnabled(Item::CreateNewSetItem));
}

void SelPictureFormTest::openingOnADeletedBrowseDir()
{
    window->machine.makeFolder(QStringLiteral("C/Pics"));
    // C:\Gone is never created; the Pics folder exists but isn't the one named here.
    window->machine.writeSettings("SearchLogoPath=C:\\Gone\r\n");
    // The steps are taken one by one so that BrowseDir can be read between them. It still holds
    // the missing folder after the main window starts and is replaced when the manager opens.
    QVERIFY(window->machine.start());
    window->main = std::make_unique<ui::Principale>();
    QCOMPARE(core::organizer().BrowseDir, QStringLiteral("C:\\Gone"));
    QVERIFY(window->reopen());
    QCOMPARE(core::organizer().BrowseDir, QStringLiteral("C:\\Bootcur\\"));
    // AddBackslash evens out a trailing backslash that the folder list may leave off, while
    // BrowseDir is expected to have it.
    QCOMPARE(common::AddBackslash(window->manager->Dir1->path()), QStringLiteral("C:\\Bootcur\\"));
    QCOMPARE(window->manager->File1->path(), window->manager->Dir1->path());
}

void SelPictureFormTest::driveNotReady()
{
    // Drive D: is listed but marked as gone, which gives a drive that can be chosen and then can't
    // be read.
    window->machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\nD=gone\r\n[Types]\r\nD=removable\r\n");
    window->machine.makeFolder(QStringLiteral("C/Pics"));
    window->machine.writeSettings("SearchLogoPath=C:\\Pics\r\n");
    QVERIFY(window->open());
    QCOMPARE(window->manager->Dir1->path(), QStringLiteral("C:\\Pics"));
    window->messages.expect({QStringLiteral("Drive D: isn't accessible! Check it and retry."), QString(),
                             common::MessageButtons::Ok, common::MessageIcon::Critical, MessageResult::Ok});
    window->manager->Drive1->setDrive(QStringLiteral("d:"));
    QVERIFY(window->messages.verifyAllAsked());
    // Compares just the letter and colon, ignoring case and whatever text may follow them.
    QCOMPARE(window->manager->Drive1->drive().left(2).toUpper(), QStringLiteral("C:"));
    // The folder goes to the logo library and not back to C:\Pics, where the manager was before
    // the drive was chosen.
    QCOMPARE(common::AddBackslash(window->manager->Dir1->path()), QStringLiteral("C:\\Bootcur\\"));
}

void SelPictureFormTest::closingWithUnsavedChanges()
{
    window->machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    window->machine.makeFolder(QStringLiteral("C/Pics"));
    window->machine.writeSettings("DefaultLogoSet=Alpha\r\nSearchLogoPath=C:\\Pics\r\n");
    QVERIFY(window->open());
    window->chooseSet(QStringLiteral("Alpha"));
    // Two separate changes, a name and an emptied slot, so that refusing to discard can be checked
    // on both.
    window->typeName(QStringLiteral("Unsaved"));
    QTest::mouseClick(window->manager->DeleteButton[1], Qt::LeftButton);

    window->messages.expect({DiscardQuestion, QString(), common::MessageButtons::YesNo,
                             common::MessageIcon::Question, MessageResult::No});
    // Answering No keeps the manager open with its edits and menu state intact.
    QVERIFY(!window->closeManager());
    QVERIFY(window->messages.verifyAllAsked());
    QCOMPARE(window->messages.asked().last().defaultButton, 1);
    QCOMPARE(window->manager->NameLogoSet->text(), QStringLiteral("Unsaved"));
    QVERIFY(window->manager->ImgPreview[0]->hasPicture());
    QVERIFY(!window->manager->ImgPreview[1]->hasPicture());
    QVERIFY(window->itemEnabled(Item::CreateNewSetItem));
    QVERIFY(window->itemEnabled(Item::UpdateSetItem));

    window->messages.expect(DiscardQuestion, MessageResult::Yes);
    // Moves to another folder before closing, so that taking it over as the browse folder becomes
    // visible below.
    window->manager->Dir1->setPath(QStringLiteral("C:\\WINDOWS"));
    QVERIFY(window->closeManager());
    QVERIFY(window->messages.verifyAllAsked());
    // The library did not change: the main window keeps its list and selection.
    QCOMPARE(window->main->ListaLogo->listIndex(), 0);
    // Discarding changes still takes over the folder and makes it the current directory.
    // closingWithNothingToSave shows that neither happens when there was nothing to discard.
    QCOMPARE(core::organizer().BrowseDir, QStringLiteral("C:\\WINDOWS"));
    QCOMPARE(platform::CurDir(), QStringLiteral("C:\\WINDOWS"));
}

void SelPictureFormTest::closingWithNothingToSave()
{
    window->machine.makeFolder(QStringLiteral("C/Pics"));
    window->machine.writeSettings("SearchLogoPath=C:\\Pics\r\n");
    QVERIFY(window->open());
    // Read while the manager is open, before the folder list moves, so the last comparison catches
    // a change made by moving or by closing.
    const QString folderBefore = platform::CurDir();
    window->manager->Dir1->setPath(QStringLiteral("C:\\WINDOWS"));
    QVERIFY(window->closeManager());
    QCOMPARE(window->messages.asked().size(), 0);
    QCOMPARE(core::organizer().BrowseDir, QStringLiteral("C:\\Pics"));
    QCOMPARE(platform::CurDir(), folderBefore);
}

void SelPictureFormTest::f1OpensTopic12AndTheViewerTakesInput()
{
    // Uses a main window of its own and no modal hook, so the manager runs in a real modal loop,
    // which is what the viewer has to cope with.
    QVERIFY(window->machine.start());
    ui::Principale main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QList<int> contexts;
    QWidget *owner = nullptr;
    ui::SelPictureForm *shown = nullptr;
    // Must be queued before the click, because the click doesn't return until the manager closes.
    // The timer then fires inside the modal loop.
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<ui::SelPictureForm *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        // The first F1 is caught to record the topic. After the hook is removed, the second F1
        // opens the real viewer.
        toolkit::setHelpHook([&](const QString &, int context) { contexts.append(context); });
        QTest::keyClick(shown->NameLogoSet->lineEdit(), Qt::Key_F1);
        toolkit::setHelpHook(nullptr);
        // The real viewer belongs to the modal manager, so it takes keys and clicks.
        QTest::keyClick(shown->CloseButton, Qt::Key_F1);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("HelpViewer") && top->isVisible()) {
                // The parent is noted before the viewer closes, since the window might not outlive
                // that.
                owner = top->parentWidget();
                top->close();
            }
        // Ends the modal loop, so the click below can return.
        shown->close();
    });
    // A way out if the manager was not the active modal window: after 5 seconds the loop is broken
    // and the test fails instead of hanging. With main as context, the timer dies with the window
    // and can't fire in a later test.
    QTimer::singleShot(5000, &main, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->hide();
    });
    QTest::mouseClick(main.AddLogoButton, Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(contexts, QList<int>{12});
    // Compares addresses and nothing more; the manager has been closed by now and must not be used
    // through this pointer.
    QCOMPARE(owner, static_cast<QWidget *>(shown));
}

// "shown" means the file loaded as a picture, "accepted" that it also fits as a logo. The text
// gives width, height and number of colours, the last worked out from the bits per pixel: 4 gives
// 16, 8 gives 256, 24 gives 16777216.
void SelPictureFormTest::imageCheck_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("shown");
    // Has the ending .SYS, so the check must go by the content. HIMEM.SYS in the last row has the
    // same ending and fails.
    QTest::newRow("a boot picture named LOGOW.SYS")
        << "LOGOW.SYS" << testbitmaps::bootPicture() << "320 x 400 x 256" << true << true;
    // The right size but the wrong depth, so size alone is not enough.
    QTest::newRow("24 bits per pixel")
        << "TRUE.BMP" << testbitmaps::bitmap(320, 400, 24) << "320 x 400 x 16777216" << false << true;
    // A negative height means the bitmap's rows are stored from the top. The minus sign takes the
    // place of the space before the number, hence "x-400".
    QTest::newRow("top-down") << "TOPDOWN.BMP" << testbitmaps::bitmap(320, -400, 8) << "320 x-400 x 256"
                              << false << true;
    QTest::newRow("640 x 480 x 4") << "VGA.BMP" << testbitmaps::bitmap(640, 480, 4) << "640 x 480 x 16"
                                   << false << true;
    QTest::newRow("a driver named .sys") << "HIMEM.SYS" << testbitmaps::driverLike() << NoImage << false
                                         << false;
}

// Each file after an accepted one: the text, its colour, the big view and the Add buttons.
void SelPictureFormTest::imageCheck()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, info);
    QFETCH(bool, accepted);
    QFETCH(bool, shown);
    QVERIFY(openOnPictures({{file, bytes}}));
    ui::SelPictureForm &form = *window->manager;
    // Starting from an accepted picture makes leftovers visible: a green text, a big view or an
    // enabled Add button that the next file fails to reset.
    window->pointAt(QStringLiteral("GOOD.BMP"));
    QCOMPARE(form.ImageInfo->caption(), QStringLiteral("320 x 400 x 256"));
    QCOMPARE(form.ImageInfo->foreColor(), Green);
    QVERIFY(form.GoodBMP());

    window->pointAt(file);
    QCOMPARE(form.currentFile(), QStringLiteral("C:\\Pics\\") + file);
    QCOMPARE(form.ImageInfo->caption(), info);
    QCOMPARE(form.ImageInfo->foreColor(), accepted ? Green : DarkRed);
    QCOMPARE(form.GoodBMP(), accepted);
    // True for a picture that loaded but was rejected, such as TRUE.BMP. It is false for
    // HIMEM.SYS, which never loaded, and for LOGOW.SYS, which was accepted.
    QCOMPARE(form.badImageLoaded(), shown && !accepted);
    QCOMPARE(form.CurView->hasPicture(), shown);
    for (toolkit::CommandButton *add : form.AddButton)
        QCOMPARE(add->isEnabled(), accepted);
}

void SelPictureFormTest::rejectedPictureOpensInPaintButStartsNoDrag()
{
    QVERIFY(openOnPictures({{QStringLiteral("TRUE.BMP"), testbitmaps::bitmap(320, 400, 24)}}));
    int drags = 0;
    toolkit::setFileDragHook([&](const toolkit::FileDrag &) { ++drags; });
    window->pointAt(QStringLiteral("TRUE.BMP"));
    // Both places a drag can start from are tried. The list receives its mouse events on the
    // viewport, not on the widget itself.
    ManagerWindow::dragOver(window->manager->File1->viewport());
    ManagerWindow::dragOver(window->manager->CurView);
    QCOMPARE(drags, 0);
    // A rejected picture can still be edited, so the double-click goes on to Paint.
    window->messages.expect(PaintMissing);
    QTest::mouseDClick(window->manager->CurView, Qt::LeftButton);
    QVERIFY(window->messages.verifyAllAsked());
}

void SelPictureFormTest::failedFileOpensNothing()
{
    QVERIFY(openOnPictures({{QStringLiteral("HIMEM.SYS"), testbitmaps::driverLike()}}));
    ui::SelPictureForm &form = *window->manager;
    window->pointAt(QStringLiteral("GOOD.BMP"));
    window->pointAt(QStringLiteral("HIMEM.SYS"));
    // The earlier good picture must be forgotten: if its path were still in use, this double-click
    // would ask about Paint.
    QTest::mouseDClick(form.CurView, Qt::LeftButton);
    QCOMPARE(window->messages.asked().size(), 0);
    QCOMPARE(form.imageState(), core::ImageVerdict::Failed);

    // A click below the entries selects nothing: the check names the folder and fails.
    window->pointAt(QStringLiteral("GOOD.BMP"));
    // Clears the selection first, so pointing at no entry finds no file name to add to the folder.
    form.File1->setListIndex(-1);
    window->pointAt(QString());
    QCOMPARE(form.currentFile(), QStringLiteral("C:\\Pics\\"));
    QCOMPARE(form.ImageInfo->caption(), NoImage);
    QCOMPARE(form.ImageInfo->foreColor(), DarkRed);
    QVERIFY(!form.GoodBMP());
    QVERIFY(!form.CurView->hasPicture());
}

void SelPictureFormTest::keysRunTheCheckAndF5ReadsTheFolderAgain()
{
    QVERIFY(openOnPictures({{QStringLiteral("HIMEM.SYS"), testbitmaps::driverLike()}}));
    ui::SelPictureForm &form = *window->manager;
    window->pointAt(QStringLiteral("GOOD.BMP"));
    // Relies on HIMEM.SYS coming right after GOOD.BMP in the list. No mouse is involved, so the
    // changed text comes from the key alone.
    QTest::keyClick(form.File1, Qt::Key_Down);
    QCOMPARE(form.File1->fileName(), QStringLiteral("HIMEM.SYS"));
    QCOMPARE(form.ImageInfo->caption(), NoImage);

    // Written after the list was filled, so it can appear only if F5 reads the folder again. The
    // key goes to the name field, which shows it works away from the file list.
    window->machine.writeFile(QStringLiteral("C/Pics/LATE.BMP"), testbitmaps::bootPicture());
    QTest::keyClick(form.NameLogoSet->lineEdit(), Qt::Key_F5);
    // Exactly one entry, so reading again must not add duplicates either.
    QCOMPARE(form.File1->findItems(QStringLiteral("LATE.BMP"), Qt::MatchExactly).size(), 1);
}

void SelPictureFormTest::dragAndDrop_data()
{
    QTest::addColumn<bool>("fromBigView");
    QTest::newRow("from the file list") << false;
    QTest::newRow("from the big view") << true;
}

// The hook records the drag instead of carrying it out; the test then hands the recorded drag to
// different targets through deliverDrop.
void SelPictureFormTest::dragAndDrop()
{
    QFETCH(bool, fromBigView);
    QVERIFY(openOnPictures({}));
    ui::SelPictureForm &form = *window->manager;
    QList<toolkit::FileDrag> drags;
    toolkit::setFileDragHook([&](const toolkit::FileDrag &drag) { drags.append(drag); });
    window->pointAt(QStringLiteral("GOOD.BMP"));
    ManagerWindow::dragOver(fromBigView ? static_cast<QWidget *>(form.CurView) : form.File1->viewport());
    // Has to hold before first() is called, which is not allowed on an empty list.
    QCOMPARE(drags.size(), 1);
    const toolkit::FileDrag drag = drags.first();
    QCOMPARE(drag.path, QStringLiteral("C:\\Pics\\GOOD.BMP"));
    // The source is the list itself, although the mouse events went to its viewport.
    QCOMPARE(drag.source, fromBigView ? static_cast<QWidget *>(form.CurView) : form.File1);
    QCOMPARE(drag.icon.size(), QSize(32, 32));

    // Nowhere but on a slot.
    QVERIFY(!toolkit::deliverDrop(drag, form.Dir1));
    QVERIFY(!toolkit::deliverDrop(drag, form.CurView));
    // Checked before the accepted drop, because that one sets the flag and would hide a change
    // made by a refused drop.
    QVERIFY(!form.imagesChanged());

    QVERIFY(toolkit::deliverDrop(drag, form.ImgPreview[2]));
    QVERIFY(form.ImgPreview[2]->hasPicture());
    // The slot refers to the file where it lies, not to a place in the logo library.
    QCOMPARE(form.ImgPreview[2]->path(), QStringLiteral("C:\\Pics\\GOOD.BMP"));
    QVERIFY(form.imagesChanged());
    QVERIFY(!form.ImgPreview[0]->hasPicture());

    // A hidden slot takes no drop.
    QTest::mouseClick(form.OptOnlyStart, Qt::LeftButton);
    // Choosing start up only has hidden slots 1 and 2. Slot 1 was still empty, so a picture in it
    // could come from this drop alone.
    QVERIFY(!toolkit::deliverDrop(drag, form.ImgPreview[1]));
    QVERIFY(!form.ImgPreview[1]->hasPicture());
}

// The file changed after the check: Add leaves the slot, its path, the flags and the menu
// as they were, and the window shows what the file is now.
void SelPictureFormTest::addWhenTheFileNoLongerLoads()
{
    QVERIFY(openOnPictures({}));
    ui::SelPictureForm &form = *window->manager;
    window->pointAt(QStringLiteral("GOOD.BMP"));
    // The button is enabled by the earlier check of the good file, so the click below really runs
    // Add.
    QVERIFY(form.AddButton[0]->isEnabled());
    window->machine.writeFile(QStringLiteral("C/Pics/GOOD.BMP"), "no longer a picture");
    QTest::mouseClick(form.AddButton[0], Qt::LeftButton);
    QVERIFY(!form.ImgPreview[0]->hasPicture());
    // The path stays empty, so Add may record it only once the file has loaded.
    QCOMPARE(form.ImgPreview[0]->path(), QString());
    QVERIFY(!form.imagesChanged());
    QVERIFY(!window->itemEnabled(Item::CreateNewSetItem));
    QCOMPARE(form.ImageInfo->caption(), NoImage);
    // The window follows the new content: the file counts as unreadable and Add is disabled
    // without a new selection in the list.
    QVERIFY(!form.AddButton[0]->isEnabled());
}

// The .moc file included after this is needed because the Q_OBJECT class is defined in a source
// file; without it the class's meta-object code would be missing at link time.
BOOTCUR_CLASSIC_TEST_MAIN(SelPictureFormTest)
#include "tst_SelPictureForm.moc"
