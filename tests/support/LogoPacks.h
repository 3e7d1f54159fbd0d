#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// Logo packs as they come from download sites, made by the tests themselves: boot
// pictures in the shapes old tools left them in, and archives of every kind a pack
// comes in, hostile ones too.
namespace logopacks {

// A 320 x 400 boot picture of 256 colours, its pixels and palette its own for each seed;
// firstAnimated goes at offset 50. With fewer colours, only the first ones are used and
// the rest of the palette is black.
QByteArray bootPicture(int seed, quint32 firstAnimated = 236, int colours = 256);
// The same picture run-length coded (RLE-8), top-down, or with a palette of only
// `colours` entries: once made plain, each is bootPicture(seed, firstAnimated, colours).
QByteArray runLengthPicture(int seed, quint32 firstAnimated = 236);
QByteArray topDownPicture(int seed, quint32 firstAnimated = 236);
QByteArray shortPalettePicture(int seed, int colours, quint32 firstAnimated = 236);

struct PackFile {
    enum class Kind { File, Link, Folder, Device };
    QByteArray name; // the bytes the archive holds for the name
    QByteArray bytes;
    Kind kind = Kind::File;
    QByteArray linkTarget;
    bool utf8 = false;      // a zip's flag that the name is UTF-8
    bool encrypted = false; // a zip's flag that the entry is encrypted
    bool deflated = true;
};

// The archive's bytes; empty when the tool that makes it is missing (why in *missing).
QByteArray zipOf(const std::vector<PackFile> &files, QString *missing = nullptr);
QByteArray tarOf(const std::vector<PackFile> &files, QString *missing = nullptr);
QByteArray sevenZipOf(const std::vector<PackFile> &files);
QByteArray cabOf(const std::vector<PackFile> &files, QString *missing = nullptr);
QByteArray lzhOf(const std::vector<PackFile> &files, QString *missing = nullptr);

// A plain file entry.
inline PackFile file(const QByteArray &name, const QByteArray &bytes) { return PackFile{name, bytes}; }

} // namespace logopacks
