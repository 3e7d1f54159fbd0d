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

    void setCaption(const QString &caption) { setTitle(caption); }
    QString caption() const { return title(); }
};

} // namespace toolkit
