#pragma once
#include <QString>
#include <QtGlobal>

// Whether the host can take a write into a disk image, asked before any byte of it goes
// in: a write the host cuts short (a file-size limit, a full file system) can leave the
// volume's FAT half written. A raw image is written in place, so only a sparse one grows;
// an image QEMU serves grows in its top layer by the format's own blocks.
namespace platform {

struct ImageFiles {
    QString written; // what the tools write: the raw image, or a served image's view
    QString growing; // what grows on the host: the raw image, or the served image's top layer
    bool served = false;
};

// Why a write of about bytes into the volume cannot be finished by the host, as a sentence
// naming the image and the figures; "" when it can. *error is EFBIG or ENOSPC then.
QString hostRoomProblem(const ImageFiles &files, qint64 bytes, int *error);

// 0 when the host can take the write; else its errno, the refusal noted as a fault of
// the image (ImageFaults). An image whose write the host cut short in this run is
// refused with EIO.
int hostRefusal(const ImageFiles &files, qint64 bytes);

} // namespace platform
