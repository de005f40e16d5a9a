/*
 * Speaks queued texts one at a time and marks the words in the editor as they sound. The menu
 * slots and Add fill SpeechQueue; SpeakNext hands the first entry that is not blank to the engine,
 * with this object as receiver. The engine's events come back through event(): onOpen notes the
 * start, onDone moves the mark one word on, and onClose removes the entry and calls SpeakNext for
 * the next. SpeechBusy is up from SNR_Say until onClose and keeps a second utterance from starting
 * in between.
 */
#include "writing/speechqueue.h"

#include "core/session.h"

#include "writing/speechengine.h"
#include "writing/wordutils.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>

#include <algorithm>

const QString TSpeechQueue::NoMarking = QStringLiteral("nomarking:");

namespace {

// Marks the editor's extra selections that belong to the speech mark.
constexpr int kMarkProperty = QTextFormat::UserProperty + 0x3BD;

const QColor kMarkColour(255, 221, 87);

// Characters that end a marked word. Pictures count as spaces, as they do
// in the text handed to the engine.
bool isMarkBreak(QChar c)
{
    // A comma or hyphen is not in this list, so it is marked along with its word.
    return c == u' ' || c == u'!' || c == u'.' || c == u'?' || c == QChar::Nbsp
        || c == QChar::ObjectReplacementCharacter;
}

bool isLineBreak(QChar c)
{
    // The document itself has a separator character where its plain text has a newline; both forms
    // are known here.
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n';
}

bool isSentenceEnd(QChar c)
{
    return c == u'!' || c == u'.' || c == u'?';
}

// Removes spaces and control characters from both ends.
QString trimControls(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

} // namespace

TSpeechQueue::TSpeechQueue(QTextEdit *editor, TSession *session, QObject *parent)
    : QObject(parent), m_editor(editor), m_session(session)
{
    if (m_editor) {
        // Kept for showCaret, as hideCaret sets the width to 0. At least 1, so the caret can be
        // brought back in every case.
        m_caretWidth = std::max(1, m_editor->cursorWidth());
        // Keys arrive at the editor but mouse events at its viewport, so both are watched.
        m_editor->installEventFilter(this);
        m_editor->viewport()->installEventFilter(this);
    }
}

TSpeechQueue::~TSpeechQueue()
{
    if (m_editor) {
        m_editor->removeEventFilter(this);
        m_editor->viewport()->removeEventFilter(this);
    }
}

bool TSpeechQueue::VoiceOn() const
{
    return m_session && m_session->UseVoice();
}

bool TSpeechQueue::SpeakRightMouse() const
{
    return m_session && m_session->SpeakRightMouse();
}

void TSpeechQueue::Add(const QString &entry)
{
    const bool marked = !entry.startsWith(NoMarking);
    // "nomarking:kat" is stored as "kat" without marking. The id tells onClose which entry was
    // spoken, even when the queue has changed meanwhile.
    SpeechQueue.append(Entry{marked ? entry : entry.mid(NoMarking.size()), marked, 0, m_nextId++});
}

void TSpeechQueue::AddMarked(const QString &text, int startPos)
{
    SpeechQueue.append(Entry{text, true, startPos, m_nextId++});
}

void TSpeechQueue::QueueWordsSeparately(const QString &text)
{
    // Each word becomes an utterance of its own. Nothing sounds until SpeakNext is called.
    for (const QString &word : SplitWords(text))
        Add(NoMarking + word);
}

void TSpeechQueue::ClearQueue()
{
    SpeechQueue.clear();
}

QString TSpeechQueue::DocumentText() const
{
    if (!m_editor)
        return {};
    QString text = m_editor->document()->toPlainText();
    text.remove(u'\r');
    // One space for one picture keeps the length, so that an offset in this text still points at
    // the same place in the document.
    text.replace(QChar::ObjectReplacementCharacter, u' ');
    return text;
}

QString TSpeechQueue::SentenceAt(const QString &text, int pos, int *start)
{
    const int len = int(text.size());
    int p = std::clamp(pos, 0, len);
    // Back to a terminator or the start; past the terminator that stopped it.
    for (;;) {
        // In "Hallo. Ik ben." position 9 walks back to the full stop at 5 and starts at 6; the end
        // is the full stop at 13, which gives " Ik ben" with its leading space. A position on a
        // terminator takes the sentence after it.
        if (p < len && isSentenceEnd(text.at(p))) {
            ++p;
            break;
        }
        if (p == 0)
            break;
        --p;
    }
    int q = p;
    while (q < len && !isSentenceEnd(text.at(q)))
        ++q;
    if (start)
        *start = p;
    return text.mid(p, q - p);
}

QString TSpeechQueue::WordAt(const QString &text, int pos)
{
    const int len = int(text.size());
    int s = std::clamp(pos, 0, len);
    int e = s;
    // Looks at the character before the position first, so a caret right behind a word still finds
    // it. Between two spaces the result is empty.
    while (s > 0 && IsWordChar(text.at(s - 1)))
        --s;
    while (e < len && IsWordChar(text.at(e)))
        ++e;
    return text.mid(s, e - s);
}

void TSpeechQueue::SpeakNext()
{
    if (!VoiceOn()) {
        // Entries are dropped, not saved up for when the voice comes on. The caret is shown again
        // because Tekst1Click and Vanafhier1Click hide it before they call this.
        SpeechQueue.clear();
        showCaret();
        return;
    }
    if (SpeechBusy)
        return;
    if (!SpeechEngineAvailable()) {
        // Without an engine no end would ever come: nothing waits.
        SpeechQueue.clear();
        showCaret();
        return;
    }
    while (!SpeechQueue.isEmpty()) {
        const Entry entry = SpeechQueue.first();
        const bool marked = entry.marked;
        // Only an unmarked text is cut to MaxUnmarkedLength; a marked one is spoken whole.
        QString text = marked ? entry.text : entry.text.left(MaxUnmarkedLength);
        text.replace(QStringLiteral("@13"), QStringLiteral("\r\n"));
        // A blank entry is thrown away and the next one tried. The trimmed form serves for this
        // test only; the engine gets the text with its spaces.
        if (trimControls(text).isEmpty()) {
            SpeechQueue.removeFirst();
            continue;
        }
        MarkWords = marked && m_editor;
        m_markedUtterance = MarkWords;
        if (MarkWords) {
            QTextDocument *doc = m_editor->document();
            // The text may have become shorter since the entry was queued. The last valid position
            // is one less than the character count, which includes the final paragraph end.
            const int pos = std::clamp(entry.startPos, 0, doc->characterCount() - 1);
            m_walk = QTextCursor(doc);
            m_walk.setPosition(pos);
            setInsertionPoint(pos);
            SpeechStartPos = pos;
            hideCaret();
        }
        SpokenEntry = entry.id;
        // Raised before the call, so every SpeakNext from now on returns at once until onClose.
        SpeechBusy = true;
        SNR_Say(this, text);
        return;
    }
}

bool TSpeechQueue::event(QEvent *e)
{
    if (e->type() == SpeechOpenEvent) {
        onOpen();
        return true;
    }
    if (e->type() == SpeechDoneEvent) {
        onDone();
        return true;
    }
    if (e->type() == SpeechCloseEvent) {
        onClose();
        return true;
    }
    return QObject::event(e);
}

void TSpeechQueue::onOpen()
{
    if (m_editor)
        SpeechStartPos = m_editor->textCursor().position();
    SpeechBusy = true;
    if (MarkWords)
        hideCaret();
    Q_EMIT speechStarted();
}

void TSpeechQueue::onDone()
{
    if (!MarkWords || !m_editor)
        return;
    clearMark();
    QTextDocument *doc = m_editor->document();
    // When the editor has been given another document, the walk no longer fits: the old mark is
    // taken away and no new one is set.
    if (m_walk.isNull() || m_walk.document() != doc) {
        applyMarking();
        return;
    }
    const int end = doc->characterCount() - 1; // the final paragraph end is not text
    int pos = std::min(m_walk.position(), end);
    // For "De kat" the first step marks 0 to 2. The second skips the space at 2 and marks 3 to 6,
    // the end of the text.
    while (pos < end && isMarkBreak(doc->characterAt(pos)))
        ++pos;
    // A line break does not end a word, but the mark does not show one in front.
    int start = pos;
    // In "Jan.", a space, a line break and "Piet", the second step stops skipping at the break on
    // 5, and the mark starts at 6.
    while (start < end && isLineBreak(doc->characterAt(start)))
        ++start;
    while (pos < end && !isMarkBreak(doc->characterAt(pos)))
        ++pos;
    // Nothing is marked when only breaks were left; the walk below still moves past them.
    if (pos > start)
        setMark(start, pos - start);
    if (pos > m_walk.position()) {
        m_walk.setPosition(pos);
        setInsertionPoint(pos);
    }
    applyMarking();
    Q_EMIT wordStep();
}

void TSpeechQueue::onClose()
{
    if (MarkLength > 0) {
        clearMark();
        applyMarking();
    }
    // Puts the caret back where the marked text began. A key press in the editor, noted by
    // eventFilter, leaves it where it is.
    if (m_markedUtterance && !EditorTyped)
        setInsertionPoint(SpeechStartPos);
    showCaret();
    const quint64 spoken = SpokenEntry;
    // Removed by id, not as the first entry: Tekst1Click may have replaced the queue during the
    // speech. If entry 7 ends while only 8 is waiting, 8 stays and is spoken next.
    SpeechQueue.removeIf([spoken](const Entry &e) { return e.id == spoken; });
    SpeechBusy = false;
    MarkWords = false;
    m_markedUtterance = false;
    m_walk = QTextCursor();
    Q_EMIT speechEnded();
    // Comes last, when all state of the old utterance is cleared. If a slot of speechEnded has
    // started speech already, SpeechBusy makes this return.
    SpeakNext();
}

void TSpeechQueue::clearMark()
{
    MarkLength = 0;
    m_mark = QTextCursor();
}

void TSpeechQueue::setMark(int start, int length)
{
    // A cursor moves along with edits in the document, so the mark stays on its word when text is
    // typed before it.
    m_mark = QTextCursor(m_editor->document());
    m_mark.setPosition(start);
    m_mark.setPosition(start + length, QTextCursor::KeepAnchor);
    MarkStart = start;
    MarkLength = length;
}

QList<QTextEdit::ExtraSelection> TSpeechQueue::Marking() const
{
    if (MarkLength <= 0 || m_mark.isNull() || !m_editor || m_mark.document() != m_editor->document())
        return {};
    QTextEdit::ExtraSelection sel;
    sel.cursor = m_mark;
    sel.format.setBackground(kMarkColour);
    sel.format.setProperty(kMarkProperty, true);
    return {sel};
}

void TSpeechQueue::applyMarking()
{
    if (!m_editor)
        return;
    // setExtraSelections replaces the whole list. Only selections with kMarkProperty are taken
    // out, so those set by others remain.
    QList<QTextEdit::ExtraSelection> selections = m_editor->extraSelections();
    selections.removeIf([](const QTextEdit::ExtraSelection &s) { return s.format.hasProperty(kMarkProperty); });
    selections += Marking();
    m_editor->setExtraSelections(selections);
    Q_EMIT markingChanged();
}

void TSpeechQueue::setInsertionPoint(int pos)
{
    if (!m_editor)
        return;
    QTextCursor c = m_editor->textCursor();
    // Moving without KeepAnchor also drops a selection the editor had.
    c.setPosition(std::clamp(pos, 0, m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(c);
}

void TSpeechQueue::hideCaret()
{
    if (m_editor)
        m_editor->setCursorWidth(0);
}

void TSpeechQueue::showCaret()
{
    if (m_editor)
        m_editor->setCursorWidth(m_caretWidth);
}

void TSpeechQueue::focusEditor()
{
    if (m_editor)
        m_editor->setFocus(Qt::OtherFocusReason);
}

bool TSpeechQueue::editorEmpty() const
{
    return !m_editor || m_editor->document()->isEmpty();
}

void TSpeechQueue::Tekst1Click()
{
    if (!editorEmpty()) {
        // Waiting entries go, but an utterance that is sounding is not broken off: the text
        // follows when it ends.
        SpeechQueue.clear();
        AddMarked(DocumentText(), 0);
        hideCaret();
        SpeakNext();
    }
    focusEditor();
}

void TSpeechQueue::Ditwoord1Click()
{
    if (!editorEmpty()) {
        // With the right-button setting off no word is added, and the call below only starts what
        // was waiting. An empty word does no harm, as SpeakNext drops it.
        if (SpeakRightMouse())
            Add(NoMarking + WordAt(DocumentText(), m_editor->textCursor().position()));
        SpeakNext();
    }
    focusEditor();
}

void TSpeechQueue::Dezezin1Click()
{
    if (!editorEmpty()) {
        const QString sentence = trimControls(SentenceAt(DocumentText(), m_editor->textCursor().position()));
        if (!sentence.isEmpty())
            Add(NoMarking + sentence);
        SpeakNext();
    }
    focusEditor();
}

void TSpeechQueue::Vanafhier1Click()
{
    if (!editorEmpty()) {
        const QString text = DocumentText();
        int start = 0;
        SentenceAt(text, m_editor->textCursor().position(), &start);
        // The marking starts where the sound starts: at the sentence start.
        AddMarked(text.mid(start), start);
        hideCaret();
        SpeakNext();
    }
    focusEditor();
}

void TSpeechQueue::Stop1Click()
{
    // Emptied before the stop, so that the close event that follows finds nothing more to speak.
    // SpeechBusy stays up until that event.
    SpeechQueue.clear();
    SNR_Stop();
    focusEditor();
}

void TSpeechQueue::EditorMouseDown(const QPoint &viewportPos)
{
    if (!SpeakRightMouse() || !m_editor)
        return;
    // Speak the word under the mouse: the right button places the insertion
    // point there first, unless it falls inside a selection.
    const QTextCursor at = m_editor->cursorForPosition(viewportPos);
    const QTextCursor current = m_editor->textCursor();
    // The edges count as inside: with 10 to 20 selected, a click at 20 keeps the selection and one
    // at 21 moves the caret.
    if (!current.hasSelection() || at.position() < current.selectionStart()
        || at.position() > current.selectionEnd())
        m_editor->setTextCursor(at);
    Ditwoord1Click();
}

bool TSpeechQueue::eventFilter(QObject *watched, QEvent *e)
{
    if (m_editor) {
        if (watched == m_editor && e->type() == QEvent::KeyPress) {
            EditorTyped = true;
        } else if (watched == m_editor->viewport()) {
            if (e->type() == QEvent::MouseButtonPress
                && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton) {
                EditorMouseDown(static_cast<QMouseEvent *>(e)->position().toPoint());
            } else if (e->type() == QEvent::ContextMenu && SpeakRightMouse()) {
                // The right button speaks; no menu over the text.
                return true;
            }
        }
    }
    // The key press and the mouse press are only watched: they go on to the editor as usual.
    return QObject::eventFilter(watched, e);
}
