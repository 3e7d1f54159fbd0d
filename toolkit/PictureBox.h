#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace toolkit {

// The classic picture box as a canvas: a 2-pixel sunken border around an inner area that
// code draws on in pixels. The outer width is in twips, as the window measures it; the
// inner size is in pixels. Whenever the box is painted it first runs Paint, so its owner
// can draw again, then shows what was drawn.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int BorderWidth = 2;

    explicit PictureBox(QWidget *parent = nullptr);

    // The outer width, in twips; the height stays.
    void setOuterWidthTwips(int twips);
    int outerWidthTwips() const;
    // The inner area, in pixels.
    int innerWidth() const;
    int innerHeight() const;

    void setForeColor(const QColor &color) { m_foreColor = color; }
    QColor foreColor() const { return m_foreColor; }
    // A new background colour clears the canvas to it.
    void setBackColor(const QColor &color);
    QColor backColor() const { return m_backColor; }

    // Clears the canvas to the background colour.
    void cls();
    // A filled box over the pixels from one corner to the other, both included, in inner
    // coordinates; the parts outside the inner area are not drawn.
    void fillBox(int left, int top, int right, int bottom, const QColor &color);
    // What the canvas holds now, the size of the inner area.
    QImage canvas() const;

signals:
    void Paint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();
    // The canvas follows the inner area, also of a box never shown (no resize events).
    void fitCanvas() const;

    mutable QImage m_canvas;
    QColor m_foreColor{0, 0, 0};
    QColor m_backColor{192, 192, 192};
    bool m_painting = false;
};

} // namespace toolkit
