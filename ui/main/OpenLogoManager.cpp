#include "ui/main/OpenLogoManager.h"
#include "toolkit/Modal.h"
#include "ui/main/Principale.h"
#include "ui/manager/SelPictureForm.h"

namespace ui {

void openLogoManager(Principale &window)
{
    ui::SelPictureForm manager(window, &window);
    runModal(&manager);
}

} // namespace ui
