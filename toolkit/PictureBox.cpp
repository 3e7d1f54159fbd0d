/*
 * Drawing goes into an image kept between paints, not straight to the widget. Each drawing call
 * first fits that image to the inner area and then asks for a repaint. The repaint emits Paint, so
 * that handlers can draw into the image, and only afterwards copies the image inside the border.
 */
#include "toolkit/PictureBox.h"
#include "toolkit/Form.h"
#include "toolkit/Twips.h"
#include <QPainter>
#include <qdrawutil.h>

namespace toolkit {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    m_canvas = QImage(1, 1, QImage::Format_RGB32);
    m_canvas.fill(m_backColor);
}

void PictureBox::setOuterWidthTwips(int twips)
{
    const QRect place = Form::twipsOf(this);
    Form::place(this, place.x(), place.y(), twips, place.height());
}

int PictureBox::outerWidthTwips() const { return Form::twipsOf(this).width(); }

int PictureBox::innerWidth() const { return std::max(0, width() - 2 * BorderWidth); }
int PictureBox::innerHeight() const { return std::max(0, height() - 2 * BorderWidth); }

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    cls();
}

void PictureBox::cls()
{
    fitCanvas();
    m_canvas.fill(m_backColor);
    changed();
}

void PictureBox::fillBox(int left, int top, int right, int bottom, const QColor &color)
{
    fitCanvas();
    // QRect counts both corners, so left 2 and right 5 fill 4 pixels.
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).normalized() & m_canvas.rect();
    if (box.isEmpty())
        return;
    QPainter painter(&m_canvas);
    painter.fillRect(box, color);
    painter.end();
    changed();
}

void PictureBox::changed()
{
    // Drawing done from Paint shows in the paint under way.
    if (!m_painting)
        update();
}

QImage PictureBox::canvas() const
{
    fitCanvas();
    return m_canvas;
}

void PictureBox::fitCanvas() const
{
    // A painter cannot open an empty image, so a box 3 pixels wide, with an inner width of 0,
    // still gets a canvas 1 pixel wide.
    const QSize inner(std::max(1, innerWidth()), std::max(1, innerHeight()));
    if (m_canvas.size() == inner)
        return;
    // What lies in both the old and the new area stays.
    QImage resized(inner, QImage::Format_RGB32);
    resized.fill(m_backColor);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_canvas);
    painter.end();
    m_canvas = resized;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    // Without this flag, drawing from a Paint handler would ask for another paint, which emits
    // Paint again, without end.
    m_painting = true;
    emit Paint();
    m_painting = false;
    fitCanvas();
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), true, nullptr);
    painter.drawImage(QRect(BorderWidth, BorderWidth, innerWidth(), innerHeight()), m_canvas,
                      QRect(0, 0, innerWidth(), innerHeight()));
}

} // namespace toolkit
