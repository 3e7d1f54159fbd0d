#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace toolkit {

// The classic pop-up menu: numbered items (as a menu control array) with captions and
// visible flags, popped up with its left edge at the mouse pointer; an item can be chosen
// with the left or the right mouse button. triggered(n) tells which item was chosen.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    explicit PopupMenu(QObject *parent = nullptr);
    ~PopupMenu() override;

    // A new item at the end; returns its number (0, 1, ...).
    int addItem(const QString &caption);
    int itemCount() const { return static_cast<int>(m_actions.size()); }
    void setItemCaption(int index, const QString &caption);
    QString itemCaption(int index) const;
    void setItemVisible(int index, bool visible);
    bool isItemVisible(int index) const;
    // The numbers of the visible items, in order.
    QList<int> visibleItems() const;

    // Shows the menu at the pointer and waits until it closes. Nothing is shown when no
    // item is visible. With a test hook set, the hook receives the menu instead.
    void popupAtPointer();
    // Chooses an item as the user would (a hidden item cannot be chosen).
    void trigger(int index);

    // The menu widget itself (for tests that drive it as a user).
    QMenu *menu() const { return m_menu; }

    // While set, popupAtPointer() calls the hook instead of showing the menu; tests call
    // trigger() from it. nullptr restores the real menu.
    static void setTestHook(std::function<void(PopupMenu *)> hook);

signals:
    void triggered(int index);

private:
    QMenu *m_menu;
    QList<QAction *> m_actions;
};

} // namespace toolkit
