/*
 * Draws a progress bar as a row of blocks on a picture box that it does not create. CalcLayout
 * derives block size and count from the canvas's inner size, filledBlocks turns the value into a
 * number of blocks, and DrawBlocks paints those in the fill colour and the rest in the background
 * colour. Setters called before setCanvas only store their values. A change of canvas size needs
 * Resize or ResizeEx, since Refresh draws with the layout last calculated.
 */
#include "setup/CProgressBar.h"
#include "toolkit/PictureBox.h"
#include "toolkit/SystemColor.h"
#include "toolkit/Twips.h"
#include <cmath>
#include <limits>

namespace setup {

namespace {

// The nearest whole number, halves to the even neighbour, kept inside the type's range.
template <typename Whole>
Whole roundHalfEven(double number)
{
    // 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3 and becomes 4.
    double whole = std::floor(number);
    const double fraction = number - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    // Written as a negation so that NaN, which fails every comparison, also ends here and never
    // reaches the cast.
    if (!(whole >= double(std::numeric_limits<Whole>::min())))
        return std::numeric_limits<Whole>::min();
    if (whole > double(std::numeric_limits<Whole>::max()))
        return std::numeric_limits<Whole>::max();
    return Whole(whole);
}

qint16 clampShort(int number)
{
    return qint16(qBound(int(std::numeric_limits<qint16>::min()), number,
                         int(std::numeric_limits<qint16>::max())));
}

} // namespace

ObjectError CProgressBar::setCanvas(QObject *canvas)
{
    // The cast gives null for a null object as well as for another type; either way the former
    // canvas stays in use.
    auto *box = qobject_cast<toolkit::PictureBox *>(canvas);
    if (!box)
        return {ErrorBase + 1, QStringLiteral("CProgressBar.Canvas"),
                QStringLiteral("Canvas property must be of type PictureBox.")};
    m_canvas = box;
    m_canvas->setForeColor(toolkit::vbColor(m_fillColor));
    m_canvas->setBackColor(toolkit::vbColor(m_backgroundColor));
    // The picture box draws in pixels already.
    ResizeEx();
    return ObjectError::none();
}

void CProgressBar::setValue(qint32 value)
{
    m_value = value > m_maximum ? m_maximum : value < m_minimum ? m_minimum : value;
    Refresh();
}

ObjectError CProgressBar::setMin(qint32 minimum)
{
    // Minimum stays strictly below maximum here and in setMax, because filledBlocks divides by
    // their difference.
    if (minimum >= m_maximum)
        return {ErrorBase + 2, QStringLiteral("CProgressBar.Min"),
                QStringLiteral("Min property must be less than Max.")};
    m_minimum = minimum;
    Refresh();
    return ObjectError::none();
}

ObjectError CProgressBar::setMax(qint32 maximum)
{
    if (maximum <= m_minimum)
        return {ErrorBase + 3, QStringLiteral("CProgressBar.Max"),
                QStringLiteral("Max property must be greater than Min.")};
    m_maximum = maximum;
    Refresh();
    return ObjectError::none();
}

void CProgressBar::setForeColor(quint32 color)
{
    m_fillColor = color;
    if (!m_canvas)
        return;
    m_canvas->setForeColor(toolkit::vbColor(color));
    Refresh();
}

void CProgressBar::setBackColor(quint32 color)
{
    m_backgroundColor = color;
    if (!m_canvas)
        return;
    m_canvas->setBackColor(toolkit::vbColor(color));
    Refresh();
}

void CProgressBar::Refresh(bool ClearFirst)
{
    if (!m_canvas)
        return;
    // Without clearing, blocks are painted over the old ones in the same places. After a new
    // layout the places differ, so both resize methods clear first.
    if (ClearFirst)
        m_canvas->cls();
    DrawBlocks();
}

ObjectError CProgressBar::Resize()
{
    if (!m_canvas)
        return noCanvas("CProgressBar.Resize");
    // Keeps the canvas's width, so the last block may be cut off at the right edge; ResizeEx fits
    // the width to whole blocks instead.
    CalcLayout();
    Refresh(true);
    return ObjectError::none();
}

ObjectError CProgressBar::ResizeEx()
{
    if (!m_canvas)
        return noCanvas("CProgressBar.ResizeEx");
    // A call from the canvas's own resize while the width below is being set.
    if (m_busy)
        return ObjectError::none();
    CalcLayout();
    const int n = m_blockCount;
    // A canvas too low for blocks has none, and its width is left alone.
    if (n == 0) {
        Refresh(true);
        return ObjectError::none();
    }
    const int step = m_blockWidth + m_gap;
    const int inner = m_canvas->innerWidth();
    int need = m_gap + n * step;
    // The last block may stick out: either the canvas grows by over pixels, or the block is
    // dropped and it shrinks by under. With step 14 and inner width 200, 15 blocks need 213, so
    // over is 13 and under 1: 14 blocks remain and need becomes 199. At inner width 209 they are 4
    // and 10, and the canvas widens to 213.
    const int over = need - inner;
    const int under = inner + step - need;
    if (over >= under) {
        m_blockCount = clampShort(n - 1);
        need = m_gap + (n - 1) * step;
    }
    // The border's share of the outer width, added back below so that the inner width comes out as
    // need.
    const double frame = double(m_canvas->outerWidthTwips()) - double(inner) * toolkit::TwipsPerPixel;
    m_busy = -1;
    m_canvas->setOuterWidthTwips(roundHalfEven<int>(double(need) * toolkit::TwipsPerPixel + frame));
    m_busy = 0;
    Refresh(true);
    return ObjectError::none();
}

qint32 CProgressBar::filledBlocks() const
{
    // Subtracted as doubles, since the difference of two 32-bit numbers can overflow 32 bits.
    const double range = double(m_maximum) - double(m_minimum);
    // Value 50 of 0 to 100 with 15 blocks is 7.5, which rounds to 8.
    return roundHalfEven<qint32>((double(m_value) - double(m_minimum)) / range * m_blockCount);
}

void CProgressBar::CalcLayout()
{
    m_margin = 2;
    m_gap = 3;
    // Callers make sure there is a canvas. An inner height of 20 gives blocks 16 high and 11 wide.
    m_blockHeight = clampShort(m_canvas->innerHeight() - 2 * m_margin);
    if (m_blockHeight < 1) {
        m_blockHeight = 0;
        m_blockWidth = 0;
        m_blockCount = 0;
        return;
    }
    m_blockWidth = roundHalfEven<qint16>(m_blockHeight * (2.0 / 3.0));
    // The added one is the block that begins inside the canvas but may end beyond it.
    m_blockCount = clampShort(m_canvas->innerWidth() / (m_blockWidth + m_gap) + 1);
}

void CProgressBar::DrawBlocks()
{
    const qint32 filled = filledBlocks();
    const int step = m_blockWidth + m_gap;
    const int bottom = m_margin + m_blockHeight - 1;
    // Blocks past the canvas's right edge would not show: a huge count draws no more.
    const int visibleEnd = m_canvas->innerWidth();
    m_canvas->setForeColor(toolkit::vbColor(m_fillColor));
    int x = m_margin;
    for (qint32 block = 0; block < filled && x < visibleEnd; ++block, x += step)
        m_canvas->fillBox(x, m_margin, x + m_blockWidth, bottom, m_canvas->foreColor());
    if (filled >= m_blockCount)
        return;
    m_canvas->setForeColor(toolkit::vbColor(m_backgroundColor));
    // x goes on from where the filled blocks ended. The count can be negative, as setMin does not
    // move a value that lies below the new minimum.
    for (qint32 block = qMax(filled, 0); block < m_blockCount && x < visibleEnd; ++block, x += step)
        m_canvas->fillBox(x, m_margin, x + m_blockWidth, bottom, m_canvas->foreColor());
}

ObjectError CProgressBar::noCanvas(const char *member) const
{
    // What the classic runtime raises for a member called through no object.
    return {91, QLatin1String(member),
            QStringLiteral("Object variable or With block variable not set")};
}

} // namespace setup
