#include "toolkit/SystemColor.h"
#include <array>

namespace toolkit {

namespace {
// The standard Windows 95 colour scheme, by system colour index.
constexpr std::array<quint32, 25> standardScheme = {
    0xC0C0C0, // 0 scroll bars
    0x008080, // 1 desktop
    0x000080, // 2 active title bar
    0x808080, // 3 inactive title bar
    0xC0C0C0, // 4 menu bar
    0xFFFFFF, // 5 window background
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 title bar text
    0xC0C0C0, // 10 active border
    0xC0C0C0, // 11 inactive border
    0x808080, // 12 application workspace
    0x000080, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC0C0C0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 gray text
    0x000000, // 18 button text
    0xC0C0C0, // 19 inactive title bar text
    0xFFFFFF, // 20 button highlight
    0x000000, // 21 3-D dark shadow
    0xDFDFDF, // 22 3-D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
};
} // namespace

QColor vbColor(quint32 value)
{
    if (value & 0x80000000u) {
        const quint32 index = value & 0x7FFFFFFFu;
        if (index >= standardScheme.size())
            return QColor(0, 0, 0);
        const quint32 rgb = standardScheme[index];
        return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace toolkit
