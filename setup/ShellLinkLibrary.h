#pragma once
#include <QString>

// The shortcut library as setup finds it: libstkit432.so in a folder (setup's own), its
// routine fCreateShellLink looked up by name when a shortcut is first asked for.
namespace setup {

// Calls the routine of the library in libraryFolder with the four texts in Windows-1252;
// false when the library or its routine is not there, or the shortcut was not made.
bool createShellLinkWith(const QString &libraryFolder, const QString &folder, const QString &name,
                         const QString &program, const QString &arguments);

} // namespace setup
