// The setup program's entry point: the wizard window main does the rest.
#include "common/MessageBox.h"
#include "common/StandardErrorMessages.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"
#include "platform/programs/ProcessSignals.h"
#include "platform/programs/RuntimeFolder.h"
#include "setup/MachineChoice.h"
#include "setup/main.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/DisplayReach.h"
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
    const setup::MachineChoice choice = setup::chooseMachineToInstallInto();
    if (choice.cancelled)
        return 0;
    if (!choice.problem.isEmpty()) {
        common::MsgBox(choice.problem, common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    }
    if (const QString why = platform::openMachineSayingWhy(); !why.isEmpty()) {
        common::MsgBox(why, common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    }

    // The files to install lie beside the setup, wherever the machine sees that folder.
    setup::main window(platform::windowsPathOfHostPath(QCoreApplication::applicationDirPath()));
    window.NamePath->setText(setup::defaultDestination(choice));
    window.show();
    return application.exec();
}
