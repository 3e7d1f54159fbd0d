/*
 * Draws three 320 by 400 boot pictures as palette indices and hands each to writeBitmap for
 * encoding. Each picture follows the same path: set the shared colours, fill the ramps it needs,
 * then paint from back to front, so later shapes cover earlier ones. The drawing helpers store
 * only indices and rely on the ramps already sitting at their fixed places in the palette. No
 * state is kept between calls, and every request draws its picture afresh.
 */
#include "platform/demo/DemoPictures.h"
#include "platform/demo/Drawing.h"
#include "platform/demo/PixelFont.h"
#include "platform/pictures/BitmapWriter.h"

#include <QString>
#include <algorithm>
#include <initializer_list>

namespace platform::DemoPictures {

namespace {

using namespace Drawing;

// Palette entries of our own, after the shared ones.
constexpr int skyRamp = 16;    // 64 entries, top to bottom
constexpr int skySteps = 64;
// The ramps must not overlap: the sky ends at 79, the clouds take 80 to 87, and the four emblem
// ramps fill 96 to 127. All of them stay below the animated entries, which start at 236.
constexpr int cloudRamp = 80;  // 8 entries, lit to shaded
constexpr int frameRamp = 96;      // the emblem: 8 entries each, dark to light
constexpr int emblemSkyRamp = 104;
constexpr int sunRamp = 112;
constexpr int hillRamp = 120;
constexpr int shadeSteps = 8;

// Our name, "Boot" in the accent colour and "curator" in white, centred.
void wordmark(IndexedBitmap &bitmap, int top, PixelFont::Size size)
{
    const QString first = QStringLiteral("Boot");
    const QString rest = QStringLiteral("curator");
    const int firstWidth = PixelFont::textWidth(first, size) + size.cellWidth;
    // Centring measures the whole word, although it is drawn in two calls to get two colours. The
    // extra cell in firstWidth keeps the gap between the "t" and the "c".
    const int left = (width - PixelFont::textWidth(first + rest, size)) / 2;
    text(bitmap, left, top, first, size, accent, shadow);
    text(bitmap, left + firstWidth, top, rest, size, white, shadow);
}

// Every picture that calls emblem() needs this as well, since each bitmap has its own palette and
// emblem() writes these indices without checking them.
void emblemPalette(IndexedBitmap &bitmap)
{
    ramp(bitmap, frameRamp, shadeSteps, rgb(0x5c, 0x34, 0x08), rgb(0xff, 0xe8, 0x8c));
    ramp(bitmap, emblemSkyRamp, shadeSteps, rgb(0x2c, 0x3c, 0x9c), rgb(0xff, 0xb0, 0x6c));
    ramp(bitmap, sunRamp, shadeSteps, rgb(0xff, 0x7c, 0x10), rgb(0xff, 0xfc, 0xd8));
    ramp(bitmap, hillRamp, shadeSteps, rgb(0x0c, 0x3c, 0x1c), rgb(0x7c, 0xcc, 0x4c));
}

// Whether a point lies on one of the sun's rays. The offsets are on-screen ones (a picture
// pixel is two wide), the rays fan out every 30 degrees over the horizon.
bool onRay(int screenX, int screenY, int radius)
{
    const qint64 distance = qint64(screenX) * screenX + qint64(screenY) * screenY;
    // Rays run from 1.3 to 2 sun radii. Squared distances are compared, so no root is needed: 1.69
    // is 1.3 squared. A radius of 25 gives 1056 to 2500. Up is negative y, so a positive screenY
    // lies below the horizon.
    const qint64 inner = qint64(radius) * radius * 169 / 100;
    const qint64 outer = qint64(radius) * radius * 4;
    if (screenY > 0 || distance < inner || distance > outer)
        return false;
    static constexpr int directions[][2] = {{1000, 0},  {866, -500},  {500, -866}, {0, -1000},
                                            {-500, -866}, {-866, -500}, {-1000, 0}};
    const qint64 halfWidth = std::max(1, radius / 5) * 1000;
    for (const auto &direction : directions) {
        // The directions are unit vectors times 1000, so the cross product is the distance from
        // the ray's centre line times 1000, and the dot product tells the ray from its opposite.
        // With radius 25 the half width is 5: the point (40, 0) is on the level ray, while (40,
        // -10) is 10 away from it and 11 from the next, so it is on neither.
        const qint64 across = qint64(screenX) * direction[1] - qint64(screenY) * direction[0];
        const qint64 along = qint64(screenX) * direction[0] + qint64(screenY) * direction[1];
        if (along > 0 && std::abs(across) <= halfWidth)
            return true;
    }
    return false;
}

// Our emblem: a picture in a gilt frame, a sun rising over green hills. frameHeight is in
// picture pixels; the frame is three by two on the screen.
void emblem(IndexedBitmap &bitmap, int top, int frameHeight)
{
    const int frameWidth = frameHeight * 3 / 4;
    const int left = (width - frameWidth) / 2;
    const int rim = std::max(2, frameHeight / 12);
    // Half the rim across, because a pixel is twice as wide as it is high: a height of 100 gives 8
    // rows and 4 columns, equally thick on the screen.
    const int rimX = std::max(1, rim / 2);
    const int innerLeft = left + rimX;
    const int innerTop = top + rim;
    const int innerWidth = frameWidth - 2 * rimX;
    const int innerHeight = frameHeight - 2 * rim;
    const int horizon = innerTop + innerHeight * 5 / 8;

    // The frame, lit from the top left.
    for (int y = top; y < top + frameHeight; ++y) {
        for (int x = left; x < left + frameWidth; ++x) {
            int shade = 4;
            // The top and bottom strips are tested first and so own the corners. The top shades go
            // from 7 to 6 and the bottom ones from 1 to 2; the inside is skipped and painted by
            // the second loop.
            if (y < innerTop)
                shade = 7 - (y - top) * 2 / rim;
            else if (y >= innerTop + innerHeight)
                shade = 1 + (y - innerTop - innerHeight) * 2 / rim;
            else if (x < innerLeft)
                shade = 5;
            else if (x >= innerLeft + innerWidth)
                shade = 2;
            else
                continue;
            bitmap.set(x, y, (unsigned char)(frameRamp + shade));
        }
    }

    const int sunX = innerLeft + innerWidth / 2;
    const int sunRadius = innerHeight * 3 / 10; // on the screen, so half as many pixels across
    for (int y = innerTop; y < innerTop + innerHeight; ++y) {
        for (int x = innerLeft; x < innerLeft + innerWidth; ++x) {
            const int screenX = (x - sunX) * 2;
            const int screenY = y - horizon;
            unsigned char index;
            if (y < horizon) {
                index = (unsigned char)(emblemSkyRamp + (y - innerTop) * shadeSteps / (horizon - innerTop));
                const qint64 distance = qint64(screenX) * screenX + qint64(screenY) * screenY;
                // The added 1 keeps the quotient at 3 on the very edge: with radius 25, 625 * 4 /
                // 626 is 3. The disc thus uses the four brightest sun entries, 7 at the centre
                // down to 4, and stays brighter than the rays at 2.
                if (distance <= qint64(sunRadius) * sunRadius)
                    index = (unsigned char)(sunRamp + shadeSteps - 1 - int(distance * 4 / (qint64(sunRadius) * sunRadius + 1)));
                else if (onRay(screenX, screenY, sunRadius))
                    index = (unsigned char)(sunRamp + 2);
            } else {
                // Two hills, the nearer one lighter, over a dark valley.
                index = (unsigned char)(hillRamp + 1);
                // Depth is 0, 1 or 2 from the horizon down, which lightens the hills towards the
                // viewer. The nearer hill is tested first, so it hides the farther one where they
                // overlap.
                const int depth = (y - horizon) * 3 / std::max(1, innerTop + innerHeight - horizon);
                if (insideEllipse(x, y, innerLeft + innerWidth * 3 / 4, horizon + innerHeight / 2,
                                  innerWidth / 2, innerHeight / 2 - innerHeight / 16))
                    index = (unsigned char)(hillRamp + 3 + depth);
                else if (insideEllipse(x, y, innerLeft + innerWidth / 4, horizon + innerHeight * 3 / 8,
                                       innerWidth / 2, innerHeight * 3 / 8 + 1))
                    index = (unsigned char)(hillRamp + 2 + depth / 2);
            }
            bitmap.set(x, y, index);
        }
    }
}

// One ellipse of a cloud, placed relative to the cloud's centre. The numbers are pixels at scale
// 8; at scale 10 a radius of 24 becomes 30.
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
        // The shade follows the row within the whole cloud, not within a puff, so overlapping
        // puffs merge without seams and the first one that holds the pixel is enough. Dividing by
        // the height plus one row keeps the last shade at 7.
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
    setSharedColours(bitmap, {night, rgb(0xff, 0xff, 0xff), rgb(0x06, 0x10, 0x34),
                              rgb(0xff, 0x9c, 0x1c), rgb(0xff, 0xf4, 0xc4), rgb(0x9c, 0xb4, 0xd8)});
    // The sky starts from the same night colour that is passed as the first shared colour.
    ramp(bitmap, skyRamp, skySteps, night, rgb(0x94, 0xcc, 0xf4));
    ramp(bitmap, cloudRamp, shadeSteps, rgb(0xff, 0xff, 0xff), rgb(0xa4, 0xb8, 0xd8));
    emblemPalette(bitmap);
    // Only the band drawn below uses these twenty entries, so their rotation moves nothing else in
    // the picture.
    cyclicRamp(bitmap, firstAnimatedIndex, 256 - firstAnimatedIndex, rgb(0x10, 0x2c, 0x8c), rgb(0xc8, 0xf0, 0xff));

