#pragma once
#include <QString>
#include <memory>

// An emulator must never run a machine whose disk we write, nor we write one it runs.
// QEMU takes shared open-file-description locks on byte 100 + i of an image for each
// permission it holds and on byte 200 + i for each it does not share (i: 0 consistent
// read, 1 write, 2 write-unchanged, 3 resize). While a program of ours has the machine
// open it holds the same locks for write (bytes 101 and 201), so a QEMU started
// meanwhile finds the image in use.
namespace platform {

class ImageLock {
public:
    ~ImageLock();
    ImageLock(const ImageLock &) = delete;
    ImageLock &operator=(const ImageLock &) = delete;

    // Locks an image for this process (once however many drives it holds), or says
    // why it is busy in *problem, naming the file: another process's lock, or another
    // process of the user with the image open for writing.
    static std::shared_ptr<ImageLock> take(const QString &imageFile, QString *problem);

private:
    explicit ImageLock(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace platform
