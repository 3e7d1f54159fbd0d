/*
 * Adds two states to the window's _NET_WM_STATE property over Qt's own X connection. The native
 * window must exist already, though not yet be shown; without one the call does nothing.
 */
#include "toolkit/TaskbarHint.h"
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>

namespace toolkit {

namespace {

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // The 0 makes the server create the atom if it does not know the name. The reply is allocated
    // with malloc, hence free below.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void keepOutOfTaskbar(QWidget *window)
{
    // Only on an X server itself: the off-screen platform answers for X11 too, with no
    // connection of its own.
    if (!window || !window->windowHandle() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t states[] = {atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atomNamed(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Append keeps the states already in the property.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()),
                        atomNamed(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    // xcb buffers requests, so the change is sent now.
    xcb_flush(connection);
}

} // namespace toolkit
