/*
 * Shows a modal list of the found machines plus a final demo row and gives back which one the user
 * picked. The constructor turns the machines into tab-separated rows in their given order, so a
 * row number doubles as an index into m_machines, and a delegate paints the tabs as columns. The
 * Open button, a double-click and Enter all end in open(), which records the choice and then
 * closes the form; Cancel and Esc close it without recording anything. chooseMachine() runs the
 * form and reads the result afterwards.
 */
#include "toolkit/MachineChooser.h"
#include "common/CenterForm.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Modal.h"
#include "toolkit/Twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace toolkit {

namespace {

// The columns of the list, in twips from its left edge: name, emulator, Windows, disk,
// state, which runs to the edge.
constexpr int columnStarts[] = {0, 1900, 3060, 4620, 6480};
// With the 120 twips at the left, the width leaves the same margin at the right of the 8880 wide
// client area; the list ends at 900 + 2295 = 3195, above the buttons at 3360.
constexpr int listLeft = 120, listTop = 900, listWidth = 8640, listHeight = 2295;

// An entry's fields, separated by tabs, each drawn in its column and cut short with "..."
// where it does not fit; a greyed entry in the disabled text colour.
class ColumnEntries final : public QStyledItemDelegate {
public:
    explicit ColumnEntries(QListWidget *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // This delegate replaces the one ListBox installs, so it has to keep entries as wide as
        // the list itself; paint() runs the last column to the entry's right edge.
        return QSize(m_list->viewport()->width(), QStyledItemDelegate::sizeHint(option, index).height());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QStringList fields = plain.text.split(QLatin1Char('\t'));
        // With the text emptied, the style draws only the entry's background, selection and focus;
        // otherwise the raw tabbed line would show beneath the columns.
        plain.text.clear();
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        const bool enabled = index.flags() & Qt::ItemIsEnabled;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(option.font);
        // Disabled is tested before selected, so a greyed entry keeps its grey whatever its
        // selection state.
        painter->setPen(!enabled ? option.palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? option.palette.color(QPalette::HighlightedText)
                                   : option.palette.color(QPalette::Text));
        const int columns = int(std::size(columnStarts));
        // Bounded by the fields too: the demo entry has no tabs and so fills only the first
        // column.
        for (int column = 0; column < columns && column < fields.size(); ++column) {
            const int left = option.rect.left() + twipsToPixels(columnStarts[column]) + 2;
            // A column stops 4 pixels short of the next one's start. At 15 twips a pixel the third
            // runs from 204 + 2 to 308 - 4, 98 pixels wide, and longer text is elided to that.
            const int right = column + 1 < columns ? option.rect.left() + twipsToPixels(columnStarts[column + 1]) - 4
                                                   : option.rect.right() - 2;
            const QRect cell(left, option.rect.top(), right - left, option.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(fields.at(column), Qt::ElideRight, cell.width()));
        }
        painter->restore();
    }

private:
    QListWidget *m_list;
};

// The field order must match columnStarts and the headings. A machine without a system disk still
// gets an empty disk field, so its state stays in the fifth column.
QString entryOf(const platform::FoundMachine &machine)
{
    const platform::FoundDisk *disk = machine.systemDisk();
    return QStringList{machine.name, machine.emulator, machine.windows,
                       disk ? QFileInfo(disk->path).fileName() : QString(), machineState(machine)}
        .join(QLatin1Char('\t'));
}

} // namespace

QString machineState(const platform::FoundMachine &machine)
{
    return machine.running.isEmpty() ? QString() : QStringLiteral("running: shut it down first");
}

