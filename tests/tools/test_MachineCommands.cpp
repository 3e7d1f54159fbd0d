// bootcurator --machines and --machine NAME, as the installed command and tools/run start
// them (hostpath --start-organizer): the list, a running machine refused, and the
// organizer's random mode changing the pictures inside a VirtualBox machine's own disk.
#include "platform/pictures/BitmapWriter.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/ServedImages.h"
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace foundmachines;

namespace {

// The rename test rewrites the configuration under another name and keeps this uuid, so it is what
// lets the machine be recognised. Changing it between two writeVbox() calls would describe a
// different machine.
const QString Uuid = QStringLiteral("11111111-2222-3333-4444-000000000095");
// Used twice in the .vbox, for the disk's own entry and for the machine's reference to it, so the
// two must stay the same.
const QString DiskUuid = QStringLiteral("aaaaaaaa-0000-0000-0000-000000000095");

// SetUp() lays out three machines for each test: a Windows 95 VirtualBox machine that can be
// opened, a Linux one that should be left out, and a VMware one that looks busy. Tests then start
// the command as a separate process with bootcurator() and judge it by exit code, messages and
// what it left in the data folder, the configuration folder and the disk images. Nothing is called
// in-process, so state passes from one run to the next only through those files.
class MachineCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running, so no test meets half-made
        // disks.
        if (!diskimages::toolsPresent())
            GTEST_SKIP() << "mtools, dosfstools or sfdisk missing";
        // The disk QEMU serves where it can, a raw one elsewhere.
        format = servedimages::unavailable().isEmpty() ? QStringLiteral("vdi") : QStringLiteral("raw");
        vms = machine.homeFolder() + QStringLiteral("/VirtualBox VMs/Win95");
        // A raw disk gets the extension img and any other format its own name: Win95.img or
        // Win95.vdi.
        disk = vms + QStringLiteral("/Win95.") + (format == QLatin1String("raw") ? QStringLiteral("img") : format);
        ASSERT_TRUE(format == QLatin1String("raw") ? makeWindowsDisk(disk) : makeWindowsDiskAs(disk, format));
        // Needs disk and format, which go into the configuration, so it comes after both are set.
        writeVbox(QStringLiteral("Win95"));
        // A Linux machine, and a VMware machine that runs now.
        write(machine.homeFolder() + QStringLiteral("/VirtualBox VMs/Linux/Linux.vbox"),
              vbox(QStringLiteral("Linux"), QStringLiteral("11111111-2222-3333-4444-000000000001"), QStringLiteral("Debian_64"),
                   QStringLiteral("bbbbbbbb-0000-0000-0000-000000000001"),
                   QString::fromUtf8(hardDisk(QStringLiteral("bbbbbbbb-0000-0000-0000-000000000001"), QStringLiteral("linux.img"), QStringLiteral("RAW")))));
        // One MiB of filler and no file system: this machine is expected to be judged by its guest
        // type, Debian_64, not by what its disk holds.
        write(machine.homeFolder() + QStringLiteral("/VirtualBox VMs/Linux/linux.img"), QByteArray(1 << 20, 'x'));
        const QString running = machine.homeFolder() + QStringLiteral("/vmware/Busy");
        // A proper Windows disk, so that the lock folder below is what stands in the way of
        // opening this machine.
        ASSERT_TRUE(makeWindowsDisk(running + QStringLiteral("/Busy.img")));
        write(running + QStringLiteral("/Busy.vmx"), vmx(QStringLiteral("Busy 98"), QStringLiteral("win98"), QStringLiteral("Busy.img")));
        // The lock is a folder beside the .vmx, and its being there is enough to count as running,
        // even when empty.
        QDir().mkpath(running + QStringLiteral("/Busy.vmx.lck"));
    }

    // Can be called again to rename the machine: only the name inside the file changes, while the
    // path Win95.vbox, the uuid and the disk stay as they were.
    void writeVbox(const QString &name)
    {
        write(vms + QStringLiteral("/Win95.vbox"),
              vbox(name, Uuid, QStringLiteral("Windows95"), DiskUuid,
                   QString::fromUtf8(hardDisk(DiskUuid, QFileInfo(disk).fileName(), format.toUpper()))));
    }

    struct Result {
        int exitCode = -1;
        QString output, errors;
    };
    // Blocks until the command ends, so a test can read the files it left as soon as this returns.
    Result bootcurator(const QStringList &arguments)
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A machine set in the environment of whoever runs the tests must not reach the command,
        // which is to go by its arguments and by what it finds.
        environment.remove(QStringLiteral("BOOTCUR_MACHINE"));
        // Keeps windows off the screen, and gives the chooser test its missing display even when
        // the tests run in a desktop session.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(BOOTCUR_HOSTPATH),
                     QStringList{QStringLiteral("--start-organizer"), QStringLiteral(BOOTCUR_DIST_DIR)} + arguments);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a timeout the test goes on with whatever exit code and
        // output there are.
        EXPECT_TRUE(helper.waitForFinished(120000));
        return {helper.exitCode(), QString::fromLocal8Bit(helper.readAllStandardOutput()),
                QString::fromLocal8Bit(helper.readAllStandardError())};
    }

    // A file inside the VM's disk, read back through QEMU.
    QByteArray inDisk(const QString &path) { return fileInDisk(disk, format, path); }

    TestMachine machine;
    // Filled by SetUp(): the format in small letters (vdi or raw), the VirtualBox machine's
    // folder, and the full path of its disk image.
    QString format, vms, disk;
};

