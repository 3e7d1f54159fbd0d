#pragma once
#include <QString>

// The sections and keys of the profile files the organizer reads and writes, as the files
// spell them: bootcur.ini beside the program, and the start-up logo switch of MSDOS.SYS.
namespace core {

inline const QString SettingsSection = QStringLiteral("Options");
inline const QString SearchLogoPathKey = QStringLiteral("SearchLogoPath");
inline const QString StartUpDriveKey = QStringLiteral("StartUpDrive");
inline const QString DefaultLogoSetKey = QStringLiteral("DefaultLogoSet");

inline const QString MsdosOptionsSection = QStringLiteral("Options");
inline const QString MsdosLogoKey = QStringLiteral("Logo");

} // namespace core
