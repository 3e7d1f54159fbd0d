#pragma once
#include <QPixmap>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace toolkit {

// The classic drag of a file: the path of a file (a Windows path) under a type of our
// own, shown with the source control's drag icon; only controls that take such drops
// accept it.
struct FileDrag {
    QWidget *source = nullptr;
    QString path;
    QPixmap icon;
};

// Starts the drag and returns when it has ended. With a test hook set, the hook receives
// the drag instead and may deliver it with deliverDrop().
void startFileDrag(const FileDrag &drag);
void setFileDragHook(std::function<void(const FileDrag &)> hook);

// Drops the drag on a control as the window system would: the control is entered first
// and gets the drop only when it accepted the entry. True when the drop was taken.
bool deliverDrop(const FileDrag &drag, QWidget *target);

// The data a drag carries, and the path a drop's data carries ("" when none of ours).
QMimeData *fileDragData(const QString &path);
QString droppedFilePath(const QMimeData *data);

} // namespace toolkit
