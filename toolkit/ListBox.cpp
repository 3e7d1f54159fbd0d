#include "toolkit/ListBox.h"
#include "toolkit/ClassicOrder.h"
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPalette>

namespace toolkit {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::selectionMoved);
    // A disabled classic list keeps its white window and greys only its entries.
    QPalette look = palette();
    look.setColor(QPalette::Disabled, QPalette::Base, look.color(QPalette::Active, QPalette::Base));
    setPalette(look);
}

int ListBox::addItem(const QString &text)
{
    int index = count();
    if (m_sorted) {
        // After every entry that does not sort after it: equal entries keep their order.
        int low = 0;
        int high = count();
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
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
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
