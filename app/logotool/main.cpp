// The boot-picture tool: view, check and convert the pictures Windows 95 shows.
#include "logotool/CheckCommand.h"
#include "logotool/ConvertCommand.h"
#include "platform/programs/ProcessSignals.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/DisplayReach.h"
#include "ui/logotool/LogoViewer.h"
#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

const char usage[] =
    "usage: logotool view FILE...\n"
    "       logotool check FILE...\n"
    "       logotool convert IN OUT [--fit|--fill] [--animate-from N] [--bar]\n"
    "A path with a drive letter (C:\\LOGO.SYS) is a file of the Windows 95 machine;\n"
    "any other path is a file of this computer, relative to the working folder.\n";

QStringList argumentsOf(int argc, char *argv[], int from)
{
    QStringList arguments;
    for (int i = from; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    platform::ignoreFileSizeSignal();

    if (command == QStringLiteral("check") || command == QStringLiteral("convert")) {
        // No display needed: these run in scripts and over ssh.
        QCoreApplication application(argc, argv);
        const QStringList arguments = argumentsOf(argc, argv, 2);
        return command == QStringLiteral("check") ? logotool::runCheck(arguments, out, err)
                                                  : logotool::runConvert(arguments, out, err);
    }
    if (command == QStringLiteral("view") && argc > 2) {
        const QStringList files = argumentsOf(argc, argv, 2);
        // Said plainly, rather than the toolkit's abort without a display; a virtual one
        // would show the pictures to nobody.
        if (const QString noDisplay = toolkit::missingDisplay(); !noDisplay.isEmpty()) {
            err << "logotool: view needs a display, and " << noDisplay
                << ": run it in a desktop session (logotool check needs none)\n";
            return 1;
        }
        toolkit::prepareClassicApplication();
        QApplication application(argc, argv);
        toolkit::applyClassicLook(application);
        ui::LogoViewer viewer(files);
        viewer.show();
        return application.exec();
    }
    if (command == QStringLiteral("--help") || command == QStringLiteral("help")) {
        out << usage;
        return 0;
    }
    err << usage;
    return 2;
}
