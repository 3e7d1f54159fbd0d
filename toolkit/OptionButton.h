#pragma once
#include <QRadioButton>

namespace toolkit {

// The classic option button: the buttons with the same parent (the form or a frame) are
// one group. Click runs for the button that became selected, by the user or by code,
// never for the one that was cleared.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);
    OptionButton(const QString &caption, QWidget *parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool selected) { setChecked(selected); }

signals:
    void Click();

protected:
    // A click anywhere in the box counts, not only on the indicator and the text.
    bool hitButton(const QPoint &position) const override;
    // The access key acts at once, as a command button's does.
    bool event(QEvent *event) override;
};

} // namespace toolkit
