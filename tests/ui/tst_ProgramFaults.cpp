// The organizer as a process, against what a user's host does to it: a program folder
// Windows has no path for, a machine folder that is a file, a Windows folder reached
// through the host root, a file-size limit, kills at any moment, leftovers of those.
// Afterwards every file is whole, old or new, and nothing outside the machine changed.
#include "tests/support/HostFiles.h"
#include "tests/support/KillRounds.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/OrganizerMachine.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/support/ProgramProcess.h"

#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QStringList Pictures{QStringLiteral("LOGO.SYS"), QStringLiteral("LOGOW.SYS"), QStringLiteral("LOGOS.SYS")};

QString systemFile(const QString &picture)
{
    return picture == QLatin1String("LOGO.SYS") ? QStringLiteral("C/LOGO.SYS") : QStringLiteral("C/WINDOWS/") + picture;
}

// Pictures large enough for a file-size limit to cut their copy short.
QByteArray largePicture(const QString &tag)
{
    return OrganizerMachine::pictureBytes(tag) + QByteArray(160 * 1024, char(qHash(tag) & 0x7f));
}

// Drive C with MSDOS.SYS, the system's pictures, the sets Alpha and Beta (Alpha the
// default) in C:\Bootcur, and the program installed there.
class FaultMachine : public OrganizerMachine {
public:
    FaultMachine()
    {
        writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys("Logo=1\r\n"));
        for (const QString &picture : Pictures) {
            writeFile(systemFile(picture), largePicture(QStringLiteral("system/") + picture));
            for (const QString &set : {QStringLiteral("Alpha"), QStringLiteral("Beta")})
                writeFile(QStringLiteral("C/Bootcur/%1/%2").arg(set, picture), largePicture(set + QLatin1Char('/') + picture));
        }
        writeFile(QStringLiteral("C/Bootcur/bootcur.ini"), "[Options]\r\nStartUpDrive=C\r\nDefaultLogoSet=Alpha\r\n");
        installed = programprocess::install(hostPath(QStringLiteral("C/Bootcur")));
    }

    // The machine folder and the folders around it: the test's whole own tree.
    QString top() const { return QFileInfo(folder() + QStringLiteral("/..")).canonicalFilePath(); }

    programprocess::Run runRandom(const programprocess::Options &given = {}) const
    {
        programprocess::Options options = given;
        options.arguments = QStringList{QStringLiteral("/random")};
        return programprocess::run(hostPath(QStringLiteral("C/Bootcur")), options);
    }

    // Each system picture whole: what it was, or the same picture of a set. The apply
    // replaces each whole, so a missing one is broken too.
    QStringList brokenPictures() const
    {
        QStringList broken;
        for (const QString &picture : Pictures) {
            const QByteArray bytes = exists(systemFile(picture)) ? readFile(systemFile(picture)) : QByteArray();
            bool whole = false;
            for (const QString &tag : {QStringLiteral("system"), QStringLiteral("Alpha"), QStringLiteral("Beta")})
                whole = whole || bytes == largePicture(tag + QLatin1Char('/') + picture);
            if (!whole)
                broken << picture;
        }
        return broken;
    }

    // The set whose pictures the system's are; "" when they are no one set's.
    QString setOfThePictures() const
    {
        for (const QString &set : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
            bool all = true;
            for (const QString &picture : Pictures)
                all = all && exists(systemFile(picture)) && readFile(systemFile(picture)) == largePicture(set + QLatin1Char('/') + picture);
            if (all)
                return set;
        }
        return {};
    }

    // Every temporary of a replace anywhere in the test's tree.
    QStringList temporaries() const
    {
        QStringList found;
        for (const QString &path : TreeSnapshot::of(top()).paths()) {
            if (QFileInfo(path).fileName().startsWith(QLatin1String(".~bootcur-")))
                found << path;
        }
        return found;
    }

    bool installed = false;
};

} // namespace

class ProgramFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void programFolderWithoutAWindowsPath_data();
    void programFolderWithoutAWindowsPath();
    void machineFolderThatIsNoFolder_data();
    void machineFolderThatIsNoFolder();
    void windowsFolderThroughTheHostRootIsNotWritten();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void staleTemporariesGoAtTheNextRun();
    void killedAtRandomMoments();
};

void ProgramFaultsTest::programFolderWithoutAWindowsPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("machineIni");
    QTest::newRow("snowman") << QStringLiteral("C/Boot\u2603") << QByteArray();
    QTest::newRow("colon") << QStringLiteral("C/Boot:cur") << QByteArray();
    QTest::newRow("trailing dot") << QStringLiteral("C/Bootcur.") << QByteArray();
    QTest::newRow("device name") << QStringLiteral("C/CON") << QByteArray();
    QTest::newRow("bar") << QStringLiteral("C/a|b") << QByteArray();
    QTest::newRow("only through Z") << QStringLiteral("../outside/Bootcur") << QByteArray();
    QTest::newRow("outside every drive") << QStringLiteral("../outside/Bootcur")
                                         << QByteArray("[Drives]\r\nC=C\r\nZ=Z\r\n");
}

