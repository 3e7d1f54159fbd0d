// The drive contract over a disk image that QEMU serves: qcow2.
#include "tests/support/ServedImages.h"
#define DRIVE_CONTRACT_KINDS std::vector<DriveKind>{servedimages::kind("qcow2")}
#include "tests/platform/drives/test_DriveContract.cpp"
