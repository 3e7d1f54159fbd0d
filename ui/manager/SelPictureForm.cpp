/*
 * Lets the user browse for pictures, put them into three slots and write the slots to the library
 * as a set. A change of drive moves the folder list, which moves the file list; a chosen file goes
 * through CheckImage, and an accepted one can be added to a slot or dragged there. Slots hand over
 * file paths for writing, not the pixels shown. The record of edits in m_editing drives the Action
 * menu, whose enabled entries also tell the closing code that work is unsaved. On unload the main
 * window's list is rebuilt if sets were written or deleted.
 */
#include "ui/manager/SelPictureForm.h"
#include "common/AddBackslash.h"
#include "common/CenterForm.h"
#include "common/MessageBox.h"
#include "common/Pointer.h"
#include "core/EditWithPaint.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/ManagerHandOver.h"
#include "core/Organizer.h"
#include "core/PictureFile.h"
#include "core/SetName.h"
#include "platform/files/FileServices.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/DirListBox.h"
#include "toolkit/DriveListBox.h"
#include "toolkit/FileDrag.h"
#include "toolkit/FileListBox.h"
#include "toolkit/FolderPath.h"
#include "toolkit/Frame.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/OptionButton.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/WindowColors.h"
#include "ui/manager/DragIcon.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>

