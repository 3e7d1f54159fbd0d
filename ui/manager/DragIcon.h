#pragma once
#include <QIcon>

namespace ui {

// The icon a picture file is dragged with: a page holding a small landscape, drawn at
// 32 x 32 and 16 x 16 pixels in the 16 colours of the standard palette.
QIcon pictureDragIcon();

} // namespace ui
