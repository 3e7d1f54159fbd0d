#pragma once

namespace core {

class MainView;

// What the main window does while it loads, before it is shown: centres itself, fixes
// WinDirSlash, MsdosPath, StartRoot and BrowseDir, reads the start-up logo switch into
// ActiveStart, builds the drive menu and lists the library.
//
// A Logo value other than 0, 1 or 2 (also one beyond 16 bits) means "on" to Windows 95:
// the box stays checked and the value counts as unchanged, so it is never rewritten.
void loadSequence(MainView &view);

} // namespace core
