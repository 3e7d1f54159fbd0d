#pragma once
#include <QString>
#include <QStringList>

class QTextStream;

// logotool check FILE...: one line per file, for scripts and whole libraries.
namespace logotool {

struct CheckReport {
    QString path;
    bool usable = false;
    QString whyNot; // "" when usable
    // What the logo manager does not judge: "compressed", "top-down", "truncated pixel
    // data", "no animated range".
    QStringList warnings;
    int firstAnimated = -1; // the animated range runs from here to 255; -1: none
};

CheckReport checkFile(const QString &path);

// "LOGO.SYS: usable; animated 236-255", "X.BMP: not usable (640 x 480 x 16); warnings:
// compressed, no animated range".
QString reportLine(const CheckReport &report);

// The exit status: 0 when every file is usable, 1 when one is not, 2 with no file.
int runCheck(const QStringList &paths, QTextStream &out, QTextStream &err);

} // namespace logotool
