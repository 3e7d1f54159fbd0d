#pragma once
#include "platform/pictures/BitmapWriter.h"
#include <QString>

// A small pixel font of our own for the printable ASCII characters: letters seven cells
// high above the base line, two more for descenders, drawn cell by cell into a picture.
// No system font takes part, so text looks the same on every host.
namespace platform::PixelFont {

constexpr int glyphRows = 9;
constexpr int capitalRows = 7;

// How a text is drawn: every cell of a glyph becomes cellWidth x cellHeight pixels, and
// glyphs are one cell apart.
struct Size {
    int cellWidth = 1;
    int cellHeight = 1;
};

bool hasGlyph(QChar character);
// The width in pixels of a text drawn at size; a character without a glyph counts as "?".
int textWidth(const QString &text, Size size);
// Draws text with its top-left corner at (left, top), in one palette colour.
void drawText(IndexedBitmap &bitmap, int left, int top, const QString &text, Size size,
              unsigned char colour);

} // namespace platform::PixelFont
