#pragma once
#include "core/LogoSet.h"
#include <QString>
#include <cstdint>

// The values the organizer holds for the whole run: where things are, and the start-up
// logo switch as read. All paths are Windows paths.
namespace core {

struct Organizer {
    QString ProgramDir;   // the program folder, root of the library, ends in a backslash
    QString IniPath;      // ProgramDir + "bootcur.ini"
    QString WinDirSlash;  // the Windows folder with a backslash
    QString MsdosPath;    // MSDOS.SYS at the root of the Windows drive
    QString StartRoot;    // root of the start-up drive, "C:\"
    QString BrowseDir;    // where the logo manager opens
    std::int16_t StartLogoValue = 1;
    // The default set's name, which DefaultLogo shows: what the run's first listing found
    // of the name bootcur.ini gives, then what the run itself applied.
    QString DefaultSetName = UnknownDefaultName;
    bool DefaultSetNameRead = false;
    bool RandomMode = false;
    // A drive failed under an apply: the run ends with status 1.
    bool WriteFailed = false;
};

// The one instance of the run.
Organizer &organizer();

} // namespace core
