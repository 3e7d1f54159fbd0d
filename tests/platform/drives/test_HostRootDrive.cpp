// Z:, the host root, is there for browsing: every service reads it and none writes it,
// so no file of the Windows side can make a program write on the host. A Z that
// machine.ini names is an ordinary drive.
#include "platform/files/FileServices.h"
#include "platform/profile/ProfileFile.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TreeSnapshot.h"

#include <QDir>
#include <gtest/gtest.h>
#include <functional>

using namespace platform;

namespace {

// The test's own folder as Z: reaches it, "Z:\...\outside\".
QString throughZ(const TestMachine &machine, const QString &relative)
{
    return QStringLiteral("Z:") + QDir::cleanPath(machine.folder() + QStringLiteral("/../outside/") + relative)
                                      .replace(QLatin1Char('/'), QLatin1Char('\\'));
}

class HostRoot : public ::testing::Test {
public:
    // Public because the lambdas of the write cases are not members and build their paths through
    // it.
    QString z(const char *relative) const { return throughZ(machine, QString::fromLatin1(relative)); }

protected:
    void SetUp() override
    {
        machine.writeFile("C/src.bin", "source bytes");
        machine.writeFile("../outside/LOGO.SYS", "host picture");
        machine.writeFile("../outside/host.ini", "[Options]\r\nLogo=1\r\n");
        // Stays empty, so that a refused RmDir can't be put down to the folder's contents.
        machine.makeFolder("../outside/Empty");
        // Names C alone: a Z entry here would replace the host root by an ordinary drive.
        machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\n");
        ASSERT_TRUE(machine.open());
        // The parent of the machine's folder, so one snapshot covers both the machine's files and
        // "outside".
        top = QDir::cleanPath(machine.folder() + QStringLiteral("/.."));
        // Taken after open(), so nothing that opening the machine writes counts as a difference
        // later.
        before = TreeSnapshot::of(top);
    }

    TestMachine machine;
    QString top;
    TreeSnapshot before;
};

// The write is a function of the fixture because the cases are built before SetUp has run, when no
// Z: path is known yet.
struct WriteCase {
    const char *name;
    std::function<Status(const HostRoot &)> write;
};

class WriteOnHostRoot : public HostRoot, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteOnHostRoot, IsRefusedAndChangesNothing)
{
    const Status status = GetParam().write(*this);
    EXPECT_EQ(status.number(), int(ErrorKind::PathFileAccess)) << errorDescription(status.kind).toStdString();
    // The error number alone would not show a target cut short, a stray temporary file or a
    // pattern that deleted some files before failing.
    EXPECT_EQ(TreeSnapshot::of(top).differencesFrom(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Services, WriteOnHostRoot, ::testing::Values(
    WriteCase{"copyOverAFile", [](const HostRoot &m) { return FileCopy("C:\\src.bin", m.z("LOGO.SYS")); }},
    WriteCase{"copyToANewName", [](const HostRoot &m) { return FileCopy("C:\\src.bin", m.z("LOGOW.SYS")); }},
    WriteCase{"copyWithinZ", [](const HostRoot &m) { return FileCopy(m.z("LOGO.SYS"), m.z("LOGOS.SYS")); }},
    WriteCase{"replace", [](const HostRoot &m) { return writeFileReplacing(m.z("LOGO.SYS"), "new"); }},
    WriteCase{"profileWrite", [](const HostRoot &m) { return writeProfileString("Options", "Logo", " 0", m.z("host.ini")); }},
    WriteCase{"newProfile", [](const HostRoot &m) { return writeProfileString("Options", "A", "1", m.z("bootcur.ini")); }},
    WriteCase{"kill", [](const HostRoot &m) { return Kill(m.z("LOGO.SYS")); }},
    WriteCase{"killPattern", [](const HostRoot &m) { return Kill(m.z("*.*")); }},
    WriteCase{"mkDir", [](const HostRoot &m) { return MkDir(m.z("New")); }},
    WriteCase{"rmDir", [](const HostRoot &m) { return RmDir(m.z("Empty")); }},
    WriteCase{"renameFile", [](const HostRoot &m) { return Name(m.z("LOGO.SYS"), m.z("OLD.SYS")); }},
    WriteCase{"renameFolder", [](const HostRoot &m) { return Name(m.z("Empty"), m.z("Full")); }},
    WriteCase{"setAttr", [](const HostRoot &m) { return SetAttr(m.z("LOGO.SYS"), AttributeReadOnly); }},
    WriteCase{"setFileAttributes", [](const HostRoot &m) {
        // This call reports only true or false, so false is turned into the expected error; true
        // becomes success and fails the test.
        return SetFileAttributesA(m.z("host.ini"), FILE_ATTRIBUTE_NORMAL) ? Status::success()
                                                                         : Status::failure(ErrorKind::PathFileAccess, QString());
    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostRoot, IsReadAsAnyDrive)
{
    QByteArray bytes;
    ASSERT_TRUE(readFile(z("LOGO.SYS"), &bytes).ok());
    EXPECT_EQ(bytes, "host picture");
    // The default of 7 differs from the stored 1, so a 1 can only have been read from the file.
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Logo", 7, z("host.ini")), 1);
    // The order ignores case: host.ini comes before LOGO.SYS, which a plain byte order would
    // reverse.
    EXPECT_EQ(Dir(z("*.*"), AttributeDirectory), QStringList({".", "..", "Empty", "host.ini", "LOGO.SYS"}));
    // Z: as the source of a copy is a read, so it succeeds where the same call with Z: as the
    // target is refused.
    ASSERT_TRUE(FileCopy(z("LOGO.SYS"), "C:\\LOGO.SYS").ok());
    EXPECT_EQ(machine.readFile("C/LOGO.SYS"), "host picture");
}

TEST(NamedZ, IsAnOrdinaryDrive)
{
    TestMachine machine;
    machine.writeFile("Z/LOGO.SYS", "old");
    // The second Z is a folder inside the machine's own, the one LOGO.SYS was just put in.
    machine.writeFile("machine.ini", "[Drives]\r\nZ=Z\r\n");
    ASSERT_TRUE(machine.open());
    EXPECT_TRUE(writeFileReplacing("Z:\\LOGO.SYS", "new").ok());
    EXPECT_TRUE(MkDir("Z:\\Sets").ok());
    // Read from the host side, which shows that the write through Z: landed in that folder.
    EXPECT_EQ(machine.readFile("Z/LOGO.SYS"), "new");
    EXPECT_TRUE(machine.exists("Z/Sets"));
}

} // namespace
