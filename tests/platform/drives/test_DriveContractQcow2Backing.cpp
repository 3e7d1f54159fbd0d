// The drive contract over a disk image that QEMU serves: qcow2 over a backing file, with an internal snapshot.
#include "tests/support/ServedImages.h"
#define DRIVE_CONTRACT_KINDS std::vector<DriveKind>{servedimages::kind("qcow2-backing")}
#include "tests/platform/drives/test_DriveContract.cpp"
