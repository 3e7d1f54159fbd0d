#pragma once
#include <QString>
#include <sys/types.h>

// Who else has an image open, to name it when the image is busy.
namespace platform {

struct ImageHolder {
    pid_t pid = 0; // 0 when no process of the user's is found
    QString name;
};

// A process of the user's, other than this one, with the file open (for writing only,
// when asked so).
ImageHolder imageHolder(const QString &imageFile, bool writersOnly = false);

} // namespace platform
