#pragma once
#include <QByteArray>

// MSDOS.SYS as Windows 95 leaves it: CR LF, comments and the padding lines that keep it
// over 1024 bytes. The Logo line given (with its CR LF; empty: no Logo key) stands inside
// [Options], before the padding; WinDir and WinBootDir name the Windows folder given.
QByteArray msdosSys(const QByteArray &logoLine, const QByteArray &winDir = "C:\\WINDOWS");
