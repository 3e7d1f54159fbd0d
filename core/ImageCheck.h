#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <optional>

class QIODevice;

// The test of a file as a Windows 95 boot picture: it must load as a picture (any format
// the image reader knows by its bytes) and its bitmap header must give 320 x 400 pixels
// at 8 bits per pixel. No widgets: the logo manager only shows what this decides.
namespace core {

// The numbers of a Windows bitmap header: width at byte 18, height at 22, bits per pixel
// at 28, little-endian and signed (a top-down bitmap has a negative height).
struct BitmapHeader {
    qint32 width = 0;
    qint32 height = 0;
    qint16 bitsPerPixel = 0;
    bool operator==(const BitmapHeader &) const = default;
};
constexpr qint64 bitmapHeaderEnd = 30;
// The header of the first bytes of a file; none when fewer than 30 bytes came.
std::optional<BitmapHeader> readBitmapHeader(const char *bytes, qint64 count);

// Whether a bitmap file of fileSize bytes holds all the pixels its first 54 bytes (file
// and info header) promise: for plain rows their padded size, for run-length coded ones
// the stated image size.
constexpr qint64 bitmapFileHeaderEnd = 54;
bool bitmapComplete(const char *bytes, qint64 count, qint64 fileSize);

enum class ImageVerdict {
    NothingExamined, // no file examined yet
    Accepted,        // a picture with the boot picture's header
    Rejected,        // a picture, but its header gives other numbers
    Failed,          // no picture, unreadable, or a colour count beyond computing
};

struct ImageCheck {
    ImageVerdict verdict = ImageVerdict::NothingExamined;
    QImage picture;      // the loaded picture when accepted or rejected, else empty
    BitmapHeader header; // when accepted or rejected

    bool loaded() const { return verdict == ImageVerdict::Accepted || verdict == ImageVerdict::Rejected; }
};

// The check over the bytes of an open random-access device: the picture decoded by its
// content, then the header read at bytes 18 to 29. The device is read no further than
// the decoder needs.
ImageCheck checkPicture(QIODevice *device);

// The colour count, 2 to the power of the bits per pixel, in all its decimal digits; 0
// for a negative depth; none from 1024 bits up, where it is beyond computing.
std::optional<QString> colourCountText(qint16 bitsPerPixel);

// What the information label reads with nothing loaded.
inline const QString NoImageText = QStringLiteral("None image selected");
// What it reads for a check: "320 x 400 x 256", "320 x-400 x 256" for a top-down picture;
// NoImageText when nothing loaded.
QString informationText(const ImageCheck &check);
// Green for an accepted file, dark red otherwise.
QColor informationColor(const ImageCheck &check);

inline constexpr QColor acceptedColor{0, 128, 0};
inline constexpr QColor refusedColor{192, 0, 0};

} // namespace core
