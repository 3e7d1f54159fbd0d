#pragma once
#include "tests/support/TestMachine.h"
#include <QStringList>

// A machine for the organizer's steps: drive C with C:\WINDOWS and the program folder
// C:\Bootcur, and the run's locations pointed at it as Main and the load sequence fix
// them (ProgramDir C:\Bootcur\, WinDirSlash C:\WINDOWS\, StartRoot C:\, ...).
class OrganizerMachine : public TestMachine {
public:
    OrganizerMachine();

    // Opens the machine and sets the locations; false when the machine did not open.
    bool openWithLocations();

    // Bytes that tell each picture file apart ("Alpha/LOGOW.SYS").
    static QByteArray pictureBytes(const QString &tag);
    // A set folder under C/Bootcur holding the named picture files, each with the
    // bytes pictureBytes("<set>/<file>").
    void writeSet(const QString &name, const QStringList &files);
    // The system's three pictures (C:\LOGO.SYS, C:\WINDOWS\LOGOW.SYS, LOGOS.SYS) with
    // the bytes pictureBytes("system/<file>"); only those named.
    void writeSystemPictures(const QStringList &files);
};
