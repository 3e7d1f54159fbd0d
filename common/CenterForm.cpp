#include "common/CenterForm.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace common {

void CenterForm(QWidget *window)
{
    if (!window)
        return;
    // An owned window opens on its owner's screen: its own is only known once it is shown.
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The inner area is what is centred, placed as such (setGeometry leaves the frame out),
    // so the frame the window manager adds later lies around it.
    const QRect area = screen->geometry();
    const QSize inner = window->size();
    window->setGeometry(QRect(QPoint(area.x() + (area.width() - inner.width()) / 2,
                                     area.y() + (area.height() - inner.height()) / 2),
                              inner));
}

} // namespace common
