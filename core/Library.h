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
// default set, and writes the count. The run's first listing reads the default set's
// name from bootcur.ini; a refresh looks for the name the run holds. A step that fails is skipped, and the default set
// becomes unknown ("<Don't know>" at once) unless a later step finds it again.
void LeggiDatiDisco(MainView &view);

// Applies the selected set: DefaultLogo first, then the set's pictures take the system's
// place (applySetPictures: a picture that fails to copy stays as it was, one the set
// lacks goes once the library keeps it, a set made to keep it joins the list); then
// bootcur.ini learns the new default. No selection: nothing. When every picture the set
// needed changed stayed as it was, says so, keeps the default as it was and returns false.
bool SetdefaultButton_Click(MainView &view);

} // namespace core
