#pragma once
#include <QCheckBox>

namespace toolkit {

// The classic check box: value 0 unchecked, 1 checked, 2 grayed. Code may set any of the
// three; the user only ever toggles between checked and unchecked (a click on a grayed
// box checks it). Change runs on every real change of the value, by code or by the user.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    enum Value { Unchecked = 0, Checked = 1, Grayed = 2 };

    explicit CheckBox(QWidget *parent = nullptr);
    CheckBox(const QString &caption, QWidget *parent = nullptr);

    int value() const;
    // Values outside 0..2 are ignored.
    void setValue(int value);

signals:
    void Change();

protected:
    void nextCheckState() override;
    // A click anywhere in the box counts, not only on the indicator and the text.
    bool hitButton(const QPoint &position) const override;
    // The access key acts at once, as a command button's does.
    bool event(QEvent *event) override;
};

} // namespace toolkit
