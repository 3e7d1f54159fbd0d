#pragma once

class QWidget;

// Moves the window, keeping its size, to the middle of the screen.
void CenterForm(QWidget *window);
