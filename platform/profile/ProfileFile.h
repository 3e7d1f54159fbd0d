#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// Windows initialization files (bootcur.ini, MSDOS.SYS) by Windows path.
namespace platform {

// The value of key in section, or the default (stripped of trailing blanks) when the file,
// section or key is missing; at most room characters of it.
QString GetPrivateProfileStringA(const QString &section, const QString &key,
                                 const QString &defaultValue, int room, const QString &fileName);
int GetPrivateProfileIntA(const QString &section, const QString &key, int defaultValue,
                          const QString &fileName);
// Writes key=value, keeping every other byte of the file; false when it failed, and the
// old file is whole.
bool WritePrivateProfileStringA(const QString &section, const QString &key, const QString &value,
                                const QString &fileName);
// The same write, telling why it failed.
Status writeProfileString(const QString &section, const QString &key, const QString &value,
                          const QString &fileName);

} // namespace platform
