#include "setup/SidePicture.h"
#include <array>

namespace setup {

namespace {

constexpr int Width = 99;
constexpr int Height = 274;
// Entries 0 to 127 are the blue-to-black sky; the classic 16 colours follow.
constexpr int Sky = 0;
constexpr int SkyShades = 128;
constexpr int Classic = SkyShades;
constexpr std::array<QRgb, 16> classicColours = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};
enum Colour { Black = 0, Green = 2, Teal = 6, LightGrey = 7, DarkGrey = 8, Yellow = 11, Blue = 12, White = 15 };

void box(QImage &image, int left, int top, int width, int height, int colour)
{
    for (int y = qMax(0, top); y < qMin(Height, top + height); ++y)
        for (int x = qMax(0, left); x < qMin(Width, left + width); ++x)
            image.setPixel(x, y, uint(Classic + colour));
}

// A raised 3-D frame, as a Windows 95 monitor or disk case is drawn.
void raised(QImage &image, int left, int top, int width, int height)
{
    box(image, left, top, width, height, LightGrey);
    box(image, left, top, width, 1, White);
    box(image, left, top, 1, height, White);
    box(image, left, top + height - 1, width, 1, Black);
    box(image, left + width - 1, top, 1, height, Black);
    box(image, left + 1, top + height - 2, width - 2, 1, DarkGrey);
    box(image, left + width - 2, top + 1, 1, height - 2, DarkGrey);
}

// Our emblem on the monitor's screen: a sun rising over two hills.
void emblem(QImage &image, int left, int top, int width, int height)
{
    const int horizon = top + height * 2 / 3;
    const int centreX = left + width / 2;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const int dx = x - centreX;
            const int dy = y - horizon;
            int colour = Teal;
            if (dx * dx + dy * dy <= 100 && y < horizon)
                colour = Yellow;
            // Two hills: parabolas rising from the foot of the screen.
            const int west = x - (left + width / 4);
            const int east = x - (left + width * 3 / 4);
            if (y >= horizon + 4 - (64 - west * west) / 8 || y >= horizon + 2 - (100 - east * east) / 10)
                colour = Green;
            image.setPixel(x, y, uint(Classic + colour));
        }
}

} // namespace

QImage sidePicture()
{
    QImage image(Width, Height, QImage::Format_Indexed8);
    QList<QRgb> colours(256, 0xff000000);
    for (int i = 0; i < SkyShades; ++i)
        colours[Sky + i] = qRgb(0, 0, 255 - i * 2);
    for (int i = 0; i < 16; ++i)
        colours[Classic + i] = classicColours[i];
    image.setColorTable(colours);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, uint(Sky + y * (SkyShades - 1) / (Height - 1)));

    // A monitor showing the start-up screen.
    raised(image, 14, 28, 71, 58);
    box(image, 20, 33, 59, 42, Black);
    emblem(image, 22, 35, 55, 38);
    raised(image, 34, 86, 31, 6);
    raised(image, 24, 92, 51, 8);

    // A floppy disk going into it.
    box(image, 29, 130, 41, 43, Black);
    box(image, 30, 131, 39, 41, DarkGrey);
    box(image, 38, 131, 23, 14, LightGrey);
    box(image, 52, 133, 5, 10, DarkGrey);
    box(image, 34, 152, 31, 20, White);
    for (int line = 0; line < 3; ++line)
        box(image, 37, 156 + line * 5, 25, 1, Blue);
    // Arrows pointing up from the disk to the monitor.
    for (int row = 0; row < 7; ++row)
        box(image, 49 - row, 110 + row, 1 + 2 * row, 1, Yellow);
    box(image, 46, 117, 7, 9, Yellow);

    // A row of progress blocks at the foot, as the setup shows its own.
    for (int block = 0; block < 6; ++block)
        box(image, 14 + block * 12, 236, 9, 14, block < 4 ? White : DarkGrey);
    return image;
}

} // namespace setup
