// The organizer's entry point: Main takes the steps of the start.
#include "common/MessageBox.h"
#include "common/ProcessEnd.h"
#include "common/StandardErrorMessages.h"
#include "core/Organizer.h"
#include "core/RandomMode.h"
#include "core/RandomSource.h"
#include "core/Start.h"
#include "platform/machine/Machine.h"
#include "platform/programs/ProcessSignals.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/EndRequests.h"
#include "toolkit/PointerShower.h"
#include "toolkit/ReadySignal.h"
#include "ui/main/Principale.h"
#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    // Before QApplication, which takes away the options it handles itself.
    const QString arguments = core::argumentText(argc, argv);
    platform::ignoreFileSizeSignal();

    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    toolkit::installEndRequests();
    // Until the main window exists there is nothing to save.
    toolkit::setEndRequestHandler([] { common::endProcess(1); });
    toolkit::applyClassicLook(application);
    common::setProgramTitle(QStringLiteral("Bootcurator"));
    if (toolkit::canShowMessageBoxes())
        toolkit::installClassicMessageBox();
    else
        common::installStandardErrorMessages();
    toolkit::installPointerShower();
    toolkit::announceReadinessWhenWaiting();

    const auto cannotOpen = [](const QString &folder, const QString &why) {
        common::MsgBox(QStringLiteral("Cannot open the Windows 95 machine in %1: %2.").arg(folder, why),
                       common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    };
    const platform::Status machine = platform::openMachine();
    if (!machine.ok()) {
        // A disk image that cannot be used says why in words of its own.
        if (const QString problem = platform::machineProblem(); !problem.isEmpty()) {
            common::MsgBox(problem, common::MessageButtons::Ok, common::MessageIcon::Critical);
            return 1;
        }
        return cannotOpen(machine.path, platform::errorDescription(machine.kind));
    }

    QString problem;
    if (!core::fixProgramLocations(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(), &problem))
        return cannotOpen(platform::machineFolder(), problem);

    core::Organizer &run = core::organizer();
    run.RandomMode = core::isRandomArgument(arguments);

    // Creating the window runs its load sequence in the normal state.
    ui::Principale window;
    // A logout, kill or Ctrl+C closes the window as the user would, whatever modal window
    // is open; its exit sequence saves the settings and ends the program.
    toolkit::setEndRequestHandler([&window] { window.close(); });
    // Random mode's window would be shown minimized and closed at once: nobody sees it,
    // so it is never put on the screen (no native window, no layout, no font).
    if (run.RandomMode)
        window.setWindowState(Qt::WindowMinimized);
    else
        window.show();

    if (run.RandomMode) {
        core::RandomSource random = core::RandomSource::fromTimeOfDay();
        // Ends with closing the window, whose exit sequence ends the process.
        core::RandomLogo(window, random);
    }
    return application.exec();
}
