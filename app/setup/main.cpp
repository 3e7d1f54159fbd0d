// The setup program's entry point: the wizard window main does the rest.
#include "common/MessageBox.h"
#include "common/StandardErrorMessages.h"
#include "platform/machine/Machine.h"
#include "platform/programs/ProcessSignals.h"
#include "setup/main.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/PointerShower.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    platform::ignoreFileSizeSignal();

    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    toolkit::applyClassicLook(application);
    common::setProgramTitle(QStringLiteral("Bootcurator 3.0 Setup"));
    if (toolkit::canShowMessageBoxes())
        toolkit::installClassicMessageBox();
    else
        common::installStandardErrorMessages();
    toolkit::installPointerShower();

    const platform::Status machine = platform::openMachine();
    if (!machine.ok()) {
        common::MsgBox(QStringLiteral("Cannot open the Windows 95 machine in %1: %2.")
                           .arg(machine.path, platform::errorDescription(machine.kind)),
                       common::MessageButtons::Ok, common::MessageIcon::Critical);
        return 1;
    }

    // The files to install lie beside the setup, wherever the machine sees that folder.
    setup::main window(platform::windowsPathOfHostPath(QCoreApplication::applicationDirPath()));
    window.show();
    return application.exec();
}
