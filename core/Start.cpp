#include "core/Start.h"
#include "common/AddBackslash.h"
#include "core/Organizer.h"
#include "platform/Machine.h"

namespace core {

void fixProgramLocations(const QString &programHostFolder)
{
    Organizer &run = organizer();
    run.ProgramDir = AddBackslash(platform::windowsPathOfHostPath(programHostFolder));
    run.IniPath = run.ProgramDir + QStringLiteral("bootcur.ini");
}

QString argumentText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString argumentText(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return argumentText(arguments);
}

bool isRandomArgument(const QString &argumentText)
{
    return argumentText == QLatin1String("/random");
}

} // namespace core
