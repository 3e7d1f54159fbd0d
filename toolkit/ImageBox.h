#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

namespace toolkit {

// The classic image control: it keeps a picture (possibly empty) and the path of the file
// it was given (possibly naming a missing file), and shows the picture stretched to fill
// its frame. Emptying the picture leaves the path as it was. A disabled image box takes
// no double-click.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    // Reads the file (a Windows path) off its drive and decodes it by its content,
    // whatever its extension. True when a picture came; on failure the picture is left
    // as it was, as a failed picture assignment leaves it. The path is not changed.
    bool loadPicture(const QString &windowsPath);
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void clearPicture();

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    void setSingleBorder(bool border);
    bool hasSingleBorder() const { return m_singleBorder; }
    // Where the picture is drawn: the frame less its border.
    QRect pictureRect() const;

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QString m_path;
    bool m_singleBorder = false;
};

} // namespace toolkit
