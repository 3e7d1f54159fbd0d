#include "platform/machine/MachineStart.h"
#include "platform/machine/Machine.h"

namespace platform {

QString cannotOpenMachine(const QString &folder, const QString &why)
{
    return QStringLiteral("Cannot open the Windows 95 machine in %1: %2.").arg(folder, why);
}

QString openMachineSayingWhy()
{
    const Status opened = openMachine();
    if (opened.ok())
        return QString();
    if (const QString problem = machineProblem(); !problem.isEmpty())
        return problem;
    return cannotOpenMachine(opened.path, errorDescription(opened));
}

} // namespace platform
