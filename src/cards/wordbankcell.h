#pragma once
// TWordBankCell: one cell of a language card. A light child widget of the card
// area that paints a background, a frame, a picture and a text, shows a tool
// tip, reports clicks, can be dragged and resized with the mouse (snapping to
// an 8-pixel grid) and can glide to a new place. The login window and a few
// other windows use it as a decorated label or button as well.
//
// Events are Qt signals named after the control's events (OnClick, ...); the
// cell passes itself as the first argument where the event has a sender.
#include "cards/cellpainter.h"
#include "cards/picturecache.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QMetaMethod;
class QMimeData;
class QTimer;
class TWordBankCell;
class TXMemIniFile;
struct TCellValues;

enum TRole { rlNormal, rlSecretWord, rlWordCounter, rlSentenceCount, rlAVI };
enum TMagneticAlign { maNone, maCenter, maTopLeft, maTopRight };
enum TValidateAnswer { vaNone, vaCellID, vaItemAnswer };
enum TLogType { ltNone, ltDebug, ltFile, ltPersonalSums, ltReport };

// Per-cell data the script interpreter keeps (its expression evaluator). The
// cell owns it and frees it with itself.
class TCellScriptState
{
public:
    virtual ~TCellScriptState() = default;
};

// The script interpreter. It lives in its own module; a cell is given it when
// it is made, and a cell without one runs no script.
class TCellScriptEngine
{
public:
    virtual ~TCellScriptEngine() = default;
    virtual void RunScriptEvent(TWordBankCell &cell, const QString &eventName) = 0;
    virtual void RunScriptLine(TWordBankCell &cell, const QString &line) = 0;
};

class TWordBankCell : public QWidget
{
    Q_OBJECT
public:
    // Size 75x50 at (50, 50), hand pointer, tool tips on. scriptEngine runs
    // the cell's script (none: the script does not run); it outlives the cell.
    explicit TWordBankCell(QWidget *parent = nullptr, TCellScriptEngine *scriptEngine = nullptr);
    ~TWordBankCell() override;

    // The grid that mouse moves and resizes snap to.
    static constexpr int Grid = 8;
    // Rounds v to the nearest multiple of the grid, halves up.
    static int Snap(int v);

