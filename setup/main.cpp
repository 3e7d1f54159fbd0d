// The setup wizard, the window main.
#include "setup/main.h"
#include "common/AddBackslash.h"
#include "common/CenterForm.h"
#include "common/MessageBox.h"
#include "common/Pointer.h"
#include "common/ProcessEnd.h"
#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "platform/shelllink/ShellLink.h"
#include "platform/vocabulary/Windows1252.h"
#include "setup/ShellLinkLibrary.h"
#include "setup/SidePicture.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/CommandButton.h"
#include "toolkit/DirListBox.h"
#include "toolkit/DriveListBox.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/OptionButton.h"
#include "toolkit/PictureBox.h"
#include "toolkit/SystemColor.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QShowEvent>

#include <cerrno>
#include <cstring>

namespace setup {

namespace {

// The caption of BtnNext doubles as state: BtnNext_Click compares it with Finish to decide between
// install() and forward(), so both captions are set from these constants alone.
const QString Finish = QStringLiteral("&Finish");
const QString Next = QStringLiteral("&Next >>");
// The file weights add up to 164 (1 + 74 + 88 + 1). The remaining 6 stand for the shortcuts and
// are filled only when all those asked for were made.
constexpr qint32 BarMaximum = 170;

// The panel is the parent, so a title shows and hides with its step and Qt deletes it with the
// panel. Bold and italic are set on a local copy of the font.
toolkit::Label *titleLabel(const QString &caption, QWidget *panel, const char *name)
{
    toolkit::Label *title = toolkit::Form::named(new toolkit::Label(caption, panel), name);
    QFont font = toolkit::timesNewRoman18();
    font.setBold(true);
    font.setItalic(true);
    title->setFont(font);
    title->setForeColor(Qt::black);
    return title;
}

} // namespace

main::main(const QString &sourceFolder, QWidget *parent) : toolkit::Form(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Bootcurator 3.0 Setup"));
    setBorderStyle(BorderStyle::FixedSingle);
    setClientTwips(5745, 4305);
    setWindowIcon(QIcon(QStringLiteral(":/setup/bootcur.ico")));
    // Must come before everything that follows: the control pointers have no initial value, and
    // connectHandlers and the load steps use them.
    createControls();
    connectHandlers();

    // The load steps.
    common::CenterForm(this);
    // Asks showEvent to centre the window again, once.
    m_centreWhenShown = true;
    m_stepIndex = 0;
    m_progressBar.setCanvas(MiaProgBar);
    bringToTop(0);
    // With the backslash at its end the folder can be joined directly to a file name; m_destDir is
    // kept the same way.
    m_sourceDir = common::AddBackslash(sourceFolder);
    // The drive Drive1_Change falls back to until another one has been opened.
    m_lastDrive = Drive1->drive();
    m_progressBar.setMax(BarMaximum);
    // The order is the copying order, and m_currentFile is an index into it. The array holds
    // exactly four entries; a change of a weight must keep the sum within BarMaximum, or the bar
    // is full before the last file.
    m_setupFiles = {SetupFile{QStringLiteral("file_id.diz"), 1}, SetupFile{QStringLiteral("bootcur.exe"), 74},
                    SetupFile{QStringLiteral("bootcur.hlp"), 88}, SetupFile{QStringLiteral("bootcur.cnt"), 1}};
    BtnNext->setFocus();
}

main::~main() = default;

// Builds the controls with fixed places. The four step panels share one rectangle above the
// buttons, and their right edge (1680 + 3975 = 5655) is also that of BtnNext (4560 + 1095). Places
// inside a panel count from the panel's own corner.
void main::createControls()
{
    Image1 = named(new toolkit::ImageBox(this), "Image1");
    // At 15 twips to a pixel this is 99 x 274 pixels (1485 / 15 and 4110 / 15), exactly the size
    // sidePicture() draws, so no scaling is needed.
    place(Image1, 120, 120, 1485, 4110);
    Image1->setPicture(sidePicture());

    const char *const stepNames[] = {"Step(0)", "Step(1)", "Step(2)", "Step(3)"};
    const char *const titleNames[] = {"Title(0)", "Title(1)", "Title(2)", "Title(3)"};
    const QString titles[] = {QStringLiteral("Welcome!"), QStringLiteral("Select destination folder"),
                              QStringLiteral("Shortcut creation"), QStringLiteral("Ready to Install!")};
    for (int i = 0; i < 4; ++i) {
        Step[i] = named(new QWidget(this), stepNames[i]);
        place(Step[i], 1680, 0, 3975, 3735);
        Title[i] = titleLabel(titles[i], Step[i], titleNames[i]);
        place(Title[i], 120, 240, i == 0 ? 1575 : 3615, 495);
    }

    Welcome = named(new toolkit::Label(QStringLiteral("This installation program will guide you to the installation of "
                                             "Bootcurator 3.0. Press the Next Button to proceed or the Exit to "
                                             "Abort the installation process."),
                              Step[0]),
                    "Welcome");
    place(Welcome, 120, 840, 3735, 855);
    WelcomeHint = named(new toolkit::Label(QStringLiteral("Press the Next Button to proceed or the Exit to Abort the "
                                                 "installation process."),
                                  Step[0]),
                        "WelcomeHint");
    place(WelcomeHint, 120, 1800, 3735, 495);

    DestinationText = named(new toolkit::Label(QStringLiteral("Please select the folder you wish Bootcurator is installed into:"),
                                      Step[1]),
                            "DestinationText");
    place(DestinationText, 120, 840, 3735, 495);
    NamePath = named(new QLineEdit(QStringLiteral("C:\\Bootcur"), Step[1]), "NamePath");
    place(NamePath, 120, 1440, 3735, 285);
    Dir1 = named(new toolkit::DirListBox(Step[1]), "Dir1");
    place(Dir1, 120, 1800, 3735, 1380);
    Drive1 = named(new toolkit::DriveListBox(Step[1]), "Drive1");
    place(Drive1, 120, 3240, 3735, 315);
    // Both lists open on the current folder, before their handlers are connected, as the
    // classic lists come up: the typed path stays as it is.
    Dir1->setPath(platform::CurDir());

    ShortcutText = named(new toolkit::Label(QStringLiteral("Would you like setup to add icons for Bootcurator?"), Step[2]),
                         "ShortcutText");
    place(ShortcutText, 120, 840, 3735, 495);
    CkYes = named(new toolkit::OptionButton(QStringLiteral("&Yes"), Step[2]), "CkYes");
    place(CkYes, 120, 1560, 615, 255);
    // Together with the desktop box checked below, an untouched wizard asks for three shortcuts:
    // two in the Programs menu and one on the desktop.
    CkYes->setValue(true);
    CkNo = named(new toolkit::OptionButton(QStringLiteral("N&o"), Step[2]), "CkNo");
    place(CkNo, 960, 1560, 615, 255);
    ChkAddDesktop = named(new toolkit::CheckBox(QStringLiteral("Add &shortcut to desktop"), Step[2]), "ChkAddDesktop");
    place(ChkAddDesktop, 120, 2280, 2175, 255);
    ChkAddDesktop->setValue(toolkit::CheckBox::Checked);

    ReadyText = named(new toolkit::Label(QStringLiteral("You are now ready to install Bootcurator."), Step[3]), "ReadyText");
    place(ReadyText, 120, 840, 3735, 495);
    FinishHint = named(new toolkit::Label(QStringLiteral("Press the \"Finish\" button to begin copying files to your system."),
                                 Step[3]),
                       "FinishHint");
    place(FinishHint, 120, 1320, 3735, 495);
    LblFileCopied = named(new toolkit::Label(Step[3]), "LblFileCopied");
    place(LblFileCopied, 120, 2760, 2415, 255);
    // The label and the bar stay hidden until install() shows them; giveButtonsBack hides them
    // again after a failed copy.
    LblFileCopied->setVisible(false);
    MiaProgBar = named(new toolkit::PictureBox(Step[3]), "MiaProgBar");
    place(MiaProgBar, 120, 3000, 3735, 375);
    MiaProgBar->setVisible(false);

    BtnExit = named(new toolkit::CommandButton(QStringLiteral("&Exit"), this), "BtnExit");
    place(BtnExit, 1680, 3840, 1095, 375);
    BtnBack = named(new toolkit::CommandButton(QStringLiteral("<< &Back"), this), "BtnBack");
    place(BtnBack, 3360, 3840, 1095, 375);
    // Back has to be disabled on step 0: BtnBack_Click subtracts one without a test, and
    // bringToTop(-1) would index outside the Step array.
    BtnBack->setEnabled(false);
    BtnNext = named(new toolkit::CommandButton(Next, this), "BtnNext");
    place(BtnNext, 4560, 3840, 1095, 375);

    for (QWidget *control : {static_cast<QWidget *>(BtnExit), static_cast<QWidget *>(BtnBack),
                             static_cast<QWidget *>(BtnNext)})
        control->setFocusPolicy(Qt::StrongFocus);
}

void main::connectHandlers()
{
    connect(BtnNext, &toolkit::CommandButton::Click, this, &main::BtnNext_Click);
    connect(BtnBack, &toolkit::CommandButton::Click, this, &main::BtnBack_Click);
    connect(BtnExit, &toolkit::CommandButton::Click, this, &main::BtnExit_Click);
    connect(Drive1, &toolkit::DriveListBox::Change, this, &main::Drive1_Change);
    connect(Dir1, &toolkit::DirListBox::Change, this, &main::Dir1_Change);
    connect(MiaProgBar, &toolkit::PictureBox::Paint, this, &main::MiaProgBar_Paint);
}

void main::bringToTop(int step)
{
    // Only the current panel shows, so the access keys of the others are out of reach.
    for (int i = 0; i < 4; ++i)
        Step[i]->setVisible(i == step);
    Step[step]->raise();
}

void main::showEvent(QShowEvent *event)
{
    toolkit::Form::showEvent(event);
    // Centred while hidden, before the frame's size was known: once more when shown.
    if (m_centreWhenShown && !event->spontaneous()) {
        // Cleared at the first show, so a later hide and show leaves the window where the user
        // moved it. Spontaneous show events, such as a restore after minimising, come from the
        // window system and do not count.
        m_centreWhenShown = false;
        common::CenterForm(this);
    }
}

void main::BtnNext_Click()
{
    // forward() can fail before any file is copied, and showError reads a file name by this index
    // whatever the failure, so it must hold a valid entry.
    m_currentFile = 0;
    // Read before the call, because forward() itself changes the caption. It agrees with the step:
    // forward() sets Finish on reaching step 3, and BtnBack_Click restores Next below it.
    const bool installation = BtnNext->text() == Finish;
    const platform::Status status = installation ? install() : forward();
    if (!status.ok())
        showError(status);
}

// Moves one step on, after settling the destination when leaving step 1. Steps 0 to 2 come here;
// on step 3 the button says Finish and runs install() instead, so the index stops at 3.
platform::Status main::forward()
{
    if (m_stepIndex == 1) {
        // Made whole once, against the current drive and folder as Windows does: the
        // question, the folder made, the copies and the shortcuts all name this path.
        const QString path = platform::fullWindowsPath(NamePath->text());
        if (platform::Dir(path, platform::AttributeDirectory).isEmpty()) {
            const common::MessageResult answer =
                common::MsgBox(QStringLiteral("The ") + path + QStringLiteral(" directory does not exist. Would you like to create it?"),
                               common::MessageButtons::YesNo, common::MessageIcon::Question);
            // A refusal is no error: success without the increment below keeps the wizard on step
            // 1 with no message, and m_destDir keeps its former value.
            if (answer != common::MessageResult::Yes)
                return platform::Status::success();
            // A failure leaves the step unchanged too, so the user can correct the path;
            // PathNotFound gets its own message in showError.
            if (platform::Status status = platform::MkDir(path); !status.ok())
                return status;
        }
        // Set only once the folder is known to exist. install(), createShortcuts() and
        // queryUnload() all use this value and not the text box, so going back and choosing
        // another folder takes effect only on passing here again.
        m_destDir = common::AddBackslash(path);
    }
    m_stepIndex += 1;
    if (m_stepIndex == 3)
        BtnNext->setText(Finish);
    BtnBack->setEnabled(true);
    bringToTop(m_stepIndex);
    return platform::Status::success();
}

// Undoes nothing but the step: a folder already made stays, and m_destDir is replaced when step 1
// is passed again.
void main::BtnBack_Click()
{
    m_stepIndex -= 1;
    if (m_stepIndex < 3)
        BtnNext->setText(Next);
    if (m_stepIndex == 0)
        BtnBack->setEnabled(false);
    bringToTop(m_stepIndex);
}

void main::BtnExit_Click() { close(); }

// Copies the files, then makes the shortcuts, then ends the process. On a failed copy it returns
// with the buttons still disabled and m_installing still set; BtnNext_Click hands the status to
// showError, which restores both through giveButtonsBack.
platform::Status main::install()
{
    LblFileCopied->setVisible(true);
    MiaProgBar->setVisible(true);
    BtnBack->setEnabled(false);
    BtnNext->setEnabled(false);
    BtnExit->setEnabled(false);
    // While set, queryUnload refuses to close the window, and showError knows that the failure
    // came from here and not from forward().
    m_installing = true;
    // Declared outside the block because it is read after it. The block ends the life of hourglass
    // before a message box opens; an early return does the same before showError runs.
    QStringList missing;
    {
        const common::HourglassScope hourglass;
        // The organizer runs from a host folder: a drive inside a disk image holds no
        // program the host could start, so a copy there fails as any other copy error.
        if (platform::hostPathOf(m_destDir.left(3)).isEmpty()) {
            // For "D:\Bootcur\" the drive asked about is "D:\". DeviceIO falls to the default case
            // of showError, which names the first file, "D:\Bootcur\file_id.diz", as the one not
            // copied.
            m_currentFile = 0;
            return platform::Status::failure(platform::ErrorKind::DeviceIO, m_destDir);
        }
        for (int i = 0; i < int(m_setupFiles.size()); ++i) {
            // Set before the copy, so that showError names the file that failed.
            m_currentFile = i;
            const SetupFile &file = m_setupFiles[i];
            LblFileCopied->setCaption(QStringLiteral("Copying ") + file.name + QStringLiteral("..."));
            // repaint() draws at once. update() would wait for the event loop, which this loop
            // does not return to between files, and the caption would lag behind the copying.
            LblFileCopied->repaint();
            // Files already copied stay in place; the next Finish goes through all four again from
            // the first.
            if (platform::Status status = platform::FileCopy(m_sourceDir + file.name, m_destDir + file.name); !status.ok())
                return status;
            // Weights are added to the value the bar already has: from 0 it goes to 1, 75, 163 and
            // 164. It must therefore stand at 0 when the loop starts.
            m_progressBar.setValue(m_progressBar.Value() + file.weight);
            if (m_copyObserver)
                m_copyObserver(i, m_progressBar.Value());
        }
        LblFileCopied->setCaption(QStringLiteral("Creating shortcuts..."));
        LblFileCopied->repaint();
        missing = createShortcuts();
        // With any shortcut missing the bar stays at 164 of 170.
        if (missing.isEmpty())
            m_progressBar.setValue(BarMaximum);
    }
    if (!missing.isEmpty()) {
        // The files are in place; which shortcuts are missing is said plainly, and the
        // setup ends.
        common::MsgBox(QStringLiteral("Bootcurator 3.0 was installed in ") + m_destDir
                           + QStringLiteral(", but setup could not create ") + missing.join(QStringLiteral(" and "))
                           + QStringLiteral("."),
                       common::MessageButtons::Ok, common::MessageIcon::Exclamation);
        // The exit code is 1 although the files are in place; 0 is kept for an installation with
        // every shortcut asked for. The success returned below keeps BtnNext_Click from adding a
        // copy error.
        common::endProcess(1);
        return platform::Status::success();
    }
    common::MsgBox(QStringLiteral("Bootcurator 3.0 Setup has terminated succesfully."), common::MessageButtons::Ok,
                   common::MessageIcon::Information);
    common::endProcess(0);
    return platform::Status::success();
}

QStringList main::createShortcuts()
{
    // Each shortcut asked for is tried, whichever failed before it.
    const QString name = QStringLiteral("Bootcurator 3.0");
    QStringList missing;
    // Counts the attempts, to tell "all failed" from "some failed": 3 with both choices on, 2 for
    // the menu alone, 1 for the desktop alone, 0 for neither.
    int asked = 0;
    // The folder is relative to the Programs menu: empty means the menu itself, and
    // "..\..\Desktop" climbs from Start Menu\Programs to the Desktop folder beside Start Menu.
    // place is only the wording for the message.
    const auto make = [&](const QString &folder, const QString &shortcut, const QString &program,
                          const QString &arguments, const QString &place) {
        ++asked;
        // The library leaves the host's reason in errno, as a system call does.
        errno = 0;
        if (!callShellLink(folder, shortcut, program, arguments)) {
            // Saved at once, since building the text below may change errno. It was zeroed before
            // the call, so a value other than 0 is not left over from earlier work; with 0 the
            // message gives no reason.
            const int error = errno;
            missing.append(QStringLiteral("the shortcut \"") + shortcut + QStringLiteral("\" ") + place
                           + (error != 0 ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)))
                                         : QString()));
        }
    };
    if (ChkAddDesktop->value() == toolkit::CheckBox::Checked) {
        LblFileCopied->setCaption(QStringLiteral("Creating shortcuts..."));
        make(QStringLiteral("..\\..\\Desktop"), name, m_destDir + QStringLiteral("bootcur"), QString(),
             QStringLiteral("on the desktop"));
    }
    if (CkYes->value()) {
        LblFileCopied->setCaption(QStringLiteral("Creating shortcuts..."));
        make(QString(), name, m_destDir + QStringLiteral("bootcur"), QString(), QStringLiteral("in the Programs menu"));
        make(QString(), QStringLiteral("Randomly change logos"), m_destDir + QStringLiteral("bootcur.exe"),
             QStringLiteral("/random"), QStringLiteral("in the Programs menu"));
    }
    // None of several made: the library itself is missing or refuses, said in a word.
    if (asked > 1 && missing.size() == asked)
        return {QStringLiteral("its shortcuts")};
    // A single failed shortcut keeps its own text and reason even when it was the only one asked
    // for. With none asked for the list is empty, which install() takes as success.
    return missing;
}

