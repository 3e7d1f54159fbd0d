#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// What the host did to a write into a disk image: a write it could not have finished (a
// file-size limit, too little room), a tool that met a full host disk or a file-size
// limit, a tool that did not end. Each is told to the user once and makes the program
// end with a failure status; an image whose write the host cut short is written no more
// in this run, as that write may have left its FAT half written.
namespace platform {

// Keeps a message about the image file tools work on (a raw image, or a served image's
// view), naming that file; the message is told under the name the user knows it by.
// written: the host may have cut a write short, and the image is written no more.
void noteImageFault(const QString &imageFile, const QString &message, bool written = true);
// The user's name of an image whose tools work on another file (a served image's view).
void nameImageFile(const QString &imageFile, const QString &shownAs);
// Whether a write into the image was cut short in this run.
bool imageFaulted(const QString &imageFile);
// Whether any image did (the program's end status).
bool imageFaultsMet();
// The messages not told yet, oldest first, each once; they count as told.
QStringList untoldImageFaults();
// Forgets every fault (a test's fresh start).
void forgetImageFaults();

// How a tool on imageFile ended: crashed with signal exitCode or ended with status
// exitCode (its time limit's own), or stopped by this process once its time was up.
struct ToolEnd {
    bool crashed = false;
    int exitCode = 0;
    bool stopped = false;
    QByteArray errors;
};
// The errno of what the host did to the tool (ENOSPC, EFBIG, EIO, ETIMEDOUT), noted as a
// fault of the image, or 0.
int noteToolFault(const QString &imageFile, const ToolEnd &end);

} // namespace platform