    // ---- text ----
    QString CellText() const { return m_shownText; }
    // Blanks trimmed; the first "[...]" part is not shown.
    void setCellText(const QString &text);
    QString ShownText() const { return m_shownText; }
    TTextAlign TextAlign() const { return m_textAlign; }
    void setTextAlign(TTextAlign align);
    // Takes a raw number; values outside the nine positions draw no text.
    void setTextAlignValue(int align);
    int TextAlignValue() const { return int(m_textAlign); }
    bool TextVisible() const { return m_textVisible; }
    void setTextVisible(bool on);
    // The text font; set it with QWidget::setFont.
    QFont Font() const { return font(); }
    // The font's colour (a QFont has none of its own).
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c);
    bool ColorFontDisabled() const { return m_colorFontDisabled; }
    void setColorFontDisabled(bool on);
    int CellTextHMarge() const { return m_textHMarge; }
    void setCellTextHMarge(int v);
    int CellTextVMarge() const { return m_textVMarge; }
    void setCellTextVMarge(int v);

    // ---- picture ----
    // The whole picture; a picture from a file is decoded whole only when
    // asked for here (the cell itself decodes it at the size it draws it).
    QImage Picture() const;
    // The picture's own size; empty without a picture.
    QSize PictureSize() const { return m_pictureSize; }
    // Replaces the picture (an empty image clears it).
    void setPicture(const QImage &img);
    void ClearPicture() { setPicture(QImage()); }
    QString ImageFileName() const { return m_imageFileName; }
    // Stores the name; when the file exists it becomes the cell's picture
    // (read by its content, whatever the extension); a file that holds no
    // picture leaves the cell without one. A missing file keeps the old
    // picture.
    void setImageFileName(const QString &fileName);
    // The picture from a file as the cell will draw it (size and
    // transparency); an empty path when nothing is drawn from a file.
    PictureCache::Request PictureRequest() const;
    // Makes the pictures of these cells ready to draw, several at a time;
    // a card calls this once its cells are placed.
    static void PreparePictures(const QList<TWordBankCell *> &cells);
    TImageAlign ImageAlign() const { return m_imageAlign; }
    void setImageAlign(TImageAlign align);
    void setImageAlignValue(int align);
    bool ImageVisible() const { return m_imageVisible; }
    void setImageVisible(bool on);
    int ImageHMarge() const { return m_imageHMarge; }
    void setImageHMarge(int v);
    int ImageVMarge() const { return m_imageVMarge; }
    void setImageVMarge(int v);
    bool StretchPicture() const { return m_stretchPicture; }
    void setStretchPicture(bool on);
    bool StretchCell() const { return m_stretchCell; }
    void setStretchCell(bool on);
    bool TransparentPicture() const { return m_transparentPicture; }
    void setTransparentPicture(bool on);

    // ---- background and frame ----
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    bool TransparentBackColor() const { return m_transparentBackColor; }
    void setTransparentBackColor(bool on);
    QColor LineColor() const { return m_lineColor; }
    void setLineColor(const QColor &c);
    int LineStyle() const { return m_lineStyle; }
    void setLineStyle(int style);
    int LineWidth() const { return m_lineWidth; }
    void setLineWidth(int w);
    bool RoundedCorners() const { return m_roundedCorners; }
    void setRoundedCorners(bool on);
    int RoundCornerWidth() const { return m_roundCornerWidth; }
    void setRoundCornerWidth(int v);
    int RoundCornerHeight() const { return m_roundCornerHeight; }
    void setRoundCornerHeight(int v);
    bool HasEditFocus() const { return m_hasEditFocus; }
    void setHasEditFocus(bool on);
    // One of several cells selected together in card edit mode: drawn with
    // a selection frame and corner marks over the cell.
    bool Selected() const { return m_selected; }
    void setSelected(bool on);

    // ---- behaviour ----
    bool IgnoreXYWH() const { return m_ignoreXYWH; }
    void setIgnoreXYWH(bool on);
    bool CanMove() const { return m_canMove; }
    void setCanMove(bool on) { m_canMove = on; }
    bool Sizable() const { return m_sizable; }
    void setSizable(bool on) { m_sizable = on; }
    TRole Role() const { return m_role; }
    void setRole(TRole role) { m_role = role; }
    void setRoleValue(int role);
    bool CellVisible() const { return !isHidden(); }
    void setCellVisible(bool on) { setVisible(on); }
    QString CellID() const { return m_cellID; }
    void setCellID(const QString &id) { m_cellID = id; }
    TMagneticAlign MagneticAlign() const { return m_magneticAlign; }
    void setMagneticAlign(TMagneticAlign a) { m_magneticAlign = a; }
    int MoveSpeed() const { return m_moveSpeed; }
    void setMoveSpeed(int ms) { m_moveSpeed = ms; }
    int MoveStep() const { return m_moveStep; }
    void setMoveStep(int px) { m_moveStep = px; }
    int MoveSensitivity() const { return m_moveSensitivity; }
    void setMoveSensitivity(int v) { m_moveSensitivity = v; }
    QStringList Script() const { return m_script; }
    void setScript(const QStringList &lines) { m_script = lines; }
    // name=value lines of the script's variables.
    const QStringList &Vars() const { return m_vars; }
    QStringList &VarsRef() { return m_vars; }
    void setVars(const QStringList &lines) { m_vars = lines; }
    TValidateAnswer ValidateAnswer() const { return m_validateAnswer; }
    void setValidateAnswer(TValidateAnswer v) { m_validateAnswer = v; }
    bool ShowHint() const { return m_showHint; }
    void setShowHint(bool on);
    QString Hint() const { return m_hint; }
    void setHint(const QString &hint);
    // The cell number on a card.
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // ---- stored values with no behaviour of their own ----
    QColor FlashColor() const { return m_flashColor; }
    void setFlashColor(const QColor &c) { m_flashColor = c; }
    int Interval() const { return m_interval; }
    void setInterval(int v) { m_interval = v; }
    QStringList Items() const { return m_items; }
    void setItems(const QStringList &items) { m_items = items; }
    int CellGroup() const { return m_cellGroup; }
    void setCellGroup(int v) { m_cellGroup = v; }
    bool LeftTab() const { return m_leftTab; }
    void setLeftTab(bool v) { m_leftTab = v; }
    int MinCollisionSize() const { return m_minCollisionSize; }
    void setMinCollisionSize(int v) { m_minCollisionSize = v; }
    bool IgnoreCollision() const { return m_ignoreCollision; }
    void setIgnoreCollision(bool v) { m_ignoreCollision = v; }
    bool PermanentTrackLine() const { return m_permanentTrackLine; }
    void setPermanentTrackLine(bool v) { m_permanentTrackLine = v; }
    bool DrawTrack() const { return m_drawTrack; }
    void setDrawTrack(bool v) { m_drawTrack = v; }
    int TrackLineWidth() const { return m_trackLineWidth; }
    void setTrackLineWidth(int v) { m_trackLineWidth = v; }
    QColor TrackLineColor() const { return m_trackLineColor; }
    void setTrackLineColor(const QColor &c) { m_trackLineColor = c; }
    bool SimpleDrag() const { return m_simpleDrag; }
    void setSimpleDrag(bool v) { m_simpleDrag = v; }
    bool SwapPosition() const { return m_swapPosition; }
    void setSwapPosition(bool v) { m_swapPosition = v; }
    bool TextInputCell() const { return m_textInputCell; }
    void setTextInputCell(bool v) { m_textInputCell = v; }
    bool ProgressBar() const { return m_progressBar; }
    void setProgressBar(bool v) { m_progressBar = v; }
    QColor ProgressBarColor() const { return m_progressBarColor; }
    void setProgressBarColor(const QColor &c) { m_progressBarColor = c; }
    int ProgressBarPosition() const { return m_progressBarPosition; }
    void setProgressBarPosition(int v) { m_progressBarPosition = v; }
    int ProgressBarMax() const { return m_progressBarMax; }
    void setProgressBarMax(int v) { m_progressBarMax = v; }
    Qt::CursorShape DragCursor() const { return m_dragCursor; }
    void setDragCursor(Qt::CursorShape c) { m_dragCursor = c; }

    // ---- internal state, public for the card panel, the script and tests ----
    // What a left-button drag does: 1 move, 2 left edge, 3 top edge,
    // 4 right edge, 5 bottom edge; 0 before the first mouse move.
    int SizeMode() const { return m_sizeMode; }
    // Press data of the last left press: mouse position inside the cell and
    // the cell's bounds at that moment.
    QPoint PressPos() const { return m_pressPos; }
    QRect PressBounds() const { return m_pressBounds; }
    TWordBankCell *ActionCell() const { return m_actionCell.data(); }
    void setActionCell(TWordBankCell *c) { m_actionCell = c; }
    TWordBankCell *TargetCell() const { return m_targetCell.data(); }
    void setTargetCell(TWordBankCell *c) { m_targetCell = c; }
    TCellScriptState *ScriptState() const { return m_scriptState.get(); }
    void SetScriptState(std::unique_ptr<TCellScriptState> state);

    // ---- stored values (a cell section of a card) ----
    // The cell loading rule: role, text position, text, hint, picture (found
    // by FindCellPicture; when none is found the picture is cleared and its
    // position and stretching are kept), font, frame, background and, unless
    // IgnoreXYWH, the bounds. Properties the values do not set are kept.
    void LoadValues(const TCellValues &values);
    // What the cell itself changes on the card back into the values: its
    // bounds (unless IgnoreXYWH) and its font and font colour. The font keys
    // are left alone while the cell's font is the one they give. The other
    // keys stay as they are: the cell shows them in a derived form (trimmed
    // text, the picture file found).
    void StoreValues(TCellValues &values) const;

    // ---- operations ----
    void RunScriptEvent(const QString &eventName);
    void RunScriptLine(const QString &line);
    TCellScriptEngine *ScriptEngine() const { return m_scriptEngine; }

    // Glides the cell to (left, top), MoveStep pixels along the longer axis
    // every MoveSpeed milliseconds.
    void GlideTo(int left, int top);
    // Glides back to where the cell was at the last left press.
    void GlideBack();
    bool Gliding() const { return m_gliding; }
    // One step of a glide under way (the glide timer calls it).
    void GlideStep();
    // Moves the cell 1 pixel right and down (true) or left and up (false).
    void PressLook(bool down);
    // The first cell among the siblings (this cell included) whose CellID
    // equals id without regard to case; none for an empty id.
    TWordBankCell *FindCellByID(const QString &id) const;
    // The first sibling cell (this cell included) with that role.
    TWordBankCell *FindCellByRole(TRole role) const;

    // Paints the cell as it shows on the card into painter p, with the cell's
    // top left corner at the painter's origin; without the selection and
    // keyboard focus marks.
    void PaintCell(class QPainter &p);

    // The size StretchCell gives the cell for its picture; the current size
    // when StretchCell does not apply.
    QSize StretchedSize() const;
    // Places the cell (left, top, width, height), then lets StretchCell
    // apply; used by the card loading rule and by the mouse.
    void SetBounds(int left, int top, int width, int height);

    // True when a handler is connected to the given signal, e.g.
    // HasHandler(QMetaMethod::fromSignal(&TWordBankCell::OnLog)).
    bool HasHandler(const QMetaMethod &signal) const;

