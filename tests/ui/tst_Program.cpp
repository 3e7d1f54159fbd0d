// The organizer as a process, installed in its machine's C:\Bootcur as a user's copy is.
#include "tests/support/MsdosSys.h"
#include "tests/support/TestMachine.h"
#include "tests/support/ProgramProcess.h"
#include "tests/ui/WindowMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Copies the runtime files of dist/ into C:\Bootcur of the machine.
bool install(TestMachine &machine)
{
    return programprocess::install(machine.hostPath(QStringLiteral("C/Bootcur")));
}

using Run = programprocess::Run;

// Starts the installed organizer with the arguments, off screen, in its own folder, and
// waits for it to end, or with untilReady only until it waits for its user; the settings
// (NAME=value) go into its environment.
Run runProgram(TestMachine &machine, const QStringList &arguments, bool untilReady = false,
               const QStringList &settings = {})
{
    programprocess::Options options;
    options.arguments = arguments;
    options.untilReady = untilReady;
    for (const QString &setting : settings)
        options.overrides.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    return programprocess::run(machine.hostPath(QStringLiteral("C/Bootcur")), options);
}

// A Windows 95 drive C: MSDOS.SYS, the system's pictures, and the library with the given
// sets and stored default.
void prepare(WindowMachine &machine, const QStringList &sets, const QByteArray &defaultSet)
{
    machine.writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys("Logo=1\r\n"));
    machine.writeSystemBitmaps(WindowMachine::allPictures());
    for (const QString &set : sets)
        machine.writePictureSet(set, WindowMachine::allPictures());
    machine.writeSettings("DefaultLogoSet=" + defaultSet + "\r\n");
}

QByteArray settingsOf(const TestMachine &machine)
{
    return machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini"));
}

QByteArray systemPicturesOf(const TestMachine &machine)
{
    QByteArray all;
    for (const QString &file : WindowMachine::allPictures())
        all += machine.readFile(WindowMachine::systemRelative(file));
    return all;
}

QByteArray setPicturesOf(const TestMachine &machine, const QString &set)
{
    QByteArray all;
    for (const QString &file : WindowMachine::allPictures())
        all += machine.readFile(QStringLiteral("C/Bootcur/%1/%2").arg(set, file));
    return all;
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void versionRecordReadableInTheProgramFile();
    void randomOnANewMachineTakesTheSnapshot();
    void randomAppliesNothing_data();
    void randomAppliesNothing();
    void randomAlternatesBetweenTwoSets();
    void randomLoadsNoFont();
    void otherArgumentsStartTheWindow_data();
    void otherArgumentsStartTheWindow();
};