namespace ui {
namespace {

constexpr int HelpTopic = 12;

// Makes the names of control arrays: "AddButton" and 1 give "AddButton(1)".
QString indexed(const char *name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

} // namespace

SelPictureForm::SelPictureForm(core::MainView &mainWindow, QWidget *parent)
    : toolkit::Form(parent), m_main(mainWindow), m_dragIcon(pictureDragIcon())
{
    setObjectName(QStringLiteral("SelPictureForm"));
    setWindowTitle(QStringLiteral("Manage your logo files"));
    setBorderStyle(BorderStyle::FixedDialog);
    setControlBox(false);
    setShowInTaskbar(false);
    setClientTwips(6810, 5025);

    // Controls get their first values before any handler is connected, so choosing the complete
    // set at creation does not mark the images as changed. The name box and folders are filled
    // later, in showEvent.
    createControls();
    connectHandlers();

    // The main window shows the hourglass until the manager is up.
    common::setMousePointer(common::MousePointer::Default);
    common::CenterForm(this);
    setHelpContext(HelpTopic);
}

SelPictureForm::~SelPictureForm() = default;

void SelPictureForm::createControls()
{
    File1 = placed(new toolkit::FileListBox(this), QStringLiteral("File1"), 120, 120, 1935, 2400);
    File1->setPattern(QStringLiteral("*.bmp;*.sys"));
    Dir1 = placed(new toolkit::DirListBox(this), QStringLiteral("Dir1"), 2160, 120, 1935, 2055);
    Drive1 = placed(new toolkit::DriveListBox(this), QStringLiteral("Drive1"), 2160, 2280, 1935, 315);

    CurView = placed(new toolkit::ImageBox(this), QStringLiteral("CurView"), 4200, 120, 2535, 2055);
    CurView->setSingleBorder(true);
    ImageInfo = placed(new toolkit::Label(core::NoImageText, this), QStringLiteral("ImageInfo"),
                       4200, 2280, 1935, 255);
    ImageInfo->setForeColor(toolkit::WindowColor::DarkRed);

    TypeFrame = placed(new toolkit::Frame(QStringLiteral("Choose type of logo set"), this), QStringLiteral("TypeFrame"),
                       4200, 2640, 2535, 1095);
    OptOnlyStart = placed(new toolkit::OptionButton(QStringLiteral("Only &start up logo"), TypeFrame),
                          QStringLiteral("OptOnlyStart"), 120, 290, 1695, 255);
    OptCompSet = placed(new toolkit::OptionButton(QStringLiteral("Co&mplete set"), TypeFrame), QStringLiteral("OptCompSet"),
                        120, 540, 1335, 255);
    // This starting type matches the starting layout: all three slots are visible and the labels
    // that replace them are hidden.
    OptCompSet->setValue(true);
    OptDefShut = placed(new toolkit::OptionButton(QStringLiteral("De&fault shutting down logos"), TypeFrame),
                        QStringLiteral("OptDefShut"), 120, 780, 2295, 255);

    Label3 = placed(new toolkit::Label(QStringLiteral("&Name of the Logo set:"), this), QStringLiteral("Label3"),
                    4200, 3840, 1695, 255);
    Label3->setUseMnemonic(true);
    NameLogoSet = placed(new toolkit::ComboBox(this), QStringLiteral("NameLogoSet"), 4200, 4080, 2415, 315);
    ActButton = placed(new toolkit::CommandButton(QStringLiteral("Ac&tion..."), this), QStringLiteral("ActButton"),
                       4200, 4560, 1215, 375);
    CloseButton = placed(new toolkit::CommandButton(QStringLiteral("&Close"), this), QStringLiteral("CloseButton"),
                         5520, 4560, 1215, 375);

    for (int i = 0; i < core::PictureCount; ++i) {
        // Columns are 1320 twips apart: i = 2 starts at 2760 and its 1215 twips end at 3975, clear
        // of the right-hand column at 4200.
        const int left = 120 + 1320 * i;
        AddButton[i] = placed(new toolkit::CommandButton(QStringLiteral("Add"), this), indexed("AddButton", i),
                              left, 2760, 1215, 375);
        // Stays disabled until CheckImage accepts a file.
        AddButton[i]->setEnabled(false);
        ImgPreview[i] = placed(new toolkit::ImageBox(this), indexed("ImgPreview", i), left, 3240, 1215, 1215);
        ImgPreview[i]->setSingleBorder(true);
        ImgPreview[i]->setTakesFileDrops(true);
        DeleteButton[i] = placed(new toolkit::CommandButton(QStringLiteral("Delete"), this), indexed("DeleteButton", i),
                                 left, 4560, 1215, 375);
    }
    LblNotAval[0] = placed(new toolkit::Label(QStringLiteral("Only shutting down logos"), this), indexed("LblNotAval", 0),
                           130, 3600, 1200, 495);
    for (int i : {1, 2}) {
        // Each label sits 120 twips inside its slot: for i = 1 it starts at 1560 where the slot
        // starts at 1440, and for i = 2 at 2880 against 2760.
        LblNotAval[i] = placed(new toolkit::Label(QStringLiteral("Only start up logo"), this), indexed("LblNotAval", i),
                               1560 + 1320 * (i - 1), 3600, 975, 495);
    }
    for (toolkit::Label *label : LblNotAval) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(toolkit::msSansSerif975());
        label->setForeColor(toolkit::WindowColor::Blue);
        label->hide();
    }

