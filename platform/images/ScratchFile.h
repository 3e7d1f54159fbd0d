#pragma once
#include <QByteArray>
#include <QString>

// A host file for bytes on their way into a disk image. It has no name, so it goes with
// the process however that ends (a kill included): an unnamed file in the temporary
// folder, or in memory where that folder cannot hold one; the tools of this process's
// user read it through /proc. Only without /proc is it named, and removed when it goes.
namespace platform {

class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // 0 or an errno.
    int open();
    int fd() const { return m_fd; }
    // The path another process opens to read what was written.
    QString path() const;

private:
    int m_fd = -1;
    QByteArray m_name; // only without /proc
};

} // namespace platform
