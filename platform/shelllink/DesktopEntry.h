#pragma once
#include <QString>
#include <QStringList>

// The text of a freedesktop launcher, quoted as the Desktop Entry specification requires.
namespace platform::shelllink {

// One argument of an Exec line: in double quotes when it holds a reserved character
// (blanks, quotes, backslashes, $, ` and the shell's other signs), "%" doubled.
QString execArgument(const QString &argument);
// A value of type string: backslashes, line ends and tabs escaped.
QString escapedValue(const QString &value);

struct Launcher {
    QString name;          // as the user sees it
    QStringList command;   // the program and its arguments, unquoted
    QString workingFolder; // Path=, the program's folder
    QString icon;          // an icon name of the theme
};
// "[Desktop Entry]" and its keys, lines ending in LF.
QByteArray desktopEntryText(const Launcher &launcher);

} // namespace platform::shelllink
