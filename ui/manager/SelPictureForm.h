#pragma once
#include "core/ActionMenu.h"
#include "core/ImageCheck.h"
#include "core/SetWrites.h"
#include "toolkit/Form.h"
#include <QIcon>
#include <array>
#include <cstdint>

namespace core {
class MainView;
}

namespace toolkit {
class ComboBox;
class CommandButton;
class DirListBox;
class DriveListBox;
class FileListBox;
class Frame;
class ImageBox;
class Label;
class OptionButton;
class PopupMenu;
} // namespace toolkit

namespace ui {

// The logo manager: drives, folders and picture files to browse, every file pointed at
// tested as a boot picture, three slots filled from them, and the sets of the library
// loaded, created, updated and deleted from the slots. Opened modally by the main
// window, whose list it rebuilds on closing when the library changed.
class SelPictureForm final : public toolkit::Form {
    Q_OBJECT
public:
    explicit SelPictureForm(core::MainView &mainWindow, QWidget *parent = nullptr);
    ~SelPictureForm() override;

    // Items of mnuAction, in their order.
    enum ActionItem { CreateNewSetItem = 0, UpdateSetItem = 1, DeleteSetItem = 2, ClearAllItem = 3 };

    // Controls, in the order of the window's description.
    toolkit::FileListBox *File1;
    toolkit::DirListBox *Dir1;
    toolkit::DriveListBox *Drive1;
    toolkit::ImageBox *CurView;
    toolkit::Label *ImageInfo;
    toolkit::Frame *TypeFrame;
    toolkit::OptionButton *OptOnlyStart;
    toolkit::OptionButton *OptCompSet;
    toolkit::OptionButton *OptDefShut;
    toolkit::Label *Label3;
    toolkit::ComboBox *NameLogoSet;
    toolkit::CommandButton *ActButton;
    toolkit::CommandButton *CloseButton;
    std::array<toolkit::CommandButton *, 3> AddButton;
    std::array<toolkit::ImageBox *, 3> ImgPreview;
    std::array<toolkit::Label *, 3> LblNotAval;
    std::array<toolkit::CommandButton *, 3> DeleteButton;
    toolkit::PopupMenu *mnuAction;

    // Public operations.
    void CheckImage();
    void AggiornaDir();
    // Sets the Action menu from the editing state.
    void CheckBtnStatus();
    bool GoodBMP() const { return m_goodBMP; }

    // The window's values, for whoever watches it.
    QString currentFile() const { return m_currentFile; }
    bool badImageLoaded() const { return m_badImageLoaded; }
    bool setsChanged() const { return m_setsChanged; }
    bool imagesChanged() const { return m_editing.imagesChanged; }
    bool nameChanged() const { return m_editing.nameChanged; }
    QString loadedSetName() const { return m_editing.loadedSetName; }
    int selectedSetIndex() const { return m_selectedSetIndex; }
    int newSetIndex() const { return m_newSetIndex; }
    core::ImageVerdict imageState() const { return m_imageState; }
    // The icon drags start with.
    QIcon dragIcon() const { return m_dragIcon; }

protected:
    bool keyPreview(QKeyEvent *event) override;
    bool queryUnload() override;
    void unload() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    void openOnBrowseDir();
    bool showFolder(const QString &folder);

    // Handlers, one per control event.
    void Drive1_Change();
    void Dir1_Change();
    void File1_DblClick();
    void CurView_DblClick();
    void startDrag(QWidget *source);
    void AddButton_Click(int index);
    void DeleteButton_Click(int index);
    void ImgPreview_DblClick(int index);
    void OptCompSet_Click();
    void OptOnlyStart_Click();
    void OptDefShut_Click();
    void NameLogoSet_Change();
    void NameLogoSet_Click();
    void ActButton_Click();
    void CloseButton_Click();
    void OkButton_Click(int index);
    void EliminaSetBtn_Click();

    // Steps the handlers share.
    void EnableImage();
    void DisableImage();
    void clearAllImages();
    void openInPaintIfLoaded();
    // The slots, the name box and the Action button of a set type.
    void showSetType(bool startUp, bool shuttingDown);
    void setTypeChosen();
    core::SlotSources slotSources() const;
    void setItem(ActionItem item, bool enabled);
    bool itemEnabled(ActionItem item) const;
    void loadSet(int index);
    void saveSetting();
    // The end of Create and Update.
    void writeEnded();
    // The set the user is editing: the one loaded or last written.
    void editSet(const QString &name);

    core::MainView &m_main;
    QIcon m_dragIcon;
    bool m_opened = false;

    QString m_currentFile;
    bool m_goodBMP = false;
    bool m_badImageLoaded = false;
    bool m_setsChanged = false;
    bool m_optionSetByCode = false;
    core::EditingState m_editing;
    std::int16_t m_selectedSetIndex = 0;
    std::int16_t m_newSetIndex = 0;
    core::ImageVerdict m_imageState = core::ImageVerdict::NothingExamined;
};

} // namespace ui
