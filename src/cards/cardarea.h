#pragma once
// The card panel's card area with its background, and the labels of its top
// bar that take their own clicks.
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QRubberBand;

// The card area pnWordBanksBottom: the card's background colour, the
// stretched background picture imWordBank behind the cells, and the status
// line lbXY.
class TCardArea : public QWidget
{
    Q_OBJECT
public:
    explicit TCardArea(QWidget *parent = nullptr);

    QColor Colour() const { return m_colour; }
    void SetColour(const QColor &c);
    // The background picture; a null pixmap clears it.
    void SetPicture(const QPixmap &picture);
    bool HasPicture() const { return !m_picture.isNull(); }
    QLabel *lbXY() const { return m_lbXY; }

    // Card editing: a left drag over the background draws a rubber band;
    // its release reports the band (an empty rectangle for a plain click).
    void SetRubberBandEnabled(bool on);
    bool RubberBandEnabled() const { return m_bandEnabled; }
    // The band being drawn; empty when none.
    QRect RubberBandRect() const;

    static constexpr int CardWidth = 600;

Q_SIGNALS:
    void rubberBandSelected(const QRect &band, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_colour;
    QPixmap m_picture;
    mutable QPixmap m_scaled;
    QLabel *m_lbXY;
    bool m_bandEnabled = false;
    bool m_banding = false;
    QPoint m_bandStart;
    QRubberBand *m_band = nullptr;
};

// A label that takes its own clicks (so a click on it does not reach the bar
// beneath).
// The free part of the card panel's top bar: a click on it loads the home
// card.
class THomeArea : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(const QString &text, QWidget *parent = nullptr);
    int Tag = 0;
Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
