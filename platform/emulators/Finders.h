#pragma once
#include "platform/emulators/FoundMachine.h"
#include <QString>
#include <QStringList>
#include <memory>

// One finder per emulator, each in a file of its own; emulatorFinders() asks them all.
namespace platform {

std::unique_ptr<EmulatorFinder> virtualBoxFinder();
std::unique_ptr<EmulatorFinder> vmwareFinder();
// The session's and the system's libvirt (virt-manager) and GNOME Boxes.
std::unique_ptr<EmulatorFinder> libvirtFinder();
std::unique_ptr<EmulatorFinder> box86Finder();
std::unique_ptr<EmulatorFinder> pcemFinder();
std::unique_ptr<EmulatorFinder> dosboxXFinder();
// ~/.bochsrc, and the bochsrc files in the folders the user names.
std::unique_ptr<EmulatorFinder> bochsFinder(const QStringList &folders);
// Every disk image in a folder the user names, a few folders deep.
std::unique_ptr<EmulatorFinder> imageFolderFinder(const QString &folder);

// The entries of a folder matching a name pattern ("*.vbox"), regular files and links to
// them, sorted; no folder below it is entered.
QStringList filesIn(const QString &folder, const QString &pattern);
// The folders in a folder, links to folders left out (no loop can be entered), sorted.
QStringList foldersIn(const QString &folder);

} // namespace platform
