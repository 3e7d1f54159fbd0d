#pragma once
#include <QListWidget>
#include <QString>

namespace toolkit {

// The classic list box, single selection. listIndex() is the selected entry (-1 none).
// Click runs for a user's click on an entry (the selected one too), for a move of the
// selection with the keys, and for a change of the selection by code, only when it
// really changes. DblClick runs for a double-click of the left button anywhere in the list,
// on no entry too. Taking the focus makes no entry current, and once an entry is chosen
// the user cannot clear the selection. Sorted lists keep the classic order (ClassicOrder.h).
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    void setSorted(bool sorted) { m_sorted = sorted; }

    // Adds an entry where the order puts it (at the end when not sorted); returns its index.
    int addItem(const QString &text);
    void removeItem(int index);
    // Empties the list; no Click runs.
    void clear();

    int listCount() const { return count(); }
    QString list(int index) const;
    int listIndex() const;
    // -1 clears the selection; an index out of range is ignored.
    void setListIndex(int index);
    // The selected entry's text, "" when none.
    QString text() const;

signals:
    void Click();
    void DblClick();

protected:
    // Selects an entry (-1 none) without a Click: the list was rebuilt around the same
    // entry, which is no change of the selection.
    void keepSelection(int index);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void selectionMoved();

    bool m_sorted = true;
    bool m_quiet = false;
    bool m_pressing = false;
    int m_lastIndex = -1;
};

} // namespace toolkit
