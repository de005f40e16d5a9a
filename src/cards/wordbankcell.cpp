/*
 * Implements a card cell: a widget with text and a picture in a frame that can be clicked,
 * dragged, resized, glided and scripted. Setters store a property and ask for a repaint;
 * paintEvent gathers the properties into a TCellLook and hands it to TCellPainter with the picture
 * at its drawn size. A picture from a file is held as path and size, and its pixels come from
 * PictureCache when needed. Where a mouse event has both a signal and a script event, the signal
 * goes first. Signal handlers may delete the cell, which is why QPointer checks follow many of the
 * emits.
 */
#include "cards/wordbankcell.h"

#include "cards/cardformat.h"
#include "cards/cellpainter.h"
#include "cards/picturecache.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// What a screen reader says of a cell without a hint.
const QString kCellUse = QStringLiteral("Cel van de taalkaart: druk op Enter of de spatiebalk om haar te gebruiken");

// The visible sibling cell nearest in the direction of an arrow key.
TWordBankCell *neighbourCell(TWordBankCell *from, int key)
{
    TWordBankCell *best = nullptr;
    qint64 bestScore = 0;
    const QPoint c = from->geometry().center();
    // The parent is used without a test, so the caller must make sure there is one, as event does.
    for (TWordBankCell *other : from->parentWidget()->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly)) {
        if (other == from || !other->isVisible() || !other->isEnabled())
            continue;
        const QPoint d = other->geometry().center() - c;
        // along is the distance in the direction of the key and across the distance sideways. A
        // cell level with this one or behind it has an along of 0 or less and is no candidate.
        const int along = key == Qt::Key_Right ? d.x() : key == Qt::Key_Left ? -d.x()
                        : key == Qt::Key_Down  ? d.y() : -d.y();
        const int across = (key == Qt::Key_Left || key == Qt::Key_Right) ? d.y() : d.x();
        if (along <= 0)
            continue;
        // Sideways distance weighs three times: a cell 100 ahead and 10 aside scores 130 and beats
        // one 60 ahead and 40 aside, which scores 180. On equal scores the one found first stays.
        const qint64 score = qint64(along) + 3 * qint64(qAbs(across));
        if (!best || score < bestScore) {
            best = other;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

TWordBankCell::TWordBankCell(QWidget *parent, TCellScriptEngine *scriptEngine)
    : QWidget(parent), m_scriptEngine(scriptEngine)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves must arrive without a button held as well, or the cursor could not change over the
    // edges.
    setMouseTracking(true);
    setAcceptDrops(true);
    setGeometry(50, 50, 75, 50);
    setShapeCursor(Qt::PointingHandCursor);
    // event ignores cursor changes made through setShapeCursor, so the cell's own cursor is
    // recorded separately here.
    m_ownCursor = Qt::PointingHandCursor;
    // Reached with Tab and the arrow keys; a mouse click leaves the focus
    // where it is (the editor).
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Cel"));
    setAccessibleDescription(kCellUse);
}

TWordBankCell::~TWordBankCell()
{
    if (m_glideTimer)
        m_glideTimer->stop();
}

// Rounds to the nearest multiple of Grid by adding half a step before the integer division. If
// Grid were 10, 14 would give 10 and 15 would give 20.
int TWordBankCell::Snap(int v)
{
    return ((v + Grid / 2) / Grid) * Grid;
}

// ---------------------------------------------------------------- text

void TWordBankCell::setCellText(const QString &text)
{
    const QString t = text.trimmed();
    m_cellText = t;
    QString shown = t;
    // What stands between the first "[" and the next "]" stays in m_cellText but is not shown:
    // "huis[zn]" shows "huis". Further pairs stay visible, and so does an opening bracket that is
    // not closed.
    const int open = t.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const int close = t.indexOf(QLatin1Char(']'), open + 1);
        if (close >= 0)
            shown = t.left(open) + t.mid(close + 1);
    }
    m_shownText = shown;
    // Screen readers get the shown text, else the hint, else a general name; setHint follows the
    // same order.
    setAccessibleName(!shown.isEmpty() ? shown : !m_hint.isEmpty() ? m_hint : QStringLiteral("Cel"));
    update();
}

