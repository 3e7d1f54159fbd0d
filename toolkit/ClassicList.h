#pragma once

class QListWidget;

namespace toolkit {

// What every classic list shares: one selected entry, rows of one height, a long name
// clipped at the edge (never cut short with "..."), a sunken frame, and a white window
// that stays white while the list is disabled (only its entries grey).
void makeClassicList(QListWidget *list);

} // namespace toolkit
