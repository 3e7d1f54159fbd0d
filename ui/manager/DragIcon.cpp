#include "ui/manager/DragIcon.h"
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace ui {
namespace {

// Colours of the 16-colour palette used here.
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Gray(128, 128, 128);
const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);
const QColor Lime(0, 255, 0);
const QColor Yellow(255, 255, 0);

// A dog-eared page with sky, sun and hill, scaled by whole pixels from a 16-pixel plan.
QPixmap drawn(int size)
{
    const int unit = size / 16;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const auto fill = [&](int x, int y, int w, int h, const QColor &colour) {
        painter.fillRect(x * unit, y * unit, w * unit, h * unit, colour);
    };
    fill(2, 1, 10, 14, Black);   // the page's outline
    fill(3, 2, 8, 12, White);
    fill(10, 1, 2, 2, Gray);     // the turned corner
    fill(4, 3, 6, 5, Blue);      // the picture on the page
    fill(4, 3, 6, 1, Navy);
    fill(8, 4, 1, 1, Yellow);
    fill(4, 6, 6, 2, Green);
    fill(5, 6, 2, 1, Lime);
    fill(4, 9, 6, 1, Gray);      // lines of text below it
    fill(4, 11, 5, 1, Gray);
    painter.end();
    return QPixmap::fromImage(image);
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
