/*
 * Gives the held cell the strip's new size; without a cell nothing happens.
 */
#include "shell/cellstrip.h"

#include "cards/wordbankcell.h"

#include <QResizeEvent>

void TCellStrip::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (Cell)
        Cell->SetBounds(0, 0, width(), height());
}
