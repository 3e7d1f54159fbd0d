#include "toolkit/ReadySignal.h"
#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace toolkit {

void announceReadinessWhenWaiting()
{
    bool valid = false;
    const int fd = qEnvironmentVariableIntValue("BOOTCUR_READY_FD", &valid);
    qunsetenv("BOOTCUR_READY_FD");
    if (!valid || fd <= STDERR_FILENO || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return;
    // A zero timer fires once the first event loop runs, which is when the user is waited for.
    QTimer::singleShot(0, QCoreApplication::instance(), [fd] {
        static const char line[] = "ready\n";
        while (::write(fd, line, sizeof line - 1) < 0 && errno == EINTR) {
        }
        ::close(fd);
    });
}

} // namespace toolkit
