/*
 * Writes emulator configurations and Windows disks for a machine search to find, and reads back
 * what the search reported or what a disk holds. The configuration builders only return bytes and
 * write() puts them on the host, so a test makes the disk, builds the text that names it, writes
 * it and then searches. Disks are built raw, because mtools works on a raw volume at an offset,
 * and qemu-img converts them to and from other formats.
 */
#include "tests/support/FoundMachines.h"
#include "tests/support/DiskImages.h"
#include "tests/support/MsdosSys.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace foundmachines {

void SearchTest::SetUp()
{
    // GTEST_SKIP returns from SetUp at once, so home stays empty and the test body does not run.
    if (!diskimages::toolsPresent())
        GTEST_SKIP() << "mtools, dosfstools or sfdisk missing";
    home = machine.homeFolder();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/run")));
    qunsetenv("VBOX_USER_HOME");
}

// A failed ASSERT leaves only this function: the test goes on unless the caller checks
// HasFatalFailure().
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The pointer goes into search.offered, so the search must outlive it and its list stay unchanged.
// With two machines of one name the first wins.
const platform::FoundMachine *offeredNamed(const platform::MachineSearch &search, const QString &name)
{
    for (const platform::FoundMachine &machine : search.offered)
        if (machine.name == name)
            return &machine;
    return nullptr;
}

QString leftOutNamed(const platform::MachineSearch &search, const QString &name)
{
    for (const platform::FoundMachine &machine : search.leftOut)
        if (machine.name == name)
            return machine.leftOut;
    return QStringLiteral("(not listed)");
}

QString searchLines(const platform::MachineSearch &search)
{
    QString lines;
    for (const auto *list : {&search.offered, &search.leftOut})
        for (const platform::FoundMachine &machine : *list)
            lines += platform::machineLine(machine) + QLatin1Char('\n');
    return lines;
}

QByteArray fileInDisk(const QString &disk, const QString &format, const QString &path)
{
    if (format == QLatin1String("raw"))
        return diskimages::fileBytes(disk, diskimages::partitionOffset, QStringLiteral("::/") + path);
    // Any other format is converted to a raw copy first, in a temporary folder that goes away with
    // this object when the function returns.
    QTemporaryDir folder(QStringLiteral(BOOTCUR_TEST_ROOT) + QStringLiteral("/raw-XXXXXX"));
    const QString raw = folder.filePath(QStringLiteral("disk.img"));
    // EXPECT and not ASSERT, since ASSERT's bare return does not compile in a function with a
    // result.
    EXPECT_TRUE(diskimages::run(QStringLiteral("qemu-img"), {QStringLiteral("convert"), QStringLiteral("-f"), format,
                                                              QStringLiteral("-O"), QStringLiteral("raw"), disk, raw})
                    .ok);
    return diskimages::fileBytes(raw, diskimages::partitionOffset, QStringLiteral("::/") + path);
}

bool makeWindowsDisk(const QString &image, const QByteArray &winVer)
{
    using namespace diskimages;
    QDir().mkpath(QFileInfo(image).absolutePath());
    QByteArray msdos = msdosSys("Logo=1\r\n");
    // The line goes right under the group heading: a winVer of 4.10 gives [Options], WinVer=4.10,
    // then the rest. The replace finds nothing unless msdosSys() writes that heading with CRLF.
    if (!winVer.isEmpty())
        msdos.replace("[Options]\r\n", "[Options]\r\nWinVer=" + winVer + "\r\n");
    const auto put = [&](const char *path, const QByteArray &bytes) {
        return putFile(image, partitionOffset, QStringLiteral("::/") + QLatin1String(path), bytes);
    };
    // The order matters: formatting comes first, WINDOWS must exist before files go into it, and
    // the first failure ends the chain with false. The pictures differ in their fill byte (s, w,
    // o), so a test can tell which one it reads.
    return makePartitionedFat16(image, 40)
        && mtools(QStringLiteral("mmd"), image, partitionOffset, {QStringLiteral("::/WINDOWS")}).ok
        && put("IO.SYS", QByteArray(4096, 'i')) && put("MSDOS.SYS", msdos) && put("WINDOWS/WIN.COM", QByteArray(2048, 'w'))
        && put("LOGO.SYS", QByteArray(1024, 's')) && put("WINDOWS/LOGOW.SYS", QByteArray(1024, 'w'))
        && put("WINDOWS/LOGOS.SYS", QByteArray(1024, 'o'));
}

