#pragma once
// A machine for the setup wizard's tests: drive C holding the setup's own folder
// C:\Source with the four files to install, the process end recorded, and the shortcut
// library of dist/ standing ready, loaded as setup loads it from its own folder, so the
// launchers land in the test's own XDG folders.
#include "common/ProcessEnd.h"
#include "platform/shelllink/ShellLink.h"
#include "platform/vocabulary/Windows1252.h"
#include "setup/ShellLinkLibrary.h"
#include "tests/support/TestMachine.h"
#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>

class SetupMachine : public TestMachine {
public:
    SetupMachine()
    {
        makeDrive('C');
        writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\n");
        for (const QString &file : files())
            writeFile(QStringLiteral("C/Source/") + file, contentOf(file));
        // The organizer is a program the host can start, as the real one is.
        QFile::setPermissions(hostPath(QStringLiteral("C/Source/bootcur.exe")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        common::setProcessEndHandler([this](int code) { endCodes.append(code); });
    }
    ~SetupMachine() { common::setProcessEndHandler(nullptr); }

    static QStringList files()
    {
        return {QStringLiteral("file_id.diz"), QStringLiteral("bootcur.exe"), QStringLiteral("bootcur.hlp"),
                QStringLiteral("bootcur.cnt")};
    }
    static QByteArray contentOf(const QString &file)
    {
        if (file == QLatin1String("bootcur.exe"))
            return "#!/bin/sh\nexit 0\n";
        return "the file " + file.toLatin1() + "\r\n";
    }

    QString menuFolder() const { return dataFolder() + QStringLiteral("/applications"); }
    QString desktopFolder() const { return homeFolder() + QStringLiteral("/Desktop"); }

    // The shortcut library of dist/, called as setup calls it; each call is recorded, and
    // the calls numbered in failingCalls (from 0) fail without reaching the library.
    bool createShellLink(const QString &folder, const QString &name, const QString &program, const QString &arguments)
    {
        shellLinkCalls.append(QStringList{folder, name, program, arguments});
        if (failingCalls.contains(int(shellLinkCalls.size()) - 1))
            return false;
        return setup::createShellLinkWith(QStringLiteral(BOOTCUR_DIST_DIR), folder, name, program, arguments);
    }

    QList<int> endCodes;
    QList<QStringList> shellLinkCalls;
    QSet<int> failingCalls;
};