Q_SIGNALS:
    void OnClick(TWordBankCell *sender);
    void OnDblClick(TWordBankCell *sender);
    void OnMouseDown(TWordBankCell *sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(TWordBankCell *sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseMove(TWordBankCell *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    // A drag from another control is over the cell; set *accept to take it.
    void OnDragOver(TWordBankCell *sender, QObject *source, const QMimeData *data, int x, int y, bool *accept);
    void OnDragDrop(TWordBankCell *sender, QObject *source, const QMimeData *data, int x, int y);
    void OnMouseEnter(TWordBankCell *sender);
    void OnMouseLeave(TWordBankCell *sender);
    void OnCollision(TWordBankCell *sender, TWordBankCell *destination);
    void OnDrop(TWordBankCell *sender, TWordBankCell *destination);
    void OnPut(TWordBankCell *sender, TWordBankCell *destination);
    void OnStartMove(TWordBankCell *sender, int x, int y);
    void OnEndMove(TWordBankCell *sender, int x, int y);
    void OnCellDrag(TWordBankCell *sender, int x, int y);
    void OnCheckAnswer(TWordBankCell *activeCell, TWordBankCell *targetCell, TValidateAnswer validateAnswer, bool *handled);
    void OnLog(const QString &logStr, TLogType logType);
    void OnNextItem(TWordBankCell *sender);
    void OnSetVar(TWordBankCell *sender, const QString &varStr);
    void OnTalkBalloon(TWordBankCell *sender, int x, int y, const QString &textStr);
    void OnTextFinished(TWordBankCell *sender, const QString &textStr);
    void OnWriteResults(TWordBankCell *sender);
    void OnEndFlash(TWordBankCell *sender);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void applyStretchCell();
    void pictureChanged();
    void setShapeCursor(Qt::CursorShape shape);
    void updateSizeMode(QPoint pos);
    QSize drawnPictureSize() const;
    QImage drawnPicture(const QSize &size);
    QImage shownPicture();
    // How the cell looks, without the selection and keyboard marks.
    TCellLook look() const;

    QString m_cellText;
    QString m_shownText;
    TTextAlign m_textAlign = taTopLeft;
    bool m_textAlignValid = true;
    bool m_textVisible = true;
    QColor m_fontColor = Qt::black;
    bool m_colorFontDisabled = false;
    int m_textHMarge = 0, m_textVMarge = 0;

    mutable QImage m_picture;   // whole; for a file picture decoded on demand
    QString m_pictureFile;      // the file the picture comes from, if any
    QSize m_pictureSize;
    QImage m_drawn;             // the picture as last drawn
    QSize m_drawnFor;
    bool m_drawnTransparent = false;
    QString m_imageFileName;
    TImageAlign m_imageAlign = iaCenterCenter;
    bool m_imageVisible = true;
    int m_imageHMarge = 0, m_imageVMarge = 0;
    bool m_stretchPicture = false;
    bool m_stretchCell = false;
    bool m_transparentPicture = true;

    QColor m_backColor = Qt::white;
    bool m_transparentBackColor = false;
    QColor m_lineColor = Qt::black;
    int m_lineStyle = 0;
    int m_lineWidth = 1;
    bool m_roundedCorners = false;
    int m_roundCornerWidth = 0, m_roundCornerHeight = 0;
    bool m_hasEditFocus = false;
    bool m_selected = false;

    bool m_ignoreXYWH = false;
    bool m_canMove = false;
    bool m_sizable = false;
    TRole m_role = rlNormal;
    QString m_cellID;
    TMagneticAlign m_magneticAlign = maNone;
    int m_moveSpeed = 5;
    int m_moveStep = 3;
    int m_moveSensitivity = 0;
    TCellScriptEngine *m_scriptEngine = nullptr;
    QStringList m_script;
    QStringList m_vars;
    TValidateAnswer m_validateAnswer = vaNone;
    bool m_showHint = true;
    QString m_hint;
    int m_tag = 0;

    QColor m_flashColor = Qt::yellow;
    int m_interval = 1000;
    QStringList m_items;
    int m_cellGroup = 0;
    bool m_leftTab = false;
    int m_minCollisionSize = 0;
    bool m_ignoreCollision = false;
    bool m_permanentTrackLine = true;
    bool m_drawTrack = false;
    int m_trackLineWidth = 1;
    QColor m_trackLineColor = Qt::red;
    bool m_simpleDrag = false;
    bool m_swapPosition = false;
    bool m_textInputCell = false;
    bool m_progressBar = false;
    QColor m_progressBarColor = Qt::white;
    int m_progressBarPosition = 0;
    int m_progressBarMax = 10;
    Qt::CursorShape m_dragCursor = Qt::DragMoveCursor;

    // mouse
    int m_sizeMode = 0;
    QPoint m_pressPos;
    QRect m_pressBounds;
    bool m_leftDown = false;
    bool m_clickPending = false;
    Qt::CursorShape m_ownCursor = Qt::PointingHandCursor;
    bool m_settingShapeCursor = false;
    QPointer<TWordBankCell> m_actionCell;
    QPointer<TWordBankCell> m_targetCell;

    // glide
    QTimer *m_glideTimer = nullptr;
    bool m_gliding = false;
    int m_glideTargetX = 0, m_glideTargetY = 0;
    double m_glideX = 0, m_glideY = 0;
    double m_glideStepX = 0, m_glideStepY = 0;

    bool m_inStretch = false;
    std::unique_ptr<TCellScriptState> m_scriptState;
};

// The cell loading rule for section "cel <Tag>" of the card file:
// cell->LoadValues(ReadCellValues(cardFile, cell->Tag())).
void ApplyCellSection(const TXMemIniFile &cardFile, TWordBankCell *cell);
