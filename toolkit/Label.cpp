/*
 * Paints a caption with an optional background, border and access key. The setters store a value
 * and call update(), so the drawing happens later, in paintEvent(). Those that change the caption
 * or the use of mnemonics also run updateAccessKey(), whose shortcut id event() compares when a
 * key arrives. captionRect() and captionFlags() feed the painting, and sizeHint() measures with
 * the same flags less the word wrap.
 */
#include "toolkit/Label.h"
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>
#include <qdrawutil.h>

namespace toolkit {

namespace {
// Matches the two-pixel frame that qDrawWinPanel() draws, so the caption stays clear of it.
constexpr int borderWidth = 2;
}

Label::Label(QWidget *parent) : QWidget(parent) {}

Label::Label(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption) {}


void Label::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    updateAccessKey();
    update();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::setForeColor(const QColor &color)
{
    QPalette colors = palette();
    // The disabled group is left alone: paintEvent() draws a disabled caption with Light and Dark,
    // so this colour shows only while the label is enabled.
    colors.setColor(QPalette::Active, QPalette::WindowText, color);
    colors.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(colors);
    update();
}

QColor Label::foreColor() const { return palette().color(QPalette::Active, QPalette::WindowText); }

void Label::setBackColor(const QColor &color)
{
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Window, color);
    setPalette(colors);
    update();
}

QColor Label::backColor() const { return palette().color(QPalette::Active, QPalette::Window); }

void Label::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void Label::setSingleBorder(bool border)
{
    m_singleBorder = border;
    update();
}

void Label::setUseMnemonic(bool use)
{
    m_useMnemonic = use;
    updateAccessKey();
    update();
}

// Must run after a change to m_caption or m_useMnemonic. The old key is released first, or the
// label would go on answering it; id 0 means none is held. "&Name" grabs Alt+N.
void Label::updateAccessKey()
{
    if (m_shortcutId != 0)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    if (m_useMnemonic) {
        const QKeySequence key = QKeySequence::mnemonic(m_caption);
        if (!key.isEmpty())
            m_shortcutId = grabShortcut(key);
    }
}

bool Label::event(QEvent *event)
{
    // The focus chain is a ring, so the search ends on coming back to the label; if no control
    // qualifies, the focus stays and the key still counts as handled.
    if (event->type() == QEvent::Shortcut
        && static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        // A label takes no focus: its access key gives it to the next control that does.
        for (QWidget *next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()
                && next->window() == window()) {
                next->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        }
        return true;
    }
    return QWidget::event(event);
}

QRect Label::captionRect() const
{
    if (m_singleBorder)
        return rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    return rect();
}

int Label::captionFlags() const
{
    int flags = int(m_alignment) | Qt::TextWordWrap;
    if (m_useMnemonic)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize Label::sizeHint() const
{
    // Without wrapping, the caption is measured at its full width; a 60 by 13 text with a border
    // gives 64 by 17.
    const QSize text = fontMetrics().size(captionFlags() & ~Qt::TextWordWrap, m_caption);
    const int border = m_singleBorder ? 2 * borderWidth : 0;
    return text + QSize(border, border);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window));
    // The null brush leaves the inside unfilled, so the background painted before it stays.
    if (m_singleBorder)
        qDrawWinPanel(&painter, rect(), palette(), true, nullptr);
    const QRect box = captionRect();
    painter.setFont(font());
    if (!isEnabled()) {
        // The classic disabled caption: grey, embossed with white one pixel down-right.
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Light));
        painter.drawText(box.translated(1, 1), captionFlags(), m_caption);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Dark));
    } else {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    }
    painter.drawText(box, captionFlags(), m_caption);
}

} // namespace toolkit
