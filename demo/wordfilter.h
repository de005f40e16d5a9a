#pragma once
// Which entries of the Dutch word list go into the demo's word list: the
// words a child writes, without abbreviations, codes and names of more than
// one part.
#include <QString>

// True for an entry of letters, with a hyphen or an apostrophe only between
// two letters ("auto's", "ex-leerling"), at most one capital and that one
// first, and at least one vowel; of the single letters only "u" and "o".
// A few short words without a vowel that children write ("tv", "hm") are kept.
bool IsDemoWord(const QString &entry);
