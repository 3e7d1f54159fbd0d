#pragma once
#include <QString>

namespace toolkit {

// The order of the sorted lists: letters compared without regard to case first, then
// exactly, the same on every host whatever its locale. Less than 0, 0 or more than 0.
int classicCompare(const QString &left, const QString &right);
inline bool classicLess(const QString &left, const QString &right)
{
    return classicCompare(left, right) < 0;
}

} // namespace toolkit
