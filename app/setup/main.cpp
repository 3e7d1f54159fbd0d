// The setup program's entry point: the wizard window main does the rest.
#include "common/MessageBox.h"
#include "common/StandardErrorMessages.h"
#include "platform/emulators/FoundMachineFolder.h"
#include "platform/emulators/MachineSearch.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"
#include "platform/programs/ProcessSignals.h"
#include "platform/programs/RuntimeFolder.h"
#include "setup/main.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/DisplayReach.h"
#include "toolkit/MachineChooser.h"
#include "toolkit/PointerShower.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char *argv[])
{
    platform::ignoreFileSizeSignal();
    platform::provideRuntimeFolder();
    // A wizard asks its questions: without a display nobody could answer them, and Qt
    // would abort.
    if (const QString noDisplay = toolkit::missingDisplay(); !noDisplay.isEmpty()) {
        std::fprintf(stderr, "Bootcurator 3.0 Setup: no window can be shown: %s. Run it in a "
                             "desktop session.\n",
                     noDisplay.toLocal8Bit().constData());
        return 1;
    }

    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    toolkit::applyClassicLook(application);
    common::setProgramTitle(QStringLiteral("Bootcurator 3.0 Setup"));
    if (toolkit::canShowMessageBoxes())
        toolkit::installClassicMessageBox();
    else
        common::installStandardErrorMessages();
    toolkit::installPointerShower();

    // Installed into the machine the user means: asked where the emulators keep machines.
    bool found = false;
    if (qEnvironmentVariableIsEmpty("BOOTCUR_MACHINE")) {
        const platform::MachineSearch search = platform::searchMachines();
        if (!search.offered.empty()) {
            const int chosen = toolkit::chooseMachine(search.offered, platform::rememberedAmong(search.offered));
            if (chosen == toolkit::MachineChooser::Nothing)
                return 0;
            QString problem;
            if (chosen == toolkit::MachineChooser::Demo) {
                platform::useDemoMachine();
            } else if (platform::useFoundMachine(search.offered[size_t(chosen)], &problem).isEmpty()) {
                common::MsgBox(problem, common::MessageButtons::Ok, common::MessageIcon::Critical);
                return 1;
            } else {
                found = true;
            }
        }
    }
    if (const QString why = platform::openMachineSayingWhy(); !why.isEmpty()) {
        common::MsgBox(why, common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    }

    // The files to install lie beside the setup, wherever the machine sees that folder.
    setup::main window(platform::windowsPathOfHostPath(QCoreApplication::applicationDirPath()));
    // A found machine's disk is the emulator's: the organizer goes to its host folder drive.
    if (const QString drive = platform::programDriveFolder(); found && !drive.isEmpty()) {
        QString destination = platform::windowsPathOfHostPath(drive);
        if (!destination.endsWith(QLatin1Char('\\')))
            destination += QLatin1Char('\\');
        window.NamePath->setText(destination + QStringLiteral("Bootcur"));
    }
    window.show();
    return application.exec();
}
