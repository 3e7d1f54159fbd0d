/*
 * Picks two fields out of a Windows bitmap's headers, and leaves the defaults when the bytes are
 * too few or the info header is under 40 bytes.
 */
#include "logotool/BitmapFacts.h"

namespace logotool {

namespace {

constexpr int headersSize = 54;

quint32 doubleWordAt(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    // Lowest byte stored first: 28 00 00 00 (hex) gives 40.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

} // namespace

BitmapFacts bitmapFacts(const QByteArray &firstBytes)
{
    BitmapFacts facts;
    if (firstBytes.size() < headersSize || !firstBytes.startsWith("BM")
        || doubleWordAt(firstBytes, 14) < 40)
        return facts;
    facts.infoHeader = true;
    facts.compression = doubleWordAt(firstBytes, 30);
    facts.importantColours = doubleWordAt(firstBytes, 50);
    return facts;
}

} // namespace logotool
