/*
 * Draws the toolbar pictures in code and puts them on tool buttons. ToolIcon paints a name at two
 * sizes: it first tries the card bar table, whose painters use fixed coordinates in a square of 24
 * units, and then drawIcon, which finds a painter in kIcons and hands it a TIconBox measured in
 * pixels. Small helpers for shapes such as a page or a folder are shared between the painters.
 * They draw with the pen the caller has set, so the order of pen changes and shapes decides what a
 * picture looks like.
 */
#include "core/toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QLayout>
#include <QPixmap>
#include <QToolButton>

namespace {

// Draws a sheet whose top right corner is cut off, then two lines for the turned corner. The cut
// takes 30% of the width both across and down, so it runs at 45 degrees whatever the height. The
// outline uses the caller's pen; the brush is left at fill.
void page(QPainter &p, const QRectF &r, const QColor &fill = Qt::white)
{
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void textLines(QPainter &p, const QRectF &r, int n, Qt::Alignment align = Qt::AlignLeft)
{
    // Each line lies in the middle of its row: a height of 20 with n = 5 gives rows of 4 and lines
    // at 2, 6, 10, 14 and 18 below the top.
    const qreal step = r.height() / n;
    for (int i = 0; i < n; ++i) {
        const qreal y = r.top() + step * (i + 0.5);
        // Every second line has 70% of the width; with equal lines the three alignments would look
        // the same.
        qreal w = (i % 2) ? r.width() * 0.7 : r.width();
        qreal x = r.left();
        if (align == Qt::AlignHCenter)
            x = r.center().x() - w / 2;
        else if (align == Qt::AlignRight)
            x = r.right() - w;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
}

// The outline starts at 20% of the height, so the top fifth of r stays empty. The tab covers the
// left 40% and slopes down to the body's edge at 35%.
void folder(QPainter &p, const QRectF &r)
{
    p.setBrush(QColor(0xF4, 0xC4, 0x30));
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.2);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.2);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.35);
    path.lineTo(r.right(), r.top() + r.height() * 0.35);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

// The body comes first, because the white and the dark rectangle are painted on top of it. All
// sizes but the corner radius follow r.
void disk(QPainter &p, const QRectF &r)
{
    p.setBrush(QColor(0x2E, 0x6F, 0xD8));
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.08, r.width() * 0.6, r.height() * 0.35));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(QRectF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.62, r.width() * 0.4, r.height() * 0.3));
}

// Draws the speaker in the left 35% of r and leaves the rest for the waves or the cross. The pen
// is changed on both paths, so a caller that draws on afterwards must set its own.
void speaker(QPainter &p, const QRectF &r, bool on)
{
    QPainterPath path;
    const qreal cx = r.left() + r.width() * 0.35;
    path.moveTo(r.left(), r.center().y() - r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.18, r.center().y() - r.height() * 0.15);
    path.lineTo(cx, r.top() + r.height() * 0.1);
    path.lineTo(cx, r.bottom() - r.height() * 0.1);
    path.lineTo(r.left() + r.width() * 0.18, r.center().y() + r.height() * 0.15);
    path.lineTo(r.left(), r.center().y() + r.height() * 0.15);
    path.closeSubpath();
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    if (on) {
        QPen pen(QColor(0x1E, 0x90, 0x3C), r.width() * 0.07, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        for (int i = 1; i <= 2; ++i) {
            const qreal rad = r.width() * 0.18 * i;
            // Qt counts arc angles in sixteenths of a degree from three o'clock, anticlockwise.
            // Starting at -45 and sweeping 90 degrees gives a wave that opens to the right; the
            // radii are 18% and 36% of the width.
            p.drawArc(QRectF(cx - rad + r.width() * 0.05, r.center().y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
        }
    } else {
        QPen pen(QColor(0xD0, 0x20, 0x20), r.width() * 0.08, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.3),
                   QPointF(r.right() - r.width() * 0.05, r.bottom() - r.height() * 0.3));
        p.drawLine(QPointF(r.right() - r.width() * 0.05, r.top() + r.height() * 0.3),
                   QPointF(r.left() + r.width() * 0.6, r.bottom() - r.height() * 0.3));
    }
}

// Paints from back to front: the sky fills r, then the sun, then the hills with peaks at 45% and
// 55% of the height. The sun ends at 37%, so the hills don't cover it.
void picture(QPainter &p, const QRectF &r)
{
    p.setBrush(QColor(0xBF, 0xE6, 0xFF));
    p.drawRect(r);
    p.setBrush(QColor(0xFF, 0xC8, 0x00));
    p.drawEllipse(QRectF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.12, r.width() * 0.25, r.height() * 0.25));
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.setBrush(QColor(0x3C, 0xA0, 0x3C));
    p.drawPath(hill);
}

// Text is painted with the pen and not the brush, so the caller's pen gives the letter its colour.
// The font size is 85% of the height of r, cut to whole pixels; if the font is missing, Qt picks
// another one.
void letter(QPainter &p, const QRectF &r, const QString &t, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(int(r.height() * 0.85));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, t);
}

