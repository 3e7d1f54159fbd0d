#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// Where the Windows shortcut folders are on a freedesktop host.
namespace platform::shelllink {

// What `xdg-user-dir DESKTOP` names: XDG_DESKTOP_DIR of user-dirs.dirs in the user's
// configuration folder, else ~/Desktop.
QString desktopFolder();

// The host folder of a shortcut folder given relative to the Programs menu: "" the
// menu ($XDG_DATA_HOME/applications), "..\..\Desktop" the desktop, a plain sub-folder
// name a folder inside the menu. Anything else climbing out of the menu is 76.
Status launcherFolder(const QString &shortcutFolder, QString *hostFolder);

} // namespace platform::shelllink
