/*
 * Carries the logo manager's changes over to the main window: the list is rebuilt from its names,
 * and the default set's name follows a rename or a deletion. Both default handlers compare with
 * the name held in Organizer, exactly and with letter case, and do nothing for another set.
 */
#include "core/ManagerHandOver.h"
#include "core/CountText.h"
#include "core/DefaultSet.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"

namespace core {

void rebuildMainList(MainView &view, const QStringList &names)
{
    view.clearList();
    for (qsizetype index = names.size() - 1; index >= 0; --index)
        view.addListEntry(names[index]);
    view.setNumLogoText(countText(view.listCount()));
    view.clearPreviews();
}

void defaultAfterUpdate(MainView &view, const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty() || oldName == newName || organizer().DefaultSetName != oldName)
        return;
    changeDefaultSetName(view, newName);
}

void defaultAfterDelete(MainView &view, const QString &name)
{
    if (name.isEmpty() || organizer().DefaultSetName != name)
        return;
    // The comparison above must come first, since it needs the name held before this change.
    changeDefaultSetName(view, UnknownDefaultName);
    platform::Kill(organizer().ProgramDir + QStringLiteral("current.txt"));
}

} // namespace core