void TWordBankCell::setTextAlign(TTextAlign align)
{
    m_textAlign = align;
    m_textAlignValid = true;
    // repaint draws at once, where update waits for the event loop.
    if (isVisible())
        repaint();
}

// A number out of range keeps the old alignment and just marks it invalid; the painter learns of
// it through look.
void TWordBankCell::setTextAlignValue(int align)
{
    if (align >= taTopLeft && align <= taBottomRight) {
        setTextAlign(TTextAlign(align));
    } else {
        m_textAlignValid = false;
        if (isVisible())
            repaint();
    }
}

void TWordBankCell::setTextVisible(bool on)
{
    if (m_textVisible == on)
        return;
    m_textVisible = on;
    update();
}

void TWordBankCell::setFontColor(const QColor &c)
{
    m_fontColor = c;
    update();
}

void TWordBankCell::setColorFontDisabled(bool on)
{
    m_colorFontDisabled = on;
    update();
}

void TWordBankCell::setCellTextHMarge(int v)
{
    m_textHMarge = v;
    update();
}

void TWordBankCell::setCellTextVMarge(int v)
{
    m_textVMarge = v;
    update();
}

// ---------------------------------------------------------------- picture

QImage TWordBankCell::Picture() const
{
    // Decoded on first request and then kept. After a failed load m_picture is still null, so the
    // next call tries again. Painting does not depend on this, as drawnPicture asks the cache for
    // the drawn form.
    if (m_picture.isNull() && !m_pictureFile.isEmpty())
        m_picture = PictureCache::Load(m_pictureFile);
    return m_picture;
}

void TWordBankCell::setPicture(const QImage &img)
{
    // drawnPicture prefers the file when there is one, so the path must go or the old file would
    // be drawn instead of img.
    m_pictureFile.clear();
    m_picture = img;
    m_pictureSize = img.size();
    pictureChanged();
}

// Setting a picture ends here, whether it came from a file or not. m_pictureSize must be up to
// date before the call, because applyStretchCell may size the cell by it; the kept drawn form
// belongs to the old picture and is dropped.
void TWordBankCell::pictureChanged()
{
    m_drawn = QImage();
    m_drawnFor = QSize();
    applyStretchCell();
    update();
}

void TWordBankCell::setImageFileName(const QString &fileName)
{
    m_imageFileName = fileName;
    // The name is remembered even if there is no such file, while the picture shown stays as it
    // was.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // Only the picture's size is read here: the picture itself is decoded
    // when the cell draws it, at the size it draws it.
    const QSize size = PictureCache::Size(fileName);
    if (size.isEmpty()) {
        // A file that is there but holds no readable picture leaves the
        // cell without a picture rather than showing an older one.
        setPicture(QImage());
        return;
    }
    // The old pixels must go, or Picture would go on returning them and not load the new file.
    m_picture = QImage();
    m_pictureFile = fileName;
    m_pictureSize = size;
    pictureChanged();
}

void TWordBankCell::setImageAlign(TImageAlign align)
{
    m_imageAlign = align;
    if (isVisible())
        repaint();
}

void TWordBankCell::setImageAlignValue(int align)
{
    // Numbers out of range are moved to the nearest end, unlike in setTextAlignValue, which marks
    // them invalid.
    setImageAlign(TImageAlign(std::clamp(align, int(iaTopLeft), int(iaBottomRight))));
}

void TWordBankCell::setImageVisible(bool on)
{
    m_imageVisible = on;
    update();
}

void TWordBankCell::setImageHMarge(int v)
{
    m_imageHMarge = v;
    update();
}

void TWordBankCell::setImageVMarge(int v)
{
    m_imageVMarge = v;
    update();
}

void TWordBankCell::setStretchPicture(bool on)
{
    m_stretchPicture = on;
    update();
}

void TWordBankCell::setStretchCell(bool on)
{
    m_stretchCell = on;
    applyStretchCell();
    update();
}

void TWordBankCell::setTransparentPicture(bool on)
{
    m_transparentPicture = on;
    update();
}

// An empty result means that nothing is drawn: there is no picture, it is hidden, or the frame
// leaves no room to stretch it in. Painting and preloading both take their size from here, so they
// ask the cache for the same form.
QSize TWordBankCell::drawnPictureSize() const
{
    if (m_pictureSize.isEmpty() || !m_imageVisible)
        return QSize();
    if (!m_stretchPicture)
        return m_pictureSize;
    const QSize s = TCellPainter::StretchTarget(size(), m_lineStyle, m_lineWidth).size();
    return s.isEmpty() ? QSize() : s;
}

