#pragma once
#include "platform/demo/PixelFont.h"
#include "platform/pictures/BitmapWriter.h"
#include <QString>

// The shapes the demo's boot pictures are drawn with. Only integer arithmetic: floating
// point could round differently on another host, and the pictures must be the same bytes
// everywhere.
namespace platform::Drawing {

// Windows 95 shows a boot picture stretched to 640 x 400, so a picture pixel is twice as
// wide as it is high: shapes that should look round are half as wide as they are high.
constexpr int width = 320;
constexpr int height = 400;

// The palette entries every demo picture gives the same part: entry 0 is the border
// Windows fills the screen with.
constexpr unsigned char border = 0;
constexpr unsigned char white = 1;
constexpr unsigned char shadow = 2;
constexpr unsigned char accent = 3;
constexpr unsigned char caption = 4;
constexpr unsigned char dim = 5;

quint32 rgb(int red, int green, int blue);

// The colours of the shared entries, in their order.
struct SharedColours {
    quint32 border, white, shadow, accent, caption, dim;
};
void setSharedColours(IndexedBitmap &bitmap, const SharedColours &colours);
// The colour step/steps of the way from one colour to the other.
quint32 mix(quint32 from, quint32 to, int step, int steps);
// count palette entries from first, running from one colour to the other.
void ramp(IndexedBitmap &bitmap, int first, int count, quint32 from, quint32 to);
// A ramp that goes from one colour to the other and back, so rotating it flows smoothly.
void cyclicRamp(IndexedBitmap &bitmap, int first, int count, quint32 from, quint32 to);

void fill(IndexedBitmap &bitmap, int left, int top, int w, int h, unsigned char index);
// Rows from top to bottom run through count entries from first.
void verticalGradient(IndexedBitmap &bitmap, int top, int bottom, int first, int count);
bool insideEllipse(int x, int y, int centreX, int centreY, int radiusX, int radiusY);

// A line of text, with a shadow below and to the right when shadowColour is not -1.
void text(IndexedBitmap &bitmap, int left, int top, const QString &line, PixelFont::Size size,
          unsigned char colour, int shadowColour = -1);
void centredText(IndexedBitmap &bitmap, int top, const QString &line, PixelFont::Size size,
                 unsigned char colour, int shadowColour = -1);

} // namespace platform::Drawing