// The root of the drive is never the library in its place: the program ends without
// success, and nothing anywhere is written.
void ProgramFaultsTest::programFolderWithoutAWindowsPath()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, machineIni);
    FaultMachine machine;
    if (!machineIni.isEmpty())
        machine.writeFile(QStringLiteral("machine.ini"), machineIni);
    const QString program = QDir::cleanPath(machine.hostPath(folder));
    QVERIFY(programprocess::install(program));
    // A library there that a run could take for its own.
    machine.writeFile(folder + QStringLiteral("/Gamma/LOGO.SYS"), largePicture(QStringLiteral("Alpha/LOGO.SYS")));
    const TreeSnapshot before = TreeSnapshot::of(machine.top());

    programprocess::Options options;
    options.arguments = QStringList{QStringLiteral("/random")};
    // Its message waits for a user who is not there: the program says so and is ended.
    options.untilReady = true;
    const programprocess::Run run = programprocess::run(program, options);
    QVERIFY2(!run.succeeded(), qPrintable(run.errors));
    QVERIFY2(run.ready || run.finished, qPrintable(run.errors));
    // Where no box can be shown, the message names the folder on standard error.
    if (run.finished)
        QVERIFY2(run.errors.contains(QStringLiteral("Cannot open the Windows 95 machine")) && run.errors.contains(program),
                 qPrintable(run.errors));
    QCOMPARE(TreeSnapshot::of(machine.top()).differencesFrom(before), QStringList());
}

void ProgramFaultsTest::machineFolderThatIsNoFolder_data()
{
    QTest::addColumn<bool>("device");
    QTest::newRow("regular file") << false;
    QTest::newRow("/dev/null") << true;
}

void ProgramFaultsTest::machineFolderThatIsNoFolder()
{
    QFETCH(bool, device);
    TestMachine machine;
    machine.writeFile(QStringLiteral("../machine file"), "not a machine");
    const QString program = QDir::cleanPath(machine.hostPath(QStringLiteral("../program")));
    QVERIFY(programprocess::install(program));
    const QString top = QFileInfo(machine.folder() + QStringLiteral("/..")).canonicalFilePath();
    const TreeSnapshot before = TreeSnapshot::of(top);

    programprocess::Options options;
    options.arguments = QStringList{QStringLiteral("/random")};
    options.untilReady = true;
    options.overrides.insert(QStringLiteral("BOOTCUR_MACHINE"),
                             device ? QStringLiteral("/dev/null") : QDir::cleanPath(machine.hostPath(QStringLiteral("../machine file"))));
    const programprocess::Run run = programprocess::run(program, options);
    QVERIFY2(!run.succeeded(), qPrintable(run.errors));
    QVERIFY2(run.ready || run.finished, qPrintable(run.errors));
    if (run.finished)
        QVERIFY2(run.errors.contains(QStringLiteral("Cannot open the Windows 95 machine")), qPrintable(run.errors));
    QCOMPARE(TreeSnapshot::of(top).differencesFrom(before), QStringList());
}

