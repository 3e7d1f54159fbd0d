/*
 * Finds the machine a user means by a name and opens it. openMachineNamed() asks machinesNamed()
 * for matches among the offered machines first; one match is opened, several are refused with
 * their names. With no match it tries a machine folder of that name, and after that the machines
 * left out, so that the answer can say why one cannot be opened.
 */
#include "platform/emulators/MachineByName.h"
#include "platform/emulators/FoundMachineFolder.h"
#include "platform/machine/Machine.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace platform {

std::vector<const FoundMachine *> machinesNamed(const std::vector<FoundMachine> &machines, const QString &name)
{
    // These point into the caller's vector, which must outlive the result and stay unchanged. With
    // "Win98" and "Win98 SE" found, the name "win98" gives the first alone, while "win" gives
    // both.
    std::vector<const FoundMachine *> exact, starting;
    for (const FoundMachine &machine : machines) {
        const QString folder = QFileInfo(existingMachineFolderOf(machine)).fileName();
        if (machine.name.compare(name, Qt::CaseInsensitive) == 0 || (!folder.isEmpty() && folder == name))
            exact.push_back(&machine);
        else if (machine.name.startsWith(name, Qt::CaseInsensitive))
            starting.push_back(&machine);
    }
    return exact.empty() ? starting : exact;
}

QString openMachineNamed(const MachineSearch &search, const QString &name)
{
    const std::vector<const FoundMachine *> offered = machinesNamed(search.offered, name);
    if (offered.size() > 1) {
        QStringList names;
        for (const FoundMachine *machine : offered)
            names << QStringLiteral("%1 (%2)").arg(machine->name, machine->emulator);
        return QStringLiteral("\"%1\" names several machines: %2. Give more of the name.")
            .arg(name, names.join(QStringLiteral(", ")));
    }
    if (offered.empty()) {
        // A machine folder made before, whose machine is not found now, still opens as it is.
        const QString folder = foundMachinesFolder() + QLatin1Char('/') + name;
        // The name becomes part of a path, so a slash, "." or ".." is refused to keep the folder
        // directly below foundMachinesFolder().
        if (!name.contains(QLatin1Char('/')) && name != QLatin1String("..") && name != QLatin1String(".")
            && QFileInfo(folder + QStringLiteral("/machine.ini")).isFile()) {
            rememberMachineFolder(folder);
            qputenv("BOOTCUR_MACHINE", QFile::encodeName(folder));
            return QString();
        }
        const std::vector<const FoundMachine *> left = machinesNamed(search.leftOut, name);
        if (!left.empty())
            return QStringLiteral("%1 (%2) cannot be opened: %3.")
                .arg(left.front()->name, left.front()->emulator, left.front()->leftOut);
        return QStringLiteral("no machine found is called \"%1\"; bootcurator --machines lists them.").arg(name);
    }
    QString problem;
    if (useFoundMachine(*offered.front(), &problem).isEmpty())
        return problem;
    return QString();
}

} // namespace platform
