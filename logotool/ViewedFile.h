#pragma once
#include "logotool/LogoPicture.h"
#include <QImage>
#include <QString>
#include <optional>

// One file of the viewer: a logo to play, or a picture or a reason to show instead.
namespace logotool {

struct ViewedFile {
    QString path;
    // Set when the file is a usable logo: it plays.
    std::optional<LogoPicture> logo;
    // Any other picture that loads, shown still; null when there is none to show (a
    // ".sys" file that is no usable logo shows why instead of a picture).
    QImage picture;
    // "" for a usable logo; else why it is not one.
    QString notUsable;
};

ViewedFile loadViewedFile(const QString &path);

} // namespace logotool
