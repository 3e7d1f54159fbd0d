#pragma once

class QWidget;

namespace common {

// Moves the window, keeping its size, so that its inner area is in the middle of the screen
// (an owned window's: its owner's screen).
void CenterForm(QWidget *window);

} // namespace common
