#pragma once
// Phonetic key of a word: a code in which words that sound alike in Dutch
// (oog/og, vrolijk/vrolluk) get the same key. The spelling notebook compares
// the key of the typed word with the keys of the word list.
//
// Wiring: the main window builds its phonetic key list in idle time, entry i
// being PhoneticKey(word of word list entry i); the notebook reads that list.
#include <QString>

QString PhoneticKey(const QString &word);
