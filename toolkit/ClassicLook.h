#pragma once
#include <QFont>
#include <QPalette>

class QApplication;

namespace toolkit {

// The look of a Windows 95 desktop: Qt's "Windows" style, the standard colour scheme and
// fonts sized in pixels with their families named, so no desktop setting moves a caption.

// Call before the QApplication exists: whole-number high-DPI scale factors, so one-pixel
// lines stay sharp.
void prepareClassicApplication();
// Style, palette and dialog font for the whole application.
void applyClassicLook(QApplication &application);

// The standard Windows 95 colour scheme (button face 192,192,192, highlight 0,0,128).
QPalette classicPalette();

// The dialog font: a free sans close to the classic 8-point dialog font, 11 pixels.
QFont dialogFont();
// "MS Sans Serif 9.75 point": 13 pixels.
QFont msSansSerif975(bool bold = false);
// "Times New Roman 18 point": a free serif at 24 pixels.
QFont timesNewRoman18();

} // namespace toolkit
