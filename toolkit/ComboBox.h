#pragma once
#include <QComboBox>
#include <QString>

namespace toolkit {

// The classic editable combo box with a sorted list. listIndex() is the chosen entry (-1
// none): choosing an entry from the list, or code setting listIndex, shows its text;
// typing in the box leaves no entry chosen. Click runs when the user chooses an entry
// (the chosen one again included) and when code changes listIndex; Change runs when the
// user edits the text and when code sets a different text, never for a choice from the
// list. Adding entries chooses none, Enter inserts nothing, and nothing is completed.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    // Adds an entry where the classic order puts it; returns its index.
    int addItem(const QString &text);
    void removeItem(int index);
    void clear();

    int listCount() const { return count(); }
    QString list(int index) const;
    // The index of the entry spelt exactly so, -1 when none is.
    int findExact(const QString &text) const;

    int listIndex() const { return m_listIndex; }
    // -1 leaves no entry chosen and the text as it is; an index out of range is ignored.
    void setListIndex(int index);

    QString text() const;
    void setText(const QString &text);

    // With no entry chosen, the list opens with none highlighted.
    void showPopup() override;

signals:
    void Click();
    void Change();

protected:
    // With no entry chosen, Down (or Up) chooses the first, as the classic box does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chosen(int index);
    void edited();

    int m_listIndex = -1;
};

} // namespace toolkit
