#pragma once
// Words, sentences and pictures at a place in the editor's document, as the
// writing help, the spelling notebook and the cells see them.
#include "platform/editor.h"

#include <QChar>
#include <QString>

class QImage;
class QTextDocument;
class QTextEdit;

// A line or paragraph break, or the boundary of a table cell.
bool IsLineBreak(QChar c);
// "!", "." or "?".
bool EndsSentence(QChar c);

// Inserts a picture object at the editor's insertion point, at the
// picture's pixel size on the screen (its size in twips is pixels x 1440 /
// the screen's pixels per inch), made smaller where it would not fit
// between the page margins. A picture larger than kMaxStoredPictureSide is
// kept at that size (opaque pictures as JPEG data). name is kept as the
// picture's file name in the document.
void InsertEditorPicture(QTextEdit *editor, const QImage &image, const QString &name,
                         TPicturePlace place = TPicturePlace::InLine);

// Reads a picture file (decoded no larger than it is kept) and inserts it
// as InsertEditorPicture does. False with a Dutch message when the file
// cannot be read; nothing is inserted then.
bool InsertEditorPictureFile(QTextEdit *editor, const QString &path, TPicturePlace place,
                             QString *error = nullptr);

// A character that does not belong to a word: the typed word delimiters,
// control characters, line and paragraph breaks, table cell boundaries and
// the place holder of a picture.
bool IsWordBreak(QChar c);

// The word at an insertion point: the run of word characters that ends at
// pos; when the character just before pos is itself a break, that one
// character is stepped over first. start/end receive the word's span.
QString WordBefore(const QTextDocument *doc, int pos, int *start = nullptr, int *end = nullptr);

// The whole word at the insertion point: as WordBefore, and when no break
// was stepped over the word characters after pos belong to it too.
QString WholeWordAt(const QTextDocument *doc, int pos, int *start, int *end);

// The sentence that ends at pos: the characters back to (not including) a
// line break, "!", "." or "?", or to the start of the text.
QString SentenceBefore(const QTextDocument *doc, int pos);

// True when the word that ends at pos begins a sentence: it follows the
// start of the text, a line break, or "!", "." or "?" and one space.
bool StartsSentence(const QTextDocument *doc, int pos);