TEST_F(MachineCommands, ListsTheMachinesFoundAndWhyOthersAreLeftOut)
{
    const Result listed = bootcurator({QStringLiteral("--machines")});
    EXPECT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    // Both values go in with one arg() call, so a percent sign in the disk's path is not taken for
    // a placeholder.
    EXPECT_TRUE(listed.output.contains(QStringLiteral("Win95: VirtualBox, Windows 95 (from its configuration), disk %1 (%2)\n")
                                           .arg(disk, format)))
        << listed.output.toStdString();
    EXPECT_TRUE(listed.output.contains(QLatin1String("Busy 98: VMware, Windows 98 (from its configuration)")));
    // A running machine is still listed, with the reason it cannot be opened.
    EXPECT_TRUE(listed.output.contains(QLatin1String("Busy.vmx.lck is there")));
    EXPECT_FALSE(listed.output.contains(QLatin1String("Linux:")));
    // The 1 is the Linux machine alone; the running one is listed and does not count as left out.
    EXPECT_TRUE(listed.output.contains(QLatin1String("(1 more left out: bootcurator --machines --all says why)")));

    const Result all = bootcurator({QStringLiteral("--machines"), QStringLiteral("--all")});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_TRUE(all.output.contains(QLatin1String("Linux: VirtualBox, left out: not Windows 95, 98 or ME (its guest is Debian_64)")))
        << all.output.toStdString();

    // Part of a name is enough: Busy finds "Busy 98".
    const Result refused = bootcurator({QStringLiteral("--machine"), QStringLiteral("Busy"), QStringLiteral("/random")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(QLatin1String("Busy 98 (VMware) is running (its lock folder")))
        << refused.errors.toStdString();
    // The refusal has to come before anything is made, so no machine folder may be left behind.
    EXPECT_FALSE(QFileInfo::exists(machine.dataFolder() + QStringLiteral("/bootcurator/machines/Busy 98")));
    const Result unknown = bootcurator({QStringLiteral("--machine"), QStringLiteral("Nothing")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.errors.contains(QLatin1String("no machine found is called \"Nothing\"")));
}

// --machine makes the machine's own folder (its disk as C:, a folder drive after its disk
// and CD-ROM for the organizer), remembers it, and the organizer's random mode changes the
// pictures inside the VM's own disk, which stays whole; renamed, the machine is found again
// by its uuid.
TEST_F(MachineCommands, OpensAFoundMachineAndChangesThePicturesInsideItsDisk)
{
    // The name matches in any letter case and in part: win finds Win95. This first run makes the
    // machine folder and its library, which the steps below read and add to.
    const Result first = bootcurator({QStringLiteral("--machine"), QStringLiteral("win"), QStringLiteral("/random")});
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const QString folder = machine.dataFolder() + QStringLiteral("/bootcurator/machines/Win95");
    QFile settings(folder + QStringLiteral("/machine.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(settings.readAll());
    // Drive C is the virtual machine's own image file, not a copy in the machine folder.
    EXPECT_TRUE(ini.contains(QStringLiteral("C=%1").arg(disk))) << ini.toStdString();
    // A folder drive is named after its letter: with the disk as C and the CD-ROM as D, the
    // organizer gets E, kept in the sub-folder E. The library path below relies on that letter.
    EXPECT_TRUE(ini.contains(QLatin1String("E=E"))) << ini.toStdString();
    QFile remembered(machine.configFolder() + QStringLiteral("/bootcurator/machine"));
    ASSERT_TRUE(remembered.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(remembered.readAll()).trimmed(), folder);

    // A set of its own beside the snapshot of the system's pictures: random mode picks it.
    const QString library = folder + QStringLiteral("/E/Bootcur");
    // Each file holds its own name, so a picture put in another's place would show up in the
    // comparison.
    for (const char *picture : {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"})
        write(library + QStringLiteral("/Moonlit/") + QLatin1String(picture), "BM Moonlit " + QByteArray(picture));
    // Naming the system's own set as the default leaves Moonlit as the expected pick, so the
    // checks below can ask for exact bytes.
    write(library + QStringLiteral("/bootcur.ini"), "[Options]\r\nStartUpDrive=C\r\nDefaultLogoSet=Win95 default\r\n");
    const Result random = bootcurator({QStringLiteral("--machine"), QStringLiteral("Win95"), QStringLiteral("/random")});
    ASSERT_EQ(random.exitCode, 0) << random.errors.toStdString();
    // LOGO.SYS belongs in the root of drive C, the other two pictures in the WINDOWS folder.
    EXPECT_EQ(inDisk(QStringLiteral("LOGO.SYS")), QByteArray("BM Moonlit LOGO.SYS"));
    EXPECT_EQ(inDisk(QStringLiteral("WINDOWS/LOGOW.SYS")), QByteArray("BM Moonlit LOGOW.SYS"));
    // An image in a container format is checked through its format, a raw one by fsck on the
    // partition inside it. Either way an empty string means no problems.
    if (format != QLatin1String("raw"))
        EXPECT_EQ(servedimages::problems(format, disk), QString());
    else
        EXPECT_EQ(diskimages::fsckProblems(disk, diskimages::partitionOffset), QString());

    // Renamed in VirtualBox: the same machine folder, found by its uuid.
    writeVbox(QStringLiteral("Windows 95 renamed"));
    const Result renamed = bootcurator({QStringLiteral("--machine"), QStringLiteral("Windows 95 renamed"), QStringLiteral("/random")});
    EXPECT_EQ(renamed.exitCode, 0) << renamed.errors.toStdString();
    // One folder, still under the old name: a second one called "Windows 95 renamed" would mean
    // the library had been left behind.
    EXPECT_EQ(QDir(machine.dataFolder() + QStringLiteral("/bootcurator/machines")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Win95")});
}

} // namespace

// The emulators that record no guest: --machine NAME /random changes the pictures inside
// each one's own raw disk, which stays whole; Bochs' growing image is refused by name.
TEST_F(MachineCommands, RandomModeChangesThePicturesInsideEachRetroMachine)
{
    const QString home = machine.homeFolder();
    const QString config = machine.configFolder();
    // The disk's path is relative to the configuration's folder: two levels up from "86Box
    // VMs/Box95" is the home folder, which gives disks/box95.img there.
    write(home + QStringLiteral("/86Box VMs/Box95/86box.cfg"), box86Cfg(QStringLiteral("../../disks/box95.img")));
    write(home + QStringLiteral("/.pcem/configs/Pcem95.cfg"), pcemCfg(home + QStringLiteral("/disks/pcem95.img")));
    write(config + QStringLiteral("/dosbox-x/dosbox95.conf"), dosboxXConf(home + QStringLiteral("/disks/dosbox95.img")));
    write(home + QStringLiteral("/.bochsrc"), bochsrc(QStringLiteral("disks/bochs95.img"), QStringLiteral("flat")));
    const QString growing = home + QStringLiteral("/bochs/Grown");
    write(growing + QStringLiteral("/.bochsrc"), bochsrc(QStringLiteral("c.img"), QStringLiteral("growing")));
    // Zeros without any header: the word growing in the .bochsrc is all that marks this image as
    // one.
    write(growing + QStringLiteral("/c.img"), QByteArray(1 << 20, '\0'));
    // The name to ask for and the image behind it. Box95 is the configuration's folder, Pcem95 and
    // dosbox95 are the configuration files' base names, and bochs95 is the image's base name. The
    // same names are expected for the folders under machines.
    const struct {
        const char *name, *disk;
    } machines[] = {
        {"Box95", "box95.img"}, {"Pcem95", "pcem95.img"}, {"dosbox95", "dosbox95.img"}, {"bochs95", "bochs95.img"},
    };
    for (const auto &m : machines)
        ASSERT_TRUE(makeWindowsDisk(home + QStringLiteral("/disks/") + QLatin1String(m.disk)));

    // This machine lies in a folder of its own under bochs, which --in names as the place to look.
    const Result refused = bootcurator({QStringLiteral("--machine"), QStringLiteral("Grown"), QStringLiteral("--in"),
                                        home + QStringLiteral("/bochs"), QStringLiteral("/random")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(QLatin1String("is a growing image, which cannot be written (Bochs' own format)")))
        << refused.errors.toStdString();

    // Two runs for each machine: the first makes its folder and library, the second has the
    // Moonlit set to pick.
    for (const auto &m : machines) {
        const QString name = QString::fromUtf8(m.name);
        const QString image = home + QStringLiteral("/disks/") + QLatin1String(m.disk);
        const Result first = bootcurator({QStringLiteral("--machine"), name, QStringLiteral("/random")});
        ASSERT_EQ(first.exitCode, 0) << m.name << ": " << first.errors.toStdString();
        // The organizer's folder drive, after the machine's disks and CD-ROM drives.
        const QString folder = machine.dataFolder() + QStringLiteral("/bootcurator/machines/") + name;
        QFile settings(folder + QStringLiteral("/machine.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << m.name;
        // The letter depends on how many drives the emulator has, so it is read from machine.ini.
        // The pattern wants a letter from D on whose value is that same letter: E=E matches, while
        // C= with an image path does not. The optional \r allows for Windows line ends, since $
        // matches only before the \n.
        const QRegularExpressionMatch drive =
            QRegularExpression(QStringLiteral("^([D-Z])=\\1\r?$"), QRegularExpression::MultilineOption).match(QString::fromUtf8(settings.readAll()));
        ASSERT_TRUE(drive.hasMatch()) << m.name;
        const QString library = folder + QLatin1Char('/') + drive.captured(1) + QStringLiteral("/Bootcur");
        for (const char *picture : {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"})
            write(library + QStringLiteral("/Moonlit/") + QLatin1String(picture), "BM Moonlit " + QByteArray(picture));
        write(library + QStringLiteral("/bootcur.ini"), "[Options]\r\nStartUpDrive=C\r\nDefaultLogoSet=Win95 default\r\n");
        const Result random = bootcurator({QStringLiteral("--machine"), name, QStringLiteral("/random")});
        ASSERT_EQ(random.exitCode, 0) << m.name << ": " << random.errors.toStdString();
        EXPECT_EQ(diskimages::fileBytes(image, diskimages::partitionOffset, QStringLiteral("::/LOGO.SYS")),
                  QByteArray("BM Moonlit LOGO.SYS"))
            << m.name;
        // LOGOS.SYS here and LOGOW.SYS in the VirtualBox test: between them both pictures of the
        // WINDOWS folder are covered.
        EXPECT_EQ(diskimages::fileBytes(image, diskimages::partitionOffset, QStringLiteral("::/WINDOWS/LOGOS.SYS")),
                  QByteArray("BM Moonlit LOGOS.SYS"))
            << m.name;
        EXPECT_EQ(diskimages::fsckProblems(image, diskimages::partitionOffset), QString()) << m.name;
    }
}

// logotool import --machine NAME brings a pack into the library of the machine that
// bootcurator --machine NAME opens.
TEST_F(MachineCommands, LogotoolImportsIntoTheMachineItIsNamed)
{
    // 320 by 400 is the size of a Windows 95 startup picture.
    platform::IndexedBitmap bitmap(320, 400);
    bitmap.palette[1] = 0x808080;
    const QString pack = machine.hostPath(QStringLiteral("pack/e1-logo.sys"));
    write(pack, platform::writeBitmap(bitmap, 236));
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BOOTCUR_MACHINE"));
    tool.setProcessEnvironment(environment);
    // Started directly, not through hostpath as bootcurator is.
    tool.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"), {QStringLiteral("import"), QStringLiteral("--machine"),
                                                             QStringLiteral("win"), pack});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << said.toStdString();
    // No bootcurator run comes before this one, so logotool itself has to make the machine folder
    // and its drive E.
    const QString library = machine.dataFolder() + QStringLiteral("/bootcurator/machines/Win95/E/Bootcur");
    const QStringList sets = QDir(library).entryList({QStringLiteral("*.sls")}, QDir::Dirs);
    // Must stop the test when it fails, as sets.front() below needs an entry.
    ASSERT_EQ(sets.size(), 1) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(library + QLatin1Char('/') + sets.front() + QStringLiteral("/LOGO.SYS")));

    // A lambda that returns a value, so only EXPECT can be used inside it.
    const QString unknown = [&] {
        QProcess again;
        again.setProcessEnvironment(environment);
        again.start(QStringLiteral(BOOTCUR_DIST_DIR "/logotool"),
                    {QStringLiteral("import"), QStringLiteral("--machine"), QStringLiteral("nosuch"), pack});
        again.waitForFinished(120000);
        EXPECT_EQ(again.exitCode(), 1);
        return QString::fromLocal8Bit(again.readAllStandardError());
    }();
    EXPECT_TRUE(unknown.contains(QLatin1String("no machine found is called \"nosuch\""))) << unknown.toStdString();
}

// A first start where nobody can answer the chooser (random mode, Qt drawing off screen)
// opens the demo machine and says how to reach the machines found; --choose without a
// display says it needs one; neither remembers anything.
TEST_F(MachineCommands, WithoutADisplayTheChooserIsNeverShown)
{
    const Result random = bootcurator({QStringLiteral("/random")});
    EXPECT_EQ(random.exitCode, 0) << random.errors.toStdString();
    // The 2 are Win95 and the running Busy 98; the Linux machine is not counted.
    EXPECT_TRUE(random.errors.contains(QLatin1String("opening the demo machine; 2 Windows machine(s)")))
        << random.errors.toStdString();
    EXPECT_TRUE(random.errors.contains(QLatin1String("bootcurator --machines lists them"))) << random.errors.toStdString();
    // Two paths that end alike: in the data folder, bootcurator/machine is the demo machine's
    // folder; in the configuration folder it is the file that remembers a chosen machine, which
    // must not appear here.
    EXPECT_TRUE(QFileInfo(machine.dataFolder() + QStringLiteral("/bootcurator/machine")).isDir());
    EXPECT_FALSE(QFileInfo::exists(machine.configFolder() + QStringLiteral("/bootcurator/machine")));
    // Not a first start any more: nothing more is said.
    const Result again = bootcurator({QStringLiteral("/random")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.errors.contains(QLatin1String("--machines"))) << again.errors.toStdString();

    const Result chooser = bootcurator({QStringLiteral("--choose")});
    EXPECT_EQ(chooser.exitCode, 1);
    EXPECT_TRUE(chooser.errors.contains(QLatin1String("--choose shows a window: run it in a desktop session")))
        << chooser.errors.toStdString();
    const Result wrong = bootcurator({QStringLiteral("--choose"), QStringLiteral("--all")});
    // Exit code 2 is for options that do not go together; a proper request that cannot be met,
    // like the one above, ends with 1.
    EXPECT_EQ(wrong.exitCode, 2);
}
