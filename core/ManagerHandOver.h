#pragma once
#include <QString>
#include <QStringList>

// What the logo manager changes in the main window.
namespace core {

class MainView;

// Closing after the library changed: ListaLogo takes the manager's names with none
// selected, NumLogo their count, and the previews are emptied.
void rebuildMainList(MainView &view, const QStringList &names);

// An update gave the set oldName the name newName: when that set is the default set, the
// default-set label follows, and the settings file learns it at once.
void defaultAfterUpdate(MainView &view, const QString &oldName, const QString &newName);

// The set name was deleted: when it was the default set, the default becomes unknown,
// current.txt of the program folder goes, and the settings file learns it at once.
void defaultAfterDelete(MainView &view, const QString &name);

} // namespace core