    mnuAction = new toolkit::PopupMenu(this);
    mnuAction->setObjectName(QStringLiteral("mnuAction"));
    mnuAction->menu()->setTitle(QStringLiteral("Action"));
    // An entry's position is its ActionItem value: setItem and the triggered handler use the
    // number directly, so entries cannot be reordered without the enumeration.
    mnuAction->addItem(QStringLiteral("Create n&ew set"));
    mnuAction->addItem(QStringLiteral("Up&date set"));
    mnuAction->addItem(QStringLiteral("D&elete set"));
    mnuAction->addItem(QStringLiteral("Clear &all images"));
    for (int item = 0; item < mnuAction->itemCount(); ++item)
        mnuAction->setItemEnabled(item, false);
}

void SelPictureForm::connectHandlers()
{
    connect(Drive1, &toolkit::DriveListBox::Change, this, &SelPictureForm::Drive1_Change);
    connect(Dir1, &toolkit::DirListBox::Change, this, &SelPictureForm::Dir1_Change);
    connect(File1, &toolkit::FileListBox::DblClick, this, &SelPictureForm::File1_DblClick);
    // The check waits for the key to come up, when the selection has already moved to the new
    // file.
    connect(File1, &toolkit::FileListBox::KeyUp, this, &SelPictureForm::CheckImage);
    // Pressing the button checks the file before any movement, so a drag that follows carries the
    // verdict on the file under the pointer.
    connect(File1, &toolkit::FileListBox::MouseDown, this, &SelPictureForm::CheckImage);
    connect(File1, &toolkit::FileListBox::MouseMove, this, [this](Qt::MouseButtons buttons) {
        if (buttons & Qt::LeftButton)
            startDrag(File1);
    });
    // The drag from the large view starts from its mouse moves, which are watched in eventFilter.
    CurView->installEventFilter(this);
    connect(CurView, &toolkit::ImageBox::DblClick, this, &SelPictureForm::CurView_DblClick);
    for (int i = 0; i < core::PictureCount; ++i) {
        connect(AddButton[i], &toolkit::CommandButton::Click, this, [this, i] { AddButton_Click(i); });
        connect(DeleteButton[i], &toolkit::CommandButton::Click, this, [this, i] { DeleteButton_Click(i); });
        connect(ImgPreview[i], &toolkit::ImageBox::DblClick, this, [this, i] { ImgPreview_DblClick(i); });
        // Whatever a drop carries, the slot takes the file the image check accepted.
        connect(ImgPreview[i], &toolkit::ImageBox::DragDrop, this, [this, i] { AddButton_Click(i); });
    }
    connect(OptCompSet, &toolkit::OptionButton::Click, this, &SelPictureForm::OptCompSet_Click);
    connect(OptOnlyStart, &toolkit::OptionButton::Click, this, &SelPictureForm::OptOnlyStart_Click);
    connect(OptDefShut, &toolkit::OptionButton::Click, this, &SelPictureForm::OptDefShut_Click);
    connect(NameLogoSet, &toolkit::ComboBox::Change, this, &SelPictureForm::NameLogoSet_Change);
    connect(NameLogoSet, &toolkit::ComboBox::Click, this, &SelPictureForm::NameLogoSet_Click);
    connect(ActButton, &toolkit::CommandButton::Click, this, &SelPictureForm::ActButton_Click);
    connect(CloseButton, &toolkit::CommandButton::Click, this, &SelPictureForm::CloseButton_Click);
    connect(mnuAction, &toolkit::PopupMenu::triggered, this, [this](int item) {
        if (item == CreateNewSetItem || item == UpdateSetItem)
            OkButton_Click(item);
        else if (item == DeleteSetItem)
            EliminaSetBtn_Click();
    });
}

// Opening, once the window is shown.

void SelPictureForm::showEvent(QShowEvent *event)
{
    toolkit::Form::showEvent(event);
    // The filling below is done once; a second show would otherwise add every set to the name box
    // again.
    if (m_opened)
        return;
    m_opened = true;
    common::CenterForm(this);

    for (int index = 0; index < m_main.listCount(); ++index)
        NameLogoSet->addItem(m_main.listEntry(index));
    // Both lists sort alike, so the main window's index is the name box's.
    const int selected = m_main.listIndex();
    if (selected >= 0)
        NameLogoSet->setListIndex(selected);
    openOnBrowseDir();
}

void SelPictureForm::openOnBrowseDir()
{
    core::Organizer &run = core::organizer();
    QString existing;
    // There are two fallbacks to the program's folder: here when the remembered folder no longer
    // exists, and below when it exists but its drive or folder cannot be shown.
    if (!toolkit::existingFolder(run.BrowseDir, &existing).ok())
        run.BrowseDir = run.ProgramDir;
    if (showFolder(run.BrowseDir))
        return;
    run.BrowseDir = run.ProgramDir;
    showFolder(run.ProgramDir);
}

bool SelPictureForm::showFolder(const QString &folder)
{
    // The drive goes first, "C:" for "C:\LOGOS". A change of drive sends Dir1 to that drive's
    // current folder, so the full path has to be set after it to win.
    if (!Drive1->setDrive(folder.left(2)).ok())
        return false;
    return Dir1->setPath(folder).ok();
}

// Browsing.

void SelPictureForm::Drive1_Change()
{
    // The drive's own current folder.
    if (Dir1->setPath(QString(Drive1->driveLetter()) + QLatin1Char(':')).ok())
        return;
    common::MsgBox(QStringLiteral("Drive ") + Drive1->drive().toUpper()
                       + QStringLiteral(" isn't accessible! Check it and retry."),
                   common::MessageButtons::Ok, common::MessageIcon::Critical);
    // The program's folder is the place to return to, so that the three lists do not stay on a
    // drive that cannot be read.
    const QString &programDir = core::organizer().ProgramDir;
    Drive1->setDrive(programDir.left(2));
    Dir1->setPath(programDir);
    AggiornaDir();
}

void SelPictureForm::Dir1_Change() { File1->setPath(Dir1->path()); }

void SelPictureForm::AggiornaDir()
{
    // What changed on disk meanwhile is seen: the lists read their folders again.
    platform::forgetFolderListings();
    Dir1->refresh();
    File1->refresh();
}

bool SelPictureForm::keyPreview(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        AggiornaDir();
        return true;
    }
    return false;
}

