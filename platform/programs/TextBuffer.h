#pragma once
#include <QString>

namespace platform {

// Puts text and a NUL into the first characters of a caller's buffer, as the kernel
// fills a character array; a buffer too short for them grows.
void fillBuffer(QString &buffer, const QString &text);

} // namespace platform
