#pragma once
#include <QtGlobal>
#include <array>

// How Windows 95 animates its start-up picture: it rotates the palette. At every frame
// each entry from the first animated one up to 255 takes the colour of the entry above
// it, and entry 255 takes the old colour of the first animated one.
namespace logotool {

using Palette = std::array<quint32, 256>; // 0xRRGGBB

// Entry 0 is the colour of the border around the picture; it never moves.
constexpr int borderEntry = 0;

// The first animated entry that a bitmap's important-colours field (offset 50) names;
// -1 when it names none: 0, or a value beyond the palette. Entry 0 stays the border, so
// an animated range starts at 1 at the lowest.
int firstAnimatedEntry(quint32 importantColours);

// The palette as the screen shows it after so many frames (0: as in the file). A
// firstAnimated of -1 leaves every entry where it is.
Palette cycledPalette(const Palette &palette, int firstAnimated, qint64 frame);

} // namespace logotool
