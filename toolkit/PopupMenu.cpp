#include "toolkit/PopupMenu.h"
#include "toolkit/ClassicLook.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace toolkit {

namespace {
std::function<void(PopupMenu *)> g_testHook;
}

PopupMenu::PopupMenu(QObject *parent) : QObject(parent), m_menu(new QMenu)
{
    m_menu->setFont(dialogFont());
}

PopupMenu::~PopupMenu() { delete m_menu; }

int PopupMenu::addItem(const QString &caption)
{
    const int index = itemCount();
    QAction *action = m_menu->addAction(caption);
    connect(action, &QAction::triggered, this, [this, index] { emit triggered(index); });
    m_actions.append(action);
    return index;
}

void PopupMenu::setItemCaption(int index, const QString &caption)
{
    if (index >= 0 && index < itemCount())
        m_actions[index]->setText(caption);
}

QString PopupMenu::itemCaption(int index) const
{
    return index >= 0 && index < itemCount() ? m_actions[index]->text() : QString();
}

void PopupMenu::setItemVisible(int index, bool visible)
{
    if (index >= 0 && index < itemCount())
        m_actions[index]->setVisible(visible);
}

bool PopupMenu::isItemVisible(int index) const
{
    return index >= 0 && index < itemCount() && m_actions[index]->isVisible();
}

void PopupMenu::setItemEnabled(int index, bool enabled)
{
    if (index >= 0 && index < itemCount())
        m_actions[index]->setEnabled(enabled);
}

bool PopupMenu::isItemEnabled(int index) const
{
    return index >= 0 && index < itemCount() && m_actions[index]->isEnabled();
}

QList<int> PopupMenu::visibleItems() const
{
    QList<int> visible;
    for (int index = 0; index < itemCount(); ++index)
        if (m_actions[index]->isVisible())
            visible.append(index);
    return visible;
}

void PopupMenu::popupAtPointer()
{
    if (visibleItems().isEmpty())
        return;
    if (g_testHook) {
        g_testHook(this);
        return;
    }
    // The pointer held by the owner while the menu maps under it: a window manager whose
    // focus follows the pointer sees no leaving of the owner's frame, so it does not take
    // the input focus from the menu (which Qt would close at once).
    auto *owner = qobject_cast<QWidget *>(parent());
    if (owner && owner->isVisible() && !QWidget::mouseGrabber())
        owner->grabMouse();
    else
        owner = nullptr;
    // Qt chooses an item on the release of any mouse button, the right one included.
    m_menu->exec(QCursor::pos());
    if (owner && QWidget::mouseGrabber() == owner)
        owner->releaseMouse();
}

void PopupMenu::trigger(int index)
{
    if (isItemVisible(index) && m_actions[index]->isEnabled())
        m_actions[index]->trigger();
}

void PopupMenu::setTestHook(std::function<void(PopupMenu *)> hook) { g_testHook = std::move(hook); }

} // namespace toolkit
