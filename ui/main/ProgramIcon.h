#pragma once
#include <QIcon>

// The program's icon: a 32 x 32 picture of 16 colours, a screen showing a boot picture.
QIcon programIcon();
