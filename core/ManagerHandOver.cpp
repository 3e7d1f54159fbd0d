#include "core/ManagerHandOver.h"
#include "core/CountText.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "platform/FileServices.h"
#include "platform/ProfileFile.h"

namespace core {
namespace {

// The default set's name reaches bootcur.ini as soon as the label changes, as after an
// apply: a program that ends without its exit sequence still knows it.
void storeDefaultNow(const QString &label)
{
    const Organizer &run = organizer();
    platform::WritePrivateProfileStringA(QStringLiteral("Options"), QStringLiteral("DefaultLogoSet"),
                                         label == UnknownDefaultName ? QString() : label,
                                         run.IniPath);
}

} // namespace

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
    if (oldName.isEmpty() || oldName == newName || view.defaultLogoText() != oldName)
        return;
    view.setDefaultLogoText(newName);
    storeDefaultNow(newName);
}

void defaultAfterDelete(MainView &view, const QString &name)
{
    if (name.isEmpty() || view.defaultLogoText() != name)
        return;
    view.setDefaultLogoText(UnknownDefaultName);
    platform::Kill(organizer().ProgramDir + QStringLiteral("current.txt"));
    storeDefaultNow(UnknownDefaultName);
}

} // namespace core