bool SelPictureForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only a move with the left button held is taken; other moves go on to the form's normal
    // handling.
    if (watched == CurView && event->type() == QEvent::MouseMove
        && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
        startDrag(CurView);
        return true;
    }
    return toolkit::Form::eventFilter(watched, event);
}

// The image check.

void SelPictureForm::CheckImage()
{
    // AddBackslash supplies a separator only where one is needed: "C:\" stays as it is and
    // "C:\LOGOS" gains one before the file name is added.
    m_currentFile = common::AddBackslash(File1->path()) + File1->fileName();
    const core::ImageCheck check = core::checkImage(m_currentFile);
    m_imageState = check.verdict;
    // There are three outcomes. A file that does not load empties the view; one that loads but
    // fails the check is shown with its reason and can be opened in Paint, but not added; an
    // accepted one can also be added and dragged.
    if (!check.loaded()) {
        m_badImageLoaded = false;
        CurView->clearPicture();
        DisableImage();
        ImageInfo->setForeColor(toolkit::WindowColor::DarkRed);
        ImageInfo->setCaption(core::NoImageText);
        return;
    }
    CurView->setPicture(check.picture);
    m_goodBMP = false;
    if (check.verdict == core::ImageVerdict::Accepted) {
        EnableImage();
    } else {
        m_badImageLoaded = true;
        DisableImage();
    }
    ImageInfo->setForeColor(core::informationColor(check));
    ImageInfo->setCaption(core::informationText(check));
}

void SelPictureForm::EnableImage()
{
    // The flag and the Add buttons change together here and in DisableImage. Drags and drops do
    // not pass through the buttons, so they rely on the flag.
    m_goodBMP = true;
    for (toolkit::CommandButton *button : AddButton)
        button->setEnabled(true);
}

void SelPictureForm::DisableImage()
{
    m_goodBMP = false;
    for (toolkit::CommandButton *button : AddButton)
        button->setEnabled(false);
}

void SelPictureForm::openInPaintIfLoaded()
{
    // A refused picture qualifies as well, so the user can open it and correct what the check
    // objected to.
    if (m_goodBMP || m_badImageLoaded)
        core::EditWithPaint(m_currentFile);
}

void SelPictureForm::File1_DblClick() { openInPaintIfLoaded(); }
void SelPictureForm::CurView_DblClick() { openInPaintIfLoaded(); }

void SelPictureForm::startDrag(QWidget *source)
{
    // Without an accepted file a movement with the button held does nothing.
    if (!m_goodBMP)
        return;
    toolkit::startFileDrag({source, m_currentFile, m_dragIcon.pixmap(32, 32)});
}

