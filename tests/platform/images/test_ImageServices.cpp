// The services of the platform layer on a drive inside a disk image, checked with
// mtools itself: what Windows sees of the volume, what each write leaves in it, and a
// volume that fsck finds clean afterwards.
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "platform/profile/ProfileFile.h"
#include "platform/programs/SystemInfo.h"
#include "tests/support/ImageMachine.h"
#include "tests/support/MsdosSys.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace platform;

namespace {

class ImageServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!machine.made())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        machine.put("::/MSDOS.SYS", msdosSys("Logo=1\r\n"));
        machine.attrib("::/MSDOS.SYS", {"+r", "+h", "+s"});
        machine.put("::/LOGO.SYS", "system start-up");
        machine.put("::/WINDOWS/LOGOW.SYS", "system waiting");
        // Made in this order, mtools numbers the aliases against the sorted order.
        machine.put("::/Program Files/Long Name B.bmp", "B");
        machine.put("::/Program Files/Long Name A.bmp", "A");
        machine.writeFile("D/Bootcur/Alpha/LOGO.SYS", "alpha start-up");
        ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
    }
    void TearDown() override
    {
        if (machine.made()) {
            EXPECT_EQ(machine.fsck(), "");
        }
    }
    ImageMachine machine;
};

TEST_F(ImageServices, DirGivesTheRealAttributesAndBothNamesResolve)
{
    const QList<DirectoryEntry> all = DirEntries("C:\\*.*", AttributeHidden | AttributeSystem | AttributeDirectory);
    QStringList seen;
    for (const DirectoryEntry &entry : all)
        seen.append(QString("%1:%2").arg(entry.name).arg(entry.attributes));
    EXPECT_EQ(seen, QStringList({"LOGO.SYS:32", "MSDOS.SYS:39", "Program Files:16", "WINDOWS:16"}));
    // Hidden and system files are left out unless asked for.
    EXPECT_EQ(Dir("C:\\*.SYS"), QStringList({"LOGO.SYS"}));
    EXPECT_EQ(Dir("c:\\program files\\*.bmp"), QStringList({"Long Name A.bmp", "Long Name B.bmp"}));
    // The aliases are the volume's own, not the ones Windows would make from sorted order.
    QString shortPath;
    const unsigned length = GetShortPathNameA("C:\\Program Files\\Long Name A.bmp", shortPath, 260);
    EXPECT_EQ(shortPath.left(length), "C:\\PROGRA~1\\LONGNA~2.BMP");
    QByteArray bytes;
    ASSERT_TRUE(readFile("C:\\PROGRA~1\\LONGNA~1.BMP", &bytes).ok());
    EXPECT_EQ(bytes, "B");
}

TEST_F(ImageServices, CopiesInOutAndWithinTheImage)
{
    ASSERT_TRUE(FileCopy("D:\\Bootcur\\Alpha\\LOGO.SYS", "C:\\LOGO.SYS").ok());
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "alpha start-up");
    EXPECT_EQ(machine.attributes("::/LOGO.SYS"), "A          ::/LOGO.SYS");
    ASSERT_TRUE(FileCopy("C:\\WINDOWS\\LOGOW.SYS", "D:\\Bootcur\\Alpha\\LOGOW.SYS").ok());
    EXPECT_EQ(machine.readFile("D/Bootcur/Alpha/LOGOW.SYS"), "system waiting");
    ASSERT_TRUE(FileCopy("C:\\WINDOWS\\LOGOW.SYS", "C:\\WINDOWS\\logos.sys").ok());
    EXPECT_EQ(machine.bytes("::/WINDOWS/LOGOS.SYS"), "system waiting");
    EXPECT_EQ(Dir("C:\\WINDOWS\\*.*"), QStringList({"logos.sys", "LOGOW.SYS"}));
    // The same file by another spelling is refused, untouched.
    EXPECT_EQ(FileCopy("C:\\WINDOWS\\LOGOW.SYS", "c:\\windows\\logow.sys").number(), 70);
    EXPECT_EQ(FileCopy("C:\\MSDOS.SYS", "C:\\LOGO.SYS").ok(), true);
    EXPECT_EQ(FileCopy("C:\\LOGO.SYS", "C:\\MSDOS.SYS").number(), 75);
    EXPECT_EQ(FileCopy("C:\\LOGO.SYS", "C:\\Nowhere\\LOGO.SYS").number(), 76);
}

TEST_F(ImageServices, DeletesMakesAndRenames)
{
    ASSERT_TRUE(MkDir("C:\\Program Files\\New Set").ok());
    EXPECT_EQ(MkDir("C:\\PROGRAM FILES\\new set").number(), 75);
    ASSERT_TRUE(FileCopy("C:\\LOGO.SYS", "C:\\Program Files\\New Set\\LOGO.SYS").ok());
    EXPECT_EQ(RmDir("C:\\Program Files\\New Set").number(), 75);
    ASSERT_TRUE(Name("C:\\Program Files\\New Set", "C:\\Program Files\\Renamed [1] Set").ok());
    EXPECT_EQ(machine.bytes("::/Program Files/Renamed \\[1\\] Set/LOGO.SYS"), "system start-up");
    EXPECT_EQ(Name("C:\\Program Files\\Renamed [1] Set", "C:\\WINDOWS").number(), 58);
    ASSERT_TRUE(Kill("C:\\Program Files\\Renamed [1] Set\\*.*").ok());
    ASSERT_TRUE(RmDir("C:\\Program Files\\Renamed [1] Set").ok());
    EXPECT_EQ(Dir("C:\\Program Files\\*.*", AttributeDirectory),
              QStringList({".", "..", "Long Name A.bmp", "Long Name B.bmp"}));
    // Read-only, hidden and system files are not deleted.
    EXPECT_EQ(Kill("C:\\MSDOS.SYS").number(), 53);
    ASSERT_TRUE(SetAttr("C:\\LOGO.SYS", AttributeReadOnly).ok());
    EXPECT_EQ(Kill("C:\\LOGO.SYS").number(), 75);
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "system start-up");
}

