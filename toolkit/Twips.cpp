#include "toolkit/Twips.h"

namespace toolkit {

int twipsToPixels(int twips)
{
    // Nearest pixel, halves away from zero, so negative places mirror positive ones.
    if (twips >= 0)
        return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
    return -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

} // namespace toolkit