PictureCache::Request TWordBankCell::PictureRequest() const
{
    PictureCache::Request r;
    const QSize size = drawnPictureSize();
    // A request with an empty path means "nothing to prepare", and PreparePictures skips it.
    if (m_pictureFile.isEmpty() || size.isEmpty())
        return r;
    r.path = m_pictureFile;
    r.size = size == m_pictureSize ? QSize() : size;
    r.transparent = m_transparentPicture;
    return r;
}

// Call this once the cells have their final bounds: a stretched picture is requested at a size
// derived from them, so a later resize would need another form. Null entries are skipped.
void TWordBankCell::PreparePictures(const QList<TWordBankCell *> &cells)
{
    QList<PictureCache::Request> requests;
    for (const TWordBankCell *cell : cells) {
        if (!cell)
            continue;
        const PictureCache::Request r = cell->PictureRequest();
        if (!r.path.isEmpty())
            requests << r;
    }
    PictureCache::Preload(requests);
}

// The picture at the size it is drawn, with its transparent colour cleared
// when the cell draws it transparently. Only that form is ever made.
QImage TWordBankCell::drawnPicture(const QSize &size)
{
    // The kept form is good for one size and one transparency setting; a change of picture empties
    // it through pictureChanged. An empty result is not reused, so a picture that could not be
    // read is asked for again at the next paint.
    if (!m_drawn.isNull() && m_drawnFor == size && m_drawnTransparent == m_transparentPicture)
        return m_drawn;
    QImage img;
    if (!m_pictureFile.isEmpty())
        img = PictureCache::Drawn(m_pictureFile, size == m_pictureSize ? QSize() : size, m_transparentPicture);
    if (img.isNull() && !m_picture.isNull()) {
        // A picture from no file, or one whose file went away after it was
        // decoded whole.
        // Only a picture of no file is taken as a bitmap with a transparent
        // colour; one whose file went away keeps the form its file had.
        img = m_transparentPicture && m_pictureFile.isEmpty() ? PictureCache::Transparent(m_picture) : m_picture;
        img = PictureCache::Scaled(img, size);
    }
    m_drawn = img;
    m_drawnFor = size;
    m_drawnTransparent = m_transparentPicture;
    return m_drawn;
}

// ---------------------------------------------------------------- frame

void TWordBankCell::setBackColor(const QColor &c)
{
    if (m_backColor == c)
        return;
    m_backColor = c;
    update();
}

void TWordBankCell::setTransparentBackColor(bool on)
{
    m_transparentBackColor = on;
    update();
}

void TWordBankCell::setLineColor(const QColor &c)
{
    if (m_lineColor == c)
        return;
    m_lineColor = c;
    update();
}

void TWordBankCell::setLineStyle(int style)
{
    if (m_lineStyle == style)
        return;
    m_lineStyle = style;
    // The line counts in StretchedSize, so a cell that follows its picture changes size with its
    // frame.
    applyStretchCell();
    update();
}

void TWordBankCell::setLineWidth(int w)
{
    if (m_lineWidth == w)
        return;
    m_lineWidth = w;
    applyStretchCell();
    update();
}

void TWordBankCell::setRoundedCorners(bool on)
{
    m_roundedCorners = on;
    update();
}

void TWordBankCell::setRoundCornerWidth(int v)
{
    m_roundCornerWidth = v;
    update();
}

void TWordBankCell::setRoundCornerHeight(int v)
{
    m_roundCornerHeight = v;
    update();
}

void TWordBankCell::setHasEditFocus(bool on)
{
    m_hasEditFocus = on;
    update();
}

void TWordBankCell::setSelected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

// ---------------------------------------------------------------- behaviour

void TWordBankCell::setIgnoreXYWH(bool on)
{
    m_ignoreXYWH = on;
    // StretchedSize leaves the size alone while m_ignoreXYWH is set, so switching it off may
    // resize the cell now.
    applyStretchCell();
}