void ProgramTest::versionRecordReadableInTheProgramFile()
{
    QFile program(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"));
    QVERIFY(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    // One NUL-ended line a field, as `strings` shows them.
    static const char record[] = "VS_VERSION_INFO\0FileVersion=3.00\0ProductVersion=3.00\0"
                                 "ProductName=Bootcurator\0InternalName=Bootcur\0"
                                 "OriginalFilename=Bootcur.Exe\0";
    QVERIFY(bytes.contains(QByteArray(record, sizeof record - 1)));
}

void ProgramTest::randomOnANewMachineTakesTheSnapshot()
{
    TestMachine machine;
    QVERIFY(install(machine));
    const Run run = runProgram(machine, {QStringLiteral("/random")});
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.exitCode, 0);

    // The demo machine was made around the program, its pictures were kept as the first
    // set, and the demo's second set was drawn and applied: the first random start
    // changes the pictures.
    QVERIFY(machine.exists(QStringLiteral("machine.ini")));
    QVERIFY(machine.exists(QStringLiteral("C/Bootcur/bootcur.exe")));
    QVERIFY(!systemPicturesOf(machine).isEmpty());
    QCOMPARE(setPicturesOf(machine, QStringLiteral("Moonlit Bay")), systemPicturesOf(machine));
    QVERIFY(setPicturesOf(machine, QStringLiteral("Win95 default")) != systemPicturesOf(machine));
    QCOMPARE(settingsOf(machine),
             QByteArray("[Options]\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"
                        "DefaultLogoSet=Moonlit Bay\r\n"));
}

void ProgramTest::randomAppliesNothing_data()
{
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QByteArray>("defaultSet");
    QTest::addColumn<QByteArray>("storedAfter");
    QTest::newRow("empty library") << QStringList() << QByteArray("") << QByteArray("");
    QTest::newRow("one set, the default") << QStringList{"Alpha"} << QByteArray("Alpha") << QByteArray("Alpha");
    QTest::newRow("one set, no default") << QStringList{"Alpha"} << QByteArray("") << QByteArray("");
}

void ProgramTest::randomAppliesNothing()
{
    QFETCH(QStringList, sets);
    QFETCH(QByteArray, defaultSet);
    QFETCH(QByteArray, storedAfter);
    WindowMachine machine;
    prepare(machine, sets, defaultSet);
    QVERIFY(install(machine));
    const QByteArray before = systemPicturesOf(machine);

    const Run run = runProgram(machine, {QStringLiteral("/random")});
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(systemPicturesOf(machine), before);
    // The settings are still written.
    QCOMPARE(settingsOf(machine), "[Options]\r\nDefaultLogoSet=" + storedAfter
                                      + "\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n");
}

void ProgramTest::randomAlternatesBetweenTwoSets()
{
    WindowMachine machine;
    prepare(machine, {QStringLiteral("Alpha"), QStringLiteral("Beta")}, "Alpha");
    QVERIFY(install(machine));

    QStringList applied;
    for (int start = 0; start < 4; ++start) {
        const Run run = runProgram(machine, {QStringLiteral("/random")});
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.exitCode, 0);
        const QByteArray settings = settingsOf(machine);
        const QString name = systemPicturesOf(machine) == setPicturesOf(machine, QStringLiteral("Alpha"))
            ? QStringLiteral("Alpha")
            : systemPicturesOf(machine) == setPicturesOf(machine, QStringLiteral("Beta")) ? QStringLiteral("Beta")
                                                                                           : QStringLiteral("?");
        applied.append(name);
        QVERIFY2(settings.contains("DefaultLogoSet=" + name.toLatin1() + "\r\n"), settings.constData());
    }
    QCOMPARE(applied, QStringList({"Beta", "Alpha", "Beta", "Alpha"}));
}

// Random mode's window is never seen: it is not put on the screen, and no font is looked
// up or loaded for it (Qt's font database says what it does in its log).
void ProgramTest::randomLoadsNoFont()
{
    WindowMachine machine;
    prepare(machine, {QStringLiteral("Alpha"), QStringLiteral("Beta")}, "Alpha");
    QVERIFY(install(machine));
    const QStringList fontLog{QStringLiteral("QT_LOGGING_RULES=qt.text.font.*=true")};
    // The log tells: the window the user sees looks its fonts up.
    const Run shown = runProgram(machine, {}, true, fontLog);
    QVERIFY2(shown.ready, qPrintable(shown.errors));
    QVERIFY(shown.errors.contains(QStringLiteral("qt.text.font")));
    const Run run = runProgram(machine, {QStringLiteral("/random")}, false, fontLog);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.errors.contains(QStringLiteral("qt.text.font")), qPrintable(run.errors.left(2000)));
    QVERIFY(settingsOf(machine).contains("DefaultLogoSet=Beta\r\n"));
}

void ProgramTest::otherArgumentsStartTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("/RANDOM") << QStringList{"/RANDOM"};
    QTest::newRow("/random and more") << QStringList{"/random", "now"};
}

// The interactive program waits for its user: nothing is applied, nothing stored.
void ProgramTest::otherArgumentsStartTheWindow()
{
    QFETCH(QStringList, arguments);
    WindowMachine machine;
    prepare(machine, {QStringLiteral("Alpha"), QStringLiteral("Beta")}, "Alpha");
    QVERIFY(install(machine));
    const QByteArray pictures = systemPicturesOf(machine);
    const QByteArray settings = settingsOf(machine);

    const Run run = runProgram(machine, arguments, true);
    QVERIFY2(run.ready && !run.finished, qPrintable(run.errors));
    QCOMPARE(systemPicturesOf(machine), pictures);
    QCOMPARE(settingsOf(machine), settings);
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_Program.moc"
