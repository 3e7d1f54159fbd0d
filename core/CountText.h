#pragma once
#include <QString>

namespace core {

// NumLogo's text: " 1 logo set", " 0 logo sets", " 12 logo sets".
QString countText(int setCount);

} // namespace core
