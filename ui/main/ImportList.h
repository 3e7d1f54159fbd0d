#pragma once
#include "toolkit/Form.h"
#include <QStringList>

class QMimeData;

namespace toolkit {
class CommandButton;
class Label;
class ListBox;
} // namespace toolkit

namespace ui {

// What an import of logo packs dropped on the main window gave: one line per set made
// and per entry left out, and the counts, in a scrolling list with one button that
// closes it. Built afresh for each import, centred on the screen.
class ImportList final : public toolkit::Form {
    Q_OBJECT
public:
    ImportList(const QStringList &lines, QWidget *owner);

    toolkit::Label *Caption;
    toolkit::ListBox *Lines;
    toolkit::CommandButton *OkButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OkButton_Click();
};

class Principale;

// Imports the packs (host paths) into the library, shows what came of it (a message box
// when it is ten lines or fewer, else the list), then refreshes the main window's list.
void importDroppedPacks(Principale &window, const QStringList &hostPaths);

// The host paths a drop of text/uri-list carries when every one is a local file or
// folder; none for any other drop.
QStringList droppedPacks(const QMimeData *data);

} // namespace ui
