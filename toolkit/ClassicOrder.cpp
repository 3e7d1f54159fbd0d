#include "toolkit/ClassicOrder.h"

namespace toolkit {

int classicCompare(const QString &left, const QString &right)
{
    // Qt's case-insensitive compare folds by the Unicode tables, never by the locale.
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    if (folded != 0)
        return folded;
    return QString::compare(left, right, Qt::CaseSensitive);
}

} // namespace toolkit
