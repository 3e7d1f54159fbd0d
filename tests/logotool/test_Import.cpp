// logotool import as scripts and users run it: the library of the machine bootcurator
// opens, the exit status, and a library that a killed import, or two imports at once,
// leave with every set whole.
#include "core/ImportedSet.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "tests/support/KillRounds.h"
#include "tests/support/LogoPacks.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <thread>

using logopacks::bootPicture;
using logopacks::file;

namespace {

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

Finished logotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), QStringList{"import"} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class Import : public ::testing::Test {
protected:
    void SetUp() override { machine.makeDrive('C'); }
    QString pack(const QString &name, const std::vector<logopacks::PackFile> &files)
    {
        const QString path = machine.hostPath("packs/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(logopacks::zipOf(files));
        return path;
    }
    // The sets of the library as a host folder lists them: what Windows would see.
    QStringList library() const
    {
        QStringList sets = QDir(machine.hostPath("C/Bootcur")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        sets.sort();
        return sets;
    }

    TestMachine machine;
};

// A pack of n start-up logos, a set each.
std::vector<logopacks::PackFile> manyLogos(int first, int count)
{
    std::vector<logopacks::PackFile> files;
    for (int i = first; i < first + count; ++i)
        files.push_back(file(QStringLiteral("e%1-logo.sys").arg(i, 2, 10, QLatin1Char('0')).toUtf8(), bootPicture(i)));
    return files;
}

} // namespace

// Into \Bootcur of the machine's first folder drive, made when it is missing; the list on
// standard output; 0 when all went in, 1 when something was refused, 2 for a command line
// it does not understand.
TEST_F(Import, TheCommandLineAndItsExitStatus)
{
    const QString good = pack("Good.zip", {file("e1-logo.sys", bootPicture(1)), file("readme.txt", "hello")});
    const QString bad = pack("Bad.zip", {file("../e2-logo.sys", bootPicture(2))});
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *said; // a part of standard output, or of standard error for 2
    } const cases[] = {
        {{good}, 0, "made \"Good e1.sls\": LOGO.SYS only (animated 236-255)"},
        {{good}, 0, "already in the library: \"Good e1.sls\""},
        {{bad}, 1, "refused Bad.zip: ../e2-logo.sys: its name climbs out of the archive"},
        {{machine.hostPath("packs/Missing.zip")}, 1, "cannot be read (No such file or directory)"},
        {{}, 2, "import takes one pack at least"},
        {{good, "--animate-from", "2"}, 2, "--animate-from takes a palette entry from 3 to 255"},
        {{good, "--fill"}, 2, "unknown option --fill"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished run = logotool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE((c.exitCode == 2 ? run.err : run.out).contains(QString::fromUtf8(c.said)))
            << run.out.toStdString() << run.err.toStdString();
        if (c.exitCode != 2) {
            EXPECT_TRUE(run.out.startsWith("Importing into C:\\Bootcur\\\n")) << run.out.toStdString();
        }
    }
    EXPECT_EQ(library(), QStringList{"Good e1.sls"});
}

// Killed at moments spread over its run: every set the library lists is whole, nothing
// of a killed import is listed, and the next import makes what is missing, once each,
// and leaves no work folder behind. Rounds go on until kills have landed before, while
// and after sets are made.
TEST_F(Import, KilledAtAnyMomentLeavesWholeSets)
{
    const int count = 24;
    const QString path = pack("Many.zip", manyLogos(1, count));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(logotool({path}).exitCode, 0);
    killrounds::KillRounds rounds(timer.nsecsElapsed() / 2000, 10, 60, 3);
    while (rounds.more()) {
        QDir(machine.hostPath("C/Bootcur")).removeRecursively();
        QDir().mkpath(machine.hostPath("C/Bootcur"));
        QProcess process;
        process.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), {"import", path});
        ASSERT_TRUE(process.waitForStarted());
        std::this_thread::sleep_for(std::chrono::microseconds(rounds.nextDelayUs()));
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
        // Every set listed is whole: its one picture, the bytes of its entry.
        int whole = 0;
        for (const QString &set : library()) {
            if (set.startsWith("~BCPK", Qt::CaseInsensitive))
                continue;
            QDir folder(machine.hostPath("C/Bootcur/" + set));
            const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(files, QStringList{"LOGO.SYS"}) << set.toStdString();
            QFile logo(folder.filePath("LOGO.SYS"));
            ASSERT_TRUE(logo.open(QIODevice::ReadOnly)) << set.toStdString();
            EXPECT_EQ(logo.readAll(), bootPicture(set.mid(6, 2).toInt())) << set.toStdString();
            ++whole;
        }
        rounds.landed(whole == 0 ? killrounds::KilledAt::Before
                                 : whole < count ? killrounds::KilledAt::Midway : killrounds::KilledAt::After);
        // What the organizer lists: the whole sets alone, never a work folder.
        ASSERT_TRUE(machine.open());
        core::organizer().ProgramDir = "C:\\Bootcur\\";
        platform::forgetFolderListings();
        for (const platform::DirectoryEntry &entry : platform::DirEntries("C:\\Bootcur\\*.*", platform::AttributeDirectory)) {
            if (entry.name == "." || entry.name == ".." || core::isUnfinishedImport(entry.name))
                continue;
            EXPECT_TRUE(QRegularExpression("^Many e\\d\\d\\.sls$").match(entry.name).hasMatch()) << entry.name.toStdString();
        }
        // The next import makes the rest and clears what the kill left.
        const Finished next = logotool({path});
        EXPECT_EQ(next.exitCode, 0) << next.out.toStdString();
        const QStringList sets = library();
        EXPECT_EQ(sets.size(), count) << sets.join('\n').toStdString();
        for (const QString &set : sets) {
            EXPECT_TRUE(QRegularExpression("^Many e\\d\\d\\.sls$").match(set).hasMatch()) << set.toStdString();
            EXPECT_EQ(QDir(machine.hostPath("C/Bootcur/" + set)).entryList(QDir::Files | QDir::Hidden),
                      QStringList{"LOGO.SYS"});
        }
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_GE(rounds.count(killrounds::KilledAt::Midway), 3) << rounds.summary().toStdString();
}

