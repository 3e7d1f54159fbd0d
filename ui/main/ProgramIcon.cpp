#include "ui/main/ProgramIcon.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// The colours of the 16-colour palette the icon is drawn in.
const QColor Black(0, 0, 0);
const QColor DarkGrey(128, 128, 128);
const QColor LightGrey(192, 192, 192);
const QColor White(255, 255, 255);
const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);
const QColor Olive(128, 128, 0);
const QColor Green(0, 128, 0);
const QColor Teal(0, 128, 128);

// A monitor whose screen shows a sunrise over a hill, the kind of picture Windows shows
// while it starts.
QImage drawnIcon()
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Cabinet, with a light top-left edge and a dark bottom-right edge.
    painter.fillRect(2, 2, 28, 22, LightGrey);
    painter.fillRect(2, 2, 28, 1, White);
    painter.fillRect(2, 2, 1, 22, White);
    painter.fillRect(2, 23, 28, 1, Black);
    painter.fillRect(29, 2, 1, 22, Black);
    painter.fillRect(3, 22, 26, 1, DarkGrey);
    painter.fillRect(28, 3, 1, 20, DarkGrey);

    // Screen: a sky that lightens towards the horizon, the sun, a hill.
    painter.fillRect(5, 5, 22, 15, DarkGrey);
    painter.fillRect(6, 6, 21, 14, Navy);
    painter.fillRect(6, 11, 21, 4, Blue);
    painter.fillRect(6, 15, 21, 2, Teal);
    painter.setClipRect(6, 6, 21, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Yellow);
    painter.drawEllipse(QRect(17, 10, 7, 7));
    painter.setBrush(Green);
    painter.drawEllipse(QRect(2, 14, 20, 12));
    painter.fillRect(6, 17, 21, 3, Green);
    painter.fillRect(8, 16, 3, 1, Olive);
    painter.setClipping(false);

    // Stand.
    painter.fillRect(12, 24, 8, 2, DarkGrey);
    painter.fillRect(7, 26, 18, 3, LightGrey);
    painter.fillRect(7, 26, 18, 1, White);
    painter.fillRect(7, 28, 18, 1, Black);
    return icon;
}

} // namespace

QIcon programIcon()
{
    // The picture made for the program, when the build carries one.
    for (const char *resource : {":/bootcur/bootcur.ico", ":/bootcur/bootcur.png"}) {
        const QString path = QLatin1String(resource);
        if (QFile::exists(path)) {
            QIcon icon(path);
            if (!icon.isNull())
                return icon;
        }
    }
    return QIcon(QPixmap::fromImage(drawnIcon()));
}