TEST_F(ImageServices, AttributesAreTheVolumesOwn)
{
    unsigned attributes = 0;
    ASSERT_TRUE(GetAttr("C:\\MSDOS.SYS", &attributes).ok());
    EXPECT_EQ(attributes, unsigned(AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive));
    ASSERT_TRUE(SetFileAttributesA("C:\\MSDOS.SYS", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(machine.attributes("::/MSDOS.SYS"), "::/MSDOS.SYS");
    ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", AttributeHidden | AttributeSystem).ok());
    EXPECT_EQ(machine.attributes("::/MSDOS.SYS"), "SH      ::/MSDOS.SYS");
}

TEST_F(ImageServices, AProfileWriteChangesOnlyItsLine)
{
    ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", AttributeHidden | AttributeSystem).ok());
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Logo", 7, "C:\\MSDOS.SYS"), 1);
    QString windows;
    const unsigned length = GetWindowsDirectoryA(windows, 260);
    EXPECT_EQ(windows.left(length), "C:\\WINDOWS");
    ASSERT_TRUE(WritePrivateProfileStringA("Options", "Logo", "0", "C:\\MSDOS.SYS"));
    EXPECT_EQ(machine.bytes("::/MSDOS.SYS"), msdosSys("Logo=0\r\n"));
    // The file keeps its attributes.
    EXPECT_EQ(machine.attributes("::/MSDOS.SYS"), "SH      ::/MSDOS.SYS");
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Logo", 7, "C:\\MSDOS.SYS"), 0);
}

TEST_F(ImageServices, AFailedWriteLeavesTheOldFileWhole)
{
    // A file-size limit stops the host copy that a write into the image starts from.
    const QByteArray large(64 * 1024, 'x');
    machine.writeFile("D/Bootcur/large.bin", large);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Status copied = FileCopy("D:\\Bootcur\\large.bin", "C:\\LOGO.SYS");
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(copied.number(), 61);
    EXPECT_EQ(copied.error, EFBIG);
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "system start-up");

    // A volume too full for the new bytes: the tool's own words come with the kind.
    const QByteArray huge(48 << 20, 'y');
    machine.writeFile("D/Bootcur/huge.bin", huge);
    const Status full = FileCopy("D:\\Bootcur\\huge.bin", "C:\\LOGO.SYS");
    EXPECT_EQ(full.number(), 61);
    EXPECT_EQ(full.error, ENOSPC);
    EXPECT_TRUE(full.said.startsWith("mcopy")) << full.said.toStdString();
    EXPECT_TRUE(full.reason().contains("Disk full", Qt::CaseInsensitive)) << full.reason().toStdString();
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "system start-up");
    EXPECT_EQ(Dir("C:\\*.*", AttributeHidden | AttributeSystem),
              QStringList({"LOGO.SYS", "MSDOS.SYS"}));
}

// Sets or clears the immutable flag of a host file; false where the file system or the
// user may not.
bool setImmutable(const QString &file, bool immutable)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

TEST_F(ImageServices, AnImageThatCannotBeWrittenLosesNothing)
{
    if (!setImmutable(machine.image(), true))
        GTEST_SKIP() << "the file system here keeps no immutable flag";
    const Status copied = FileCopy("D:\\Bootcur\\Alpha\\LOGO.SYS", "C:\\LOGO.SYS");
    const Status made = MkDir("C:\\NEW");
    const Status written = writeFileReplacing("C:\\WINDOWS\\LOGOW.SYS", "new");
    setImmutable(machine.image(), false);
    EXPECT_EQ(copied.number(), 75);
    EXPECT_EQ(made.number(), 75);
    EXPECT_EQ(written.number(), 75);
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "system start-up");
    EXPECT_EQ(machine.bytes("::/WINDOWS/LOGOW.SYS"), "system waiting");
    EXPECT_EQ(Dir("C:\\*.*", AttributeDirectory), QStringList({"LOGO.SYS", "Program Files", "WINDOWS"}));
}

TEST_F(ImageServices, AChangeMadeOutsideIsSeen)
{
    EXPECT_EQ(Dir("C:\\WINDOWS\\*.*"), QStringList({"LOGOW.SYS"}));
    machine.put("::/WINDOWS/LOGOS.SYS", "made by another program");
    EXPECT_EQ(Dir("C:\\WINDOWS\\*.*"), QStringList({"LOGOS.SYS", "LOGOW.SYS"}));
}

TEST_F(ImageServices, TheImageHasNoHostPathsInside)
{
    EXPECT_EQ(hostPathOf("C:\\LOGO.SYS"), "");
    // The image file itself is a file of the host, seen on Z: only.
    EXPECT_TRUE(windowsPathOfHostPath(machine.image()).startsWith("Z:\\"));
    EXPECT_EQ(windowsPathOfHostPath(machine.hostPath("D/Bootcur")), "D:\\Bootcur");
    // The organizer goes to the first drive that is a folder.
    EXPECT_EQ(programDriveFolder(), QFileInfo(machine.hostPath("D")).canonicalFilePath());
}

} // namespace
