/*
 * Paints indexed pictures in two halves that meet in the palette: the colour functions write
 * palette entries, the shape functions write entry numbers as pixels. Both ramps blend through
 * mix, the gradient is laid row by row with fill, and centred text ends in text. Nothing is kept
 * between calls except what the caller's bitmap holds.
 */
#include "platform/demo/Drawing.h"

#include <algorithm>
#include <cstdlib>

namespace platform::Drawing {

quint32 rgb(int red, int green, int blue) { return quint32(red << 16 | green << 8 | blue); }

void setSharedColours(IndexedBitmap &bitmap, const SharedColours &colours)
{
    // Must stay in the order of the entry constants, border 0 to dim 5, since the position here is
    // the entry written.
    const quint32 inOrder[] = {colours.border, colours.white, colours.shadow,
                               colours.accent, colours.caption, colours.dim};
    for (int entry = 0; entry <= dim; ++entry)
        bitmap.palette[entry] = inOrder[entry];
}

quint32 mix(quint32 from, quint32 to, int step, int steps)
{
    quint32 colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each channel is blended alone, so none carries into the next; from 0 to 255, step 1 of 3
        // gives 85. steps must not be 0.
        const int a = int(from >> shift & 0xff);
        const int b = int(to >> shift & 0xff);
        colour |= quint32(a + (b - a) * step / steps) << shift;
    }
    return colour;
}

void ramp(IndexedBitmap &bitmap, int first, int count, quint32 from, quint32 to)
{
    // The last entry is exactly the second colour, so count must be at least 2.
    for (int i = 0; i < count; ++i)
        bitmap.palette[first + i] = mix(from, to, i, count - 1);
}

void cyclicRamp(IndexedBitmap &bitmap, int first, int count, quint32 from, quint32 to)
{
    const int half = count / 2;
    // With count 8 the steps run 0 1 2 3 4 3 2 1, and the next would be 0 again.
    for (int i = 0; i < count; ++i)
        bitmap.palette[first + i] = mix(from, to, half - std::abs(i - half), half);
}

void fill(IndexedBitmap &bitmap, int left, int top, int w, int h, unsigned char index)
{
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            bitmap.set(x, y, index);
}

void verticalGradient(IndexedBitmap &bitmap, int top, int bottom, int first, int count)
{
    // For 400 rows and 16 entries each entry gets 25 rows, and row 399 still gives 15, inside the
    // range.
    for (int y = top; y < bottom; ++y)
        fill(bitmap, 0, y, width, 1, (unsigned char)(first + (y - top) * count / (bottom - top)));
}

bool insideEllipse(int x, int y, int centreX, int centreY, int radiusX, int radiusY)
{
    // The ellipse equation multiplied out, so nothing is divided or rounded; 64 bits because 64000
    // squared already overflows 32.
    const qint64 dx = qint64(x - centreX) * radiusY;
    const qint64 dy = qint64(y - centreY) * radiusX;
    const qint64 r = qint64(radiusX) * radiusY;
    return dx * dx + dy * dy <= r * r;
}

void text(IndexedBitmap &bitmap, int left, int top, const QString &line, PixelFont::Size size,
          unsigned char colour, int shadowColour)
{
    // Drawn first, so the text covers it where they overlap.
    if (shadowColour >= 0)
        PixelFont::drawText(bitmap, left + std::max(1, size.cellWidth / 2), top + size.cellHeight / 2 + 1,
                            line, size, (unsigned char)shadowColour);
    PixelFont::drawText(bitmap, left, top, line, size, colour);
}

void centredText(IndexedBitmap &bitmap, int top, const QString &line, PixelFont::Size size,
                 unsigned char colour, int shadowColour)
{
    text(bitmap, (width - PixelFont::textWidth(line, size)) / 2, top, line, size, colour, shadowColour);
}

} // namespace platform::Drawing
