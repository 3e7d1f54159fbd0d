#include "toolkit/ListBox.h"
#include "toolkit/ClassicList.h"
#include "toolkit/ClassicOrder.h"
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
// Every entry is as wide as the list, as in the classic list box: a long name runs to the
// list's edge and is clipped there, never cut short with "..." at the width of another.
class FullWidthEntries : public QStyledItemDelegate {
public:
    explicit FullWidthEntries(QListWidget *list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(m_list->viewport()->width(), QStyledItemDelegate::sizeHint(option, index).height());
    }

private:
    QListWidget *m_list;
};
} // namespace

namespace toolkit {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    makeClassicList(this);
    setItemDelegate(new FullWidthEntries(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::selectionMoved);
}

int ListBox::addItem(const QString &text)
{
    int index = count();
    if (m_sorted) {
        // After every entry that does not sort after it: equal entries keep their order.
        // A list filled in order (a folder listing) takes each at the end at once.
        int low = 0;
        int high = count();
        if (high > 0 && !classicLess(text, item(high - 1)->text()))
            low = high;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (classicLess(text, item(middle)->text()))
                high = middle;
            else
                low = middle + 1;
        }
        index = low;
    }
    m_quiet = true;
    insertItem(index, text);
    m_quiet = false;
    m_lastIndex = listIndex();
    return index;
}

void ListBox::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    m_quiet = true;
    delete takeItem(index);
    // Removing the selected entry leaves none selected, as the classic list does.
    if (index == m_lastIndex) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    }
    m_quiet = false;
    m_lastIndex = listIndex();
}

void ListBox::clear()
{
    m_quiet = true;
    QListWidget::clear();
    m_quiet = false;
    m_lastIndex = -1;
}

QString ListBox::list(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
}

int ListBox::listIndex() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    if (index == -1) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void ListBox::keepSelection(int index)
{
    m_quiet = true;
    setListIndex(index);
    m_quiet = false;
    m_lastIndex = listIndex();
}

QString ListBox::text() const { return list(listIndex()); }

void ListBox::selectionMoved()
{
    const int index = listIndex();
    if (m_quiet || index == m_lastIndex)
        return;
    m_lastIndex = index;
    // A mouse press reports once, after the press, whatever it changed.
    if (!m_pressing)
        emit Click();
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects in the classic list, and only on an entry: a click
    // below the last one leaves the selection as it is.
    if (event->button() != Qt::LeftButton || !itemAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    m_pressing = true;
    QListWidget::mousePressEvent(event);
    m_pressing = false;
    emit Click();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // Anywhere in the list, below its last entry too: the handler acts on the selection.
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void ListBox::focusInEvent(QFocusEvent *event)
{
    // Qt makes the first entry current when a list without one takes the focus; the
    // classic list waits for the user.
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && listIndex() == -1)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Qt clears the selected entry on Ctrl with a click or the space bar; the classic
    // list keeps it.
    if (command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

} // namespace toolkit
