#pragma once

class QWidget;

namespace common {

// Moves the window, keeping its size, to the middle of the screen.
void CenterForm(QWidget *window);

} // namespace common
