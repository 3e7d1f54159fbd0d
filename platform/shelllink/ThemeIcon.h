#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// The organizer's icon in the user's icon theme, so that launchers can name it.
namespace platform::shelllink {

// The name launchers give as Icon=.
inline constexpr char ThemeIconName[] = "bootcurator";

// Writes $XDG_DATA_HOME/icons/hicolor/{16x16,32x32}/apps/bootcurator.png.
Status installThemeIcon();

} // namespace platform::shelllink
