#pragma once
#include <QStringList>

class QWidget;

namespace toolkit {

// The classic Open dialog: one or more existing files of the host, chosen under the
// filter's patterns ("Boot pictures (*.sys *.bmp)"; an "All files" entry follows). Runs
// through runModal, so a test's modal hook is handed the QFileDialog. Cancel gives none.
QStringList askForFilesToOpen(QWidget *owner, const QString &title, const QString &filter);

} // namespace toolkit
