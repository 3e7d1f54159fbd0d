#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>
#include <QStringList>

namespace platform {

// Windows' Shell: starts the program of a Windows command line detached, without a
// shell, its arguments split as Windows splits them and Windows paths of existing files
// translated to host paths. 53 when the program or its stand-in is not found.
Status Shell(const QString &commandLine);

// What Shell would start for a command line: the host program (the program file itself,
// or the host command that stands for it) and its arguments. 53 as for Shell.
struct HostCommand {
    QString program;
    QStringList arguments;
};
Status hostCommandOf(const QString &commandLine, HostCommand *command);

} // namespace platform
