/*
 * Keeps Qt's tab layout, scrolling and selection but hands the painting of each visible tab to a
 * TTabPainter, which is held by reference and must outlive the bar.
 */
#include "cards/tabbar.h"

#include <QPaintEvent>
#include <QPainter>

TTabBar::TTabBar(TTabPainter &painter, QWidget *parent)
    : QTabBar(parent)
    , m_painter(painter)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setFixedHeight(TabHeight);
}

QSize TTabBar::tabSizeHint(int index) const
{
    const int w = fontMetrics().horizontalAdvance(tabText(index)) + 16;
    return QSize(qMax(w, 24), TabHeight);
}

QSize TTabBar::minimumTabSizeHint(int index) const
{
    // The same as the full hint, so tabs are not squeezed when room runs out; the scroll buttons
    // take over.
    return tabSizeHint(index);
}

void TTabBar::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setFont(font());
    const int cur = currentIndex();
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (!r.intersects(event->rect()))
            continue;
        // Clip and painter settings changed for one tab must not carry over to the next.
        p.save();
        p.setClipRect(r);
        m_painter.DrawTab(p, i, r, i == cur);
        p.restore();
    }
}
