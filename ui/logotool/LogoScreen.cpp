/*
 * Paints a boot logo, a plain picture or the reason a file is no logo, centred in a widget with a
 * border round it. paintEvent() takes the margin off the widget's area and hands both to
 * paintLogoScreen(), which gets the picture's place from screenPictureRect() and then follows one
 * of those three paths. The setters store a value and call update(), so several changes in a row
 * can end in one repaint. The file is held by pointer and must stay alive while it is shown.
 */
#include "ui/logotool/LogoScreen.h"
#include "toolkit/ClassicLook.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>

namespace ui {

namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 400;

QRect centred(const QSize &size, const QSize &area)
{
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

} // namespace

QString logoFileName(const QString &path)
{
    // Either separator may come last. With neither, both searches give -1 and the whole path is
    // returned; for "C:\LOGO.SYS" the cut is at 2 and "LOGO.SYS" remains.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QRect screenPictureRect(const QSize &area, bool fourThree)
{
    const QSize shape = fourThree ? QSize(4, 3) : QSize(screenWidth, screenHeight);
    QSize size = shape.scaled(area, Qt::KeepAspectRatio);
    // The 640 x 400 shape shrinks but never grows: an area of 500 x 400 gives 500 x 312, while
    // 1000 x 800 first gives 1000 x 625 and is then held to 640 x 400. The 4:3 shape has no such
    // limit.
    if (!fourThree && size.width() > screenWidth)
        size = QSize(screenWidth, screenHeight);
    return centred(size, area);
}

void paintLogoScreen(QPainter &painter, const QRect &area, const QRect &within,
                     const logotool::ViewedFile &file, qint64 frame, bool fourThree)
{
    const QRect picture = screenPictureRect(within.size(), fourThree).translated(within.topLeft());
    if (file.logo) {
        const QImage shown = logotool::frameImage(*file.logo, frame);
        // Cycled to the same frame as the picture, so that border and picture agree if the
        // border's entry is itself in motion.
        const logotool::Palette palette =
            logotool::cycledPalette(file.logo->palette, file.logo->firstAnimated, frame);
        painter.fillRect(area, QColor::fromRgb(palette[logotool::borderEntry] | 0xff000000u));
        // Whole screen pixels, as the card doubles each one: no smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(picture, shown);
        return;
    }
    painter.fillRect(area, Qt::black);
    if (!file.picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(picture, file.picture);
        return;
    }
    QFont font = toolkit::dialogFont();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A name or reason longer than a line breaks between words, or anywhere when one word
    // is longer; what the picture cannot hold is cut at its edge.
    const QRect text = picture.adjusted(24, 24, -24, -24);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setClipRect(text);
    painter.drawText(QRectF(text), logoFileName(file.path) + QStringLiteral("\n\nNot a usable logo: ") + file.notUsable,
                     option);
    // The painter is the caller's, so the clip must not outlast this call.
    painter.setClipping(false);
}

LogoScreen::LogoScreen(QWidget *parent)
    : QWidget(parent), m_margin(windowMargin)
{
    // Qt no longer clears the background first, so every path of paintEvent() has to fill the
    // whole widget, as the fillRect() calls do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void LogoScreen::setFile(const logotool::ViewedFile *file)
{
    m_file = file;
    m_frame = 0;
    update();
}

void LogoScreen::setFrame(qint64 frame)
{
    m_frame = frame;
    update();
}

void LogoScreen::setFourThree(bool fourThree)
{
    m_fourThree = fourThree;
    update();
}

void LogoScreen::setBorderMargin(int pixels)
{
    m_margin = pixels;
    update();
}

QSize LogoScreen::sizeHint() const
{
    // Uses the fixed window margin, not m_margin, so full screen does not alter the preferred size
    // of 688 x 448.
    return QSize(screenWidth + 2 * windowMargin, screenHeight + 2 * windowMargin);
}

void LogoScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_file == nullptr) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    paintLogoScreen(painter, rect(), rect().adjusted(m_margin, m_margin, -m_margin, -m_margin), *m_file,
                    m_frame, m_fourThree);
}

} // namespace ui
