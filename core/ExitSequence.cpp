#include "core/ExitSequence.h"
#include "common/ProcessEnd.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "platform/FileServices.h"
#include "platform/ProfileFile.h"

namespace core {

void exitSequence(MainView &view)
{
    Organizer &run = organizer();
    const QString options = QStringLiteral("Options");

    if (view.logoOptionChanged()) {
        run.StartLogoValue = static_cast<std::int16_t>(view.activeStartValue());
        platform::SetFileAttributesA(run.MsdosPath, platform::FILE_ATTRIBUTE_NORMAL);
        // Str$ of a number: a blank where the sign would be, so the line reads "Logo= 1".
        platform::WritePrivateProfileStringA(options, QStringLiteral("Logo"),
                                             QLatin1Char(' ') + QString::number(run.StartLogoValue),
                                             run.MsdosPath);
    } else {
        platform::SetFileAttributesA(run.MsdosPath, platform::FILE_ATTRIBUTE_READONLY);
    }

    platform::WritePrivateProfileStringA(options, QStringLiteral("SearchLogoPath"), run.BrowseDir,
                                         run.IniPath);

    QString startUpDrive = run.StartRoot.left(1);
    if (startUpDrive.isEmpty() || startUpDrive == QLatin1String(" ")
        || startUpDrive.at(0) == QChar(0))
        startUpDrive = run.WinDirSlash.left(1);
    platform::WritePrivateProfileStringA(options, QStringLiteral("StartUpDrive"), startUpDrive,
                                         run.IniPath);

    QString defaultSet = view.defaultSetName();
    if (defaultSet == UnknownDefaultName)
        defaultSet.clear();
    platform::WritePrivateProfileStringA(options, QStringLiteral("DefaultLogoSet"), defaultSet,
                                         run.IniPath);

    common::endProcess(0);
}

} // namespace core
