/*
 * Draws a card cell in layers: background and frame, picture, text, then the marks for selection
 * and keyboard focus. Paint is the entry; it hands the cell's size to one private step per layer,
 * and each step reads from m_look what to draw, without changing it. Coordinates start at 0, 0, so
 * the painter's origin must be the cell's top left corner. The line style and width count beyond
 * the frame itself: StretchTarget and frameInset derive from them the room left for the picture
 * and the text.
 */
#include "cards/cellpainter.h"

#include <QFontMetrics>
#include <QList>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Dash patterns of the frame styles 1 to 4 at a line width of 1 pixel.
QList<qreal> dashPattern(int style)
{
    // Lengths of dash and gap in turn, dash first: {9, 6, 3, 6} draws 9 pixels, skips 6, draws 3
    // and skips 6. Keep the number of entries even, so that the pattern starts again with a dash
    // after its last gap.
    switch (style) {
    case lsDash: return {18, 6};
    case lsDot: return {3, 3};
    case lsDashDot: return {9, 6, 3, 6};
    case lsDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Outline of the rectangle (0, 0, w, h) with a 1-pixel pen: the pixels from
// 0 to w-1 and 0 to h-1, walked clockwise from the top left corner with the
// dash pattern carried on around the corners.
void drawOutline1(QPainter &p, const QColor &colour, int w, int h, const QList<qreal> &pattern)
{
    if (w <= 0 || h <= 0)
        return;
    // An empty pattern means an unbroken line. It has to be handled here, before pattern[0] is
    // read.
    if (pattern.isEmpty()) {
        p.fillRect(QRect(0, 0, w, 1), colour);
        p.fillRect(QRect(0, h - 1, w, 1), colour);
        p.fillRect(QRect(0, 0, 1, h), colour);
        p.fillRect(QRect(w - 1, 0, 1, h), colour);
        return;
    }
    int index = 0;
    int left = int(pattern[0]);
    auto on = [&]() { return index % 2 == 0; };
    // Moves the pattern on by one pixel, drawn or skipped. Its position is kept outside the edge
    // walk, so a dash cut off at a corner goes on along the next edge.
    auto advance = [&]() {
        if (--left <= 0) {
            index = (index + 1) % int(pattern.size());
            left = int(pattern[index]);
        }
    };
    // Runs of "on" pixels along one edge, drawn as thin rectangles.
    auto edge = [&](QPoint start, QPoint step, int count) {
        QPoint runStart;
        int run = 0;
        QPoint pt = start;
        for (int i = 0; i < count; ++i, pt += step) {
            if (on()) {
                if (run == 0)
                    runStart = pt;
                ++run;
            } else if (run > 0) {
                p.fillRect(QRect(runStart, pt - step).normalized(), colour);
                run = 0;
            }
            advance();
        }
        if (run > 0)
            p.fillRect(QRect(runStart, pt - step).normalized(), colour);
    };
    // Each edge starts after the corner already walked: a 4 by 3 cell takes 4 + 2 + 3 + 1 = 10
    // pixels, its outline exactly once. In a cell one pixel wide or high the way back would cross
    // the same pixels and fill the gaps, so it is skipped.
    edge(QPoint(0, 0), QPoint(1, 0), w);
    if (h > 1) {
        edge(QPoint(w - 1, 1), QPoint(0, 1), h - 1);
        if (w > 1) {
            edge(QPoint(w - 2, h - 1), QPoint(-1, 0), w - 1);
            edge(QPoint(0, h - 2), QPoint(0, -1), h - 2);
        }
    }
}

QString oneLine(const QString &text)
{
    QString t = text;
    // The pair goes first; otherwise one "\r\n" would become two spaces.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace

// Both corner points belong to the rectangle. For a cell 100 wide, a solid line of 3 gives columns
// 3 to 96; any other style gives 1 to 98, whatever the line width.
QRect TCellPainter::StretchTarget(const QSize &size, int lineStyle, int lw)
{
    const int W = size.width(), H = size.height();
    return lineStyle != lsSolid ? QRect(QPoint(1, 1), QPoint(W - 2, H - 2))
                                : QRect(QPoint(lw, lw), QPoint(W - lw - 1, H - lw - 1));
}

// The room a frame wider than one pixel takes inside the cell; also while
// the cell shows the edit frame instead, so its text does not jump when it
// becomes the current cell.
int TCellPainter::frameInset() const
{
    if (m_look.lineStyle != lsSolid && m_look.lineStyle != lsSunken)
        return 0;
    // A line of 3 pixels gives 2, because the text positions already leave one pixel for the
    // frame. A width of 0 gives 0, not -1.
    return std::max(0, m_look.lineWidth - 1);
}

void TCellPainter::Paint(QPainter &p, const QSize &size, const QImage &picture) const
{
    const int W = size.width(), H = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The frame comes first because its background fill would cover the picture and the text.
    paintFrame(p, W, H);
    if (m_look.imageVisible && !picture.isNull())
        paintPicture(p, W, H, picture);
    paintText(p, W, H);
    p.restore();
    if (m_look.selected || m_look.keyboardFocus) {
        p.save();
        paintMarks(p, W, H);
        p.restore();
    }
}

void TCellPainter::paintFrame(QPainter &p, int W, int H) const
{
    const TCellLook &l = m_look;
    const int lw = l.lineWidth;
    const bool fill = !l.transparentBackColor;
    // The edit frame replaces every other style, rounded corners included, and ignores the line
    // width.
    if (l.hasEditFocus) {
        if (fill)
            p.fillRect(QRect(0, 0, W, H), l.backColor);
        drawOutline1(p, l.lineColor, W, H, dashPattern(lsDot));
    } else if (l.lineStyle == lsSunken) {
        if (fill)
            p.fillRect(QRect(0, 0, W, H), l.backColor);
        QPen pen(QColor(128, 128, 128), std::max(1, lw));
        // The default square cap would lengthen each line by half the pen width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(0, H - 1, 0, 0);
        p.drawLine(0, 0, W - 1, 0);
        pen.setColor(Qt::white);
        p.setPen(pen);
        p.drawLine(W - 1, 0, W - 1, H - 1);
        p.drawLine(W - 1, H - 1, 0, H - 1);
    } else if (l.roundedCorners) {
        // The look holds the full width and height of the corner ellipse, while drawRoundedRect
        // takes radii: 20 becomes 10.
        const qreal rx = l.roundCornerWidth / 2.0, ry = l.roundCornerHeight / 2.0;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(fill ? QBrush(l.backColor) : QBrush(Qt::NoBrush));
        if (l.lineStyle == lsSolid) {
            // A pen is centred on its path, so the path moves in by half the line: with a width of
            // 3 it runs at 1.5 and the stroke covers 0 to 3, inside the cell.
            const qreal half = std::max(1, lw) / 2.0;
            p.setPen(QPen(l.lineColor, std::max(1, lw)));
            p.drawRoundedRect(QRectF(half, half, W - 2 * half, H - 2 * half), rx, ry);
        } else {
            if (l.lineStyle == lsNone) {
                p.setPen(Qt::NoPen);
            } else {
                // Dash lengths count in pen widths, so only a pen of 1 makes them pixels.
                QPen pen(l.lineColor, 1);
                pen.setDashPattern(dashPattern(l.lineStyle));
                p.setPen(pen);
            }
            p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), rx, ry);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        if (fill)
            p.fillRect(QRect(0, 0, W, H), l.backColor);
        if (l.lineStyle == lsSolid) {
            // Inside-frame pen: the line lies within the bounds.
            const int t = std::min({std::max(1, lw), (W + 1) / 2, (H + 1) / 2});
            // The cap is half the cell, rounded up: a line of 8 in a cell 5 wide and 20 high
            // becomes 3, which fills the width without leaving the cell. A cell without width or
            // height gives 0 and no frame.
            if (t > 0) {
                p.fillRect(QRect(0, 0, W, t), l.lineColor);
                p.fillRect(QRect(0, H - t, W, t), l.lineColor);
                p.fillRect(QRect(0, 0, t, H), l.lineColor);
                p.fillRect(QRect(W - t, 0, t, H), l.lineColor);
            }
        } else if (l.lineStyle >= lsDash && l.lineStyle <= lsDashDotDot) {
            drawOutline1(p, l.lineColor, W, H, dashPattern(l.lineStyle));
        }
    }
}

void TCellPainter::paintPicture(QPainter &p, int W, int H, const QImage &img) const
{
    const int lw = m_look.lineWidth;
    if (m_look.stretchPicture) {
        // Only the position is used and the picture is drawn at its own size, so it must arrive
        // already scaled to StretchTarget.
        p.drawImage(StretchTarget(QSize(W, H), m_look.lineStyle, lw).topLeft(), img);
        return;
    }
    const int pw = img.width(), ph = img.height();
    const int hm = m_look.imageHMarge, vm = m_look.imageVMarge;
    int x = 0, y = 0;
    // Margins push away from the edge the picture is aligned to, but shift a centred one right or
    // down. With W 100, pw 40, lw 1 and hm 5, x is 6 on the left, 35 in the centre and 54 on the
    // right. A picture larger than the cell is not clipped here.
    switch (m_look.imageAlign) {
    case iaTopLeft: x = lw + hm; y = lw + vm; break;
    case iaTopCenter: x = W / 2 + hm - pw / 2; y = lw + vm; break;
    case iaTopRight: x = W - pw - lw - hm; y = lw + vm; break;
    case iaCenterLeft: x = lw + hm; y = H / 2 - ph / 2 + vm; break;
    case iaCenterCenter: x = W / 2 + hm - pw / 2; y = H / 2 + vm - ph / 2; break;
    case iaCenterRight: x = W - pw - lw - hm; y = H / 2 + vm - ph / 2; break;
    case iaBottomLeft: x = lw + hm; y = H - ph - lw - vm; break;
    case iaBottomCenter: x = W / 2 + hm - pw / 2; y = H - ph - lw - vm; break;
    case iaBottomRight: x = W - pw - lw - hm; y = H - ph - lw - vm; break;
    }
    p.drawImage(QPoint(x, y), img);
}

void TCellPainter::paintText(QPainter &p, int W, int H) const
{
    const TCellLook &l = m_look;
    const QString text = l.textVisible ? l.text : QString();
    if (text.isEmpty() || !l.textAlignValid)
        return;
    p.setFont(l.font);
    p.setPen((l.colorFontDisabled && !l.enabled) ? QColor(128, 128, 128) : l.fontColor);
    p.setBrush(Qt::NoBrush);
    const QFontMetrics fm(l.font);
    // A frame wider than one pixel pushes the text inwards by what it
    // adds, so a thick frame never covers the first or last letter.
    const int in = frameInset();
    const int hm = l.textHMarge + in, vm = l.textVMarge + in;
    // Only this alignment keeps line breaks and wraps; text that does not fit is cut off by the
    // clip.
    if (l.textAlign == taTopLeft) {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QRect r(QPoint(hm + 1, vm + 1), QPoint(W - l.textVMarge - in - 3 - 1, H - in - 3 - 1));
        if (r.width() > 0 && r.height() > 0) {
            p.save();
            p.setClipRect(r);
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t);
            p.restore();
        }
        return;
    }
    // The other alignments draw one unwrapped line, so its measured width is enough to place it.
    const QString t = oneLine(text);
    const int tw = fm.horizontalAdvance(t);
    const int th = fm.height();
    int x = 0, y = 0;
    const int chm = l.textHMarge;   // centred text keeps its own margin
    switch (l.textAlign) {
    case taTopLeft: break;
    case taTopCenter: x = W / 2 + chm - tw / 2; y = vm + 1; break;
    case taTopRight: x = W - tw - hm - 1; y = vm + 1; break;
    case taCenterLeft: x = hm + 1; y = H / 2 + l.textVMarge - th / 2; break;
    case taCenterCenter: x = W / 2 + chm - tw / 2; y = H / 2 + l.textVMarge - th / 2; break;
    case taCenterRight: x = W - tw - hm - 1; y = H / 2 + l.textVMarge - th / 2; break;
    case taBottomLeft: x = hm + 1; y = H - th - vm - 1; break;
    case taBottomCenter: x = W / 2 + chm - tw / 2; y = H - th - vm - 1; break;
    case taBottomRight: x = W - tw - hm - 1; y = H - th - vm - 1; break;
    }
    // drawText takes the baseline at a point, while y is the top of the line, hence the ascent.
    p.drawText(QPoint(x, y + fm.ascent()), t);
}

void TCellPainter::paintMarks(QPainter &p, int W, int H) const
{
    if (m_look.selected) {
        // A frame in the selection colour with a filled mark in each
        // corner.
        const QColor c(0, 102, 204);
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        // Inside the edge, so that the edit frame of the current cell
        // stays visible around it.
        p.drawRect(QRectF(0, 0, W, H).adjusted(3, 3, -3, -3));
        // The marks lie flush with the corners: in a cell 100 wide the right ones cover columns 94
        // to 99.
        const int m = 6;
        for (const QPoint &at : {QPoint(0, 0), QPoint(W - m, 0), QPoint(0, H - m), QPoint(W - m, H - m)})
            p.fillRect(QRect(at, QSize(m, m)), c);
    }
    if (m_look.keyboardFocus) {
        // Where the keyboard is: a dashed frame inside the cell.
        p.setPen(QPen(m_look.focusColor, 2, Qt::DashLine));
        p.drawRect(QRect(0, 0, W, H).adjusted(2, 2, -3, -3));
    }
}
