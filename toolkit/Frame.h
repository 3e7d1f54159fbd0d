#pragma once
#include <QGroupBox>

namespace toolkit {

// The classic frame: an etched box with a caption; controls created inside it are placed
// relative to its top-left corner (Form::place with the frame as parent), and option
// buttons inside it form one group.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);
    Frame(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

protected:
    bool event(QEvent *event) override;

private:
    // The group box measures its title with the font as soon as it has one: it gets the
    // caption once the frame is polished for showing, so a window that is never shown
    // (random mode's) loads no font.
    QString m_caption;
};

} // namespace toolkit
