/*
 * Copies fields of the shared Organizer into the file at IniPath, one profile call for each key.
 * Values are read at the moment of the call, so IniPath and the field concerned must be set first.
 */
#include "core/Settings.h"
#include "common/FileExists.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "core/ProfileNames.h"
#include "platform/profile/ProfileFile.h"

namespace core {
namespace {

void writeOption(const QString &key, const QString &value)
{
    platform::WritePrivateProfileStringA(SettingsSection, key, value, organizer().IniPath);
}

} // namespace

void writeSearchLogoPath() { writeOption(SearchLogoPathKey, organizer().BrowseDir); }

void writeStartUpDrive()
{
    const Organizer &run = organizer();
    QString startUpDrive = run.StartRoot.left(1);
    // StartRoot "D:\" gives "D"; an empty, blank or NUL first character falls back on WinDirSlash.
    if (startUpDrive.isEmpty() || startUpDrive == QLatin1String(" ")
        || startUpDrive.at(0) == QChar(0))
        startUpDrive = run.WinDirSlash.left(1);
    writeOption(StartUpDriveKey, startUpDrive);
}

void writeDefaultLogoSet()
{
    const QString &name = organizer().DefaultSetName;
    writeOption(DefaultLogoSetKey, name == UnknownDefaultName ? QString() : name);
}

void storeDefaultSetName()
{
    // A new file keeps the order in which the exit sequence would have made it.
    if (!common::FileExists(organizer().IniPath)) {
        // Only for a missing file: an existing one keeps its other two keys untouched.
        writeSearchLogoPath();
        writeStartUpDrive();
    }
    writeDefaultLogoSet();
}

} // namespace core
