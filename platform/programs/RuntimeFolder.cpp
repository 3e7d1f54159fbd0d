/*
 * Gives a process whose XDG_RUNTIME_DIR is unset or empty a private folder under the temporary
 * path. Every step that fails returns early, so the variable is set last, once owner and mode are
 * settled.
 */
#include "platform/programs/RuntimeFolder.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray userName(uid_t uid)
{
    if (const passwd *entry = ::getpwuid(uid); entry && entry->pw_name && *entry->pw_name)
        return QByteArray(entry->pw_name);
    return QByteArray::number(uint(uid));
}

} // namespace

void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t uid = ::geteuid();
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + userName(uid);
    // EEXIST goes on to the checks below, so a folder left by an earlier run is used again.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat facts {};
    // Never through a link, never another user's folder.
    if (::lstat(folder.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != uid)
        return;
    if ((facts.st_mode & 07777) != 0700 && ::chmod(folder.constData(), 0700) != 0)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
}

} // namespace platform
