#pragma once

namespace core {

class MainView;

// What closing the main window does: writes the start-up logo switch to MSDOS.SYS when
// it changed (else only makes the file read-only; its hidden and system attributes stay
// either way), the three keys of bootcur.ini, and ends the process. A step that fails is
// skipped; the process always ends.
void exitSequence(MainView &view);

} // namespace core
