/*
 * Tells which Windows a disk image holds by running mtools on its FAT volume. An image that can be
 * read in place is probed at its volume's offset; one in another format is first locked and served
 * through FUSE, and the served view is probed instead. Both ways end in the same volume probe,
 * which turns the WinVer of MSDOS.SYS into a name once the system files are found. For many disks,
 * the in-place ones are shared among a few threads while the calling thread takes the served ones
 * in turn.
 */
#include "platform/emulators/WindowsProbe.h"
#include "platform/images/ImageFormat.h"
#include "platform/images/ImageLock.h"
#include "platform/images/Mtools.h"
#include "platform/images/ServedImage.h"
#include "platform/profile/ProfileDocument.h"

#include <QStringList>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Windows 95's MSDOS.SYS is text of a few kilobytes; DOS's own is its kernel, which is
// no Windows at all. More than this is never read.
constexpr qint64 msdosSysLimit = 64 * 1024;

// The one place the probe reads a volume: MSDOS.SYS, then IO.SYS and WIN.COM asked for in
// one listing, two tools.
WindowsOnDisk probeVolume(const Mtools &tools)
{
    // Every early return below hands this back with both strings empty, which means no Windows was
    // found rather than that the disk could not be read.
    WindowsOnDisk found;
    QByteArray msdos;
    if (tools.run(QStringLiteral("mtype"), {Mtools::path(QStringLiteral("MSDOS.SYS"))}, &msdos, msdosSysLimit) != 0)
        return found;
    // DOS's MSDOS.SYS is a program, Windows' a settings file.
    if (msdos.contains('\0'))
        return found;
    const ProfileDocument settings(msdos, ProfileText::Windows1252);
    // Without a WinDir the usual folder is assumed, so a sparse MSDOS.SYS still leads to a WIN.COM
    // to look for.
    const QString winDir = settings.value(QStringLiteral("Paths"), QStringLiteral("WinDir")).value_or(QStringLiteral("C:\\WINDOWS"));
    QStringList wanted{QStringLiteral("-a"), QStringLiteral("-f"), Mtools::path(QStringLiteral("IO.SYS"))};
    // WinDir may name another drive, which this disk does not hold: WIN.COM is not asked for there.
    if (winDir.startsWith(QLatin1String("C:"), Qt::CaseInsensitive)) {
        // mtools wants a path from the root with forward slashes: "C:\WIN95" becomes "\WIN95",
        // "/WIN95", "WIN95" and at last "WIN95/WIN.COM". A bare "C:\" leaves nothing, and WIN.COM
        // is then asked for in the root.
        QString folder = winDir.mid(2);
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        while (folder.startsWith(QLatin1Char('/')))
            folder.remove(0, 1);
        wanted << Mtools::path(folder.isEmpty() ? QStringLiteral("WIN.COM") : folder + QStringLiteral("/WIN.COM"));
    }
    if (tools.run(QStringLiteral("mdir"), wanted) != 0)
        return found;
    // Set only after the listing succeeded, so a leftover MSDOS.SYS alone does not make a Windows.
    // A missing WinVer is passed on as empty and counts as Windows 95.
    found.windows = windowsOfWinVer(settings.value(QStringLiteral("Options"), QStringLiteral("WinVer")).value_or(QString()));
    return found;
}

} // namespace

QString problemClause(QString sentence)
{
    // Trimmed before the full stop is looked for, as a blank after it would hide it. Only one stop
    // is taken off.
    sentence = sentence.section(QStringLiteral("\n\n"), 0, 0).trimmed();
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    return sentence;
}

QString windowsOfWinVer(const QString &winVer)
{
    const QString version = winVer.trimmed();
    if (version.isEmpty())
        return QStringLiteral("Windows 95");
    // Has to stand before the "4.00." prefix test, which would take this version for plain Windows
    // 95.
    if (version == QLatin1String("4.00.1111"))
        return QStringLiteral("Windows 95 OSR2");
    if (version.startsWith(QLatin1String("4.00.")) || version == QLatin1String("4.00"))
        return QStringLiteral("Windows 95");
    if (version == QLatin1String("4.10.1998"))
        return QStringLiteral("Windows 98");
    if (version == QLatin1String("4.10.2222"))
        return QStringLiteral("Windows 98 SE");
    if (version.startsWith(QLatin1String("4.90.")))
        return QStringLiteral("Windows ME");
    return QStringLiteral("Windows %1").arg(version);
}

