/*
 * Undoes the two layers of encoding in a launcher's Exec value and finds a key's value in a
 * launcher's text. parseExecValue first resolves the string escapes over the whole value, then
 * splits the result into arguments by the quoting rules. A broken rule clears valid, but arguments
 * are still collected.
 */
#include "tests/support/ExecLine.h"

ExecLine parseExecValue(const QString &fileValue)
{
    ExecLine line;
    // The string escapes of a key file.
    QString value;
    for (qsizetype i = 0; i < fileValue.size(); ++i) {
        if (fileValue[i] != QLatin1Char('\\')) {
            value += fileValue[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so the line is marked invalid
        // and the pass stops.
        if (++i == fileValue.size()) {
            line.valid = false;
            break;
        }
        switch (fileValue[i].unicode()) {
        case 's': value += QLatin1Char(' '); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case '\\': value += QLatin1Char('\\'); break;
        default: line.valid = false;
        }
    }
    // The quoting of Exec.
    static const QString reserved = QStringLiteral("\t\n'\\><~|&;$*?#()`");
    QString argument;
    // Kept apart from the argument's text so that a pair of quotes with nothing inside yields an
    // empty argument, while repeated spaces yield none.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Tested before the quoting state, so "%%" becomes one "%" inside and outside quotes. For
        // "%f" the line turns invalid, the "%" is dropped and the "f" is read as ordinary text.
        if (c == QLatin1Char('%')) {
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('%')) {
                argument += c;
                ++i;
                inArgument = true;
            } else {
                line.valid = false;
            }
        } else if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                // Inside quotes a backslash may precede only a double quote, a backtick, a dollar
                // sign or another backslash. The escaped character is taken over at once, so an
                // escaped quote does not close the quoting.
                if (i + 1 < value.size() && QStringLiteral("\"`$\\").contains(value[i + 1]))
                    argument += value[++i];
                else
                    line.valid = false;
            } else {
                argument += c;
            }
        } else if (c == QLatin1Char(' ')) {
            if (inArgument)
                line.arguments.append(argument);
            argument.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else {
            if (reserved.contains(c))
                line.valid = false;
            argument += c;
            inArgument = true;
        }
    }
    if (quoted)
        line.valid = false;
    // No space follows the last argument, so it is added here.
    if (inArgument)
        line.arguments.append(argument);
    return line;
}

QString desktopEntryValue(const QByteArray &launcher, const QString &key)
{
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(launcher).split(QLatin1Char('\n'))) {
        // Each header line switches the group on or off, so a key of the same name in another
        // group is not found. The equals sign is part of the match, so "Name" does not match
        // "Name[de]=".
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}
