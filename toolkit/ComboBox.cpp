#include "toolkit/ComboBox.h"
#include "toolkit/ClassicOrder.h"
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace toolkit {

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt chooses the entry matching the typed text when the box loses the focus or takes
    // Enter; the classic box keeps the text as typed and chooses nothing.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    setMaxVisibleItems(8);
    connect(this, &QComboBox::activated, this, &ComboBox::chosen);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::edited);
}

int ComboBox::addItem(const QString &text)
{
    // After every entry that does not sort after it: equal entries keep their order.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (classicLess(text, itemText(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    const QString shown = lineEdit()->text();
    const QSignalBlocker quiet(this);
    insertItem(low, text);
    // Qt makes an entry current when the list was empty; the box keeps its own text.
    lineEdit()->setText(shown);
    if (m_listIndex >= low)
        ++m_listIndex;
    return low;
}

void ComboBox::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    const QString shown = lineEdit()->text();
    const QSignalBlocker quiet(this);
    QComboBox::removeItem(index);
    lineEdit()->setText(shown);
    // The chosen entry gone, none is chosen; the text stays as it was.
    if (m_listIndex == index)
        m_listIndex = -1;
    else if (m_listIndex > index)
        --m_listIndex;
}

void ComboBox::clear()
{
    const QString shown = lineEdit()->text();
    const QSignalBlocker quiet(this);
    QComboBox::clear();
    lineEdit()->setText(shown);
    m_listIndex = -1;
}

QString ComboBox::list(int index) const { return index >= 0 && index < count() ? itemText(index) : QString(); }

int ComboBox::findExact(const QString &text) const
{
    for (int index = 0; index < count(); ++index)
        if (itemText(index) == text)
            return index;
    return -1;
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count() || index == m_listIndex)
        return;
    m_listIndex = index;
    if (index >= 0) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
        lineEdit()->setText(itemText(index));
    }
    emit Click();
}

QString ComboBox::text() const { return lineEdit()->text(); }

void ComboBox::setText(const QString &text)
{
    if (text == lineEdit()->text())
        return;
    lineEdit()->setText(text);
    if (m_listIndex >= 0 && itemText(m_listIndex) != text)
        m_listIndex = -1;
    emit Change();
}

void ComboBox::showPopup()
{
    QComboBox::showPopup();
    // Qt highlights its own current entry, which typing leaves behind.
    if (m_listIndex < 0) {
        view()->selectionModel()->clear();
        view()->setCurrentIndex(QModelIndex());
    }
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    // Qt steps on from its own current entry, which typing leaves behind.
    const bool step = (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
        && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (step && m_listIndex < 0 && count() > 0) {
        event->accept();
        chosen(0);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ComboBox::chosen(int index)
{
    m_listIndex = index;
    if (currentIndex() != index) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    lineEdit()->setText(itemText(index));
    emit Click();
}

void ComboBox::edited()
{
    m_listIndex = -1;
    emit Change();
}

} // namespace toolkit
