#pragma once
#include "platform/drives/Mtools.h"
#include <QByteArray>
#include <QString>

// What an image drive asks of mtools, one call a tool: paths are the drive's own
// ("WINDOWS/LOGOW.SYS", "" for the root), and each call spells its tool's switches and
// escapes the names itself, so that no name is read as a pattern and no tool ever asks
// what to do with a name that is taken. Every call gives 0 or an errno.
namespace platform {

class VolumeTools {
public:
    VolumeTools(const QString &imageFile, qint64 offset, int lifeLine) : m_tools(imageFile, offset, lifeLine) {}

    // mdir: the entries of a folder, as mdir -a -f lists them.
    int listNames(const QString &folder, QByteArray *names) const;
    // mattrib: the attributes of every entry of a folder, as mattrib lists them.
    int listAttributes(const QString &folder, QByteArray *attributes) const;
    // mtype: a file's bytes, at most limit of them (-1 for all).
    int copyOut(const QString &path, QByteArray *bytes, qint64 limit) const;
    // mcopy: a host file as a new file of the volume, replacing one of that name.
    int copyIn(const QString &hostFile, const QString &path) const;
    // mmove: a file into the place of another, replacing it.
    int moveReplacing(const QString &from, const QString &to) const;
    // mren: a new name within its folder; a name taken meanwhile is skipped, never replaced.
    int rename(const QString &from, const QString &to) const;
    // mdel
    int remove(const QString &path) const;
    // mmd: a new folder; a name taken meanwhile is skipped.
    int makeFolder(const QString &path) const;
    // mmd, then mattrib +h +s, in one child: a kill between the two leaves no folder that
    // Windows shows.
    int makeHiddenSystemFolder(const QString &path) const;
    // mrd
    int removeFolder(const QString &path) const;
    // mattrib: exactly these of read-only, hidden, system and archive.
    int setAttributes(const QString &path, unsigned attributes) const;

private:
    Mtools m_tools;
};

} // namespace platform
