#pragma once
#include <functional>

class QWidget;

namespace toolkit {

// Shows a window modally and waits until it is closed (or code hides it); the windows
// behind it take no input meanwhile. Iconified by the window manager, it stays open and
// modal. Returns the dialog's result for a QDialog, else 0.
int runModal(QWidget *window);

// While set, runModal() calls the hook with the window instead of blocking; the hook
// inspects the window, drives it and closes it, and its result is runModal's. nullptr
// restores the real modal loop.
void setModalHook(std::function<int(QWidget *)> hook);

} // namespace toolkit