// The slots.

void SelPictureForm::AddButton_Click(int index)
{
    // The file may have changed since it was checked: a slot only ever takes a file that
    // passes the check now, and the window shows what the file has become.
    const core::ImageCheck check = core::checkImage(m_currentFile);
    // The flag is tested too because a drop reaches this method even while the Add buttons are
    // disabled. On failure the slot keeps its old content, and CheckImage updates the view from
    // the file list's present selection.
    if (!m_goodBMP || check.verdict != core::ImageVerdict::Accepted) {
        CheckImage();
        return;
    }
    // Set before CheckBtnStatus, which reads it to decide what the menu offers.
    m_editing.imagesChanged = true;
    CheckBtnStatus();
    // Uses the picture from the check just made, not the one in CurView, which may show the file
    // as it was earlier.
    ImgPreview[index]->setPicture(check.picture);
    ImgPreview[index]->setPath(m_currentFile);
}

void SelPictureForm::DeleteButton_Click(int index)
{
    // Tested before the slot is cleared: emptying a slot that had no picture is not a change to
    // save.
    if (ImgPreview[index]->hasPicture())
        m_editing.imagesChanged = true;
    CheckBtnStatus();
    ImgPreview[index]->clearPicture();
    // The path has to go with the picture, since slotSources would still hand it over for writing.
    ImgPreview[index]->setPath(QString());
}

void SelPictureForm::ImgPreview_DblClick(int index)
{
    if (ImgPreview[index]->hasPicture())
        core::EditWithPaint(ImgPreview[index]->path());
}

void SelPictureForm::clearAllImages()
{
    for (toolkit::ImageBox *slot : ImgPreview) {
        slot->clearPicture();
        slot->setPath(QString());
    }
}

core::SlotSources SelPictureForm::slotSources() const
{
    core::SlotSources sources;
    // Hidden slots are included with whatever path they hold. The callers that write a set
    // therefore pass its type separately.
    for (int i = 0; i < core::PictureCount; ++i)
        sources[i] = ImgPreview[i]->path();
    return sources;
}

// Set types.

void SelPictureForm::showSetType(bool startUp, bool shuttingDown)
{
    // Slot 0 is the start-up picture and slots 1 and 2 share the second switch. For a start-up
    // logo alone the row is true, false, false, so two labels take the place of the last two
    // slots.
    const bool shown[core::PictureCount] = {startUp, shuttingDown, shuttingDown};
    for (int i = 0; i < core::PictureCount; ++i) {
        AddButton[i]->setVisible(shown[i]);
        ImgPreview[i]->setVisible(shown[i]);
        DeleteButton[i]->setVisible(shown[i]);
        LblNotAval[i]->setVisible(!shown[i]);
    }
    // A set has a start-up logo and a name; the default shutting-down logos have neither.
    NameLogoSet->setEnabled(startUp);
    // Only the wording changes; ActButton_Click decides by the option button and not by this text.
    ActButton->setText(startUp ? QStringLiteral("Ac&tion...") : QStringLiteral("Save se&tting"));
}

// A type the user chose changes the set's images; one the loading of a set chose does not.
void SelPictureForm::setTypeChosen()
{
    // The mark is used up by the one click it was set for. If it were left standing, the user's
    // next choice of type would pass unnoticed.
    if (m_optionSetByCode) {
        m_optionSetByCode = false;
        return;
    }
    m_editing.imagesChanged = true;
    CheckBtnStatus();
}

void SelPictureForm::OptCompSet_Click()
{
    showSetType(true, true);
    const QString name = NameLogoSet->text();
    // A complete set may not carry the ending that marks a single-logo set, so exactly that many
    // characters are cut from the end of the name.
    if (core::isSingleLogoSet(name))
        NameLogoSet->setText(name.left(name.size() - core::SingleLogoEnding.size()));
    setTypeChosen();
}

