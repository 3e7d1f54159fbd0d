/*
 * Checks how DOS attributes seen through drive paths are kept on the host. Hidden, system and
 * archive are stored as hexadecimal text in the extended attribute user.DOSATTRIB, while read-only
 * is the owner's missing write permission and the directory bit comes from the file itself. The
 * fixture's tests set attributes through SetAttr or SetFileAttributesA, or change the host file
 * directly, and then look at the result through the layer, on the host, or both. The last test
 * builds a drive on a file system without user extended attributes, where clearing must still work
 * and hiding must be refused.
 */
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace platform;

namespace {

// An opened drive C with an ordinary file, a file with a leading dot and a folder, the three
// sources of attributes that the tests compare.
class AttributeMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.writeFile("C/MSDOS.SYS", "[Options]\r\n");
        machine.writeFile("C/.profile", "dot");
        machine.makeFolder("C/Set");
        ASSERT_TRUE(machine.open());
    }

    unsigned attributesOf(const QString &path) const
    {
        // Starts from a value that no test expects, so a GetAttr that fails cannot pass for a file
        // without attributes, which reads as 0.
        unsigned attributes = 0xFFFF;
        EXPECT_TRUE(GetAttr(path, &attributes).ok()) << path.toStdString();
        return attributes;
    }

    TestMachine machine;
};

// The set is both what is given to SetAttr and what must be read back; the last two fields say
// where it went on the host.
struct StoredCase {
    const char *name;
    unsigned set;
    const char *stored; // user.DOSATTRIB afterwards, "" for none
    bool writable;      // the owner's write permission afterwards
};

class StoringAttributes : public AttributeMachine, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoringAttributes, ReadBackAsSetAndKeptWhereFileServersKeepThem)
{
    const StoredCase &c = GetParam();
    // From a file that has every attribute, so that each one must be cleared too.
    ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive).ok());
    // The lower-case path must reach the same file, as the lookup ignores case.
    ASSERT_TRUE(SetAttr("c:\\msdos.sys", c.set).ok());
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), c.set);
    const QString host = machine.hostPath("C/MSDOS.SYS");
    EXPECT_EQ(hostfiles::dosAttributeValue(host).toStdString(), c.stored);
    EXPECT_EQ(bool(hostfiles::mode(host) & 0200), c.writable);
}

// The stored number is the sum of hidden 2, system 4 and archive 0x20, so all three give 0x26.
// Read-only never enters it: the MSDOS.SYS case stores 0x6 and loses the write permission instead.
// Where none of the three is set, no value remains at all.
INSTANTIATE_TEST_SUITE_P(Sets, StoringAttributes, ::testing::Values(
    StoredCase{"Normal", AttributeNormal, "", true},
    StoredCase{"ReadOnly", AttributeReadOnly, "", false},
    StoredCase{"Hidden", AttributeHidden, "0x2", true},
    StoredCase{"System", AttributeSystem, "0x4", true},
    StoredCase{"Archive", AttributeArchive, "0x20", true},
    StoredCase{"HiddenSystemArchive", AttributeHidden | AttributeSystem | AttributeArchive, "0x26", true},
    StoredCase{"AsMsdosSysIs", AttributeReadOnly | AttributeHidden | AttributeSystem, "0x6", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AttributeMachine, SetFileAttributesSetsExactlyTheGivenSet)
{
    const unsigned all = AttributeReadOnly | AttributeHidden | AttributeSystem;
    ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", all).ok());
    // FILE_ATTRIBUTE_NORMAL is a bit of its own in Win32, yet it must read back as 0, not as that
    // bit.
    EXPECT_TRUE(SetFileAttributesA("C:\\MSDOS.SYS", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), 0u);

    ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", all).ok());
    EXPECT_TRUE(SetFileAttributesA("C:\\MSDOS.SYS", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(AttributeReadOnly));

    // The file is still read-only from the step before. The new set replaces that, and the normal
    // bit drops out beside another attribute.
    EXPECT_TRUE(SetFileAttributesA("C:\\MSDOS.SYS", FILE_ATTRIBUTE_NORMAL | AttributeHidden));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(AttributeHidden));
    EXPECT_FALSE(SetFileAttributesA("C:\\MISSING.SYS", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(AttributeMachine, ReadOnlyIsTheOwnersWritePermission)
{
    const QString host = machine.hostPath("C/MSDOS.SYS");
    ASSERT_TRUE(hostfiles::setMode(host, 0444));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(AttributeReadOnly));
    // Even for root, whom the permission does not stop.
    EXPECT_EQ(writeFileReplacing("C:\\MSDOS.SYS", "x").kind, ErrorKind::PathFileAccess);
    EXPECT_EQ(Kill("C:\\MSDOS.SYS").kind, ErrorKind::PathFileAccess);
    EXPECT_EQ(machine.readFile("C/MSDOS.SYS"), "[Options]\r\n");
    // The mode is changed on the host again, without the layer's help, so the attribute must be
    // read afresh and not remembered.
    ASSERT_TRUE(hostfiles::setMode(host, 0644));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), 0u);
}

TEST_F(AttributeMachine, ValuesWrittenByFileServersAreRead)
{
    const QString host = machine.hostPath("C/MSDOS.SYS");
    ASSERT_TRUE(hostfiles::setDosAttributeValue(host, "0x27"));
    // Read-only and the directory bit come from the file itself, not the stored value.
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(AttributeHidden | AttributeSystem | AttributeArchive));
    // The length is given so that the zero byte after the text belongs to the value; the text must
    // still be read as 0x20 + 2.
    ASSERT_TRUE(hostfiles::setDosAttributeValue(host, QByteArray("0x22\0", 5)));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(AttributeHidden | AttributeArchive));
    // A binary form this layer does not read counts as none.
    ASSERT_TRUE(hostfiles::setDosAttributeValue(host, QByteArray("\x03\x00\x00\x00\x11", 5)));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), 0u);
}

