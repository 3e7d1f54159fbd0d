#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A host folder of symbolic links, each named as a temporary of a replace inside an
// image and leading to the scratch file that holds its bytes: one mcopy of several files
// names each copy after its host file. The links hold no bytes; the folder goes with this
// object, and one that a killed program left is removed by the next (its pid is in its
// name).
namespace platform {

class StagingLinks {
public:
    StagingLinks() = default;
    ~StagingLinks();
    StagingLinks(const StagingLinks &) = delete;
    StagingLinks &operator=(const StagingLinks &) = delete;

    // 0 or an errno.
    int open();
    // A link called name that leads to target; its host path in *link. 0 or an errno.
    int add(const QString &name, const QString &target, QString *link);

private:
    QByteArray m_folder;
    QList<QByteArray> m_links;
};

} // namespace platform
