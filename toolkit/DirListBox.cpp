/*
 * Lists the folders from the drive root down to the current one, drawn open, followed by the
 * folders inside it, drawn closed. m_path is the source: fill() rebuilds m_way, m_inside and the
 * rows from it, and these must stay in step because indexes are computed from their sizes. Index
 * -1 is the current folder, lower ones its parents, 0 and up its subfolders. Selecting an entry
 * only emits Click; a double click or Enter goes through setPath(), which refills the list before
 * emitting Change.
 */
#include "toolkit/DirListBox.h"
#include "platform/files/FileServices.h"
#include "platform/drives/Resolver.h"
#include "toolkit/ClassicList.h"
#include "toolkit/ClassicOrder.h"
#include "toolkit/FolderPath.h"
#include "toolkit/ListIcons.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace toolkit {

namespace {

// Per-row data that fill() stores and the delegate reads: the depth for the indent, and whether
// the folder is drawn open.
constexpr int levelRole = Qt::UserRole;
constexpr int openRole = Qt::UserRole + 1;
constexpr int indentStep = 8;
constexpr int rowHeight = 16;

// Draws an entry as the classic list does: its folder at its level's indent, the name
// after it, and the selection only behind the name.
class FolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Created at the first paint, when the application that pixmaps need exists, then shared
        // by all rows.
        static const QPixmap open = folderIcon(true);
        static const QPixmap closed = folderIcon(false);
        const int level = index.data(levelRole).toInt();
        const QRect row = option.rect;
        // An entry at level 2 has its icon 2 + 2 * 8 = 18 pixels from the row's left edge.
        const int iconLeft = row.left() + 2 + level * indentStep;
        painter->drawPixmap(iconLeft, row.top() + (row.height() - listIconSize) / 2,
                            index.data(openRole).toBool() ? open : closed);

        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(option.font);
        // The extra 4 pixels leave 2 on either side of the name; the text is drawn 2 pixels in.
        QRect textRect(iconLeft + listIconSize + 3, row.top() + 1, metrics.horizontalAdvance(text) + 4,
                       row.height() - 2);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
        if (selected && enabled)
            painter->fillRect(textRect, option.palette.color(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, selected && enabled ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk to
            // stay on the highlight's edge.
            painter->drawRect(textRect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int level = index.data(levelRole).toInt();
        const QFontMetrics metrics(option.font);
        // Must match paint(): the 7 is the gap of 3 after the icon plus the 4 pixels around the
        // name.
        return QSize(2 + level * indentStep + listIconSize + 7
                         + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                     rowHeight);
    }
};

// The folders inside a folder that an ordinary listing shows, in the classic order.
QStringList foldersInside(const QString &folder)
{
    QStringList names;
    for (const platform::DirectoryEntry &entry :
         platform::DirEntries(joinedPath(folder, QStringLiteral("*.*")), platform::AttributeDirectory)) {
        if (!(entry.attributes & platform::AttributeDirectory)
            || (entry.attributes & (platform::AttributeHidden | platform::AttributeSystem))
            || entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        names.append(entry.name);
    }
    // The search's own order is often the classic one already: check before sorting.
    if (!std::is_sorted(names.begin(), names.end(), classicLess))
        std::sort(names.begin(), names.end(), classicLess);
    // Full paths are kept so that list() can hand an entry straight to setPath().
    for (QString &name : names)
        name = joinedPath(folder, name);
    return names;
}

// "C:\TEMP\LOGOS" gives "LOGOS". A root such as "C:\" gives an empty text, which is why fill()
// writes the root itself.
QString lastName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent)
{
    makeClassicList(this);
    setItemDelegate(new FolderDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &DirListBox::selectionMoved);
}

platform::Status DirListBox::setPath(const QString &path)
{
    bool moved = false;
    // The move is reported apart from the status, and the list is rebuilt only when the folder
    // really changed.
    const platform::Status status = moveToFolder(path, &m_path, &moved);
    if (moved) {
        fill();
        emit Change();
    }
    return status;
}

platform::Status DirListBox::refresh()
{
    if (m_path.isEmpty())
        return platform::Status::success();
    // Comes first so that the checks and the refill below do not work from listings kept earlier.
    platform::forgetFolderListings();
    // The current folder itself may have gone: the nearest folder on its way that is left.
    QString folder = m_path;
    // If "C:\A\B" is gone, "C:\A" is tried; if that is gone too, the cut leaves "C:", which ends
    // the loop and gets its backslash back below.
    while (folder.size() > 3 && !platform::resolvePath(folder).found())
        folder = folder.left(folder.lastIndexOf(QLatin1Char('\\')));
    if (folder.size() == 2 || folder.endsWith(QLatin1Char(':')))
        folder += QLatin1Char('\\');
    // Falling back to another folder goes through setPath() and so emits Change; rereading the
    // same folder does not.
    if (folder != m_path)
        return setPath(folder);
    fill();
    return platform::Status::success();
}

void DirListBox::fill()
{
    m_way.clear();
    // Relies on a path that starts with drive letter, colon and backslash. "C:\TEMP\LOGOS" yields
    // three entries: "C:\", "C:\TEMP" and the full path.
    const QString root = m_path.left(3);
    m_way.append(root);
    for (const QString &name : m_path.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        m_way.append(joinedPath(m_way.last(), name));
    m_inside = foldersInside(m_path);

    // Clearing and reselecting change the selection; the flag keeps that from reaching the user of
    // the control as Click.
    m_quiet = true;
    clear();
    for (int level = 0; level < m_way.size(); ++level) {
        // The root as the classic list writes it: "c:\".
        const QString text = level == 0 ? root.left(1).toLower() + root.mid(1) : lastName(m_way.at(level));
        auto *entry = new QListWidgetItem(text, this);
        entry->setData(levelRole, level);
        entry->setData(openRole, true);
    }
    for (const QString &inside : m_inside) {
        auto *entry = new QListWidgetItem(lastName(inside), this);
        // Subfolders sit one level below the current folder: with three folders on the way they
        // get level 3.
        entry->setData(levelRole, int(m_way.size()));
        entry->setData(openRole, false);
    }
    setCurrentRow(rowOf(-1), QItemSelectionModel::ClearAndSelect);
    // Puts the current folder at the top, so its subfolders show beneath it even when the way down
    // is long.
    scrollToItem(item(rowOf(-1)), QAbstractItemView::PositionAtTop);
    m_lastIndex = -1;
    m_quiet = false;
}

// With three folders on the way, index -3 is row 0, -1 is row 2 and 0 is row 3.
int DirListBox::rowOf(int index) const { return int(m_way.size()) + index; }
int DirListBox::indexOfRow(int row) const { return row - int(m_way.size()); }

QString DirListBox::list(int index) const
{
    const int row = rowOf(index);
    if (row < 0 || row >= int(m_way.size() + m_inside.size()))
        return QString();
    return index < 0 ? m_way.at(row) : m_inside.at(index);
}

// No selection also gives -1, the same as the current folder.
int DirListBox::listIndex() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfRow(row(selected.first()));
}

// An index outside the list is ignored; a new one emits Click just as the user's choice does.
void DirListBox::setListIndex(int index)
{
    const int row = rowOf(index);
    if (row < 0 || row >= count())
        return;
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void DirListBox::selectionMoved()
{
    const int index = listIndex();
    // The selection signal can come again for the same entry, so only a different index counts.
    if (m_quiet || index == m_lastIndex)
        return;
    m_lastIndex = index;
    emit Click();
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    const QListWidgetItem *entry = itemAt(event->position().toPoint());
    // Uses the entry under the pointer, so a double click on empty space does nothing. The path is
    // fetched before setPath() refills the list and deletes the entry.
    if (event->button() == Qt::LeftButton && entry)
        setPath(list(indexOfRow(row(entry))));
}

void DirListBox::keyPressEvent(QKeyEvent *event)
{
    // With an entry selected Enter is used up here; otherwise it takes the list's normal handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !selectedItems().isEmpty()) {
        setPath(list(listIndex()));
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace toolkit
