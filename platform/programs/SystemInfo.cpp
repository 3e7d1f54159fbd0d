/*
 * Answers queries about the Windows folder and the drives from the profile file and the machine's
 * drive table. The functions that return text build it completely first, then compare its length
 * with the caller's size. Only a text that fits together with its NUL reaches fillBuffer;
 * otherwise the size needed is returned and the buffer stays as it was.
 */
#include "platform/programs/SystemInfo.h"
#include "platform/drives/MachineDrives.h"
#include "platform/profile/ProfileFile.h"
#include "platform/programs/TextBuffer.h"

namespace platform {

void fillBuffer(QString &buffer, const QString &text)
{
    // Only grows: a longer buffer keeps its size and its old characters beyond the NUL.
    if (buffer.size() < text.size() + 1)
        buffer.resize(text.size() + 1, QChar(0));
    buffer.replace(0, text.size(), text);
    buffer[text.size()] = QChar(0);
}

unsigned GetWindowsDirectoryA(QString &buffer, unsigned size)
{
    QString folder = GetPrivateProfileStringA(QStringLiteral("Paths"), QStringLiteral("WinDir"),
                                              QString(), 260, QStringLiteral("C:\\MSDOS.SYS"));
    // No trailing backslash, unless Windows lives in a root ("C:\").
    while (folder.size() > 3 && folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (folder.isEmpty())
        folder = QStringLiteral("C:\\WINDOWS");
    const unsigned length = unsigned(folder.size());
    if (size <= length)
        return length + 1;
    fillBuffer(buffer, folder);
    return length;
}

unsigned GetLogicalDriveStringsA(unsigned length, QString &buffer)
{
    QString roots;
    for (const MachineDrive &drive : machineDrives())
        roots += QString(drive.letter) + QStringLiteral(":\\") + QChar(0);
    // Drives C and D give 8 characters, so length must be at least 9: fillBuffer's extra NUL ends
    // the list.
    const unsigned written = unsigned(roots.size());
    if (length < written + 1)
        return written + 1;
    fillBuffer(buffer, roots);
    return written;
}

unsigned GetDriveTypeA(const QString &rootPath)
{
    QChar letter = currentDriveLetter();
    if (!rootPath.isEmpty()) {
        // "C:", "C:\" and "C:/" pass, "C:\WINDOWS" does not; an empty path means the current
        // drive.
        const bool root = rootPath.size() >= 2 && rootPath.size() <= 3 && rootPath.at(1) == QLatin1Char(':')
            && (rootPath.size() == 2 || rootPath.at(2) == QLatin1Char('\\') || rootPath.at(2) == QLatin1Char('/'));
        if (!root)
            return DRIVE_NO_ROOT_DIR;
        letter = rootPath.at(0);
    }
    const MachineDrive *drive = machineDrive(letter);
    return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

} // namespace platform
