#include "toolkit/OpenDialog.h"
#include "toolkit/Modal.h"
#include <QDialog>
#include <QFileDialog>

namespace toolkit {

QStringList askForFilesToOpen(QWidget *owner, const QString &title, const QString &filter)
{
    QFileDialog dialog(owner, title);
    // Qt's own dialog in the classic style, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({filter, QStringLiteral("All files (*)")});
    if (runModal(&dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace toolkit
