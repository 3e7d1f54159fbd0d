#pragma once
#include <QString>

namespace toolkit {

// The order of the sorted lists, as Windows' word sort orders names of its code page, the
// same on every host whatever its locale: symbols before digits before letters; letters
// without regard to case, accented letters beside their base letter (ß as ss, æ as ae);
// the hyphen and the apostrophe only break ties. Ties go by accent, then case (small
// letters first), then hyphen and apostrophe, then code unit, so two different names
// never compare equal. Less than 0, 0 or more than 0.
int classicCompare(const QString &left, const QString &right);
inline bool classicLess(const QString &left, const QString &right)
{
    return classicCompare(left, right) < 0;
}

} // namespace toolkit
