#pragma once
#include <QString>

namespace core {

// The Windows folder as GetWindowsDirectoryA gives it, without a trailing backslash.
QString WindowsDir();

} // namespace core
