// The organizer's entry point: Main takes the steps of the start.
#include "common/MessageBox.h"
#include "core/Organizer.h"
#include "core/RandomMode.h"
#include "core/RandomSource.h"
#include "core/Start.h"
#include "platform/Machine.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/PointerShower.h"
#include "ui/main/Principale.h"
#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    // Before QApplication, which takes away the options it handles itself.
    const QString arguments = core::argumentText(argc, argv);

    prepareClassicApplication();
    QApplication application(argc, argv);
    applyClassicLook(application);
    common::setProgramTitle(QStringLiteral("Bootcurator"));
    installClassicMessageBox();
    installPointerShower();

    const platform::Status machine = platform::openMachine();
    if (!machine.ok()) {
        const QString problem = platform::machineProblem();
        common::MsgBox(!problem.isEmpty() ? problem
                                          : QStringLiteral("Cannot open the Windows 95 machine in %1: %2.")
                                                .arg(machine.path, platform::errorDescription(machine.kind)),
                       common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    }

    core::fixProgramLocations(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());

    core::Organizer &run = core::organizer();
    run.RandomMode = core::isRandomArgument(arguments);

    // Creating the window runs its load sequence in the normal state.
    Principale window;
    if (run.RandomMode)
        window.setWindowState(Qt::WindowMinimized);
    window.show();

    if (run.RandomMode) {
        core::RandomSource random = core::RandomSource::fromTimeOfDay();
        // Ends with closing the window, whose exit sequence ends the process.
        core::RandomLogo(window, random);
    }
    return application.exec();
}