void SelPictureForm::OptOnlyStart_Click()
{
    showSetType(true, false);
    setTypeChosen();
}

void SelPictureForm::OptDefShut_Click()
{
    // Unlike the other two types this one does not call setTypeChosen, because it shows the
    // default logos already on disk and no set is being edited. The start-up slot keeps its
    // content while hidden.
    showSetType(false, true);
    for (int i : {core::WaitingPicture, core::ShutDownPicture}) {
        const QString path = core::defaultShuttingDownPicturePath(i);
        ImgPreview[i]->clearPicture();
        // The path is kept even if no picture loads from it, so the slot still names its file
        // while hasPicture reports nothing.
        ImgPreview[i]->setPath(path);
        const QImage picture = core::loadPicture(path);
        if (!picture.isNull())
            ImgPreview[i]->setPicture(picture);
    }
}

// The name box and loading a set.

void SelPictureForm::NameLogoSet_Change()
{
    // Any text counts as a changed name, and CheckBtnStatus works out what that allows. With an
    // empty box there is nothing to create or update under, so both entries go off.
    if (!NameLogoSet->text().isEmpty()) {
        m_editing.nameChanged = true;
        CheckBtnStatus();
        return;
    }
    setItem(CreateNewSetItem, false);
    setItem(UpdateSetItem, false);
}

void SelPictureForm::NameLogoSet_Click()
{
    if (NameLogoSet->listIndex() >= 0)
        loadSet(NameLogoSet->listIndex());
}

void SelPictureForm::loadSet(int index)
{
    m_selectedSetIndex = static_cast<std::int16_t>(index);
    common::setMousePointer(common::MousePointer::Hourglass);
    const QString name = NameLogoSet->list(index);
    // Remembers which set is being edited. The user may then type another name, and OkButton_Click
    // compares the two to rename the folder.
    m_editing.loadedSetName = name;
    if (core::isSingleLogoSet(name)) {
        // The mark is set only when the option really has to change; otherwise no click might come
        // to use it up, and setTypeChosen would ignore a later choice by the user.
        if (!OptOnlyStart->value()) {
            m_optionSetByCode = true;
            OptOnlyStart->setValue(true);
        }
    } else {
        OptCompSet->setValue(true);
    }
    // All slots are emptied first so that a picture missing from this set does not leave the
    // previous set's in view.
    clearAllImages();
    for (int i = 0; i < core::PictureCount; ++i) {
        const QString path = core::setFolderPicturePath(name, i);
        ImgPreview[i]->setPath(path);
        const QImage picture = core::loadPicture(path);
        if (!picture.isNull())
            ImgPreview[i]->setPicture(picture);
        DeleteButton[i]->setEnabled(ImgPreview[i]->hasPicture());
    }
    // A set just loaded can be deleted, but has nothing to create or update until it is edited.
    setItem(DeleteSetItem, true);
    setItem(UpdateSetItem, false);
    setItem(CreateNewSetItem, false);
    common::setMousePointer(common::MousePointer::Default);
    // Reset at the end, because choosing the type above can mark the images as changed through
    // setTypeChosen.
    m_editing.imagesChanged = false;
    m_editing.nameChanged = false;
}

void SelPictureForm::editSet(const QString &name)
{
    m_editing.loadedSetName = name;
    // The position is looked up by name, since adding or removing an entry can move the others.
    // The slots are left alone: they already hold what was written.
    m_selectedSetIndex = static_cast<std::int16_t>(NameLogoSet->findExact(name));
}

// The Action menu.

void SelPictureForm::setItem(ActionItem item, bool enabled) { mnuAction->setItemEnabled(item, enabled); }
bool SelPictureForm::itemEnabled(ActionItem item) const { return mnuAction->isItemEnabled(item); }

