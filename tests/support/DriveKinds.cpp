/*
 * Builds the table of drive kinds that tests run over, and a machine whose drive C is one of them.
 * A kind carries the function that makes its medium inside the machine folder and returns the text
 * for machine.ini; open() calls it, writes that file and only then opens the machine. Closing goes
 * the same way, with a plain folder in place of the medium.
 */
#include "tests/support/DriveKinds.h"
#include "platform/drives/MachineDrives.h"
#include "platform/machine/Machine.h"
#include "tests/support/DiskImages.h"
#include "tests/support/HostFiles.h"

std::vector<DriveKind> driveKinds()
{
    std::vector<DriveKind> kinds;
    kinds.push_back({"Folder",
                     [](TestMachine &machine) {
                         machine.makeDrive('C');
                         return machine.hostPath("C");
                     },
                     false, false,
                     [](DriveMachine &machine, const QString &folder) {
                         // Ten seconds back, so a change made next gets a plainly different time.
                         hostfiles::setAge(machine.test().hostPath("C/" + folder), 10);
                     },
                     -1, {}, {}});
    if (!diskimages::toolsPresent())
        return kinds;
    const auto noSettling = [](DriveMachine &, const QString &) {};
    kinds.push_back({"PartitionedFat16",
                     [](TestMachine &machine) {
                         const QString image = machine.hostPath("win95.img");
                         diskimages::makePartitionedFat16(image);
                         return image;
                     },
                     true, true, noSettling, diskimages::partitionOffset, {}, {}});
    kinds.push_back({"PartitionedFat32",
                     [](TestMachine &machine) {
                         const QString image = machine.hostPath("win95.img");
                         diskimages::makePartitionedFat32(image);
                         return image;
                     },
                     true, true, noSettling, diskimages::partitionOffset, {}, {}});
    kinds.push_back({"FloppyFat12",
                     [](TestMachine &machine) {
                         const QString image = machine.hostPath("floppy.img");
                         diskimages::makeFloppyFat12(image);
                         return image;
                     },
                     true, true, noSettling, 0, {}, {}});
    return kinds;
}

std::vector<DriveKind> imageDriveKinds()
{
    std::vector<DriveKind> kinds;
    for (const DriveKind &kind : driveKinds()) {
        // The folder kind has -1 here, while the floppy's volume starts at 0, so the test has to
        // let 0 through.
        if (kind.volumeOffset >= 0)
            kinds.push_back(kind);
    }
    return kinds;
}

platform::Drive *DriveMachine::open(const DriveKind &kind)
{
    m_medium = kind.makeMedium(m_machine);
    m_machine.writeFile("machine.ini", "[Drives]\r\nC=" + m_medium.toUtf8() + "\r\n");
    if (!m_machine.open())
        return nullptr;
    // The drive stays owned by the machine's entry for C; the caller only borrows the pointer.
    platform::MachineDrive *drive = platform::machineDrive(QLatin1Char('C'));
    return drive ? drive->drive.get() : nullptr;
}

void DriveMachine::close()
{
    // The medium's path is kept, so medium() still names the image for checks after the close.
    m_machine.makeDrive('C');
    m_machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\n");
    m_machine.open();
}

QString DriveMachine::problem() const { return platform::machineProblem(); }
