// The organizer as a process on a machine folder, against what goes wrong for users: sets
// that cannot replace a picture, links, signals, a file-size limit, no display. Every file
// of the machine and of the folders around it is compared before and after.
#include "platform/files/FileServices.h"
#include "tests/support/HostFiles.h"
#include "tests/support/InstalledProgram.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/ui/WindowMachine.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <functional>

namespace {

const QString Settings = QStringLiteral("machine/C/Bootcur/bootcur.ini");

// Drive C as Windows leaves it: MSDOS.SYS hidden, system and read-only, the system's
// pictures, and the sets Alpha (the stored default, complete) and Beta as the case makes it.
bool prepare(WindowMachine &machine, const QByteArray &msdos = msdosSys("Logo=1\r\n"))
{
    machine.writeFile(QStringLiteral("C/MSDOS.SYS"), msdos);
    machine.writeSystemBitmaps(WindowMachine::allPictures());
    machine.writePictureSet(QStringLiteral("Alpha"), WindowMachine::allPictures());
    machine.writeSettings("DefaultLogoSet=Alpha\r\n");
    if (!InstalledProgram::install(machine) || !machine.open())
        return false;
    return platform::SetAttr(QStringLiteral("C:\\MSDOS.SYS"), platform::AttributeReadOnly
                                 | platform::AttributeHidden | platform::AttributeSystem)
        .ok();
}

// The machine folder and its neighbours (the home and data folders of the run).
QString surroundings(const TestMachine &machine) { return QFileInfo(machine.folder()).path(); }

QStringList machinePaths(const QStringList &relative)
{
    QStringList paths;
    for (const QString &path : relative)
        paths.append(QStringLiteral("machine/") + path);
    return paths;
}

QByteArray largeFile(const QByteArray &tag, int bytes)
{
    QByteArray content = tag;
    content.resize(bytes, 'x');
    return content;
}

} // namespace

class ProgramApplyAndExitTest : public QObject {
    Q_OBJECT
private slots:
    void applyLeavesWhatItCannotReplace_data();
    void applyLeavesWhatItCannotReplace();
    void exitKeepsHiddenAndSystemWhenItWritesTheSwitch();
    void endSignalsSaveTheSettings_data();
    void endSignalsSaveTheSettings();
    void fileSizeLimitIsAnErrorNotADeath_data();
    void fileSizeLimitIsAnErrorNotADeath();
    void noDisplayTellsStandardError();
};

void ProgramApplyAndExitTest::applyLeavesWhatItCannotReplace_data()
{
    QTest::addColumn<std::function<void(WindowMachine &)>>("makeBeta");
    QTest::addColumn<QStringList>("replaced");   // the system's pictures that take Beta's
    QTest::addColumn<QStringList>("removed");    // those Beta lacks: kept in a saved set, then gone

    const QString beta = QStringLiteral("C/Bootcur/Beta/");
    QTest::newRow("no waiting picture") << std::function<void(WindowMachine &)>([](WindowMachine &m) {
        m.writePictureSet(QStringLiteral("Beta"), {QStringLiteral("LOGO.SYS"), QStringLiteral("LOGOS.SYS")});
    }) << QStringList{"C/LOGO.SYS", "C/WINDOWS/LOGOS.SYS"} << QStringList{"C/WINDOWS/LOGOW.SYS"};
    QTest::newRow("a folder for the waiting picture") << std::function<void(WindowMachine &)>([=](WindowMachine &m) {
        m.writePictureSet(QStringLiteral("Beta"), {QStringLiteral("LOGO.SYS"), QStringLiteral("LOGOS.SYS")});
        m.makeFolder(beta + QStringLiteral("LOGOW.SYS"));
    }) << QStringList{"C/LOGO.SYS", "C/WINDOWS/LOGOS.SYS"} << QStringList{};
    QTest::newRow("an empty set") << std::function<void(WindowMachine &)>([](WindowMachine &m) {
        m.makeFolder(QStringLiteral("C/Bootcur/Beta"));
    }) << QStringList{} << QStringList{"C/LOGO.SYS", "C/WINDOWS/LOGOW.SYS", "C/WINDOWS/LOGOS.SYS"};
    QTest::newRow("the set is a link to the Windows folder") << std::function<void(WindowMachine &)>([](WindowMachine &m) {
        QFile::link(QStringLiteral("../WINDOWS"), m.hostPath(QStringLiteral("C/Bootcur/Beta")));
    }) << QStringList{} << QStringList{"C/LOGO.SYS"};
    QTest::newRow("set files linked to the system's") << std::function<void(WindowMachine &)>([=](WindowMachine &m) {
        m.writePictureSet(QStringLiteral("Beta"), {QStringLiteral("LOGO.SYS")});
        QFile::link(QStringLiteral("../../WINDOWS/LOGOW.SYS"), m.hostPath(beta + QStringLiteral("LOGOW.SYS")));
        QFile::link(QStringLiteral("../../WINDOWS/LOGOS.SYS"), m.hostPath(beta + QStringLiteral("LOGOS.SYS")));
    }) << QStringList{"C/LOGO.SYS"} << QStringList{};
}

