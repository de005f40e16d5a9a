/*
 * Checks a pupil's text in one pass of CheckText and returns the remarks as HTML. The text is
 * first turned into a cleaned copy, from which a lower-case copy and the list of sentences are
 * made. Words are counted in the lower-case copy, while examples are quoted from the cleaned copy
 * with the pupil's own capitals. Each remark that is made raises Remarks by one, and the
 * no-remarks text depends on that count, so it is decided last.
 */
#include "writing/textcheck.h"

#include "writing/wordutils.h"

namespace {

bool isTerminator(QChar c)
{
    return c == u'.' || c == u'?' || c == u'!';
}

// Spaces and control characters (everything up to the space) at both ends.
QString trimmed(const QString &s, qsizetype from, qsizetype to)
{
    // Both loops stop where from and to meet, so a range of only blanks gives an empty string
    // instead of running past its end.
    while (from < to && s.at(from).unicode() <= 32)
        ++from;
    while (to > from && s.at(to - 1).unicode() <= 32)
        --to;
    return s.mid(from, to - from);
}

// Lower case character by character, so that positions in the result are
// positions in the text.
QString lowerSameLength(const QString &text)
{
    // QString::toLower may replace one character by two, which would shift every later position;
    // QChar::toLower gives one for one.
    QString lower = text;
    for (QChar &c : lower)
        c = c.toLower();
    return lower;
}

// The plain text as the check reads it: pictures (object characters) left
// out, paragraph and line separators as line breaks, no-break spaces as spaces.
QString plain(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        // The continue belongs to the for loop: nothing is added for a picture, so from there on
        // positions no longer match those in the editor. The result is never longer than the text.
        case 0xFFFC:
            continue;
        case 0x2029:
        case 0x2028:
            t += u'\n';
            break;
        case 0x00A0:
            t += u' ';
            break;
        default:
            t += c;
        }
    }
    return t;
}

const QString kExampleLead = QStringLiteral("<br><br><b>Bijvoorbeeld:</b><br>");

// Both word and example go into the HTML as they are, so an example must already be escaped, as
// ExampleSentence returns it. An empty example also leaves out the "Bijvoorbeeld" line.
QString wordRemark(int count, const QString &word, const QString &example)
{
    QString html = QStringLiteral("<FONT size=\"12\">Je gebruikt ") + QString::number(count) + QStringLiteral(" keer ")
        + TextCheck::kHighlightOpen + word + TextCheck::kHighlightClose
        + QStringLiteral(" <FONT size=\"12\">in je tekst. Kijk het maar eens na.</font> ");
    if (!example.isEmpty())
        html += kExampleLead + example;
    return html;
}

} // namespace

namespace TextCheck {

// For "Hoi! Ik ben" (11 characters) p stops at 3 and gives "Hoi!", then runs to 11 and gives "Ik
// ben". Two terminators in a row make a sentence of their own: "Wat?!" gives "Wat?" and "!". An
// empty text gives an empty list.
QStringList SplitSentences(const QString &text)
{
    QStringList sentences;
    const qsizetype n = text.size();
    qsizetype s = 0;
    while (s < n) {
        qsizetype p = s;
        while (p < n && !isTerminator(text.at(p)))
            ++p;
        // Without a last terminator p equals n, and p + 1 would lie past the end.
        sentences << trimmed(text, s, qMin(p + 1, n));
        s = p + 1;
    }
    return sentences;
}

QString ExampleSentence(const QString &text, const QString &word, bool wholeWord)
{
    const QString lower = lowerSameLength(text);
    const QString w = word.toLower();
    // 0-based from here on.
    qsizetype q = wholeWord ? FindWholeWord(w, lower) - 1 : lower.indexOf(w);
    if (q < 0)
        return {};
    // Back to the end of the previous sentence, or to the start of the text. In "Hoi. Ik was er."
    // the word "ik" is found at 5, q goes back to the stop at 3 and then on to 4; trimming removes
    // the space.
    while (q > 0 && !isTerminator(text.at(q)))
        --q;
    if (isTerminator(text.at(q)))
        ++q;
    qsizetype e = q + 1;
    while (e < text.size() && !isTerminator(text.at(e)))
        ++e;
    if (e >= text.size())
        return {};
    QString example = trimmed(text, q, e + 1);
    // The word is looked up again because its position in the trimmed sentence differs from that
    // in the text. Escaping comes last and piece by piece, since entities would shift these
    // positions.
    const QString lowerExample = lowerSameLength(example);
    qsizetype r = FindWholeWord(w, lowerExample) - 1;
    qsizetype len = w.size();
    if (r < 0) {
        // Counted only inside a longer word ("leuke"): the highlight goes
        // around that whole word.
        r = lowerExample.indexOf(w);
        if (r < 0)
            return example.toHtmlEscaped();
        // In "Een leuke dag." the find is r = 4, end = 8; end moves on to 9, so the highlight
        // covers the five letters of "leuke".
        qsizetype end = r + len;
        while (r > 0 && IsWordChar(lowerExample.at(r - 1)))
            --r;
        while (end < lowerExample.size() && IsWordChar(lowerExample.at(end)))
            ++end;
        len = end - r;
    }
    // The pupil's own text is text, never markup ("a<b" stays "a<b").
    return example.left(r).toHtmlEscaped() + kHighlightOpen + example.mid(r, len).toHtmlEscaped() + kHighlightClose
        + example.mid(r + len).toHtmlEscaped();
}

// Whole numbers only: the doubled remainder is compared with sentences. 43 words in 2 sentences
// give q = 21 and a tie, so 22; 45 in 2 give q = 22 and a tie, so it stays 22; 65 in 3 give 21
// with 4 > 3, so 22.
int RoundedAverage(int words, int sentences)
{
    if (sentences <= 0)
        return 0;
    const int q = words / sentences;
    const int twice = 2 * (words % sentences);
    if (twice > sentences || (twice == sentences && q % 2 == 1))
        return q + 1;
    return q;
}

} // namespace TextCheck

