#include "ui/main/OpenLogoManager.h"
#include "ui/main/Principale.h"

namespace ui {

void openLogoManager(Principale &)
{
    // The logo manager window opens here once it exists.
}

} // namespace ui