// /random applies Beta, the one other set: each system picture takes Beta's, stays, or,
// where Beta lacks it, goes once a saved set of the system's pictures keeps it.
void ProgramApplyAndExitTest::applyLeavesWhatItCannotReplace()
{
    QFETCH(std::function<void(WindowMachine &)>, makeBeta);
    QFETCH(QStringList, replaced);
    QFETCH(QStringList, removed);
    WindowMachine machine;
    QVERIFY(prepare(machine));
    makeBeta(machine);
    const TreeSnapshot before = TreeSnapshot::of(surroundings(machine));

    InstalledProgram program(machine);
    QVERIFY(program.start({QStringLiteral("/random")}));
    QVERIFY2(program.waitForEnd(), qPrintable(program.errors()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString saved = QStringLiteral("C/Bootcur/Saved ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList savedPaths;
    if (!removed.isEmpty()) {
        savedPaths.append(saved);
        for (const QString &file : WindowMachine::allPictures()) {
            savedPaths.append(saved + QLatin1Char('/') + file);
            QCOMPARE(machine.readFile(savedPaths.last()), WindowMachine::bitmapOf(QStringLiteral("system/") + file));
        }
    }
    const TreeSnapshot after = TreeSnapshot::of(surroundings(machine));
    QCOMPARE(after.differencesFrom(before, machinePaths(replaced + removed + savedPaths) + QStringList{Settings}),
             QStringList());
    for (const QString &path : replaced) {
        const QString file = QFileInfo(path).fileName();
        QCOMPARE(machine.readFile(path), machine.readFile(QStringLiteral("C/Bootcur/Beta/") + file));
    }
    for (const QString &path : removed)
        QVERIFY2(!machine.exists(path), qPrintable(path));
    QCOMPARE(machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini")),
             QByteArray("[Options]\r\nDefaultLogoSet=Beta\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"));
}

void ProgramApplyAndExitTest::exitKeepsHiddenAndSystemWhenItWritesTheSwitch()
{
    WindowMachine machine;
    QVERIFY(prepare(machine, msdosSys("Logo=0\r\n")));
    const TreeSnapshot before = TreeSnapshot::of(surroundings(machine));

    InstalledProgram program(machine);
    QVERIFY(program.start({QStringLiteral("/random")}));
    QVERIFY2(program.waitForEnd(), qPrintable(program.errors()));
    QCOMPARE(program.exitCode(), 0);

    const TreeSnapshot after = TreeSnapshot::of(surroundings(machine));
    QCOMPARE(after.differencesFrom(before, {Settings, QStringLiteral("machine/C/MSDOS.SYS")}), QStringList());
    QCOMPARE(machine.readFile(QStringLiteral("C/MSDOS.SYS")), msdosSys("Logo= 0\r\n"));
    QCOMPARE(hostfiles::dosAttributeValue(machine.hostPath(QStringLiteral("C/MSDOS.SYS"))), QByteArray("0x6"));
    QVERIFY(hostfiles::mode(machine.hostPath(QStringLiteral("C/MSDOS.SYS"))) & 0200);
}

void ProgramApplyAndExitTest::endSignalsSaveTheSettings_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// A logout, kill or Ctrl+C ends the interactive program as its close does.
void ProgramApplyAndExitTest::endSignalsSaveTheSettings()
{
    QFETCH(int, signalNumber);
    WindowMachine machine;
    QVERIFY(prepare(machine));
    machine.writePictureSet(QStringLiteral("Beta"), WindowMachine::allPictures());
    const TreeSnapshot before = TreeSnapshot::of(surroundings(machine));

    InstalledProgram program(machine);
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilCatching(signalNumber), qPrintable(program.errors()));
    program.sendSignal(signalNumber);
    QVERIFY2(program.waitForEnd(20000), qPrintable(program.errors()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const TreeSnapshot after = TreeSnapshot::of(surroundings(machine));
    QCOMPARE(after.differencesFrom(before, {Settings}), QStringList());
    QCOMPARE(machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini")),
             QByteArray("[Options]\r\nDefaultLogoSet=Alpha\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"));
}

void ProgramApplyAndExitTest::fileSizeLimitIsAnErrorNotADeath_data()
{
    QTest::addColumn<int>("startUpBytes"); // Beta's LOGO.SYS; its other two never fit
    QTest::addColumn<int>("exitCode");
    // One picture fits: Beta is the default, the others stay, and the exit's write of
    // MSDOS.SYS, made writable for it, fails with its bytes standing.
    QTest::newRow("one picture fits") << 50 * 1024 << 0;
    // None fits: Windows keeps its pictures, so the settings keep their default, and the
    // run says so and fails.
    QTest::newRow("none fits") << 200 * 1024 << 1;
}

// A file-size limit below the pictures is an error the run reports, never its death.
void ProgramApplyAndExitTest::fileSizeLimitIsAnErrorNotADeath()
{
    QFETCH(int, startUpBytes);
    QFETCH(int, exitCode);
    WindowMachine machine;
    QByteArray msdos = msdosSys("Logo=0\r\n");
    msdos += largeFile(";", 150 * 1024) + "\r\n";
    // Written before it is made read-only, as Windows keeps it: only root could write after.
    QVERIFY(prepare(machine, msdos));
    machine.makeFolder(QStringLiteral("C/Bootcur/Beta"));
    for (const QString &file : WindowMachine::allPictures())
        machine.writeFile(QStringLiteral("C/Bootcur/Beta/") + file,
                          largeFile(file.toLatin1(), file == QLatin1String("LOGO.SYS") ? startUpBytes : 200 * 1024));
    const TreeSnapshot before = TreeSnapshot::of(surroundings(machine));

    InstalledProgram program(machine);
    program.setFileSizeLimit(100 * 1024);
    QVERIFY(program.start({QStringLiteral("/random")}));
    QVERIFY2(program.waitForEnd(), qPrintable(program.errors()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);

    const TreeSnapshot after = TreeSnapshot::of(surroundings(machine));
    QCOMPARE(machine.readFile(QStringLiteral("C/MSDOS.SYS")), msdos);
    if (exitCode != 0) {
        QVERIFY2(program.errors().contains(QStringLiteral("The logos were not changed: Disk full")), qPrintable(program.errors()));
        QCOMPARE(after.differencesFrom(before), QStringList());
        return;
    }
    QCOMPARE(after.differencesFrom(before, {Settings, QStringLiteral("machine/C/MSDOS.SYS"), QStringLiteral("machine/C/LOGO.SYS")}),
             QStringList());
    QCOMPARE(machine.readFile(QStringLiteral("C/LOGO.SYS")), machine.readFile(QStringLiteral("C/Bootcur/Beta/LOGO.SYS")));
    QCOMPARE(machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini")),
             QByteArray("[Options]\r\nDefaultLogoSet=Beta\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"));
}

// A machine that cannot be opened, and nobody to read the message: it goes to standard
// error and the program ends at once with a failure.
void ProgramApplyAndExitTest::noDisplayTellsStandardError()
{
    WindowMachine machine;
    QVERIFY(InstalledProgram::install(machine));
    machine.writeFile(QStringLiteral("../not-a-folder"), "a file");
    const TreeSnapshot before = TreeSnapshot::of(surroundings(machine));

    InstalledProgram program(machine);
    program.setMachineFolder(machine.hostPath(QStringLiteral("../not-a-folder/machine")));
    QVERIFY(program.start({QStringLiteral("/random")}));
    QVERIFY2(program.waitForEnd(20000), "still waiting for an answer");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(program.errors().contains(QStringLiteral("Bootcurator: Cannot open the Windows 95 machine")),
             qPrintable(program.errors()));
    QCOMPARE(TreeSnapshot::of(surroundings(machine)).differencesFrom(before), QStringList());
}

QTEST_GUILESS_MAIN(ProgramApplyAndExitTest)
#include "tst_ProgramApplyAndExit.moc"
