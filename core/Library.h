#pragma once

// The library of logo sets in the program folder: listing it into the main window and
// applying a set over the system's pictures. Both are steps of the main window, which
// calls them from its members of the same names.
//
// The window's RefreshButton_Click stays in the window: clearList(), LeggiDatiDisco,
// then disable SetdefaultButton.
namespace core {

class MainView;

// Lists every folder of ProgramDir into the (empty) list, takes the first-run snapshot
// "Win95 default" when bootcur.ini does not exist yet, selects (and so previews) the
// default set, and writes the count. A step that fails is skipped, and the default set
// becomes unknown ("<Don't know>" at once) unless a later step finds it again.
void LeggiDatiDisco(MainView &view);

// Applies the selected set: DefaultLogo first, then deletes the three system pictures
// and copies the set's in their place, each failure skipped. No selection: nothing.
void SetdefaultButton_Click(MainView &view);

} // namespace core
