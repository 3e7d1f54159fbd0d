/*
 * Plays a list of boot pictures one at a time, steered by keys, dropped files and the Open dialog.
 * Changes of file go through showFile(), which loads the file into m_file, points the screen at
 * it, then sets the timer and the status text. While the timer runs, advance() moves the picture
 * on by one frame. The frame number is kept by the screen alone; pause, rate and shape are kept
 * here and outlast a change of file. Code that changes the pause or the rate must call
 * updateTimer() and updateStatus() afterwards.
 */
#include "ui/logotool/LogoViewer.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/OpenDialog.h"
#include "ui/logotool/LogoScreen.h"

#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// A status panel asks for no width of its own, so a long name or reason never widens
// the window: what does not fit is cut in the middle, where "..." shows it was.
class StatusPanel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // QLabel's own painting is bypassed, so the frame has to be drawn here too. The text is
        // shortened only as it is painted: text() still returns it whole, and a wider window shows
        // more of it.
        QPainter painter(this);
        drawFrame(&painter);
        const QRect area = contentsRect();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

QLabel *statusPanel(QWidget *parent)
{
    auto *panel = new StatusPanel(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFont(toolkit::dialogFont());
    panel->setContentsMargins(2, 0, 2, 0);
    panel->setFixedHeight(19);
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return panel;
}

// The files of a drop, when every one is a local file; else none.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        // One remote link spoils the whole drop: two local files and a web address give an empty
        // list, not two files. The test looks at the kind of URL only, not at whether the file
        // exists.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

// Slowest first: m_rate is an index into this list, and changeRate() relies on the order for + to
// mean faster.
const std::vector<int> &LogoViewer::frameRates()
{
    static const std::vector<int> rates{1, 2, 5, 10, 15, 20, 30, 60};
    return rates;
}

LogoViewer::LogoViewer(const QStringList &paths, QWidget *parent)
    : QWidget(parent), m_paths(paths)
{
    setWindowTitle(QStringLiteral("Logo Viewer"));
    // defaultFrameRate has to be one of frameRates(); for a value not listed, find would give the
    // list's size, an index past its end.
    m_rate = int(std::find(frameRates().begin(), frameRates().end(), defaultFrameRate) - frameRates().begin());

    Screen = new LogoScreen(this);
    FileStatus = statusPanel(this);
    KeysStatus = statusPanel(this);
    KeysStatus->setText(QStringLiteral("Space pause   \u2192 step   + \u2212 rate   A 4:3   F full screen   N next   O open   Esc close"));

    // Two rows, so a long name or reason never pushes the keys out of sight.
    auto *status = new QVBoxLayout;
    status->setContentsMargins(2, 2, 2, 2);
    status->setSpacing(2);
    status->addWidget(FileStatus);
    status->addWidget(KeysStatus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Screen, 1);
    layout->addLayout(status);

    Screen->setMinimumSize(320, 200);
    // Comes after the layout is filled, as the size hint is worked out from it. The status panels
    // ask for no width, so the screen decides how wide the window opens.
    resize(sizeHint());
    setAcceptDrops(true);

    m_timer.setObjectName(QStringLiteral("FrameTimer"));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LogoViewer::advance);
    if (m_paths.isEmpty())
        updateStatus();
    else
        showFile(0);
}

qint64 LogoViewer::frame() const { return Screen->frame(); }

void LogoViewer::showFile(int index)
{
    if (m_paths.isEmpty())
        return;
    // Wraps at both ends, adding the size because % keeps the sign in C++. With 3 files, index 3
    // gives 0, and -1 gives -1 + 3 = 2, the last file.
    m_index = ((index % int(m_paths.size())) + int(m_paths.size())) % int(m_paths.size());
    m_file = logotool::loadViewedFile(m_paths.at(m_index));
    // The screen keeps this pointer, so m_file must live as long as it is shown. The call is
    // needed after each load, though the address stays the same, to start again from the first
    // frame.
    Screen->setFile(&m_file);
    setWindowTitle(logoFileName(m_file.path) + QStringLiteral(" - Logo Viewer"));
    updateTimer();
    updateStatus();
}

void LogoViewer::setFiles(const QStringList &paths)
{
    // An empty list keeps the current file, which is how a cancelled Open dialog changes nothing.
    if (paths.isEmpty())
        return;
    m_paths = paths;
    showFile(0);
}

