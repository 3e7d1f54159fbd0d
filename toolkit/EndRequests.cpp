#include "toolkit/EndRequests.h"
#include "platform/programs/ProcessSignals.h"
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

namespace toolkit {

namespace {

std::function<void()> g_handler;
bool g_requested = false;
int g_requests = 0;

// A quit of the application (the session's end, QCoreApplication::quit) would close
// every window, a modal one with its own closing steps first: the request comes first.
class QuitWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            requestEnd();
        return false;
    }
};

} // namespace

void installEndRequests()
{
    platform::catchEndSignals([](int) { requestEnd(); });
    auto *application = qGuiApp;
    if (!application)
        return;
    QObject::connect(application, &QGuiApplication::commitDataRequest, application,
                     [](QSessionManager &) { requestEnd(); }, Qt::DirectConnection);
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { requestEnd(); });
    application->installEventFilter(new QuitWatcher(application));
}

void setEndRequestHandler(std::function<void()> handler)
{
    g_handler = std::move(handler);
    g_requested = false;
    g_requests = 0;
}

void requestEnd()
{
    ++g_requests;
    if (g_requested || !g_handler)
        return;
    g_requested = true;
    g_handler();
}

int endRequestsSinceHandlerSet() { return g_requests; }

} // namespace toolkit
