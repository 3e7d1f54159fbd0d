#pragma once
#include <QIcon>

// The program's icon (data/bootcur.ico, carried inside the program): 32 x 32 and
// 16 x 16, 16 colours.
QIcon programIcon();
