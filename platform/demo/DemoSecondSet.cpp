#include "platform/demo/DemoSecondSet.h"
#include "platform/demo/Drawing.h"
#include "platform/demo/PixelFont.h"
#include "platform/pictures/BitmapWriter.h"

#include <algorithm>
#include <cstdlib>

namespace platform::DemoSecondSet {

namespace {

using namespace Drawing;

// A bay at night: the moon over a dark headland, its light on the water. The accent is
// the moon's light.
constexpr unsigned char moonlight = accent;
constexpr unsigned char headland = 6;
constexpr unsigned char boat = 7;
constexpr int skyRamp = 16; // 64 entries, top to horizon
constexpr int skySteps = 64;
constexpr int moonRamp = 80; // 8 entries, lit to shaded
constexpr int starRamp = 88; // 4 entries, faint to bright
constexpr int seaRamp = 96;  // 32 entries, horizon to shore
constexpr int seaSteps = 32;
constexpr int glintRamp = 128; // 4 entries, the moon's path on the water
constexpr int steps = 8;

constexpr int horizon = 236;
constexpr int shore = 380;

void nightPalette(IndexedBitmap &bitmap, quint32 top)
{
    setSharedColours(bitmap, {top, rgb(0xff, 0xff, 0xff), rgb(0x02, 0x04, 0x12),
                              rgb(0xff, 0xe6, 0x9c), rgb(0xf0, 0xf4, 0xff), rgb(0x74, 0x84, 0xb8)});
    bitmap.palette[headland] = rgb(0x04, 0x08, 0x1a);
    bitmap.palette[boat] = rgb(0x02, 0x04, 0x0c);
    ramp(bitmap, skyRamp, skySteps, top, rgb(0x3c, 0x4c, 0x94));
    ramp(bitmap, moonRamp, steps, rgb(0xff, 0xfa, 0xe0), rgb(0xc8, 0xb8, 0x80));
    ramp(bitmap, starRamp, 4, rgb(0x6c, 0x78, 0xb0), rgb(0xff, 0xff, 0xf0));
    ramp(bitmap, seaRamp, seaSteps, rgb(0x20, 0x34, 0x74), top);
    ramp(bitmap, glintRamp, 4, rgb(0x9c, 0x94, 0x74), rgb(0xff, 0xf0, 0xb8));
}

// The same sky on every host: stars from a fixed sequence of our own.
void stars(IndexedBitmap &bitmap, int bottom, int count)
{
    quint32 seed = 95;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int(seed >> 16 & 0x7fff);
    };
    for (int i = 0; i < count; ++i) {
        const int x = next() % width;
        const int y = 2 + next() % (bottom - 4);
        const int brightness = next() % 4;
        bitmap.set(x, y, (unsigned char)(starRamp + brightness));
        // The brightest stars twinkle as a small cross.
        if (brightness == 3) {
            bitmap.set(x, y - 1, starRamp + 1);
            bitmap.set(x, y + 1, starRamp + 1);
        }
    }
}

// A full moon, its darker seas on the lower right; radius in screen pixels (two a
// picture pixel across).
void moon(IndexedBitmap &bitmap, int centreX, int centreY, int radius)
{
    // A soft halo first.
    for (int y = centreY - radius * 2; y <= centreY + radius * 2; ++y)
        for (int x = centreX - radius; x <= centreX + radius; ++x)
            if (insideEllipse(x, y, centreX, centreY, radius * 3 / 4, radius * 3 / 2)
                && bitmap.at(x, y) >= skyRamp && bitmap.at(x, y) < skyRamp + skySteps)
                bitmap.set(x, y, (unsigned char)std::min(skyRamp + skySteps - 1, bitmap.at(x, y) + 10));
    const struct {
        int x, y, r;
    } seas[] = {{4, 6, 9}, {-6, -8, 6}, {10, -4, 5}, {-2, 14, 5}};
    for (int y = centreY - radius; y <= centreY + radius; ++y) {
        for (int x = centreX - radius / 2; x <= centreX + radius / 2; ++x) {
            if (!insideEllipse(x, y, centreX, centreY, radius / 2, radius))
                continue;
            // Lit from the upper left: darker towards the lower right.
            const int across = (x - centreX) * 2 + (y - centreY);
            int shade = std::clamp((across + radius * 2) * 4 / (radius * 4 + 1), 0, 3);
            for (const auto &sea : seas)
                if (insideEllipse(x, y, centreX + sea.x * radius / 64, centreY + sea.y * radius / 32,
                                  sea.r * radius / 64 + 1, sea.r * radius / 32 + 1))
                    shade += 2;
            bitmap.set(x, y, (unsigned char)(moonRamp + std::min(shade, steps - 1)));
        }
    }
}

// The dark headland on the left, and a lighthouse on its top.
void headlandAndLight(IndexedBitmap &bitmap)
{
    for (int y = horizon - 40; y < horizon + 6; ++y)
        for (int x = 0; x < 140; ++x)
            if (insideEllipse(x, y, 20, horizon + 6, 120, 40) || insideEllipse(x, y, 96, horizon + 6, 40, 16))
                bitmap.set(x, y, headland);
    fill(bitmap, 34, horizon - 64, 5, 30, headland);
    fill(bitmap, 33, horizon - 70, 7, 6, moonlight);
    fill(bitmap, 32, horizon - 72, 9, 2, headland);
}

// A small sailing boat, in silhouette, at the water line y.
void sailingBoat(IndexedBitmap &bitmap, int left, int y)
{
    for (int row = 0; row < 6; ++row)
        fill(bitmap, left + row, y - 6 + row, 34 - 2 * row, 1, boat);
    for (int row = 0; row < 40; ++row) {
        fill(bitmap, left + 16 - row * 12 / 40, y - 8 - (39 - row), row * 12 / 40 + 1, 1, boat);
        fill(bitmap, left + 18, y - 8 - (39 - row), row * 10 / 40 + 1, 1, boat);
    }
    fill(bitmap, left + 17, y - 50, 1, 44, boat);
}

// Where the moon's path glints on the water: short dashes, thinning out away from the
// path's middle, which widens towards the shore. -1 off the path, else a brightness 0-3.
int glintAt(int x, int y, int moonX, int top, int bottom)
{
    const int spread = 3 + (y - top) * 26 / std::max(1, bottom - top);
    const int offset = std::abs(x - moonX);
    if (offset > spread)
        return -1;
    // One dash is three pixels of one row; a fixed scramble of its place picks it or not.
    const quint32 cell = quint32((x + y * 2) / 3) * 2654435761u ^ quint32(y) * 40503u;
    const int chance = 8 - offset * 7 / (spread + 1);
    if (int(cell >> 13 & 7) >= chance || (y - top) % 2)
        return -1;
    return 3 - std::min(3, offset * 4 / (spread + 1));
}

// The sea from the horizon to the shore. A moving sea takes an animated entry each pixel,
// along slanted wave bands, so Windows' rotation of those entries rolls the waves in.
void sea(IndexedBitmap &bitmap, int moonX, int firstAnimated)
{
    const int animated = 256 - firstAnimated;
    for (int y = horizon; y < shore; ++y) {
        const int depth = y - horizon;
        const int band = 2 + depth / 12; // nearer waves are taller
        for (int x = 0; x < width; ++x) {
            if (bitmap.at(x, y) == headland)
                continue;
            const int glint = glintAt(x, y, moonX, horizon, shore);
            unsigned char index;
            if (glint >= 0)
                index = (unsigned char)(glintRamp + glint);
            else if (firstAnimated > 0) {
                const int wave = depth * 4 / band + std::abs((x / (4 + depth / 10)) % 6 - 3);
                index = (unsigned char)(firstAnimated + wave % animated);
            } else {
                index = (unsigned char)(seaRamp + depth * seaSteps / (shore - horizon));
            }
            bitmap.set(x, y, index);
        }
    }
}

IndexedBitmap startUp()
{
    IndexedBitmap bitmap(width, height);
    nightPalette(bitmap, rgb(0x04, 0x06, 0x1c));
    cyclicRamp(bitmap, firstAnimatedIndex, 256 - firstAnimatedIndex, rgb(0x0a, 0x1a, 0x4c), rgb(0x4c, 0x74, 0xb8));

    verticalGradient(bitmap, 0, horizon, skyRamp, skySteps);
    stars(bitmap, horizon - 20, 150);
    moon(bitmap, 228, 78, 40);
    headlandAndLight(bitmap);
    sea(bitmap, 228, firstAnimatedIndex);
    sailingBoat(bitmap, 176, 300);

    centredText(bitmap, 150, QStringLiteral("Moonlit Bay"), {3, 5}, caption, shadow);
    centredText(bitmap, 200, QStringLiteral("a Bootcurator demo set"), {1, 2}, dim);
    fill(bitmap, 0, shore, width, height - shore, border);
    return bitmap;
}

IndexedBitmap waiting()
{
    IndexedBitmap bitmap(width, height);
    nightPalette(bitmap, rgb(0x04, 0x06, 0x1c));
    verticalGradient(bitmap, 0, horizon, skyRamp, skySteps);
    stars(bitmap, horizon - 20, 110);
    moon(bitmap, 160, 70, 32);
    headlandAndLight(bitmap);
    sea(bitmap, 160, 0);
    fill(bitmap, 0, shore, width, height - shore, border);
    centredText(bitmap, 140, QStringLiteral("Please wait while your"), {2, 4}, caption, shadow);
    centredText(bitmap, 180, QStringLiteral("computer shuts down."), {2, 4}, caption, shadow);
    centredText(bitmap, 381, QStringLiteral("Moonlit Bay"), {1, 2}, dim);
    return bitmap;
}

IndexedBitmap shutDown()
{
    IndexedBitmap bitmap(width, height);
    nightPalette(bitmap, rgb(0, 0, 0));
    bitmap.palette[caption] = bitmap.palette[moonlight];
    bitmap.palette[dim] = rgb(0x50, 0x58, 0x70);
    stars(bitmap, 120, 60);
    // A crescent: the moon with a night-coloured disc over most of it.
    moon(bitmap, 160, 80, 30);
    for (int y = 40; y < 120; ++y)
        for (int x = 140; x < 190; ++x)
            if (insideEllipse(x, y, 168, 74, 14, 28))
                bitmap.set(x, y, border);
    centredText(bitmap, 190, QStringLiteral("It's now safe to turn off"), {2, 4}, caption, shadow);
    centredText(bitmap, 236, QStringLiteral("your computer."), {2, 4}, caption, shadow);
    centredText(bitmap, 368, QStringLiteral("Moonlit Bay"), {1, 2}, dim);
    return bitmap;
}

} // namespace

QString name() { return QStringLiteral("Moonlit Bay"); }

QByteArray startUpPicture() { return writeBitmap(startUp(), firstAnimatedIndex); }
QByteArray waitingPicture() { return writeBitmap(waiting(), 0); }
QByteArray shutDownPicture() { return writeBitmap(shutDown(), 0); }

} // namespace platform::DemoSecondSet
