#pragma once
#include <QColor>

namespace toolkit {

// The fixed colours the windows give their captions and boxes, named once.
namespace WindowColor {
inline const QColor Black(0, 0, 0);
inline const QColor White(255, 255, 255);
inline const QColor LightGrey(192, 192, 192);
inline const QColor DarkBlue(0, 0, 192);
inline const QColor Blue(0, 0, 255);
inline const QColor Green(0, 128, 0);
inline const QColor Red(255, 0, 0);
inline const QColor DarkRed(192, 0, 0);
} // namespace WindowColor

} // namespace toolkit
