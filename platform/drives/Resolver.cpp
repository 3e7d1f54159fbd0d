/*
 * Turns a Windows path into an entry of a machine drive in three steps: parse splits it as text
 * into a letter and components, driveOf checks the names and finds the drive, and walk looks up
 * one component after another. Failures travel as a Resolution in the result. The public functions
 * test the drive pointer between driveOf and walk, because walk dereferences it. The current drive
 * and folder are read during parse, so the same relative path can resolve differently later.
 */
#include "platform/drives/Resolver.h"
#include "platform/drives/FolderListings.h"
#include "platform/drives/MachineDrives.h"
#include "platform/vocabulary/WindowsNames.h"

#include <QStringList>
#include <cerrno>

namespace platform {

namespace {

// What the text alone tells of a path. When there is no problem, an empty component list means the
// root.
struct ParsedPath {
    Resolution problem = Resolution::Found; // Found: no problem
    QChar letter;
    QStringList components;
    bool endsInSeparator = false;
};

// ASCII letters only; QChar::isLetter would also let in letters such as an accented A.
bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

ParsedPath parse(const QString &windowsPath)
{
    ParsedPath parsed;
    if (windowsPath.isEmpty()) {
        parsed.problem = Resolution::Empty;
        return parsed;
    }
    QString text = windowsPath;
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString rest = text;
    if (text.size() >= 2 && text.at(1) == QLatin1Char(':')) {
        if (!isDriveLetter(text.at(0))) {
            parsed.problem = Resolution::BadName;
            return parsed;
        }
        parsed.letter = text.at(0).toUpper();
        rest = text.mid(2);
    } else {
        // A server's share (\\server\share) is no drive of this machine.
        if (text.startsWith(QLatin1String("\\\\"))) {
            parsed.problem = Resolution::BadName;
            return parsed;
        }
        parsed.letter = currentDriveLetter();
    }
    // Without a leading backslash the path starts from its drive's current folder. An unknown
    // drive adds nothing here; driveOf reports it later.
    if (!rest.startsWith(QLatin1Char('\\'))) {
        if (const MachineDrive *drive = machineDrive(parsed.letter); drive && !drive->currentFolder.isEmpty())
            parsed.components = drive->currentFolder.split(QLatin1Char('/'));
    }
    parsed.endsInSeparator = rest.endsWith(QLatin1Char('\\'));
    // With the current folder WINDOWS/SYSTEM, "C:..\A.TXT" goes from [WINDOWS, SYSTEM] to
    // [WINDOWS] and then to [WINDOWS, A.TXT]. Doubled backslashes give no empty component, and
    // ".." at the root changes nothing.
    for (const QString &component : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (!parsed.components.isEmpty())
                parsed.components.removeLast();
            continue;
        }
        parsed.components.append(component);
    }
    return parsed;
}

// The drive pointer stays null, which is how the callers of driveOf recognise a failure before
// walking.
ResolvedPath failed(Resolution outcome, QChar letter = QChar(), int error = 0)
{
    ResolvedPath resolved;
    resolved.outcome = outcome;
    resolved.letter = letter;
    resolved.error = error;
    return resolved;
}

// The drive of a parsed path, or why there is none to walk.
ResolvedPath driveOf(const ParsedPath &parsed, qsizetype namesToCheck)
{
    if (parsed.problem != Resolution::Found)
        return failed(parsed.problem, parsed.letter);
    // Names taken from the current folder are checked too, as both callers pass the full count of
    // components.
    for (qsizetype i = 0; i < namesToCheck; ++i) {
        if (!isWindowsName(parsed.components.at(i)))
            return failed(Resolution::BadName, parsed.letter);
    }
    MachineDrive *drive = machineDrive(parsed.letter);
    if (drive == nullptr)
        return failed(Resolution::NoDrive, parsed.letter);
    ResolvedPath resolved;
    resolved.letter = drive->letter;
    resolved.drive = drive->drive.get();
    return resolved;
}

// Walks the components from the root; the last one may be missing.
ResolvedPath walk(ResolvedPath resolved, const QStringList &components)
{
    Drive &drive = *resolved.drive;
    QString folder;
    for (qsizetype i = 0; i < components.size(); ++i) {
        DriveEntry entry;
        const int error = findEntry(drive, folder, components.at(i), &entry);
        const bool last = i == components.size() - 1;
        // An error at the root may only mean that the medium is gone, so this test comes before
        // ENOENT is read as a missing name.
        if (error != 0 && folder.isEmpty() && !drive.ready())
            return failed(Resolution::NotReady, resolved.letter);
        if (error == ENOENT || error == ENOTDIR || (error == 0 && !last && !entry.folder)) {
            if (!last || error == ENOTDIR)
                return failed(Resolution::MissingOnWay, resolved.letter);
            resolved.outcome = Resolution::Missing;
            resolved.folder = folder;
            resolved.name = components.at(i);
            return resolved;
        }
        if (error != 0)
            return failed(Resolution::HostError, resolved.letter, error);
        if (last) {
            resolved.outcome = Resolution::Found;
            resolved.folder = folder;
            resolved.name = entry.name;
            resolved.entry = std::move(entry);
            return resolved;
        }
        // The name as found, not as typed, is carried on, so the folder keeps the spelling of the
        // disk.
        folder = childPath(folder, entry.name);
    }
    // No component: the root itself.
    if (const int error = drive.entry(QString(), &resolved.entry)) {
        return drive.ready() ? failed(Resolution::HostError, resolved.letter, error)
                             : failed(Resolution::NotReady, resolved.letter);
    }
    resolved.outcome = Resolution::Found;
    resolved.isRoot = true;
    return resolved;
}

} // namespace

