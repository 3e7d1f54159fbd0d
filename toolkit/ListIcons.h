#pragma once
#include <QPixmap>

// The small pictures of the drive and folder lists, 16 x 16 in the 16 colours of the
// classic desktop, drawn pixel by pixel by our own code.
namespace toolkit {

constexpr int listIconSize = 16;

// A folder, open (on the way to the current folder) or closed (a folder below it).
QPixmap folderIcon(bool open);
// A drive by its GetDriveTypeA type: floppy, hard disk, network, CD-ROM, RAM disk; any
// other type a plain drive.
QPixmap driveIcon(unsigned driveType);

} // namespace toolkit