MachineChooser::MachineChooser(const std::vector<platform::FoundMachine> &machines, int remembered, QWidget *parent)
    : Form(parent), m_machines(machines)
{
    setObjectName(QStringLiteral("MachineChooser"));
    setWindowTitle(QStringLiteral("Choose machine"));
    setBorderStyle(BorderStyle::FixedDialog);
    setClientTwips(8880, 3840);

    Prompt = placed(new Label(QStringLiteral("Bootcurator found these Windows machines on this computer. Choose the one "
                                             "whose boot pictures you want to organize:"),
                              this),
                    QStringLiteral("Prompt"), 120, 120, 8640, 435);
    const QString headings[] = {QStringLiteral("Machine"), QStringLiteral("Emulator"), QStringLiteral("Windows"),
                                QStringLiteral("Disk"), QStringLiteral("State")};
    for (int column = 0; column < int(std::size(headings)); ++column) {
        // A heading starts 30 twips inside its column, 2 pixels at 15 twips a pixel, in line with
        // the inset paint() gives the text. The last one ends at the list's width: 8640 - 6480 -
        // 60 = 2100 twips.
        const int right = column + 1 < int(std::size(columnStarts)) ? columnStarts[column + 1] : listWidth;
        Headings.push_back(placed(new Label(headings[column], this), QStringLiteral("Heading(%1)").arg(column),
                                  listLeft + columnStarts[column] + 30, 660, right - columnStarts[column] - 60, 225));
    }
    Machines = placed(new ListBox(this), QStringLiteral("Machines"), listLeft, listTop, listWidth, listHeight);
    // ListBox sorts by default; sorting would break the match between rows and m_machines that
    // open() relies on, so this must come before the first addItem().
    Machines->setSorted(false);
    Machines->setItemDelegate(new ColumnEntries(Machines));
    for (const platform::FoundMachine &machine : m_machines) {
        Machines->addItem(entryOf(machine));
        QListWidgetItem *item = Machines->item(Machines->listCount() - 1);
        if (const platform::FoundDisk *disk = machine.systemDisk())
            item->setToolTip(disk->path);
        // A running machine cannot be chosen: its disk is the emulator's now.
        if (!machine.running.isEmpty()) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            // Replaces the disk path set just above as the tooltip.
            item->setToolTip(machine.running);
        }
    }
    // Must stay last: open() takes the row just past the machines as the demo. It is never
    // disabled, so the search for a first entry below always finds one.
    Machines->addItem(QStringLiteral("Demo machine"));

    BtnOpen = placed(new CommandButton(QStringLiteral("&Open"), this), QStringLiteral("BtnOpen"), 6120, 3360, 1260, 375);
    BtnCancel = placed(new CommandButton(QStringLiteral("Cancel"), this), QStringLiteral("BtnCancel"), 7500, 3360, 1260, 375);
    BtnOpen->setDefault(true);
    connect(BtnOpen, &CommandButton::Click, this, &MachineChooser::open);
    connect(BtnCancel, &CommandButton::Click, this, [this] { close(); });
    connect(Machines, &ListBox::DblClick, this, &MachineChooser::open);

    // The remembered machine is preselected only if its index is in range and it is not running;
    // otherwise the first enabled row is. With two machines, the first running and remembered as
    // 0, first starts at -1, row 0 is skipped and row 1 is taken.
    int first = remembered >= 0 && remembered < int(m_machines.size()) && m_machines[size_t(remembered)].running.isEmpty()
        ? remembered
        : -1;
    for (int index = 0; first < 0 && index < Machines->listCount(); ++index)
        if (Machines->item(index)->flags() & Qt::ItemIsEnabled)
            first = index;
    Machines->setListIndex(first);
    Machines->setCurrentRow(first);
    Machines->setFocus();
    common::CenterForm(this);
}

// Enter opens the selection wherever the focus is, except on Cancel, where the key is passed on to
// the button. Only a KeyPress acts; another event type with the same key gets the same answer but
// does nothing.
bool MachineChooser::keyPreview(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->type() == QEvent::KeyPress && !BtnCancel->hasFocus())
            open();
        return !BtnCancel->hasFocus();
    }
    if (event->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress)
            close();
        return true;
    }
    return Form::keyPreview(event);
}

void MachineChooser::open()
{
    // Without an enabled selected entry the form stays open and m_chosen is untouched.
    const int index = Machines->listIndex();
    if (index < 0 || !(Machines->item(index)->flags() & Qt::ItemIsEnabled))
        return;
    // With three machines, rows 0 to 2 give their own index and row 3 gives Demo.
    m_chosen = index < int(m_machines.size()) ? index : Demo;
    close();
}

int chooseMachine(const std::vector<platform::FoundMachine> &machines, int remembered)
{
    // The chooser lives on the stack beyond the modal run, so its result can still be read once
    // the form has closed.
    MachineChooser chooser(machines, remembered);
    runModal(&chooser);
    return chooser.chosen();
}

} // namespace toolkit