void TWordBankCell::setRoleValue(int role)
{
    // The range test comes before the cast, so m_role holds no number outside rlNormal to rlAVI
    // from here.
    m_role = (role >= rlNormal && role <= rlAVI) ? TRole(role) : rlNormal;
}

void TWordBankCell::setShowHint(bool on)
{
    m_showHint = on;
    // The tooltip depends on both the hint and this flag; setHint rebuilds it too, so the two can
    // be called in either order.
    setToolTip(m_showHint ? m_hint : QString());
}

void TWordBankCell::setHint(const QString &hint)
{
    m_hint = hint;
    setAccessibleDescription(hint.isEmpty() ? kCellUse : hint);
    if (m_shownText.isEmpty())
        setAccessibleName(!hint.isEmpty() ? hint : QStringLiteral("Cel"));
    setToolTip(m_showHint ? m_hint : QString());
}

void TWordBankCell::SetScriptState(std::unique_ptr<TCellScriptState> state)
{
    // The cell takes ownership, and the state it held before is destroyed.
    m_scriptState = std::move(state);
}

bool TWordBankCell::HasHandler(const QMetaMethod &signal) const
{
    // isSignalConnected is protected in QObject; this makes the answer available to other classes.
    return isSignalConnected(signal);
}

// ---------------------------------------------------------------- geometry

QSize TWordBankCell::StretchedSize() const
{
    if (m_pictureSize.isEmpty() || m_ignoreXYWH || !m_stretchCell)
        return size();
    const int pw = m_pictureSize.width(), ph = m_pictureSize.height();
    // A cell already two pixels wider and higher than its picture is left alone, whatever its line
    // width.
    if (pw + 2 == width() && ph + 2 == height())
        return size();
    const int extra = m_lineStyle != lsSolid ? 2 : 2 * m_lineWidth;
    return QSize(pw + extra, ph + extra);
}

void TWordBankCell::applyStretchCell()
{
    if (m_inStretch)
        return;
    const QSize s = StretchedSize();
    if (s == size())
        return;
    // resize can bring on resizeEvent, which calls this method again; the flag ends that inner
    // call at once.
    m_inStretch = true;
    resize(s);
    m_inStretch = false;
}

void TWordBankCell::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(0, width), std::max(0, height));
    // The size asked for holds when the cell does not follow its picture; otherwise the picture's
    // size replaces it here, while left and top stay.
    applyStretchCell();
}

void TWordBankCell::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    applyStretchCell();
}

// ---------------------------------------------------------------- painting

void TWordBankCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TCellLook l = look();
    // Selection and keyboard focus are added for the screen; PaintCell draws the same look without
    // setting them.
    l.selected = m_selected;
    l.keyboardFocus = hasFocus();
    l.focusColor = palette().color(QPalette::Highlight);
    TCellPainter(l).Paint(p, size(), shownPicture());
}

// Copies the properties that the painter works from. A new property that affects drawing has to be
// added here, or the painter will not see it.
TCellLook TWordBankCell::look() const
{
    TCellLook l;
    l.backColor = m_backColor;
    l.transparentBackColor = m_transparentBackColor;
    l.lineColor = m_lineColor;
    l.lineStyle = m_lineStyle;
    l.lineWidth = m_lineWidth;
    l.roundedCorners = m_roundedCorners;
    l.roundCornerWidth = m_roundCornerWidth;
    l.roundCornerHeight = m_roundCornerHeight;
    l.hasEditFocus = m_hasEditFocus;
    l.imageVisible = m_imageVisible;
    l.imageAlign = m_imageAlign;
    l.imageHMarge = m_imageHMarge;
    l.imageVMarge = m_imageVMarge;
    l.stretchPicture = m_stretchPicture;
    l.text = m_shownText;
    l.textVisible = m_textVisible;
    l.textAlign = m_textAlign;
    l.textAlignValid = m_textAlignValid;
    l.font = font();
    l.fontColor = m_fontColor;
    l.colorFontDisabled = m_colorFontDisabled;
    l.enabled = isEnabled();
    l.textHMarge = m_textHMarge;
    l.textVMarge = m_textVMarge;
    return l;
}

// The picture as it is drawn now; none when nothing is drawn.
QImage TWordBankCell::shownPicture()
{
    const QSize size = drawnPictureSize();
    return size.isEmpty() ? QImage() : drawnPicture(size);
}