bool main::callShellLink(const QString &folder, const QString &name, const QString &program, const QString &arguments)
{
    if (m_shellLink)
        return m_shellLink(folder, name, program, arguments);
    // The library is looked for beside the setup program itself, not in m_sourceDir, which is
    // whatever folder the constructor was given.
    return createShellLinkWith(QCoreApplication::applicationDirPath(), folder, name, program, arguments);
}

// Shows the message for a failure of forward() or install(). A file not found ends the process;
// the other cases let the user try again, with the buttons restored if a copy was running.
void main::showError(const platform::Status &status)
{
    const QString name = m_setupFiles[m_currentFile].name;
    // False for a failure of forward(), which disabled no buttons and needs nothing given back.
    const bool copying = m_installing;
    switch (status.kind) {
    case platform::ErrorKind::FileNotFound:
        common::MsgBox(QStringLiteral("Cannot find file ") + m_sourceDir + name
                           + QStringLiteral(". Check your setup files and retry."),
                       common::MessageButtons::Ok, common::MessageIcon::Exclamation);
        common::endProcess(1);
        return;
    case platform::ErrorKind::PathNotFound:
        common::MsgBox(QStringLiteral("Cannot create directory. The specified path has syntax errors. Check if you "
                                      "have typed it correcty."),
                       common::MessageButtons::Ok, common::MessageIcon::Exclamation);
        break;
    default:
        common::MsgBox(QStringLiteral("An error occurred copying ") + m_destDir + name
                           + QStringLiteral(". Check if you have enough disk space and retry."),
                       common::MessageButtons::Ok, common::MessageIcon::Exclamation);
    }
    if (copying)
        giveButtonsBack();
}

