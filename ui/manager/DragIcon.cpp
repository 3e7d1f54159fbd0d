#include "ui/manager/DragIcon.h"
#include "toolkit/PixelCanvas.h"

namespace ui {
namespace {

using namespace toolkit::PaletteColor;

// A dog-eared page with sky, sun and hill, scaled by whole pixels from a 16-pixel plan.
QPixmap drawn(int size)
{
    toolkit::PixelCanvas canvas(size, size / 16);
    canvas.fill(2, 1, 10, 14, Black);         // the page's outline
    canvas.fill(3, 2, 8, 12, White);
    canvas.fill(10, 1, 2, 2, DarkGrey);       // the turned corner
    canvas.fill(4, 3, 6, 5, Blue);            // the picture on the page
    canvas.fill(4, 3, 6, 1, Navy);
    canvas.fill(8, 4, 1, 1, Yellow);
    canvas.fill(4, 6, 6, 2, DarkGreen);
    canvas.fill(5, 6, 2, 1, Green);
    canvas.fill(4, 9, 6, 1, DarkGrey);        // lines of text below it
    canvas.fill(4, 11, 5, 1, DarkGrey);
    return canvas.done();
}

} // namespace

QIcon pictureDragIcon()
{
    QIcon icon;
    icon.addPixmap(drawn(32));
    icon.addPixmap(drawn(16));
    return icon;
}

} // namespace ui
