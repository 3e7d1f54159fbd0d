#pragma once
#include <QStringList>

class QTextStream;

// logotool import PACK... [--convert] [--animate-from N]: logo packs into the library of
// the organizer.
namespace logotool {

// The arguments after "import"; the exit status: 0 when every set was made or was in the
// library already and nothing was refused, 1 otherwise, 2 a wrong command line.
int runImport(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace logotool