bool makeWindowsDiskAs(const QString &image, const QString &format, const QByteArray &winVer)
{
    const QString raw = image + QStringLiteral(".raw");
    const bool made = makeWindowsDisk(raw, winVer)
        && diskimages::run(QStringLiteral("qemu-img"), {QStringLiteral("convert"), QStringLiteral("-f"), QStringLiteral("raw"),
                                                        QStringLiteral("-O"), format, raw, image})
               .ok;
    // Removed on failure as well, so no second disk stays beside the image.
    QFile::remove(raw);
    return made;
}

QByteArray hardDisk(const QString &uuid, const QString &location, const QString &format, const QString &children)
{
    // children is markup and goes in unescaped: another hardDisk() result there nests a disk under
    // its parent. One arg() call with all the values fills them in a single pass, so a location
    // containing %4 is not expanded again.
    return QStringLiteral("<HardDisk uuid=\"{%1}\" location=\"%2\" format=\"%3\" type=\"Normal\">%4</HardDisk>\n")
        .arg(uuid, location.toHtmlEscaped(), format, children)
        .toUtf8();
}

QByteArray vbox(const QString &name, const QString &uuid, const QString &osType, const QString &diskUuid,
                const QString &media)
{
    // The values are passed in placeholder order, not parameter order: media is %4 and diskUuid
    // %5. The attached Image names its disk by uuid alone, so diskUuid has to match a hardDisk()
    // entry inside media for the path to be found.
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<VirtualBox xmlns=\"http://www.virtualbox.org/\" version=\"1.19-linux\">\n"
               "  <Machine uuid=\"{%1}\" name=\"%2\" OSType=\"%3\" snapshotFolder=\"Snapshots\">\n"
               "    <MediaRegistry><HardDisks>\n%4    </HardDisks><DVDImages/></MediaRegistry>\n"
               "    <Hardware>\n"
               "      <StorageControllers>\n"
               "        <StorageController name=\"IDE\" type=\"PIIX4\" PortCount=\"2\" useHostIOCache=\"true\" Bootable=\"true\">\n"
               "          <AttachedDevice passthrough=\"false\" type=\"DVD\" hotpluggable=\"false\" port=\"1\" device=\"0\"/>\n"
               "          <AttachedDevice type=\"HardDisk\" hotpluggable=\"false\" port=\"0\" device=\"0\">\n"
               "            <Image uuid=\"{%5}\"/>\n"
               "          </AttachedDevice>\n"
               "        </StorageController>\n"
               "      </StorageControllers>\n"
               "    </Hardware>\n"
               "  </Machine>\n"
               "</VirtualBox>\n")
        .arg(uuid, name.toHtmlEscaped(), osType, media, diskUuid)
        .toUtf8();
}

QByteArray virtualBoxRegistry(const QStringList &settingsFiles)
{
    QString entries;
    int number = 0;
    // The counter is padded to twelve decimal digits, so the first file gets a uuid ending in
    // 000000000001.
    for (const QString &file : settingsFiles)
        entries += QStringLiteral("      <MachineEntry uuid=\"{00000000-0000-0000-0000-%1}\" src=\"%2\"/>\n")
                       .arg(++number, 12, 10, QLatin1Char('0'))
                       .arg(file.toHtmlEscaped());
    return QStringLiteral("<?xml version=\"1.0\"?>\n<VirtualBox xmlns=\"http://www.virtualbox.org/\" version=\"1.12-linux\">\n"
                          "  <Global>\n    <MachineRegistry>\n%1    </MachineRegistry>\n  </Global>\n</VirtualBox>\n")
        .arg(entries)
        .toUtf8();
}

QByteArray vmx(const QString &name, const QString &guest, const QString &disk)
{
    // The present key is spelt IDE0:0 and the fileName key ide0:0, so a reader joining them has to
    // ignore case. The CD-ROM has a fileName too; its deviceType tells it from the disk.
    return QStringLiteral(".encoding = \"UTF-8\"\nconfig.version = \"8\"\nvirtualHW.version = \"4\"\n"
                          "displayName = \"%1\"\nguestOS = \"%2\"\nuuid.bios = \"56 4d 12 34 56 78 9a bc-de f0 12 34 56 78 9a bc\"\n"
                          "IDE0:0.present = \"TRUE\"\nide0:0.fileName = \"%3\"\n"
                          "ide1:0.present = \"TRUE\"\nide1:0.deviceType = \"cdrom-image\"\nide1:0.fileName = \"w95.iso\"\n")
        .arg(name, guest, disk)
        .toUtf8();
}

