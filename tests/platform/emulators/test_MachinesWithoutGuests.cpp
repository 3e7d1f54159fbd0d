// The emulators that record no guest (86Box, PCem, DOSBox-X, Bochs), found from
// configurations written here as each writes them: the disk that is C:, made whole against
// the configuration's folder, the Windows its MSDOS.SYS names, the ones running, and why
// the others are left out.
#include "platform/emulators/MachineSearch.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace foundmachines;

namespace {

class MachinesWithoutGuests : public SearchTest {
protected:

    const platform::FoundMachine *offered(const QString &name) const { return offeredNamed(search, name); }
    QString leftOut(const QString &name) const { return leftOutNamed(search, name); }
    std::string everything() const { return searchLines(search).toStdString(); }

    platform::MachineSearch search;
};

// One machine of each emulator on a raw disk, a second disk or a CD-ROM beside: the disk
// that starts it is C:, relative paths (../ too) are the configuration folder's, and the
// disk's MSDOS.SYS names the Windows.
TEST_F(MachinesWithoutGuests, FindsAMachineOfEachEmulator)
{
    const QString vms = home + QStringLiteral("/86Box VMs");
    ASSERT_TRUE(makeWindowsDisk(vms + QStringLiteral("/disks/w95.img")));
    ASSERT_TRUE(makeWindowsDisk(vms + QStringLiteral("/Win95/data.img"), "4.10.1998"));
    // The data disk is listed first, on the secondary channel: 0:0 is C: all the same.
    write(vms + QStringLiteral("/Win95/86box.cfg"),
          box86Cfg(QStringLiteral("data.img"), QStringLiteral("hdd_02_fn = ../disks/w95.img\nhdd_02_ide_channel = 0:0\n"))
              .replace("hdd_01_ide_channel = 0:0", "hdd_01_ide_channel = 1:1"));
    // A manager keeps its machines elsewhere and says so in the global configuration.
    const QString managed = home + QStringLiteral("/retro/vms");
    ASSERT_TRUE(makeWindowsDisk(managed + QStringLiteral("/Win98/hdd.img"), "4.10.2222"));
    write(managed + QStringLiteral("/Win98/86box.cfg"), box86Cfg(QStringLiteral("hdd.img")));
    write(machine.configFolder() + QStringLiteral("/86Box/86box_global.cfg"),
          "[General]\nlanguage = en-US\nvmm_path = " + QFile::encodeName(managed) + "\n");

    ASSERT_TRUE(makeWindowsDisk(home + QStringLiteral("/pcem/osr2.img"), "4.00.1111"));
    write(home + QStringLiteral("/.pcem/configs/OSR2 box.cfg"), pcemCfg(home + QStringLiteral("/pcem/osr2.img")));

    ASSERT_TRUE(makeWindowsDisk(machine.configFolder() + QStringLiteral("/dosbox-x/hdd/me.img"), "4.90.3000"));
    write(machine.configFolder() + QStringLiteral("/dosbox-x/winme.conf"), dosboxXConf(QStringLiteral("hdd/me.img")));
    // DOSBox-X's own settings attach no disk: no machine.
    write(machine.configFolder() + QStringLiteral("/dosbox-x/dosbox-x.conf"), "[sdl]\nfullscreen=false\n[autoexec]\n");

    ASSERT_TRUE(makeWindowsDisk(home + QStringLiteral("/c.img")));
    write(home + QStringLiteral("/.bochsrc"), bochsrc(QStringLiteral("c.img"), QStringLiteral("flat")));
    const QString projects = home + QStringLiteral("/projects");
    ASSERT_TRUE(makeWindowsDisk(projects + QStringLiteral("/Bochs 95/hd.img")));
    write(projects + QStringLiteral("/Bochs 95/bochsrc.txt"), bochsrc(QStringLiteral("hd.img"), QStringLiteral("flat")));

    search = platform::searchMachines({projects});
    const struct {
        const char *name, *emulator, *disk, *windows;
        int cdroms;
    } expected[] = {
        {"Win95", "86Box", "86Box VMs/disks/w95.img", "Windows 95", 1},
        {"Win98", "86Box", "retro/vms/Win98/hdd.img", "Windows 98 SE", 1},
        {"OSR2 box", "PCem", "pcem/osr2.img", "Windows 95 OSR2", 0},
        {"winme", "DOSBox-X", "@/dosbox-x/hdd/me.img", "Windows ME", 1},
        {"c", "Bochs", "c.img", "Windows 95", 1},
        {"Bochs 95", "Bochs", "projects/Bochs 95/hd.img", "Windows 95", 1},
    };
    for (const auto &e : expected) {
        const platform::FoundMachine *found = offered(QString::fromUtf8(e.name));
        ASSERT_NE(found, nullptr) << e.name << "\n" << everything();
        EXPECT_EQ(found->emulator, QString::fromUtf8(e.emulator));
        // "@" is the configuration folder, anything else under HOME.
        const QString disk = QString::fromUtf8(e.disk);
        EXPECT_EQ(found->systemDisk()->path, disk.startsWith(QLatin1Char('@')) ? machine.configFolder() + disk.mid(1)
                                                                             : home + QLatin1Char('/') + disk)
            << e.name;
        EXPECT_EQ(found->systemDisk()->format, QStringLiteral("raw")) << e.name;
        EXPECT_EQ(found->windows, QString::fromUtf8(e.windows)) << e.name;
        EXPECT_EQ(found->windowsSource, platform::WindowsSource::MsdosSys) << e.name;
        EXPECT_EQ(found->cdroms, e.cdroms) << e.name;
        EXPECT_TRUE(found->running.isEmpty()) << e.name << ": " << found->running.toStdString();
    }
    EXPECT_EQ(search.offered.size(), std::size(expected)) << everything();
    EXPECT_EQ(offered(QStringLiteral("Win95"))->disks.size(), 2u);
    EXPECT_EQ(leftOut(QStringLiteral("dosbox-x")), QStringLiteral("(not listed)"));
}

// Each configuration that cannot give a Windows disk says why, in one clause.
TEST_F(MachinesWithoutGuests, TheOthersAreListedWithWhy)
{
    const QString vms = home + QStringLiteral("/86Box VMs");
    write(vms + QStringLiteral("/Layered/86box.cfg"),
          box86Cfg(QStringLiteral("child.vhd"), QStringLiteral("hdd_01_vhd_parent = base.vhd\n")));
    write(vms + QStringLiteral("/Layered/child.vhd"), QByteArray(64 * 1024, '\0'));
    write(vms + QStringLiteral("/Huge/86box.cfg"), QByteArray(5 * 1024 * 1024, '#'));
    write(vms + QStringLiteral("/Copied/86box.cfg"), box86Cfg(QStringLiteral("D:\\86Box\\Copied\\w95.img")));
    write(vms + QStringLiteral("/Empty/86box.cfg"), "[Machine]\nmachine = ibmpc\n");
    // Garbage where a configuration should be: no crash, no disk.
    write(vms + QStringLiteral("/Noise/86box.cfg"), QByteArray("\xff\xfe[Hard disks\n=\n==\nhdd_01_fn\n\0\0", 24));

    write(home + QStringLiteral("/.pcem/configs/Gone.cfg"), pcemCfg(QStringLiteral("gone.img")));
    write(home + QStringLiteral("/.pcem/configs/Linux.cfg"), pcemCfg(home + QStringLiteral("/linux.img")));
    write(home + QStringLiteral("/linux.img"), QByteArray(2 * 1024 * 1024, '\x5a'));
    write(home + QStringLiteral("/.pcem/configs/SecondOnly.cfg"), "hdd_fn = " + QFile::encodeName(home) + "/linux.img\n");

    write(machine.configFolder() + QStringLiteral("/dosbox-x/away.conf"), dosboxXConf(QStringLiteral("C:\\DOSBox\\w95.img")));
    // An autoexec line with an open quote.
    write(machine.configFolder() + QStringLiteral("/dosbox-x/quote.conf"), "[autoexec]\nimgmount c \"half.img -t hdd\nboot c:\n");

    const QString folder = home + QStringLiteral("/bochs");
    ASSERT_TRUE(makeWindowsDisk(folder + QStringLiteral("/Growing/c.img")));
    write(folder + QStringLiteral("/Growing/.bochsrc"), bochsrc(QStringLiteral("c.img"), QStringLiteral("growing")));
    write(folder + QStringLiteral("/Sparse/.bochsrc"), bochsrc(QStringLiteral("s.img"), QStringLiteral("sparse")));
    write(folder + QStringLiteral("/Undoable/.bochsrc"), bochsrc(QStringLiteral("u.img"), QStringLiteral("undoable")));
    write(folder + QStringLiteral("/NoPath/.bochsrc"), "ata0-master: type=disk, mode=flat\n");

    search = platform::searchMachines({folder});
    // The folder's copy of the growing image is the Bochs machine's, not a machine of its own.
    EXPECT_TRUE(leftOut(QStringLiteral("c")).contains(QLatin1String("the one Growing (Bochs) names"))) << everything();
    const struct {
        const char *name, *said;
    } expected[] = {
        {"Layered", "/Layered/child.vhd is a differencing VHD over "},
        {"Huge", "cannot be read: it is larger than 4 MiB"},
        {"Copied", "its disk D:\\86Box\\Copied\\w95.img is a Windows path from another computer"},
        {"Empty", "it has no hard disk"},
        {"Noise", "it has no hard disk"},
        {"Gone", "/.pcem/configs/gone.img is missing"},
        {"Linux", "Windows not known: The disk image "},
        {"SecondOnly", "it has no disk C: (hdc_fn), only "},
        {"away", "its disk C:\\DOSBox\\w95.img is a Windows path from another computer"},
        {"quote", "/dosbox-x/half.img -t hdd is missing"},
        {"Growing", "/Growing/c.img is a growing image, which cannot be written (Bochs' own format)"},
        {"Sparse", "is a sparse image, which cannot be written (Bochs' own format)"},
        {"Undoable", "is a undoable image, which cannot be written (Bochs' own format)"},
        {"NoPath", "its disk on ata0-master names no path"},
    };
    for (const auto &e : expected)
        EXPECT_TRUE(leftOut(QString::fromUtf8(e.name)).contains(QString::fromUtf8(e.said)))
            << e.name << ": " << leftOut(QString::fromUtf8(e.name)).toStdString() << "\n" << everything();
    EXPECT_TRUE(leftOut(QStringLiteral("Layered")).endsWith(QStringLiteral("/Layered/base.vhd, which Bootcurator cannot open whole")))
        << leftOut(QStringLiteral("Layered")).toStdString();
    EXPECT_TRUE(search.offered.empty()) << everything();
}

// Bochs keeps a lock file beside a disk it runs; 86Box is known by the folder it was
// started on (--vmpath); either is listed as running.
TEST_F(MachinesWithoutGuests, RunningMachinesAreListedAsRunning)
{
    const QString vm = home + QStringLiteral("/86Box VMs/Busy");
    ASSERT_TRUE(makeWindowsDisk(vm + QStringLiteral("/hdd.img")));
    write(vm + QStringLiteral("/86box.cfg"), box86Cfg(QStringLiteral("hdd.img")));
    const QString idle = home + QStringLiteral("/86Box VMs/Idle");
    ASSERT_TRUE(makeWindowsDisk(idle + QStringLiteral("/hdd.img")));
    write(idle + QStringLiteral("/86box.cfg"), box86Cfg(QStringLiteral("hdd.img")));
    ASSERT_TRUE(makeWindowsDisk(home + QStringLiteral("/c.img")));
    write(home + QStringLiteral("/.bochsrc"), bochsrc(QStringLiteral("c.img"), QStringLiteral("flat")));
    write(home + QStringLiteral("/c.img.lock"), "");

    // A process named 86Box, started on the machine's folder as the managers start it.
    const QString emulator = home + QStringLiteral("/bin/86Box");
    QDir().mkpath(home + QStringLiteral("/bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), emulator));
    QProcess box;
    box.start(emulator, {QStringLiteral("-c"), QStringLiteral("echo open; read line"), QStringLiteral("86Box"),
                         QStringLiteral("--vmpath"), vm + QLatin1Char('/')});
    ASSERT_TRUE(box.waitForReadyRead(10000));

    search = platform::searchMachines();
    box.closeWriteChannel();
    box.waitForFinished();
    const platform::FoundMachine *busy = offered(QStringLiteral("Busy"));
    ASSERT_NE(busy, nullptr) << everything();
    EXPECT_EQ(busy->running, QStringLiteral("86Box runs with --vmpath %1").arg(vm));
    const platform::FoundMachine *bochs = offered(QStringLiteral("c"));
    ASSERT_NE(bochs, nullptr) << everything();
    EXPECT_EQ(bochs->running, QStringLiteral("its lock file %1/c.img.lock is there").arg(home));
    ASSERT_NE(offered(QStringLiteral("Idle")), nullptr) << everything();
    EXPECT_TRUE(offered(QStringLiteral("Idle"))->running.isEmpty());
}

} // namespace
