#pragma once
#include "logotool/ViewedFile.h"
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

class QLabel;

// logotool view: plays each file as the boot screen would, the palette cycling from the
// file's first animated entry. Keys: Space pauses, the right arrow steps a frame (the
// left one back), + and - change the rate, A switches between the 640 x 400 screen and
// the 4:3 shape a monitor gives it, F (or F11) goes full screen (always 4:3), N (or
// Page Down) goes to the next file, P (or Page Up) to the one before, O (or Ctrl+O)
// opens other files, Esc closes. Files dropped on the window are shown in their place;
// without a file it says how to open one.
namespace ui {

class LogoScreen;

class LogoViewer : public QWidget {
    Q_OBJECT
public:
    // The frame rates + and - step through, in frames a second.
    static const std::vector<int> &frameRates();
    static constexpr int defaultFrameRate = 10;

    explicit LogoViewer(const QStringList &paths, QWidget *parent = nullptr);

    LogoScreen *Screen;
    QLabel *FileStatus;
    QLabel *KeysStatus;

    int fileIndex() const { return m_index; }
    const logotool::ViewedFile &viewedFile() const { return m_file; }
    bool paused() const { return m_paused; }
    int frameRate() const { return frameRates()[size_t(m_rate)]; }
    qint64 frame() const;

    // What a key does, also for tests.
    void showFile(int index);
    void nextFile();
    void previousFile();
    void togglePause();
    void step(int frames);
    void changeRate(int steps);
    void toggleFullScreen();
    void toggleShape();
    // Asks for files with the Open dialog; chosen ones take the place of those shown.
    void openFiles();
    void setFiles(const QStringList &paths);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void advance();
    void updateStatus();
    void updateTimer();

    QStringList m_paths;
    int m_index = 0;
    logotool::ViewedFile m_file;
    bool m_paused = false;
    int m_rate = 0;
    bool m_fourThree = false; // the shape chosen for the window; full screen is always 4:3
    // The one thing that moves the frames on; a child, so tests can see it stopped.
    QTimer m_timer{this};
};

} // namespace ui
