/*
 * Takes the files dropped on the main window through an import and shows the outcome. droppedPacks
 * turns the drop into paths, importDroppedPacks hands them to the core import and chooses between
 * a message box and the form by the number of report lines. The form only displays the lines it is
 * given and knows nothing of the import. The main window's list is read again last, once the user
 * has closed the result.
 */
#include "ui/main/ImportList.h"
#include "common/CenterForm.h"
#include "common/MessageBox.h"
#include "common/Pointer.h"
#include "core/PackImport.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Modal.h"
#include "ui/main/Principale.h"
#include <QMimeData>
#include <QUrl>

namespace ui {

namespace {

// The list says it all in a message box up to this many lines.
constexpr int linesOfAMessage = 10;

const QString Title = QStringLiteral("Import logo packs");

} // namespace

ImportList::ImportList(const QStringList &lines, QWidget *owner) : toolkit::Form(owner)
{
    setObjectName(QStringLiteral("ImportList"));
    setWindowTitle(Title);
    setBorderStyle(BorderStyle::FixedDialog);
    setShowInTaskbar(false);
    setClientTwips(8040, 4440);
    if (owner)
        setWindowIcon(owner->windowIcon());

    Caption = placed(new toolkit::Label(QStringLiteral("What the dropped logo packs gave:"),
                                        this),
                     "Caption", 120, 120, 7800, 255);
    Lines = placed(new toolkit::ListBox(this), "Lines", 120, 420, 7800, 3360);
    Lines->setSorted(false);
    Lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const QString &line : lines)
        Lines->addItem(line);
    OkButton = placed(new toolkit::CommandButton(QStringLiteral("OK"), this), "OkButton", 6705, 3900, 1215, 375);
    OkButton->setDefault(true);
    connect(OkButton, &toolkit::CommandButton::Click, this, &ImportList::OkButton_Click);

    OkButton->setFocusPolicy(Qt::StrongFocus);
    Lines->setFocusPolicy(Qt::StrongFocus);
    // Tab starts at the button and then reaches the list, the reverse of the order they were
    // created in.
    setTabOrder(OkButton, Lines);
    OkButton->setFocus();
    common::CenterForm(this);
}

void ImportList::showEvent(QShowEvent *event)
{
    toolkit::Form::showEvent(event);
    // Again now that the frame's size is known.
    common::CenterForm(this);
}

void ImportList::OkButton_Click() { close(); }

QStringList droppedPacks(const QMimeData *data)
{
    if (data == nullptr || !data->hasFormat(QStringLiteral("text/uri-list")))
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        // One item that is not local rejects the whole drop: two files and a web link give an
        // empty list, not two paths.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

void importDroppedPacks(Principale &window, const QStringList &hostPaths)
{
    core::ImportReport report;
    {
        // The inner block ends the hourglass before a result window opens, so the user does not
        // read it under a busy pointer.
        common::HourglassScope hourglass;
        report = core::importHostPacks(hostPaths, {});
    }
    if (report.lines.size() <= linesOfAMessage) {
        common::MsgBox(report.lines.join(QLatin1Char('\n')), common::MessageButtons::Ok,
                       report.refused > 0 ? common::MessageIcon::Exclamation : common::MessageIcon::Information, Title);
    } else {
        ImportList list(report.lines, &window);
        toolkit::runModal(&list);
    }
    // Runs whatever the report says, so sets made before another entry was refused still appear.
    window.RefreshButton_Click();
}

} // namespace ui
