#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// What an entry of a logo pack is by its content, whatever its name: a boot picture
// (made plain where Windows would not show it at boot), another picture, one refused,
// or no picture at all.
namespace core {

enum class PackPictureKind {
    Boot,       // 320 x 400 at 8 bits: the bytes to store
    Other,      // a picture of another size, depth or format: converted or left out
    Refused,    // a bitmap of the boot picture's numbers that cannot be taken as it is
    NotPicture, // text, a program, anything else
};

struct PackPicture {
    PackPictureKind kind = PackPictureKind::NotPicture;
    QByteArray bytes; // Boot: uncompressed, bottom-up, 256 palette entries
    // Boot: what was changed to get there ("RLE-8 decoded", "turned bottom-up", "palette
    // filled to 256 entries"); empty when the bytes are the entry's own.
    QStringList madePlain;
    // Other: what it is ("a PNG picture, 640 x 480", "a bitmap, 640 x 400 x 16");
    // Refused: why.
    QString description;
};

PackPicture judgePackPicture(const QByteArray &bytes);

// The first animated palette entry a boot picture names at offset 50: 1 to 255, or -1
// for none (0, or beyond the palette).
int firstAnimatedOf(const QByteArray &bitmap);
// The same picture naming another first animated entry.
QByteArray withFirstAnimated(QByteArray bitmap, int first);

} // namespace core
