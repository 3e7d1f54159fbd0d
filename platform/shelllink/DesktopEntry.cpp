/*
 * Builds the text of a desktop entry from a launcher. Two layers of escaping apply to the command:
 * execArgument quotes each argument, then escapedValue escapes the joined line like the other
 * values. Readers undo them in reverse, so the order must stay.
 */
#include "platform/shelllink/DesktopEntry.h"

namespace platform::shelllink {

QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Unquoted, an empty argument would vanish when the command is joined with blanks.
    bool quote = argument.isEmpty();
    for (const QChar character : argument)
        quote = quote || reserved.contains(character);
    QString result;
    if (quote)
        result += QLatin1Char('"');
    for (const QChar character : argument) {
        // A percent sign starts a field code in Exec, so a literal one is doubled, quoted or not:
        // 100% becomes 100%%.
        if (character == QLatin1Char('%'))
            result += QLatin1Char('%');
        else if (quote && QStringLiteral("\"`$\\").contains(character))
            result += QLatin1Char('\\');
        result += character;
    }
    if (quote)
        result += QLatin1Char('"');
    return result;
}

QString escapedValue(const QString &value)
{
    QString result;
    for (const QChar character : value) {
        // One pass over the input, so added backslashes are not escaped again. An escaped line
        // break cannot end the value and begin another key.
        switch (character.unicode()) {
        case '\\': result += QStringLiteral("\\\\"); break;
        case '\n': result += QStringLiteral("\\n"); break;
        case '\r': result += QStringLiteral("\\r"); break;
        case '\t': result += QStringLiteral("\\t"); break;
        default: result += character;
        }
    }
    // Blanks at the start of a value are dropped by readers unless escaped.
    if (result.startsWith(QLatin1Char(' ')))
        result.replace(0, 1, QStringLiteral("\\s"));
    return result;
}

QByteArray desktopEntryText(const Launcher &launcher)
{
    QStringList exec;
    for (const QString &argument : launcher.command)
        exec.append(execArgument(argument));
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapedValue(launcher.name) + QLatin1Char('\n');
    // The argument a\b leaves execArgument as "a\\b" in quotes, and has four backslashes once
    // escapedValue has doubled them.
    text += QStringLiteral("Exec=") + escapedValue(exec.join(QLatin1Char(' '))) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + escapedValue(launcher.workingFolder) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + escapedValue(launcher.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Utility;\n");
    return text.toUtf8();
}

} // namespace platform::shelllink
