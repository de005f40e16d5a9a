/*
 * Keeps a map from cell number to values in step with the card file. Load fills it, while Reread
 * and Write refresh one cell and emit cellChanged after the map is updated, so a slot that calls
 * Values sees the new state.
 */
#include "cards/cardmodel.h"

#include "platform/xmeminifile.h"

TCardModel::TCardModel(TXMemIniFile &cardFile, QObject *parent)
    : QObject(parent), m_cardFile(cardFile)
{
}

void TCardModel::Load()
{
    m_cells.clear();
    for (int n : ShownCellNumbers(m_cardFile))
        m_cells.insert(n, ReadCellValues(m_cardFile, n));
}

void TCardModel::Clear()
{
    m_cells.clear();
}

const TCellValues &TCardModel::Values(int number) const
{
    static const TCellValues defaults;
    const auto it = m_cells.constFind(number);
    return it == m_cells.cend() ? defaults : *it;
}

const TCellValues &TCardModel::Reread(int number)
{
    m_cells.insert(number, ReadCellValues(m_cardFile, number));
    Q_EMIT cellChanged(number);
    return Values(number);
}

void TCardModel::Write(int number, const TCellValues &values, TCellWrite mode)
{
    WriteCellValues(m_cardFile, number, values, mode);
    // What the file reads as now: the values as the card keeps them.
    const TCellValues stored = ReadCellValues(m_cardFile, number);
    // A cell not held before counts as changed, even when its values equal the defaults.
    const bool changed = !m_cells.contains(number) || m_cells.value(number) != stored;
    m_cells.insert(number, stored);
    if (changed)
        Q_EMIT cellChanged(number);
}

// No signal is sent: the caller takes the cell's widget away itself.
void TCardModel::Remove(int number)
{
    m_cardFile.EraseSection(CellSectionName(number));
    m_cells.remove(number);
}
