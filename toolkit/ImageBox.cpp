#include "toolkit/ImageBox.h"
#include "platform/files/DriveFile.h"
#include "toolkit/FileDrag.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace toolkit {

namespace {
constexpr int borderWidth = 2;
}

ImageBox::ImageBox(QWidget *parent) : QWidget(parent) {}

bool ImageBox::loadPicture(const QString &windowsPath)
{
    // Read as the decoder asks, never more than the picture's bytes.
    platform::DriveFile file(windowsPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The boot pictures are bitmaps named .SYS: only the bytes tell the format.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    setPicture(picture);
    return true;
}

void ImageBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ImageBox::clearPicture()
{
    m_picture = QImage();
    update();
}

void ImageBox::setSingleBorder(bool border)
{
    m_singleBorder = border;
    update();
}

QRect ImageBox::pictureRect() const
{
    if (m_singleBorder)
        return rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    return rect();
}

void ImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_singleBorder)
        qDrawWinPanel(&painter, rect(), palette(), true, nullptr);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), m_picture);
    }
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers no mouse input to a disabled widget; the check keeps that promise
    // for events sent straight to the box as well.
    if (isEnabled() && event->button() == Qt::LeftButton)
        emit DblClick();
}

void ImageBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (isEnabled() && !droppedFilePath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ImageBox::dropEvent(QDropEvent *event)
{
    const QString path = droppedFilePath(event->mimeData());
    if (!isEnabled() || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit DragDrop(path);
}

} // namespace toolkit
