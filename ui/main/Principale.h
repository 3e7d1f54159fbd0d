#pragma once
#include "core/MainView.h"
#include "toolkit/Form.h"
#include "ui/main/CurrentSettingView.h"
#include <array>

namespace toolkit {
class CheckBox;
class CommandButton;
class Frame;
class ImageBox;
class Label;
class ListBox;
class PopupMenu;
} // namespace toolkit

namespace ui {

// The organizer's main window: the library's sets with their count, the three previews
// of the selected set, applying a set, the start-up drive menu and logo switch, the
// current-setting view, and the doors to the logo manager, the help and the About window.
// Creating it runs the load sequence; closing it runs the exit sequence.
class Principale final : public toolkit::Form, public core::MainView {
    Q_OBJECT
public:
    explicit Principale(QWidget *parent = nullptr);
    ~Principale() override;

    // Controls, in the order of the window's description.
    toolkit::Label *NumLogo;
    toolkit::Label *LogoType;
    toolkit::ListBox *ListaLogo;
    toolkit::Frame *Deframe;
    toolkit::Label *DefaultLogo;
    toolkit::CommandButton *AddLogoButton;
    toolkit::CommandButton *SetdefaultButton;
    toolkit::CommandButton *RefreshButton;
    toolkit::CommandButton *HelpButton;
    toolkit::CommandButton *InfoButton;
    toolkit::CommandButton *ExitButton;
    toolkit::Label *Label5;
    toolkit::Label *DriveHost;
    toolkit::CheckBox *ActiveStart;
    toolkit::CheckBox *ActualSetting;
    std::array<toolkit::ImageBox *, 3> Imag;
    toolkit::Label *Label1;
    toolkit::Label *Label2;
    toolkit::Label *Label3;
    toolkit::Label *Label4;
    toolkit::Label *Label6;
    toolkit::Label *Label7;
    toolkit::PopupMenu *MnuDrive;

    // Public operations other windows and the organizer's steps call.
    void LeggiDatiDisco();
    void SetdefaultButton_Click();
    void ShowListaLogo();
    void GetDiskInfo();
    void RefreshButton_Click();

    // The default set's name, whatever DefaultLogo shows meanwhile.
    QString defaultSetName() const;

    CurrentSettingView &currentSettingView() { return m_view; }
    const CurrentSettingView &currentSettingView() const { return m_view; }

    // What the organizer's steps touch of the window.
    void clearList() override;
    int addListEntry(const QString &name) override;
    int listCount() const override;
    QString listEntry(int index) const override;
    int listIndex() const override;
    void setListIndex(int index) override;
    QString defaultLogoText() const override;
    void setDefaultLogoText(const QString &text) override;
    void setNumLogoText(const QString &text) override;
    void setDriveHostText(const QString &text) override;
    void clearPreviews() override;
    int activeStartValue() const override;
    void setActiveStartValue(int value) override;
    bool logoOptionChanged() const override { return m_logoOptionChanged; }
    void centreOnScreen() override;
    void setHelpContext(int context) override;
    void buildDriveMenu() override;
    void closeWindow() override;

protected:
    bool keyPreview(QKeyEvent *event) override;
    void unload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectHandlers();

    // Handlers, one per control event.
    void ListaLogo_Click();
    void ListaLogo_DblClick();
    void ListaLogo_OLEDragDrop(const QStringList &packs);
    void ActiveStart_Click();
    void ActualSetting_Click();
    void HelpButton_Click();
    void ExitButton_Click();
    void AddLogoButton_Click();
    void InfoButton_Click();
    void DriveHost_MouseDown();
    void ItmDriveList_Click(int index);
    void Imag_DblClick(int index);

    CurrentSettingView m_view;
    bool m_logoOptionChanged = false;
    // Centred while hidden, before the frame's size is known: once more when shown.
    bool m_centreWhenShown = false;
    // Where packs are dropped: the list's viewport, which gets the drag events.
    QWidget *m_packDropTarget = nullptr;
};

} // namespace ui
