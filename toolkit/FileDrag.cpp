/*
 * Carries a file's path between controls as UTF-8 bytes under a private MIME type. startFileDrag()
 * hands the drag to g_dragHook when one is set and otherwise runs a Qt drag; deliverDrop() sends
 * the same data to a target as an enter event and then a drop.
 */
#include "toolkit/FileDrag.h"
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace toolkit {
namespace {
const QString FileDragType = QStringLiteral("application/x-bootcurator-file");
std::function<void(const FileDrag &)> g_dragHook;
} // namespace

QMimeData *fileDragData(const QString &path)
{
    auto *data = new QMimeData;
    data->setData(FileDragType, path.toUtf8());
    return data;
}

QString droppedFilePath(const QMimeData *data)
{
    if (!data || !data->hasFormat(FileDragType))
        return QString();
    return QString::fromUtf8(data->data(FileDragType));
}

void startFileDrag(const FileDrag &drag)
{
    if (!drag.source)
        return;
    if (g_dragHook) {
        g_dragHook(drag);
        return;
    }
    auto *qtDrag = new QDrag(drag.source);
    // The QDrag takes ownership of the data, and Qt deletes the QDrag itself once the drag is
    // over.
    qtDrag->setMimeData(fileDragData(drag.path));
    if (!drag.icon.isNull()) {
        qtDrag->setPixmap(drag.icon);
        qtDrag->setHotSpot(QPoint(drag.icon.width() / 2, drag.icon.height() / 2));
    }
    qtDrag->exec(Qt::CopyAction, Qt::CopyAction);
}

void setFileDragHook(std::function<void(const FileDrag &)> hook) { g_dragHook = std::move(hook); }

bool deliverDrop(const FileDrag &drag, QWidget *target)
{
    if (!target || !target->isVisible() || !target->isEnabled() || !target->acceptDrops())
        return false;
    // The data lives on the stack and both events only point to it, so a target must read the path
    // while it handles the event and not keep the pointer.
    QMimeData data;
    data.setData(FileDragType, drag.path.toUtf8());
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace toolkit
