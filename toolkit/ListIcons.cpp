#include "toolkit/ListIcons.h"
#include "platform/programs/SystemInfo.h"
#include "toolkit/PixelCanvas.h"

namespace toolkit {

namespace {

using namespace PaletteColor;

// The box of a drive seen from the front and a little from above.
void driveBox(PixelCanvas &c, int top)
{
    c.fill(1, top, 14, 6, Grey);
    c.line(2, top, 14, top, White);
    c.line(1, top + 1, 1, top + 5, White);
    c.frame(0, top - 1, 16, 8, Black);
    c.line(1, top + 5, 14, top + 5, DarkGrey);
    c.line(14, top + 1, 14, top + 5, DarkGrey);
    c.fill(3, top + 3, 6, 1, DarkGrey); // the slot
    c.fill(11, top + 3, 2, 1, Green);   // the lamp
}

QPixmap hardDisk()
{
    PixelCanvas c(listIconSize);
    driveBox(c, 6);
    return c.done();
}

QPixmap floppy()
{
    PixelCanvas c(listIconSize);
    c.fill(2, 1, 12, 14, Navy);
    c.frame(2, 1, 12, 14, Black);
    c.fill(5, 1, 6, 5, Grey);   // the metal shutter
    c.fill(8, 2, 2, 3, Navy);
    c.fill(4, 8, 8, 6, White);  // the label
    c.line(5, 10, 10, 10, Blue);
    c.line(5, 12, 10, 12, Blue);
    c.dot(3, 13, Black);
    return c.done();
}

QPixmap network()
{
    PixelCanvas c(listIconSize);
    driveBox(c, 2);
    // The cable to the network below the drive.
    c.fill(7, 10, 2, 3, Black);
    c.fill(1, 13, 14, 2, DarkGreen);
    c.line(1, 13, 14, 13, Green);
    return c.done();
}

QPixmap cdrom()
{
    PixelCanvas c(listIconSize);
    driveBox(c, 8);
    // A disc standing behind the drive.
    c.ellipse(3, 0, 10, 8, Black, Cyan);
    c.ellipse(7, 3, 2, 2, Black, White);
    c.line(5, 2, 6, 1, White);
    c.line(10, 6, 11, 5, Teal);
    return c.done();
}

QPixmap ramDisk()
{
    PixelCanvas c(listIconSize);
    c.fill(2, 4, 12, 8, DarkGreen);
    c.frame(2, 4, 12, 8, Black);
    c.fill(5, 6, 6, 4, Black); // the chip
    for (int x = 3; x <= 12; x += 2) {
        c.dot(x, 3, DarkYellow);
        c.dot(x, 12, DarkYellow);
        c.dot(x, 13, DarkYellow);
    }
    return c.done();
}

} // namespace

QPixmap folderIcon(bool open)
{
    PixelCanvas c(listIconSize);
    if (!open) {
        // The tab, then the body below it.
        c.line(2, 2, 6, 2, Black);
        c.dot(1, 3, Black);
        c.dot(7, 3, Black);
        c.fill(2, 3, 5, 1, White);
        c.fill(1, 4, 14, 9, Yellow);
        c.frame(0, 4, 15, 10, Black);
        c.fill(1, 4, 6, 1, White);
        c.line(1, 5, 12, 5, White);
        c.line(1, 5, 1, 11, White);
        c.line(13, 5, 13, 12, DarkYellow);
        c.line(1, 12, 13, 12, DarkYellow);
        return c.done();
    }
    // The back of the folder, then its front leaning open below it.
    c.fill(1, 3, 11, 9, DarkYellow);
    c.line(2, 1, 6, 1, Black);
    c.line(1, 2, 1, 12, Black);
    c.line(7, 2, 11, 2, Black);
    c.line(12, 3, 12, 6, Black);
    c.fill(2, 2, 5, 1, Yellow);
    QPolygon front;
    front << QPoint(4, 7) << QPoint(15, 7) << QPoint(12, 12) << QPoint(1, 12);
    c.polygon(front, Black, Yellow);
    c.line(5, 8, 13, 8, White);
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
