// A user's install from start to end: setup started from dist/ (and from what
// `cmake --install` lays out, through bootcurator-setup) on a virtual display and driven
// by its access keys, then the organizer started through the launcher it made.
#include "tests/support/ExecLine.h"
#include "tests/support/TestMachine.h"
#include "tests/support/XServer.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The setup's windows on the test's X server, seen and typed into as a user would.
class SetupWindows {
public:
    // xdotool on the server; its output, or a null string when it failed or took too long.
    QString xdotool(const QStringList &arguments, int waitMs = 10000) const
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(waitMs)) {
            tool.kill();
            tool.waitForFinished(2000);
            return {};
        }
        return tool.exitCode() == 0 ? QString::fromLatin1(tool.readAllStandardOutput()) : QString();
    }
    // The shown windows with the setup's title (the wizard, and a message box over it).
    QStringList setupWindows() const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral("^Bootcurator 3.0 Setup$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until so many setup windows show, for as long as the setup runs (the test's
    // own time limit ends a setup that hangs); the newest of them, "" once it ended.
    QString waitForWindows(QProcess &setup, int count) const
    {
        for (;;) {
            const QStringList windows = setupWindows();
            if (windows.size() == count)
                return windows.last();
            if (setup.state() == QProcess::NotRunning || setup.waitForFinished(100))
                return {};
        }
    }
    // Keys as a user types them, into the window given the focus first. The server
    // hands them on in order and the setup takes each in turn, so a key needs no pause
    // after the one before; what a key opens or makes is waited for by the caller.
    void type(const QString &window, const QString &keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }
};

// Starts a setup program on the test's display for the machine folder given, in the
// working folder given.
void startSetup(QProcess &setup, const QString &program, const QString &machine, const QString &workingFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("BOOTCUR_MACHINE"), machine);
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    setup.setProcessEnvironment(environment);
    setup.setWorkingDirectory(workingFolder);
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(program, {});
}

// The install as offered, by the access keys, into C:\Bootcur, which the demo machine
// has already, to the message at its end, answered: "" when it went so, else what did not.
QString installByKeys(const SetupWindows &display, QProcess &setup, const QString &machine)
{
    if (!setup.waitForStarted(10000))
        return QStringLiteral("setup did not start");
    const auto output = [&] { return QString::fromLocal8Bit(setup.readAll()); };
    const QString wizard = display.waitForWindows(setup, 1);
    if (wizard.isEmpty())
        return QStringLiteral("no wizard: ") + output();
    if (!QFileInfo(machine + QStringLiteral("/machine.ini")).isFile())
        return QStringLiteral("no demo machine made");
    display.type(wizard, QStringLiteral("alt+n"));               // to the destination
    // The demo's C:\Bootcur holds its second set already: setup asks nothing about it.
    if (!QFileInfo(machine + QStringLiteral("/C/Bootcur")).isDir())
        return QStringLiteral("the demo machine has no C:\\Bootcur");
    display.type(wizard, QStringLiteral("alt+n"));               // C:\Bootcur is there
    if (display.waitForWindows(setup, 1).isEmpty())
        return QStringLiteral("the wizard went away at the destination");
    display.type(wizard, QStringLiteral("alt+n"));               // shortcuts as offered
    display.type(wizard, QStringLiteral("alt+f"));               // Finish
    const QString ending = display.waitForWindows(setup, 2);
    if (ending.isEmpty())
        return QStringLiteral("no message after the installation");
    display.type(ending, QStringLiteral("Return"));
    if (!setup.waitForFinished(-1))
        return QStringLiteral("setup did not end: ") + output();
    return {};
}

} // namespace

class WholeInstallTest : public QObject {
    Q_OBJECT
private slots:
    void setupFromDistThenTheRandomLauncher_data();
    void setupFromDistThenTheRandomLauncher();
    void setupWithoutItsShortcutLibrary();
};

void WholeInstallTest::setupFromDistThenTheRandomLauncher_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("dist") << false;
    // Installed, its folder is reached only through Z:, the read-only host root.
    QTest::newRow("installed") << true;
}

