#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QByteArray>
#include <QString>

// The files the tool is given: a path with a drive letter ("C:\LOGO.SYS") is a file of
// the machine's drives, reached through the platform's services (and their safe
// replace); any other path is a host file, relative to the working folder.
namespace logotool {

// The most a picture file may hold before the tool refuses it.
constexpr qint64 largestInput = 256 * 1024 * 1024;

bool isMachinePath(const QString &path);

// Failures come back as the text the user reads: "cannot read X: File not found". What
// is no regular file (a pipe, a device) or is larger than largestInput is refused
// before a byte of it is read.
bool readToolFile(const QString &path, QByteArray *bytes, QString *error);
// Whether two paths name one existing file: the same host file by its identity (through
// symbolic and hard links, and through a drive letter), or one entry of a disk image.
bool sameToolFile(const QString &first, const QString &second);
// Replaces or creates the file whole, or leaves it as it was.
bool writeToolFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace logotool
