#pragma once
#include "platform/images/Mtools.h"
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
    // mren: a new name within its folder; a name taken meanwhile is skipped, never replaced.
    int rename(const QString &from, const QString &to) const;
    // mdel
    int remove(const QString &path) const;
    // mmd: a new folder; a name taken meanwhile is skipped.
    int makeFolder(const QString &path) const;
    // A host file in the place of a file of the volume, in one child that ends its work
    // even when this process is killed: mmd of a new staging folder and mattrib +h +s on
    // it (a kill leaves nothing Windows shows), mcopy of the file into it as temporary,
    // mmove over path, mrd of the folder and, when attributes >= 0, mattrib of path. The
    // first errno up to the attributes, 0 if none; *stagingLeft when the folder was made
    // and stays.
    int replaceThroughStaging(const QString &staging, const QString &hostFile, const QString &temporary,
                              const QString &path, int attributes, bool *stagingLeft) const;
    // mrd
    int removeFolder(const QString &path) const;
    // mattrib: exactly these of read-only, hidden, system and archive.
    int setAttributes(const QString &path, unsigned attributes) const;

    // What the last tool that failed said; forgotten at the start of each operation.
    QString said() const { return m_tools.said(); }
    void forgetSaid() const { m_tools.forgetSaid(); }

private:
    Mtools m_tools;
};

} // namespace platform
