#pragma once
#include <QString>
#include <QStringList>

class QTextStream;

// logotool convert IN OUT [--fit|--fill] [--animate-from N] [--bar]
namespace logotool {

// Whether arguments[*at] is --animate-from (its value in the next argument or after "=");
// then *at is moved past it and *first is its value, or *error says it has none.
bool isAnimateFromOption(const QStringList &arguments, qsizetype *at, int *first, QString *error);

// The arguments after "convert"; the exit status: 0 written, 1 failed (nothing
// written), 2 a wrong command line.
int runConvert(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace logotool