QByteArray box86Cfg(const QString &disk, const QString &extra)
{
    // extra falls at the end of [Hard disks], so it must hold whole lines for that group; a
    // heading in it would start another group there.
    return QStringLiteral("[General]\nvid_renderer = qt_software\n\n[Machine]\nmachine = p55t2p4\ncpu_family = pentium_p54c\n"
                          "mem_size = 65536\n\n[Hard disks]\nhdd_01_parameters = 63, 16, 40, 0, ide\nhdd_01_fn = %1\n"
                          "hdd_01_speed = 1997_5400rpm\nhdd_01_ide_channel = 0:0\n%2\n"
                          "[Floppy and CD-ROM drives]\ncdrom_01_parameters = 1, atapi\ncdrom_01_ide_channel = 1:0\n")
        .arg(disk, extra)
        .toUtf8();
}

QByteArray pcemCfg(const QString &disk)
{
    // The hdd_ keys describe a second disk that is not there: zero geometry and an empty name.
    return QStringLiteral("gameblaster = 0\ngus = 0\nmodel = p55t2p4\ncpu_manufacturer = 0\ncpu = 2\nmem_size = 65536\n"
                          "cdrom_drive = 0\nhdc_sectors = 63\nhdc_heads = 16\nhdc_cylinders = 40\nhdc_fn = %1\n"
                          "hdd_sectors = 0\nhdd_heads = 0\nhdd_cylinders = 0\nhdd_fn = \n")
        .arg(disk)
        .toUtf8();
}

QByteArray dosboxXConf(const QString &disk)
{
    // The path is quoted, so it may hold spaces.
    return QStringLiteral("[sdl]\nfullscreen = false\n\n[dosbox]\nmachine = svga_s3\nmemsize = 64\n\n[cpu]\ncputype = pentium\n\n"
                          "[autoexec]\n# Windows 95 from its own disk\nimgmount 2 \"%1\" -t hdd -fs none -size 512,63,16,40\n"
                          "imgmount d \"win95.iso\" -t iso\nboot c:\n")
        .arg(disk)
        .toUtf8();
}

QByteArray bochsrc(const QString &disk, const QString &mode)
{
    // The CD-ROM line has a path too, so a reader has to go by type=disk.
    return QStringLiteral("# configuration file generated by Bochs\nmegs: 64\nromimage: file=$BXSHARE/BIOS-bochs-latest\n"
                          "ata0: enabled=1, ioaddr1=0x1f0, ioaddr2=0x3f0, irq=14\n"
                          "ata0-master: type=disk, path=\"%1\", mode=%2, cylinders=40, heads=16, spt=63\n"
                          "ata1: enabled=1, ioaddr1=0x170, ioaddr2=0x370, irq=15\n"
                          "ata1-master: type=cdrom, path=\"win95.iso\", status=inserted\nboot: disk\n")
        .arg(disk, mode)
        .toUtf8();
}

QByteArray domain(const QString &name, const QString &uuid, const QString &osId, const QString &disk,
                  const QString &format)
{
    // Without an id the whole metadata element is left out, not written empty.
    const QString metadata = osId.isEmpty()
        ? QString()
        : QStringLiteral("  <metadata>\n    <libosinfo:libosinfo xmlns:libosinfo=\"http://libosinfo.org/xmlns/libvirt/domain/1.0\">\n"
                         "      <libosinfo:os id=\"%1\"/>\n    </libosinfo:libosinfo>\n  </metadata>\n")
              .arg(osId);
    // The CD-ROM comes first and has no source, so a reader must choose by device='disk' and not
    // take the first disk element. name goes in unescaped and must not contain & or <.
    return QStringLiteral("<domain type='kvm'>\n  <name>%1</name>\n  <uuid>%2</uuid>\n%3"
                          "  <memory unit='KiB'>65536</memory>\n  <devices>\n"
                          "    <disk type='file' device='cdrom'>\n      <driver name='qemu' type='raw'/>\n"
                          "      <target dev='hdc' bus='ide'/>\n    </disk>\n"
                          "    <disk type='file' device='disk'>\n      <driver name='qemu' type='%5'/>\n"
                          "      <source file='%4'/>\n      <target dev='hda' bus='ide'/>\n    </disk>\n"
                          "  </devices>\n</domain>\n")
        .arg(name, uuid, metadata, disk.toHtmlEscaped(), format)
        .toUtf8();
}

} // namespace foundmachines