// The square an icon is drawn in: its side, the area inside its margin and
// the pen of the outlines.
struct TIconBox
{
    qreal s;
    QRectF full;
    // drawIcon sets this pen before it calls a painter. A painter that has changed the pen takes
    // the outline back from here.
    QPen outline;
};

using TIconPainter = void (*)(QPainter &p, const TIconBox &b);

// ---- files and the program

void drawStop(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0xD8, 0x30, 0x30));
    QPolygonF oct;
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees puts flat sides at the top, bottom, left and right;
        // starting at 0 the octagon would stand on a corner. The radius of 0.42 s is half the
        // width of the box's inner area.
        const qreal a = (22.5 + 45 * i) * M_PI / 180;
        oct << QPointF(s / 2 + std::cos(a) * s * 0.42, s / 2 + std::sin(a) * s * 0.42);
    }
    p.drawPolygon(oct);
    p.setPen(QPen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.35, s * 0.35), QPointF(s * 0.65, s * 0.65));
    p.drawLine(QPointF(s * 0.65, s * 0.35), QPointF(s * 0.35, s * 0.65));
}

void drawNew(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    page(p, b.full.adjusted(s * 0.1, 0, -s * 0.1, 0));
    p.setPen(QPen(QColor(0xF0, 0xB0, 0x00), s * 0.06));
    const QPointF c(s * 0.68, s * 0.72);
    for (int i = 0; i < 4; ++i) {
        // Each line runs through c to both sides, so four angles over half a turn (0, 45, 90 and
        // 135 degrees) give a star with eight points.
        const qreal a = i * M_PI / 4;
        p.drawLine(c - QPointF(std::cos(a), std::sin(a)) * s * 0.15, c + QPointF(std::cos(a), std::sin(a)) * s * 0.15);
    }
}

void drawOpen(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    // The page has to be painted before the folder, which covers its lower part and so makes it
    // stick out from behind.
    page(p, QRectF(s * 0.3, s * 0.08, s * 0.45, s * 0.5));
    folder(p, QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.6));
}

void drawSave(QPainter &p, const TIconBox &b)
{
    disk(p, b.full);
}

void drawSaveAs(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    // The disk is smaller than in drawSave and ends at 0.7 s, which leaves the lower right corner
    // for the pencil stroke.
    disk(p, QRectF(s * 0.08, s * 0.08, s * 0.62, s * 0.62));
    p.setPen(QPen(QColor(0xC0, 0x50, 0x10), s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.55, s * 0.9), QPointF(s * 0.9, s * 0.55));
}

void drawPrint(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    // Three layers make the printer: the grey body from 0.4 s hides the bottom edge of the sheet
    // going in, which ends at 0.43 s, and the white sheet coming out is painted last, over the
    // body's lower edge.
    page(p, QRectF(s * 0.28, s * 0.08, s * 0.44, s * 0.35));
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.4, s * 0.84, s * 0.35), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.28, s * 0.62, s * 0.44, s * 0.3));
}

// A page with a turned corner and a red "PDF" band.
void drawPdf(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    page(p, b.full.adjusted(s * 0.1, 0, -s * 0.1, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    const QRectF band(s * 0.08, s * 0.52, s * 0.84, s * 0.3);
    p.drawRoundedRect(band, s * 0.05, s * 0.05);
    // The band was drawn without a pen to keep it free of an outline. The text needs one again,
    // because drawText paints nothing with Qt::NoPen.
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(band.height() * 0.8));
    f.setBold(true);
    p.setFont(f);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("PDF"));
}

void drawInternet(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0x4A, 0x9B, 0xE8));
    p.drawEllipse(b.full);
    p.setBrush(Qt::NoBrush);
    // The narrow ellipse and the two lines end on the edge of the globe at 0.08 s and 0.92 s, so
    // they have to change together with the margin set in drawIcon.
    p.drawEllipse(QRectF(s * 0.32, s * 0.08, s * 0.36, s * 0.84));
    p.drawLine(QPointF(s * 0.08, s * 0.5), QPointF(s * 0.92, s * 0.5));
    p.drawLine(QPointF(s * 0.5, s * 0.08), QPointF(s * 0.5, s * 0.92));
}

