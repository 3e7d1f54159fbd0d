#pragma once

class QWidget;

namespace toolkit {

// Asks the desktop to leave a window out of its task bar and pager (on X11, the states
// _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER, set before the window is mapped;
// Qt keeps them when it adds its own). Elsewhere nothing happens.
void keepOutOfTaskbar(QWidget *window);

} // namespace toolkit
