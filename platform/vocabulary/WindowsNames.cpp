/*
 * Decides whether a text can be a Windows file name or a search pattern. Both public functions run
 * the same checks in isAllowed and differ only in the flag that admits * and ?. The checks go from
 * length and single characters to the last character, the code page and the device names.
 */
#include "platform/vocabulary/WindowsNames.h"
#include "platform/vocabulary/Windows1252.h"

#include <array>

namespace platform {

namespace {

constexpr qsizetype longestName = 255;

bool isForbiddenCharacter(char16_t c, bool wildcardsAllowed)
{
    if (c < 0x20)
        return true;
    switch (c) {
    case '<': case '>': case ':': case '"': case '|': case '\\': case '/':
        return true;
    case '*': case '?':
        return !wildcardsAllowed;
    default:
        return false;
    }
}

// The devices every folder seems to hold, whatever follows the first dot.
bool isDeviceName(const QString &name)
{
    // The part before the first dot counts, in any case: "con.txt" gives "CON" and is a device,
    // "CONS" is not.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString base = (dot < 0 ? name : name.left(dot)).toUpper();
    static const std::array<QString, 4> devices = {
        QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    for (const QString &device : devices) {
        if (base == device)
            return true;
    }
    // The digit must be 1 to 9, so "COM1" is a device while "COM0" and, by its length, "COM10" are
    // ordinary names.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
    return false;
}

bool isAllowed(const QString &name, bool wildcardsAllowed)
{
    if (name.isEmpty() || name.size() > longestName)
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    bool ascii = true;
    for (const QChar c : name) {
        if (isForbiddenCharacter(c.unicode(), wildcardsAllowed))
            return false;
        // Remembers whether any character is beyond ASCII, so that a plain ASCII name skips the
        // code page lookup below.
        ascii = ascii && c.unicode() < 0x80;
    }
    const QChar last = name.back();
    // "*." is the pattern of the names without an extension; no name ends so.
    const bool extensionlessPattern = wildcardsAllowed && last == QLatin1Char('.')
        && (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')));
    // As patterns "*." and "a*." pass, but "a." fails because it holds no wildcard.
    if ((last == QLatin1Char('.') && !extensionlessPattern) || last == QLatin1Char(' '))
        return false;
    if (!ascii && !fitsWindows1252(name))
        return false;
    // Only a name of at most four letters before its first dot can be a device.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if ((dot < 0 ? name.size() : dot) <= 4 && isDeviceName(name))
        return false;
    return true;
}

} // namespace

bool isWindowsName(const QString &name) { return isAllowed(name, false); }

bool isWindowsPattern(const QString &pattern) { return isAllowed(pattern, true); }

} // namespace platform