void drawCloseUser(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0x8B, 0x5A, 0x2B));
    p.drawRect(QRectF(s * 0.2, s * 0.08, s * 0.45, s * 0.84));
    p.setBrush(QColor(0xFF, 0xD7, 0x00));
    p.drawEllipse(QRectF(s * 0.52, s * 0.48, s * 0.07, s * 0.07));
    // The door and its knob keep the dark outline because they are drawn before this pen is set.
    // The three green lines meet at (0.94 s, 0.5 s) and form an arrow that leads away from the
    // door.
    p.setPen(QPen(QColor(0x1E, 0x90, 0x3C), s * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.7, s * 0.5), QPointF(s * 0.94, s * 0.5));
    p.drawLine(QPointF(s * 0.84, s * 0.4), QPointF(s * 0.94, s * 0.5));
    p.drawLine(QPointF(s * 0.84, s * 0.6), QPointF(s * 0.94, s * 0.5));
}

void drawPaint(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0xF5, 0xDE, 0xB3));
    p.drawEllipse(QRectF(s * 0.08, s * 0.15, s * 0.8, s * 0.7));
    const QColor dots[] = {Qt::red, QColor(0x20, 0x60, 0xE0), QColor(0x20, 0xA0, 0x20), QColor(0xF0, 0xC0, 0x00)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        // The colour spots go in a zigzag: x grows by 0.15 s each time while y switches between
        // 0.3 s and 0.45 s, giving (0.2, 0.3), (0.35, 0.45), (0.5, 0.3) and (0.65, 0.45).
        p.drawEllipse(QRectF(s * (0.2 + 0.15 * i), s * (0.3 + (i % 2) * 0.15), s * 0.12, s * 0.12));
    }
    p.setBrush(Qt::white);
    // The hole is a white spot and not a real opening, so it stays white on a button of another
    // colour.
    p.drawEllipse(QRectF(s * 0.45, s * 0.6, s * 0.14, s * 0.12));
}

void drawSpeak(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0xFF, 0xE0, 0xBD));
    p.drawEllipse(QRectF(s * 0.08, s * 0.1, s * 0.55, s * 0.8));
    p.setBrush(QColor(0xC0, 0x20, 0x30));
    p.drawEllipse(QRectF(s * 0.3, s * 0.55, s * 0.2, s * 0.14));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(QRectF(s * 0.36, s * 0.3, s * 0.07, s * 0.07));
    p.setPen(QPen(QColor(0x1E, 0x90, 0x3C), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Both sound waves have their centre at a height of 0.57 s, near the mouth, and sweep from 50
    // degrees below to 50 degrees above the horizontal. Their right ends lie at 0.75 s and 0.92 s.
    p.drawArc(QRectF(s * 0.5, s * 0.42, s * 0.25, s * 0.3), -50 * 16, 100 * 16);
    p.drawArc(QRectF(s * 0.5, s * 0.3, s * 0.42, s * 0.54), -50 * 16, 100 * 16);
}

void drawHelp(QPainter &p, const TIconBox &b)
{
    p.setBrush(QColor(0x2E, 0x8B, 0x57));
    p.drawEllipse(b.full);
    // letter takes over the current pen, so white must be set before the call; the outline pen
    // would give a dark question mark.
    p.setPen(Qt::white);
    letter(p, b.full, QStringLiteral("?"), true, false, false);
}

void drawImages(QPainter &p, const TIconBox &b, bool on)
{
    const qreal s = b.s;
    picture(p, QRectF(s * 0.08, s * 0.15, s * 0.8, s * 0.65));
    // The picture is the same in both states; the off state only adds a red stroke from corner to
    // corner over it.
    if (!on) {
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), s * 0.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.12, s * 0.12), QPointF(s * 0.88, s * 0.88));
    }
}

void drawCheckText(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    // The page is moved 0.05 s to the left of where the other full pages stand, to make room for
    // the tick, which reaches 0.92 s. The text lines still use the outline pen, so the green pen
    // may only be set after them.
    page(p, b.full.adjusted(s * 0.05, 0, -s * 0.15, 0));
    textLines(p, QRectF(s * 0.22, s * 0.2, s * 0.4, s * 0.5), 4);
    p.setPen(QPen(QColor(0x1E, 0x90, 0x3C), s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(s * 0.45, s * 0.7), QPointF(s * 0.6, s * 0.85), QPointF(s * 0.92, s * 0.45)}));
}