    verticalGradient(bitmap, 0, 366, skyRamp, skySteps);
    cloud(bitmap, 52, 318, 9);
    cloud(bitmap, 262, 300, 10);
    cloud(bitmap, 160, 344, 7);
    cloud(bitmap, 290, 60, 5);
    cloud(bitmap, 34, 96, 4);

    emblem(bitmap, 44, 100);
    wordmark(bitmap, 166, {3, 6});
    centredText(bitmap, 236, QStringLiteral("your own boot pictures"), {2, 3}, caption, shadow);

    // The band that runs while Windows starts: each column takes the next animated entry,
    // so rotating the entries moves the light along it.
    const int animated = 256 - firstAnimatedIndex;
    // Four columns share an entry, so the pattern repeats every 80 pixels: x = 79 takes 255 and x
    // = 80 starts again at 236.
    for (int x = 0; x < width; ++x)
        fill(bitmap, x, 366, 1, 14, (unsigned char)(firstAnimatedIndex + (x / 4) % animated));
    fill(bitmap, 0, 380, width, height - 380, border);
    return bitmap;
}

IndexedBitmap waiting()
{
    IndexedBitmap bitmap(width, height);
    const quint32 edge = rgb(0x04, 0x0c, 0x28);
    setSharedColours(bitmap, {edge, rgb(0xff, 0xff, 0xff), rgb(0x02, 0x06, 0x14),
                              rgb(0xff, 0x9c, 0x1c), rgb(0xff, 0xf0, 0xb0), rgb(0x80, 0x9c, 0xc8)});
    // Dark at the edges, lighter in the middle: the border of the screen meets it unseen.
    ramp(bitmap, skyRamp, skySteps / 2, edge, rgb(0x1c, 0x50, 0x90));
    // The two halves meet in the same blue at entries 47 and 48, so one gradient call over all 64
    // entries draws both the rise and the fall.
    ramp(bitmap, skyRamp + skySteps / 2, skySteps / 2, rgb(0x1c, 0x50, 0x90), edge);
    emblemPalette(bitmap);

    verticalGradient(bitmap, 0, height, skyRamp, skySteps);
    emblem(bitmap, 70, 84);
    wordmark(bitmap, 180, {3, 6});
    centredText(bitmap, 276, QStringLiteral("Please wait while your computer shuts down."), {1, 2},
                caption, shadow);
    centredText(bitmap, 368, QStringLiteral("Bootcurator demo"), {1, 2}, dim);
    return bitmap;
}

IndexedBitmap shutDown()
{
    // No sky here: the pixels outside the emblem and the texts keep the index a new bitmap starts
    // with, so only the shared colours and the emblem's ramps are set.
    IndexedBitmap bitmap(width, height);
    setSharedColours(bitmap, {rgb(0, 0, 0), rgb(0xff, 0xa0, 0x28), rgb(0x48, 0x20, 0x00),
                              rgb(0xff, 0xc8, 0x60), rgb(0xff, 0xa0, 0x28), rgb(0x58, 0x58, 0x58)});
    emblemPalette(bitmap);

    emblem(bitmap, 96, 64);
    centredText(bitmap, 186, QStringLiteral("It's now safe to turn off"), {2, 4}, caption, shadow);
    centredText(bitmap, 232, QStringLiteral("your computer."), {2, 4}, caption, shadow);
    centredText(bitmap, 368, QStringLiteral("Bootcurator demo"), {1, 2}, dim);
    return bitmap;
}

} // namespace

QByteArray startUpPicture() { return writeBitmap(startUp(), firstAnimatedIndex); }
// Zero stands in for the first animated index, as this picture and the next have no entries meant
// to rotate.
QByteArray waitingPicture() { return writeBitmap(waiting(), 0); }
QByteArray shutDownPicture() { return writeBitmap(shutDown(), 0); }

} // namespace platform::DemoPictures