// Under a file-size limit smaller than a picture: every set is refused with the disk's
// reason, and the library holds neither a part of one nor the import's work folder.
TEST_F(Import, AFileSizeLimitRefusesTheSetsAndLeavesNothing)
{
    const QString path = pack("Big.zip", manyLogos(1, 3));
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), {"import", path});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(out.contains("refused Big.zip: e01-logo.sys: the set \"Big e01.sls\" could not be made: Disk full"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("0 sets made, 0 already in the library, 0 entries skipped, 3 refused")) << out.toStdString();
    EXPECT_EQ(QDir(machine.hostPath("C/Bootcur")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

// Two imports at once into one library: each makes its own sets, none is lost or mixed.
TEST_F(Import, TwoAtOnceEachMakeTheirOwnSets)
{
    const QString first = pack("First.zip", manyLogos(1, 20));
    const QString second = pack("Second.zip", manyLogos(21, 20));
    QProcess one;
    QProcess two;
    one.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), {"import", first});
    two.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), {"import", second});
    ASSERT_TRUE(one.waitForFinished(60000));
    ASSERT_TRUE(two.waitForFinished(60000));
    EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardOutput().toStdString() << one.readAllStandardError().toStdString();
    EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardOutput().toStdString() << two.readAllStandardError().toStdString();
    const QStringList sets = library();
    ASSERT_EQ(sets.size(), 40) << sets.join('\n').toStdString();
    for (const QString &set : sets) {
        const int number = set.section(' ', 1).mid(1, 2).toInt();
        QFile logo(machine.hostPath("C/Bootcur/" + set + "/LOGO.SYS"));
        ASSERT_TRUE(logo.open(QIODevice::ReadOnly)) << set.toStdString();
        EXPECT_EQ(logo.readAll(), bootPicture(number)) << set.toStdString();
    }
}
