#pragma once
#include <QIcon>

namespace ui {

// The program's icon (data/bootcur.ico, carried inside the program): 32 x 32 and
// 16 x 16, 16 colours.
QIcon programIcon();

} // namespace ui
