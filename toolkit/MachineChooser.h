#pragma once
#include "platform/emulators/FoundMachine.h"
#include "toolkit/Form.h"
#include <QString>
#include <vector>

namespace toolkit {

class CommandButton;
class Label;
class ListBox;

// The window that asks which machine to open: the Windows machines the user's emulators
// keep (name, emulator, Windows, disk, state), then the demo machine. Enter, a
// double-click or Open takes the selected entry; a running machine is greyed, says to shut
// it down first and cannot be taken; Cancel, Esc and the close box take nothing.
class MachineChooser final : public Form {
    Q_OBJECT
public:
    // What was taken: an index into the machines, Demo, or Nothing.
    static constexpr int Demo = -1;
    static constexpr int Nothing = -2;

    // remembered: the index of the machine opened last, selected at first (-1 none).
    explicit MachineChooser(const std::vector<platform::FoundMachine> &machines, int remembered = -1,
                            QWidget *parent = nullptr);

    int chosen() const { return m_chosen; }

    // Controls, for tests and pictures.
    Label *Prompt;
    std::vector<Label *> Headings;
    ListBox *Machines;
    CommandButton *BtnOpen;
    CommandButton *BtnCancel;

protected:
    bool keyPreview(QKeyEvent *event) override;

private:
    void open();

    std::vector<platform::FoundMachine> m_machines;
    int m_chosen = Nothing;
};

// Shows the chooser modally and returns what was taken (an index, Demo or Nothing).
int chooseMachine(const std::vector<platform::FoundMachine> &machines, int remembered = -1);

// The state column of a machine: "" when it is off, "running: shut it down first".
QString machineState(const platform::FoundMachine &machine);

} // namespace toolkit
