// The temporaries of a replace: none survives its writer's death, a stale one goes when
// its folder is next written, and one that a living writer holds is never touched.
#include "platform/drives/TemporaryFiles.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {

const QByteArray oldPicture = "old picture";

class Temporaries : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.writeFile("C/big.bin", QByteArray(256 * 1024, 'n'));
        machine.writeFile("C/WINDOWS/LOGOS.SYS", oldPicture);
        machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\n");
        ASSERT_TRUE(machine.open());
    }

    // A leftover of a writer, its modification time so many seconds ago.
    void leave(const QString &relative, int secondsAgo)
    {
        machine.writeFile(relative, "partial");
        ASSERT_TRUE(hostfiles::setAge(machine.hostPath(relative), secondsAgo));
    }

    QStringList namesIn(const char *relative) const { return hostfiles::allNames(machine.hostPath(relative)); }

    TestMachine machine;
};

unsigned keptBits(const QByteArray &value)
{
    bool ok = false;
    const unsigned bits = value.toUInt(&ok, 16);
    return ok ? bits : 0;
}

// Windows never shows a temporary of ours, even one a kill left between its naming and
// its rename: it is hidden and system before any byte goes in, and the file it becomes
// has only its own attributes.
TEST_F(Temporaries, ATemporaryIsHiddenAndSystemBeforeAnyByteAndTheFileGetsItsOwn)
{
    TemporaryFile temporary;
    ASSERT_EQ(temporary.create(QFile::encodeName(machine.hostPath("C/WINDOWS")), false, true), 0);
    char value[64];
    const ssize_t size = ::fgetxattr(temporary.fd(), "user.DOSATTRIB", value, sizeof value);
    if (size < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "this file system keeps no extended attributes";
    ASSERT_GT(size, 0);
    EXPECT_EQ(keptBits(QByteArray(value, int(size))), unsigned(AttributeHidden | AttributeSystem));

    ASSERT_TRUE(FileCopy("C:\\big.bin", "C:\\WINDOWS\\NEW.SYS").ok());
    ASSERT_TRUE(writeFileReplacing("C:\\WINDOWS\\LOGOS.SYS", "rewritten").ok());
    for (const char *file : {"C/WINDOWS/NEW.SYS", "C/WINDOWS/LOGOS.SYS"})
        EXPECT_EQ(keptBits(hostfiles::dosAttributeValue(machine.hostPath(file))) & (AttributeHidden | AttributeSystem), 0u)
            << file;
    // A file that is hidden keeps being so, and only that.
    ASSERT_TRUE(hostfiles::setDosAttributeValue(machine.hostPath("C/WINDOWS/LOGOS.SYS"), "0x2"));
    ASSERT_TRUE(writeFileReplacing("C:\\WINDOWS\\LOGOS.SYS", "again").ok());
    EXPECT_EQ(hostfiles::dosAttributeValue(machine.hostPath("C/WINDOWS/LOGOS.SYS")), "0x2");
}

struct KilledWrite {
    const char *name;
    std::function<Status()> write;
};

class KilledWriter : public Temporaries, public ::testing::WithParamInterface<KilledWrite> {};

// A file-size limit with its signal's default action kills the writer in mid-write, as
// `ulimit -f` does to a program that does not ignore the signal.
TEST_P(KilledWriter, LeavesTheOldFileAndNoTemporary)
{
    const auto write = GetParam().write;
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limited{};
            getrlimit(RLIMIT_FSIZE, &limited);
            limited.rlim_cur = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &limited);
            write();
            _exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(machine.readFile("C/WINDOWS/LOGOS.SYS"), oldPicture);
    EXPECT_EQ(namesIn("C/WINDOWS"), QStringList({"LOGOS.SYS"}));
}

INSTANTIATE_TEST_SUITE_P(Replaces, KilledWriter, ::testing::Values(
    KilledWrite{"copy", [] { return FileCopy("C:\\big.bin", "C:\\WINDOWS\\LOGOS.SYS"); }},
    KilledWrite{"profile", [] { return writeFileReplacing("C:\\WINDOWS\\LOGOS.SYS", QByteArray(64 * 1024, 'p')); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Temporaries, StaleOnesGoWhenTheirFolderIsNextWrittenAndHeldOnesStay)
{
    // Named once complete and locked: unlocked it is stale at any age.
    leave("C/WINDOWS/.~bootcur-1abc.tmp", 0);
    // Named before it could be locked: its writer may be about to take the lock.
    leave("C/WINDOWS/.~bootcur-2abc.new", 5);
    leave("C/WINDOWS/.~bootcur-3abc.new", 120);
    // What an earlier build left: named first too.
    leave("C/WINDOWS/.~bootcur-4abc", 120);
    // A writer that still lives holds its lock, however old the file.
    leave("C/WINDOWS/.~bootcur-5abc.tmp", 600);
    const int held = ::open(QFile::encodeName(machine.hostPath("C/WINDOWS/.~bootcur-5abc.tmp")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Names that are not ours, and a stale one in a folder that is not written.
    leave("C/WINDOWS/.~bootcur-notes.txt", 600);
    leave("C/WINDOWS/.~bootcur-ABC", 600);
    leave("C/.~bootcur-6abc.tmp", 600);

    // Windows never sees them, even asking for hidden files.
    EXPECT_EQ(Dir("C:\\WINDOWS\\*.*", AttributeHidden | AttributeSystem),
              QStringList({".~bootcur-ABC", ".~bootcur-notes.txt", "LOGOS.SYS"}));

    ASSERT_TRUE(FileCopy("C:\\big.bin", "C:\\WINDOWS\\LOGOS.SYS").ok());
    EXPECT_EQ(namesIn("C/WINDOWS"), QStringList({".~bootcur-2abc.new", ".~bootcur-5abc.tmp", ".~bootcur-ABC",
                                                 ".~bootcur-notes.txt", "LOGOS.SYS"}));
    EXPECT_EQ(namesIn("C"), QStringList({".~bootcur-6abc.tmp", "WINDOWS", "big.bin"}));
    ::close(held);
}

TEST_F(Temporaries, AFolderWithOnlyAStaleTemporaryCanBeRemoved)
{
    leave("C/Bootcur/Old set/.~bootcur-1abc.tmp", 0);
    EXPECT_TRUE(RmDir("C:\\Bootcur\\Old set").ok());
    EXPECT_FALSE(machine.exists("C/Bootcur/Old set"));

    leave("C/Bootcur/Busy set/.~bootcur-2abc.tmp", 0);
    const int held = ::open(QFile::encodeName(machine.hostPath("C/Bootcur/Busy set/.~bootcur-2abc.tmp")).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(RmDir("C:\\Bootcur\\Busy set").kind, ErrorKind::PathFileAccess);
    ::close(held);
}

// Copies that write into one folder at once, each cleaning it as it starts, never take
// away each other's temporaries: every replace succeeds.
TEST_F(Temporaries, WritersInOneFolderNeverRemoveEachOthers)
{
    constexpr int writers = 4;
    constexpr int rounds = 150;
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const QString target = QStringLiteral("C:\\WINDOWS\\FILE%1.INI").arg(writer);
            for (int round = 0; round < rounds; ++round) {
                // A new run of the program: its first write cleans the folder again.
                if (!openMachine().ok() || !writeFileReplacing(target, QByteArray(4096, char('a' + round % 26))).ok())
                    _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(namesIn("C/WINDOWS"), QStringList({"FILE0.INI", "FILE1.INI", "FILE2.INI", "FILE3.INI", "LOGOS.SYS"}));
}

} // namespace
