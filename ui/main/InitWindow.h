#pragma once
#include "toolkit/Form.h"

namespace toolkit {
class CommandButton;
class ImageBox;
class Label;
class TextBox;
} // namespace toolkit

namespace ui {

// The About window: the program's icon, name and version, where to reach the project,
// and one button that closes it. Built afresh for each opening, centred on the screen.
class InitWindow final : public toolkit::Form {
    Q_OBJECT
public:
    // Takes the owner's icon (the main window's).
    explicit InitWindow(QWidget *owner);

    toolkit::ImageBox *Image1;
    toolkit::Label *Label2;
    toolkit::TextBox *info;
    toolkit::CommandButton *EvalButton;

    // The four lines of info, joined by CR LF.
    static QString contactText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void EvalButton_Click();
};

} // namespace ui
