#pragma once
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Who else has an image open, to name it when the image is busy, and the words for it.
namespace platform {

struct ImageHolder {
    pid_t pid = 0; // 0 when no process of the user's is found
    QString name;
};

// A process of the user's other than this one with the file open (for writing only, when
// asked so); leaving out, when asked so, the tools this process started, which are its
// own business.
ImageHolder imageHolder(const QString &imageFile, bool writersOnly = false, bool leaveOutOurChildren = false);
// The same for any of the files an image is kept in (its extents, its backing chain),
// leaving out the processes of a session of ours (the helpers that serve it).
ImageHolder imageHolder(const QStringList &imageFiles, bool writersOnly, pid_t leaveOutSession);

// "…is in use by a running emulator", naming the holder when one is given.
QString emulatorBusyProblem(const QString &imageFile, const ImageHolder &holder = {});
// "…is open for writing in another program (NAME, process N)".
QString openForWritingProblem(const QString &imageFile, const ImageHolder &writer);

} // namespace platform
