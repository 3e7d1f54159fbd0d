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

// One frame of the file over the whole area: what the screen widget paints, and what a
// benchmark times.
void paintLogoScreen(QPainter &painter, const QRect &area, const logotool::ViewedFile &file,
                     qint64 frame, bool fourThree);

class LogoScreen : public QWidget {
    Q_OBJECT
public:
    explicit LogoScreen(QWidget *parent = nullptr);

    // The file shown (kept by the owner while it is shown), from its first frame.
    void setFile(const logotool::ViewedFile *file);
    void setFrame(qint64 frame);
    qint64 frame() const { return m_frame; }
    void setFourThree(bool fourThree);
    bool fourThree() const { return m_fourThree; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const logotool::ViewedFile *m_file = nullptr;
    qint64 m_frame = 0;
    bool m_fourThree = false;
};

} // namespace ui