void drawTeacher(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0xD4, 0xA0, 0x17));
    p.drawEllipse(QRectF(s * 0.08, s * 0.3, s * 0.4, s * 0.4));
    // The shaft starts at 0.45 s, just inside the ring that ends at 0.48 s, so no gap shows
    // between them. The two teeth differ in length.
    p.drawRect(QRectF(s * 0.45, s * 0.45, s * 0.47, s * 0.1));
    p.drawRect(QRectF(s * 0.72, s * 0.55, s * 0.08, s * 0.15));
    p.drawRect(QRectF(s * 0.84, s * 0.55, s * 0.08, s * 0.12));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.18, s * 0.42, s * 0.14, s * 0.14));
}

// ---- editing

void drawCut(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), s * 0.07));
    p.drawEllipse(QRectF(s * 0.12, s * 0.62, s * 0.25, s * 0.25));
    p.drawEllipse(QRectF(s * 0.63, s * 0.62, s * 0.25, s * 0.25));
    // Each blade starts at one ring and leans to the other side. By symmetry they cross at x = 0.5
    // s, at a height of about 0.39 s.
    p.drawLine(QPointF(s * 0.32, s * 0.65), QPointF(s * 0.7, s * 0.1));
    p.drawLine(QPointF(s * 0.68, s * 0.65), QPointF(s * 0.3, s * 0.1));
}

void drawCopy(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    page(p, QRectF(s * 0.1, s * 0.08, s * 0.5, s * 0.62));
    // The second page is filled white and painted later, so it hides the part of the first one
    // that it overlaps and looks like the front sheet.
    page(p, QRectF(s * 0.4, s * 0.3, s * 0.5, s * 0.62));
}

void drawPaste(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0xB0, 0x80, 0x50));
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.15, s * 0.6, s * 0.75), 3, 3);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRect(QRectF(s * 0.3, s * 0.08, s * 0.24, s * 0.12));
    // The sheet goes on last, since it lies over the lower right part of the clipboard and sticks
    // out beyond it.
    page(p, QRectF(s * 0.42, s * 0.38, s * 0.48, s * 0.55));
}

void drawUndo(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2E, 0x6F, 0xD8), s * 0.1, Qt::SolidLine, Qt::RoundCap));
    // The arc starts at twelve o'clock, and the negative span turns it clockwise over 250 degrees,
    // to a point left of and a little below the centre. The upper left stays open for the
    // arrowhead.
    p.drawArc(QRectF(s * 0.2, s * 0.25, s * 0.65, s * 0.6), 90 * 16, -250 * 16);
    p.setBrush(QColor(0x2E, 0x6F, 0xD8));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(s * 0.08, s * 0.3), QPointF(s * 0.45, s * 0.12), QPointF(s * 0.45, s * 0.45)}));
}

void drawInsertImage(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    picture(p, QRectF(s * 0.08, s * 0.2, s * 0.7, s * 0.6));
    p.setPen(QPen(QColor(0x1E, 0x90, 0x3C), s * 0.1));
    // The plus has its centre at (0.8 s, 0.22 s), on the picture's upper right corner, and must be
    // drawn after the picture to stay visible.
    p.drawLine(QPointF(s * 0.8, s * 0.05), QPointF(s * 0.8, s * 0.4));
    p.drawLine(QPointF(s * 0.62, s * 0.22), QPointF(s * 0.98, s * 0.22));
}

// ---- the card library

void drawLibraryFolder(QPainter &p, const TIconBox &b, bool withPlus)
{
    const qreal s = b.s;
    folder(p, b.full);
    // The plus is painted over the folder's body at the lower right, with its centre at (0.62 s,
    // 0.68 s), well below the tab.
    if (withPlus) {
        p.setPen(QPen(QColor(0x1E, 0x90, 0x3C), s * 0.12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.62, s * 0.5), QPointF(s * 0.62, s * 0.86));
        p.drawLine(QPointF(s * 0.44, s * 0.68), QPointF(s * 0.8, s * 0.68));
    }
}

