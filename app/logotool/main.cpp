// The boot-picture tool: view, check and convert the pictures Windows 95 shows.
#include "logotool/CheckCommand.h"
#include "logotool/ConvertCommand.h"
#include "logotool/ImportCommand.h"
#include "platform/programs/ProcessSignals.h"
#include "platform/programs/RuntimeFolder.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/DisplayReach.h"
#include "ui/logotool/LogoViewer.h"
#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

// Printed on standard error for a command line that fits no command, while help goes to standard
// output. The commands and options stand in both texts, so a change to one needs the same change
// in the other.
const char usage[] =
    "usage: logotool view [FILE...]\n"
    "       logotool check FILE...\n"
    "       logotool convert IN OUT [--fit|--fill] [--animate-from N] [--bar]\n"
    "       logotool import PACK... [--convert] [--animate-from N] [--machine NAME]\n"
    "A path with a drive letter (C:\\LOGO.SYS) is a file of the Windows 95 machine;\n"
    "any other path is a file of this computer, relative to the working folder.\n"
    "Try 'logotool --help' for more information.\n";

// What --help prints, as GNU programs print it; the man page says the same.
const char help[] =
    "Usage: logotool view [FILE...]\n"
    "  or:  logotool check FILE...\n"
    "  or:  logotool convert IN OUT [--fit|--fill] [--animate-from N] [--bar]\n"
    "  or:  logotool import PACK... [--convert] [--animate-from N] [--machine NAME]\n"
    "View, check and convert the boot pictures of Windows 95 (LOGO.SYS, LOGOW.SYS,\n"
    "LOGOS.SYS).\n"
    "\n"
    "Commands:\n"
    "  view [FILE...]     play each file as the screen shows it, its palette cycling;\n"
    "                       without a file it asks for one, and takes files dropped\n"
    "                       on its window\n"
    "  check FILE...      say whether the logo manager accepts each file; the exit\n"
    "                       status is 0 when every file is usable\n"
    "  convert IN OUT     make a 320 x 400, 256-colour boot picture of a PNG, JPEG,\n"
    "                       GIF or BMP picture\n"
    "  import PACK...     put the logo sets of downloaded packs (zip, 7z, cab, lzh,\n"
    "                       tar, rar, a folder, pictures) into the organizer's library\n"
    "\n"
    "Options of convert:\n"
    "      --fit             fit the picture into the monitor's 4:3 frame, letterboxed\n"
    "                          in black (the default)\n"
    "      --fill            crop the picture to fill the frame\n"
    "      --animate-from N  cycle the palette entries N to 255 (N from 3 to 255)\n"
    "      --bar             draw a bar of cycling colours at the bottom (entries 236\n"
    "                          to 255 unless --animate-from says otherwise)\n"
    "\n"
    "Options of import:\n"
    "      --convert         convert other pictures named for a boot screen\n"
    "      --animate-from N  every start-up logo cycles the entries N to 255\n"
    "      --machine NAME    into the machine bootcurator --machine NAME opens\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "A path with a drive letter (C:\\LOGO.SYS) is a file of the Windows 95 machine;\n"
    "any other path is a file of this computer, relative to the working folder.\n"
    "A file is replaced whole or not at all.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file is unusable or cannot be written,\n"
    "2 for a command line logotool does not understand.\n"
    "\n"
    "The manual: man logotool\n";

// BOOTCUR_VERSION is joined to its neighbours by the compiler, so it must be defined as a quoted
// string literal.
const char version[] =
    "logotool (Bootcurator) " BOOTCUR_VERSION "\n"
    "Copyright (C) 2026 The Bootcurator developers\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The words after the command, decoded from the locale's encoding: with from = 2, "logotool check
// A B" gives A and B. When argc is not above from, the list is empty.
QStringList argumentsOf(int argc, char *argv[], int from)
{
    QStringList arguments;
    for (int i = from; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

// Picks the command by its first word. Each branch builds the kind of application it needs on its
// own stack, so only view ever asks for a display, and the command's result becomes the exit
// status.
int main(int argc, char *argv[])
{
    // Both streams buffer their text and write it out when they are destroyed at the return from
    // main. Leaving by another way, such as exit(), would lose what is still held.
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Without an argument this is a null string, which equals none of the names below and so ends
    // at the usage text.
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Done ahead of every branch, since convert and import write files: with the signal ignored, a
    // write past the size limit fails with an error that can be reported, instead of ending the
    // process.
    platform::ignoreFileSizeSignal();
    platform::provideRuntimeFolder();

    if (command == QStringLiteral("check") || command == QStringLiteral("convert")) {
        // No display needed: these run in scripts and over ssh.
        QCoreApplication application(argc, argv);
        // Read after the application is made, which takes argc by reference and removes the
        // options it handles itself.
        const QStringList arguments = argumentsOf(argc, argv, 2);
        return command == QStringLiteral("check") ? logotool::runCheck(arguments, out, err)
                                                  : logotool::runConvert(arguments, out, err);
    }
    if (command == QStringLiteral("import")) {
        // A plain application again, so that packs can be imported where no display can be
        // reached.
        QCoreApplication application(argc, argv);
        return logotool::runImport(argumentsOf(argc, argv, 2), out, err);
    }
    if (command == QStringLiteral("view")) {
        const QStringList files = argumentsOf(argc, argv, 2);
        // Said plainly, rather than the toolkit's abort without a display; a virtual one
        // would show the pictures to nobody.
        if (const QString noDisplay = toolkit::missingDisplay(); !noDisplay.isEmpty()) {
            // The reason lands in the middle of the sentence, so missingDisplay has to return a
            // clause without a full stop.
            err << "logotool: view needs a display, and " << noDisplay
                << ": run it in a desktop session (logotool check needs none)\n";
            return 1;
        }
        // The order matters: the preparation comes before the application exists, the look is
        // applied to the finished one, and the viewer comes last, as no widget can be made without
        // a QApplication. Being declared last, the viewer is also destroyed first, while the
        // application still lives.
        toolkit::prepareClassicApplication();
        QApplication application(argc, argv);
        toolkit::applyClassicLook(application);
        ui::LogoViewer viewer(files);
        // The zero timer below cannot fire until exec runs the event loop, so the question for a
        // file comes after the window was shown. Naming the viewer as its context drops the call
        // should the viewer be gone by then.
        viewer.show();
        // Started without a file (from the menu, say), it asks for one.
        if (files.isEmpty())
            QTimer::singleShot(0, &viewer, &ui::LogoViewer::openFiles);
        return application.exec();
    }
    // Help that was asked for is a success: standard output and status 0, so it can be piped into
    // a pager.
    if (command == QStringLiteral("--help") || command == QStringLiteral("help")) {
        out << help;
        return 0;
    }
    if (command == QStringLiteral("--version")) {
        out << version;
        return 0;
    }
    // Reached by a missing or misspelt command: "logotool chek A.BMP" ends here with status 2,
    // which a script can tell from the 1 of an unusable file.
    err << usage;
    return 2;
}
