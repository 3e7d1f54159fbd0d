#include "ui/main/OpenLogoManager.h"
#include "toolkit/Modal.h"
#include "ui/main/Principale.h"
#include "ui/manager/SelPictureForm.h"

void openLogoManager(Principale &window)
{
    ui::SelPictureForm manager(window, &window);
    runModal(&manager);
}
