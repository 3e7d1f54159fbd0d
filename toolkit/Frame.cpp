#include "toolkit/Frame.h"

Frame::Frame(QWidget *parent) : QGroupBox(parent) {}

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}
