#include "toolkit/Form.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/HelpViewer.h"
#include "toolkit/Twips.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

namespace toolkit {

namespace {
const char *const twipsProperty = "classicTwips";
QString g_helpFile;
} // namespace

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setFont(dialogFont());
    updateWindowFlags();
    // Key events go to the focused control; only the application sees them first.
    qApp->installEventFilter(this);
}

Form::~Form()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void Form::setClientTwips(int width, int height)
{
    setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

void Form::place(QWidget *control, int left, int top, int width, int height)
{
    const QRect twips(left, top, width, height);
    control->setGeometry(twipsRect(left, top, width, height));
    control->setProperty(twipsProperty, twips);
}

QRect Form::twipsOf(const QWidget *control)
{
    const QVariant stored = control->property(twipsProperty);
    if (stored.isValid()) {
        const QRect twips = stored.toRect();
        // Twips stay the truth only while nobody has moved the control in pixels since.
        if (twipsRect(twips.x(), twips.y(), twips.width(), twips.height()) == control->geometry())
            return twips;
    }
    const QRect pixels = control->geometry();
    return QRect(pixelsToTwips(pixels.x()), pixelsToTwips(pixels.y()),
                 pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height()));
}

void Form::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    updateWindowFlags();
}

void Form::setMinimizeBox(bool shown)
{
    m_minimizeBox = shown;
    updateWindowFlags();
}

void Form::setControlBox(bool shown)
{
    m_controlBox = shown;
    updateWindowFlags();
}

void Form::setShowInTaskbar(bool shown)
{
    m_showInTaskbar = shown;
    updateWindowFlags();
}

void Form::updateWindowFlags()
{
    const bool wasVisible = isVisible();
    // An owned dialog window stays out of the task bar.
    Qt::WindowFlags flags = m_showInTaskbar ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (m_controlBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_minimizeBox && m_borderStyle == BorderStyle::FixedSingle)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

void Form::setHelpContext(int context) { m_helpContext = context; }

void Form::showContextHelp()
{
    if (m_helpContext != 0)
        showHelp(this, g_helpFile, m_helpContext);
}

void Form::setHelpFile(const QString &windowsPath) { g_helpFile = windowsPath; }
QString Form::helpFile() { return g_helpFile; }

bool Form::keyPreview(QKeyEvent *) { return false; }
bool Form::queryUnload() { return true; }
void Form::unload() {}

void Form::closeEvent(QCloseEvent *event)
{
    // The window system's close (the close box, the system menu) is spontaneous;
    // close() from code is not.
    m_unloadMode = event->spontaneous() ? UnloadMode::ControlMenu : UnloadMode::Code;
    if (!queryUnload()) {
        event->ignore();
        m_unloadMode = UnloadMode::Code;
        return;
    }
    unload();
    event->accept();
    m_unloadMode = UnloadMode::Code;
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_deliveringKey || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    if (receiver->window() != this)
        return false;
    return previewKey(receiver, static_cast<QKeyEvent *>(event));
}

bool Form::previewKey(QWidget *receiver, QKeyEvent *event)
{
    const bool accepted = event->isAccepted();
    QPointer<Form> self(this);
    if (keyPreview(event)) {
        event->accept();
        return true;
    }
    if (!self)
        return true;
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && m_helpContext != 0) {
        showContextHelp();
        event->accept();
        return true;
    }
    // Deliver the key to the control now, with the parents Qt passes an ignored key to,
    // so that passing it on does not bring it here a second time.
    QPointer<QWidget> target(receiver);
    event->setAccepted(accepted);
    m_deliveringKey = true;
    qApp->notify(target, event);
    if (self)
        m_deliveringKey = false;
    event->accept();
    return true;
}

} // namespace toolkit
