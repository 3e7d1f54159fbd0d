/*
 * Finds out whether a window could be shown, and words the reason when it could not.
 * missingDisplay() works out from QT_QPA_PLATFORM which kinds of display are wanted and has the
 * two helpers try a real connection, Wayland before X. It keeps no state: each probe closes what
 * it opened before it returns.
 */
#include "toolkit/DisplayReach.h"
#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <cstring>

namespace toolkit {

namespace {

// The whole handshake, authorisation included: a server that refuses us is no display.
bool xDisplayAnswers(const QByteArray &display)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    // xcb_connect() reports failure through a connection object in an error state, not a null
    // pointer, so the error check decides; that object has to be disconnected too.
    const bool answers = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    return answers;
}

bool waylandDisplayAnswers(const QByteArray &display)
{
    QByteArray path = display;
    // A name without a leading slash is a socket inside XDG_RUNTIME_DIR: "wayland-0" with
    // "/run/user/1000" gives "/run/user/1000/wayland-0".
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that would just fill sun_path is refused as well: one byte must stay free for the
    // terminating zero, which the zeroed address supplies.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

} // namespace

QString missingDisplay()
{
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    bool wantsX = true;
    bool wantsWayland = true;
    // Qt tries the platforms named, in order ("wayland;xcb", options after a colon).
    if (const QString named = qEnvironmentVariable("QT_QPA_PLATFORM"); !named.isEmpty()) {
        // "xcb" leaves only X to probe, "wayland;xcb" both.
        wantsX = wantsWayland = false;
        for (const QString &entry : named.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0);
            if (name == QLatin1String("xcb"))
                wantsX = true;
            else if (name.startsWith(QLatin1String("wayland")))
                wantsWayland = true;
            else
                return QString(); // offscreen, minimal, a framebuffer: nothing to ask
        }
    }
    if (wantsWayland && !wayland.isEmpty() && waylandDisplayAnswers(wayland))
        return QString();
    if (wantsX && !x.isEmpty() && xDisplayAnswers(x))
        return QString();
    // The wanted probes have failed by now; X is named first when both were tried.
    if (wantsX && !x.isEmpty())
        return QStringLiteral("the display %1 does not answer").arg(QString::fromLocal8Bit(x));
    if (wantsWayland && !wayland.isEmpty())
        return QStringLiteral("the Wayland display %1 does not answer").arg(QString::fromLocal8Bit(wayland));
    return QStringLiteral("no display is set (DISPLAY is empty)");
}

} // namespace toolkit
