#pragma once
#include <QPushButton>

namespace toolkit {

// The classic command button: "&" marks the Alt access key, which focuses and presses it
// at once; Enter or the space bar presses it while it has the focus; every press (mouse,
// keys, code) is one Click.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);
    CommandButton(const QString &caption, QWidget *parent = nullptr);

    // The same as the user pressing it, as the classic Value = True.
    void press() { click(); }

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace toolkit
