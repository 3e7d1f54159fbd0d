#include "toolkit/Modal.h"
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace toolkit {

namespace {
std::function<int(QWidget *)> g_modalHook;

// Ends the loop when the window closes (or code hides it) or is destroyed. The window
// manager's hide, an iconify, is spontaneous: the window stays open and modal.
class EndOnClose : public QObject {
public:
    EndOnClose(QWidget *window, QEventLoop *loop) : m_loop(loop) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};
} // namespace

int runModal(QWidget *window)
{
    if (!window)
        return 0;
    if (g_modalHook)
        return g_modalHook(window);
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    EndOnClose ender(window, &loop);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality before = window->windowModality();
    // Qt takes a new modality only while the window is hidden.
    if (window->isVisible())
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&ender);
        if (guard->isVisible())
            guard->hide();
        guard->setWindowModality(before);
    }
    return 0;
}

void setModalHook(std::function<int(QWidget *)> hook) { g_modalHook = std::move(hook); }

} // namespace toolkit