void TWordBankCell::PaintCell(QPainter &p)
{
    TCellPainter(look()).Paint(p, size(), shownPicture());
}

// ---------------------------------------------------------------- mouse

void TWordBankCell::setShapeCursor(Qt::CursorShape shape)
{
    // This runs on many mouse moves, so an unchanged shape returns early. The attribute is tested
    // too, because a widget without a cursor of its own reports its parent's.
    if (testAttribute(Qt::WA_SetCursor) && cursor().shape() == shape)
        return;
    // setCursor sends CursorChange to event during the call; the flag keeps an edge cursor from
    // being recorded as m_ownCursor.
    m_settingShapeCursor = true;
    setCursor(shape);
    m_settingShapeCursor = false;
}

bool TWordBankCell::event(QEvent *e)
{
    // A cursor set from outside (the card panel shows the arrow on a cell
    // without click action) is the cell's own cursor away from its edges.
    if (e->type() == QEvent::CursorChange && !m_settingShapeCursor)
        m_ownCursor = cursor().shape();
    // The keyboard: Enter or Space clicks the cell as the mouse does, the
    // arrow keys go to the nearest cell that way.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            // The click is played through the mouse handlers, so its signals and script events are
            // those of a real one. Press and release share the centre, which lies inside the cell,
            // as a click requires.
            const QPointF centre = QRectF(rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, centre, mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, centre, mapToGlobal(centre), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            // A handler of the press may delete the cell; self is then null and no release
            // follows.
            QPointer<TWordBankCell> self(this);
            mousePressEvent(&press);
            if (self)
                mouseReleaseEvent(&release);
            return true;
        }
        // The key counts as handled even when no cell lies that way, so it does not travel on to
        // the parent.
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            if (TWordBankCell *next = parentWidget() ? neighbourCell(this, key) : nullptr)
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        update();
    return QWidget::event(e);
}

void TWordBankCell::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    QPointer<TWordBankCell> self(this);
    // Goes out for any button and before the cell's own state changes; from here on just the left
    // button matters.
    Q_EMIT OnMouseDown(this, e->button(), e->modifiers(), pos.x(), pos.y());
    if (!self)
        return;
    if (e->button() != Qt::LeftButton)
        return;
    // The size mode is that of the place pressed, also when no move came
    // first (a tap on a touch screen, a synthesised click).
    updateSizeMode(pos);
    m_leftDown = true;
    m_clickPending = true;
    // m_pressPos is the grip point for the drag. m_pressBounds is the frame at its start:
    // mouseMoveEvent sizes from it and GlideBack returns to its position.
    m_pressPos = pos;
    m_pressBounds = geometry();
    RunScriptEvent(QStringLiteral("onmousedown"));
}

// Picks the mode a drag will have: 2 to 5 for the left, top, right and bottom edge, 1 for the
// rest. The first match wins, so the top left corner counts as left edge and the top right corner
// as top edge. A cell that is not sizable gets mode 1 everywhere.
void TWordBankCell::updateSizeMode(QPoint pos)
{
    const int W = width(), H = height();
    const int x = pos.x(), y = pos.y();
    if (m_sizable && x >= 0 && x <= 5) {
        m_sizeMode = 2;
        setShapeCursor(Qt::SizeHorCursor);
    } else if (m_sizable && y >= 0 && y <= 5) {
        m_sizeMode = 3;
        setShapeCursor(Qt::SizeVerCursor);
    } else if (m_sizable && x >= W - 5 && x <= W) {
        m_sizeMode = 4;
        setShapeCursor(Qt::SizeHorCursor);
    } else if (m_sizable && y >= H - 5 && y <= H) {
        m_sizeMode = 5;
        setShapeCursor(Qt::SizeVerCursor);
    } else {
        m_sizeMode = 1;
        setShapeCursor(m_ownCursor);
    }
}

