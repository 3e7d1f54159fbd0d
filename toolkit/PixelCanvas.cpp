/*
 * Draws into an image through one painter, opened by the constructor and held until done() ends it
 * and turns the image into a pixmap. Filled boxes and dots are scaled by the unit; lines, frames
 * and shapes take picture pixels.
 */
#include "toolkit/PixelCanvas.h"

namespace toolkit {

PixelCanvas::PixelCanvas(int size, int unit) : m_image(size, size, QImage::Format_ARGB32), m_unit(unit)
{
    // A new QImage has undefined contents until it is filled.
    m_image.fill(Qt::transparent);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void PixelCanvas::fill(int x, int y, int width, int height, const QColor &colour)
{
    m_painter.fillRect(x * m_unit, y * m_unit, width * m_unit, height * m_unit, colour);
}

void PixelCanvas::line(int x1, int y1, int x2, int y2, const QColor &colour)
{
    m_painter.setPen(colour);
    m_painter.drawLine(x1, y1, x2, y2);
}

void PixelCanvas::frame(int x, int y, int width, int height, const QColor &colour)
{
    // A line includes its end point, hence the -1: x 0 and width 16 run from 0 to 15.
    line(x, y, x + width - 1, y, colour);
    line(x, y + height - 1, x + width - 1, y + height - 1, colour);
    line(x, y, x, y + height - 1, colour);
    line(x + width - 1, y, x + width - 1, y + height - 1, colour);
}

void PixelCanvas::ellipse(int x, int y, int width, int height, const QColor &outline, const QColor &inside)
{
    m_painter.setPen(outline);
    m_painter.setBrush(inside);
    m_painter.drawEllipse(x, y, width, height);
}

void PixelCanvas::polygon(const QPolygon &corners, const QColor &outline, const QColor &inside)
{
    m_painter.setPen(outline);
    m_painter.setBrush(inside);
    m_painter.drawPolygon(corners);
}

QPixmap PixelCanvas::done()
{
    m_painter.end();
    return QPixmap::fromImage(m_image);
}

} // namespace toolkit
