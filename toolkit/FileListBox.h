#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include "toolkit/ListBox.h"
#include <QString>

// The classic file list: the files of one folder that match a pattern ("*.bmp;*.sys",
// several joined by ";"), by their long names as the drive spells them, in the classic
// order. Ordinary files only unless asked: hidden and system files are left out. The
// selection behaves as the list box's (Click, DblClick); PathChange and PatternChange run
// when those change, by the user or by code, and only then. KeyUp, MouseDown and
// MouseMove report the keys and the mouse over the list after the list has acted on them,
// so a handler sees the selection they made.
namespace toolkit {

class FileListBox : public ListBox {
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

    // The folder listed, "C:\WINDOWS" spelt as on its drive; "" before one was set.
    QString path() const { return m_path; }
    // Lists another folder (absolute or relative; "D:" the current folder of D). On
    // failure nothing changes: 71 drive not ready, 68 no such drive, 76 no such folder.
    platform::Status setPath(const QString &path);

    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);

    // The selected file's name, "" when none.
    QString fileName() const { return text(); }
    // As the classic property: a name selects that file (none when it is not listed); a
    // name with a wildcard becomes the pattern; a folder before the name becomes the path.
    platform::Status setFileName(const QString &fileName);

    bool hidden() const { return m_hidden; }
    void setHidden(bool shown);
    bool system() const { return m_system; }
    void setSystem(bool shown);

    // Reads the folder again from its drive; the selected file stays selected while it
    // is listed.
    void refresh();

signals:
    void PathChange();
    void PatternChange();
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void fill(const QString &keep);

    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    bool m_hidden = false;
    bool m_system = false;
};

} // namespace toolkit