// MSDOS.SYS names a Windows folder that only the host root reaches: the apply writes
// C:\LOGO.SYS and the settings, and nothing of the host folder behind Z:.
void ProgramFaultsTest::windowsFolderThroughTheHostRootIsNotWritten()
{
    FaultMachine machine;
    QVERIFY(machine.installed);
    const QByteArray outside = QDir::cleanPath(machine.folder() + QStringLiteral("/../outside")).toLocal8Bit();
    machine.writeFile(QStringLiteral("C/MSDOS.SYS"), msdosSys("Logo=1\r\n", "Z:" + QByteArray(outside).replace('/', '\\') + "\\WINDOWS"));
    for (const QString &picture : {QStringLiteral("LOGOW.SYS"), QStringLiteral("LOGOS.SYS")})
        machine.writeFile(QStringLiteral("../outside/WINDOWS/") + picture, "host file " + picture.toLatin1());
    const TreeSnapshot before = TreeSnapshot::of(machine.top());

    const programprocess::Run run = machine.runRandom();
    QVERIFY2(run.succeeded(), qPrintable(run.errors));
    QCOMPARE(machine.readFile(QStringLiteral("C/LOGO.SYS")), largePicture(QStringLiteral("Beta/LOGO.SYS")));
    QVERIFY(machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini")).contains("DefaultLogoSet=Beta\r\n"));
    QCOMPARE(TreeSnapshot::of(machine.top())
                 .differencesFrom(before, {QStringLiteral("machine/C/LOGO.SYS"), QStringLiteral("machine/C/Bootcur/bootcur.ini")}),
             QStringList());
}

void ProgramFaultsTest::fileSizeLimit_data()
{
    QTest::addColumn<bool>("signalIgnored");
    // As a shell's `ulimit -f` leaves a program: the signal kills it in mid-copy.
    QTest::newRow("signal's default") << false;
    QTest::newRow("signal ignored") << true;
}

// Copies cut short by `ulimit -f`: every picture old or new, and no temporary anywhere.
void ProgramFaultsTest::fileSizeLimit()
{
    QFETCH(bool, signalIgnored);
    FaultMachine machine;
    QVERIFY(machine.installed);
    const TreeSnapshot before = TreeSnapshot::of(machine.top());

    programprocess::Options options;
    options.childSetup = [signalIgnored] {
        ::signal(SIGXFSZ, signalIgnored ? SIG_IGN : SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    machine.runRandom(options);
    QCOMPARE(machine.brokenPictures(), QStringList());
    QCOMPARE(machine.temporaries(), QStringList());
    const QStringList changed = TreeSnapshot::of(machine.top()).differencesFrom(before);
    for (const QString &change : changed)
        QVERIFY2(change.startsWith(QLatin1String("machine/C/")), qPrintable(change));
}

// What killed writers left is taken away when its folder is next written; a temporary
// that a living writer holds stays.
void ProgramFaultsTest::staleTemporariesGoAtTheNextRun()
{
    FaultMachine machine;
    QVERIFY(machine.installed);
    const QStringList stale{QStringLiteral("C/.~bootcur-1stale"), QStringLiteral("C/WINDOWS/.~bootcur-2stale.tmp"),
                            QStringLiteral("C/Bootcur/.~bootcur-3stale.new")};
    for (const QString &path : stale) {
        machine.writeFile(path, "partial");
        QVERIFY(hostfiles::setAge(machine.hostPath(path), 120));
    }
    const QString live = QStringLiteral("C/WINDOWS/.~bootcur-4live.tmp");
    machine.writeFile(live, "being written");
    const int held = ::open(QFile::encodeName(machine.hostPath(live)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
    const TreeSnapshot before = TreeSnapshot::of(machine.top());

    const programprocess::Run run = machine.runRandom();
    ::close(held);
    QVERIFY2(run.succeeded(), qPrintable(run.errors));
    QCOMPARE(machine.temporaries(), QStringList{QStringLiteral("machine/") + live});
    QStringList expected;
    for (const QString &picture : Pictures)
        expected << QStringLiteral("machine/") + systemFile(picture);
    // The exit also makes MSDOS.SYS read-only.
    expected << QStringLiteral("machine/C/Bootcur/bootcur.ini") << QStringLiteral("machine/C/MSDOS.SYS");
    QStringList removed;
    for (const QString &path : stale)
        removed << QStringLiteral("machine/") + path;
    QStringList changes = TreeSnapshot::of(machine.top()).differencesFrom(before, expected);
    for (QString &change : changes)
        change = change.section(QLatin1Char(':'), 0, 0);
    removed.sort();
    QCOMPARE(changes, removed);
}

// Runs killed at moments before, inside and after their apply, then one that ends:
// every file whole, no temporary left.
void ProgramFaultsTest::killedAtRandomMoments()
{
    FaultMachine machine;
    QVERIFY(machine.installed);
    const TreeSnapshot before = TreeSnapshot::of(machine.top());
    QString defaultSet = QStringLiteral("Alpha");
    killrounds::KillRounds rounds(50000, 12, 30, 3);
    while (rounds.more()) {
        // The default is the set the system's pictures are, so that the draw is the other one.
        if (!machine.setOfThePictures().isEmpty())
            defaultSet = machine.setOfThePictures();
        machine.writeFile(QStringLiteral("C/Bootcur/bootcur.ini"),
                          "[Options]\r\nStartUpDrive=C\r\nDefaultLogoSet=" + defaultSet.toUtf8() + "\r\n");
        const QString drawn = defaultSet == QLatin1String("Alpha") ? QStringLiteral("Beta") : QStringLiteral("Alpha");
        std::vector<killrounds::WrittenFile> files;
        for (const QString &picture : Pictures)
            files.push_back({picture, machine.readFile(systemFile(picture)), largePicture(drawn + QLatin1Char('/') + picture), {}});
        const QStringList temporariesBefore = machine.temporaries();

        programprocess::Options options;
        const qint64 delay = rounds.nextDelayUs();
        options.waitMs = int(delay / 1000);
        machine.runRandom(options);
        for (killrounds::WrittenFile &file : files)
            file.now = machine.readFile(systemFile(file.name));
        QString fault;
        const auto where = killrounds::whereKilled(files, machine.temporaries() != temporariesBefore, &fault);
        QVERIFY2(where, qPrintable(fault + QStringLiteral(" after %1 us; ").arg(delay) + rounds.summary()));
        rounds.landed(*where);
        const QByteArray settings = machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini"));
        QVERIFY2(settings.startsWith("[Options]\r\n") && settings.endsWith("\r\n"), settings.constData());
    }
    QVERIFY2(rounds.bothSides(), qPrintable(rounds.summary()));
    QVERIFY(machine.runRandom().succeeded());
    QCOMPARE(machine.brokenPictures(), QStringList());
    QCOMPARE(machine.temporaries(), QStringList());
    for (const QString &change : TreeSnapshot::of(machine.top()).differencesFrom(before))
        QVERIFY2(change.startsWith(QLatin1String("machine/C/")), qPrintable(change));
}

QTEST_GUILESS_MAIN(ProgramFaultsTest)
#include "tst_ProgramFaults.moc"
