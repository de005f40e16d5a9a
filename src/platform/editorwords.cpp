/*
 * Finds words and sentences by stepping through the document one character at a time, and passes
 * pictures on to TEditor for insertion. A position lies between characters: the one before pos has
 * index pos - 1, and a span includes its start but not its end. The small character tests decide
 * where the walks stop, so changing one moves the bounds of words or sentences for several
 * functions at once.
 */
#include "platform/editorwords.h"

#include "platform/editor.h"
#include "platform/pictureloader.h"
#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>

#include <algorithm>

bool IsLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 13 || u == 10 || u == QChar::ParagraphSeparator || u == QChar::LineSeparator
        || u == 0xFDD0 || u == 0xFDD1; // beginning and end of a table cell frame
}

bool EndsSentence(QChar c)
{
    return c == u'!' || c == u'.' || c == u'?';
}

namespace {

QChar charAt(const QTextDocument *doc, int pos)
{
    return doc->characterAt(pos);
}

} // namespace

void InsertEditorPicture(QTextEdit *editor, const QImage &image, const QString &name, TPicturePlace place)
{
    TEditor::InsertPicture(editor, image, name, place);
}

bool InsertEditorPictureFile(QTextEdit *editor, const QString &path, TPicturePlace place, QString *error)
{
    const TPicture pic = ReadPicture(path, QSize(kMaxStoredPictureSide, kMaxStoredPictureSide), TPictureFit::Inside);
    if (!pic.ok()) {
        if (error)
            *error = pic.errorText;
        return false;
    }
    // a picture read smaller than it is was larger than fits on the page
    InsertEditorPicture(editor, pic.image, QFileInfo(path).fileName(), place);
    return true;
}

bool IsWordBreak(QChar c)
{
    const char16_t u = c.unicode();
    // Separators, cell boundaries and the picture place holder have high code points that the
    // delimiter test does not cover, so they are settled first.
    if (u <= 31 || IsLineBreak(c) || u == QChar::ObjectReplacementCharacter)
        return true;
    return TEditor::IsWordDelimiter(c);
}

// In "de kat " with pos 7 the space is stepped over, giving "kat" with start 3 and end 6. After a
// second space, at pos 8, only one is stepped over and the word is empty, with start and end both
// 7.
QString WordBefore(const QTextDocument *doc, int pos, int *start, int *end)
{
    int e = pos;
    if (e > 0 && IsWordBreak(charAt(doc, e - 1)))
        --e;
    int s = e;
    while (s > 0 && !IsWordBreak(charAt(doc, s - 1)))
        --s;
    if (start)
        *start = s;
    if (end)
        *end = e;
    QString word;
    word.reserve(e - s);
    for (int i = s; i < e; ++i)
        word.append(charAt(doc, i));
    return word;
}

QString WholeWordAt(const QTextDocument *doc, int pos, int *start, int *end)
{
    int s = 0, e = 0;
    WordBefore(doc, pos, &s, &e);
    // e still equals pos only when no break was stepped over. In "de kat" pos 4 gives "kat", but
    // pos 3, just behind the space, gives "de". start and end must not be null here, unlike in
    // WordBefore.
    if (e == pos) {
        const int last = doc->characterCount() - 1; // the final paragraph separator
        while (e < last && !IsWordBreak(charAt(doc, e)))
            ++e;
    }
    *start = s;
    *end = e;
    QString word;
    for (int i = s; i < e; ++i)
        word.append(charAt(doc, i));
    return word;
}

// In "Ja. Het" with pos 7 the walk stops behind the full stop and returns " Het", leading space
// included. Directly behind an end mark the result is empty.
QString SentenceBefore(const QTextDocument *doc, int pos)
{
    int s = pos;
    while (s > 0) {
        const QChar c = charAt(doc, s - 1);
        if (IsLineBreak(c) || EndsSentence(c))
            break;
        --s;
    }
    QString sentence;
    sentence.reserve(pos - s);
    for (int i = s; i < pos; ++i) {
        const QChar c = charAt(doc, i);
        if (c != QChar::ObjectReplacementCharacter) // a picture has nothing to say
            sentence.append(c);
    }
    return sentence;
}

bool StartsSentence(const QTextDocument *doc, int pos)
{
    // Back to the space in front of the word (or the start of the text or
    // of the paragraph), then one more step.
    int p = pos;
    while (p > 0) {
        const QChar c = charAt(doc, p - 1);
        if (IsLineBreak(c))
            return true;
        // Stepping before the test leaves p in front of the space, so the character at p - 1
        // decides. In "Ja. Het" from pos 7, p ends at 3 and the full stop gives true; with two
        // spaces the other space is found there and the answer is false.
        --p;
        if (c == u' ')
            break;
    }
    if (p == 0)
        return true;
    const QChar before = charAt(doc, p - 1);
    return EndsSentence(before) || IsLineBreak(before);
}

