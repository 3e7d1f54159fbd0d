// The organizer's entry point: Main takes the steps of the start.
#include "common/MessageBox.h"
#include "common/ProcessEnd.h"
#include "common/StandardErrorMessages.h"
#include "core/Organizer.h"
#include "core/RandomMode.h"
#include "core/RandomSource.h"
#include "core/Start.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"
#include "platform/programs/ProcessSignals.h"
#include "platform/programs/RuntimeFolder.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/DisplayReach.h"
#include "toolkit/EndRequests.h"
#include "toolkit/PointerShower.h"
#include "toolkit/ReadySignal.h"
#include "ui/main/Principale.h"
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Before QApplication, which takes away the options it handles itself.
    const QString arguments = core::argumentText(argc, argv);
    platform::ignoreFileSizeSignal();
    platform::provideRuntimeFolder();
    // The helpers of a disk image QEMU serves come up while Qt does.
    platform::startMachineImages();
    const bool randomMode = core::isRandomArgument(arguments);
    // Qt aborts where its display cannot be reached. Random mode shows nothing, so it
    // draws into memory and says what it must on standard error; the window cannot.
    if (const QString noDisplay = toolkit::missingDisplay(); !noDisplay.isEmpty()) {
        if (!randomMode) {
            // Named as the user started it: the installed command, or the program file.
            const QByteArray command = qEnvironmentVariableIsEmpty("BOOTCUR_COMMAND")
                ? QByteArray("bootcur.exe")
                : qgetenv("BOOTCUR_COMMAND");
            std::fprintf(stderr, "Bootcurator: no window can be shown: %s. Run it in a desktop "
                                 "session; %s /random needs no display.\n",
                         noDisplay.toLocal8Bit().constData(), command.constData());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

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

    const auto cannotOpen = [](const QString &why) {
        common::MsgBox(why, common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    };
    if (const QString why = platform::openMachineSayingWhy(); !why.isEmpty())
        return cannotOpen(why);

    QString problem;
    if (!core::fixProgramLocations(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(), &problem))
        return cannotOpen(platform::cannotOpenMachine(platform::machineFolder(), problem));

    core::Organizer &run = core::organizer();
    run.RandomMode = randomMode;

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
