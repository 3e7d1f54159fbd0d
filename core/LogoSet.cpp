/*
 * Turns a set's name and a picture number into paths by plain joining with the folders organizer()
 * holds, so ProgramDir, StartRoot and WinDirSlash must already end in a backslash; nothing here
 * looks at the disk.
 */
#include "core/LogoSet.h"
#include "core/Organizer.h"

namespace core {

bool isSingleLogoSet(const QString &name)
{
    return name.endsWith(SingleLogoEnding, Qt::CaseSensitive);
}

QString pictureFileName(int picture)
{
    switch (picture) {
    case StartUpPicture:
        return QStringLiteral("LOGO.SYS");
    case WaitingPicture:
        return QStringLiteral("LOGOW.SYS");
    case ShutDownPicture:
        return QStringLiteral("LOGOS.SYS");
    }
    // A number outside the three gives a null string, and a path built from it is then just its
    // folder.
    return QString();
}

QString setFolderOf(const QString &name) { return organizer().ProgramDir + name; }

QString setFolderPicturePath(const QString &setName, int picture)
{
    return setFolderOf(setName) + QLatin1Char('\\') + pictureFileName(picture);
}

QString defaultShuttingDownPicturePath(int picture) { return organizer().ProgramDir + pictureFileName(picture); }

QString setPicturePath(const QString &setName, int picture)
{
    // For "Night.sls", picture 1 gives ProgramDir + "LOGOW.SYS", but picture 0 gives ProgramDir +
    // "Night.sls\LOGO.SYS".
    const bool fromProgramFolder = picture != StartUpPicture && isSingleLogoSet(setName);
    return fromProgramFolder ? defaultShuttingDownPicturePath(picture) : setFolderPicturePath(setName, picture);
}

QString systemPicturePath(int picture)
{
    const Organizer &run = organizer();
    const QString &folder = picture == StartUpPicture ? run.StartRoot : run.WinDirSlash;
    return folder + pictureFileName(picture);
}

} // namespace core