void LogoViewer::openFiles()
{
    setFiles(toolkit::askForFilesToOpen(this, QStringLiteral("Open"),
                                        QStringLiteral("Boot pictures (*.sys *.bmp)")));
}

void LogoViewer::nextFile() { showFile(m_index + 1); }
void LogoViewer::previousFile() { showFile(m_index - 1); }

void LogoViewer::togglePause()
{
    m_paused = !m_paused;
    updateTimer();
    updateStatus();
}

void LogoViewer::step(int frames)
{
    // Pausing first stops the timer, which would otherwise move the picture on from the frame
    // stepped to.
    if (!m_paused)
        togglePause();
    Screen->setFrame(Screen->frame() + frames);
    updateStatus();
}

void LogoViewer::changeRate(int steps)
{
    // Moves along the list, not by frames per second: one step up from 15 gives 20. At either end
    // a further step leaves the rate as it is.
    m_rate = std::clamp(m_rate + steps, 0, int(frameRates().size()) - 1);
    updateTimer();
    updateStatus();
}

void LogoViewer::toggleFullScreen()
{
    const bool full = !isFullScreen();
    FileStatus->setVisible(!full);
    KeysStatus->setVisible(!full);
    // Full screen always uses 4:3 but leaves m_fourThree alone, so the window gets its own shape
    // back afterwards.
    Screen->setFourThree(full || m_fourThree);
    Screen->setBorderMargin(full ? 0 : LogoScreen::windowMargin);
    if (full)
        showFullScreen();
    else
        showNormal();
}

void LogoViewer::toggleShape()
{
    m_fourThree = !m_fourThree;
    // In full screen the picture stays 4:3 whatever the key does; the new choice shows on return
    // to the window.
    Screen->setFourThree(m_fourThree || isFullScreen());
}

void LogoViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: close(); break;
    case Qt::Key_Space: togglePause(); break;
    case Qt::Key_Right: step(1); break;
    case Qt::Key_Left: step(-1); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: changeRate(1); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: changeRate(-1); break;
    case Qt::Key_F:
    case Qt::Key_F11: toggleFullScreen(); break;
    case Qt::Key_A: toggleShape(); break;
    case Qt::Key_N:
    case Qt::Key_PageDown: nextFile(); break;
    case Qt::Key_P:
    case Qt::Key_PageUp: previousFile(); break;
    case Qt::Key_O: openFiles(); break;
    // Returns before the accept below, so a key not used here is left to QWidget to handle or pass
    // on.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void LogoViewer::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void LogoViewer::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    setFiles(files);
}

void LogoViewer::advance()
{
    Screen->setFrame(Screen->frame() + 1);
    updateStatus();
}

void LogoViewer::updateTimer()
{
    // Without a usable logo, or with no animated range, each frame would look the same, so the
    // timer stays off even when not paused.
    const bool cycles = m_file.logo && m_file.logo->firstAnimated > 0;
    if (m_paused || !cycles) {
        m_timer.stop();
        return;
    }
    // Whole milliseconds, rounded down: 60 frames/s gives 16 ms, 15 gives 66. Starting a running
    // timer restarts its wait with the new interval.
    m_timer.start(1000 / frameRate());
}

void LogoViewer::updateStatus()
{
    if (m_paths.isEmpty()) {
        FileStatus->setText(QStringLiteral("No file shown: press O to open one, or drop files here"));
        return;
    }
    QString text = logoFileName(m_file.path);
    if (m_paths.size() > 1)
        text += QStringLiteral(" (%1 of %2)").arg(m_index + 1).arg(m_paths.size());
    if (!m_file.logo) {
        FileStatus->setText(text + QStringLiteral(": not a usable logo: ") + m_file.notUsable);
        return;
    }
    const int first = m_file.logo->firstAnimated;
    if (first <= 0) {
        FileStatus->setText(text + QStringLiteral(": no animated range"));
        return;
    }
    // The numbers are filled into the literal before it is appended, so a % in the file name is
    // never taken for a place marker. A full line reads like "LOGO.SYS (2 of 3): entries 16-255,
    // frame 7, 15 frames/s, paused".
    text += QStringLiteral(": entries %1-255, frame %2, %3 frames/s").arg(first).arg(frame()).arg(frameRate());
    if (m_paused)
        text += QStringLiteral(", paused");
    FileStatus->setText(text);
}

} // namespace ui
