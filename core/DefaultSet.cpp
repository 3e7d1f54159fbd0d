/*
 * Keeps the organizer's default set name and the view's text in step.
 */
#include "core/DefaultSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "core/Settings.h"

namespace core {

void setDefaultSetName(MainView &view, const QString &name)
{
    organizer().DefaultSetName = name;
    view.setDefaultLogoText(name);
}

void changeDefaultSetName(MainView &view, const QString &name)
{
    // The name goes in first: storeDefaultSetName() is handed none.
    setDefaultSetName(view, name);
    storeDefaultSetName();
}

} // namespace core