void drawLibraryCard(QPainter &p, const TIconBox &b, bool withTabs)
{
    const qreal s = b.s;
    const QRectF r(s * 0.1, s * 0.2, s * 0.8, s * 0.66);
    // The tabs reach down to 0.22 s and the card starts at 0.2 s. Because the card is painted
    // afterwards it covers their lower edge, and they look attached to it.
    if (withTabs) {
        p.setBrush(QColor(0xFF, 0xD0, 0x80));
        p.drawRect(QRectF(r.left(), s * 0.08, s * 0.28, s * 0.14));
        p.drawRect(QRectF(r.left() + s * 0.3, s * 0.08, s * 0.28, s * 0.14));
    }
    p.setBrush(QColor(0xFF, 0xFF, 0xE0));
    p.drawRect(r);
    p.setBrush(QColor(0x80, 0xC0, 0xFF));
    // Three columns by two rows of cells. The last column ends at 0.06 + 0.5 + 0.18 = 0.74 s of
    // the card's 0.8 s, and the lower row at 0.08 + 0.28 + 0.2 = 0.56 s of its 0.66 s, so an extra
    // row or column would not fit.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawRect(QRectF(r.left() + s * (0.06 + 0.25 * i), r.top() + s * (0.08 + 0.28 * j), s * 0.18,
                              s * 0.2));
}

void drawLibraryDelete(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    p.setBrush(QColor(0xD0, 0xD0, 0xD8));
    p.drawRect(QRectF(s * 0.22, s * 0.28, s * 0.56, s * 0.62));
    // The lid ends at 0.28 s, exactly where the bin begins, and is wider than the bin on both
    // sides.
    p.drawRect(QRectF(s * 0.14, s * 0.18, s * 0.72, s * 0.1));
    p.setPen(QPen(QColor(0xC0, 0x20, 0x20), s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.36, s * 0.42), QPointF(s * 0.64, s * 0.76));
    p.drawLine(QPointF(s * 0.64, s * 0.42), QPointF(s * 0.36, s * 0.76));
}

// ---- the layout of the text

void drawTextColour(QPainter &p, const TIconBox &b, bool background)
{
    const qreal s = b.s;
    if (background) {
        p.setBrush(QColor(0xFF, 0xF0, 0x40));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.6));
        // Without this the letter would be drawn with Qt::NoPen and vanish, leaving only the
        // yellow patch and the red bar.
        p.setPen(b.outline);
    }
    letter(p, QRectF(s * 0.1, s * 0.02, s * 0.8, s * 0.7), QStringLiteral("A"), true, false, false);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(s * 0.1, s * 0.76, s * 0.8, s * 0.16));
}

void drawPageBackground(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    // Same sheet as in drawNew, but tinted, so that the coloured paper shows around the small
    // picture.
    page(p, b.full.adjusted(s * 0.1, 0, -s * 0.1, 0), QColor(0xD8, 0xF0, 0xD8));
    picture(p, QRectF(s * 0.25, s * 0.35, s * 0.45, s * 0.4));
}

void drawPageSettings(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    page(p, b.full.adjusted(s * 0.1, 0, -s * 0.1, 0), QColor(0xFF, 0xF0, 0xC0));
    textLines(p, QRectF(s * 0.25, s * 0.3, s * 0.4, s * 0.5), 4);
}

void drawAlign(QPainter &p, const TIconBox &b, Qt::Alignment align)
{
    // textLines draws with the current pen. At s = 100 the short lines are 58.8 long and start at
    // 8 for left, 20.6 for centred and 33.2 for right.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), b.s * 0.08));
    textLines(p, b.full, 5, align);
}

void drawIndent(QPainter &p, const TIconBox &b, bool inwards)
{
    const qreal s = b.s;
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), s * 0.07));
    // The lines keep to the right part, from 0.4 s on, so the triangle has the left side to
    // itself. Its tip points at the text for inwards and away from it otherwise.
    textLines(p, QRectF(s * 0.4, s * 0.1, s * 0.52, s * 0.8), 5);
    p.setBrush(QColor(0x2E, 0x6F, 0xD8));
    p.setPen(Qt::NoPen);
    if (inwards)
        p.drawPolygon(QPolygonF({QPointF(s * 0.08, s * 0.3), QPointF(s * 0.3, s * 0.5), QPointF(s * 0.08, s * 0.7)}));
    else
        p.drawPolygon(QPolygonF({QPointF(s * 0.3, s * 0.3), QPointF(s * 0.08, s * 0.5), QPointF(s * 0.3, s * 0.7)}));
}

void drawList(QPainter &p, const TIconBox &b)
{
    const qreal s = b.s;
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawEllipse(QRectF(s * 0.1, s * (0.15 + 0.27 * i), s * 0.12, s * 0.12));
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), s * 0.07));
        // The line lies 0.06 s below the top of the bullet, which is half the bullet's height, so
        // both share one centre.
        p.drawLine(QPointF(s * 0.35, s * (0.21 + 0.27 * i)), QPointF(s * 0.9, s * (0.21 + 0.27 * i)));
        // The next bullet needs the thin outline again; otherwise the second and third would get
        // the thick line pen and look larger than the first.
        p.setPen(b.outline);
    }
}

