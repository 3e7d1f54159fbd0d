#pragma once
#include <QByteArray>
#include <QString>

// What tests check and arrange on the host side of a drive, below the platform layer.
namespace hostfiles {

unsigned mode(const QString &hostPath);          // permission bits, 07777
bool setMode(const QString &hostPath, unsigned mode);
// Sets a folder's (or file's) modification time to so many seconds before now.
bool setAge(const QString &hostPath, int secondsAgo);
// The modification time in nanoseconds, and setting it back exactly.
qint64 modifiedTime(const QString &hostPath);
bool setModifiedTime(const QString &hostPath, qint64 nanoseconds);
// user.DOSATTRIB as stored; "" when there is none.
QByteArray dosAttributeValue(const QString &hostPath);
bool setDosAttributeValue(const QString &hostPath, const QByteArray &value);
// A digest of a file's bytes, to tell that nothing in it changed; "" when unreadable.
QByteArray contentHash(const QString &hostPath);
// Every file name in a folder, hidden ones included: no temporary may stay behind.
QStringList allNames(const QString &hostFolder);

} // namespace hostfiles
