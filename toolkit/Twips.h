#pragma once
#include <QRect>

namespace toolkit {

// Places and sizes of the classic forms are in twips: 15 to a pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;

// Rounded to the nearest pixel (840 -> 56, 848 -> 57).
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// A rectangle given in twips as left, top, width, height, in pixels.
QRect twipsRect(int left, int top, int width, int height);

} // namespace toolkit
