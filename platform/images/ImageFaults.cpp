/*
 * Keeps one process-wide record of what hosts did to writes into images, and turns the end of a
 * tool into an errno and a sentence for the user. A tool's end goes through noteToolFault, which
 * picks the cause and hands the text to noteImageFault; the text then waits until
 * untoldImageFaults collects it. Functions that touch the record take its mutex for their whole
 * body. A name given with nameImageFile works only for faults noted after it, because the path is
 * swapped when the message is stored.
 */
#include "platform/images/ImageFaults.h"
#include "platform/images/ToolTimeLimit.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

struct Faults {
    QMutex mutex;
    // Keyed by the path exactly as the caller spelled it, so asking must use the same spelling as
    // noting.
    QSet<QString> faulted;
    QHash<QString, QString> names;
    QStringList untold;
    QSet<QString> told;
    bool met = false;
};

Faults &faults()
{
    static Faults all;
    return all;
}

} // namespace

void noteImageFault(const QString &imageFile, const QString &message, bool written)
{
    Faults &all = faults();
    const QMutexLocker locker(&all.mutex);
    if (written)
        all.faulted.insert(imageFile);
    // Set even for a fault that marks no image and for a message already told.
    all.met = true;
    const QString shown = all.names.value(imageFile);
    // Swaps every occurrence, so the path is also renamed inside tool output quoted in the
    // message.
    const QString text = shown.isEmpty() ? message : QString(message).replace(imageFile, shown);
    if (!all.told.contains(text) && !all.untold.contains(text))
        all.untold.append(text);
}

void nameImageFile(const QString &imageFile, const QString &shownAs)
{
    Faults &all = faults();
    const QMutexLocker locker(&all.mutex);
    all.names.insert(imageFile, shownAs);
}

bool imageFaulted(const QString &imageFile)
{
    Faults &all = faults();
    const QMutexLocker locker(&all.mutex);
    return all.faulted.contains(imageFile);
}

bool imageFaultsMet()
{
    Faults &all = faults();
    const QMutexLocker locker(&all.mutex);
    return all.met;
}

QStringList untoldImageFaults()
{
    Faults &all = faults();
    const QMutexLocker locker(&all.mutex);
    // The copy keeps its texts when the shared list is cleared below.
    const QStringList untold = all.untold;
    for (const QString &text : untold)
        all.told.insert(text);
    all.untold.clear();
    return untold;
}

void forgetImageFaults()
{
    Faults &all = faults();
    const QMutexLocker locker(&all.mutex);
    // The shown names stay: they describe the images, not their faults.
    all.faulted.clear();
    all.untold.clear();
    all.told.clear();
    all.met = false;
}

namespace {

// The errno of a host failure a tool met, from what it printed: ENOSPC, EFBIG, EIO (the
// host's device failed a read or write), or 0. mtools ends with 0 after some of them.
int hostFailureInToolMessage(const QByteArray &errors)
{
    // The host's own words (strerror) that mtools prints after the name of its I/O call;
    // "short write" is what it says when the host took only part of a buffer.
    if (errors.contains("No space left on device") || errors.contains("Disk quota exceeded"))
        return ENOSPC;
    if (errors.contains("File too large"))
        return EFBIG;
    // Tested last, so output with both a short write and a full disk gives ENOSPC, not EIO.
    if (errors.contains("short write") || errors.contains("Short write") || errors.contains("Input/output error"))
        return EIO;
    return 0;
}

} // namespace

int noteToolFault(const QString &imageFile, const ToolEnd &end)
{
    const bool outOfTime = end.stopped || endedByTimeLimit(end.crashed, end.exitCode);
    if (outOfTime) {
        noteImageFault(imageFile, QStringLiteral("The disk image %1 could not be used: a tool working on it did not "
                                                 "end within %2 seconds and was stopped. Check its drive with fsck.fat "
                                                 "(or Windows' ScanDisk) before Windows uses it.")
                                      .arg(imageFile, QString::number(toolTimeLimitSeconds())));
        return ETIMEDOUT;
    }
    // The exit code is a signal number only after a crash; a plain exit status equal to SIGXFSZ
    // must not count as the file-size limit.
    const int failure = end.crashed && end.exitCode == SIGXFSZ ? EFBIG : hostFailureInToolMessage(end.errors);
    // This says nothing of the tool's success: a tool that failed for a reason of its own also
    // gets 0 here.
    if (failure == 0)
        return 0;
    const QString why = failure == ENOSPC ? QStringLiteral("the host's file system that holds it is full")
        : failure == EFBIG                ? QStringLiteral("the file-size limit of this session (ulimit -f) stopped the write")
                                          : QStringLiteral("the host could not write it");
    // The tool's own lines, without a sequence's marks.
    QByteArrayList lines;
    for (const QByteArray &line : end.errors.split('\n'))
        if (!line.startsWith('\1') && !line.trimmed().isEmpty())
            lines.append(line);
    QString words = QString::fromLocal8Bit(lines.join(' ')).simplified();
    if (words.size() > 200)
        words = words.left(200) + QStringLiteral("...");
    // The three values are filled in one pass, so a percent sign and digit in the tool's words
    // stay as they are.
    noteImageFault(imageFile, QStringLiteral("The disk image %1 could not be written: %2%3. Check its drive with "
                                             "fsck.fat (or Windows' ScanDisk) before Windows uses it.")
                                  .arg(imageFile, why,
                                       words.isEmpty() ? QString() : QStringLiteral(" (mtools: \"%1\")").arg(words)));
    return failure;
}

} // namespace platform
