/*
 * Paints the card's background and turns left drags over it into a selection rectangle; two small
 * widgets for the top bar report clicks. A drag runs from press through move to release, with
 * m_banding telling whether one is under way, and ends in rubberBandSelected. The picture is
 * stretched once and kept in m_scaled until the picture or the widget's size changes.
 */
#include "cards/cardarea.h"

#include "cards/cardformat.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

// ---------------------------------------------------------------- card area

TCardArea::TCardArea(QWidget *parent)
    : QWidget(parent), m_colour(ReadHexColour(card::DefaultBackColourText, Qt::white))
{
    // Qt no longer clears the area first, so paintEvent has to fill the exposed part itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_lbXY = new QLabel(this);
    m_lbXY->setObjectName(QStringLiteral("lbXY"));
    m_lbXY->hide();
}

void TCardArea::SetColour(const QColor &c)
{
    if (c == m_colour)
        return;
    m_colour = c;
    update();
}

void TCardArea::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    // paintEvent only compares sizes, so without this a new picture would not replace the old one
    // at the same widget size.
    m_scaled = QPixmap();
    update();
}

void TCardArea::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(event->rect(), m_colour);
        return;
    }
    // Smooth scaling is slow, hence not on each repaint.
    if (m_scaled.size() != size())
        m_scaled = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap(event->rect(), m_scaled, event->rect());
}

void TCardArea::resizeEvent(QResizeEvent *)
{
    // pnWordBanksBottomResize: the status line stays 20 pixels above the bottom.
    m_lbXY->move(m_lbXY->x(), height() - 20);
}

void TCardArea::SetRubberBandEnabled(bool on)
{
    // Switching off during a drag drops it without a signal.
    m_bandEnabled = on;
    if (!on) {
        m_banding = false;
        if (m_band)
            m_band->hide();
    }
}

QRect TCardArea::RubberBandRect() const
{
    return m_band && m_band->isVisible() ? m_band->geometry() : QRect();
}

void TCardArea::mousePressEvent(QMouseEvent *event)
{
    if (!m_bandEnabled || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_banding = true;
    m_bandStart = event->position().toPoint();
    // Made at the first press and reused afterwards.
    if (!m_band)
        m_band = new QRubberBand(QRubberBand::Rectangle, this);
    m_band->setGeometry(QRect(m_bandStart, QSize()));
    m_band->hide();
}

void TCardArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_banding) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // Normalized for drags up or to the left, and clipped to the area when the pointer leaves it.
    const QRect r = QRect(m_bandStart, event->position().toPoint()).normalized().intersected(rect());
    m_band->setGeometry(r);
    // A slight tremble still counts as a click: from x 50 to 51 the width is 2 and the band stays
    // hidden, at 52 it is 3 and it appears.
    if (!m_band->isVisible() && (r.width() > 2 || r.height() > 2)) {
        m_band->show();
        m_band->raise();
    }
}

void TCardArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_banding || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_banding = false;
    // Read before hiding, since visibility is what tells a drag from a click.
    const QRect band = m_band->isVisible() ? m_band->geometry() : QRect();
    m_band->hide();
    Q_EMIT rubberBandSelected(band, event->modifiers());
}

// ---------------------------------------------------------------- labels

TClickLabel::TClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void TClickLabel::mousePressEvent(QMouseEvent *e)
{
    e->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // Letting go outside the label cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}

void THomeArea::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void THomeArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
