// The machines of the user's emulators, found from configurations written here as the
// emulators write them: which are offered, with which disk and Windows, which run, and
// why the others are left out.
#include "platform/emulators/MachineSearch.h"
#include "platform/emulators/WindowsProbe.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/ServedImages.h"
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace foundmachines;

namespace {

// Fixture whose look-ups take the search as an argument, because the tests keep each search in a
// local variable and one of them, DifferencingImages, runs two and compares different machines in
// them.
class MachineSearchTest : public SearchTest {
protected:

    // Gives null when no offered machine has the name, so a test asserts on the pointer before it
    // reads through it. The search is passed by reference and must stay alive while the pointer is
    // in use.
    const platform::FoundMachine *offered(const platform::MachineSearch &search, const QString &name)
    {
        return offeredNamed(search, name);
    }
    QString leftOut(const platform::MachineSearch &search, const QString &name) { return leftOutNamed(search, name); }
    QString everything(const platform::MachineSearch &search) { return searchLines(search); }
};

// One Windows 95 machine of each emulator, each on the disk format it keeps, each with
// a second, empty disk or a CD-ROM beside: the right disk is C: and the guest is named.
TEST_F(MachineSearchTest, FindsAWindows95MachineOfEachEmulator)
{
    // The settings name the disk by its bare file name, so the full path expected below holds only
    // if that name is resolved against the folder of the .vbox file, spaces in both included.
    const QString vms = home + QStringLiteral("/VirtualBox VMs/Old 95");
    ASSERT_TRUE(makeWindowsDiskAs(vms + QStringLiteral("/Old 95.vdi"), QStringLiteral("vdi")));
    // The disk's id stands here twice, once as the attached disk and once in its hard disk entry.
    // The two must agree, since the attachment leads to the file through that id.
    write(vms + QStringLiteral("/Old 95.vbox"),
          vbox(QStringLiteral("Old 95"), QStringLiteral("11111111-2222-3333-4444-555555555555"), QStringLiteral("Windows95"),
               QStringLiteral("aaaaaaaa-0000-0000-0000-000000000001"),
               QString::fromUtf8(hardDisk(QStringLiteral("aaaaaaaa-0000-0000-0000-000000000001"), QStringLiteral("Old 95.vdi"),
                                          QStringLiteral("VDI")))));
    // Registered elsewhere too: the registry names it, and it is listed once.
    write(machine.configFolder() + QStringLiteral("/VirtualBox/VirtualBox.xml"),
          virtualBoxRegistry({vms + QStringLiteral("/Old 95.vbox")}));

    const QString vmware = home + QStringLiteral("/vmware/Win95");
    ASSERT_TRUE(makeWindowsDiskAs(vmware + QStringLiteral("/Win95.vmdk"), QStringLiteral("vmdk")));
    write(vmware + QStringLiteral("/Win95.vmx"), vmx(QStringLiteral("Windows 95 VMware"), QStringLiteral("win95"), QStringLiteral("Win95.vmdk")));

    const QString images = home + QStringLiteral("/images");
    ASSERT_TRUE(makeWindowsDiskAs(images + QStringLiteral("/w95.qcow2"), QStringLiteral("qcow2")));
    // Unlike the two machines above, this one names its disk by a full path, and the image lies in
    // a folder apart from its configuration. Only the domain file leads to it.
    write(machine.configFolder() + QStringLiteral("/libvirt/qemu/win95.xml"),
          domain(QStringLiteral("win95"), QStringLiteral("6f1b5e1c-0000-4000-8000-000000000095"),
                 QStringLiteral("http://microsoft.com/win/95"), images + QStringLiteral("/w95.qcow2"), QStringLiteral("qcow2")));

    // No extra folder is passed, so what is found comes from the places the emulators use
    // themselves.
    const platform::MachineSearch search = platform::searchMachines();
    struct Expected {
        const char *name, *emulator, *disk, *format, *id;
    };
    // Disk paths are written relative to the home folder and completed in the loop. Ids are
    // expected in the form of each emulator: VirtualBox's gains braces around the bare id given
    // above, VMware's is spaced pairs of hex digits, libvirt's is the plain UUID.
    const Expected expected[] = {
        {"Old 95", "VirtualBox", "VirtualBox VMs/Old 95/Old 95.vdi", "vdi", "{11111111-2222-3333-4444-555555555555}"},
        {"Windows 95 VMware", "VMware", "vmware/Win95/Win95.vmdk", "vmdk", "56 4d 12 34 56 78 9a bc-de f0 12 34 56 78 9a bc"},
        {"win95", "libvirt", "images/w95.qcow2", "qcow2", "6f1b5e1c-0000-4000-8000-000000000095"},
    };
    // The exact count is what catches a machine listed twice, such as Old 95, which is reached
    // both from its folder and from the registry. The loop alone would pass with a duplicate
    // there.
    ASSERT_EQ(search.offered.size(), std::size(expected)) << everything(search).toStdString();
    for (const Expected &e : expected) {
        const platform::FoundMachine *found = offered(search, QString::fromUtf8(e.name));
        ASSERT_NE(found, nullptr) << e.name << "\n" << everything(search).toStdString();
        EXPECT_EQ(found->emulator, QString::fromUtf8(e.emulator));
        EXPECT_EQ(found->windows, QStringLiteral("Windows 95"));
        // The name must come from the guest type in the configuration. A machine without one is
        // marked MsdosSys instead, as the test for unnamed guests expects.
        EXPECT_EQ(found->windowsSource, platform::WindowsSource::Configuration);
        EXPECT_EQ(found->systemDisk()->path, home + QLatin1Char('/') + QString::fromUtf8(e.disk));
        EXPECT_EQ(found->systemDisk()->format, QString::fromUtf8(e.format));
        EXPECT_EQ(found->id, QString::fromUtf8(e.id));
        EXPECT_EQ(found->cdroms, 1) << e.name;
        EXPECT_TRUE(found->running.isEmpty()) << found->running.toStdString();
    }
}

TEST_F(MachineSearchTest, GuestNamesOfEachEmulator)
{
    // Three spellings of the same guests are mixed: VirtualBox's Windows95, VMware's win95 and the
    // libosinfo address that libvirt stores. The NT, XP, 2000 and Ubuntu rows guard against a
    // match on the mere word Windows or win.
    const struct {
        const char *guest, *windows;
    } cases[] = {
        {"Windows95", "Windows 95"}, {"win95", "Windows 95"}, {"Windows98", "Windows 98"}, {"win98", "Windows 98"},
        {"WindowsMe", "Windows ME"}, {"winMe", "Windows ME"}, {"http://microsoft.com/win/95", "Windows 95"},
        {"http://microsoft.com/win/98", "Windows 98"}, {"http://microsoft.com/win/me", "Windows ME"},
        {"WindowsNT4", ""}, {"winXPPro", ""}, {"Ubuntu_64", ""}, {"http://microsoft.com/win/2k", ""}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::windowsOfGuest(QString::fromUtf8(c.guest)), QString::fromUtf8(c.windows)) << c.guest;
}

TEST_F(MachineSearchTest, WinVerTellsWhichWindows)
{
    // The build number decides, not just the version before it: 4.10.1998 is Windows 98 while
    // 4.10.2222 is its Second Edition. A build not known by name, 4.10.2000, keeps its number in
    // the result instead of being rounded to a neighbour.
    const struct {
        const char *winVer, *windows;
    } cases[] = {
        {"", "Windows 95"},           {"4.00.950", "Windows 95"},    {"4.00.1111", "Windows 95 OSR2"},
        {"4.10.1998", "Windows 98"}, {"4.10.2222", "Windows 98 SE"}, {"4.90.3000", "Windows ME"},
        {"4.10.2000", "Windows 4.10.2000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::windowsOfWinVer(QString::fromUtf8(c.winVer)), QString::fromUtf8(c.windows)) << c.winVer;
}

// No guest named: the disk's MSDOS.SYS, IO.SYS and WIN.COM tell; a disk without them, or
// with DOS alone, is no Windows.
TEST_F(MachineSearchTest, MsdosSysTellsWhereNoGuestIsNamed)
{
    // This folder is handed to the search, which takes images in it as machines of their own,
    // named after the file without its extension: deep/er/se.img is looked up as "se", so
    // subfolders are searched too.
    const QString folder = home + QStringLiteral("/disks");
    ASSERT_TRUE(makeWindowsDisk(folder + QStringLiteral("/games98.img"), "4.10.1998"));
    ASSERT_TRUE(makeWindowsDisk(folder + QStringLiteral("/deep/er/se.img"), "4.10.2222"));
    ASSERT_TRUE(diskimages::makePartitionedFat16(folder + QStringLiteral("/dos.img"), 20));
    ASSERT_TRUE(diskimages::putFile(folder + QStringLiteral("/dos.img"), diskimages::partitionOffset, QStringLiteral("::/IO.SYS"), "io"));
    // The length is given because the data holds zero bytes; without it the array would end after
    // "MZ". The 10 bytes are 2 letters, 2 zeros and the 6 of "kernel". They stand for a DOS
    // program file, where Windows 95 and later keep readable settings under the same name.
    ASSERT_TRUE(diskimages::putFile(folder + QStringLiteral("/dos.img"), diskimages::partitionOffset,
                                    QStringLiteral("::/MSDOS.SYS"), QByteArray("MZ\0\0kernel", 10)));
    // A libvirt machine with no libosinfo id holding Windows 98 too.
    write(machine.configFolder() + QStringLiteral("/libvirt/qemu/plain.xml"),
          domain(QStringLiteral("plain"), QStringLiteral("6f1b5e1c-0000-4000-8000-000000000098"), QString(),
                 folder + QStringLiteral("/games98.img"), QStringLiteral("raw")));

    // games98.img is now reachable in two ways, through the libvirt domain and through this
    // folder, which sets up the check for double listing below.
    const platform::MachineSearch search = platform::searchMachines({folder});
    const platform::FoundMachine *plain = offered(search, QStringLiteral("plain"));
    ASSERT_NE(plain, nullptr) << everything(search).toStdString();
    EXPECT_EQ(plain->windows, QStringLiteral("Windows 98"));
    // The domain was written without a guest id, so the version had to be read from the disk, and
    // the source says so.
    EXPECT_EQ(plain->windowsSource, platform::WindowsSource::MsdosSys);
    const platform::FoundMachine *se = offered(search, QStringLiteral("se"));
    ASSERT_NE(se, nullptr) << everything(search).toStdString();
    EXPECT_EQ(se->windows, QStringLiteral("Windows 98 SE"));
    EXPECT_TRUE(platform::machineLine(*se).contains(QLatin1String("Windows 98 SE (from MSDOS.SYS)")));
    // The folder's image is the libvirt machine's disk: listed once, as libvirt's.
    EXPECT_TRUE(leftOut(search, QStringLiteral("games98")).contains(QLatin1String("plain (libvirt)")));
    // IO.SYS and MSDOS.SYS are both present on this disk, so their mere presence must not be
    // enough to call it Windows.
    EXPECT_TRUE(leftOut(search, QStringLiteral("dos")).startsWith(QLatin1String("not Windows 95, 98 or ME")));
}

TEST_F(MachineSearchTest, ALinuxMachineIsLeftOut)
{
    const QString vms = home + QStringLiteral("/VirtualBox VMs/Ubuntu");
    // Not FAT: what an ext4 disk holds, as far as the finder cares.
    write(vms + QStringLiteral("/Ubuntu.img"), QByteArray(2 * 1024 * 1024, '\x5a'));
    write(vms + QStringLiteral("/Ubuntu.vbox"),
          vbox(QStringLiteral("Ubuntu"), QStringLiteral("11111111-2222-3333-4444-666666666666"), QStringLiteral("Ubuntu_64"),
               QStringLiteral("bbbbbbbb-0000-0000-0000-000000000001"),
               QString::fromUtf8(hardDisk(QStringLiteral("bbbbbbbb-0000-0000-0000-000000000001"), QStringLiteral("Ubuntu.img"),
                                          QStringLiteral("RAW")))));
    const platform::MachineSearch search = platform::searchMachines();
    EXPECT_TRUE(search.offered.empty()) << everything(search).toStdString();
    // The reason quotes the guest as the settings spell it, Ubuntu_64, so the user can tell which
    // setting led to the refusal.
    EXPECT_EQ(leftOut(search, QStringLiteral("Ubuntu")), QStringLiteral("not Windows 95, 98 or ME (its guest is Ubuntu_64)"));
}

// A running machine is known by its emulator's lock folder, libvirt's pid file, or a
// process that has its disk open; it is listed, as running.
TEST_F(MachineSearchTest, RunningMachinesAreListedAsRunning)
{
    const QString vmware = home + QStringLiteral("/vmware/Locked");
    ASSERT_TRUE(makeWindowsDisk(vmware + QStringLiteral("/Locked.img")));
    write(vmware + QStringLiteral("/Locked.vmx"), vmx(QStringLiteral("Locked"), QStringLiteral("win95"), QStringLiteral("Locked.img")));
    // An empty folder is enough: its being there beside the .vmx file is the sign, not anything in
    // it.
    QDir().mkpath(vmware + QStringLiteral("/Locked.vmx.lck"));

    const QString images = home + QStringLiteral("/images");
    ASSERT_TRUE(makeWindowsDisk(images + QStringLiteral("/pid.img")));
    ASSERT_TRUE(makeWindowsDisk(images + QStringLiteral("/held.img")));
    write(machine.configFolder() + QStringLiteral("/libvirt/qemu/pid.xml"),
          domain(QStringLiteral("pid"), QStringLiteral("6f1b5e1c-0000-4000-8000-000000000001"), QStringLiteral("http://microsoft.com/win/95"),
                 images + QStringLiteral("/pid.img"), QStringLiteral("raw")));
    // The test's own process id is used because that process is certain to be alive during the
    // search. The file carries the name of the domain, pid.
    write(home + QStringLiteral("/run/libvirt/qemu/run/pid.pid"), QByteArray::number(::getpid()));
    write(machine.configFolder() + QStringLiteral("/libvirt/qemu/held.xml"),
          domain(QStringLiteral("held"), QStringLiteral("6f1b5e1c-0000-4000-8000-000000000002"), QStringLiteral("http://microsoft.com/win/95"),
                 images + QStringLiteral("/held.img"), QStringLiteral("raw")));
    // A stale pid file (a process long gone) says nothing.
    write(home + QStringLiteral("/run/libvirt/qemu/run/held.pid"), "999999999");
    QProcess holder;
    // The shell opens the image on descriptor 3, reports it, then becomes sleep through exec,
    // which keeps both the process id and the open descriptor. In the arguments after the script,
    // the second "sh" is $0 and the image path is $1.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo open; exec sleep 60"),
                                        QStringLiteral("sh"), images + QStringLiteral("/held.img")});
    // The word "open" is printed after the redirection, so once it arrives the disk is held.
    // Searching without this wait would race with the start of the shell.
    ASSERT_TRUE(holder.waitForReadyRead(10000));

    const platform::MachineSearch search = platform::searchMachines();
    // The id is taken before the process is ended, because QProcess reports 0 once nothing runs.
    // The process is then ended ahead of the assertions, which may leave the test early.
    const qint64 holderId = holder.processId();
    holder.kill();
    holder.waitForFinished();
    for (const char *name : {"Locked", "pid", "held"}) {
        const platform::FoundMachine *found = offered(search, QString::fromUtf8(name));
        ASSERT_NE(found, nullptr) << name << everything(search).toStdString();
        EXPECT_FALSE(found->running.isEmpty()) << name;
        EXPECT_TRUE(platform::machineLine(*found).contains(QLatin1String(", running: "))) << name;
    }
    // Each machine must be recognised by its own sign, so the reasons are checked one by one; a
    // general "running" could hide one way of detection standing in for another.
    EXPECT_TRUE(offered(search, QStringLiteral("Locked"))->running.contains(QLatin1String("Locked.vmx.lck")));
    EXPECT_TRUE(offered(search, QStringLiteral("pid"))->running.contains(QLatin1String("pid.pid")));
    // The holder is named by its pid: it may be the shell yet, or sleep already.
    EXPECT_TRUE(offered(search, QStringLiteral("held"))->running.startsWith(QStringLiteral("process %1 (").arg(holderId))
                && offered(search, QStringLiteral("held"))->running.endsWith(QLatin1String(") has its disk open")))
        << offered(search, QStringLiteral("held"))->running.toStdString();
}

// A snapshot's differencing VDI, which QEMU would read without its parent, is refused by
// its header and by the registry that names the parent; a VMDK delta is opened through
// QEMU, which follows its parentFileNameHint.
TEST_F(MachineSearchTest, DifferencingImages)
{
    const QString vms = home + QStringLiteral("/VirtualBox VMs/Snap");
    ASSERT_TRUE(makeWindowsDiskAs(vms + QStringLiteral("/Snap.vdi"), QStringLiteral("vdi")));
    const QString child = vms + QStringLiteral("/Snapshots/{cccccccc-0000-0000-0000-000000000002}.vdi");
    QDir().mkpath(vms + QStringLiteral("/Snapshots"));
    // The child is a full copy of a good Windows 95 disk, so it would read well if opened. Its
    // refusal can therefore come only from what the header and the registry say about it.
    ASSERT_TRUE(QFile::copy(vms + QStringLiteral("/Snap.vdi"), child));
    {
        // The braces close the file, and so write out the change, before the child is copied again
        // and searched.
        QFile header(child);
        ASSERT_TRUE(header.open(QIODevice::ReadWrite));
        header.seek(76);
        // These four bytes, the number 4 in little-endian order, are the image type in the VDI
        // header and mark a differencing image. The length is explicit because three of them are
        // zero.
        header.write(QByteArray("\x04\0\0\0", 4));
    }
    // The child's entry is nested inside its parent's, and the machine is attached to the child,
    // whose id ends in 2. The nesting is what tells which file lies beneath.
    write(vms + QStringLiteral("/Snap.vbox"),
          vbox(QStringLiteral("Snap"), QStringLiteral("11111111-2222-3333-4444-777777777777"), QStringLiteral("Windows95"),
               QStringLiteral("cccccccc-0000-0000-0000-000000000002"),
               QString::fromUtf8(hardDisk(QStringLiteral("cccccccc-0000-0000-0000-000000000001"), QStringLiteral("Snap.vdi"), QStringLiteral("VDI"),
                                          QString::fromUtf8(hardDisk(QStringLiteral("cccccccc-0000-0000-0000-000000000002"),
                                                                     QStringLiteral("Snapshots/{cccccccc-0000-0000-0000-000000000002}.vdi"),
                                                                     QStringLiteral("VDI")))))));
    // The same child on its own, in a folder: its header says what it is.
    const QString loose = home + QStringLiteral("/loose");
    QDir().mkpath(loose);
    // No .vbox file goes with this copy, so nothing but the header can give it away.
    ASSERT_TRUE(QFile::copy(child, loose + QStringLiteral("/child.vdi")));

    const platform::MachineSearch search = platform::searchMachines({loose});
    // With the registry at hand the reason can name both files by path. The loose copy below has
    // only the parent's id to show, hence the text there that stops at the opening brace.
    EXPECT_EQ(leftOut(search, QStringLiteral("Snap")),
              QStringLiteral("its disk %1 is a snapshot's differencing image over %2, which Bootcurator cannot open whole")
                  .arg(child, vms + QStringLiteral("/Snap.vdi")));
    EXPECT_TRUE(leftOut(search, QStringLiteral("child")).contains(QLatin1String("is a differencing VDI image, a layer over the VirtualBox disk {")))
        << leftOut(search, QStringLiteral("child")).toStdString();

    // The skip returns from the test here, so the VDI checks above still count on a host that
    // cannot serve images; only the VMDK part depends on it.
    if (const QString why = servedimages::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString vmware = home + QStringLiteral("/vmware/Delta");
    ASSERT_TRUE(makeWindowsDiskAs(vmware + QStringLiteral("/Delta.vmdk"), QStringLiteral("vmdk"), "4.10.1998"));
    // The delta is created empty over Delta.vmdk, named without a folder, so it is resolved beside
    // the delta. Windows can be found through it only if reads fall through to the parent.
    ASSERT_TRUE(diskimages::run(QStringLiteral("qemu-img"), {QStringLiteral("create"), QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("vmdk"),
                                                            QStringLiteral("-b"), QStringLiteral("Delta.vmdk"), QStringLiteral("-F"), QStringLiteral("vmdk"),
                                                            vmware + QStringLiteral("/Delta-000001.vmdk")})
                    .ok);
    // The guest "other" names no Windows, which forces the search to look at the disk itself.
    write(vmware + QStringLiteral("/Delta.vmx"), vmx(QStringLiteral("Delta"), QStringLiteral("other"), QStringLiteral("Delta-000001.vmdk")));
    const platform::MachineSearch served = platform::searchMachines();
    const platform::FoundMachine *delta = offered(served, QStringLiteral("Delta"));
    ASSERT_NE(delta, nullptr) << everything(served).toStdString();
    EXPECT_EQ(delta->systemDisk()->parent, vmware + QStringLiteral("/Delta.vmdk"));
    // Read through the delta, the parent's Windows 98 is there.
    EXPECT_EQ(delta->windows, QStringLiteral("Windows 98"));
}

// A disk of a format QEMU keeps needs FUSE to be read; without it the machine is listed
// with that reason.
TEST_F(MachineSearchTest, NoFuseDeviceIsSaid)
{
    const QString image = home + QStringLiteral("/w.qcow2");
    ASSERT_TRUE(makeWindowsDiskAs(image, QStringLiteral("qcow2")));
    // Only the path is filled in, yet the message expected below says qcow2, so the format has to
    // be worked out from the image file.
    platform::FoundDisk disk;
    disk.path = image;
    platform::ServingTools tools;
    // A path that does not exist replaces the host's device, so the outcome is the same on hosts
    // that do have FUSE.
    tools.fuseDevice = home + QStringLiteral("/no-fuse-here");
    EXPECT_EQ(platform::probeWindows(disk, tools).problem, QStringLiteral("this host cannot serve qcow2 images (no FUSE device)"));
}

// Users' files, old or hand-edited or broken: each gets its line, none stops the search.
TEST_F(MachineSearchTest, BadConfigurationsEachGetALine)
{
    const QString vms = home + QStringLiteral("/VirtualBox VMs");
    const QString disks = home + QStringLiteral("/disks");
    ASSERT_TRUE(makeWindowsDisk(disks + QStringLiteral("/shared.img")));
    // Writes settings that differ only in name, machine id and disk location. The id's last group
    // is a hash of the name cut to 12 decimal digits and padded with zeros, so a remainder of 42
    // gives 000000000042. The disk id may repeat, as each file has its own registry.
    const auto oneDisk = [&](const QString &name, const QString &location) {
        return vbox(name, QStringLiteral("11111111-2222-3333-4444-%1").arg(qHash(name) % 1000000000000ull, 12, 10, QLatin1Char('0')),
                    QStringLiteral("Windows95"), QStringLiteral("dddddddd-0000-0000-0000-000000000001"),
                    QString::fromUtf8(hardDisk(QStringLiteral("dddddddd-0000-0000-0000-000000000001"), location, QStringLiteral("RAW"))));
    };
    write(vms + QStringLiteral("/Broken/Broken.vbox"), "<?xml version=\"1.0\"?>\n<VirtualBox><Machine name=\"Broken\"");
    // 5 MiB of blanks is over the 4 MiB limit, and the expected reason speaks of size, not of XML:
    // the file is turned down before it is parsed.
    write(vms + QStringLiteral("/Huge/Huge.vbox"), QByteArray(5 * 1024 * 1024, ' '));
    // Two steps up from the Relative folder is the home folder, so this names the same image as
    // Second does by its full path. The two spellings must be seen as one disk.
    write(vms + QStringLiteral("/Relative/Relative.vbox"), oneDisk(QStringLiteral("Relative"), QStringLiteral("../../disks/shared.img")));
    write(vms + QStringLiteral("/Second/Second.vbox"), oneDisk(QStringLiteral("Second"), disks + QStringLiteral("/shared.img")));
    write(vms + QStringLiteral("/FromWindows/FromWindows.vbox"),
          oneDisk(QStringLiteral("FromWindows"), QStringLiteral("C:\\Users\\me\\VirtualBox VMs\\w95\\w95.vdi")));
    write(vms + QStringLiteral("/Missing/Missing.vbox"), oneDisk(QStringLiteral("Missing"), QStringLiteral("gone.vdi")));
    // A folder bearing the image's name: that something exists at the path must not be enough to
    // accept it.
    QDir().mkpath(vms + QStringLiteral("/Folder/disk.img"));
    write(vms + QStringLiteral("/Folder/Folder.vbox"), oneDisk(QStringLiteral("Folder"), QStringLiteral("disk.img")));
    // Reading /dev/zero has no end, so the kind of file has to be checked before its content is
    // looked at.
    write(vms + QStringLiteral("/Device/Device.vbox"), oneDisk(QStringLiteral("Device"), QStringLiteral("/dev/zero")));
    // Links that loop: a folder into itself, a settings file naming itself.
    QDir().mkpath(vms + QStringLiteral("/Loop"));
    ASSERT_TRUE(QFile::link(vms + QStringLiteral("/Loop"), vms + QStringLiteral("/Loop/again")));
    // Opening a link that leads to itself fails in the system, which is why the reason expected
    // for Loop is only that it cannot be read.
    ASSERT_TRUE(QFile::link(vms + QStringLiteral("/Loop/Loop.vbox"), vms + QStringLiteral("/Loop/Loop.vbox")));
    // VirtualBox 2's settings: another namespace, disks attached by HardDiskAttachment.
    write(vms + QStringLiteral("/Old/Old.vbox"),
          "<?xml version=\"1.0\"?>\n<VirtualBox xmlns=\"http://www.innotek.de/VirtualBox-settings\" version=\"1.3-linux\">\n"
          "  <Machine uuid=\"{99999999-0000-0000-0000-000000000003}\" name=\"Old\" OSType=\"win95\">\n"
          "    <HardDisks><HardDisk uuid=\"{eeeeeeee-0000-0000-0000-000000000001}\" location=\"old.img\" format=\"VDI\"/></HardDisks>\n"
          "    <HardDiskAttachments><HardDiskAttachment hardDisk=\"{eeeeeeee-0000-0000-0000-000000000001}\" bus=\"IDE\" channel=\"0\" device=\"0\"/></HardDiskAttachments>\n"
          "  </Machine>\n</VirtualBox>\n");
    // The image is raw although the settings above call it VDI, and the machine is still expected
    // among those offered.
    ASSERT_TRUE(makeWindowsDisk(vms + QStringLiteral("/Old/old.img")));
    // VMware: a name in Windows-1252, a code page not known here, a Windows path.
    write(home + QStringLiteral("/vmware/Latin/Latin.vmx"),
          QByteArray(".encoding = \"windows-1252\"\ndisplayName = \"Caf\xe9 95\"\nguestOS = \"win95\"\n"
                     "ide0:0.present = \"TRUE\"\nide0:0.fileName = \"") + QFile::encodeName(disks) + "/latin.img\"\n");
    ASSERT_TRUE(makeWindowsDisk(disks + QStringLiteral("/latin.img")));
    // No disk is named here either, but the expected reason is the encoding, which must be settled
    // before the rest of the text can be relied on.
    write(home + QStringLiteral("/vmware/Klingon/Klingon.vmx"), ".encoding = \"x-klingon\"\ndisplayName = \"Klingon\"\n");
    write(home + QStringLiteral("/vmware/Away/Away.vmx"), vmx(QStringLiteral("Away"), QStringLiteral("win95"), QStringLiteral("D:\\VMs\\Away\\Away.vmdk")));
    // libvirt: broken XML.
    write(machine.configFolder() + QStringLiteral("/libvirt/qemu/bad.xml"), "<domain><name>bad</name><devices><disk></domain>");

    // One search covers the whole collection, so a file that stopped it would also cost the good
    // machines checked at the end.
    const platform::MachineSearch search = platform::searchMachines();
    const QString lines = everything(search);
    // Fragments are compared instead of whole lines, because the full reasons hold the test's home
    // folder or a position in the XML.
    const struct {
        const char *name, *said;
    } expected[] = {
        {"Broken", "cannot be read: its XML is broken (line"},
        {"Huge", "cannot be read: it is larger than 4 MiB"},
        {"Second", "is the one Relative (VirtualBox) names, listed there"},
        {"FromWindows", "its disk C:\\Users\\me\\VirtualBox VMs\\w95\\w95.vdi is a Windows path from another computer"},
        {"Missing", "/Missing/gone.vdi is missing"},
        {"Folder", "/Folder/disk.img is a folder, not a disk image"},
        {"Device", "its disk /dev/zero is a device, not a disk image file"},
        {"Loop", "cannot be read"},
        {"Klingon", "its .encoding \"x-klingon\" is not one this program reads"},
        {"Away", "its disk D:\\VMs\\Away\\Away.vmdk is a Windows path from another computer"},
        {"bad", "is broken (line"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows which of the reasons are
    // wrong.
    for (const auto &e : expected)
        EXPECT_TRUE(leftOut(search, QString::fromUtf8(e.name)).contains(QString::fromUtf8(e.said)))
            << e.name << ": " << leftOut(search, QString::fromUtf8(e.name)).toStdString() << "\n" << lines.toStdString();
    const platform::FoundMachine *relative = offered(search, QStringLiteral("Relative"));
    ASSERT_NE(relative, nullptr) << lines.toStdString();
    // The path must come out without its ../.. steps, equal to the plain one.
    EXPECT_EQ(relative->systemDisk()->path, disks + QStringLiteral("/shared.img"));
    EXPECT_NE(offered(search, QStringLiteral("Old")), nullptr) << lines.toStdString();
    // The single byte e9 in the file is é in Windows-1252. Read as UTF-8 it would be invalid, and
    // the look-up by this name would find nothing.
    EXPECT_NE(offered(search, QString::fromUtf8("Caf\u00e9 95")), nullptr) << lines.toStdString();
}

} // namespace
