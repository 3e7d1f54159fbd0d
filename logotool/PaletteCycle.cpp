#include "logotool/PaletteCycle.h"

namespace logotool {

int firstAnimatedEntry(quint32 importantColours)
{
    if (importantColours == 0 || importantColours > 255)
        return -1;
    return int(importantColours);
}

Palette cycledPalette(const Palette &palette, int firstAnimated, qint64 frame)
{
    if (firstAnimated <= borderEntry || firstAnimated > 255)
        return palette;
    const int length = 256 - firstAnimated;
    // After k frames entry i shows what entry i + k held, counted round the range.
    const int shift = int(((frame % length) + length) % length);
    Palette shown = palette;
    for (int i = 0; i < length; ++i)
        shown[firstAnimated + i] = palette[firstAnimated + (i + shift) % length];
    return shown;
}

} // namespace logotool
