#include "platform/programs/ProgramStart.h"
#include "platform/drives/Resolver.h"
#include "platform/machine/Machine.h"
#include "platform/programs/EditedCopies.h"
#include "platform/programs/ProcessSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// Windows 95 splits a command line at blanks, and double quotes group blanks into one
// argument. It knows none of the backslash rules of later Windows versions, and neither
// does this.
QStringList splitCommandLine(const QString &commandLine)
{
    QStringList tokens;
    QString token;
    bool inToken = false;
    bool quoted = false;
    for (const QChar character : commandLine) {
        if (character == QLatin1Char('"')) {
            quoted = !quoted;
            inToken = true;
        } else if (!quoted && (character == QLatin1Char(' ') || character == QLatin1Char('\t'))) {
            if (inToken)
                tokens.append(token);
            token.clear();
            inToken = false;
        } else {
            token.append(character);
            inToken = true;
        }
    }
    if (inToken)
        tokens.append(token);
    return tokens;
}

// Windows runs "C:\WINDOWS\PBRUSH" as C:\WINDOWS\PBRUSH.EXE.
QString withProgramExtension(const QString &program)
{
    const qsizetype nameStart =
        std::max({program.lastIndexOf(QLatin1Char('\\')), program.lastIndexOf(QLatin1Char('/')),
                  program.lastIndexOf(QLatin1Char(':'))}) + 1;
    if (program.indexOf(QLatin1Char('.'), nameStart) >= 0)
        return program;
    return program + QStringLiteral(".exe");
}

QString hostFileOf(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    const QString host = hostPathOf(windowsPath);
    return !host.isEmpty() && QFileInfo(host).isFile() ? host : QString();
}

// The file name of an existing file on a drive without host paths (inside a disk image):
// a Windows program there runs by its stand-in. "" when there is no such file.
QString imageFileNameOf(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    const ResolvedPath resolved = resolvePath(windowsPath);
    if (!resolved.found() || resolved.entry.folder || !resolved.drive->hostPath(resolved.path()).isEmpty())
        return {};
    return resolved.name;
}

// An argument naming a file: its host path, or for a file inside an image a copy on the
// host that goes back into the image as it changes.
QString hostArgumentOf(const QString &windowsPath)
{
    const QString host = hostFileOf(windowsPath);
    if (!host.isEmpty() || imageFileNameOf(windowsPath).isEmpty())
        return host;
    return editedCopyOf(windowsPath);
}

// An ELF file or a "#!" script that the host can execute runs itself.
bool runsOnHost(const QString &hostPath)
{
    if (!QFileInfo(hostPath).isExecutable())
        return false;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    return start == QByteArrayLiteral("\x7f" "ELF") || start.startsWith("#!");
}

// A program named by path must be an executable file; a bare name is looked for on PATH.
QString hostCommand(const QString &program)
{
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// A command line of this computer from machine.ini, split as a Windows one. A program path
// with blanks may go unquoted there: as Windows takes such a path, the shortest run of
// words that names a program file is the program.
QStringList splitHostCommandLine(const QString &commandLine)
{
    const QString line = commandLine.trimmed();
    if (!line.startsWith(QLatin1Char('/')))
        return splitCommandLine(line);
    for (qsizetype end = line.indexOf(QLatin1Char(' ')); end > 0; end = line.indexOf(QLatin1Char(' '), end + 1)) {
        const QString program = line.left(end);
        if (!program.contains(QLatin1Char('"')) && !hostCommand(program).isEmpty())
            return QStringList{program} + splitCommandLine(line.mid(end));
    }
    if (!line.contains(QLatin1Char('"')) && !hostCommand(line).isEmpty())
        return {line};
    return splitCommandLine(line);
}

// The host programs that stand for a Windows program nobody configured: the first found.
QStringList builtInStandIns(const QString &programFileName)
{
    if (programFileName.compare(QLatin1String("pbrush.exe"), Qt::CaseInsensitive) != 0)
        return {};
    return {qEnvironmentVariable("BOOTCUR_PAINT"), QStringLiteral("kolourpaint"), QStringLiteral("pinta"),
            QStringLiteral("gimp"), QStringLiteral("xdg-open")};
}

} // namespace

Status hostCommandOf(const QString &commandLine, HostCommand *result)
{
    const QStringList tokens = splitCommandLine(commandLine);
    if (tokens.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, commandLine);
    const QString program = withProgramExtension(tokens.first());
    const QString programFile = hostFileOf(program);
    const QString imageProgram = programFile.isEmpty() ? imageFileNameOf(program) : QString();
    if (programFile.isEmpty() && imageProgram.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, program);

    QStringList arguments;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        // "/random" is a switch, not the file random at the root of the current drive.
        const QString file = token.startsWith(QLatin1Char('/')) ? QString() : hostArgumentOf(token);
        arguments.append(file.isEmpty() ? token : file);
    }

    QString command;
    if (!programFile.isEmpty() && runsOnHost(programFile)) {
        command = programFile;
    } else {
        const QString fileName = programFile.isEmpty() ? imageProgram : QFileInfo(programFile).fileName();
        const QString configured = programStandIn(fileName);
        if (!configured.isEmpty()) {
            // The configured command line is split the same way, never handed to a shell.
            QStringList standIn = splitHostCommandLine(configured);
            command = hostCommand(standIn.isEmpty() ? QString() : standIn.takeFirst());
            arguments = standIn + arguments;
        } else {
            for (const QString &candidate : builtInStandIns(fileName)) {
                command = hostCommand(candidate);
                if (!command.isEmpty())
                    break;
            }
        }
    }
    if (command.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, program);
    *result = {command, arguments};
    return Status::success();
}

Status Shell(const QString &commandLine)
{
    HostCommand command;
    if (Status status = hostCommandOf(commandLine, &command); !status.ok())
        return status;
    // The program gets the signal handling it expects, not what we changed for ourselves.
    const DefaultSignalsForChildren defaultSignals;
    if (!QProcess::startDetached(command.program, command.arguments))
        return Status::failure(ErrorKind::FileNotFound, withProgramExtension(splitCommandLine(commandLine).first()));
    return Status::success();
}

} // namespace platform
