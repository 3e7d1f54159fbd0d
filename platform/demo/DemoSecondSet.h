#pragma once
#include <QByteArray>
#include <QString>

// The demo machine's second logo set, of our own art like its first pictures, so that
// the first random start has a set to choose besides the snapshot of the first run.
namespace platform::DemoSecondSet {

// The set's folder name in the program folder.
QString name();

// The start-up picture animates its sea: Windows 95 rotates the entries from this one to 255.
constexpr int firstAnimatedIndex = 236;

QByteArray startUpPicture();  // LOGO.SYS
QByteArray waitingPicture();  // LOGOW.SYS
QByteArray shutDownPicture(); // LOGOS.SYS

} // namespace platform::DemoSecondSet