TTextCheckResult CheckText(const QString &editorText)
{
    using namespace TextCheck;
    TTextCheckResult r;
    const QString text = plain(editorText);
    const QString lower = lowerSameLength(text);
    const QStringList sentences = SplitSentences(text);

    // "en toen", or failing that "leuk", counted inside longer words too.
    const int enToen = CountOccurrences(QStringLiteral("en toen"), lower);
    // Both words share the EnToen field, and "en toen" goes first: with one "en toen" and three
    // "leuk" the remark is about "leuk", with two of each only about "en toen".
    if (enToen >= 2) {
        r.EnToen = wordRemark(enToen, QStringLiteral("en toen"),
                              ExampleSentence(text, QStringLiteral("en toen"), false));
    } else {
        const int leuk = CountOccurrences(QStringLiteral("leuk"), lower);
        if (leuk >= 2)
            r.EnToen = wordRemark(leuk, QStringLiteral("leuk"), ExampleSentence(text, QStringLiteral("leuk"), false));
    }
    if (!r.EnToen.isEmpty())
        ++r.Remarks;

    // Whole words only, so the "ik" in "dik" does not count; the lower-case copy makes "Ik" count
    // too.
    const int ik = CountWholeWords(QStringLiteral("ik"), lower);
    if (ik >= 2) {
        r.Ik = QStringLiteral("<FONT size=\"12\">In je tekst schrijf je ") + QString::number(ik)
            + QStringLiteral(" keer ") + kHighlightOpen + QStringLiteral("ik") + kHighlightClose
            + QStringLiteral(" <FONT size=\"12\">. Kijk dat na.</font> ");
        const QString example = ExampleSentence(text, QStringLiteral("ik"), true);
        if (!example.isEmpty())
            r.Ik += kExampleLead + example;
        ++r.Remarks;
    }

    // Only a plain a to z at the start counts. A sentence that starts with a digit, a quote or an
    // accented letter is passed over, and so is an empty one. The last sentence found becomes the
    // example.
    int lowerStarts = 0;
    QString lastLowerStart;
    for (const QString &s : sentences) {
        if (!s.isEmpty() && s.at(0) >= u'a' && s.at(0) <= u'z') {
            ++lowerStarts;
            lastLowerStart = s;
        }
    }
    if (lowerStarts == 1) {
        r.HoofdLetters = QStringLiteral(
            "<FONT size=\"12\">Ik zie 1 zin die niet met een hoofdletter begint. Kijk het na.</font> ");
    } else if (lowerStarts > 1) {
        r.HoofdLetters = QStringLiteral("<FONT size=\"12\">Ik zie ") + QString::number(lowerStarts)
            + QStringLiteral(" zinnen die niet met een hoofdletter beginnen. Kijk het na.</FONT> ");
    }
    if (lowerStarts > 0) {
        r.HoofdLetters += kExampleLead + lastLowerStart.toHtmlEscaped();
        ++r.Remarks;
    }

    // The average takes both its counts from TXText; the sentence list only supplies the example.
    // Because of the rounding, the limit of 22 is reached from an average of 21.5.
    TXText x;
    x.SetText(text);
    const int sentenceCount = x.SentenceCount();
    if (sentenceCount > 0 && RoundedAverage(x.WordCount(), sentenceCount) >= 22) {
        // The longest sentence is the one with the most spaces, not the most letters. Starting at
        // -1 lets a sentence without spaces win, and on a tie the earlier one stays.
        qsizetype most = -1;
        QString longest;
        for (const QString &s : sentences) {
            const qsizetype spaces = s.count(u' ');
            if (spaces > most) {
                most = spaces;
                longest = s;
            }
        }
        r.ZinsLengte = QStringLiteral("<FONT size=\"12\">Je zinnen zijn te lang, dat maakt je tekst moeilijk "
                                      "leesbaar. Kijk het na.</font> ")
            + kExampleLead + longest.toHtmlEscaped();
        ++r.Remarks;
    }

    if (r.Remarks == 0)
        r.NoRemarks = QStringLiteral("Ik heb geen opmerkingen over je werk. ");
    return r;
}
