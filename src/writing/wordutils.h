#pragma once
// The program's small text toolkit: which characters make up a word, a word
// tokenizer, word and sentence counts, whole-word search and occurrence
// counting. Positions given to and returned by these routines are 1-based.
#include <QString>
#include <QStringList>

#include <array>

// The word characters: a-z, A-Z, the accented lower-case letters
// "àáâãäåæçèéêëìíîïñòóôõöùúûüýÿ", and "_", "-" and "'". Upper-case accented
// letters are not word characters.
const QString &WordChars();
bool IsWordChar(QChar c);

// Splits a text into tokens: the maximal runs of characters from the
// parser's set, in text order.
class TTextParser
{
public:
    TTextParser();

    // Stores the text, restarts at its beginning and produces the first token.
    void SetText(const QString &text);
    // Produces the next token; Found() is false when there is none.
    void NextToken();
    // Appends characters to this parser's word character set.
    void AddWordChars(const QString &chars);
    // Removes every occurrence of the text from the set.
    void RemoveWordChars(const QString &chars);

    bool Found() const { return m_found; }
    QString Token() const { return m_token; }
    // 1-based position of the token's first and last character.
    int TokenStart() const { return m_tokenStart; }
    int TokenEnd() const { return m_tokenEnd; }
    QString WordCharSet() const { return m_set; }
    bool InSet(QChar c) const;

private:
    void rebuild();

    QString m_set;
    std::array<bool, 256> m_latin{};
    QString m_text;
    int m_pos = 0; // 0-based index where the next search starts
    bool m_found = false;
    QString m_token;
    int m_tokenStart = 0;
    int m_tokenEnd = 0;
};

namespace WordUtils {
// Number of words of the text, a hyphen separating words: the number of
// words NthWord can return. (The card's word counter counts differently;
// its CountWords is in writing/wordcompletion.h, hence the namespace.)
int CountWords(const QString &text);
} // namespace WordUtils
// The n-th word (1-based) of the text, with the word characters plus extra,
// a hyphen separating words; empty when there is no such word.
QString NthWord(const QString &text, int n, const QString &extraChars = QString());
// All words of the text in order, as CountWords and NthWord see them.
QStringList SplitWords(const QString &text, const QString &extraChars = QString());

// A text of lines with word and sentence counts.
class TXText
{
public:
    QStringList Lines;
    // Added to the word characters before counting words (empty by default).
    QString ExtraWordChars;

    void SetText(const QString &text);
    QString Text() const;
    // 0 for an empty text; otherwise the number of tokens of the lines joined
    // by line breaks, with the word characters plus ExtraWordChars.
    int WordCount() const;
    // 0 for an empty text; otherwise the number of runs of ".", "?" and "!".
    int SentenceCount() const;
};

// Whether the word, placed at 1-based position pos of text, has no word
// character directly before or after it.
bool IsWholeWordAt(const QString &word, const QString &text, int pos);
// First 1-based position at which word occurs in text as a whole word (case
// counted), or 0.
int FindWholeWord(const QString &word, const QString &text);
// Non-overlapping occurrences of part in text; 0 when either is empty.
int CountOccurrences(const QString &part, const QString &text);
// The same walk, counting only the occurrences that are whole words.
int CountWholeWords(const QString &part, const QString &text);
