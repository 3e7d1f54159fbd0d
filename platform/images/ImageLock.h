#pragma once
#include <QString>
#include <functional>
#include <memory>

// An image is written by one program at a time, and an emulator never runs a machine
// whose disk we write, nor we write one it runs.
// Our own programs exclude each other with an exclusive flock(2) on the image, which
// QEMU neither takes nor checks; it is taken the moment the image is opened, before
// anything of it is read. QEMU takes shared open-file-description locks on byte 100 + i
// of an image for each permission it holds and on byte 200 + i for each it does not
// share (i: 0 consistent read, 1 write, 2 write-unchanged, 3 resize). While a program of
// ours has an image open directly it also holds QEMU's locks for write (bytes 101 and
// 201), so a QEMU started meanwhile finds the image in use.
namespace platform {

// The name the keeper of a served image goes by: it holds our lock for its program, and
// for a moment after that program has gone, while it ends the helpers.
inline constexpr char keeperName[] = "bootcur keeper";


class ImageLock {
public:
    ~ImageLock();
    ImageLock(const ImageLock &) = delete;
    ImageLock &operator=(const ImageLock &) = delete;

    // Both locks, for an image this process opens directly.
    static std::shared_ptr<ImageLock> take(const QString &imageFile, QString *problem);

    // Only our own lock, once for this process however many drives it holds; or why the
    // image is busy in *problem, naming the file (another program of ours holds it).
    static std::shared_ptr<ImageLock> takeOwn(const QString &imageFile, QString *problem);
    // Then QEMU's locks, once no emulator and no other program of the user has the
    // image open for writing; false with the reason in *problem. Taking them again is
    // no failure.
    bool takeEmulatorLocks(QString *problem);
    // For tests: a step run between taking QEMU's locks and looking for others' ({} for none).
    static void setBetweenTakeAndCheck(std::function<void()> step);
    // The descriptor that holds our own lock, for a helper that must hold it as long.
    int descriptor() const { return m_fd; }

private:
    ImageLock(int fd, QString imageFile) : m_fd(fd), m_image(std::move(imageFile)) {}
    int m_fd;
    QString m_image;
    bool m_emulatorLocks = false;
};

// Whether a QEMU holds its locks on an image now (a running emulator, whoever's it is),
// looked at without taking any.
bool emulatorLockHeld(const QString &imageFile);

} // namespace platform
