#pragma once
#include <QString>

namespace core {

// A name the logo manager may give a set folder: exactly one folder name that Windows 95
// can hold and the library lists again. No "\" or "/", no drive, not "." or "..", no
// character Windows forbids or outside Windows-1252, no device name (CON, NUL, COM1, ...
// with any extension), no trailing dot or blank, and no leading dot (a folder so named is
// hidden on the host, so the library would never list it).
bool isSetName(const QString &name);

} // namespace core
