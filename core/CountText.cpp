/*
 * Builds the set-count label, with the singular for exactly 1.
 */
#include "core/CountText.h"

namespace core {

QString countText(int setCount)
{
    return QLatin1Char(' ') + QString::number(setCount)
        + (setCount == 1 ? QStringLiteral(" logo set") : QStringLiteral(" logo sets"));
}

} // namespace core
