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
    // mren: a new name within its folder; a name taken meanwhile is skipped, never replaced.
    int rename(const QString &from, const QString &to) const;
    // mdel
    int remove(const QString &path) const;
    // mmd: a new folder; a name taken meanwhile is skipped.
    int makeFolder(const QString &path) const;
    // Host files in the place of files of the volume, and files of it removed, in one
    // child that ends its work even when this process is killed: mmd of a new staging
    // folder and mattrib +h +s on it (a kill leaves nothing Windows shows), mcopy of the
    // files into it as their temporaries (one for all that take their host file's name),
    // an mmove of each over its path, mrd of the folder, mattrib of the paths whose
    // attributes are given, mdel of each removal. (*errors)[i] is file i's errno up to its
    // attributes, then removal j's; *stagingLeft when the folder was made and stays. 0,
    // or the child's errno.
    struct StagedFile {
        QString hostFile;
        QString temporary; // in the staging folder: the host file's own name, or one of ours
        QString path;
        int attributes = -1; // none set: what mcopy gives
        bool hostName = false; // temporary is the host file's name
    };
    int replaceThroughStaging(const QString &staging, const QList<StagedFile> &files, const QStringList &removals,
                              QList<int> *errors, bool *stagingLeft) const;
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
