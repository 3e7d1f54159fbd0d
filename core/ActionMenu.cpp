#include "core/ActionMenu.h"

namespace core {

void CheckBtnStatus(ActionMenuState &menu, const EditingState &editing, const QString &nameText)
{
    if (editing.imagesChanged || editing.nameChanged)
        menu.deleteSet = false;
    if (!editing.loadedSetName.isEmpty()) {
        menu.updateSet = true;
        // New pictures under the loaded set's own name can only update it.
        menu.createNewSet = !(editing.imagesChanged && !editing.nameChanged);
    } else {
        menu.createNewSet = !nameText.isEmpty();
    }
}

} // namespace core
