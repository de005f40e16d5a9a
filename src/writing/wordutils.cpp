/*
 * Splits text into words with TTextParser and, separately, searches for a given word by looking at
 * the characters around each match. Both rest on one default character set, built on first use; a
 * parser copies it and can change its copy, while the whole-word search keeps to the default. The
 * word routines share one loop: SetText produces the first token, then NextToken runs until
 * Found() is false.
 */
#include "writing/wordutils.h"

namespace {

QString buildWordChars()
{
    const QString lower = QString::fromUtf8("abcdefghijklmnopqrstuvwxyz"
                                            "àáâãäåæçèéêëìíîïñòóôõöùúûüýÿÿ");
    QString upper = lower;
    // Only a-z is shifted, so the accented letters stay lower case in this half. "CAFÉ" therefore
    // yields the token "CAF", the É acting as a separator.
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return lower + upper + QStringLiteral("_-'");
}

const std::array<bool, 256> &wordCharTable()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (QChar c : WordChars())
            if (c.unicode() < 256)
                t[c.unicode()] = true;
        return t;
    }();
    return table;
}

// The hyphen is removed after the extra characters are added, so it separates words even when
// extraChars contains one: "auto-bus" is two words.
TTextParser wordParser(const QString &extraChars)
{
    TTextParser parser;
    if (!extraChars.isEmpty())
        parser.AddWordChars(extraChars);
    parser.RemoveWordChars(QStringLiteral("-"));
    return parser;
}

} // namespace

const QString &WordChars()
{
    static const QString chars = buildWordChars();
    return chars;
}

bool IsWordChar(QChar c)
{
    return c.unicode() < 256 && wordCharTable()[c.unicode()];
}

TTextParser::TTextParser() : m_set(WordChars())
{
    rebuild();
}

void TTextParser::rebuild()
{
    m_latin.fill(false);
    for (QChar c : std::as_const(m_set))
        if (c.unicode() < 256)
            m_latin[c.unicode()] = true;
}

// The table answers for codes below 256; higher ones can come only from AddWordChars and are
// looked up in the string. Hence each change to m_set needs a rebuild().
bool TTextParser::InSet(QChar c) const
{
    return c.unicode() < 256 ? m_latin[c.unicode()] : m_set.contains(c);
}

void TTextParser::AddWordChars(const QString &chars)
{
    m_set += chars;
    rebuild();
}

void TTextParser::RemoveWordChars(const QString &chars)
{
    if (chars.isEmpty())
        return;
    // The argument is matched as one piece of text, not character by character: "_-" removes both
    // from the default set, "-_" removes neither.
    m_set.remove(chars);
    rebuild();
}

void TTextParser::SetText(const QString &text)
{
    m_text = text;
    m_pos = 0;
    NextToken();
}

// Skips separators from m_pos, then takes the longest run of set characters. In "de kat" the
// second call starts at index 2 and finds i = 3, j = 6, giving positions 4 to 6. At the end the
// token is cleared, but TokenStart and TokenEnd keep their last values.
void TTextParser::NextToken()
{
    const int size = int(m_text.size());
    int i = m_pos;
    while (i < size && !InSet(m_text.at(i)))
        ++i;
    if (i >= size) {
        m_found = false;
        m_token.clear();
        m_pos = size;
        return;
    }
    int j = i;
    while (j < size && InSet(m_text.at(j)))
        ++j;
    m_found = true;
    m_token = m_text.mid(i, j - i);
    m_tokenStart = i + 1;
    m_tokenEnd = j;
    m_pos = j;
}

QStringList SplitWords(const QString &text, const QString &extraChars)
{
    QStringList words;
    TTextParser parser = wordParser(extraChars);
    for (parser.SetText(text); parser.Found(); parser.NextToken())
        words << parser.Token();
    return words;
}

int WordUtils::CountWords(const QString &text)
{
    int count = 0;
    TTextParser parser = wordParser(QString());
    for (parser.SetText(text); parser.Found(); parser.NextToken())
        ++count;
    return count;
}

QString NthWord(const QString &text, int n, const QString &extraChars)
{
    if (n < 1)
        return {};
    TTextParser parser = wordParser(extraChars);
    int i = 1;
    for (parser.SetText(text); parser.Found(); parser.NextToken(), ++i)
        if (i == n)
            return parser.Token();
    return {};
}

void TXText::SetText(const QString &text)
{
    QString t = text;
    // Pairs go first; replacing a lone "\r" earlier would turn each "\r\n" into two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    Lines = t.split(u'\n');
    // A closing line break ends the last line and starts no new one: "a\r\nb\r\n" gives two lines,
    // and Text() returns it without the final break.
    if (!Lines.isEmpty() && Lines.last().isEmpty() && t.endsWith(u'\n'))
        Lines.removeLast();
}

QString TXText::Text() const
{
    return Lines.join(u'\n');
}

int TXText::WordCount() const
{
    const QString text = Text();
    if (text.isEmpty())
        return 0;
    // The hyphen stays a word character here, so "auto-bus" counts as one word, unlike in
    // WordUtils::CountWords.
    TTextParser parser;
    parser.AddWordChars(ExtraWordChars);
    int count = 0;
    for (parser.SetText(text); parser.Found(); parser.NextToken())
        ++count;
    return count;
}

int TXText::SentenceCount() const
{
    const QString text = Text();
    const auto isEnd = [](QChar c) { return c == u'.' || c == u'?' || c == u'!'; };
    int count = 0;
    // Only the last mark of a run counts: "Wat?! Ja..." gives 2. Text after the last mark adds
    // nothing.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEnd(text.at(i)) && !(i + 1 < text.size() && isEnd(text.at(i + 1))))
            ++count;
    return count;
}

// Looks only at the neighbours and does not check that word really stands at pos; callers pass a
// position found by indexOf.
bool IsWholeWordAt(const QString &word, const QString &text, int pos)
{
    const int n = int(word.size());
    const int len = int(text.size());
    if (len < n || pos < 1)
        return false;
    const bool frontFree = pos == 1 || (pos <= len + 1 && !IsWordChar(text.at(pos - 2)));
    // As a 0-based index, last is the character just after the word. For "kat" at 4 in "de kat."
    // it is 6, the full stop.
    const int last = pos + n - 1;
    const bool backFree = last == len || (last < len && !IsWordChar(text.at(last)));
    return frontFree && backFree;
}

int FindWholeWord(const QString &word, const QString &text)
{
    if (word.isEmpty())
        return 0;
    // A rejected match moves the search on by one character. In "katten kat" index 0 fails on the
    // following "t", and index 7 gives 8.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
        if (IsWholeWordAt(word, text, int(at) + 1))
            return int(at) + 1;
    return 0;
}

namespace {
int countWalk(const QString &part, const QString &text, bool wholeOnly)
{
    // An empty part would never advance the loop below, as its step is the size of part.
    if (part.isEmpty() || text.isEmpty() || text.size() < part.size())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        if (!wholeOnly || IsWholeWordAt(part, text, int(at) + 1))
            ++count;
    return count;
}
} // namespace

int CountOccurrences(const QString &part, const QString &text)
{
    return countWalk(part, text, false);
}

int CountWholeWords(const QString &part, const QString &text)
{
    return countWalk(part, text, true);
}
