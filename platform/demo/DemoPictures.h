#pragma once
#include <QByteArray>

// The demo machine's three boot pictures, drawn and encoded by our own code: Windows
// bitmaps of 320 x 400 pixels and 256 colours, the same bytes on every host.
namespace platform::DemoPictures {

// The start-up picture animates: Windows 95 rotates the palette entries from this one to
// 255, and the picture's biClrImportant says where they begin.
constexpr int firstAnimatedIndex = 236;

QByteArray startUpPicture();  // LOGO.SYS
QByteArray waitingPicture();  // LOGOW.SYS: "Please wait while your computer shuts down."
QByteArray shutDownPicture(); // LOGOS.SYS: "It's now safe to turn off your computer."

} // namespace platform::DemoPictures
