#pragma once
#include "logotool/PaletteCycle.h"
#include <QByteArray>
#include <QImage>
#include <optional>

// A 256-colour bitmap as the boot screen holds it: palette indices and the palette, so
// that every frame of the cycling can be drawn.
namespace logotool {

struct LogoPicture {
    QImage indices; // Format_Indexed8
    Palette palette{};
    int firstAnimated = -1; // -1: nothing cycles
};

// The picture of a file's bytes when they decode, by their content, to 8-bit indices;
// nothing for other pictures and for what is no picture.
std::optional<LogoPicture> logoPicture(const QByteArray &bytes);

// The picture as the screen shows it after so many frames, at the file's own size.
QImage frameImage(const LogoPicture &picture, qint64 frame);

} // namespace logotool