void TWordBankCell::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const Qt::MouseButtons buttons = e->buttons();
    Q_EMIT OnMouseMove(this, buttons, e->modifiers(), pos.x(), pos.y());

    // A held button alone is not enough: without a press recorded by this cell there is no grip
    // point to drag by.
    if (!(buttons & Qt::LeftButton) || !m_leftDown) {
        updateSizeMode(pos);
        return;
    }

    const int W = width(), H = height();
    const int x = pos.x(), y = pos.y();
    const int left = this->x(), top = this->y();
    const int px = m_pressPos.x(), py = m_pressPos.y();
    const int pw = m_pressBounds.width(), ph = m_pressBounds.height();
    int nl = left, nt = top, nw = W, nh = H;
    switch (m_sizeMode) {
    case 1:
        if (!m_sizable && !m_canMove)
            return;
        m_actionCell = this;
        // pos is relative to the cell, so adding left and taking off the grip point keeps that
        // point under the pointer: left 100, grip 10 and pointer 34 give 124 before snapping.
        nl = Snap(x + left - px);
        nt = Snap(y + top - py);
        break;
    case 2:
        nl = Snap(x + left - px);
        // The right edge should stay in place, so the width is what remains up to it: left 100,
        // width 80 and a new left of 120 give 60 before snapping.
        nw = Snap(left + W - nl);
        break;
    case 3:
        nt = Snap(y + top - py);
        nh = Snap(top + H - nt);
        break;
    case 4:
        // Starts from the width at the press. The left edge does not move here, so x - px is the
        // whole distance since then, and adding it to the current width would count earlier
        // movement again.
        nw = Snap(pw + x - px);
        break;
    case 5:
        nh = Snap(ph + y - py);
        break;
    default:
        return;
    }
    // Stops the cell at the parent's left and top edges; there is no limit at the right and
    // bottom.
    nl = std::max(0, nl);
    nt = std::max(0, nt);
    // A cell never shrinks below one grid step, so it can still be grabbed.
    nw = std::max(Grid, nw);
    nh = std::max(Grid, nh);
    if (QRect(nl, nt, nw, nh) != geometry())
        SetBounds(nl, nt, nw, nh);
    // Sent even when snapping left the cell in place, and with the position it really has after
    // SetBounds.
    if (m_sizeMode == 1)
        Q_EMIT OnCellDrag(this, this->x(), this->y());
}

void TWordBankCell::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    QPointer<TWordBankCell> self(this);
    if (e->button() == Qt::LeftButton) {
        // A release outside the cell gives no OnClick, though OnMouseUp still follows.
        const bool click = m_clickPending && rect().contains(pos);
        // Cleared before OnClick goes out, because the cell may be gone when its handler returns.
        m_leftDown = false;
        m_clickPending = false;
        if (click) {
            Q_EMIT OnClick(this);
            if (!self)
                return;
        }
    }
    Q_EMIT OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
    if (!self)
        return;
    RunScriptEvent(QStringLiteral("onmouseup"));
}

void TWordBankCell::mouseDoubleClickEvent(QMouseEvent *e)
{
    QPointer<TWordBankCell> self(this);
    if (e->button() == Qt::LeftButton) {
        Q_EMIT OnDblClick(this);
        if (!self)
            return;
    }
    // The second press of a double click is a press as well, but its
    // release is no new click.
    mousePressEvent(e);
    if (self)
        m_clickPending = false;
}

void TWordBankCell::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    // leaveEvent has no such test, so OnMouseLeave can come without an OnMouseEnter before it.
    if (!isEnabled())
        return;
    QPointer<TWordBankCell> self(this);
    Q_EMIT OnMouseEnter(this);
    if (self)
        RunScriptEvent(QStringLiteral("onmouseenter"));
}

void TWordBankCell::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    QPointer<TWordBankCell> self(this);
    Q_EMIT OnMouseLeave(this);
    if (self)
        RunScriptEvent(QStringLiteral("onmouseleave"));
}

namespace {

// A cell takes a copy of what is dropped on it: text dragged from the editor
// stays in the text, a file dragged from the desktop stays where it was.
void acceptAsCopy(QDropEvent *e)
{
    if (e->possibleActions() & Qt::CopyAction) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        // A source that offers no copy gets the action it proposed.
        e->acceptProposedAction();
    }
}

} // namespace

void TWordBankCell::dragEnterEvent(QDragEnterEvent *e)
{
    bool accept = false;
    const QPoint pos = e->position().toPoint();
    // Listeners answer through the pointer to the local accept, so they must be connected
    // directly; a queued call would come after it is gone. Without a listener it stays false and
    // the drag is refused.
    Q_EMIT OnDragOver(this, e->source(), e->mimeData(), pos.x(), pos.y(), &accept);
    if (accept)
        acceptAsCopy(e);
    else
        e->ignore();
}

