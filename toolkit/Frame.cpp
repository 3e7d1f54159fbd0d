#include "toolkit/Frame.h"
#include <QEvent>

namespace toolkit {

Frame::Frame(QWidget *parent) : QGroupBox(parent) {}

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(parent), m_caption(caption) {}

void Frame::setCaption(const QString &caption)
{
    m_caption = caption;
    if (testAttribute(Qt::WA_WState_Polished))
        setTitle(caption);
}

bool Frame::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        setTitle(m_caption);
    return QGroupBox::event(event);
}

} // namespace toolkit
