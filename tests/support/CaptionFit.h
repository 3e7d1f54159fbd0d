#pragma once
#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// A caption that does not fit its control's box in the control's font.
struct CaptionMisfit {
    QString objectName;
    QString className;
    QString caption;  // without the "&" of the access key
    QSize needed;     // what the caption takes, with the control's indicator and margins
    QSize available;  // the control's box
};

// Every Label, CommandButton, CheckBox, OptionButton and Frame in the tree under root
// (root included) whose caption does not fit.
QList<CaptionMisfit> captionMisfits(const QWidget *root);
// One line per misfit, for a test's failure message.
QString describeMisfits(const QList<CaptionMisfit> &misfits);