TEST_F(AttributeMachine, DotNamesAndFoldersCarryTheirAttributes)
{
    // Nothing is stored for this file: the leading dot alone makes it hidden.
    EXPECT_EQ(attributesOf("C:\\.profile"), unsigned(AttributeHidden));
    EXPECT_EQ(Dir("C:\\*.*"), QStringList({"MSDOS.SYS"}));
    EXPECT_EQ(attributesOf("C:\\Set"), unsigned(AttributeDirectory));
    EXPECT_EQ(attributesOf("C:\\"), unsigned(AttributeDirectory));
    ASSERT_TRUE(SetAttr("C:\\Set", AttributeHidden | AttributeDirectory).ok());
    EXPECT_EQ(attributesOf("C:\\Set"), unsigned(AttributeDirectory | AttributeHidden));
    // The folder is hidden by now, so asking for directories alone does not list it; the next call
    // asks for hidden names as well and gets it along with the dot file.
    EXPECT_EQ(Dir("C:\\*.*", AttributeDirectory), QStringList({"MSDOS.SYS"}));
    EXPECT_EQ(Dir("C:\\*.*", AttributeDirectory | AttributeHidden), QStringList({".profile", "MSDOS.SYS", "Set"}));
}

// A file system that keeps no user extended attributes: tmpfs on the kernels that CI
// runs. Where /dev/shm keeps them there is nothing to try.
TEST(AttributesWithoutExtendedAttributes, ClearingSucceedsAndHidingFails)
{
    // A fresh UUID keeps runs that go on at the same time out of each other's folders.
    const QString folder = QStringLiteral("/dev/shm/bootcur-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(folder))
        GTEST_SKIP() << "no /dev/shm";
    const QByteArray probe = QFile::encodeName(folder);
    // Tries the real operation on the folder, as support depends on the kernel. Success means
    // there is nothing to test, so the folder is removed before the skip.
    if (::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0) {
        QDir(folder).removeRecursively();
        GTEST_SKIP() << "/dev/shm keeps user extended attributes on this kernel";
    }
    TestMachine machine;
    machine.writeFile("machine.ini", "[Drives]\r\nR=" + probe + "\r\n");
    QFile file(folder + "/LOGO.SYS");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(machine.open());

    // Neither call needs a stored value: normal has none to keep and read-only is a permission.
    EXPECT_TRUE(SetFileAttributesA("R:\\LOGO.SYS", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(SetFileAttributesA("R:\\LOGO.SYS", FILE_ATTRIBUTE_READONLY));
    // Archive is let go without an error, but hidden and system are refused, as their loss would
    // show.
    EXPECT_EQ(SetAttr("R:\\LOGO.SYS", AttributeArchive).kind, ErrorKind::None);
    EXPECT_EQ(SetAttr("R:\\LOGO.SYS", AttributeHidden).kind, ErrorKind::PathFileAccess);
    EXPECT_EQ(SetAttr("R:\\LOGO.SYS", AttributeSystem | AttributeReadOnly).kind, ErrorKind::PathFileAccess);
    unsigned attributes = 0;
    // The archive call above replaced the read-only set, leaving the file writable. Reading 0 here
    // therefore shows that the refused system and read-only pair did not leave its read-only half
    // behind.
    ASSERT_TRUE(GetAttr("R:\\LOGO.SYS", &attributes).ok());
    EXPECT_EQ(attributes, 0u) << "a refused change leaves the file as it was";
    // A copy onto such a drive still works, without its archive attribute.
    EXPECT_TRUE(writeFileReplacing("R:\\new.ini", "x").ok());
    QDir(folder).removeRecursively();
}

} // namespace
