// The setup program's entry point: the wizard window main does the rest.
#include "common/MessageBox.h"
#include "platform/Machine.h"
#include "setup/main.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ClassicMessageBox.h"
#include "toolkit/PointerShower.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    prepareClassicApplication();
    QApplication application(argc, argv);
    applyClassicLook(application);
    common::setProgramTitle(QStringLiteral("Bootcurator 3.0 Setup"));
    installClassicMessageBox();
    installPointerShower();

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
