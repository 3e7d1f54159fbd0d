#pragma once
#include <QString>

// What the organizer's steps touch of the main window. The window implements it; tests
// drive the steps through a fake.
namespace core {

class MainView {
public:
    virtual ~MainView() = default;

    // ListaLogo: a sorted list; adding returns the entry's index.
    virtual void clearList() = 0;
    virtual int addListEntry(const QString &name) = 0;
    virtual int listCount() const = 0;
    virtual QString listEntry(int index) const = 0;
    virtual int listIndex() const = 0;                 // -1 when no entry is selected
    // Selecting by code runs the selection handler (the preview) when it changes.
    virtual void setListIndex(int index) = 0;

    // DefaultLogo, NumLogo, DriveHost.
    virtual QString defaultLogoText() const = 0;
    virtual void setDefaultLogoText(const QString &text) = 0;
    virtual void setNumLogoText(const QString &text) = 0;
    virtual void setDriveHostText(const QString &text) = 0;

    // Empties the three preview pictures; their paths stay.
    virtual void clearPreviews() = 0;

    // ActiveStart: 0 unchecked, 1 checked, 2 grayed; setting it by code runs its change
    // handler when the value changes, which sets LogoOptionChanged.
    virtual int activeStartValue() const = 0;
    virtual void setActiveStartValue(int value) = 0;
    virtual bool logoOptionChanged() const = 0;

    virtual void centreOnScreen() = 0;
    virtual void setHelpContext(int context) = 0;
    // GetDiskInfo: fills the start-up drive menu.
    virtual void buildDriveMenu() = 0;
    // Closes the window, which runs the exit sequence.
    virtual void closeWindow() = 0;
};

} // namespace core
