#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Reading a logo pack into memory: an archive (zip, 7z, cab, lha, tar, rar and the
// self-extracting programs of these), a folder, or a single file. Nothing is extracted
// by the archive's own paths: each entry's bytes come into memory with the folder it
// lies in, for grouping, and its base name, for its role. What a pack holds beyond the
// limits is never read.
namespace core {

struct PackLimits {
    qint64 entryBytes = 1024 * 1024;      // what one entry may hold
    qint64 packBytes = 64 * 1024 * 1024;  // what all entries of a pack may hold together
    int entries = 10000;                  // entries of a pack, archives inside it included
    int archiveLayers = 2;                // an archive, and one more inside it
};

struct PackEntry {
    QString where;  // for the list: "Pack.zip: e1/LOGO.SYS", "Pack.zip: e1.zip: LOGO.SYS"
    QString folder; // what it is grouped by: the archives around it and its folders
    // The innermost folder's (or inner archive's) name, for naming a set; "" at the top.
    QString folderName;
    QString name; // its base name, split on "/" and "\"
    QByteArray bytes;
};

struct PackSkip {
    QString where;
    QString why;
    // Refused rather than left out: what a pack should not hold (a link, a name outside
    // the archive, an encrypted or damaged entry).
    bool refused = false;
};

struct PackContents {
    QString pack; // as given
    // The pack's name for its sets: the file's or folder's name without its extension.
    QString name;
    std::vector<PackEntry> entries;
    std::vector<PackSkip> skipped;
    // Set when a limit, damage or a read failure stopped the pack: where, and why.
    QString stoppedWhere;
    QString stoppedWhy;
    // A single file that is no archive: a loose picture, grouped with the others of its
    // host folder.
    bool loose = false;
    bool stopped() const { return !stoppedWhy.isEmpty(); }
};

// A host path: a folder is walked (links and special files skipped), any other regular
// file is an archive or, when it is none, a single entry of its own.
PackContents readPack(const QString &hostPath, const PackLimits &limits = {});
// A pack's bytes already in memory (a file of the machine's drives); name as the list
// shows it.
PackContents readPackBytes(const QString &name, const QByteArray &bytes, const PackLimits &limits = {});

// Whether bytes open as an archive of a kind packs come in.
bool isArchive(const QByteArray &bytes);

} // namespace core
