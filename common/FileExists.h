#pragma once
#include <QString>

namespace common {

// True when a directory search with the ordinary mask finds the path: an existing file
// that is neither a folder nor hidden nor system (read-only and archive files count).
bool FileExists(const QString &path);

} // namespace common
