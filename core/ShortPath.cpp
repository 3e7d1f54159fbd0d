#include "core/ShortPath.h"
#include "common/Blanks.h"
#include "platform/programs/SystemInfo.h"

namespace core {

QString ShortPath(const QString &path)
{
    constexpr unsigned statedSize = 250;
    QString buffer(255, QChar(0));
    const unsigned length = platform::GetShortPathNameA(path, buffer, statedSize);
    // 0 is a failure; a length of the stated size or more is the room the answer would
    // need, and a path cut short would name another file.
    if (length == 0 || length >= statedSize)
        return QString();
    const qsizetype end = buffer.indexOf(QChar(0));
    return common::trimBlanks(end < 0 ? buffer : buffer.left(end));
}

} // namespace core