void drawTable(QPainter &p, const TIconBox &b, bool lines)
{
    const QRectF &full = b.full;
    p.setBrush(Qt::white);
    p.drawRect(full);
    // Two lines each way, at one and two thirds, make nine cells. The sizes are floating point, so
    // the division by 3 loses nothing.
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(full.left() + full.width() * i / 3, full.top()), QPointF(full.left() + full.width() * i / 3, full.bottom()));
        p.drawLine(QPointF(full.left(), full.top() + full.height() * i / 3), QPointF(full.right(), full.top() + full.height() * i / 3));
    }
    if (lines) {
        // The thick blue strokes follow the top and left edges only and must come after the grid,
        // which they partly cover.
        p.setPen(QPen(QColor(0x2E, 0x6F, 0xD8), b.s * 0.1));
        p.drawLine(full.topLeft(), full.topRight());
        p.drawLine(full.topLeft(), full.bottomLeft());
    }
}

// drawIcon falls back on this, so a name that has no entry shows up as a grey square on its button
// and not as an empty one.
void drawUnknown(QPainter &p, const TIconBox &b)
{
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRoundedRect(b.full, 4, 4);
}

struct TIconEntry
{
    const char *name;
    TIconPainter draw;
};

// The names are what callers pass to ToolIcon, so renaming one here turns its button into the grey
// square. The lambdas fix the extra arguments of shared painters; they must not capture anything,
// or they would no longer convert to the plain function pointer.
const TIconEntry kIcons[] = {
    {"stop", drawStop},
    {"new", drawNew},
    {"open", drawOpen},
    {"save", drawSave},
    {"saveas", drawSaveAs},
    {"print", drawPrint},
    {"pdf", drawPdf},
    {"internet", drawInternet},
    {"closeuser", drawCloseUser},
    {"paint", drawPaint},
    {"speak", drawSpeak},
    {"help", drawHelp},
    {"voiceon", [](QPainter &p, const TIconBox &b) { speaker(p, b.full, true); }},
    {"voiceoff", [](QPainter &p, const TIconBox &b) { speaker(p, b.full, false); }},
    {"imageson", [](QPainter &p, const TIconBox &b) { drawImages(p, b, true); }},
    {"imagesoff", [](QPainter &p, const TIconBox &b) { drawImages(p, b, false); }},
    {"checktext", drawCheckText},
    {"teacher", drawTeacher},
    {"cut", drawCut},
    {"copy", drawCopy},
    {"paste", drawPaste},
    {"libraryfolder", [](QPainter &p, const TIconBox &b) { drawLibraryFolder(p, b, false); }},
    {"librarynewfolder", [](QPainter &p, const TIconBox &b) { drawLibraryFolder(p, b, true); }},
    {"librarycard", [](QPainter &p, const TIconBox &b) { drawLibraryCard(p, b, false); }},
    {"librarytabpage", [](QPainter &p, const TIconBox &b) { drawLibraryCard(p, b, true); }},
    {"librarydelete", drawLibraryDelete},
    {"undo", drawUndo},
    {"insertimage", drawInsertImage},
    {"bold", [](QPainter &p, const TIconBox &b) { letter(p, b.full, QStringLiteral("V"), true, false, false); }},
    {"italic", [](QPainter &p, const TIconBox &b) { letter(p, b.full, QStringLiteral("S"), false, true, false); }},
    {"underline", [](QPainter &p, const TIconBox &b) { letter(p, b.full, QStringLiteral("O"), false, false, true); }},
    {"textcolor", [](QPainter &p, const TIconBox &b) { drawTextColour(p, b, false); }},
    {"backcolor", [](QPainter &p, const TIconBox &b) { drawTextColour(p, b, true); }},
    {"pagebackground", drawPageBackground},
    {"pagesettings", drawPageSettings},
    {"alignleft", [](QPainter &p, const TIconBox &b) { drawAlign(p, b, Qt::AlignLeft); }},
    {"aligncenter", [](QPainter &p, const TIconBox &b) { drawAlign(p, b, Qt::AlignHCenter); }},
    {"alignright", [](QPainter &p, const TIconBox &b) { drawAlign(p, b, Qt::AlignRight); }},
    {"indent", [](QPainter &p, const TIconBox &b) { drawIndent(p, b, true); }},
    {"outdent", [](QPainter &p, const TIconBox &b) { drawIndent(p, b, false); }},
    {"list", drawList},
    {"table", [](QPainter &p, const TIconBox &b) { drawTable(p, b, false); }},
    {"tablelines", [](QPainter &p, const TIconBox &b) { drawTable(p, b, true); }},
};

