/*
 * Passes the parent and caption straight to QGroupBox, which draws the box.
 */
#include "toolkit/Frame.h"

namespace toolkit {

Frame::Frame(QWidget *parent) : QGroupBox(parent) {}

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

} // namespace toolkit
