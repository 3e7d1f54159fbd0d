#pragma once
#include "platform/emulators/MachineSearch.h"
#include "tests/support/TestMachine.h"
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// A test's HOME holding emulators' machines, each configuration written here by hand as
// the emulator writes it, over disks made with mkfs.fat, mtools and qemu-img.
namespace foundmachines {

// A test's HOME for a search: skipped where the disk tools are missing, the emulators'
// state folders (XDG_RUNTIME_DIR) under it, no VirtualBox home of the user's.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override;
    TestMachine machine;
    QString home;
};

// A raw disk with a FAT16 partition holding a Windows of this WinVer ("" for none, as
// Windows 95 writes it): IO.SYS, MSDOS.SYS, WINDOWS/WIN.COM and the three pictures.
bool makeWindowsDisk(const QString &image, const QByteArray &winVer = {});
// The same disk in another format ("vdi", "vmdk", "qcow2"), made from raw by qemu-img.
bool makeWindowsDiskAs(const QString &image, const QString &format, const QByteArray &winVer = {});

// A VirtualBox settings file (.vbox) of version 1.19 for a machine with one disk on the
// IDE primary master and a DVD drive; media lists the HardDisks content.
QByteArray vbox(const QString &name, const QString &uuid, const QString &osType, const QString &diskUuid,
                const QString &media);
QByteArray hardDisk(const QString &uuid, const QString &location, const QString &format,
                    const QString &children = {});
// VirtualBox.xml naming these settings files.
QByteArray virtualBoxRegistry(const QStringList &settingsFiles);

// A .vmx with the disk on ide0:0 and a CD-ROM on ide1:0.
QByteArray vmx(const QString &name, const QString &guest, const QString &disk);
// A libvirt domain with its libosinfo id ("" for none) and one file disk.
QByteArray domain(const QString &name, const QString &uuid, const QString &osId, const QString &disk,
                  const QString &format);

// 86Box's 86box.cfg with the disk on the IDE channel 0:0 and a CD-ROM; extra: more lines
// of [Hard disks].
QByteArray box86Cfg(const QString &disk, const QString &extra = {});
// A PCem machine's .cfg with its disk as C: (hdc_fn) and its geometry.
QByteArray pcemCfg(const QString &disk);
// A DOSBox-X .conf whose [autoexec] attaches the disk as drive number 2 and boots it.
QByteArray dosboxXConf(const QString &disk);
// A bochsrc with the disk on ata0-master in this mode and a CD-ROM on ata1-master.
QByteArray bochsrc(const QString &disk, const QString &mode);

// What a search found: the machine offered of that name (nullptr when none), why the one
// of that name was left out ("(not listed)" when none), every line --machines --all prints.
const platform::FoundMachine *offeredNamed(const platform::MachineSearch &search, const QString &name);
QString leftOutNamed(const platform::MachineSearch &search, const QString &name);
QString searchLines(const platform::MachineSearch &search);

// A file inside a disk image of this format ("raw", "vdi", ...), read back through QEMU.
QByteArray fileInDisk(const QString &disk, const QString &format, const QString &path);

void write(const QString &path, const QByteArray &bytes);

} // namespace foundmachines
