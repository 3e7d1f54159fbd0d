#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include "setup/CProgressBar.h"
#include "toolkit/Form.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QLineEdit;
class QWidget;
namespace toolkit {
class CheckBox;
class CommandButton;
class DirListBox;
class DriveListBox;
class ImageBox;
class Label;
class OptionButton;
class PictureBox;
} // namespace toolkit

// The setup program's only window: a wizard of four steps (welcome, destination folder,
// shortcuts, installation) that copies the organizer's files from its own folder into
// the chosen one, shows the progress in a segmented bar, creates the shortcuts through
// the shortcut library and ends. The class keeps the window's classic name in a
// namespace of its own, since main is the program's entry point.
namespace setup {

// One file the setup copies, with its share of the progress bar.
struct SetupFile {
    QString name;
    qint16 weight = 0;
};

// The shortcut routine of the shortcut library; a test may put its own in its place.
// It returns false when the library could not be loaded or the shortcut not made.
using ShellLinkCall = std::function<bool(const QString &folder, const QString &name, const QString &program,
                                         const QString &arguments)>;

class main final : public toolkit::Form {
    Q_OBJECT
public:
    // Runs the load steps; sourceFolder is the setup's own host folder.
    explicit main(const QString &sourceFolder, QWidget *parent = nullptr);
    ~main() override;

    // Controls, in the order of the window's description.
    toolkit::ImageBox *Image1;
    std::array<QWidget *, 4> Step;
    toolkit::CommandButton *BtnExit;
    toolkit::CommandButton *BtnBack;
    toolkit::CommandButton *BtnNext;
    std::array<toolkit::Label *, 4> Title;
    toolkit::Label *Welcome;
    toolkit::Label *WelcomeHint;
    toolkit::Label *DestinationText;
    QLineEdit *NamePath;
    toolkit::DirListBox *Dir1;
    toolkit::DriveListBox *Drive1;
    toolkit::Label *ShortcutText;
    toolkit::OptionButton *CkYes;
    toolkit::OptionButton *CkNo;
    toolkit::CheckBox *ChkAddDesktop;
    toolkit::Label *ReadyText;
    toolkit::Label *FinishHint;
    toolkit::Label *LblFileCopied;
    toolkit::PictureBox *MiaProgBar;

    // The wizard's state.
    int StepIndex() const { return m_stepIndex; }
    QString SourceDir() const { return m_sourceDir; }
    QString LastDrive() const { return m_lastDrive; }
    QString DestDir() const { return m_destDir; }
    bool Installing() const { return m_installing; }
    const std::array<SetupFile, 4> &SetupFiles() const { return m_setupFiles; }
    CProgressBar &progressBar() { return m_progressBar; }

    // Replaces the shortcut library's routine (tests); nullptr restores the library.
    void setShellLinkCall(ShellLinkCall call) { m_shellLink = std::move(call); }
    // Called after each file is copied, with the bar's value (tests watch the bar).
    void setCopyObserver(std::function<void(int index, int value)> observer) { m_copyObserver = std::move(observer); }

protected:
    bool queryUnload() override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    void bringToTop(int step);

    // Handlers, one per control event.
    void BtnNext_Click();
    void BtnBack_Click();
    void BtnExit_Click();
    void Drive1_Change();
    void Dir1_Change();
    void MiaProgBar_Paint();

    // The steps of BtnNext; a failure ends the action and is shown by its number.
    platform::Status forward();
    platform::Status install();
    // The shortcuts asked for that could not be made, as the message names them.
    QStringList createShortcuts();
    void showError(const platform::Status &status);
    void giveButtonsBack();
    bool callShellLink(const QString &folder, const QString &name, const QString &program, const QString &arguments);

    int m_stepIndex = 0;
    QString m_sourceDir;
    QString m_lastDrive;
    QString m_destDir;
    CProgressBar m_progressBar;
    std::array<SetupFile, 4> m_setupFiles;
    bool m_installing = false;
    // The entry of SetupFiles whose copy is under way, for the error messages.
    int m_currentFile = 0;
    bool m_centreWhenShown = false;
    ShellLinkCall m_shellLink;
    std::function<void(int, int)> m_copyObserver;
};

} // namespace setup