QString ResolvedPath::path() const { return childPath(folder, name); }

ResolvedPath resolvePath(const QString &windowsPath)
{
    const ParsedPath parsed = parse(windowsPath);
    ResolvedPath resolved = driveOf(parsed, parsed.components.size());
    if (resolved.drive == nullptr)
        return resolved;
    return walk(std::move(resolved), parsed.components);
}

ResolvedPath resolveFolderOf(const QString &windowsPath, QString *last)
{
    ParsedPath parsed = parse(windowsPath);
    last->clear();
    // "C:" and "C:\" name the folder itself; "C:\A\B\.." names A, as Windows reads it.
    if (!parsed.endsInSeparator && !parsed.components.isEmpty())
        *last = parsed.components.takeLast();
    // *last is already out of the components, so a pattern such as *.TXT is not put through the
    // name check.
    ResolvedPath resolved = driveOf(parsed, parsed.components.size());
    if (resolved.drive == nullptr)
        return resolved;
    resolved = walk(std::move(resolved), parsed.components);
    // The name missing here is a folder the full path needs, so for the caller it lies on the way.
    if (resolved.outcome == Resolution::Missing)
        resolved.outcome = Resolution::MissingOnWay;
    else if (resolved.found() && !resolved.entry.folder)
        return failed(Resolution::MissingOnWay, resolved.letter);
    return resolved;
}

QString fullWindowsPath(const QString &windowsPath)
{
    const ParsedPath parsed = parse(windowsPath);
    if (parsed.problem != Resolution::Found)
        return windowsPath;
    // parse turns the letter into a capital, so the typed one is taken from the original text.
    const bool lettered = windowsPath.size() >= 2 && windowsPath.at(1) == QLatin1Char(':');
    QString full = windowsPathOf(lettered ? windowsPath.at(0) : parsed.letter, parsed.components.join(QLatin1Char('/')));
    // "C:\WINDOWS\" gets its last backslash back, but the root already ends in one and must not
    // get a second.
    if (parsed.endsInSeparator && !parsed.components.isEmpty())
        full += QLatin1Char('\\');
    return full;
}

QString windowsPathOf(QChar letter, const QString &drivePath)
{
    // replace works in place, hence the copy of the const argument.
    return QString(letter) + QStringLiteral(":\\") + QString(drivePath).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

} // namespace platform
