#pragma once
#include <QColor>
#include <QString>
#include <QTextEdit>

namespace toolkit {

// The classic multi-line text box. Its text uses CR LF between lines, as the programs
// write it; read-only keeps the text selectable and copyable but unchangeable.
class TextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    // Lines separated by CR LF (a lone LF or CR also ends a line).
    void setText(const QString &text);
    QString text() const;

    // Read-only, with the text still selectable by mouse and keys.
    void setLocked(bool locked);
    void setScrollBars(bool shown);
    void setCentered(bool centered);
    void setBackColor(const QColor &color);

private:
    bool m_centered = false;
};

} // namespace toolkit