void SelPictureForm::CheckBtnStatus()
{
    // The core function starts from the present state of the three entries and changes what the
    // edits call for; the result is then written back to the menu.
    core::ActionMenuState menu{itemEnabled(CreateNewSetItem), itemEnabled(UpdateSetItem),
                               itemEnabled(DeleteSetItem)};
    core::CheckBtnStatus(menu, m_editing, NameLogoSet->text());
    setItem(CreateNewSetItem, menu.createNewSet);
    setItem(UpdateSetItem, menu.updateSet);
    setItem(DeleteSetItem, menu.deleteSet);
}

void SelPictureForm::ActButton_Click()
{
    // The default shutting-down logos have no name and no menu of their own, so the button saves
    // them at once.
    if (OptDefShut->value())
        saveSetting();
    else
        mnuAction->popupAtPointer();
}

// Writing the library.

void SelPictureForm::saveSetting()
{
    // Set before the outcome is known, so even a write that fails halfway makes unload rebuild the
    // main window's list.
    m_setsChanged = true;
    switch (core::saveDefaultShuttingDownLogos(slotSources())) {
    // A failure is either reported here or ends quietly. Both return before writeEnded, so the
    // edit marks remain and the user can try again.
    case core::WriteEnd::Message:
        core::showDirectoryMessage(NameLogoSet->text());
        return;
    case core::WriteEnd::Silent:
        return;
    case core::WriteEnd::Completed:
        break;
    }
    writeEnded();
}

void SelPictureForm::OkButton_Click(int index)
{
    const bool update = index == UpdateSetItem;
    // An update acts on the set being edited, and on no other.
    const QString oldName = m_editing.loadedSetName;
    // Stops before anything is written when no set was loaded, or when the loaded one has since
    // left the list.
    if (update && (oldName.isEmpty() || NameLogoSet->findExact(oldName) < 0))
        return;

    m_setsChanged = true;
    const bool startUpOnly = OptOnlyStart->value();
    // A start-up logo alone is recognised by the ending of its name. It is added unless already
    // present, and the name is read afterwards so that folder, list and messages agree.
    if (startUpOnly && !core::isSingleLogoSet(NameLogoSet->text()))
        NameLogoSet->setText(NameLogoSet->text() + core::SingleLogoEnding);
    const QString name = NameLogoSet->text();

    core::WriteEnd end = core::WriteEnd::Completed;
    if (!update) {
        end = core::createSetFiles(name, startUpOnly, slotSources());
        // The list gains an entry only for files completely written. The new set then becomes the
        // one being edited, so a following update knows what to act on.
        if (end == core::WriteEnd::Completed) {
            m_newSetIndex = static_cast<std::int16_t>(NameLogoSet->addItem(name));
            editSet(name);
        }
    } else {
        switch (core::renameSetFolder(oldName, name)) {
        case core::RenameOutcome::Unchanged:
            break;
        case core::RenameOutcome::Renamed:
        // A missing old folder is treated like a successful rename: the list entry moves to the
        // new name, and updateSetFiles goes on with that name.
        case core::RenameOutcome::OldFolderMissing:
            NameLogoSet->removeItem(NameLogoSet->findExact(oldName));
            NameLogoSet->addItem(name);
            editSet(name);
            break;
        case core::RenameOutcome::Message:
            end = core::WriteEnd::Message;
            break;
        case core::RenameOutcome::Silent:
            end = core::WriteEnd::Silent;
            break;
        }
        // Each step depends on the one before: after a failed rename no pictures are written, and
        // the default set is left as it was.
        if (end == core::WriteEnd::Completed)
            end = core::updateSetFiles(name, startUpOnly, slotSources());
        if (end == core::WriteEnd::Completed)
            core::defaultAfterUpdate(m_main, oldName, name);
    }
    if (end == core::WriteEnd::Message)
        core::showDirectoryMessage(name);
    // Both kinds of failure leave here with the menu entries still enabled, so closing the window
    // asks about the unsaved work.
    if (end != core::WriteEnd::Completed)
        return;
    writeEnded();
}

