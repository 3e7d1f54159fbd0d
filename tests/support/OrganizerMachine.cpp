/*
 * Prepares a drive C for organizer tests, resets the run's state to known locations, and writes
 * picture files with predictable bytes. The constructor makes the folders, openWithLocations opens
 * the machine and then fills in the paths, and both picture writers take their contents from
 * pictureBytes.
 */
#include "tests/support/OrganizerMachine.h"
#include "core/Organizer.h"

OrganizerMachine::OrganizerMachine()
{
    makeDrive('C');
    makeFolder(QStringLiteral("C/WINDOWS"));
    makeFolder(QStringLiteral("C/Bootcur"));
}

bool OrganizerMachine::openWithLocations()
{
    if (!open())
        return false;
    core::Organizer &run = core::organizer();
    // Starts from a default Organizer, so no field set by an earlier test carries over.
    run = core::Organizer{};
    // The trailing backslash matters: names are appended directly, as in the next line.
    run.ProgramDir = QStringLiteral("C:\\Bootcur\\");
    run.IniPath = run.ProgramDir + QStringLiteral("bootcur.ini");
    run.WinDirSlash = QStringLiteral("C:\\WINDOWS\\");
    run.MsdosPath = QStringLiteral("C:\\msdos.sys");
    run.StartRoot = QStringLiteral("C:\\");
    run.BrowseDir = run.ProgramDir;
    return true;
}

QByteArray OrganizerMachine::pictureBytes(const QString &tag)
{
    return "BM picture of " + tag.toUtf8();
}

void OrganizerMachine::writeSet(const QString &name, const QStringList &files)
{
    makeFolder(QStringLiteral("C/Bootcur/") + name);
    for (const QString &file : files)
        writeFile(QStringLiteral("C/Bootcur/%1/%2").arg(name, file),
                  pictureBytes(name + QLatin1Char('/') + file));
}

void OrganizerMachine::writeSystemPictures(const QStringList &files)
{
    for (const QString &file : files) {
        // The comparison is case-sensitive; any name but "LOGO.SYS" goes to the Windows folder.
        const QString folder = file == QLatin1String("LOGO.SYS") ? QStringLiteral("C/")
                                                                 : QStringLiteral("C/WINDOWS/");
        writeFile(folder + file, pictureBytes(QStringLiteral("system/") + file));
    }
}
