#pragma once
// TCellPainter: paints one card cell (background, frame, picture, text and
// the edit marks) from a plain description of its look. The cell widget, the
// card preview and the login window's buttons all paint through it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

enum TImageAlign {
    iaTopLeft, iaTopCenter, iaTopRight,
    iaCenterLeft, iaCenterCenter, iaCenterRight,
    iaBottomLeft, iaBottomCenter, iaBottomRight
};
enum TTextAlign {
    taTopLeft, taTopCenter, taTopRight,
    taCenterLeft, taCenterCenter, taCenterRight,
    taBottomLeft, taBottomCenter, taBottomRight
};

// Frame line styles (LineStyle).
enum TCellLineStyle {
    lsSolid = 0, lsDash = 1, lsDot = 2, lsDashDot = 3, lsDashDotDot = 4, lsNone = 5, lsSunken = 6
};

// What painting a cell reads.
struct TCellLook
{
    // background and frame
    QColor backColor = Qt::white;
    bool transparentBackColor = false;
    QColor lineColor = Qt::black;
    int lineStyle = lsSolid;
    int lineWidth = 1;
    bool roundedCorners = false;
    int roundCornerWidth = 0, roundCornerHeight = 0;
    // the current cell in card edit mode: a dotted frame instead of its own
    bool hasEditFocus = false;

    // picture (the picture itself is handed to Paint already decoded)
    bool imageVisible = true;
    TImageAlign imageAlign = iaCenterCenter;
    int imageHMarge = 0, imageVMarge = 0;
    bool stretchPicture = false;

    // text: the shown text; no text is drawn when textAlignValid is false
    QString text;
    bool textVisible = true;
    TTextAlign textAlign = taTopLeft;
    bool textAlignValid = true;
    QFont font;
    QColor fontColor = Qt::black;
    // grey text while the cell is disabled
    bool colorFontDisabled = false;
    bool enabled = true;
    int textHMarge = 0, textVMarge = 0;

    // marks over the cell's own look
    bool selected = false;
    bool keyboardFocus = false;
    QColor focusColor;
};

class TCellPainter
{
public:
    explicit TCellPainter(const TCellLook &look) : m_look(look) {}

    // Paints the cell at size into p, its top left corner at the painter's
    // origin: its own look, then the selection and keyboard focus marks the
    // look asks for. picture is drawn as it is, at the place the look gives
    // it; a null picture draws none. The painter's state is kept.
    void Paint(QPainter &p, const QSize &size, const QImage &picture) const;

    // The rectangle a stretched picture fills in a cell of that size.
    static QRect StretchTarget(const QSize &size, int lineStyle, int lineWidth);

private:
    void paintFrame(QPainter &p, int W, int H) const;
    void paintPicture(QPainter &p, int W, int H, const QImage &img) const;
    void paintText(QPainter &p, int W, int H) const;
    void paintMarks(QPainter &p, int W, int H) const;
    int frameInset() const;

    TCellLook m_look;
};
