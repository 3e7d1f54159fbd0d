#pragma once
#include <QByteArray>
#include <functional>

// A host call that fails as the host would refuse it (no locks, no more processes), in a
// child of the test of its own: a seccomp filter gives that one system call the errno.
namespace refusedcall {

struct Outcome {
    bool ended = false;  // the child ran work to its end
    QByteArray said;     // what work gave back
};

// Runs work in a child in which the system call number fails with error; only the calls
// whose first argument has one of the bits of whenFlags fail, when given (the clone of
// fork(3) and not the one QProcess makes).
Outcome run(long call, int error, const std::function<QByteArray()> &work, unsigned long whenFlags = 0);

} // namespace refusedcall
