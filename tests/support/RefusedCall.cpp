/*
 * Runs work in a forked child where one system call fails with a chosen error, and brings its
 * bytes back through a pipe. The child installs the seccomp filter on itself before the work
 * starts; a filter cannot be removed again, so the test process must never get it. The parent
 * reads until the pipe closes and then takes the exit status.
 */
#include "tests/support/RefusedCall.h"

#include <cstddef>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace refusedcall {

namespace {

bool refuse(long call, int error, unsigned long whenFlags)
{
    const unsigned allowAll = SECCOMP_RET_ALLOW;
    const unsigned fail = SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA);
    // Jumps count statements to skip: a call with another number skips three, to allowAll.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])),
        // No flags asked for: the test is false and falls through to the failure.
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unsigned(whenFlags), 0, static_cast<__u8>(whenFlags != 0 ? 1 : 0)),
        BPF_STMT(BPF_RET | BPF_K, fail),
        BPF_STMT(BPF_RET | BPF_K, allowAll),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without privileges, a process may install a filter only after setting no_new_privs.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

Outcome run(long call, int error, const std::function<QByteArray()> &work, unsigned long whenFlags)
{
    int words[2];
    if (::pipe(words) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(words[0]);
        if (!refuse(call, error, whenFlags))
            ::_exit(2);
        const QByteArray said = work();
        (void)!::write(words[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(words[1]);
    // Read before waitpid: a child with more to say than the pipe holds would otherwise never end.
    Outcome outcome;
    char buffer[4096];
    for (ssize_t got; (got = ::read(words[0], buffer, sizeof buffer)) > 0;)
        outcome.said.append(buffer, got);
    ::close(words[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.ended = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

} // namespace refusedcall
