#pragma once
#include <QString>
#include <QStringList>

// Reads a launcher's Exec value back into the program's argument vector, by the rules of
// the Desktop Entry specification: the string escapes first, then the quoting. `valid` is
// false when the line breaks a rule (a reserved character outside quotes, an unknown
// escape, an unclosed quote, a lone %).
struct ExecLine {
    QStringList arguments;
    bool valid = true;
};
ExecLine parseExecValue(const QString &fileValue);

// The value of a key in the [Desktop Entry] group of a launcher's text; "" when absent.
QString desktopEntryValue(const QByteArray &launcher, const QString &key);