// The tool picture called n in a square of s pixels; an unknown name gives
// a plain rounded square.
void drawIcon(QPainter &p, const QString &n, qreal s)
{
    // The margin is 8% on each side: s = 24 gives an inner square of 20.16 from 1.92 on. The
    // outline is s / 24 wide but at least 1, so it is 2 at 48 pixels and stays 1 at 16 instead of
    // fading to 0.67.
    const TIconBox box{s, QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84), QPen(QColor(0x30, 0x30, 0x30), qMax(1.0, s / 24.0))};
    p.setPen(box.outline);
    TIconPainter draw = drawUnknown;
    for (const TIconEntry &e : kIcons) {
        // The comparison is case-sensitive and the search stops at the first entry that matches.
        if (n == QLatin1String(e.name)) {
            draw = e.draw;
            break;
        }
    }
    draw(p, box);
}

// ---- the card panel's top bar, drawn in a square of 24 units

const QColor kCardInk(40, 40, 90);

// Like the other card bar painters this one uses plain units from 0 to 24, which ToolIcon scales
// to pixels. The roof's base and the top of the wall both lie at y = 12.
void drawCardHome(QPainter &p)
{
    QPainterPath roof;
    roof.moveTo(3, 12);
    roof.lineTo(12, 3);
    roof.lineTo(21, 12);
    roof.closeSubpath();
    p.setBrush(QColor(200, 60, 50));
    p.drawPath(roof);
    p.setBrush(QColor(250, 230, 170));
    p.drawRect(QRectF(6, 12, 12, 9));
    p.setBrush(QColor(140, 90, 50));
    p.drawRect(QRectF(10.5, 15, 4, 6));
}

void drawCardOpen(QPainter &p)
{
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(2.5, 6.5, 8, 3));
    p.drawRect(QRectF(2.5, 8.5, 19, 12));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 3.5, 12, 9));
    p.setPen(QPen(QColor(90, 90, 200), 1));
    p.drawLine(QPointF(8.5, 6), QPointF(16.5, 6));
    p.drawLine(QPointF(8.5, 8.5), QPointF(16.5, 8.5));
    // The sheet's lines changed the pen. The front flap needs the outline back in the same ink and
    // width that drawCardBarIcon set at the start.
    p.setPen(QPen(kCardInk, 1.5));
    p.setBrush(QColor(250, 215, 100));
    QPainterPath front;
    front.moveTo(2.5, 20.5);
    front.lineTo(5.5, 11.5);
    front.lineTo(22.5, 11.5);
    front.lineTo(19.5, 20.5);
    front.closeSubpath();
    // The slanted front is painted last and covers the lower part of the sheet, so the sheet seems
    // to stand inside the folder.
    p.drawPath(front);
}

// An arrow to the left; to the right when mirrored.
void drawCardSideways(QPainter &p, bool next)
{
    QPainterPath arrow;
    arrow.moveTo(3, 12);
    arrow.lineTo(12, 3);
    arrow.lineTo(12, 8);
    arrow.lineTo(21, 8);
    arrow.lineTo(21, 16);
    arrow.lineTo(12, 16);
    arrow.lineTo(12, 21);
    arrow.closeSubpath();
    if (next) {
        // Together these map x to 24 - x, so the tip moves from 3 to 21. The translation has to
        // come first: Qt applies the later call to the points first, and the other order would put
        // the arrow outside the square. ToolIcon's restore undoes the mirroring.
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    p.setBrush(QColor(60, 170, 70));
    p.drawPath(arrow);
}

// An arrow up above a tray; upside down for lower.
void drawCardUpDown(QPainter &p, bool lower)
{
    if (lower) {
        // The same flip as for the sideways arrow, now with y to 24 - y: the tip moves from 2 to
        // 22 and the tray from 14.5..20.5 to 3.5..9.5.
        p.translate(0, 24);
        p.scale(1, -1);
    }
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(4.5, 14.5, 15, 6));
    QPainterPath arrow;
    arrow.moveTo(12, 2);
    arrow.lineTo(19, 10);
    arrow.lineTo(15, 10);
    arrow.lineTo(15, 13);
    arrow.lineTo(9, 13);
    arrow.lineTo(9, 10);
    arrow.lineTo(5, 10);
    arrow.closeSubpath();
    p.setBrush(QColor(60, 120, 200));
    p.drawPath(arrow);
}

