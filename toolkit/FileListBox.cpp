/*
 * Lists the files of m_path that match m_pattern and keeps the list in step with both. A change of
 * folder, pattern or attributes shown ends in fill(), which rebuilds the list from a directory
 * search; the selection is carried over only where folder and pattern stay the same. PathChange
 * and PatternChange are emitted after the refill, so a handler sees the new files.
 */
#include "toolkit/FileListBox.h"
#include "platform/files/FileServices.h"
#include "toolkit/ClassicOrder.h"
#include "toolkit/FolderPath.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace toolkit {

namespace {

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

FileListBox::FileListBox(QWidget *parent) : ListBox(parent)
{
    setSorted(true);
}

platform::Status FileListBox::setPath(const QString &path)
{
    bool moved = false;
    // moveToFolder() writes m_path itself, and only on success; a path naming the folder already
    // listed leaves moved false, so nothing is read again and the selection stays.
    const platform::Status status = moveToFolder(path, &m_path, &moved);
    if (moved) {
        fill(QString());
        emit PathChange();
    }
    return status;
}

void FileListBox::setPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    fill(QString());
    emit PatternChange();
}

platform::Status FileListBox::setFileName(const QString &fileName)
{
    QString name = fileName;
    // "C:\WINDOWS\*.INI" has its last separator at 10: the folder is "C:\WINDOWS\" and the name
    // "*.INI". "D:A.TXT" has none, so the colon at 1 ends the folder: "D:" and "A.TXT".
    const qsizetype separator = std::max(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')));
    if (separator >= 0 || (fileName.size() >= 2 && fileName.at(1) == QLatin1Char(':'))) {
        const qsizetype folderEnd = separator >= 0 ? separator : 1;
        QString folder = fileName.left(folderEnd + 1);
        // The folder comes first because the name is looked up in the refilled list; the new
        // folder stays even when the name is not found.
        if (platform::Status status = setPath(folder); !status.ok())
            return status;
        name = fileName.mid(folderEnd + 1);
    }
    if (hasWildcard(name)) {
        setPattern(name);
        return platform::Status::success();
    }
    int index = -1;
    for (int i = 0; i < count() && !name.isEmpty(); ++i) {
        if (list(i).compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    setListIndex(index);
    return platform::Status::success();
}

void FileListBox::setHidden(bool shown)
{
    if (shown == m_hidden)
        return;
    m_hidden = shown;
    fill(fileName());
}

void FileListBox::setSystem(bool shown)
{
    if (shown == m_system)
        return;
    m_system = shown;
    fill(fileName());
}

void FileListBox::refresh()
{
    platform::forgetFolderListings();
    fill(fileName());
}

void FileListBox::fill(const QString &keep)
{
    ListBox::clear();
    if (m_path.isEmpty())
        return;
    unsigned mask = platform::AttributeNormal;
    if (m_hidden)
        mask |= platform::AttributeHidden;
    if (m_system)
        mask |= platform::AttributeSystem;
    QStringList names;
    for (const platform::DirectoryEntry &entry : platform::DirEntries(joinedPath(m_path, m_pattern), mask)) {
        if (!(entry.attributes & platform::AttributeDirectory))
            names.append(entry.name);
    }
    // The search's own order is often the classic one already: check before sorting.
    if (!std::is_sorted(names.begin(), names.end(), classicLess))
        std::sort(names.begin(), names.end(), classicLess);
    addItems(names);
    // The exact spelling matches because keep comes from this list's own text; a file no longer
    // listed gives -1.
    if (!keep.isEmpty())
        keepSelection(int(names.indexOf(keep)));
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    ListBox::mousePressEvent(event);
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void FileListBox::mouseMoveEvent(QMouseEvent *event)
{
    ListBox::mouseMoveEvent(event);
    // A move has no button of its own, so the buttons held down are reported.
    emit MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void FileListBox::keyReleaseEvent(QKeyEvent *event)
{
    ListBox::keyReleaseEvent(event);
    // A key held down repeats its presses; the classic KeyUp comes once, at the release.
    if (!event->isAutoRepeat())
        emit KeyUp(event->key(), event->modifiers());
}

} // namespace toolkit
