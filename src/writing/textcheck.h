#pragma once
// The text check behind "Kijk mijn werk na": four remarks a teacher would
// make on a young pupil's story (sentences too long on average, sentences
// without a capital, an overused "en toen" or "leuk", a repeated "ik"), each
// as small HTML with an example sentence from the pupil's own text, or the
// no-remarks text. Plain logic on a text; the window is writing/textcheckform.h.
// Positions are ints, so texts of any length are checked whole.
#include <QString>
#include <QStringList>

namespace TextCheck {

// The highlight around the counted word in an example sentence.
inline const QString kHighlightOpen = QStringLiteral("<b><FONT size=\"12\" color=\"#FFFF00\">");
inline const QString kHighlightClose = QStringLiteral("</FONT></b>");

// The sentences of the text in order: each runs up to and including the
// next ".", "?" or "!" (or to the end), trimmed of spaces and control
// characters at both ends; empty ones are kept. Line breaks do not end a
// sentence.
QStringList SplitSentences(const QString &text);

// The sentence of text that holds the first occurrence of word (as a whole
// word when wholeWord), as written, HTML-escaped, with the word wrapped in
// the highlight. Every example sentence of the remarks is escaped so.
// Empty when the word does not occur or its sentence has no terminator.
QString ExampleSentence(const QString &text, const QString &word, bool wholeWord);

// Average words per sentence, rounded to the nearest integer with halves to
// the even neighbour; 0 when sentences is 0.
int RoundedAverage(int words, int sentences);

} // namespace TextCheck

struct TTextCheckResult
{
    // The HTML of each remark; empty when the remark is not made (its panel
    // hidden).
    QString ZinsLengte;
    QString HoofdLetters;
    QString EnToen;
    QString Ik;
    // "Ik heb geen opmerkingen over je werk. " when no remark is made.
    QString NoRemarks;
    int Remarks = 0;
};

// Checks the whole plain text (as the editor gives it).
TTextCheckResult CheckText(const QString &text);
