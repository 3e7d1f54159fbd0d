#include "platform/vocabulary/Windows1252.h"

#include <array>

namespace platform {

namespace {

// 0x80-0x9F: the only bytes where the code page differs from Latin-1. The five bytes it
// leaves undefined decode as the C1 controls of the same number, as Windows' table does.
constexpr std::array<char16_t, 32> highControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr char unmappable = '?';

// The byte of one UTF-16 unit, or -1 when the code page has none.
int byteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < highControlRange.size(); ++i) {
        if (highControlRange[i] == unit)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? highControlRange[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A character beyond the BMP is one character, so one '?', not two.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes.append(unmappable);
            ++i;
            continue;
        }
        const int byte = byteOf(unit.unicode());
        bytes.append(byte < 0 ? unmappable : char(byte));
    }
    return bytes;
}

bool fitsWindows1252(const QString &text)
{
    for (const QChar unit : text) {
        if (byteOf(unit.unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace platform
