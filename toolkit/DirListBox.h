#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QListWidget>
#include <QString>
#include <QStringList>

// The classic folder list: the path from the drive's root down to the current folder,
// each with an open folder and indented one step more, then the folders inside it with
// closed folders, sorted in the classic order. Hidden and system folders are left out.
// Indices are the classic ones: -1 is the current folder, -2 its parent and so on up to
// the root; 0 to listCount() - 1 are the folders inside it. A click selects an entry
// (Click), a double-click or Enter opens it; Change runs whenever the path changes, by
// the user or by code, and only then.
namespace toolkit {

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget *parent = nullptr);

    // The current folder, "C:\" or "C:\WINDOWS\SYSTEM", spelt as on its drive; "" before
    // a path was set.
    QString path() const { return m_path; }
    // Opens a folder: a Windows path, absolute or relative, "D:" (or the drive list's
    // "d: [label]") meaning the current folder of D. On failure nothing changes and the status says why: 71 the drive is
    // not ready, 68 no such drive, 76 no such folder, 52 an empty path.
    platform::Status setPath(const QString &path);

    // The folders inside the current one.
    int listCount() const { return int(m_inside.size()); }
    // The full path of an entry by its classic index; "" out of range.
    QString list(int index) const;
    // The selected entry; -1 (the current folder) after the path changes.
    int listIndex() const;
    // Selects an entry (-1 the current folder); out of range is ignored. Click runs when
    // the selection changes.
    void setListIndex(int index);

    // Reads the current folder again from its drive.
    platform::Status refresh();

signals:
    void Change();
    void Click();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void selectionMoved();
    int rowOf(int index) const;
    int indexOfRow(int row) const;

    QString m_path;
    QStringList m_way;    // from the root down to the current folder, full paths
    QStringList m_inside; // full paths of the folders inside it
    int m_lastIndex = -1;
    bool m_quiet = false;
};

} // namespace toolkit
