/*
 * Decodes code page 437 bytes to UTF-16, one unit for each byte: the lower half passes through
 * unchanged and the upper half is looked up in a table.
 */
#include "platform/vocabulary/CodePage437.h"

namespace platform {

namespace {

// Bytes 0x80 to 0xFF; below them the code page is ASCII (its pictures for the control
// codes never occur in a name, which may not hold control characters).
constexpr char16_t upperHalf[128] = {
    u'\u00c7', u'\u00fc', u'\u00e9', u'\u00e2', u'\u00e4', u'\u00e0', u'\u00e5', u'\u00e7',
    u'\u00ea', u'\u00eb', u'\u00e8', u'\u00ef', u'\u00ee', u'\u00ec', u'\u00c4', u'\u00c5',
    u'\u00c9', u'\u00e6', u'\u00c6', u'\u00f4', u'\u00f6', u'\u00f2', u'\u00fb', u'\u00f9',
    u'\u00ff', u'\u00d6', u'\u00dc', u'\u00a2', u'\u00a3', u'\u00a5', u'\u20a7', u'\u0192',
    u'\u00e1', u'\u00ed', u'\u00f3', u'\u00fa', u'\u00f1', u'\u00d1', u'\u00aa', u'\u00ba',
    u'\u00bf', u'\u2310', u'\u00ac', u'\u00bd', u'\u00bc', u'\u00a1', u'\u00ab', u'\u00bb',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255d', u'\u255c', u'\u255b', u'\u2510',
    u'\u2514', u'\u2534', u'\u252c', u'\u251c', u'\u2500', u'\u253c', u'\u255e', u'\u255f',
    u'\u255a', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256c', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256b',
    u'\u256a', u'\u2518', u'\u250c', u'\u2588', u'\u2584', u'\u258c', u'\u2590', u'\u2580',
    u'\u03b1', u'\u00df', u'\u0393', u'\u03c0', u'\u03a3', u'\u03c3', u'\u00b5', u'\u03c4',
    u'\u03a6', u'\u0398', u'\u03a9', u'\u03b4', u'\u221e', u'\u03c6', u'\u03b5', u'\u2229',
    u'\u2261', u'\u00b1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00f7', u'\u2248',
    u'\u00b0', u'\u2219', u'\u00b7', u'\u221a', u'\u207f', u'\u00b2', u'\u25a0', u'\u00a0',
};

} // namespace

// No byte can fail to decode, since the table has an entry for each of the 128 upper codes. The
// text is as long as the input, and empty input gives an empty text.
QString fromCodePage437(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Plain char may be signed: byte 0x81 would then be -127, pass the test below as ASCII and
        // never reach the table. Unsigned it is 129, index 1, which gives U+00FC.
        const auto code = static_cast<unsigned char>(byte);
        // The table starts at 0x80, so its order is the code page's own; an entry moved or dropped
        // would shift those after it.
        text.append(code < 0x80 ? QChar(code) : QChar(upperHalf[code - 0x80]));
    }
    return text;
}

} // namespace platform
