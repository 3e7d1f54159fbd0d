#include "core/LogoSet.h"
#include "core/Organizer.h"

namespace core {

bool isSingleLogoSet(const QString &name)
{
    return name.endsWith(QLatin1String(".sls"), Qt::CaseSensitive);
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
    return QString();
}

QString setPicturePath(const QString &setName, int picture)
{
    const QString &programDir = organizer().ProgramDir;
    const bool fromProgramFolder = picture != StartUpPicture && isSingleLogoSet(setName);
    const QString folder = fromProgramFolder ? programDir : programDir + setName + QLatin1Char('\\');
    return folder + pictureFileName(picture);
}

QString systemPicturePath(int picture)
{
    const Organizer &run = organizer();
    const QString &folder = picture == StartUpPicture ? run.StartRoot : run.WinDirSlash;
    return folder + pictureFileName(picture);
}

} // namespace core