void drawCardBackspace(QPainter &p)
{
    // The key is a box with a point at the left; the cross is centred in its wide part, at (14.5,
    // 12).
    QPainterPath key;
    key.moveTo(2, 12);
    key.lineTo(8, 5);
    key.lineTo(22, 5);
    key.lineTo(22, 19);
    key.lineTo(8, 19);
    key.closeSubpath();
    p.setBrush(QColor(255, 190, 200));
    p.drawPath(key);
    p.setPen(QPen(QColor(190, 30, 40), 2));
    p.drawLine(QPointF(11, 8.5), QPointF(18, 15.5));
    p.drawLine(QPointF(18, 8.5), QPointF(11, 15.5));
}

void drawCardEnter(QPainter &p)
{
    p.setPen(QPen(QColor(30, 90, 170), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath closes and fills an open path when a brush is set, which would turn both the bent
    // line and the arrowhead into solid shapes.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(19, 4);
    path.lineTo(19, 15);
    path.lineTo(5, 15);
    p.drawPath(path);
    QPainterPath head;
    // The arrowhead's tip at 4.5 lies just beyond the line's end at 5, so the round ends merge
    // into one point.
    head.moveTo(9, 10.5);
    head.lineTo(4.5, 15);
    head.lineTo(9, 19.5);
    p.drawPath(head);
}

// These painters get no TIconBox, because their coordinates are fixed and the painter itself
// carries the scale.
struct TCardBarEntry
{
    const char *name;   // after "card"
    void (*draw)(QPainter &p);
};

// The entries leave out the prefix, so "home" here is "cardhome" for the caller.
const TCardBarEntry kCardBarIcons[] = {
    {"home", drawCardHome},
    {"open", drawCardOpen},
    {"previous", [](QPainter &p) { drawCardSideways(p, false); }},
    {"next", [](QPainter &p) { drawCardSideways(p, true); }},
    {"higher", [](QPainter &p) { drawCardUpDown(p, false); }},
    {"lower", [](QPainter &p) { drawCardUpDown(p, true); }},
    {"backspace", drawCardBackspace},
    {"enter", drawCardEnter},
};

// The card panel's top bar pictures ("card..."); false for another name.
bool drawCardBarIcon(QPainter &p, const QString &iconName)
{
    if (!iconName.startsWith(QLatin1String("card")))
        return false;
    // Cuts off the four letters of the prefix: "cardnext" becomes "next". A name with the prefix
    // but no entry also ends in false, and then goes through kIcons like any other name.
    const QString name = iconName.mid(4);
    for (const TCardBarEntry &e : kCardBarIcons) {
        if (name == QLatin1String(e.name)) {
            p.setPen(QPen(kCardInk, 1.5));
            e.draw(p);
            return true;
        }
    }
    return false;
}

} // namespace

QIcon ToolIcon(const QString &name, int size)
{
    QIcon icon;
    // A size of 24 gives pixmaps of 24 and 48 pixels. With both in the icon, Qt can take the
    // larger one on a screen with a high pixel density instead of enlarging the small one.
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        // A new pixmap has undefined contents, so it must be cleared before painting. Transparent
        // lets the button's own background show around the picture.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        // Makes 24 units fill the pixmap, for example a factor of 2 at 48 pixels. The divisor is a
        // floating-point number because a whole-number division would give 0 for sizes below 24.
        p.scale(size * scale / 24.0, size * scale / 24.0);
        const bool cardBar = drawCardBarIcon(p, name);
        // Takes back the scale before drawIcon runs, since that one already calculates in pixels
        // and would otherwise be scaled a second time.
        p.restore();
        if (!cardBar)
            drawIcon(p, name, size * scale);
        // Painting must be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// The button belongs to parent, which deletes it under Qt's ownership rules. With a null layout
// the button is still made and returned, and the caller has to place it.
QToolButton *MakeToolButton(QWidget *parent, QLayout *layout, const char *objectName,
                            const QString &icon, const QString &hint, int size)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setIcon(ToolIcon(icon, size));
    // Matches the size the icon was drawn for, so the smaller pixmap can be shown without scaling.
    b->setIconSize(QSize(size, size));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // A click then leaves the keyboard focus where it was, for example in a text being edited, but
    // the button can't be reached with the Tab key.
    b->setFocusPolicy(Qt::NoFocus);
    if (layout)
        layout->addWidget(b);
    return b;
}
