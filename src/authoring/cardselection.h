#pragma once
// The cells the teacher works on in card edit mode: the current cell (the
// card panel's, drawn with its edit frame) and the cells selected with it by
// Shift+click or a rubber band over the card background. The selected cells
// move with the arrow keys, follow a drag of one of them and are deleted
// together; the selection shows once it holds more than the current cell.
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>

class QRect;
class TCardPanel;
class TSession;
class TWordBankCell;
class TXMemIniFile;

class TCardSelection
{
public:
    TCardSelection(TCardPanel *panel, TSession *session);

    TWordBankCell *Current() const;
    // The current cell first, then the other selected cells still on the card.
    QList<TWordBankCell *> Cells() const;
    // The numbers of Cells().
    QList<int> Numbers() const;

    // Makes cell current; it gets its edit frame in card edit mode.
    void SetCurrent(TWordBankCell *cell);
    void Clear();
    void Select(TWordBankCell *cell, bool on);

    // A press on a cell. A left Shift+click on another cell than the current
    // one adds it to the selection or takes it out; any other press makes the
    // cell current, and starts a new selection unless the cell is selected
    // already (so that the selection is dragged as a whole). True for a left
    // Shift+click on the cell that was current.
    bool Press(TWordBankCell *cell, bool left, bool shift);
    // The start of a drag: where the selected cells are.
    void StartDrag();
    // The dragged cell moved: the other selected cells follow it. False when
    // it is not dragged with others.
    bool FollowDrag(TWordBankCell *cell);
    // A rubber band over the background selects the visible cells it
    // touches, added to the selection with Shift.
    void SelectBand(const QRect &band, bool add);

    // Moves the selected cells, not beyond the card's top or left edge.
    void MoveBy(int dx, int dy);
    // Resizes the current cell with its left and top edges kept.
    void ResizeCurrent(int dw, int dh);
    // Writes the bounds of the selected cells into the card file.
    void StoreBounds() const;
    // After the card file was put back and the cells rebuilt: the current
    // and the selected cells found again by their numbers.
    void Reselect(int current, const QList<int> &numbers);

private:
    bool editing() const;

    TCardPanel *m_panel;
    TSession *m_session;
    QList<QPointer<TWordBankCell>> m_cells;
    QList<QPair<QPointer<TWordBankCell>, QPoint>> m_dragStart;
};

// Writes a cell's position and size into its section of the card file.
void StoreCellBounds(TXMemIniFile &file, const TWordBankCell *cell);
