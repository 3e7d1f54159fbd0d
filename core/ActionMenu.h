#pragma once
#include <QString>

// The Action menu of the logo manager: which of its items the editing state enables.
namespace core {

struct ActionMenuState {
    bool createNewSet = false; // "Create n&ew set"
    bool updateSet = false;    // "Up&date set"
    bool deleteSet = false;    // "D&elete set"
    // "Clear &all images" is never enabled.
};

// What the user changed since a set was loaded or written.
struct EditingState {
    QString loadedSetName;
    bool imagesChanged = false;
    bool nameChanged = false;
};

// CheckBtnStatus: sets the menu from the flags and the name box's text; an item the
// rules leave alone keeps its state.
void CheckBtnStatus(ActionMenuState &menu, const EditingState &editing, const QString &nameText);

} // namespace core
