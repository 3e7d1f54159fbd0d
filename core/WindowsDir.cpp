#include "core/WindowsDir.h"
#include "platform/programs/SystemInfo.h"

namespace core {

QString WindowsDir()
{
    constexpr unsigned size = 145;
    QString buffer(size, QChar(0));
    platform::GetWindowsDirectoryA(buffer, size);
    // A folder name too long for the buffer leaves it untouched: nothing before the NUL.
    const qsizetype end = buffer.indexOf(QChar(0));
    return end < 0 ? buffer : buffer.left(end);
}

} // namespace core
