#pragma once
// The cells of the shown card as values: each cell section of the card file
// read once when the card is loaded or rebuilt, handed out as snapshots, and
// written back through the card format. Observers hear of a cell whose
// values changed by its number. No widgets: the card panel shows the model
// with one TWordBankCell per cell.
#include "cards/cardformat.h"

#include <QMap>
#include <QObject>

class TXMemIniFile;

class TCardModel : public QObject
{
    Q_OBJECT
public:
    // The model of the given card file, which outlives it.
    explicit TCardModel(TXMemIniFile &cardFile, QObject *parent = nullptr);

    // Reads every shown cell of the card file (after a card was opened, or
    // the file was put back to an earlier state).
    void Load();
    // Forgets every cell (no card is shown).
    void Clear();
    // The numbers of the cells read, ascending.
    QList<int> Numbers() const { return m_cells.keys(); }
    bool Contains(int number) const { return m_cells.contains(number); }
    // A snapshot of the cell's values: the defaults for a cell the card does
    // not have.
    const TCellValues &Values(int number) const;

    // Reads the cell's section again after it was changed in the card file
    // itself (the card editor, a pasted cell); tells the observers.
    const TCellValues &Reread(int number);
    // Writes the values into the cell's section (see WriteCellValues) and
    // keeps what the section reads as; tells the observers when that differs
    // from the values held.
    void Write(int number, const TCellValues &values, TCellWrite mode = TCellWrite::Changed);
    // Erases the cell's section.
    void Remove(int number);

Q_SIGNALS:
    // The values of this cell changed (Reread, Write).
    void cellChanged(int number);

private:
    TXMemIniFile &m_cardFile;
    QMap<int, TCellValues> m_cells;
};
