/*
 * Builds the main window and joins its controls to the organizer's steps in core. A user action
 * arrives at a handler here, which either works on the controls directly or passes the window to a
 * core function; that function calls back through the MainView methods to read and change the
 * list, captions and check box. Selecting a set fills the three previews, and their stored paths
 * later serve a double click. The load sequence runs at the end of construction and the exit
 * sequence when the window unloads, so both find the controls in place.
 */
#include "ui/main/Principale.h"
#include "common/CenterForm.h"
#include "common/FileExists.h"
#include "common/Pointer.h"
#include "core/EditWithPaint.h"
#include "core/ExitSequence.h"
#include "core/Library.h"
#include "core/LoadSequence.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "core/StartUpDrive.h"
#include "platform/programs/SystemInfo.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Frame.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Modal.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/WindowColors.h"
#include "ui/main/ImportList.h"
#include "ui/main/InitWindow.h"
#include "ui/main/OpenLogoManager.h"
#include "ui/main/ProgramIcon.h"
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>

namespace ui {

namespace {

// A label centred on its line, named and placed as Form::placed() does.
toolkit::Label *centredLabel(const QString &caption, QWidget *parent, const char *name, int left, int top,
                             int width, int height)
{
    // The shared placement gives the label its name and position; only the alignment is added
    // here, because placed() is not told of it.
    toolkit::Label *label = toolkit::Form::placed(new toolkit::Label(caption, parent), QLatin1String(name),
                                                  left, top, width, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

Principale::Principale(QWidget *parent) : toolkit::Form(parent), m_view(*this)
{
    setObjectName(QStringLiteral("Principale"));
    setWindowTitle(QStringLiteral("Bootcurator"));
    setBorderStyle(BorderStyle::FixedSingle);
    setMinimizeBox(true);
    setClientTwips(5520, 5280);
    setWindowIcon(programIcon());
    // The file name is appended directly, so ProgramDir has to end with its separator.
    toolkit::Form::setHelpFile(core::organizer().ProgramDir + QStringLiteral("bootcur.hlp"));

    // The order matters. Handlers are connected after the controls have their first values, so
    // checking ActiveStart during creation does not run ActiveStart_Click and mark the option as
    // changed. The load sequence comes last because it works through the MainView methods, which
    // use these controls without testing for null.
    createControls();
    connectHandlers();
    ListaLogo->setFocus();

    core::loadSequence(*this);
}

Principale::~Principale() = default;

void Principale::createControls()
{
    NumLogo = placed(new toolkit::Label(this), "NumLogo", 110, 120, 1215, 255);
    NumLogo->setForeColor(toolkit::WindowColor::DarkBlue);

    LogoType = placed(new toolkit::Label(this), "LogoType", 1280, 120, 855, 255);
    LogoType->setForeColor(toolkit::WindowColor::Green);
    LogoType->setAlignment(Qt::AlignRight | Qt::AlignTop);

    ListaLogo = placed(new toolkit::ListBox(this), "ListaLogo", 120, 360, 2055, 2790);
    ListaLogo->setSorted(true);

    Deframe = placed(new toolkit::Frame(QStringLiteral("Default Logo Set"), this), "Deframe",
                     2400, 120, 3015, 615);

    DefaultLogo = centredLabel(core::UnknownDefaultName, Deframe, "DefaultLogo", 120, 240, 2775, 255);
    DefaultLogo->setForeColor(toolkit::WindowColor::Red);
    DefaultLogo->setFont(toolkit::msSansSerif975());

    AddLogoButton = placed(new toolkit::CommandButton(QStringLiteral("Logo &Manager..."), this), "AddLogoButton",
                           2400, 840, 1455, 375);
    SetdefaultButton = placed(new toolkit::CommandButton(QStringLiteral("Set as &default"), this), "SetdefaultButton",
                              3960, 840, 1455, 375);
    // Nothing is selected yet. ShowListaLogo enables the button when a set is shown, and
    // RefreshButton_Click disables it again.
    SetdefaultButton->setEnabled(false);
    RefreshButton = placed(new toolkit::CommandButton(QStringLiteral("&Refresh"), this), "RefreshButton",
                           2400, 1320, 1455, 375);
    HelpButton = placed(new toolkit::CommandButton(QStringLiteral("H&elp"), this), "HelpButton",
                        3960, 1320, 1455, 375);
    InfoButton = placed(new toolkit::CommandButton(QStringLiteral("A&bout..."), this), "InfoButton",
                        2400, 1800, 1455, 375);
    ExitButton = placed(new toolkit::CommandButton(QStringLiteral("E&xit"), this), "ExitButton",
                        3960, 1800, 1455, 375);

    Label5 = placed(new toolkit::Label(QStringLiteral("Put the start up logo in:"), this), "Label5",
                    2400, 2355, 1695, 255);

    DriveHost = centredLabel(QString(), this, "DriveHost", 4080, 2330, 285, 255);
    DriveHost->setBackColor(toolkit::WindowColor::White);
    DriveHost->setSingleBorder(true);

    ActiveStart = placed(new toolkit::CheckBox(QStringLiteral("A&ctivate start up logo"), this), "ActiveStart",
                         2400, 2620, 1815, 255);
    ActiveStart->setValue(toolkit::CheckBox::Checked);
    ActualSetting = placed(new toolkit::CheckBox(QStringLiteral("View C&urrent Win95 setting"), this), "ActualSetting",
                           2400, 2880, 2295, 255);

    const char *const imageNames[] = {"Imag(0)", "Imag(1)", "Imag(2)"};
    for (int i = 0; i < core::PictureCount; ++i) {
        // The pictures stand 1800 twips apart: for i = 2 the left edge is 120 + 3600 = 3720, the
        // same as that of the captions Label3 and Label7 below it.
        Imag[i] = placed(new toolkit::ImageBox(this), QLatin1String(imageNames[i]),
                         120 + 1800 * i, 3240, 1695, 1335);
        Imag[i]->setSingleBorder(true);
    }

    Label1 = centredLabel(QStringLiteral("LOGO.SYS"), this, "Label1", 120, 4680, 1695, 255);
    Label2 = centredLabel(QStringLiteral("LOGOW.SYS"), this, "Label2", 1920, 4680, 1695, 255);
    Label3 = centredLabel(QStringLiteral("LOGOS.SYS"), this, "Label3", 3720, 4680, 1695, 255);
    Label4 = centredLabel(QStringLiteral("Starting up screen"), this, "Label4", 120, 4920, 1695, 255);
    Label6 = centredLabel(QStringLiteral("Waiting for screen"), this, "Label6", 1920, 4920, 1695, 255);
    Label7 = centredLabel(QStringLiteral("Shut down screen"), this, "Label7", 3720, 4920, 1695, 255);

    MnuDrive = new toolkit::PopupMenu(this);
    MnuDrive->setObjectName(QStringLiteral("MnuDrive"));
    MnuDrive->menu()->setTitle(QStringLiteral("Drive"));
    // This entry takes index 0, so the drives that GetDiskInfo adds start at 1. It is hidden there
    // once they have been added.
    MnuDrive->addItem(QStringLiteral("A"));

    // The focus under Tab, among the controls that take it.
    QWidget *const tabOrder[] = {ListaLogo,  AddLogoButton, SetdefaultButton,
                                 RefreshButton, HelpButton, InfoButton,
                                 ExitButton, ActiveStart,  ActualSetting};
    for (QWidget *control : tabOrder)
        control->setFocusPolicy(Qt::StrongFocus);
    // Each call links a control to the one before it, so the loop starts at 1; nine controls need
    // eight links.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void Principale::connectHandlers()
{
    connect(ListaLogo, &toolkit::ListBox::Click, this, &Principale::ListaLogo_Click);
    connect(ListaLogo, &toolkit::ListBox::DblClick, this, &Principale::ListaLogo_DblClick);
    ListaLogo->setAcceptDrops(true);
    m_packDropTarget = ListaLogo->viewport();
    // The filter sees the viewport's drag events before the list box handles them, which lets
    // eventFilter decide on pack drops alone.
    m_packDropTarget->installEventFilter(this);
    connect(AddLogoButton, &toolkit::CommandButton::Click, this, &Principale::AddLogoButton_Click);
    connect(SetdefaultButton, &toolkit::CommandButton::Click, this, &Principale::SetdefaultButton_Click);
    connect(RefreshButton, &toolkit::CommandButton::Click, this, &Principale::RefreshButton_Click);
    connect(HelpButton, &toolkit::CommandButton::Click, this, &Principale::HelpButton_Click);
    connect(InfoButton, &toolkit::CommandButton::Click, this, &Principale::InfoButton_Click);
    connect(ExitButton, &toolkit::CommandButton::Click, this, &Principale::ExitButton_Click);
    connect(ActiveStart, &toolkit::CheckBox::Change, this, &Principale::ActiveStart_Click);
    connect(ActualSetting, &toolkit::CheckBox::Change, this, &Principale::ActualSetting_Click);
    // The press on this label is picked up in eventFilter, which opens the drive menu.
    DriveHost->installEventFilter(this);
    connect(MnuDrive, &toolkit::PopupMenu::triggered, this, &Principale::ItmDriveList_Click);
    for (int i = 0; i < core::PictureCount; ++i)
        connect(Imag[i], &toolkit::ImageBox::DblClick, this, [this, i] { Imag_DblClick(i); });
}

// The window passes itself as the view; the core step then fills the list and captions through the
// MainView methods further down.
void Principale::LeggiDatiDisco() { core::LeggiDatiDisco(*this); }

void Principale::SetdefaultButton_Click() { core::SetdefaultButton_Click(*this); }

void Principale::ShowListaLogo()
{
    // The pointer stays an hourglass until the method returns. Callers make sure that an entry is
    // selected, since the set's name is taken from the list's text without a check.
    const common::HourglassScope hourglass;
    SetdefaultButton->setEnabled(true);
    const QString name = ListaLogo->text();
    for (toolkit::ImageBox *preview : Imag)
        preview->setEnabled(false);

    // The set's kind decides both the caption and, in the loop, whether the second and third
    // pictures are loaded without first testing for a file.
    const bool single = core::isSingleLogoSet(name);
    LogoType->setCaption(single ? QStringLiteral("Single logo") : QStringLiteral("Multi logo"));
    for (int i = 0; i < core::PictureCount; ++i) {
        const QString path = core::setPicturePath(name, i);
        Imag[i]->clearPicture();
        // The path is stored even when no picture is loaded from it. Imag_DblClick reads it back
        // and makes its own test for the file.
        Imag[i]->setPath(path);
        // The start-up picture and a single-logo set's shared ones are loaded as they are;
        // a set's own shutting-down picture only when it is an ordinary file.
        if (i == core::StartUpPicture || single || common::FileExists(path))
            Imag[i]->loadPicture(path);
    }

    for (toolkit::ImageBox *preview : Imag)
        preview->setEnabled(true);
}

void Principale::GetDiskInfo()
{
    // The call is told of 2047 characters while the buffer holds 2048 zeros, so a terminating NUL
    // remains after the longest answer. The roots come one after another, each ended by a NUL,
    // with an empty one closing the list. For "A:\", NUL, "C:\", NUL, NUL the search finds
    // position 3 twice and then 0, which ends the loop; a result of -1 would end it too.
    QString buffer(2048, QChar(0));
    platform::GetLogicalDriveStringsA(2047, buffer);
    QString rest = buffer;
    for (;;) {
        const int end = rest.indexOf(QChar(0));
        if (end <= 0)
            break;
        // The kernel reads the root up to its NUL.
        // Item n of the menu is the n-th fixed drive: addItem numbers them from 1.
        if (platform::GetDriveTypeA(rest.left(end)) == platform::DRIVE_FIXED)
            MnuDrive->addItem(rest.left(1).toUpper());
        // Skips the root just read and its NUL, four characters for "C:\", so the next root starts
        // at position 0.
        rest = rest.mid(end + 1);
    }
    // Hiding the first entry instead of removing it leaves the drives' indices as they are.
    // Entries are appended without clearing the menu, so a second call would list the drives
    // twice.
    MnuDrive->setItemVisible(0, false);
}

void Principale::RefreshButton_Click()
{
    // The list is emptied first because reading the library adds to it. The button is disabled
    // last: the old selection is gone, and a set shown during the reading would have enabled it.
    ListaLogo->clear();
    LeggiDatiDisco();
    SetdefaultButton->setEnabled(false);
}

// What the organizer's steps touch.

void Principale::clearList() { ListaLogo->clear(); }
int Principale::addListEntry(const QString &name) { return ListaLogo->addItem(name); }
int Principale::listCount() const { return ListaLogo->listCount(); }
QString Principale::listEntry(int index) const { return ListaLogo->list(index); }
int Principale::listIndex() const { return ListaLogo->listIndex(); }
void Principale::setListIndex(int index) { ListaLogo->setListIndex(index); }
QString Principale::defaultLogoText() const { return DefaultLogo->caption(); }
void Principale::setDefaultLogoText(const QString &text) { DefaultLogo->setCaption(text); }
void Principale::setNumLogoText(const QString &text) { NumLogo->setCaption(text); }
void Principale::setDriveHostText(const QString &text) { DriveHost->setCaption(text); }
QString Principale::defaultSetName() const { return core::organizer().DefaultSetName; }

void Principale::clearPreviews()
{
    for (toolkit::ImageBox *preview : Imag)
        preview->clearPicture();
}

int Principale::activeStartValue() const { return ActiveStart->value(); }
void Principale::setActiveStartValue(int value) { ActiveStart->setValue(value); }
void Principale::centreOnScreen()
{
    common::CenterForm(this);
    m_centreWhenShown = true;
}
// The qualified name reaches the form's own method; without it this override would call itself
// without end.
void Principale::setHelpContext(int context) { toolkit::Form::setHelpContext(context); }
void Principale::buildDriveMenu() { GetDiskInfo(); }
void Principale::closeWindow() { close(); }

// The window's own events.

bool Principale::keyPreview(QKeyEvent *event)
{
    // Key code 116 whatever the shift state, as the classic KeyDown reports it.
    if (event->key() == Qt::Key_F5) {
        // F5 counts as handled even while the button is disabled, so the key goes no further in
        // either case.
        if (RefreshButton->isEnabled())
            RefreshButton_Click();
        return true;
    }
    return false;
}

void Principale::unload()
{
    // Closing is never refused; the exit sequence ends the process.
    core::exitSequence(*this);
}

bool Principale::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of the press, so the label itself does not see it.
    if (watched == DriveHost && event->type() == QEvent::MouseButtonPress) {
        DriveHost_MouseDown();
        return true;
    }
    // Logo packs dropped from a file manager; the classic drag of a file is no such drop.
    if (watched == m_packDropTarget && m_packDropTarget != nullptr
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        // Qt derives its drag-enter and drag-move events from QDropEvent, so one cast serves all
        // three types.
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList packs = droppedPacks(drop->mimeData());
        if (packs.isEmpty()) {
            // A refused drag also returns true; otherwise the list box could still accept it by
            // its own rules.
            drop->ignore();
            return true;
        }
        // Entering and moving need an acceptance as well as the drop, or no drop would follow. The
        // import starts on the drop alone.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            ListaLogo_OLEDragDrop(packs);
        return true;
    }
    return toolkit::Form::eventFilter(watched, event);
}

void Principale::showEvent(QShowEvent *event)
{
    toolkit::Form::showEvent(event);
    if (m_centreWhenShown) {
        // Cleared before centring, so a later show leaves the window where the user has moved it,
        // unless centreOnScreen is called again.
        m_centreWhenShown = false;
        common::CenterForm(this);
    }
}

// Handlers.

void Principale::ListaLogo_Click()
{
    // An index of -1 means that no entry is selected, and there is no set to show.
    if (ListaLogo->listIndex() >= 0)
        ShowListaLogo();
}

// The list is captured by copy because the timer fires after this method has returned. With the
// window as the timer's context object, the import is dropped if the window is destroyed first.
void Principale::ListaLogo_OLEDragDrop(const QStringList &packs)
{
    // After the drop has ended: the program the packs came from is not kept waiting.
    QTimer::singleShot(0, this, [this, packs] { importDroppedPacks(*this, packs); });
}

void Principale::ListaLogo_DblClick()
{
    // A double click selects nothing new here; it applies the entry already selected, by the same
    // route as the button.
    if (ListaLogo->listIndex() >= 0)
        SetdefaultButton_Click();
}

// The flag records that the box was changed, not its value. It is not reset in this class, so
// checking and unchecking still counts as a change when logoOptionChanged is asked.
void Principale::ActiveStart_Click() { m_logoOptionChanged = true; }

void Principale::ActualSetting_Click()
{
    // Only the checked state turns the view on; any other value turns it off.
    if (ActualSetting->value() == toolkit::CheckBox::Checked)
        m_view.switchOn();
    else
        m_view.switchOff();
}

void Principale::HelpButton_Click() { showContextHelp(); }

void Principale::ExitButton_Click() { close(); }

void Principale::AddLogoButton_Click()
{
    common::setMousePointer(common::MousePointer::Hourglass);
    openLogoManager(*this);
    common::setMousePointer(common::MousePointer::Default);
}

void Principale::InfoButton_Click()
{
    // The window lives on the stack and goes when this method returns, so runModal has to block
    // until it is closed. Its destructor also takes it out of the owner's children, so it is not
    // deleted twice.
    InitWindow about(this);
    runModal(&about);
}

void Principale::DriveHost_MouseDown() { MnuDrive->popupAtPointer(); }

void Principale::ItmDriveList_Click(int index)
{
    const QString letter = MnuDrive->itemCaption(index);
    // The caption and the organizer get the same letter together, so the drive shown is the drive
    // that will be used.
    DriveHost->setCaption(letter);
    core::setStartUpDrive(letter);
}

void Principale::Imag_DblClick(int index)
{
    // A set may lack this picture, or the file may have gone since it was shown, so the disk is
    // asked again before Paint is started.
    const QString path = Imag[index]->path();
    if (common::FileExists(path))
        core::EditWithPaint(path);
}

} // namespace ui
