/*
 * Turns a message request into a modal QMessageBox and the pressed button back into a result. One
 * ordered list of button pairs drives the whole exchange: it creates the buttons, gives the
 * default index its meaning and translates the click. The text is prepared against the owner's
 * screen before the box runs, because that screen decides where lines wrap.
 */
#include "toolkit/ClassicMessageBox.h"
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <utility>

namespace toolkit {

using common::MessageButtons;
using common::MessageIcon;
using common::MessageResult;

namespace {
// The order is part of the contract, since the request's default button is an index into this
// list: with YesNoCancel, 1 means No.
QList<std::pair<QMessageBox::StandardButton, MessageResult>> buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, MessageResult::Ok}, {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, MessageResult::Abort},
                {QMessageBox::Retry, MessageResult::Retry},
                {QMessageBox::Ignore, MessageResult::Ignore}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MessageResult::Yes},
                {QMessageBox::No, MessageResult::No},
                {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, MessageResult::Yes}, {QMessageBox::No, MessageResult::No}};
    case MessageButtons::RetryCancel:
        return {{QMessageBox::Retry, MessageResult::Retry}, {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::Ok:
        break;
    }
    // Ok and any value outside the enumeration end here, so the list is never empty and index 0 is
    // always valid.
    return {{QMessageBox::Ok, MessageResult::Ok}};
}

// The captions of the Windows 95 message box buttons.
QString captionOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return QStringLiteral("Cancel");
    case QMessageBox::Abort:
        return QStringLiteral("&Abort");
    case QMessageBox::Retry:
        return QStringLiteral("&Retry");
    case QMessageBox::Ignore:
        return QStringLiteral("&Ignore");
    case QMessageBox::Yes:
        return QStringLiteral("&Yes");
    case QMessageBox::No:
        return QStringLiteral("&No");
    default:
        return QStringLiteral("OK");
    }
}

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
// The text with every word too wide for a line made breakable between its characters (a
// zero-width space), so that it wraps as the classic box wraps it; Qt's box would widen to
// the word instead, past the screen's edge.
QString breakableText(const QString &text, const QFont &font, int lineWidth)
{
    const QFontMetrics metrics(font);
    const QChar zeroWidthSpace(0x200B);
    QString result;
    qsizetype done = 0;
    // Words are runs of non-space characters. Whatever lies between them, line breaks and repeated
    // spaces included, is copied unchanged.
    const QRegularExpression word(QStringLiteral("\\S+"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        result += text.mid(done, found.capturedStart() - done);
        done = found.capturedEnd();
        const QString piece = found.captured();
        // A word that fits stays whole, so ordinary text gains no extra break points.
        if (metrics.horizontalAdvance(piece) <= lineWidth) {
            result += piece;
            continue;
        }
        for (qsizetype i = 0; i < piece.size(); ++i) {
            // No break goes before the first character, nor inside a surrogate pair or between a
            // letter and its combining mark, which would spoil the character. A too wide "abc"
            // gets two breaks, after a and after b.
            if (i > 0 && !piece[i].isLowSurrogate() && !piece[i].isMark())
                result += zeroWidthSpace;
            result += piece[i];
        }
    }
    // Adds what follows the last word, or the whole text when it holds no word.
    return result + text.mid(done);
}

// The widest line the box's text may take: Qt's box wraps at half the screen, 500 pixels
// at most.
int lineWidthFor(const QWidget *owner)
{
    // Without an owner the primary screen decides; without any screen a width of 640 is assumed,
    // giving lines of 320.
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 640;
    // A screen 800 wide allows 400 pixels; one 1024 wide would allow 512 and is held to 500.
    return qMin(width / 2, 500);
}
} // namespace

MessageResult ClassicMessageBox::show(const common::MessageRequest &request)
{
    const auto buttons = buttonsOf(request.buttons);
    QWidget *owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setWindowTitle(request.title.isEmpty() ? common::programTitle() : request.title);
    box.setText(breakableText(request.text, box.font(), lineWidthFor(owner)));
    // Plain text keeps Qt from reading a message with angle brackets as markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(iconOf(request.icon));
    for (const auto &button : buttons)
        box.addButton(button.first)->setText(captionOf(button.first));
    // An index outside the list falls back to the first button: 2 with YesNo makes Yes the
    // default.
    const int chosenDefault = request.defaultButton >= 0 && request.defaultButton < buttons.size()
        ? request.defaultButton : 0;
    box.setDefaultButton(buttons[chosenDefault].first);
    // Esc and the close box press Qt's escape button: Cancel, No, Abort, or OK alone.
    box.exec();
    // If no button was clicked this is NoButton, which matches no pair, and the loop falls through
    // to the default answer.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &button : buttons)
        if (button.first == clicked)
            return button.second;
    // Closed without any button: answer as the default button would.
    return buttons[chosenDefault].second;
}

// Ask once the application exists, when the platform in use is known. installClassicMessageBox()
// does not check this itself.
bool canShowMessageBoxes()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void installClassicMessageBox()
{
    // Static, because the service is registered by pointer and must outlive this call; calling
    // again registers the same object.
    static ClassicMessageBox classic;
    common::setMessageBoxService(&classic);
}

} // namespace toolkit
