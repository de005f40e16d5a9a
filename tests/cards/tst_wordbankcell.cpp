// The card cell: painting (read back from pixels), the bracket rule, the
// mouse (grid moves, edge resizes, clicks), gliding and cell lookup.
#include "cards/picturecache.h"
#include "cards/wordbankcell.h"
#include "support/fixture.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QtTest>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// Pure green marks every pixel the cell leaves unpainted.
const QColor kUnder(0, 255, 0);     // what lies below the cell
const QColor kLine(0, 0, 255);
const QColor kBack(255, 255, 255);

// Paints the cell onto a green image of its own size. Leaving out DrawWindowBackground keeps Qt
// from filling the background first, so green survives wherever the cell's own painting does not
// reach.
QImage shot(TWordBankCell &c)
{
    QImage img(c.size(), QImage::Format_RGB32);
    img.fill(kUnder);
    c.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Bounding box of the pixels that are neither the background nor what lies
// below the cell, inside the frame.
QRect ink(const QImage &img, int border)
{
    // Starts as a null rectangle, which a union ignores. Without any ink it stays null, and
    // callers test that with isEmpty.
    QRect r;
    for (int y = border; y < img.height() - border; ++y)
        for (int x = border; x < img.width() - border; ++x) {
            // Blended edge pixels of text differ from both colours and count as ink. The
            // background colour is fixed at white, so this suits cells that keep their white
            // background.
            const QColor c = img.pixelColor(x, y);
            if (c != kBack && c != kUnder)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

// Lowest grey value in the image, 0 for black and 255 for an all-white one. Unpainted green would
// count as 127 (255*16/32), so the cell must cover the whole image for a lighter result to mean
// anything.
int darkest(const QImage &img)
{
    int d = 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            d = std::min(d, qGray(img.pixel(x, y)));
    return d;
}

// A picture of one colour whose bottom-left pixel differs, so that the
// transparent colour does not take the whole picture away.
QImage marked(int w, int h, QColor fill = Qt::red, QColor corner = Qt::black)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    img.setPixelColor(0, h - 1, corner);
    return img;
}

// Sends one mouse event straight to the widget; its effects are there when the call returns. The
// position is given in the parent's coordinates and converted with the widget's place at that
// moment. During a drag the cell moves under the pointer, so the same parent point becomes another
// local point.
void mouse(QWidget *w, QEvent::Type type, QPoint inParent, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPoint local = inParent - w->pos();
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Stands in for the script engine and runs nothing. Events and single lines go into one list, so
// their order can be compared; the "line:" prefix tells them apart.
class RecordingEngine : public TCellScriptEngine
{
public:
    QStringList events;
    void RunScriptEvent(TWordBankCell &, const QString &name) override { events << name; }
    void RunScriptLine(TWordBankCell &, const QString &line) override { events << "line:" + line; }
};

} // namespace

// The slots build their own cells, but they share one picture cache. Slots that show picture files
// therefore clear it first, and a slot that changes its limit has to put a large one back.
class TestWordBankCell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionDrawnOverTheEditFrame()
    {
        // A selected cell shows corner marks and an inner frame; the edit
        // frame of the current cell stays visible at the edge.
        TWordBankCell c;
        c.resize(60, 40);
        c.setHasEditFocus(true);
        // The colour expected for both the corner marks and the inner frame of a selected cell.
        const QColor mark(0, 102, 204);
        QImage plain = c.grab().toImage();
        // The colour must be absent before selecting, or the checks below would prove nothing.
        QVERIFY(plain.pixelColor(1, 1) != mark);
        QVERIFY(plain.pixelColor(30, 3) != mark);
        c.setSelected(true);
        QImage selected = c.grab().toImage();
        QCOMPARE(selected.pixelColor(1, 1), mark);
        // One pixel in from the bottom-right corner of the 60x40 cell, the mirror of (1, 1).
        QCOMPARE(selected.pixelColor(58, 38), mark);
        QCOMPARE(selected.pixelColor(30, 3), mark);
        // The edit frame's row 0 between the marks is as it was.
        for (int x = 10; x < 50; ++x)
            QCOMPARE(selected.pixelColor(x, 0), plain.pixelColor(x, 0));
        c.setSelected(false);
        // Comparing whole images shows that deselecting leaves no trace of the marks, also at
        // places not probed above.
        QCOMPARE(c.grab().toImage(), plain);
    }

    void dropTakesACopy()
    {
        // Text moved out of the editor onto a cell must stay in the text.
        TWordBankCell c;
        int drops = 0;
        // The handler must set the flag to true for the drag to be accepted; the drop depends on
        // that.
        connect(&c, &TWordBankCell::OnDragOver, [](TWordBankCell *, QObject *, const QMimeData *, int, int, bool *a) {
            *a = true;
        });
        connect(&c, &TWordBankCell::OnDragDrop, [&](TWordBankCell *, QObject *, const QMimeData *, int, int) { ++drops; });
        QMimeData data;
        data.setText("kat");
        // Copy and move are both offered. A source that is told its text was moved would remove
        // it, so the action reported back has to be a copy.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        // The enter has to come first: Qt passes a drop on to the widget that accepted the drag.
        QApplication::sendEvent(&c, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&c, &drop);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(drops, 1);
    }

    // Pins the state of a cell on which no setter was called. Other slots lean on these defaults:
    // textWrapsOnlyTopLeft on the text position, pictureAlign on the transparent picture. Changing
    // one here breaks more than this slot.
    void creation()
    {
        TWordBankCell c;
        QCOMPARE(c.geometry(), QRect(50, 50, 75, 50));
        QCOMPARE(c.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(c.ShowHint());
        QCOMPARE(c.ImageAlign(), iaCenterCenter);
        QCOMPARE(c.TextAlign(), taTopLeft);
        QCOMPARE(c.MoveSpeed(), 5);
        QCOMPARE(c.MoveStep(), 3);
        QVERIFY(c.TransparentPicture());
        QVERIFY(!c.Sizable());
        QCOMPARE(c.SizeMode(), 0);
        QCOMPARE(c.Interval(), 1000);
        QCOMPARE(c.ProgressBarMax(), 10);
    }

    // The first bracketed part is cut out together with its brackets, once. Blanks at the ends go
    // before the cut, not after it, which is why "de [hond]" keeps the blank behind "de".
    void bracketRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bracket") << "de [hond]" << "de ";
        QTest::newRow("leading") << "[x]y" << "y";
        QTest::newRow("unclosed") << "a [b" << "a [b";
        QTest::newRow("first only") << "[a]b[c]d" << "b[c]d";
        QTest::newRow("trimmed") << "  kat  " << "kat";
        // A closing bracket counts only after an opening one, so nothing is cut here.
        QTest::newRow("close before open") << "a]b[c" << "a]b[c";
        // Trimming gives "a [b] c"; cutting "[b]" then leaves the two blanks around it side by
        // side.
        QTest::newRow("inner blanks kept") << " a [b] c " << "a  c";
    }
    void bracketRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TWordBankCell c;
        c.setCellText(text);
        QCOMPARE(c.ShownText(), shown);
        // The getter returns the shortened text as well, so the bracketed part cannot be read back
        // through it.
        QCOMPARE(c.CellText(), shown);
    }

    void frames_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("setup");
        // probes "x,y:r,g,b;..." on a 40x30 cell, blue line, white background
        QTest::addColumn<QString>("probes");
        QTest::newRow("solid") << 0 << 1 << "" << "0,0:0,0,255;39,29:0,0,255;20,0:0,0,255;1,1:255,255,255";
        // A line of 3 covers columns 0 to 2 and 37 to 39 of the 40, so 3 and 36 are the first
        // background pixels.
        QTest::newRow("solid inside 3") << 0 << 3 << "" << "2,2:0,0,255;37,15:0,0,255;3,3:255,255,255;36,15:255,255,255";
        // A dotted line stays one pixel thick whatever width is set: (1, 1) is already background.
        QTest::newRow("dotted") << 2 << 3 << "" << "0,0:0,0,255;1,1:255,255,255;2,2:255,255,255";
        QTest::newRow("no line") << 5 << 1 << "" << "0,0:255,255,255;20,15:255,255,255";
        // The sunken frame ignores the blue line colour: dark grey at the left and top, white at
        // the right and bottom.
        QTest::newRow("sunken") << 6 << 1 << "yellow"
                                << "0,15:128,128,128;20,0:128,128,128;39,15:255,255,255;20,29:255,255,255;20,15:255,255,0";
        QTest::newRow("transparent") << 0 << 1 << "transparent" << "0,0:0,0,255;20,15:0,255,0";
        // The corner pixel falls outside the rounding and shows what lies below the cell.
        QTest::newRow("rounded") << 0 << 1 << "rounded" << "0,0:0,255,0;20,0:0,0,255;20,15:255,255,255";
        // The edit frame replaces the line of 3 by one pixel, so (2, 2) is background.
        QTest::newRow("edit focus") << 0 << 3 << "focus" << "0,0:0,0,255;2,2:255,255,255;20,15:255,255,255";
    }
    void frames()
    {
        QFETCH(int, style);
        QFETCH(int, width);
        QFETCH(QString, setup);
        QFETCH(QString, probes);
        TWordBankCell c;
        c.resize(40, 30);
        c.setLineColor(kLine);
        c.setLineStyle(style);
        c.setLineWidth(width);
        if (setup == "yellow")
            c.setBackColor(Qt::yellow);
        if (setup == "transparent")
            c.setTransparentBackColor(true);
        if (setup == "rounded") {
            c.setRoundedCorners(true);
            c.setRoundCornerWidth(16);
            c.setRoundCornerHeight(16);
        }
        if (setup == "focus")
            c.setHasEditFocus(true);
        const QImage img = shot(c);
        for (const QString &probe : probes.split(';')) {
            const QStringList pc = probe.split(':');
            const QStringList xy = pc[0].split(','), rgb = pc[1].split(',');
            const QColor want(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
            // The position is joined to both sides so that a failing row names the pixel as well
            // as the two colours.
            QCOMPARE(img.pixelColor(xy[0].toInt(), xy[1].toInt()).name() + " at " + pc[0],
                     want.name() + " at " + pc[0]);
        }
    }

    void dashedTopEdge()
    {
        // Dotted: three on, three off; dashed: long dashes with short gaps.
        TWordBankCell c;
        c.resize(60, 20);
        c.setLineColor(kLine);
        c.setLineStyle(2);
        QImage img = shot(c);
        QString dots;
        for (int x = 0; x < 12; ++x)
            dots += img.pixelColor(x, 0) == kLine ? '#' : '.';
        // Twelve pixels are two periods of six, and the pattern starts with a dot at the corner.
        QCOMPARE(dots, QString("###...###..."));
        c.setLineStyle(1);
        img = shot(c);
        int on = 0;
        for (int x = 0; x < 24; ++x)
            on += img.pixelColor(x, 0) == kLine;
        // Only the number of line pixels is compared: 18 of the 24 are line and 6 are gap.
        QCOMPARE(on, 18);
    }

    // The cell takes the picture's 50x30 plus the line on both sides. Solid with width 3 gives
    // 50+6 by 30+6; dotted counts as one pixel and gives 50+2 by 30+2. The last row keeps the cell
    // at its own 100x40.
    void stretchCell_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QSize>("size");
        QTest::newRow("solid 3") << 0 << false << QSize(56, 36);
        QTest::newRow("dotted") << 2 << false << QSize(52, 32);
        QTest::newRow("ignore bounds") << 0 << true << QSize(100, 40);
    }
    void stretchCell()
    {
        QFETCH(int, style);
        QFETCH(bool, ignore);
        QFETCH(QSize, size);
        TWordBankCell c;
        c.resize(100, 40);
        c.setLineStyle(style);
        c.setLineWidth(3);
        c.setIgnoreXYWH(ignore);
        c.setStretchCell(true);
        c.setPicture(marked(50, 30));
        QCOMPARE(c.size(), size);
        // The file's bounds, applied later, do not undo it.
        c.SetBounds(10, 10, 200, 100);
        // Without the flag the new place is taken and the new size is not; with it the cell
        // follows both.
        QCOMPARE(c.size(), ignore ? QSize(200, 100) : size);
        QCOMPARE(c.pos(), QPoint(10, 10));
    }

    // The value counts through the nine places row by row: column is value % 3, row is value / 3.
    // At the left and top a picture starts after line and margin (1+2 = 3, 1+3 = 4), at the right
    // and bottom it ends before them (100-10-2-1 = 87, 40-8-3-1 = 28). In the centre the margin is
    // still added: (100-10)/2+2 = 47 and (40-8)/2+3 = 19.
    void pictureAlign_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QPoint>("topLeft");
        // cell 100x40, line 1, picture 10x8, margins h 2 v 3
        QTest::newRow("top left") << 0 << QPoint(3, 4);
        QTest::newRow("top centre") << 1 << QPoint(47, 4);
        QTest::newRow("top right") << 2 << QPoint(87, 4);
        QTest::newRow("centre left") << 3 << QPoint(3, 19);
        QTest::newRow("centre") << 4 << QPoint(47, 19);
        QTest::newRow("centre right") << 5 << QPoint(87, 19);
        QTest::newRow("bottom left") << 6 << QPoint(3, 28);
        QTest::newRow("bottom centre") << 7 << QPoint(47, 28);
        QTest::newRow("bottom right") << 8 << QPoint(87, 28);
    }
    void pictureAlign()
    {
        QFETCH(int, align);
        QFETCH(QPoint, topLeft);
        TWordBankCell c;
        c.resize(100, 40);
        c.setImageHMarge(2);
        c.setImageVMarge(3);
        c.setImageAlignValue(align);
        c.setPicture(marked(10, 8));
        const QImage img = shot(c);
        // The transparent corner does not shrink the box, because red pixels remain in the same
        // column and the same row.
        QCOMPARE(ink(img, 1), QRect(topLeft, QSize(10, 8)));
        // The transparent colour is the bottom-left pixel's.
        QCOMPARE(img.pixelColor(topLeft + QPoint(0, 7)), kBack);
        c.setTransparentPicture(false);
        QCOMPARE(shot(c).pixelColor(topLeft + QPoint(0, 7)), QColor(Qt::black));
        c.setImageVisible(false);
        QVERIFY(ink(shot(c), 1).isEmpty());
    }

    void stretchPicture()
    {
        TWordBankCell c;
        c.resize(60, 40);
        // Needed because this picture is one flat colour: its bottom-left colour, made
        // transparent, would take everything away.
        c.setTransparentPicture(false);
        c.setStretchPicture(true);
        c.setLineColor(kLine);
        c.setPicture(marked(10, 10, Qt::red, Qt::red));
        QImage img = shot(c);
        QCOMPARE(img.pixelColor(0, 0), kLine);
        // The square picture fills the whole area inside the line, from (1, 1) to (58, 38), so its
        // proportions are not kept.
        QCOMPARE(img.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(img.pixelColor(58, 38), QColor(Qt::red));
        // The picture has to give way to a thicker line: with 4 pixels it runs from column 4 to 55
        // and from row 4 to 35.
        c.setLineWidth(4);
        img = shot(c);
        QCOMPARE(img.pixelColor(3, 3), kLine);
        QCOMPARE(img.pixelColor(4, 4), QColor(Qt::red));
        QCOMPARE(img.pixelColor(55, 35), QColor(Qt::red));
        QCOMPARE(img.pixelColor(56, 36), kLine);
    }

    // Top left is not in this table; it is the position that wraps text and has its own slot,
    // textWrapsOnlyTopLeft.
    void textPositions_data()
    {
        QTest::addColumn<int>("align");
        QTest::newRow("top centre") << 1;
        QTest::newRow("top right") << 2;
        QTest::newRow("centre left") << 3;
        QTest::newRow("centre") << 4;
        QTest::newRow("centre right") << 5;
        QTest::newRow("bottom left") << 6;
        QTest::newRow("bottom centre") << 7;
        QTest::newRow("bottom right") << 8;
    }
    void textPositions()
    {
        QFETCH(int, align);
        TWordBankCell c;
        c.resize(200, 80);
        // Style 5 draws no line, so ink can search the whole image and finds text alone.
        c.setLineStyle(5);
        QFont f("DejaVu Sans");
        f.setPixelSize(20);
        c.setFont(f);
        c.setCellTextHMarge(4);
        c.setCellTextVMarge(2);
        c.setCellText("HHH");
        c.setTextAlignValue(align);
        const QFontMetrics fm(f);
        const int W = 200, H = 80, tw = fm.horizontalAdvance("HHH"), th = fm.height(), hm = 4, vm = 2;
        // Left edge of the text per column. The first entry is a filler, replaced below by hm + 1
        // = 5. The centre shifts by the whole margin (100+4-tw/2), and at the right the text ends
        // margin plus one pixel before the edge.
        const int xs[3] = {0, W / 2 + hm - tw / 2, W - tw - hm - 1};
        const int ys[3] = {vm + 1, H / 2 + vm - th / 2, H - th - vm - 1};
        // Value 5, for example, is column 2 and row 1: centre right.
        const int col = align % 3, row = align / 3;
        const int x = col == 0 ? hm + 1 : xs[col];
        const int y = ys[row];
        const QRect r = ink(shot(c), 0);
        // The ink of "H" starts a little right of the pen position and below
        // the top of the line.
        QVERIFY2(r.left() >= x && r.left() <= x + 3, qPrintable(QString("left %1 want %2").arg(r.left()).arg(x)));
        QVERIFY2(r.right() <= x + tw && r.right() >= x + tw - 4, qPrintable(QString("right %1").arg(r.right())));
        // "H" has no part below the baseline, so its ink stays strictly inside the line's height.
        QVERIFY2(r.top() > y && r.bottom() < y + th, qPrintable(QString("top %1 want %2").arg(r.top()).arg(y)));
    }

    // A thick frame never covers the text: the text moves inwards by what
    // the frame adds beyond one pixel, at every edge it is aligned to.
    void thickFrameLeavesTextFree_data()
    {
        // The chosen positions together touch all four edges.
        QTest::addColumn<int>("align");
        QTest::newRow("top left") << 0;
        QTest::newRow("centre left") << 3;
        QTest::newRow("top right") << 2;
        QTest::newRow("bottom left") << 6;
        QTest::newRow("bottom right") << 8;
    }
    void thickFrameLeavesTextFree()
    {
        QFETCH(int, align);
        TWordBankCell c;
        c.resize(160, 70);
        c.setLineWidth(8);
        c.setLineColor(kLine);
        QFont f("DejaVu Sans");
        f.setPixelSize(24);
        c.setFont(f);
        // Red text on a blue frame makes an overlap visible by colour.
        c.setFontColor(QColor(255, 0, 0));
        c.setCellText("WMW");
        c.setTextAlignValue(align);
        const QImage img = shot(c);
        // The whole word is drawn inside the frame: its red ink lies within
        // the inner rectangle and no frame pixel turned red.
        QRect red;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor px = img.pixelColor(x, y);
                // White has too much blue and the frame too little red, so neither counts. Of the
                // blended edge pixels on white only the strongly red ones, with blue below 100,
                // do.
                if (px.red() > 100 && px.blue() < 100)
                    red |= QRect(x, y, 1, 1);
            }
        QVERIFY(!red.isEmpty());
        // The line of 8 leaves an inner area of 144x54 at (8, 8); the whole word has to lie in it.
        QVERIFY2(QRect(8, 8, 160 - 16, 70 - 16).contains(red),
                 qPrintable(QString("%1,%2 %3x%4").arg(red.x()).arg(red.y()).arg(red.width()).arg(red.height())));
        // A frame of one pixel keeps the text where it always was.
        c.setLineWidth(1);
        const QRect thin = ink(shot(c), 1);
        // For the left-aligned rows the extra shift must be gone at one pixel, so the ink starts
        // within the first few columns. The right-aligned ones say nothing about the left edge.
        if (align == 0 || align == 3 || align == 6)
            QVERIFY2(thin.left() <= 4, qPrintable(QString::number(thin.left())));
    }

    void textCentredAt30()
    {
        // The centre position is W/2 + hm - tw/2.
        TWordBankCell c;
        c.resize(100, 40);
        QFont f("DejaVu Sans");
        f.setPixelSize(12);
        c.setFont(f);
        QString t = "i";
        // Adds letters while the text stays within 40 pixels, so the test does not depend on the
        // exact width of the installed font.
        while (QFontMetrics(f).horizontalAdvance(t + "i") <= 40)
            t += "i";
        const int tw = QFontMetrics(f).horizontalAdvance(t);
        c.setCellText(t);
        c.setTextAlign(taCenterCenter);
        const QRect r = ink(shot(c), 1);
        // With tw = 40 the text should start at 50-20 = 30. Two pixels of play cover the space
        // between pen position and ink.
        QVERIFY(qAbs(r.left() - (50 - tw / 2)) <= 2);
    }

    void textWrapsOnlyTopLeft()
    {
        TWordBankCell c;
        c.resize(60, 120);
        QFont f("DejaVu Sans");
        f.setPixelSize(14);
        c.setFont(f);
        const int th = QFontMetrics(f).height();
        // At the top left a line break in the text starts a new line.
        c.setCellText("een\r\ntwee");
        QVERIFY(ink(shot(c), 1).height() > th);
        c.setCellText("een twee drie vier vijf");
        QRect r = ink(shot(c), 1);
        // Without any break the same position wraps at the cell's width: more than two lines, and
        // none of them running into the right edge.
        QVERIFY(r.height() > 2 * th);
        QVERIFY(r.right() <= 60 - 3);
        c.setTextAlign(taCenterLeft);
        // At any of the other eight places text is drawn on one line; here the same words stay
        // lower than a single line height.
        QVERIFY(ink(shot(c), 1).height() < th);
        c.setCellText("een\r\ntwee");
        // A line break does not start a new line here either.
        QVERIFY(ink(shot(c), 1).height() < th);
        // A position outside the nine draws nothing.
        c.setTextAlignValue(11);
        QVERIFY(ink(shot(c), 1).isEmpty());
        c.setTextAlignValue(0);
        // Back at a valid position first, so that the missing ink is due to the visibility alone.
        c.setTextVisible(false);
        QVERIFY(ink(shot(c), 1).isEmpty());
    }

    void disabledText()
    {
        TWordBankCell c;
        c.resize(120, 60);
        QFont f("DejaVu Sans");
        // Large bold strokes have fully covered pixels inside. Thin text could consist of blended
        // pixels alone, and the darkest would then not be the font colour.
        f.setPixelSize(40);
        f.setBold(true);
        c.setFont(f);
        c.setCellText("HH");
        // No line, since a dark one would be found as the darkest pixel instead of the text.
        c.setLineStyle(5);
        c.setEnabled(false);
        // Disabling alone does not change the text colour; grey needs ColorFontDisabled as well.
        QCOMPARE(darkest(shot(c)), 0);
        c.setColorFontDisabled(true);
        QCOMPARE(darkest(shot(c)), 128);
        c.setEnabled(true);
        // An enabled cell draws black again although ColorFontDisabled is still set.
        QCOMPARE(darkest(shot(c)), 0);
    }

    void imageFile()
    {
        TestInstallation inst;
        inst.writePicture("p/rood.jpg", 30, 20, 0xff0000);
        inst.writePicture("p/blauw.bmp", 12, 10, 0x0000ff);
        // A hundred letters are no JPEG: the file exists but cannot be decoded.
        inst.writeBytes("p/kapot.jpg", QByteArray(100, 'x'));
        PictureCache::Clear();
        TWordBankCell c;
        c.setImageFileName(inst.path("p/rood.jpg"));
        QCOMPARE(c.Picture().size(), QSize(30, 20));
        // JPEG changes colours slightly, so red is tested with a bound and not exactly.
        QVERIFY(qRed(c.Picture().pixel(15, 10)) > 200);
        c.setImageFileName(inst.path("p/weg.jpg"));
        QCOMPARE(c.ImageFileName(), inst.path("p/weg.jpg"));
        // A missing file gives the cell its new name, but the picture it had stays.
        QCOMPARE(c.Picture().size(), QSize(30, 20));
        c.setImageFileName(inst.path("p/blauw.bmp"));
        QCOMPARE(c.Picture().pixelColor(3, 3), QColor(Qt::blue));
        c.setImageFileName(inst.path("p/kapot.jpg"));
        // Unlike a missing file, an existing one that cannot be decoded empties the picture.
        QVERIFY(c.Picture().isNull());

        // One decoded picture serves every cell that shows it.
        TWordBankCell d;
        c.setImageFileName(inst.path("p/rood.jpg"));
        d.setImageFileName(inst.path("p/rood.jpg"));
        // Equal cache keys mean the two images share the same pixel data, not merely the same
        // content.
        QCOMPARE(c.Picture().cacheKey(), d.Picture().cacheKey());
        // A picture changed on disk is read again.
        inst.writePicture("p/rood.jpg", 8, 8, 0x00ff00);
        {
            QFile f(inst.path("p/rood.jpg"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The time is set five seconds ahead, because both writes may fall within the
            // resolution of the file system's clock and would then look unchanged.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        // The name is the one this cell already has, so setting an equal name must still look at
        // the file.
        d.setImageFileName(inst.path("p/rood.jpg"));
        QCOMPARE(d.Picture().size(), QSize(8, 8));

        // Past its limit the cache lets go of pictures; cells keep theirs.
        QVERIFY(PictureCache::Count() >= 2);
        // No picture fits within this limit, so even the one used last goes.
        PictureCache::SetLimit(1);
        QCOMPARE(PictureCache::Count(), 0);
        // The cell holds its own image, whose pixel data lives on after the cache has dropped it.
        QCOMPARE(d.Picture().size(), QSize(8, 8));
        // The limit holds for the whole process. Left at 1 it would spoil the later slots, which
        // count pictures and bytes in the cache.
        PictureCache::SetLimit(qint64(256) * 1024 * 1024);
        // The cache is empty here, so this reads the file again; a file that does not exist gives
        // a null image.
        QCOMPARE(PictureCache::Load(inst.path("p/blauw.bmp")).size(), QSize(12, 10));
        QVERIFY(PictureCache::Load(inst.path("p/weg.bmp")).isNull());
    }

    // The file's name says bitmap while its bytes are something else; the bytes have to decide how
    // it is read.
    void imageFileByContent_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG named .bmp") << "PNG";
        QTest::newRow("JPEG named .bmp") << "JPG";
    }
    void imageFileByContent()
    {
        QFETCH(QString, format);
        TestInstallation inst(false);
        inst.makeDir("p");
        QImage blue(30, 20, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // Naming the format explicitly makes Qt ignore the .bmp extension when writing.
        QVERIFY(blue.save(inst.path("p/kat.bmp"), qPrintable(format)));
        PictureCache::Clear();
        TWordBankCell c;
        c.resize(60, 40);
        c.setTransparentPicture(false);
        c.setImageFileName(inst.path("p/kat.bmp"));
        QCOMPARE(c.PictureSize(), QSize(30, 20));
        QCOMPARE(c.Picture().size(), QSize(30, 20));
        // The 30x20 picture is centred in the 60x40 cell, from (15, 10) to (44, 29), so this pixel
        // lies inside it.
        QColor mid = shot(c).pixelColor(30, 20);
        QVERIFY2(mid.blue() > 200 && mid.red() < 40, qPrintable(mid.name()));
        c.setStretchPicture(true);
        // (5, 5) lies outside the centred picture; blue here shows that it was stretched.
        mid = shot(c).pixelColor(5, 5);
        QVERIFY2(mid.blue() > 200 && mid.red() < 40, qPrintable(mid.name()));
    }

    // A cell that draws a picture smaller than it is gets it decoded small
    // (JPEG) and draws it as the whole picture, scaled, would draw; only a
    // bitmap loses its bottom-left colour. A picture changed on disk is
    // decoded again.
    void pictureDrawnSmaller_data()
    {
        QTest::addColumn<QString>("format");
        // JPEG is lossy and gets room per channel; the other two must match exactly.
        QTest::addColumn<int>("tolerance");   // per colour channel
        QTest::addColumn<bool>("decodedSmall");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("JPEG") << "JPG" << 48 << true << false;
        QTest::newRow("PNG") << "PNG" << 0 << false << false;
        QTest::newRow("BMP") << "BMP" << 0 << false << true;
    }
    void pictureDrawnSmaller()
    {
        QFETCH(QString, format);
        QFETCH(int, tolerance);
        QFETCH(bool, decodedSmall);
        QFETCH(bool, cleared);
        TestInstallation inst(false);
        inst.makeDir("p");
        // One name serves all rows, so for JPEG and PNG the extension is wrong on purpose.
        const QString path = inst.path("p/foto.bmp");
        const QColor yellow(255, 255, 0), red(200, 0, 0);
        QImage pic(400, 300, QImage::Format_RGB32);
        pic.fill(yellow);
        // The temporary painter ends with this statement, so the image is finished before it is
        // saved. The red block is the middle half of the picture in both directions.
        QPainter(&pic).fillRect(100, 75, 200, 150, red);
        QVERIFY(pic.save(path, qPrintable(format), 95));
        PictureCache::Clear();

        // The cell draws the picture into (1, 1, 60, 45) over what lies below.
        TWordBankCell c;
        // Less the line of one pixel on each side this leaves 60x45, the picture's 400x300 times
        // 0.15.
        c.resize(62, 47);
        c.setStretchPicture(true);
        // Lets the green below show wherever the picture is transparent.
        c.setTransparentBackColor(true);
        c.setImageFileName(path);
        const QImage got = shot(c);
        const QRect target(1, 1, 60, 45);
        if (decodedSmall)
            QVERIFY2(PictureCache::Bytes() < 400 * 300 * 4 / 4, qPrintable(QString::number(PictureCache::Bytes())));
        else
            QVERIFY(PictureCache::Bytes() >= 400 * 300 * 4);

        QImageReader reader(path);
        // Without this the reader would go by the extension, which does not fit the JPEG and PNG
        // rows.
        reader.setDecideFormatFromContent(true);
        const QImage whole = reader.read().convertToFormat(QImage::Format_RGB32);
        QImage want(got.size(), QImage::Format_RGB32);
        want.fill(kUnder);
        // The expected image follows the long way: the whole picture, for a bitmap first cleared
        // of its bottom-left colour, then scaled to the target.
        QPainter(&want).drawImage(target.topLeft(),
                                  PictureCache::Scaled(cleared ? PictureCache::Transparent(whole) : whole, target.size()));
        // Decoded small, the JPEG's ringing along the block's edge is blended
        // away: the pixels along that edge may differ.
        const QRectF block(target.left() + 60 * 100 / 400.0, target.top() + 45 * 75 / 300.0, 60 / 2.0, 45 / 2.0);
        // Tells whether a pixel's centre lies in a band reaching 2.5 pixels to either side of the
        // block's outline. The block starts at 1+60*100/400 = 16, so halfway down, column 14
        // (centre 14.5) is in the band and column 20 is not.
        const auto nearEdge = [&](int x, int y) {
            const QPointF c(x + 0.5, y + 0.5);
            return block.adjusted(-2.5, -2.5, 2.5, 2.5).contains(c) && !block.adjusted(2.5, 2.5, -2.5, -2.5).contains(c);
        };
        int off = 0;
        for (int y = target.top(); y <= target.bottom(); ++y)
            for (int x = target.left(); x <= target.right(); ++x) {
                // With tolerance 0 no pixel is skipped: PNG and BMP are compared along the outline
                // too.
                if (tolerance && nearEdge(x, y))
                    continue;
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) > tolerance || qAbs(qGreen(a) - qGreen(b)) > tolerance
                    || qAbs(qBlue(a) - qBlue(b)) > tolerance)
                    ++off;
            }
        // Counting first and testing once reports how many pixels differ, instead of stopping at
        // the first.
        QVERIFY2(off == 0, qPrintable(QString::number(off)));
        // A bitmap is transparent around the block; JPEG and PNG show their
        // yellow. Red inside.
        if (cleared) {
            // Two places in the yellow part, at the bottom left and top right of the target, well
            // away from the block.
            QCOMPARE(got.pixelColor(3, 44), kUnder);
            QCOMPARE(got.pixelColor(58, 3), kUnder);
        } else {
            const QColor around = got.pixelColor(58, 3);
            QVERIFY2(around.red() > 240 && around.green() > 240 && around.blue() < 20, qPrintable(around.name()));
        }
        // The middle of the red block, far from its outline, so the bound can be tight even for
        // JPEG.
        const QColor mid = got.pixelColor(31, 23);
        QVERIFY2(qAbs(mid.red() - 200) < 12 && mid.green() < 12, qPrintable(mid.name()));
        // Drawn opaque, the yellow shows.
        c.setTransparentPicture(false);
        QColor corner = shot(c).pixelColor(3, 44);
        QVERIFY2(corner.red() > 240 && corner.green() > 240 && corner.blue() < 20, qPrintable(corner.name()));

        // The file changes: the next cell that shows it draws the new one.
        pic.fill(Qt::blue);
        QVERIFY(pic.save(path, qPrintable(format), 95));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // As both versions have the same name, the file time has to differ clearly for the
            // change to be noticed.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        TWordBankCell d;
        d.resize(62, 47);
        d.setStretchPicture(true);
        // The new picture is entirely blue; as a bitmap with transparency on it would vanish.
        d.setTransparentPicture(false);
        d.setImageFileName(path);
        corner = shot(d).pixelColor(3, 44);
        QVERIFY2(corner.blue() > 200 && corner.red() < 40, qPrintable(corner.name()));
        // Prepared ahead, as a card does, the cell finds its picture made.
        PictureCache::Clear();
        // Both cells show the same file at the same size, so one prepared picture serves them and
        // the count is 1.
        TWordBankCell::PreparePictures({&c, &d});
        QCOMPARE(PictureCache::Count(), 1);
        const qint64 held = PictureCache::Bytes();
        TWordBankCell e;
        e.resize(62, 47);
        e.setStretchPicture(true);
        e.setTransparentPicture(false);
        e.setImageFileName(path);
        corner = shot(e).pixelColor(3, 44);
        QVERIFY2(corner.blue() > 200 && corner.red() < 40, qPrintable(corner.name()));
        // Painting a third cell of the same size added nothing to the cache, so it used the
        // prepared picture.
        QCOMPARE(PictureCache::Bytes(), held);
    }

    // A picture of one flat colour shows on a coloured cell: only a bitmap's
    // bottom-left colour is transparent. A PNG keeps its own alpha.
    void flatPictureShows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shows");
        QTest::newRow("JPEG") << "vlak.jpg" << true;
        QTest::newRow("PNG") << "vlak.png" << true;
        QTest::newRow("BMP") << "vlak.bmp" << false;
    }
    void flatPictureShows()
    {
        QFETCH(QString, file);
        QFETCH(bool, shows);
        TestInstallation inst(false);
        inst.writePicture("p/" + file, 20, 16, 0xcc0000);
        PictureCache::Clear();
        TWordBankCell c;
        c.resize(60, 40);
        c.setBackColor(QColor(255, 255, 0));
        c.setImageFileName(inst.path("p/" + file));
        // The 20x16 picture is centred in the cell, from (20, 12) to (39, 27), so this pixel
        // belongs to it.
        QColor mid = shot(c).pixelColor(30, 20);
        if (shows)
            QVERIFY2(mid.red() > 180 && mid.green() < 40 && mid.blue() < 40, qPrintable(mid.name()));
        else
            QCOMPARE(mid, QColor(255, 255, 0));
        // Stretched, through the smaller forms, the same.
        c.setStretchPicture(true);
        c.resize(30, 20);
        mid = shot(c).pixelColor(15, 10);
        if (shows)
            QVERIFY2(mid.red() > 180 && mid.green() < 40, qPrintable(mid.name()));
        else
            QCOMPARE(mid, QColor(255, 255, 0));
    }

    // A PNG with its own alpha draws its see-through part as see-through and
    // its opaque part as it is, whatever colour its bottom-left pixel has.
    void pngKeepsItsAlpha()
    {
        TestInstallation inst(false);
        inst.makeDir("p");
        QImage pic(20, 20, QImage::Format_ARGB32);
        pic.fill(Qt::transparent);
        QPainter(&pic).fillRect(5, 5, 10, 10, QColor(0, 0, 200));
        pic.setPixelColor(0, 19, QColor(0, 0, 200));   // the bottom-left pixel is opaque blue
        QVERIFY(pic.save(inst.path("p/a.png"), "PNG"));
        PictureCache::Clear();
        TWordBankCell c;
        c.resize(20, 20);
        // Without a line and with a cell of the picture's size, cell and picture coordinates are
        // the same.
        c.setLineStyle(5);
        c.setBackColor(QColor(255, 255, 0));
        c.setImageFileName(inst.path("p/a.png"));
        const QImage img = shot(c);
        // This block has the same blue as the bottom-left pixel and must still be drawn.
        QCOMPARE(img.pixelColor(10, 10), QColor(0, 0, 200));
        QCOMPARE(img.pixelColor(0, 19), QColor(0, 0, 200));
        // A fully transparent pixel of the file lets the cell's background through.
        QCOMPARE(img.pixelColor(2, 2), QColor(255, 255, 0));
    }

    // A drag places the cell at the press position plus the pointer's total movement, rounded to
    // the nearest multiple of 8. It is not built up from one move to the next, so rounding does
    // not add up.
    void dragSnapsToGrid()
    {
        QWidget area;
        area.resize(600, 300);
        TWordBankCell c(&area);
        c.setGeometry(8, 8, 75, 50);
        c.setCanMove(true);
        QStringList order;
        QSignalSpy drags(&c, &TWordBankCell::OnCellDrag);
        connect(&c, &TWordBankCell::OnClick, this, [&] { order << "click"; });
        connect(&c, &TWordBankCell::OnMouseUp, this, [&] { order << "up"; });
        mouse(&c, QEvent::MouseMove, {18, 18}, Qt::NoButton, Qt::NoButton);
        // Mode 1 means moving; 2 to 5 are the edges, as the table of resizeEdges shows.
        QCOMPARE(c.SizeMode(), 1);
        mouse(&c, QEvent::MouseButtonPress, {18, 18}, Qt::LeftButton, Qt::LeftButton);
        // Kept in the cell's own coordinates: 18-8 = 10.
        QCOMPARE(c.PressPos(), QPoint(10, 10));
        QCOMPARE(c.PressBounds(), QRect(8, 8, 75, 50));
        mouse(&c, QEvent::MouseMove, {23, 18}, Qt::NoButton, Qt::LeftButton);   // left would be 13
        // 8 + (23-18) = 13 is nearer to 16 than to 8.
        QCOMPARE(c.pos(), QPoint(16, 8));
        QCOMPARE(drags.last().at(1).toInt(), 16);
        QCOMPARE(c.ActionCell(), &c);
        mouse(&c, QEvent::MouseMove, {21, 18}, Qt::NoButton, Qt::LeftButton);   // left would be 11
        // Counted from the press: 8 + (21-18) = 11 rounds to 8. Counted from the snapped place,
        // 16-2 = 14 would have stayed at 16.
        QCOMPARE(c.pos(), QPoint(8, 8));
        mouse(&c, QEvent::MouseMove, {-30, 10}, Qt::NoButton, Qt::LeftButton);  // past the edge
        // Left would be 8-48 = -40 and is held at 0; top comes out at 8-8 = 0 by itself.
        QCOMPARE(c.pos(), QPoint(0, 0));
        QCOMPARE(c.size(), QSize(75, 50));
        mouse(&c, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
        // A release inside the cell is a click even after a drag, and the click is signalled
        // before the mouse-up.
        QCOMPARE(order, (QStringList{"click", "up"}));

        // Without CanMove and Sizable the cell stays put.
        c.setCanMove(false);
        mouse(&c, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        mouse(&c, QEvent::MouseMove, {40, 40}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(c.pos(), QPoint(0, 0));
    }

    // The edge under the pointer moves and the opposite one stays put; the result is snapped to 8.
    // The left row shows it: 40+10 = 50 snaps to 48, and with the right side fixed at 120 the
    // width becomes 72.
    void resizeEdges_data()
    {
        QTest::addColumn<bool>("sizable");
        QTest::addColumn<QPoint>("hover");      // inside the cell
        QTest::addColumn<QPoint>("moveBy");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QRect>("result");
        // cell at (40, 40), 80x48
        QTest::newRow("left") << true << QPoint(3, 20) << QPoint(10, 0) << 2 << int(Qt::SizeHorCursor) << QRect(48, 40, 72, 48);
        // 40-9 = 31 snaps to 32; the bottom stays at 88, so the height grows to 56.
        QTest::newRow("top") << true << QPoint(40, 2) << QPoint(0, -9) << 3 << int(Qt::SizeVerCursor) << QRect(40, 32, 80, 56);
        QTest::newRow("right") << true << QPoint(78, 20) << QPoint(10, 0) << 4 << int(Qt::SizeHorCursor) << QRect(40, 40, 88, 48);
        // 48+13 = 61 snaps up to 64.
        QTest::newRow("bottom") << true << QPoint(40, 46) << QPoint(0, 13) << 5 << int(Qt::SizeVerCursor) << QRect(40, 40, 80, 64);
        // However far the edge is pulled back, one grid step of 8 pixels remains.
        QTest::newRow("no shrink to nothing") << true << QPoint(78, 20) << QPoint(-200, 0) << 4 << int(Qt::SizeHorCursor) << QRect(40, 40, 8, 48);
        // Near the edge of a cell that is not sizable the mode is moving, but without CanMove the
        // cell does not move either.
        QTest::newRow("not sizable") << false << QPoint(3, 20) << QPoint(10, 0) << 1 << int(Qt::PointingHandCursor) << QRect(40, 40, 80, 48);
        // Sizable alone also lets the cell be moved by its middle; CanMove is not set here.
        QTest::newRow("middle moves") << true << QPoint(40, 20) << QPoint(16, 0) << 1 << int(Qt::PointingHandCursor) << QRect(56, 40, 80, 48);
    }
    void resizeEdges()
    {
        QFETCH(bool, sizable);
        QFETCH(QPoint, hover);
        QFETCH(QPoint, moveBy);
        QFETCH(int, mode);
        QFETCH(int, cursor);
        QFETCH(QRect, result);
        QWidget area;
        area.resize(600, 300);
        TWordBankCell c(&area);
        c.setGeometry(40, 40, 80, 48);
        c.setSizable(sizable);
        // Taken before the cell moves, so that all four events share fixed points in the parent.
        const QPoint at = hover + c.pos();
        mouse(&c, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        QCOMPARE(c.SizeMode(), mode);
        QCOMPARE(int(c.cursor().shape()), cursor);
        mouse(&c, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(&c, QEvent::MouseMove, at + moveBy, Qt::NoButton, Qt::LeftButton);
        mouse(&c, QEvent::MouseButtonRelease, at + moveBy, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(c.geometry(), result);
    }

    void pressWithoutHover()
    {
        // A tap on a touch screen comes without a move first: the place of
        // the press decides between moving and resizing.
        QWidget area;
        area.resize(600, 300);
        TWordBankCell c(&area);
        c.setGeometry(40, 40, 80, 48);
        c.setSizable(true);
        mouse(&c, QEvent::MouseMove, {42, 60}, Qt::NoButton, Qt::NoButton);
        // Local x is 42-40 = 2, on the left edge, so this hover leaves the cell in resize mode.
        QCOMPARE(c.SizeMode(), 2);
        mouse(&c, QEvent::MouseButtonPress, {80, 60}, Qt::LeftButton, Qt::LeftButton);
        // Local (40, 20) is the middle. If the mode of the earlier hover were kept, the next move
        // would resize the cell.
        QCOMPARE(c.SizeMode(), 1);
        mouse(&c, QEvent::MouseMove, {96, 60}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(c.geometry(), QRect(56, 40, 80, 48));
    }

    void ownCursorAwayFromEdges()
    {
        // A cell without click action keeps the arrow its card gives it.
        QWidget area;
        TWordBankCell c(&area);
        c.setGeometry(0, 0, 80, 48);
        c.setSizable(true);
        // Replaces the pointing hand a cell starts with; leaving the edge must bring back this
        // arrow and not the hand.
        c.setCursor(Qt::ArrowCursor);
        mouse(&c, QEvent::MouseMove, {2, 20}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(c.cursor().shape(), Qt::SizeHorCursor);
        mouse(&c, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(c.cursor().shape(), Qt::ArrowCursor);
    }

    void clicksAndScript()
    {
        RecordingEngine engine;
        QWidget area;
        TWordBankCell c(&area, &engine);
        c.setGeometry(0, 0, 80, 48);
        c.setScript({"onmousedown;", "x", "end;"});
        QSignalSpy clicks(&c, &TWordBankCell::OnClick);
        QSignalSpy dbl(&c, &TWordBankCell::OnDblClick);
        QSignalSpy downs(&c, &TWordBankCell::OnMouseDown);
        QSignalSpy ups(&c, &TWordBankCell::OnMouseUp);
        QSignalSpy enters(&c, &TWordBankCell::OnMouseEnter);

        // The order in which Qt reports a double click: press, release, double-click event in
        // place of the second press, release.
        mouse(&c, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        mouse(&c, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
        mouse(&c, QEvent::MouseButtonDblClick, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        mouse(&c, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
        // The release that ends the double click gives no second click.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(dbl.count(), 1);
        // The double click also counts as a mouse-down, so downs and ups stay in pairs.
        QCOMPARE(downs.count(), 2);
        QCOMPARE(ups.count(), 2);
        // The engine is told of the release although the script has no such part: the cell does
        // not filter by what the script contains.
        QCOMPARE(engine.events, (QStringList{"onmousedown", "onmouseup", "onmousedown", "onmouseup"}));

        // Right button: no click, the release is reported with its button.
        engine.events.clear();
        mouse(&c, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
        mouse(&c, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton, Qt::NoButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(ups.last().at(1).value<Qt::MouseButton>(), Qt::RightButton);
        // For the right button the engine hears of the release but not of the press.
        QCOMPARE(engine.events, QStringList{"onmouseup"});

        // A release outside the cell is no click.
        mouse(&c, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        // x = 300 is beyond the cell's width of 80.
        mouse(&c, QEvent::MouseButtonRelease, {300, 10}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.count(), 1);

        // Entering runs its event only while the cell is enabled.
        engine.events.clear();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&c, &enter);
        c.setEnabled(false);
        // The same event again, now on a disabled cell: neither a signal nor a script event may
        // follow.
        QApplication::sendEvent(&c, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&c, &leave);
        QCOMPARE(enters.count(), 1);
        // Leaving is still reported while the cell is disabled, unlike entering.
        QCOMPARE(engine.events, (QStringList{"onmouseenter", "onmouseleave"}));
        c.RunScriptLine("ShowStr(1)");
        QCOMPARE(engine.events.last(), QString("line:ShowStr(1)"));
    }

    void glide()
    {
        QWidget area;
        TWordBankCell c(&area);
        c.move(0, 0);
        QSignalSpy start(&c, &TWordBankCell::OnStartMove);
        QSignalSpy end(&c, &TWordBankCell::OnEndMove);
        c.setMoveSpeed(100000);   // ticks are driven by hand below
        c.GlideTo(30, 9);
        QCOMPARE(start.count(), 1);
        QList<QPoint> path;
        // The default step of 3 over the longer distance, 30, gives ten steps. The shorter one is
        // spread over the same ten, 0.9 each, so both axes arrive together.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(c.Gliding());
            c.GlideStep();
            path << c.pos();
        }
        QVERIFY(!c.Gliding());
        QCOMPARE(c.pos(), QPoint(30, 9));
        // y is 0.9, rounded to 1.
        QCOMPARE(path.first(), QPoint(3, 1));
        QCOMPARE(path.at(4), QPoint(15, 5));     // 4.5 rounds up
        // 9*0.9 = 8.1 gives 8. Adding 0.9 to an already rounded place each time would have reached
        // 9 by now, so each place has to be computed from the start of the glide.
        QCOMPARE(path.at(8), QPoint(27, 8));
        QCOMPARE(end.count(), 1);
        // The signal's second argument is the left position reached.
        QCOMPARE(end.first().at(1).toInt(), 30);

        // Same place: nothing happens.
        c.GlideTo(30, 9);
        QVERIFY(!c.Gliding());
        QCOMPARE(start.count(), 1);

        // On the timer, back to the press place; a zero step still arrives.
        mouse(&c, QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton, Qt::LeftButton);
        mouse(&c, QEvent::MouseButtonRelease, {40, 20}, Qt::LeftButton, Qt::NoButton);
        c.move(100, 50);
        c.setMoveSpeed(1);
        // Step 0 must neither divide by zero nor leave the cell gliding for ever.
        c.setMoveStep(0);
        c.GlideBack();
        // Keeps the event loop running while it waits, so the cell's timer can fire.
        QTRY_COMPARE(c.pos(), QPoint(30, 9));
        // Waited for separately, since the cell may reach its place just before the glide is
        // marked as ended.
        QTRY_VERIFY(!c.Gliding());
    }

    void pressLookAndLookup()
    {
        QWidget area;
        // The cells belong to the area, which deletes them at the end of the slot.
        auto *a = new TWordBankCell(&area);
        auto *b = new TWordBankCell(&area);
        auto *d = new TWordBankCell(&area);
        a->setCellID("een");
        b->setCellID("Twee");
        d->setCellID("twee");
        d->setRole(rlWordCounter);
        // Case is ignored, so both "Twee" and "twee" match; the cell created first is returned.
        QCOMPARE(a->FindCellByID("TWEE"), b);
        QCOMPARE(d->FindCellByID("een"), a);
        QCOMPARE(a->FindCellByID("drie"), nullptr);
        // An empty ID finds nothing.
        QCOMPARE(a->FindCellByID(""), nullptr);
        QCOMPARE(a->FindCellByRole(rlWordCounter), d);
        // The search includes the cell that asks: it is itself the first with this role.
        QCOMPARE(a->FindCellByRole(rlNormal), a);
        QCOMPARE(a->FindCellByRole(rlSecretWord), nullptr);
        a->move(10, 10);
        a->PressLook(true);
        // The pressed look is a shift of one pixel right and down. It changes the real position,
        // so each press must be followed by a release to bring the cell back.
        QCOMPARE(a->pos(), QPoint(11, 11));
        a->PressLook(false);
        QCOMPARE(a->pos(), QPoint(10, 10));
    }
};

// Widgets, fonts and cursors need a full QApplication, which this macro creates.
QTEST_MAIN(TestWordBankCell)
#include "tst_wordbankcell.moc"
