#pragma once
#include <QString>

// The default set's name, held here for the whole run; DefaultLogo shows it.
namespace core {

class MainView;

// The name and DefaultLogo's text become name; nothing is written.
void setDefaultSetName(MainView &view, const QString &name);

// The same, and bootcur.ini learns the new name at once (storeDefaultSetName). What an
// apply does, and what the logo manager does when it renames or deletes the default set
// (with UnknownDefaultName for a deleted one).
void changeDefaultSetName(MainView &view, const QString &name);

} // namespace core
