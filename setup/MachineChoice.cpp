/*
 * Offers the user the Windows machines a search finds, opens the one picked and derives the
 * default folder from the outcome. chooseMachineToInstallInto comes first: defaultDestination
 * reads the found flag it sets and asks for the program drive only when a found machine was
 * opened.
 */
#include "setup/MachineChoice.h"
#include "platform/emulators/FoundMachineFolder.h"
#include "platform/emulators/MachineSearch.h"
#include "platform/machine/Machine.h"
#include "toolkit/MachineChooser.h"

namespace setup {

MachineChoice chooseMachineToInstallInto()
{
    MachineChoice choice;
    if (!qEnvironmentVariableIsEmpty("BOOTCUR_MACHINE"))
        return choice;
    const platform::MachineSearch search = platform::searchMachines();
    if (search.offered.empty())
        return choice;
    const int chosen = toolkit::chooseMachine(search.offered, platform::rememberedAmong(search.offered));
    if (chosen == toolkit::MachineChooser::Nothing) {
        choice.cancelled = true;
    } else if (chosen == toolkit::MachineChooser::Demo) {
        platform::useDemoMachine();
    } else {
        // Nothing and Demo are ruled out above, so chosen is an index into the offered list here.
        // An empty result leaves found false.
        choice.found = !platform::useFoundMachine(search.offered[size_t(chosen)], &choice.problem).isEmpty();
    }
    return choice;
}

QString defaultDestination(const MachineChoice &choice)
{
    const QString drive = choice.found ? platform::programDriveFolder() : QString();
    if (drive.isEmpty())
        return QStringLiteral("C:\\Bootcur");
    QString destination = platform::windowsPathOfHostPath(drive);
    if (!destination.endsWith(QLatin1Char('\\')))
        destination += QLatin1Char('\\');
    return destination + QStringLiteral("Bootcur");
}

} // namespace setup
