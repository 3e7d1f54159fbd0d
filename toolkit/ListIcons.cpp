#include "toolkit/ListIcons.h"
#include "platform/programs/SystemInfo.h"
#include <QImage>
#include <QPainter>

namespace toolkit {

namespace {

// The classic 16-colour palette, by the names the icons use.
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor grey(192, 192, 192);
const QColor darkGrey(128, 128, 128);
const QColor yellow(255, 255, 0);
const QColor darkYellow(128, 128, 0);
const QColor green(0, 255, 0);
const QColor darkGreen(0, 128, 0);
const QColor blue(0, 0, 255);
const QColor navy(0, 0, 128);
const QColor cyan(0, 255, 255);
const QColor teal(0, 128, 128);

// A painter on a transparent 16 x 16 image that fills whole pixels.
struct Canvas {
    QImage image{listIconSize, listIconSize, QImage::Format_ARGB32};
    QPainter painter;
    Canvas()
    {
        image.fill(Qt::transparent);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    void fill(int x, int y, int width, int height, const QColor &colour)
    {
        painter.fillRect(x, y, width, height, colour);
    }
    void dot(int x, int y, const QColor &colour) { fill(x, y, 1, 1, colour); }
    void line(int x1, int y1, int x2, int y2, const QColor &colour)
    {
        painter.setPen(colour);
        painter.drawLine(x1, y1, x2, y2);
    }
    // A rectangle's outline, corners included.
    void frame(int x, int y, int width, int height, const QColor &colour)
    {
        line(x, y, x + width - 1, y, colour);
        line(x, y + height - 1, x + width - 1, y + height - 1, colour);
        line(x, y, x, y + height - 1, colour);
        line(x + width - 1, y, x + width - 1, y + height - 1, colour);
    }
    QPixmap done()
    {
        painter.end();
        return QPixmap::fromImage(image);
    }
};

// The box of a drive seen from the front and a little from above.
void driveBox(Canvas &c, int top)
{
    c.fill(1, top, 14, 6, grey);
    c.line(2, top, 14, top, white);
    c.line(1, top + 1, 1, top + 5, white);
    c.frame(0, top - 1, 16, 8, black);
    c.line(1, top + 5, 14, top + 5, darkGrey);
    c.line(14, top + 1, 14, top + 5, darkGrey);
    c.fill(3, top + 3, 6, 1, darkGrey); // the slot
    c.fill(11, top + 3, 2, 1, green);   // the lamp
}

QPixmap hardDisk()
{
    Canvas c;
    driveBox(c, 6);
    return c.done();
}

QPixmap floppy()
{
    Canvas c;
    c.fill(2, 1, 12, 14, navy);
    c.frame(2, 1, 12, 14, black);
    c.fill(5, 1, 6, 5, grey);   // the metal shutter
    c.fill(8, 2, 2, 3, navy);
    c.fill(4, 8, 8, 6, white);  // the label
    c.line(5, 10, 10, 10, blue);
    c.line(5, 12, 10, 12, blue);
    c.dot(3, 13, black);
    return c.done();
}

QPixmap network()
{
    Canvas c;
    driveBox(c, 2);
    // The cable to the network below the drive.
    c.fill(7, 10, 2, 3, black);
    c.fill(1, 13, 14, 2, darkGreen);
    c.line(1, 13, 14, 13, green);
    return c.done();
}

QPixmap cdrom()
{
    Canvas c;
    driveBox(c, 8);
    // A disc standing behind the drive.
    c.painter.setPen(black);
    c.painter.setBrush(cyan);
    c.painter.drawEllipse(3, 0, 10, 8);
    c.painter.setBrush(white);
    c.painter.drawEllipse(7, 3, 2, 2);
    c.line(5, 2, 6, 1, white);
    c.line(10, 6, 11, 5, teal);
    return c.done();
}

QPixmap ramDisk()
{
    Canvas c;
    c.fill(2, 4, 12, 8, darkGreen);
    c.frame(2, 4, 12, 8, black);
    c.fill(5, 6, 6, 4, black); // the chip
    for (int x = 3; x <= 12; x += 2) {
        c.dot(x, 3, darkYellow);
        c.dot(x, 12, darkYellow);
        c.dot(x, 13, darkYellow);
    }
    return c.done();
}

} // namespace

QPixmap folderIcon(bool open)
{
    Canvas c;
    if (!open) {
        // The tab, then the body below it.
        c.line(2, 2, 6, 2, black);
        c.dot(1, 3, black);
        c.dot(7, 3, black);
        c.fill(2, 3, 5, 1, white);
        c.fill(1, 4, 14, 9, yellow);
        c.frame(0, 4, 15, 10, black);
        c.fill(1, 4, 6, 1, white);
        c.line(1, 5, 12, 5, white);
        c.line(1, 5, 1, 11, white);
        c.line(13, 5, 13, 12, darkYellow);
        c.line(1, 12, 13, 12, darkYellow);
        return c.done();
    }
    // The back of the folder, then its front leaning open below it.
    c.fill(1, 3, 11, 9, darkYellow);
    c.line(2, 1, 6, 1, black);
    c.line(1, 2, 1, 12, black);
    c.line(7, 2, 11, 2, black);
    c.line(12, 3, 12, 6, black);
    c.fill(2, 2, 5, 1, yellow);
    QPolygon front;
    front << QPoint(4, 7) << QPoint(15, 7) << QPoint(12, 12) << QPoint(1, 12);
    c.painter.setPen(black);
    c.painter.setBrush(yellow);
    c.painter.drawPolygon(front);
    c.line(5, 8, 13, 8, white);
    return c.done();
}

QPixmap driveIcon(unsigned driveType)
{
    switch (driveType) {
    case platform::DRIVE_REMOVABLE: return floppy();
    case platform::DRIVE_REMOTE: return network();
    case platform::DRIVE_CDROM: return cdrom();
    case platform::DRIVE_RAMDISK: return ramDisk();
    default: return hardDisk();
    }
}

} // namespace toolkit
