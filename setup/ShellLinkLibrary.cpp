/*
 * Opens the shortcut library at run time, finds its one routine by name and calls it; a failed
 * load, a failed lookup and a zero result all come back as false.
 */
#include "setup/ShellLinkLibrary.h"
#include "platform/shelllink/ShellLink.h"
#include "platform/vocabulary/Windows1252.h"

#include <QFile>
#include <dlfcn.h>

namespace setup {

bool createShellLinkWith(const QString &libraryFolder, const QString &folder, const QString &name,
                         const QString &program, const QString &arguments)
{
    // The library stays loaded: a second load of the same file hands back the same one.
    const QString library = libraryFolder + QStringLiteral("/" SHELL_LINK_LIBRARY);
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    const auto routine = reinterpret_cast<CreateShellLinkFunction>(dlsym(handle, "fCreateShellLink"));
    if (routine == nullptr)
        return false;
    // A named array keeps the four byte strings alive, so the pointers handed over stay valid
    // until the routine returns.
    const QByteArray ansi[] = {platform::toWindows1252(folder), platform::toWindows1252(name),
                               platform::toWindows1252(program), platform::toWindows1252(arguments)};
    return routine(ansi[0].constData(), ansi[1].constData(), ansi[2].constData(), ansi[3].constData()) != 0;
}

} // namespace setup
