#pragma once
#include <functional>

namespace toolkit {

// The ways the program is asked to end from outside: SIGTERM, SIGHUP and SIGINT, and the
// desktop's end of session (its request to save, or a quit of the application). Each
// runs the handler from the event loop, never from a signal handler, and only the first
// request of a run does.
//
// Installs the signal handlers and connects the application's session and quit; needs
// the QApplication.
void installEndRequests();
// What a request runs; setting it arms the requests again.
void setEndRequestHandler(std::function<void()> handler);
// One request to end, whichever way it came.
void requestEnd();
// The requests that came since the handler was set, the one that ran it included: a
// test's sign that a signal, handled later from the event loop, has been handled.
int endRequestsSinceHandlerSet();

} // namespace toolkit
