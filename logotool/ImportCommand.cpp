#include "logotool/ImportCommand.h"
#include "core/Organizer.h"
#include "core/PackImport.h"
#include "core/Start.h"
#include "logotool/Conversion.h"
#include "logotool/ConvertCommand.h"
#include "logotool/ToolFiles.h"
#include "platform/files/FileServices.h"
#include "platform/emulators/MachineByName.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTextStream>

namespace logotool {

namespace {

// The most pixels a picture of a pack may have to be converted: a photo of a camera
// fits, a picture whose header claims more is no logo.
constexpr qint64 largestConverted = 40LL * 1000 * 1000;

struct ImportCommandLine {
    QStringList packs;
    bool convert = false;
    int animateFrom = -1;
    QString machine;
};

bool parsed(const QStringList &arguments, ImportCommandLine *line, QString *error)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--convert")) {
            line->convert = true;
        } else if (isAnimateFromOption(arguments, &i, &line->animateFrom, error)) {
            ConvertOptions options;
            options.animateFrom = line->animateFrom;
            if (error->isEmpty())
                *error = optionsProblem(options);
            if (!error->isEmpty())
                return false;
        } else if (argument == QStringLiteral("--machine")) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--machine takes the name of a machine");
                return false;
            }
            line->machine = arguments.at(++i);
        } else if (argument.startsWith(QStringLiteral("--"))) {
            *error = QStringLiteral("unknown option %1").arg(argument);
            return false;
        } else {
            line->packs.append(argument);
        }
    }
    if (line->packs.isEmpty()) {
        *error = QStringLiteral("import takes one pack at least: an archive, a folder or pictures");
        return false;
    }
    return true;
}

// Opens the machine bootcurator opens and makes its library, the organizer's folder
// \Bootcur of the first drive kept in a host folder, the program folder. "" when it
// could, else why not.
QString openLibrary(const QString &machineName)
{
    // The machine a name chooses is the one `bootcurator --machine NAME` opens.
    if (!machineName.isEmpty()) {
        if (const QString problem = platform::openMachineNamed(platform::searchMachines(), machineName);
            !problem.isEmpty())
            return problem;
    }
    if (const QString why = platform::openMachineSayingWhy(); !why.isEmpty())
        return why;
    platform::Status failed;
    const QString program = platform::organizerFolder(&failed);
    if (program.isEmpty() && failed.kind == platform::ErrorKind::PathNotFound)
        return QStringLiteral("the machine in %1 has no drive kept in a host folder, where the organizer "
                              "and its library go")
            .arg(platform::machineFolder());
    if (program.isEmpty() && failed.kind == platform::ErrorKind::FileAlreadyExists)
        return QStringLiteral("%1 is a file, not the organizer's folder").arg(failed.path);
    if (program.isEmpty())
        return QStringLiteral("cannot make the library's folder %1: %2")
            .arg(failed.path, platform::errorDescription(failed.kind));
    QString problem;
    if (!core::fixProgramLocations(platform::hostPathOf(program), &problem))
        return problem;
    return QString();
}

// A pack named on the command line: a Windows path is a file of the machine's drives.
core::PackSource packSource(const QString &path)
{
    if (!isMachinePath(path))
        return [path](const core::PackLimits &limits) { return core::readPack(path, limits); };
    return [path](const core::PackLimits &limits) {
        QByteArray bytes;
        QString error;
        if (!readToolFile(path, &bytes, &error)) {
            core::PackContents contents;
            contents.pack = path;
            contents.stoppedWhere = path;
            contents.stoppedWhy = error;
            return contents;
        }
        return core::readPackBytes(path, bytes, limits);
    };
}

QByteArray convertedPicture(const QByteArray &picture, int firstAnimated, QString *error)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > largestConverted
        && !reader.supportsOption(QImageIOHandler::ScaledSize)) {
        *error = QStringLiteral("its header claims %1 x %2 pixels").arg(size.width()).arg(size.height());
        return {};
    }
    ConvertOptions options;
    options.animateFrom = firstAnimated;
    return convertPictureFile(picture, options, error);
}

} // namespace

int runImport(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ImportCommandLine line;
    QString error;
    if (!parsed(arguments, &line, &error)) {
        err << "logotool: " << error << "\n"
            << "usage: logotool import PACK... [--convert] [--animate-from N]\n";
        return 2;
    }
    if (const QString why = openLibrary(line.machine); !why.isEmpty()) {
        err << "logotool: cannot import: " << why << "\n";
        return 1;
    }
    // A damaged picture is one line of the list; the decoders' own complaints about it
    // would drown the list in the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    core::ImportOptions options;
    options.animateFrom = line.animateFrom;
    if (line.convert)
        options.convert = convertedPicture;
    std::vector<core::PackSource> sources;
    for (const QString &pack : line.packs)
        sources.push_back(packSource(pack));
    const core::ImportReport report = core::importPacks(sources, options);
    out << "Importing into " << core::organizer().ProgramDir << "\n";
    for (const QString &text : report.lines)
        out << text << "\n";
    return report.exitStatus();
}

} // namespace logotool
