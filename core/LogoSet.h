#pragma once
#include <QString>

// What the library knows of a set by its name, and where the system keeps its pictures.
namespace core {

// DefaultLogo's text while the default set is not known; stored as an empty value.
inline const QString UnknownDefaultName = QStringLiteral("<Don't know>");
// The set the first start makes from the pictures Windows used then.
inline const QString FirstRunSetName = QStringLiteral("Win95 default");

// A single-logo set holds only the start-up picture: its name ends in this, letter case
// included.
inline const QString SingleLogoEnding = QStringLiteral(".sls");
bool isSingleLogoSet(const QString &name);

// The three pictures, always in this order.
enum Picture { StartUpPicture = 0, WaitingPicture = 1, ShutDownPicture = 2 };
constexpr int PictureCount = 3;

// ProgramDir + name: the set's folder.
QString setFolderOf(const QString &name);
// The file of one picture inside the set's own folder, as the manager loads a set.
QString setFolderPicturePath(const QString &setName, int picture);
// The program folder's file of a shutting-down picture: the default shutting-down logos.
QString defaultShuttingDownPicturePath(int picture);

// The file a set holds for one of its pictures, as the previews show it and the apply
// copies it: the set folder's, except that a single-logo set takes its shutting-down
// pictures from the program folder (the default shutting-down logos).
QString setPicturePath(const QString &setName, int picture);

// "LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS".
QString pictureFileName(int picture);
// The file Windows uses: StartRoot + "LOGO.SYS", WinDirSlash + "LOGOW.SYS" or "LOGOS.SYS".
QString systemPicturePath(int picture);

} // namespace core
