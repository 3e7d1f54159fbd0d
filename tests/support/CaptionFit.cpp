/*
 * Measures the captions of toolkit controls against the room their style leaves them, and turns
 * the ones that do not fit into text. captionMisfits walks the widget tree, picks a measuring rule
 * by control type and passes the needed and available sizes to check, which appends to the one
 * list that is returned. Sizes come from each widget's own font metrics and style, so the result
 * depends on the look and geometry the widgets have when it is called.
 */
#include "tests/support/CaptionFit.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Frame.h"
#include "toolkit/Label.h"
#include "toolkit/OptionButton.h"
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

namespace {
// The caption as shown: "&&" is one ampersand, a single "&" marks the access key.
QString shownText(const QString &caption)
{
    // An ampersand with a character after it is skipped and that character is copied unread, so
    // "&Open" gives "Open" and "A&&B" gives "A&B". An ampersand at the very end has nothing to
    // mark and stays in the text.
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

void check(QList<CaptionMisfit> &misfits, const QWidget *control, const QString &caption,
           QSize needed, QSize available)
{
    // One dimension too large is enough for a misfit. A caption exactly as large as its box
    // passes.
    if (needed.width() > available.width() || needed.height() > available.height())
        misfits.append({control->objectName(), QString::fromLatin1(control->metaObject()->className()),
                        caption, needed, available});
}

// Text beside an indicator (check box, option button): the style's contents rectangle.
template <typename Button>
void checkIndicatorButton(QList<CaptionMisfit> &misfits, const Button *button, QStyle::SubElement element)
{
    // initFrom takes over the widget's rectangle, state and font metrics but knows nothing of its
    // caption, so the text is set by hand before the style is asked for the contents rectangle.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(element, &option, button);
    const QString shown = shownText(button->text());
    const QSize text = button->fontMetrics().size(Qt::TextSingleLine, shown);
    // The indicator sits left of the contents; the text must fit between it and the edge.
    const QSize available(button->width() - contents.left(), button->height());
    // With a button 100 wide whose contents start at 18, the text may take 100 - 18 = 82, whatever
    // width the style gave the contents rectangle. The height allowed is the button's full height.
    check(misfits, button, shown, text, available);
}
} // namespace

QList<CaptionMisfit> captionMisfits(const QWidget *root)
{
    QList<CaptionMisfit> misfits;
    // findChildren returns descendants at every depth but not the widget it is called on, so root
    // is put in the list first.
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets.append(child);

    for (const QWidget *widget : widgets) {
        // The first matching cast decides the rule, and a widget that matches none is passed over.
        // Controls with an empty caption are left out in each branch.
        if (const auto *label = qobject_cast<const toolkit::Label *>(widget)) {
            if (label->caption().isEmpty())
                continue;
            const QRect box = label->captionRect();
            // The label's box and its own flags go into the measurement, so line breaking follows
            // the label's settings. The returned rectangle can be larger than the box, which is
            // what reveals a misfit. The shown text below serves only the report.
            const QRect needed = label->fontMetrics().boundingRect(box, label->captionFlags(), label->caption());
            const QString shown = label->useMnemonic() ? shownText(label->caption()) : label->caption();
            check(misfits, label, shown, needed.size(), box.size());
        } else if (const auto *button = qobject_cast<const toolkit::CommandButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QString shown = shownText(button->text());
            // A command button is measured as one line against the contents rectangle in both
            // directions, because the style's border takes room on every side.
            check(misfits, button, shown, button->fontMetrics().size(Qt::TextSingleLine, shown), contents.size());
        } else if (const auto *box = qobject_cast<const toolkit::CheckBox *>(widget)) {
            if (!box->text().isEmpty())
                checkIndicatorButton(misfits, box, QStyle::SE_CheckBoxContents);
        } else if (const auto *option = qobject_cast<const toolkit::OptionButton *>(widget)) {
            if (!option->text().isEmpty())
                checkIndicatorButton(misfits, option, QStyle::SE_RadioButtonContents);
        } else if (const auto *frame = qobject_cast<const toolkit::Frame *>(widget)) {
            if (frame->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            // The style lays out a group box from the parts named here, so the label must be among
            // them for its rectangle to be meaningful.
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.textAlignment = frame->alignment();
            const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                QStyle::SC_GroupBoxLabel, frame);
            const QString shown = shownText(frame->title());
            const QSize text = frame->fontMetrics().size(Qt::TextSingleLine, shown);
            // The caption interrupts the top edge: the same margin is kept on its right.
            const QSize needed(label.left() + text.width() + label.left(), text.height());
            check(misfits, frame, shown, needed, frame->size());
        }
    }
    return misfits;
}

QString describeMisfits(const QList<CaptionMisfit> &misfits)
{
    QStringList lines;
    // The three-string call fills the first three markers in one pass. Each later call fills the
    // lowest marker left, so the sizes must follow in this order. An empty list gives an empty
    // string.
    for (const CaptionMisfit &misfit : misfits)
        lines << QStringLiteral("%1 %2 \"%3\": needs %4 x %5, has %6 x %7")
                     .arg(misfit.className, misfit.objectName, misfit.caption)
                     .arg(misfit.needed.width())
                     .arg(misfit.needed.height())
                     .arg(misfit.available.width())
                     .arg(misfit.available.height());
    return lines.join(QLatin1Char('\n'));
}