void WholeInstallTest::setupFromDistThenTheRandomLauncher()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed (bash tools/test installs it)");
    TestMachine test;
    // A machine folder that does not exist yet: setup's start makes the demo machine.
    const QString machine = test.folder() + QStringLiteral("/fresh");
    const XServer server;
    if (!server.failure().isEmpty())
        QSKIP(qPrintable(server.failure()));
    const SetupWindows display;

    QFETCH(bool, installed);
    QString source = QStringLiteral(BOOTCUR_DIST_DIR);
    QString command = source + QStringLiteral("/setup");
    if (installed) {
        const QString prefix = test.folder() + QStringLiteral("/../installed/usr");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BOOTCUR_DIST_DIR "/.."),
                                                QStringLiteral("--prefix"), prefix});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        source = prefix + QStringLiteral("/lib/bootcurator");
        command = prefix + QStringLiteral("/bin/bootcurator-setup");
    }

    QProcess setup;
    // Installed, it starts wherever its user is; from dist/, in its own folder.
    startSetup(setup, command, machine, installed ? test.homeFolder() : source);
    const QString walked = installByKeys(display, setup, machine);
    QVERIFY2(walked.isEmpty(), qPrintable(walked));
    QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
    QCOMPARE(setup.exitCode(), 0);

    // The organizer's files, the program still a program.
    const QString program = machine + QStringLiteral("/C/Bootcur");
    for (const char *file : {"bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz"})
        QCOMPARE(read(program + QLatin1Char('/') + QLatin1String(file)),
                 read(source + QLatin1Char('/') + QLatin1String(file)));
    QVERIFY(QFileInfo(program + QStringLiteral("/bootcur.exe")).isExecutable());
    const QString menu = test.dataFolder() + QStringLiteral("/applications");
    QVERIFY(QFileInfo::exists(menu + QStringLiteral("/Bootcurator 3.0.desktop")));
    QVERIFY(QFileInfo::exists(test.homeFolder() + QStringLiteral("/Desktop/Bootcurator 3.0.desktop")));

    // The random launcher, started as a desktop starts it: its Exec line in its Path.
    const QByteArray launcher = read(menu + QStringLiteral("/Randomly change logos.desktop"));
    const ExecLine exec = parseExecValue(desktopEntryValue(launcher, QStringLiteral("Exec")));
    QVERIFY(exec.valid);
    QVERIFY(exec.arguments.size() >= 2);
    QProcess random;
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.remove(QStringLiteral("BOOTCUR_MACHINE")); // the launcher names the machine itself
    plain.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    random.setProcessEnvironment(plain);
    random.setWorkingDirectory(desktopEntryValue(launcher, QStringLiteral("Path")));
    random.start(exec.arguments.first(), exec.arguments.mid(1));
    QVERIFY(random.waitForFinished(60000));
    QCOMPARE(random.exitCode(), 0);

    // A first start on the demo machine keeps its pictures as the first set, and draws
    // the demo's other set: the pictures on the drive are that set's.
    QByteArray system;
    QByteArray snapshot;
    QByteArray drawn;
    for (const char *file : {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"}) {
        const QString relative = QLatin1String(file) == QLatin1String("LOGO.SYS") ? QStringLiteral("/C/") : QStringLiteral("/C/WINDOWS/");
        system += read(machine + relative + QLatin1String(file));
        snapshot += read(program + QStringLiteral("/Win95 default/") + QLatin1String(file));
        drawn += read(program + QStringLiteral("/Moonlit Bay/") + QLatin1String(file));
    }
    QVERIFY(!system.isEmpty());
    QCOMPARE(drawn, system);
    QVERIFY(!snapshot.isEmpty() && snapshot != system);
    QVERIFY(read(program + QStringLiteral("/bootcur.ini")).contains("DefaultLogoSet=Moonlit Bay\r\n"));
}

// Setup copied with the organizer's files but not the shortcut library: the files are
// installed, no launcher is made, and the setup ends with a failure after saying so.
void WholeInstallTest::setupWithoutItsShortcutLibrary()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed (bash tools/test installs it)");
    TestMachine test;
    const QString machine = test.folder() + QStringLiteral("/fresh");
    const QString copied = test.folder() + QStringLiteral("/setup disk");
    QVERIFY(QDir().mkpath(copied));
    for (const char *file : {"setup", "bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz"})
        QVERIFY(QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/") + QLatin1String(file), copied + QLatin1Char('/') + QLatin1String(file)));
    QVERIFY(!QFileInfo::exists(copied + QStringLiteral("/libstkit432.so")));
    const XServer server;
    if (!server.failure().isEmpty())
        QSKIP(qPrintable(server.failure()));
    const SetupWindows display;

    QProcess setup;
    startSetup(setup, copied + QStringLiteral("/setup"), machine, copied);
    const QString walked = installByKeys(display, setup, machine);
    QVERIFY2(walked.isEmpty(), qPrintable(walked));
    QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
    QCOMPARE(setup.exitCode(), 1);
    for (const char *file : {"bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz"})
        QCOMPARE(read(machine + QStringLiteral("/C/Bootcur/") + QLatin1String(file)),
                 read(QStringLiteral(BOOTCUR_DIST_DIR "/") + QLatin1String(file)));
    QVERIFY(!QFileInfo::exists(test.dataFolder() + QStringLiteral("/applications/Bootcurator 3.0.desktop")));
    QVERIFY(!QFileInfo::exists(test.homeFolder() + QStringLiteral("/Desktop/Bootcurator 3.0.desktop")));
}

QTEST_GUILESS_MAIN(WholeInstallTest)
#include "tst_WholeInstall.moc"