void TWordBankCell::dragMoveEvent(QDragMoveEvent *e)
{
    bool accept = false;
    const QPoint pos = e->position().toPoint();
    Q_EMIT OnDragOver(this, e->source(), e->mimeData(), pos.x(), pos.y(), &accept);
    if (accept)
        acceptAsCopy(e);
    else
        e->ignore();
}

void TWordBankCell::dropEvent(QDropEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // Settled before the signal, which leaves nothing to do after a handler that may delete the
    // cell.
    acceptAsCopy(e);
    Q_EMIT OnDragDrop(this, e->source(), e->mimeData(), pos.x(), pos.y());
}

// ---------------------------------------------------------------- script

void TWordBankCell::RunScriptEvent(const QString &eventName)
{
    if (m_scriptEngine && !m_script.isEmpty())
        m_scriptEngine->RunScriptEvent(*this, eventName);
}

void TWordBankCell::RunScriptLine(const QString &line)
{
    // The line is passed in, so unlike RunScriptEvent this works for a cell without a script.
    if (m_scriptEngine)
        m_scriptEngine->RunScriptLine(*this, line);
}

// ---------------------------------------------------------------- gliding

void TWordBankCell::GlideTo(int left, int top)
{
    // A new call replaces a glide under way, and no OnEndMove is sent for the old one. When the
    // cell is already at the target, no signal is sent at all.
    if (m_glideTimer)
        m_glideTimer->stop();
    m_gliding = false;
    if (left == x() && top == y())
        return;
    m_glideTargetX = left;
    m_glideTargetY = top;
    m_glideX = x();
    m_glideY = y();
    // The longer axis, which cannot be 0 after the test above. Going from (0,0) to (100,50) with a
    // step of 5 makes it 100, so a tick moves 5 and 2.5 pixels and both axes arrive at tick 20.
    const double d = std::max(std::abs(left - x()), std::abs(top - y()));
    // A step of 0 would never arrive; glide by at least one pixel.
    const int step = m_moveStep == 0 ? 1 : m_moveStep;
    m_glideStepX = (left - x()) / d * step;
    m_glideStepY = (top - y()) / d * step;
    if (!m_glideTimer) {
        m_glideTimer = new QTimer(this);
        connect(m_glideTimer, &QTimer::timeout, this, &TWordBankCell::GlideStep);
    }
    m_glideTimer->setInterval(std::max(0, m_moveSpeed));
    m_glideTimer->start();
    m_gliding = true;
    Q_EMIT OnStartMove(this, x(), y());
}

void TWordBankCell::GlideBack()
{
    // The position at the last left press, so this undoes a drag.
    GlideTo(m_pressBounds.x(), m_pressBounds.y());
}

void TWordBankCell::GlideStep()
{
    if (!m_gliding)
        return;
    // Moves one axis by a step and lands exactly on the target once the rounded position would
    // reach or pass it: from 8 with step 3 and target 10 the sum is 11, so it becomes 10. The
    // equality test below relies on this exact landing.
    auto advance = [](double &pos, double step, int target) {
        const long sum = std::lround(pos + step);
        if ((step >= 0 && sum < target) || (step < 0 && sum > target))
            pos += step;
        else
            pos = target;
    };
    advance(m_glideX, m_glideStepX, m_glideTargetX);
    advance(m_glideY, m_glideStepY, m_glideTargetY);
    // Fractions are kept in the doubles and rounded just for the move; otherwise a step of 0.4
    // would be lost at each tick.
    move(int(std::lround(m_glideX)), int(std::lround(m_glideY)));
    if (m_glideX == m_glideTargetX && m_glideY == m_glideTargetY) {
        // The glide is closed before OnEndMove goes out, so a handler can start the next one with
        // GlideTo.
        m_gliding = false;
        m_glideTimer->stop();
        Q_EMIT OnEndMove(this, x(), y());
    }
}

// Shifts the cell one pixel right and down, or back again. Calls must come in pairs, or the cell
// creeps across the card.
void TWordBankCell::PressLook(bool down)
{
    const int d = down ? 1 : -1;
    move(x() + d, y() + d);
}

