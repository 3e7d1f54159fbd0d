#pragma once

namespace ui {

class Principale;

// Opens the logo manager modally over the main window and returns when it has closed.
void openLogoManager(Principale &window);

} // namespace ui
