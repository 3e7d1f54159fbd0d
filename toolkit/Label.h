#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

namespace toolkit {

// The classic label: a caption drawn in its box, wrapped at words, with its alignment,
// colours, an opaque or transparent background and an optional sunken single border.
// An "&" is shown as it is unless setUseMnemonic(true) makes it an access key: then the
// letter is underlined and Alt with it moves the focus to the control after the label in
// the tab order.
class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    Label(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    void setForeColor(const QColor &color);
    QColor foreColor() const;
    void setBackColor(const QColor &color);
    QColor backColor() const;
    // Transparent draws only the caption over what lies behind; opaque (the default)
    // fills the box with the back colour first.
    void setTransparent(bool transparent);
    void setSingleBorder(bool border);
    bool hasSingleBorder() const { return m_singleBorder; }
    void setUseMnemonic(bool use);
    bool useMnemonic() const { return m_useMnemonic; }

    // Where the caption goes: the box less its border.
    QRect captionRect() const;
    // The flags the caption is drawn with (alignment, word wrap, mnemonic).
    int captionFlags() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateAccessKey();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_transparent = false;
    bool m_singleBorder = false;
    bool m_useMnemonic = false;
    int m_shortcutId = 0;
};

} // namespace toolkit