WindowsOnDisk probeWindows(const FoundDisk &disk, const ServingTools &serving)
{
    WindowsOnDisk found;
    const ImageLayout layout = imageLayout(disk.path, disk.partition);
    if (!layout.problem.isEmpty()) {
        found.problem = problemClause(layout.problem);
        return found;
    }
    // No served format means the file's own bytes are the disk, so neither a lock nor FUSE is
    // needed.
    if (layout.servedFormat.isEmpty())
        return probeVolume(Mtools(disk.path, layout.offset));
    const QByteArray fuse = QFile::encodeName(serving.fuseDevice);
    if (::access(fuse.constData(), R_OK | W_OK) != 0) {
        found.problem = QStringLiteral("this host cannot serve %1 images (no FUSE device)").arg(layout.servedFormat);
        return found;
    }
    QString problem;
    // The lock comes first and is handed to the server; without it nothing is served. Whichever of
    // the two steps fails leaves its reason in problem, so one check of served covers both.
    std::shared_ptr<ImageLock> lock = ImageLock::takeOwn(disk.path, &problem);
    std::shared_ptr<ServedImage> served =
        lock ? ServedImage::serve(disk.path, layout.servedFormat, layout.formatName, lock, &problem) : nullptr;
    if (!served) {
        found.problem = problemClause(problem);
        return found;
    }
    // The partitions are looked up again in the view, as offsets in the image file are not offsets
    // in the disk it contains.
    const ImageLayout view = imageLayout(served->view(), disk.partition);
    if (!view.problem.isEmpty()) {
        // The view's path means nothing to the user, so the sentence names the image instead.
        found.problem = problemClause(QString(view.problem).replace(served->view(), disk.path));
        return found;
    }
    return probeVolume(Mtools(served->view(), view.offset, served->lifeLine()));
}

std::vector<WindowsOnDisk> probeWindowsOfDisks(const std::vector<FoundDisk> &disks, const ServingTools &serving)
{
    // A few at a time: the host has other work, and each probe is two short tools.
    constexpr unsigned mostAtOnce = 8;
    // Sized in full before any thread starts: each probe writes only the element of its own disk,
    // so the writes need no lock and the order of the disks is kept. The vector must not grow
    // while the workers run.
    std::vector<WindowsOnDisk> found(disks.size());
    std::vector<std::pair<size_t, qint64>> inPlace; // disk, volume offset
    std::vector<size_t> others;
    for (size_t index = 0; index < disks.size(); ++index) {
        const ImageLayout layout = imageLayout(disks[index].path, disks[index].partition);
        if (layout.problem.isEmpty() && layout.servedFormat.isEmpty())
            inPlace.emplace_back(index, layout.offset);
        else
            others.push_back(index);
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands each position to one thread only, and a thread that finishes
        // early takes the next. Running past the end is how each of them stops.
        for (size_t at = next++; at < inPlace.size(); at = next++)
            found[inPlace[at].first] = probeVolume(Mtools(disks[inPlace[at].first].path, inPlace[at].second));
    };
    std::vector<std::thread> workers;
    // hardware_concurrency may be 0 when unknown, hence the floor of 1. Twenty disks on four cores
    // give min(20, 8, 4) = 4.
    const size_t count = std::min<size_t>({inPlace.size(), mostAtOnce, std::max(1u, std::thread::hardware_concurrency())});
    // Starts at 1 because the calling thread is a worker too: a count of 4 starts three threads,
    // and a count of 0 or 1 none.
    for (size_t worker = 1; worker < count; ++worker)
        workers.emplace_back(work);
    work();
    for (const size_t index : others)
        found[index] = probeWindows(disks[index], serving);
    // The workers use next, inPlace and found by reference, so they must end before this function
    // returns; destroying a thread not yet joined would also end the program.
    for (std::thread &worker : workers)
        worker.join();
    return found;
}

} // namespace platform
