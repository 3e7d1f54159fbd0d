#include "platform/demo/DemoPictures.h"
#include "platform/demo/BitmapWriter.h"
#include "platform/demo/PixelFont.h"

#include <QString>
#include <algorithm>
#include <initializer_list>

namespace platform::DemoPictures {

namespace {

// Windows 95 shows a boot picture stretched to 640 x 400, so a picture pixel is twice as
// wide as it is high: shapes that should look round are half as wide as they are high.
constexpr int width = 320;
constexpr int height = 400;

// Palette entries of our own. Only integer arithmetic below: floating point could round
// differently on another host, and the pictures must be the same bytes everywhere.
constexpr unsigned char border = 0;
constexpr unsigned char white = 1;
constexpr unsigned char shadow = 2;
constexpr unsigned char accent = 3;
constexpr unsigned char caption = 4;
constexpr unsigned char dim = 5;
constexpr int skyRamp = 16;    // 64 entries, top to bottom
constexpr int skySteps = 64;
constexpr int cloudRamp = 80;  // 8 entries, lit to shaded
constexpr int flagRamps = 96;  // red, green, blue, yellow: 8 entries each, dark to light
constexpr int shadeSteps = 8;

quint32 rgb(int red, int green, int blue) { return quint32(red << 16 | green << 8 | blue); }

quint32 mix(quint32 from, quint32 to, int step, int steps)
{
    quint32 colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int(from >> shift & 0xff);
        const int b = int(to >> shift & 0xff);
        colour |= quint32(a + (b - a) * step / steps) << shift;
    }
    return colour;
}

void ramp(IndexedBitmap &bitmap, int first, int count, quint32 from, quint32 to)
{
    for (int i = 0; i < count; ++i)
        bitmap.palette[first + i] = mix(from, to, i, count - 1);
}

// A ramp that goes from one colour to the other and back, so rotating it flows smoothly.
void cyclicRamp(IndexedBitmap &bitmap, int first, int count, quint32 from, quint32 to)
{
    const int half = count / 2;
    for (int i = 0; i < count; ++i)
        bitmap.palette[first + i] = mix(from, to, half - std::abs(i - half), half);
}

void fill(IndexedBitmap &bitmap, int left, int top, int w, int h, unsigned char index)
{
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            bitmap.set(x, y, index);
}

// Rows from top to bottom run through count entries from first.
void verticalGradient(IndexedBitmap &bitmap, int top, int bottom, int first, int count)
{
    for (int y = top; y < bottom; ++y)
        fill(bitmap, 0, y, width, 1, (unsigned char)(first + (y - top) * count / (bottom - top)));
}

bool insideEllipse(int x, int y, int centreX, int centreY, int radiusX, int radiusY)
{
    const qint64 dx = qint64(x - centreX) * radiusY;
    const qint64 dy = qint64(y - centreY) * radiusX;
    const qint64 r = qint64(radiusX) * radiusY;
    return dx * dx + dy * dy <= r * r;
}

// A sine-like wave from a parabola per half period: -amplitude to amplitude.
int wave(int phase, int period, int amplitude)
{
    const int half = period / 2;
    phase = ((phase % period) + period) % period;
    const int q = phase % half;
    const int value = 4 * amplitude * q * (half - q) / (half * half);
    return phase < half ? value : -value;
}

void text(IndexedBitmap &bitmap, int left, int top, const QString &line, PixelFont::Size size,
          unsigned char colour, int shadowColour = -1)
{
    if (shadowColour >= 0)
        PixelFont::drawText(bitmap, left + std::max(1, size.cellWidth / 2), top + size.cellHeight / 2 + 1,
                            line, size, (unsigned char)shadowColour);
    PixelFont::drawText(bitmap, left, top, line, size, colour);
}

void centredText(IndexedBitmap &bitmap, int top, const QString &line, PixelFont::Size size,
                 unsigned char colour, int shadowColour = -1)
{
    text(bitmap, (width - PixelFont::textWidth(line, size)) / 2, top, line, size, colour, shadowColour);
}

// "Windows" in white and "95" in the accent colour, centred.
void windows95(IndexedBitmap &bitmap, int top, PixelFont::Size size)
{
    const QString name = QStringLiteral("Windows ");
    const QString version = QStringLiteral("95");
    const int nameWidth = PixelFont::textWidth(name, size) + size.cellWidth;
    const int left = (width - nameWidth - PixelFont::textWidth(version, size)) / 2;
    text(bitmap, left, top, name, size, white, shadow);
    text(bitmap, left + nameWidth, top, version, size, accent, shadow);
}

void flagPalette(IndexedBitmap &bitmap)
{
    const quint32 dark[] = {rgb(0x8c, 0x14, 0x0c), rgb(0x0c, 0x64, 0x1c), rgb(0x0c, 0x2c, 0x8c), rgb(0xa0, 0x70, 0x00)};
    const quint32 light[] = {rgb(0xff, 0x74, 0x52), rgb(0x84, 0xe4, 0x6c), rgb(0x64, 0xa4, 0xff), rgb(0xff, 0xec, 0x74)};
    for (int pane = 0; pane < 4; ++pane)
        ramp(bitmap, flagRamps + pane * shadeSteps, shadeSteps, dark[pane], light[pane]);
}

// The four-pane waving flag with its trail of small squares, left edge at left. A pane is
// paneWidth picture pixels wide and paneHeight high.
void flag(IndexedBitmap &bitmap, int left, int top, int paneWidth, int paneHeight)
{
    const int gapX = std::max(1, paneWidth / 10);
    const int gapY = std::max(2, paneHeight / 10);
    const int flagWidth = 2 * paneWidth + gapX;
    const int amplitude = std::max(2, paneHeight / 10);
    auto lift = [&](int column) { return wave(column, flagWidth, amplitude) + column * paneHeight / (3 * flagWidth); };

    for (int column = 0; column < flagWidth; ++column) {
        if (column >= paneWidth && column < paneWidth + gapX)
            continue;
        const int right = column >= paneWidth ? 1 : 0;
        // Brighter where the cloth turns towards the light.
        const int slope = wave(column + flagWidth / 4, flagWidth, shadeSteps / 2);
        const int shade = std::clamp(shadeSteps / 2 + slope, 0, shadeSteps - 1);
        const int y0 = top - lift(column);
        for (int lower = 0; lower < 2; ++lower) {
            const int pane = lower * 2 + right;
            const int paneTop = y0 + lower * (paneHeight + gapY);
            fill(bitmap, left + column, paneTop, 1, paneHeight,
                 (unsigned char)(flagRamps + pane * shadeSteps + shade));
        }
    }

    // The trail: squares that shrink away from the flag, in the colours of its panes.
    int x = left;
    for (int step = 0; step < 3; ++step) {
        const int side = paneHeight * (4 - step) / 9; // a square on screen: half as wide
        x -= side / 2 + std::max(2, paneWidth / 6);
        for (int lower = 0; lower < 2; ++lower) {
            const int centre = top + lower * (paneHeight + gapY) + paneHeight / 2
                - wave(x - left, flagWidth, amplitude);
            fill(bitmap, x, centre - side / 2, side / 2, side,
                 (unsigned char)(flagRamps + lower * 2 * shadeSteps + shadeSteps - 2 - step));
        }
    }
}

struct Puff {
    int x, y, radiusX, radiusY;
};

// A cloud of overlapping puffs around (centreX, centreY), lit from above.
void cloud(IndexedBitmap &bitmap, int centreX, int centreY, int scale)
{
    const Puff puffs[] = {{0, 0, 24, 17}, {-20, 7, 16, 12}, {22, 6, 18, 12},
                          {-8, -10, 13, 13}, {10, -12, 14, 14}, {-34, 12, 10, 7}, {36, 12, 11, 7}};
    int top = centreY, bottom = centreY;
    for (const Puff &puff : puffs) {
        top = std::min(top, centreY + (puff.y - puff.radiusY) * scale / 8);
        bottom = std::max(bottom, centreY + (puff.y + puff.radiusY) * scale / 8);
    }
    for (int y = top; y <= bottom; ++y) {
        const int shade = (y - top) * shadeSteps / (bottom - top + 1);
        for (int x = centreX - 60 * scale / 8; x <= centreX + 60 * scale / 8; ++x) {
            for (const Puff &puff : puffs) {
                if (insideEllipse(x, y, centreX + puff.x * scale / 8, centreY + puff.y * scale / 8,
                                  puff.radiusX * scale / 8, puff.radiusY * scale / 8)) {
                    bitmap.set(x, y, (unsigned char)(cloudRamp + shade));
                    break;
                }
            }
        }
    }
}

IndexedBitmap startUp()
{
    IndexedBitmap bitmap(width, height);
    const quint32 night = rgb(0x0a, 0x1c, 0x58);
    bitmap.palette[border] = night;
    bitmap.palette[white] = rgb(0xff, 0xff, 0xff);
    bitmap.palette[shadow] = rgb(0x06, 0x10, 0x34);
    bitmap.palette[accent] = rgb(0xff, 0x9c, 0x1c);
    bitmap.palette[caption] = rgb(0xff, 0xf4, 0xc4);
    bitmap.palette[dim] = rgb(0x9c, 0xb4, 0xd8);
    ramp(bitmap, skyRamp, skySteps, night, rgb(0x94, 0xcc, 0xf4));
    ramp(bitmap, cloudRamp, shadeSteps, rgb(0xff, 0xff, 0xff), rgb(0xa4, 0xb8, 0xd8));
    flagPalette(bitmap);
    cyclicRamp(bitmap, firstAnimatedIndex, 256 - firstAnimatedIndex, rgb(0x10, 0x2c, 0x8c), rgb(0xc8, 0xf0, 0xff));

    verticalGradient(bitmap, 0, 366, skyRamp, skySteps);
    cloud(bitmap, 52, 318, 9);
    cloud(bitmap, 262, 300, 10);
    cloud(bitmap, 160, 344, 7);
    cloud(bitmap, 290, 60, 5);
    cloud(bitmap, 34, 96, 4);

    flag(bitmap, 140, 58, 30, 46);
    windows95(bitmap, 184, {3, 6});
    centredText(bitmap, 248, QStringLiteral("Bootcurator demo"), {2, 3}, caption, shadow);

    // The band that runs while Windows starts: each column takes the next animated entry,
    // so rotating the entries moves the light along it.
    const int animated = 256 - firstAnimatedIndex;
    for (int x = 0; x < width; ++x)
        fill(bitmap, x, 366, 1, 14, (unsigned char)(firstAnimatedIndex + (x / 4) % animated));
    fill(bitmap, 0, 380, width, height - 380, border);
    return bitmap;
}

IndexedBitmap waiting()
{
    IndexedBitmap bitmap(width, height);
    const quint32 edge = rgb(0x04, 0x0c, 0x28);
    bitmap.palette[border] = edge;
    bitmap.palette[white] = rgb(0xff, 0xff, 0xff);
    bitmap.palette[shadow] = rgb(0x02, 0x06, 0x14);
    bitmap.palette[accent] = rgb(0xff, 0x9c, 0x1c);
    bitmap.palette[caption] = rgb(0xff, 0xf0, 0xb0);
    bitmap.palette[dim] = rgb(0x80, 0x9c, 0xc8);
    // Dark at the edges, lighter in the middle: the border of the screen meets it unseen.
    ramp(bitmap, skyRamp, skySteps / 2, edge, rgb(0x1c, 0x50, 0x90));
    ramp(bitmap, skyRamp + skySteps / 2, skySteps / 2, rgb(0x1c, 0x50, 0x90), edge);
    flagPalette(bitmap);

    verticalGradient(bitmap, 0, height, skyRamp, skySteps);
    flag(bitmap, 143, 74, 26, 40);
    windows95(bitmap, 186, {3, 6});
    centredText(bitmap, 276, QStringLiteral("Please wait while your computer shuts down."), {1, 2},
                caption, shadow);
    centredText(bitmap, 368, QStringLiteral("Bootcurator demo"), {1, 2}, dim);
    return bitmap;
}

IndexedBitmap shutDown()
{
    IndexedBitmap bitmap(width, height);
    bitmap.palette[border] = rgb(0, 0, 0);
    bitmap.palette[white] = rgb(0xff, 0xa0, 0x28);
    bitmap.palette[shadow] = rgb(0x48, 0x20, 0x00);
    bitmap.palette[accent] = rgb(0xff, 0xc8, 0x60);
    bitmap.palette[caption] = rgb(0xff, 0xa0, 0x28);
    bitmap.palette[dim] = rgb(0x58, 0x58, 0x58);
    flagPalette(bitmap);

    flag(bitmap, 146, 92, 20, 30);
    centredText(bitmap, 186, QStringLiteral("It's now safe to turn off"), {2, 4}, caption, shadow);
    centredText(bitmap, 232, QStringLiteral("your computer."), {2, 4}, caption, shadow);
    centredText(bitmap, 368, QStringLiteral("Bootcurator demo"), {1, 2}, dim);
    return bitmap;
}

} // namespace

QByteArray startUpPicture() { return writeBitmap(startUp(), firstAnimatedIndex); }
QByteArray waitingPicture() { return writeBitmap(waiting(), 0); }
QByteArray shutDownPicture() { return writeBitmap(shutDown(), 0); }

} // namespace platform::DemoPictures
