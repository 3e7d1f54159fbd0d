#pragma once
#include "tests/support/TestMachine.h"
#include <QString>
#include <functional>
#include <ostream>
#include <vector>

namespace platform {
class Drive;
}

class DriveMachine;

// One kind of drive the drive contract runs over: how its medium is made in a test
// machine, and what the kind is known to differ in.
struct DriveKind {
    const char *name;
    // What machine.ini's C= names, made inside the machine folder.
    std::function<QString(TestMachine &)> makeMedium;
    bool keepsShortNames = false;
    bool caseBlind = false;
    // Lets a folder's last change grow old enough for the next one to show in its
    // freshness (a host folder's time has a coarse grain).
    std::function<void(DriveMachine &, const QString &folder)> settle;
    // Where the volume lies in an image (for checking it with fsck and mtools).
    qint64 volumeOffset = -1;
    // For an image QEMU serves: why it cannot be served here (its cases are skipped),
    // and what the checks find wrong once the machine has let it go ("" when nothing).
    std::function<QString()> unavailable;
    std::function<QString(DriveMachine &)> closedProblems;
};

// Folder drives and, where mtools is there, image drives.
std::vector<DriveKind> driveKinds();
// Only the image drives: FAT16 and FAT32 partitions, a FAT12 floppy.
std::vector<DriveKind> imageDriveKinds();

// A test machine whose drive C is of one kind.
class DriveMachine {
public:
    // Drive C, or nullptr when the machine refused it (problem() tells why).
    platform::Drive *open(const DriveKind &kind);
    QString problem() const;
    // Lets the medium go: drive C becomes a host folder.
    void close();
    TestMachine &test() { return m_machine; }
    QString medium() const { return m_medium; }

private:
    TestMachine m_machine;
    QString m_medium;
};

// Test names print the kind's name.
inline void PrintTo(const DriveKind &kind, std::ostream *out) { *out << kind.name; }
