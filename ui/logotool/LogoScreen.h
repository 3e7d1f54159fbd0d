#pragma once
#include "logotool/ViewedFile.h"
#include <QRect>
#include <QWidget>

class QPainter;

// The boot screen as a monitor shows it: the border in palette entry 0 all round, and
// the 320 x 400 picture stretched to the 640 x 400 screen.
namespace ui {

// The last component of a machine path or a host path.
QString logoFileName(const QString &path);

// Where the picture goes in an area: 640 x 400 (smaller, same shape, when the area is),
// or with fourThree the largest 4:3 shape that fits, as a monitor stretches the screen.
QRect screenPictureRect(const QSize &area, bool fourThree);

// One frame of the file over the whole area, the picture placed within the given part
// of it: what the screen widget paints, and what a benchmark times.
void paintLogoScreen(QPainter &painter, const QRect &area, const QRect &within,
                     const logotool::ViewedFile &file, qint64 frame, bool fourThree);

class LogoScreen : public QWidget {
    Q_OBJECT
public:
    // The border shown round the picture in a window, as a monitor's overscan.
    static constexpr int windowMargin = 24;

    explicit LogoScreen(QWidget *parent = nullptr);

    // The file shown (kept by the owner while it is shown), from its first frame.
    void setFile(const logotool::ViewedFile *file);
    void setFrame(qint64 frame);
    qint64 frame() const { return m_frame; }
    void setFourThree(bool fourThree);
    bool fourThree() const { return m_fourThree; }
    // The border kept round the picture at the least: a window shows some, a full
    // screen only what the shapes leave.
    void setBorderMargin(int pixels);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const logotool::ViewedFile *m_file = nullptr;
    qint64 m_frame = 0;
    bool m_fourThree = false;
    int m_margin;
};

} // namespace ui
