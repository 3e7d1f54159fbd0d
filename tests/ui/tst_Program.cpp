// The organizer as a process, installed in its machine's C:\Bootcur as a user's copy is.
#include "tests/support/MsdosSys.h"
#include "tests/support/TestMachine.h"
#include "tests/ui/WindowMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

const QStringList ProgramFiles{QStringLiteral("bootcur.exe"), QStringLiteral("bootcur.hlp"),
                               QStringLiteral("bootcur.cnt"), QStringLiteral("file_id.diz")};

// Copies the runtime files of dist/ into C:\Bootcur of the machine.
bool install(TestMachine &machine)
{
    const QString program = machine.hostPath(QStringLiteral("C/Bootcur"));
    QDir().mkpath(program);
    for (const QString &file : ProgramFiles) {
        const QString source = QStringLiteral(BOOTCUR_DIST_DIR "/") + file;
        if (!QFile::exists(source)) {
            if (file == QLatin1String("bootcur.exe"))
                return false;
            continue;
        }
        QFile::remove(program + QLatin1Char('/') + file);
        if (!QFile::copy(source, program + QLatin1Char('/') + file))
            return false;
    }
    return true;
}

struct Run {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

// Starts the installed organizer with the arguments, off screen, in its own folder, and
// waits for it to end (at most waitMs; then it is ended and finished is false).
Run runProgram(TestMachine &machine, const QStringList &arguments, int waitMs = 60000,
               const QStringList &settings = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    for (const char *name : {"BOOTCUR_MACHINE", "HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(machine.hostPath(QStringLiteral("C/Bootcur")));
    process.start(machine.hostPath(QStringLiteral("C/Bootcur/bootcur.exe")), arguments);
    Run run;
    if (!process.waitForStarted(10000)) {
        run.errors = process.errorString();
        return run;
    }
    run.finished = process.waitForFinished(waitMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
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

    // The demo machine was made around the program, and its pictures were kept as the
    // first set; one set is nothing to draw from.
    QVERIFY(machine.exists(QStringLiteral("machine.ini")));
    QVERIFY(!systemPicturesOf(machine).isEmpty());
    QCOMPARE(setPicturesOf(machine, QStringLiteral("Win95 default")), systemPicturesOf(machine));
    QCOMPARE(settingsOf(machine),
             QByteArray("[Options]\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"
                        "DefaultLogoSet=Win95 default\r\n"));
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
    const Run run = runProgram(machine, {QStringLiteral("/random")}, 60000,
                               {QStringLiteral("QT_LOGGING_RULES=qt.text.font.*=true")});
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

    const Run run = runProgram(machine, arguments, 3000);
    QVERIFY2(!run.finished, qPrintable(run.errors));
    QCOMPARE(systemPicturesOf(machine), pictures);
    QCOMPARE(settingsOf(machine), settings);
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_Program.moc"
