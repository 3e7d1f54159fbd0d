#pragma once
#include <QImage>

// The picture down the left side of the setup window, drawn by our own code: 99 x 274
// pixels, 256 colours. The same pixels on every host: no fonts, no smoothing.
namespace setup {

QImage sidePicture();

} // namespace setup
