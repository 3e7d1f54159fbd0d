#pragma once
#include <QString>

// Whether a program's windows can be shown, asked before the QApplication exists: Qt's
// window-system platform aborts the program when its display cannot be reached.
namespace toolkit {

// "" when the platform Qt will use can draw: QT_QPA_PLATFORM names one that needs no
// display server, or the X or Wayland display named answers. Otherwise why not, as a
// phrase ("no display is set", "the display :7 does not answer").
QString missingDisplay();

} // namespace toolkit
