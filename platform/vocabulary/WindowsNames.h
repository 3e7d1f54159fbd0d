#pragma once
#include <QString>

// Which names Windows 95 can give a file or folder.
namespace platform {

// No character of < > : " | ? * \ / nor a control character, not a device name (CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any extension), no trailing dot or blank,
// only characters of Windows-1252, 1 to 255 characters. "." and ".." are no names.
bool isWindowsName(const QString &name);
// The same, with * and ? allowed: the last component of a directory search.
bool isWindowsPattern(const QString &pattern);

} // namespace platform
