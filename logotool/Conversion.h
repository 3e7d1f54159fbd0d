#pragma once
#include "platform/pictures/BitmapWriter.h"
#include <QByteArray>
#include <QImage>
#include <QString>

// Any picture Qt reads made into a boot picture: 320 x 400 pixels of 256 colours, shaped
// so that Windows 95, stretching it to its 640 x 400 screen on a 4:3 monitor, shows the
// picture with its own proportions.
namespace logotool {

constexpr int logoWidth = 320;
constexpr int logoHeight = 400;
// The first animated entry of the standard start-up picture, and what --bar alone uses.
constexpr int standardFirstAnimated = 236;
// The rows of the animated bar at the bottom of the picture.
constexpr int barHeight = 12;

struct ConvertOptions {
    // Fit: the whole picture, letterboxed in the border colour. Fill: the 4:3 frame is
    // filled and what runs over is cropped.
    enum class Framing { Fit, Fill };
    Framing framing = Framing::Fit;
    // The first animated entry; -1 for none (or, with a bar, the standard 236).
    int animateFrom = -1;
    bool bar = false;
    quint32 borderColour = 0x000000; // palette entry 0
};

// The first animated entry the options give; -1 for none.
int firstAnimatedOf(const ConvertOptions &options);
// "" when the options can be met; else why not, for the user.
QString optionsProblem(const ConvertOptions &options);

// A picture file's bytes decoded by their content whatever the name, turned upright as
// its orientation says; a null image and *error when they are no picture Qt can read,
// or one whose file ends before its picture does.
// A decoder that can shrink while it reads (a JPEG's) gives a smaller picture, still
// twice as fine as the framing needs.
QImage decodePicture(const QByteArray &bytes, ConvertOptions::Framing framing, QString *error);

// The boot picture: entry 0 the border colour, the picture's colours reduced into the
// entries from 1 to below the animated range (dithered), the animated range holding a
// gradient that cycles without a seam, and with a bar, its pixels painted across it.
// Empty (width 0) with *error when the quantizer fails.
platform::IndexedBitmap convertPicture(const QImage &picture, const ConvertOptions &options,
                                       QString *error);

// The whole conversion, from a picture file's bytes to the bitmap file's bytes; empty
// with *error when the input is no picture or the options cannot be met.
QByteArray convertPictureFile(const QByteArray &input, const ConvertOptions &options,
                              QString *error);

} // namespace logotool