void SelPictureForm::writeEnded()
{
    // With the work on disk there is nothing left to create or update, and the set can be deleted.
    // The folder lists are read again last, so that new files show up.
    setItem(CreateNewSetItem, false);
    setItem(UpdateSetItem, false);
    setItem(DeleteSetItem, true);
    m_editing.imagesChanged = false;
    m_editing.nameChanged = false;
    AggiornaDir();
}

void SelPictureForm::EliminaSetBtn_Click()
{
    const QString name = NameLogoSet->text();
    // The name becomes a folder whose files are deleted, so an empty or unacceptable one stops
    // here, before a path is built from it.
    if (name.isEmpty() || !core::isSetName(name))
        return;
    const QString folder = core::setFolderOf(name);
    if (common::MsgBox(QStringLiteral("Are you sure you want to delete ") + name
                           + QStringLiteral(" logo set? This operation will delete all files contained in '")
                           + folder + QStringLiteral("' folder!"),
                       common::MessageButtons::YesNo, common::MessageIcon::Question,
                       QStringLiteral("Confirm deletions"), 0)
        != common::MessageResult::Yes)
        return;
    // From here on the user has agreed; any answer but Yes has returned with nothing changed.
    common::HourglassScope hourglass;
    m_setsChanged = true;
    // With no set remembered, a later update stops at its first test and cannot act on the deleted
    // one.
    m_editing.loadedSetName.clear();
    setItem(DeleteSetItem, false);
    core::deleteSetFiles(name);
    core::defaultAfterDelete(m_main, name);
    // A set picked from the list is removed by its position. For a typed name no entry is
    // selected, so the box is cleared and the entry is found by the name saved at the start.
    if (NameLogoSet->listIndex() >= 0) {
        NameLogoSet->removeItem(NameLogoSet->listIndex());
    } else {
        NameLogoSet->setText(QString());
        // The entry of the set just deleted, wherever the entries have moved since.
        NameLogoSet->removeItem(NameLogoSet->findExact(name));
    }
    // -1 stands for no entry; the old positions would point to other sets after the removal.
    m_selectedSetIndex = -1;
    m_newSetIndex = -1;
    clearAllImages();
    AggiornaDir();
}

// Closing.

void SelPictureForm::CloseButton_Click() { close(); }

bool SelPictureForm::queryUnload()
{
    if (NameLogoSet->text().isEmpty() && !m_setsChanged)
        return true;
    // An enabled create or update entry is the sign of unsaved edits. A set that was only loaded
    // has both off and closes without a question.
    if (itemEnabled(CreateNewSetItem) || itemEnabled(UpdateSetItem)) {
        const common::MessageResult answer = common::MsgBox(
            QStringLiteral("You haven't saved the last changes. Would you like to discard them?"),
            common::MessageButtons::YesNo, common::MessageIcon::Question, QString(), 1);
        // An answer other than Yes keeps the window open with its edits.
        if (answer != common::MessageResult::Yes)
            return false;
    }
    return true;
}

void SelPictureForm::unload()
{
    // With no name in the box and nothing written, the main list, the current folder and the
    // remembered one stay as they were.
    if (NameLogoSet->text().isEmpty() && !m_setsChanged)
        return;
    // The main list is replaced from the entries of the name box, which has followed each set
    // created, renamed or deleted here. Without such changes it is left alone.
    if (m_setsChanged) {
        QStringList names;
        for (int index = 0; index < NameLogoSet->listCount(); ++index)
            names.append(NameLogoSet->list(index));
        core::rebuildMainList(m_main, names);
    }
    const QString shown = Dir1->path();
    // Drive and folder are set separately, so that the folder last shown becomes the current one.
    // BrowseDir keeps the same path, and the next opening starts there.
    platform::ChDrive(shown.left(2));
    platform::ChDir(shown);
    core::organizer().BrowseDir = shown;
}

} // namespace ui
