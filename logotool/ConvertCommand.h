#pragma once
#include <QStringList>

class QTextStream;

// logotool convert IN OUT [--fit|--fill] [--animate-from N] [--bar]
namespace logotool {

// The arguments after "convert"; the exit status: 0 written, 1 failed (nothing
// written), 2 a wrong command line.
int runConvert(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace logotool
