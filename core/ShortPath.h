#pragma once
#include <QString>

namespace core {

// The 8.3 form of an existing path (GetShortPathNameA), stripped of surrounding blanks;
// "" when the call fails or the short form needs 250 characters or more.
QString ShortPath(const QString &path);

} // namespace core
