/*
 * Sets selection, sizing, frame and palette on a list the caller passes in.
 */
#include "toolkit/ClassicList.h"
#include <QListWidget>
#include <QPalette>

namespace toolkit {

void makeClassicList(QListWidget *list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QPalette look = list->palette();
    // Overrides, for this list alone, the face-grey disabled Base that classicPalette() sets.
    look.setColor(QPalette::Disabled, QPalette::Base, look.color(QPalette::Active, QPalette::Base));
    list->setPalette(look);
}

} // namespace toolkit
