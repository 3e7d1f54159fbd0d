#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace toolkit {

// The colours of the classic 16-colour palette that our small pictures use.
namespace PaletteColor {
inline const QColor Black(0, 0, 0);
inline const QColor White(255, 255, 255);
inline const QColor Grey(192, 192, 192);
inline const QColor DarkGrey(128, 128, 128);
inline const QColor Yellow(255, 255, 0);
inline const QColor DarkYellow(128, 128, 0);
inline const QColor Green(0, 255, 0);
inline const QColor DarkGreen(0, 128, 0);
inline const QColor Blue(0, 0, 255);
inline const QColor Navy(0, 0, 128);
inline const QColor Cyan(0, 255, 255);
inline const QColor Teal(0, 128, 128);
} // namespace PaletteColor

// A transparent square picture drawn by whole pixels of a plan, each plan pixel `unit`
// pixels of the picture; nothing is smoothed. Lines are for plans of unit 1.
class PixelCanvas {
public:
    explicit PixelCanvas(int size, int unit = 1);

    void fill(int x, int y, int width, int height, const QColor &colour);
    void dot(int x, int y, const QColor &colour) { fill(x, y, 1, 1, colour); }
    void line(int x1, int y1, int x2, int y2, const QColor &colour);
    // A rectangle's outline, corners included.
    void frame(int x, int y, int width, int height, const QColor &colour);
    // Shapes drawn outlined in one colour and filled with another.
    void ellipse(int x, int y, int width, int height, const QColor &outline, const QColor &inside);
    void polygon(const QPolygon &corners, const QColor &outline, const QColor &inside);
    // The picture; the canvas takes no more drawing.
    QPixmap done();

private:
    QImage m_image;
    QPainter m_painter;
    int m_unit;
};

} // namespace toolkit
