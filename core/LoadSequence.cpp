/*
 * Fills the run's shared Organizer values and the main window from the profile files, then has the
 * library listed. The order counts: WinDirSlash is set first because MsdosPath and the fallback
 * drive letter are cut from it. ProgramDir and IniPath are read here but not filled, so they must
 * be set before the call.
 */
#include "core/LoadSequence.h"
#include "common/Blanks.h"
#include "core/Library.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "core/ProfileNames.h"
#include "core/StartUpDrive.h"
#include "core/WindowsDir.h"
#include "platform/profile/ProfileFile.h"
#include <limits>

namespace core {
namespace {

constexpr int MainWindowHelpContext = 16;

// The check box's value for a Logo value: 0 unchecked, 1 checked, 2 grayed; anything
// else switches the logo on as Windows 95 reads it.
int activeStartValueOf(int logoValue)
{
    return logoValue >= 0 && logoValue <= 2 ? logoValue : 1;
}

std::int16_t startLogoValueOf(int logoValue)
{
    // A bare cast would wrap: 65536 would become 0, the value of an unchecked box. Beyond 16 bits
    // the result is 1 instead.
    if (logoValue < std::numeric_limits<std::int16_t>::min()
        || logoValue > std::numeric_limits<std::int16_t>::max())
        return 1;
    return static_cast<std::int16_t>(logoValue);
}

} // namespace

void loadSequence(MainView &view)
{
    Organizer &run = organizer();

    view.centreOnScreen();
    run.WinDirSlash = WindowsDir() + QLatin1Char('\\');
    // The first two characters are the drive and its colon: "C:\WINDOWS\" gives "C:\msdos.sys".
    run.MsdosPath = run.WinDirSlash.left(2) + QStringLiteral("\\msdos.sys");
    view.setHelpContext(MainWindowHelpContext);
    const QString windowsDrive = run.WinDirSlash.left(1);

    QString startUpDrive = platform::GetPrivateProfileStringA(
        SettingsSection, StartUpDriveKey, windowsDrive, 1, run.IniPath);
    run.BrowseDir = common::trimBlanks(platform::GetPrivateProfileStringA(
        SettingsSection, SearchLogoPathKey, run.ProgramDir, 255, run.IniPath));
    const int logoValue = platform::GetPrivateProfileIntA(MsdosOptionsSection, MsdosLogoKey, 1,
                                                          run.MsdosPath);
    run.StartLogoValue = startLogoValueOf(logoValue);

    // The default passed above stands in for a missing key; a key with an empty value can still
    // come back empty.
    if (startUpDrive.isEmpty())
        startUpDrive = windowsDrive;
    view.setDriveHostText(startUpDrive);
    setStartUpDrive(startUpDrive);

    // The box gets the mapped value while StartLogoValue keeps the number read: Logo=5 shows as
    // checked, yet 5 is held.
    view.setActiveStartValue(activeStartValueOf(logoValue));
    view.buildDriveMenu();
    LeggiDatiDisco(view);
}

} // namespace core
