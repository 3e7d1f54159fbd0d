/*
 * A plain text box that holds its lines with \n and returns them with \r\n, whichever break came
 * in: "a\nb" is read back as "a\r\nb". The centring is remembered, because it belongs to the
 * paragraphs and new text replaces those.
 */
#include "toolkit/TextBox.h"
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

namespace toolkit {

TextBox::TextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TextBox::setText(const QString &text)
{
    // \r\n stands first so that the pair counts as one break, not as two with an empty line
    // between.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    setPlainText(lines.join(QLatin1Char('\n')));
    setCentered(m_centered);
}

QString TextBox::text() const
{
    return toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
}

void TextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    // This must follow setReadOnly, which sets the interaction flags itself.
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TextBox::setScrollBars(bool shown)
{
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void TextBox::setCentered(bool centered)
{
    m_centered = centered;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
    // Merging changes the alignment alone and leaves the rest of each paragraph's format.
    cursor.mergeBlockFormat(format);
}

void TextBox::setBackColor(const QColor &color)
{
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, color);
    setPalette(colors);
}

} // namespace toolkit
