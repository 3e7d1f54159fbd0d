#include "common/AddBackslash.h"

QString AddBackslash(const QString &path)
{
    if (path.endsWith(QLatin1Char('\\')))
        return path;
    // Only blanks are trimmed, as the classic Trim does; tabs stay part of the name.
    qsizetype first = 0;
    qsizetype last = path.size();
    while (first < last && path.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && path.at(last - 1) == QLatin1Char(' '))
        --last;
    return path.mid(first, last - first) + QLatin1Char('\\');
}
