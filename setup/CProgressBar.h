#pragma once
#include "setup/ObjectError.h"
#include <QtGlobal>

class QObject;
namespace toolkit {
class PictureBox;
} // namespace toolkit

// Progress as a row of separate blocks filling from left to right, drawn into a picture
// box it is given (the canvas). It sizes its blocks from the canvas's height, can trim the
// canvas's width to a whole number of blocks, and repaints every block on each update;
// the canvas keeps no copy for it, so its owner calls Refresh when the canvas is painted.
// A refused setting comes back as an error and changes nothing.
namespace setup {

class CProgressBar {
public:
    static constexpr qint32 ErrorBase = qint32(0x80040000u);

    // Only a picture box is accepted (nullptr neither): error 0x80040001 otherwise.
    ObjectError setCanvas(QObject *canvas);
    toolkit::PictureBox *Canvas() const { return m_canvas; }

    // Clamped into [Min, Max], then redrawn.
    void setValue(qint32 value);
    qint32 Value() const { return m_value; }
    // Refused (0x80040002) unless below Max; the value is left where it is.
    ObjectError setMin(qint32 minimum);
    qint32 Min() const { return m_minimum; }
    // Refused (0x80040003) unless above Min; the value is left where it is.
    ObjectError setMax(qint32 maximum);
    qint32 Max() const { return m_maximum; }

    // Colour values of the toolkit (0x8000000D highlight, or 0x00BBGGRR), stored unchecked.
    void setForeColor(quint32 color);
    quint32 ForeColor() const { return m_fillColor; }
    void setBackColor(quint32 color);
    quint32 BackColor() const { return m_backgroundColor; }

    // Draws every block again, clearing the canvas first when asked; nothing without a canvas.
    void Refresh(bool ClearFirst = false);
    // New block geometry from the canvas's size, then a cleared redraw; the width stays.
    ObjectError Resize();
    // Fits the canvas width to a whole number of blocks and redraws.
    ObjectError ResizeEx();

    // The layout as the last CalcLayout and ResizeEx left it, in canvas pixels.
    qint16 blockWidth() const { return m_blockWidth; }
    qint16 blockHeight() const { return m_blockHeight; }
    qint16 gap() const { return m_gap; }
    qint16 margin() const { return m_margin; }
    qint16 blockCount() const { return m_blockCount; }
    bool busy() const { return m_busy != 0; }

    // What DrawBlocks fills: (value - min) / (max - min) * blocks, halves to even.
    qint32 filledBlocks() const;

private:
    void CalcLayout();
    void DrawBlocks();
    ObjectError noCanvas(const char *member) const;

    toolkit::PictureBox *m_canvas = nullptr;
    qint32 m_value = 0;
    qint32 m_minimum = 0;
    qint32 m_maximum = 100;
    quint32 m_fillColor = 0x8000000Du;
    quint32 m_backgroundColor = 0x8000000Fu;
    qint16 m_blockWidth = 0;
    qint16 m_blockHeight = 0;
    qint16 m_gap = 0;
    qint16 m_margin = 0;
    qint16 m_blockCount = 0;
    qint16 m_busy = 0; // 0 or -1, set while ResizeEx changes the canvas width
};

} // namespace setup