void main::giveButtonsBack()
{
    // A copy failed: back to the last step as the user left it; Finish starts again.
    m_installing = false;
    // Needed because install() adds to the value. After a failure at bootcur.hlp the bar stands at
    // 75; a retry from there would go to 76 and 150 and then be clamped to 170 with one file still
    // to copy.
    m_progressBar.setValue(0);
    LblFileCopied->setVisible(false);
    MiaProgBar->setVisible(false);
    // The step and the Finish caption were not touched, so the next click on BtnNext runs
    // install() again.
    BtnBack->setEnabled(true);
    BtnNext->setEnabled(true);
    BtnExit->setEnabled(true);
}

// Repeats until the folder list opens the chosen drive or the user gives up; the drive is read
// afresh on each round.
void main::Drive1_Change()
{
    for (;;) {
        // The list writes "c: [label]"; the folder list opens the drive's current folder.
        const QString drive = Drive1->drive();
        if (Dir1->setPath(drive.left(2)).ok()) {
            // Recorded only after the folder list has opened the drive, so m_lastDrive is a drive
            // worth returning to when a later choice fails.
            m_lastDrive = drive;
            return;
        }
        const common::MessageResult answer =
            common::MsgBox(QStringLiteral("Drive ") + drive.left(2).toUpper() + QStringLiteral(" isn't ready."),
                           common::MessageButtons::RetryCancel, common::MessageIcon::Critical);
        if (answer != common::MessageResult::Retry) {
            Drive1->setDrive(m_lastDrive);
            return;
        }
    }
}

// Replaces whatever was typed in NamePath. forward() reads only that box, so the later of typing
// and choosing a folder decides.
void main::Dir1_Change() { NamePath->setText(Dir1->path()); }

void main::MiaProgBar_Paint() { m_progressBar.Refresh(); }

// Returning false keeps the window open. The question is asked only outside an installation.
bool main::queryUnload()
{
    // Also covers the time between a failed copy and giveButtonsBack, which clears the flag and
    // makes closing possible again.
    if (m_installing)
        return false;
    const common::MessageResult answer =
        common::MsgBox(QStringLiteral("Are you sure you want to abort the installation of Bootcurator 3.0"),
                       common::MessageButtons::YesNo, common::MessageIcon::Question, QString(), 1);
    if (answer != common::MessageResult::Yes)
        return false;
    // Only an empty folder goes; whatever stops that is no matter.
    platform::RmDir(m_destDir);
    // Comes after RmDir, which needs the process still running. Code 1 tells the caller that
    // nothing was fully installed.
    common::endProcess(1);
    return true;
}

} // namespace setup
