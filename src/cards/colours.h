#pragma once
// The named colours a card file may hold: the "cl" names of the original
// widget library's colour table (the sixteen basic colours, four extra ones,
// and the system colours, which are given fixed values here so that a card
// looks the same on every desktop).
#include <QColor>
#include <QString>
#include <QStringList>

struct TNamedColour
{
    const char *name;   // "clBlack"
    quint32 win;        // Windows colour value 00BBGGRR
};

// Looks a "cl" name up without regard to case. Returns false when unknown.
bool ColourFromName(const QString &name, QColor *out);
// The name of a colour among the sixteen basic colours (the ones the font
// dialog offers), or an empty text.
QString BasicColourName(const QColor &c);
// The name of any table colour with exactly this value, basic colours
// first; empty when none.
QString ColourName(const QColor &c);
// All names of the table, in table order.
QStringList ColourNames();
