#pragma once
#include <QByteArray>
#include <QtGlobal>

// What a Windows bitmap's info header says beyond the logo manager's three numbers.
namespace logotool {

struct BitmapFacts {
    bool infoHeader = false;  // "BM" and a BITMAPINFOHEADER (or a larger one) after it
    quint32 compression = 0;  // offset 30: 0 none, 3 plain rows with bit masks
    quint32 importantColours = 0; // offset 50: the first animated palette entry

    // Run-length coded rows.
    bool compressed() const { return compression != 0 && compression != 3; }
};

// The facts of a file's first bytes (at least the 54 of the two headers); infoHeader
// false when they are no Windows bitmap with an info header.
BitmapFacts bitmapFacts(const QByteArray &firstBytes);

} // namespace logotool
