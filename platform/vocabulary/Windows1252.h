#pragma once
#include <QByteArray>
#include <QString>

// The ANSI code page of Western Windows 95, by a table of our own.
namespace platform {

QString fromWindows1252(const QByteArray &bytes);
// A character outside the code page becomes '?', as Windows writes it.
QByteArray toWindows1252(const QString &text);
bool fitsWindows1252(const QString &text);

} // namespace platform
