/*
 * Keeps the set of cells selected on the card and applies moves, drags, resizes and writing of
 * bounds to them. The current cell stays with the card panel; m_cells holds the others as guarded
 * pointers, and Cells() merges the two each time it is asked, so the other methods work on what is
 * still on the card. A drag needs StartDrag() before FollowDrag(), which measures from the
 * positions stored then.
 */
#include "authoring/cardselection.h"

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/xmeminifile.h"

#include <QRect>

TCardSelection::TCardSelection(TCardPanel *panel, TSession *session)
    : m_panel(panel)
    , m_session(session)
{
}

bool TCardSelection::editing() const
{
    return m_session->CardEditMode();
}

TWordBankCell *TCardSelection::Current() const
{
    return m_panel->CurrentCell();
}

QList<TWordBankCell *> TCardSelection::Cells() const
{
    // Deleted cells have become null and are passed over, as are cells with another parent. A
    // current cell missing from m_cells is put in front, so it counts even right after Clear().
    QList<TWordBankCell *> out;
    TWordBankCell *current = Current();
    for (const QPointer<TWordBankCell> &c : m_cells)
        if (c && c->parentWidget() == m_panel->pnWordBanksBottom() && !out.contains(c.data()))
            out << c.data();
    if (current && !out.contains(current))
        out.prepend(current);
    return out;
}

QList<int> TCardSelection::Numbers() const
{
    QList<int> out;
    for (TWordBankCell *c : Cells())
        out << c->Tag();
    return out;
}

void TCardSelection::SetCurrent(TWordBankCell *cell)
{
    // Read before the panel takes the new cell, or the old one would keep its edit frame.
    TWordBankCell *old = Current();
    if (old && old != cell)
        old->setHasEditFocus(false);
    m_panel->SetCurrentCell(cell);
    if (cell && editing())
        cell->setHasEditFocus(true);
}

void TCardSelection::Clear()
{
    for (const QPointer<TWordBankCell> &c : m_cells)
        if (c)
            c->setSelected(false);
    m_cells.clear();
    m_dragStart.clear();
}

void TCardSelection::Select(TWordBankCell *cell, bool on)
{
    if (!cell)
        return;
    // Removing first keeps a cell from being listed twice. With cell 1 current, selecting 2 marks
    // both; taking 2 out leaves one cell, and the loop below unmarks 1 as well.
    m_cells.removeAll(cell);
    if (on)
        m_cells << cell;
    else
        cell->setSelected(false);
    // The selection shows once there is more than the current cell.
    const QList<TWordBankCell *> all = Cells();
    for (TWordBankCell *c : all)
        c->setSelected(all.size() > 1);
}

bool TCardSelection::Press(TWordBankCell *cell, bool left, bool shift)
{
    TWordBankCell *current = Current();
    // The current cell is put into m_cells too, so it stays selected when another selected cell is
    // made current later.
    if (left && shift && current && cell != current) {
        if (!m_cells.contains(current))
            m_cells << current;
        Select(cell, !Cells().contains(cell));
        return false;
    }
    if (!Cells().contains(cell))
        Clear();
    SetCurrent(cell);
    Select(cell, true);
    return left && shift && cell == current;
}

void TCardSelection::StartDrag()
{
    m_dragStart.clear();
    for (TWordBankCell *c : Cells())
        m_dragStart.append({QPointer<TWordBankCell>(c), c->pos()});
}

bool TCardSelection::FollowDrag(TWordBankCell *cell)
{
    QPoint start;
    bool found = false;
    for (const auto &[c, at] : m_dragStart)
        if (c == cell) {
            start = at;
            found = true;
        }
    if (!found || m_dragStart.size() < 2)
        return false;
    // The distance is counted from the start, not from the last step: a cell that began at x 5
    // stops at 0 for a delta of -20 and is back at 5 when the delta returns to 0.
    const QPoint delta = cell->pos() - start;
    for (const auto &[c, at] : m_dragStart)
        if (c && c != cell)
            c->move(qMax(0, at.x() + delta.x()), qMax(0, at.y() + delta.y()));
    return true;
}

void TCardSelection::SelectBand(const QRect &band, bool add)
{
    if (!add)
        Clear();
    QList<TWordBankCell *> hits;
    if (!band.isEmpty())
        for (TWordBankCell *c : m_panel->Cells())
            if (c->isVisible() && c->geometry().intersects(band))
                hits << c;
    // An empty band or one that touches nothing keeps the current cell; without add it is then the
    // only one selected.
    if (hits.isEmpty()) {
        Select(Current(), true);
        return;
    }
    TWordBankCell *current = Current();
    if (!current || (!add && !hits.contains(current)))
        SetCurrent(hits.first());
    for (TWordBankCell *c : hits)
        Select(c, true);
}

void TCardSelection::MoveBy(int dx, int dy)
{
    for (TWordBankCell *c : Cells())
        c->move(qMax(0, c->x() + dx), qMax(0, c->y() + dy));
}

void TCardSelection::ResizeCurrent(int dw, int dh)
{
    if (TWordBankCell *c = Current()) {
        const QRect r = c->geometry();
        c->SetBounds(r.x(), r.y(), qMax(1, r.width() + dw), qMax(1, r.height() + dh));
    }
}

void TCardSelection::StoreBounds() const
{
    for (TWordBankCell *c : Cells())
        StoreCellBounds(m_panel->CardFile(), c);
}

void TCardSelection::Reselect(int current, const QList<int> &numbers)
{
    // The current cell comes first, so that Select() counts it when it sets the marks. Numbers no
    // longer on the card are skipped.
    if (TWordBankCell *c = m_panel->CellByNumber(current))
        SetCurrent(c);
    for (int n : numbers)
        if (TWordBankCell *c = m_panel->CellByNumber(n))
            Select(c, true);
}

void StoreCellBounds(TXMemIniFile &file, const TWordBankCell *cell)
{
    if (!cell)
        return;
    const QString s = CellSectionName(cell->Tag());
    file.WriteInteger(s, card::KeyX, cell->x());
    file.WriteInteger(s, card::KeyY, cell->y());
    file.WriteInteger(s, card::KeyW, cell->width());
    file.WriteInteger(s, card::KeyH, cell->height());
}