// ---------------------------------------------------------------- lookup

TWordBankCell *TWordBankCell::FindCellByID(const QString &id) const
{
    // An empty id would match the first cell that has none. Otherwise the parent's children, this
    // cell included, are searched in child order, and the first match wins.
    if (id.isEmpty())
        return nullptr;
    const QWidget *parent = parentWidget();
    if (!parent)
        return m_cellID.compare(id, Qt::CaseInsensitive) == 0 ? const_cast<TWordBankCell *>(this) : nullptr;
    for (QObject *o : parent->children()) {
        auto *c = qobject_cast<TWordBankCell *>(o);
        if (c && c->m_cellID.compare(id, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

TWordBankCell *TWordBankCell::FindCellByRole(TRole role) const
{
    const QWidget *parent = parentWidget();
    // Without a parent there are no siblings to search, so the cell can answer just for itself.
    if (!parent)
        return m_role == role ? const_cast<TWordBankCell *>(this) : nullptr;
    for (QObject *o : parent->children()) {
        auto *c = qobject_cast<TWordBankCell *>(o);
        if (c && c->m_role == role)
            return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------- stored values

void TWordBankCell::LoadValues(const TCellValues &v)
{
    setRoleValue(v.role);
    // The stored alignment is one higher than the enum value, and the same goes for the picture's
    // alignment below.
    setTextAlignValue(v.textAlign - 1);
    QString text = v.text;
    // Works on a copy because replace changes the string in place and v is const.
    setCellText(text.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    setHint(v.hint);
    setShowHint(!v.hint.isEmpty());

    const QString picture = FindCellPicture(v.picture);
    if (!picture.isEmpty()) {
        setImageAlignValue(v.imageAlign - 1);
        setImageFileName(picture);
        setStretchPicture(v.stretchPicture);
        setStretchCell(v.stretchCell);
    } else {
        // An empty name resets the name but leaves the old picture, so ClearPicture has to follow.
        setImageFileName(QString());
        ClearPicture();
    }

    setFont(v.font());
    setFontColor(v.fontColour);
    setLineStyle(v.lineStyle);
    setLineWidth(v.lineWidth);
    setLineColor(v.lineColour);
    // A transparent cell does not take over the stored colour and keeps the back colour it had.
    if (v.transparent) {
        setTransparentBackColor(true);
    } else {
        setTransparentBackColor(false);
        setBackColor(v.cellColour);
    }
    // Comes last because the setters above may resize the cell while some values are still the old
    // ones. SetBounds then works with the final picture, line and stretch settings.
    if (!m_ignoreXYWH)
        SetBounds(v.x, v.y, v.w, v.h);
}

// Writes back position, size, font and font colour; the other fields of v keep what the caller put
// there.
void TWordBankCell::StoreValues(TCellValues &v) const
{
    if (!m_ignoreXYWH) {
        v.x = x();
        v.y = y();
        v.w = width();
        v.h = height();
    }
    // Each font key changes only when the cell's font differs from what the
    // stored keys give in that respect.
    const QFont mine = font();
    const QFont stored = v.font();
    if (mine.family() != stored.family())
        v.fontName = mine.family();
    // pixelSize is -1 for a font set in points; QFontInfo then supplies the pixel height in use.
    if (mine.pixelSize() != stored.pixelSize() || mine.pointSizeF() != stored.pointSizeF()) {
        // Character height in pixels (a negative height in the file).
        v.fontSize = -(mine.pixelSize() > 0 ? mine.pixelSize() : QFontInfo(mine).pixelSize());
    }
    if (mine.fixedPitch() != stored.fixedPitch())
        v.fontPitch = mine.fixedPitch() ? 2 : 0;
    v.fontBold = mine.bold();
    v.fontItalic = mine.italic();
    v.fontUnderline = mine.underline();
    v.fontStrikeOut = mine.strikeOut();
    v.fontColour = m_fontColor;
}

void ApplyCellSection(const TXMemIniFile &cardFile, TWordBankCell *cell)
{
    // The cell's Tag decides which values are read, so it must be set before this call.
    if (cell)
        cell->LoadValues(ReadCellValues(cardFile, cell->Tag()));
}
