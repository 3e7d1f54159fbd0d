#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace toolkit {

// Opens the help file (a Windows path) at a context number in the help viewer, a window
// owned by the active window (a modal one included, so the viewer takes input). A
// missing file or topic shows a clear message in the viewer.
void showHelp(QWidget *owner, const QString &helpFileWindowsPath, int context);

// While set, showHelp() calls the hook instead of opening the viewer. nullptr restores it.
void setHelpHook(std::function<void(const QString &helpFile, int context)> hook);

} // namespace toolkit
