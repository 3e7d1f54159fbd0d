#pragma once

class QWidget;

// Moves the window, keeping its size, so that its inner area is in the middle of the screen.
void CenterForm(QWidget *window);
