/*
 * Underlines misspelt words in a text editor without holding up typing. Highlighting a paragraph
 * looks words up in a table of verdicts; unknown words go on a pending list and their paragraph on
 * a waiting list. A zero-interval timer works through the pending words in short slices, then
 * highlights again the paragraphs that turn out to hold a wrong word. The dictionary is read on a
 * worker thread, and words met meanwhile wait for it. The right-click menu uses the same verdicts
 * to offer replacements.
 */
#include "writing/spellchecker.h"

#include "platform/installfolder.h"
#include "core/messages.h"
#include "core/session.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QMutex>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>

#include <hunspell/hunspell.hxx>

namespace {

// Longest stretch of checking in one pass of the event loop.
constexpr qint64 kSliceNs = 6'000'000;
// Suggestions shown in the popup.
constexpr int kMaxSuggestions = 10;

// Accepts the straight apostrophe and the curly one (U+2019), so "zo'n" stays one word in either
// form.
bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

// Swaps the last four characters, so "nl.aff" becomes "nl.dic". The result only makes sense for a
// path with such an ending, which loadHunspell checks before opening anything.
QString dicPath(const QString &affPath)
{
    QString dic = affPath;
    dic.chop(4);
    return dic + QStringLiteral(".dic");
}

// Reads a dictionary; null with the reason in error when that fails.
Hunspell *loadHunspell(const QString &affPath, QString *error)
{
    const QString dic = dicPath(affPath);
    if (!affPath.endsWith(QLatin1String(".aff"), Qt::CaseInsensitive) || !QFileInfo(affPath).isReadable()
        || !QFileInfo(dic).isReadable()) {
        *error = QStringLiteral("Het woordenboek voor de spellingcontrole is niet gevonden: %1")
                     .arg(QDir::toNativeSeparators(affPath));
        return nullptr;
    }
    auto *h = new Hunspell(QFile::encodeName(affPath).constData(), QFile::encodeName(dic).constData());
    // An empty or damaged word list loads without complaint; a Dutch
    // dictionary that does not know "de" is no use.
    if (h->get_dict_encoding().empty() || !h->spell(std::string("de"))) {
        delete h;
        *error = QStringLiteral("Het woordenboek voor de spellingcontrole kan niet gelezen worden: %1")
                     .arg(QDir::toNativeSeparators(affPath));
        return nullptr;
    }
    return h;
}

// Dictionaries already read, by .aff path; a failed read is not kept, so a
// dictionary installed later is found on the next try.
std::shared_ptr<Hunspell> sharedHunspell(const QString &affPath, QString *error)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<Hunspell>> loaded;
    // The lock is held while the file is being read, so a second request for the same path waits
    // and then finds the loaded copy. Requests for another path wait as well.
    QMutexLocker lock(&mutex);
    const auto it = loaded.constFind(affPath);
    if (it != loaded.cend())
        return it.value();
    std::shared_ptr<Hunspell> h(loadHunspell(affPath, error));
    if (h)
        loaded.insert(affPath, h);
    return h;
}

} // namespace

TSpellChecker::TSpellChecker(QTextEdit *editor, TSession *session, QObject *parent)
    : QSyntaxHighlighter(parent)
    , m_editor(editor)
    , m_session(session)
{
    // An interval of 0 fires once per pass of the event loop, which lets key presses and painting
    // in between two slices. The timer is started when there are words to check and stopped when
    // both lists are empty.
    m_timer.setInterval(0);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TSpellChecker::checkSlice);
    if (editor) {
        setDocument(editor->document());
        // Mouse events of a text edit arrive at its viewport, so the context menu has to be caught
        // there.
        editor->viewport()->installEventFilter(this);
        connect(editor, &QTextEdit::cursorPositionChanged, this, &TSpellChecker::cursorMoved);
    }
    LoadDictionary(DefaultDictionary());
}

// A dictionary still being read ends up in the shared store; nothing waits.
TSpellChecker::~TSpellChecker() = default;

// Disconnecting keeps the result of a replaced load from reaching setHunspell; the read itself
// runs on. deleteLater is needed because this is also called from the watcher's own finished
// signal.
void TSpellChecker::dropLoader()
{
    if (!m_loader)
        return;
    m_loader->disconnect(this);
    m_loader->deleteLater();
    m_loader = nullptr;
}

QString TSpellChecker::DefaultDictionary()
{
    const QString own = InstallPath(QStringLiteral("\\hunspell\\nl.aff"));
    if (QFileInfo::exists(own))
        return own;
    for (const char *p : {"/usr/share/hunspell/nl.aff", "/usr/share/hunspell/nl_NL.aff",
                          "/usr/share/myspell/dicts/nl.aff"})
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    // Returned although the file was not found: loading then fails with a message that names this
    // path.
    return QStringLiteral("/usr/share/hunspell/nl.aff");
}

void TSpellChecker::LoadDictionary(const QString &affPath)
{
    dropLoader();
    m_loader = new QFutureWatcher<std::shared_ptr<Hunspell>>(this);
    // Shared by the worker and the finished handler, so the text outlives whichever of the two is
    // done first, also when the checker is destroyed during the read.
    auto error = std::make_shared<QString>();
    // Connected before setFuture, so that a read that finishes at once is not missed.
    connect(m_loader, &QFutureWatcher<std::shared_ptr<Hunspell>>::finished, this, [this, error] {
        // The result is taken out first, because dropLoader gives up the watcher that holds it.
        // The loader must be gone before setHunspell, since IsIdle and highlightBlock take a
        // loader as a sign of work in progress.
        std::shared_ptr<Hunspell> h = m_loader->result();
        dropLoader();
        setHunspell(std::move(h), *error);
    });
    m_loader->setFuture(QtConcurrent::run([affPath, error] { return sharedHunspell(affPath, error.get()); }));
}

// Reads on the calling thread and returns when the outcome is in place. A background load still
// under way is dropped first, so it cannot replace this dictionary later.
bool TSpellChecker::LoadDictionaryNow(const QString &affPath)
{
    dropLoader();
    QString error;
    std::shared_ptr<Hunspell> h = sharedHunspell(affPath, &error);
    const bool ok = h != nullptr;
    setHunspell(std::move(h), error);
    return ok;
}

void TSpellChecker::setHunspell(std::shared_ptr<Hunspell> h, const QString &error)
{
    m_hunspell = std::move(h);
    m_error = m_hunspell ? QString() : error;
    m_encoding = m_hunspell ? QString::fromStdString(m_hunspell->get_dict_encoding()).toUpper() : QString();
    // Verdicts belong to the previous dictionary. The ignored words are entered again as correct,
    // so they survive the change.
    m_known.clear();
    for (const QString &w : std::as_const(m_ignored))
        m_known.insert(w, true);
    if (m_hunspell) {
        // Starts on the words that highlightBlock gathered while the dictionary was being read.
        if (!m_pending.isEmpty())
            m_timer.start();
    } else {
        // Nothing can check these words now; emptying the lists lets IsIdle become true.
        m_pending.clear();
        m_pendingSet.clear();
        m_waitingBlocks.clear();
        m_timer.stop();
        ShowWarning(m_error);
    }
    // With a dictionary this looks at the whole text again. Without one highlightBlock returns at
    // once, which removes the old underlines.
    rehighlight();
    Q_EMIT DictionaryLoaded(m_hunspell != nullptr);
}

bool TSpellChecker::IsCorrect(const QString &word) const
{
    // Without a dictionary every word counts as correct, so nothing gets marked.
    if (!m_hunspell || m_ignored.contains(word))
        return true;
    // The word must be in the dictionary's own encoding: UTF-8, or Latin-1 for any other name.
    const std::string w = m_encoding == QLatin1String("UTF-8") ? word.toStdString() : word.toLatin1().toStdString();
    if (m_hunspell->spell(w))
        return true;
    // Hyphenated words are right when every part is.
    if (word.contains(u'-')) {
        const QStringList parts = word.split(u'-', Qt::SkipEmptyParts);
        // "zee-egel" is accepted when "zee" and "egel" both are. The parts hold no hyphen, so the
        // recursion goes one level deep, and an ignored part counts as correct.
        return std::all_of(parts.begin(), parts.end(), [this](const QString &p) { return IsCorrect(p); });
    }
    return false;
}

QStringList TSpellChecker::Suggest(const QString &word) const
{
    QStringList out;
    if (!m_hunspell)
        return out;
    const bool utf8 = m_encoding == QLatin1String("UTF-8");
    const std::string w = utf8 ? word.toStdString() : word.toLatin1().toStdString();
    for (const std::string &s : m_hunspell->suggest(w)) {
        out << (utf8 ? QString::fromStdString(s) : QString::fromLatin1(s.data(), qsizetype(s.size())));
        if (out.size() >= kMaxSuggestions)
            break;
    }
    return out;
}

void TSpellChecker::IgnoreWord(const QString &word)
{
    // Two places: m_ignored lasts through a change of dictionary, m_known makes the rehighlight
    // below drop the marks straight away. The match is on the exact spelling, capitals included.
    m_ignored.insert(word);
    m_known.insert(word, true);
    rehighlight();
}

bool TSpellChecker::IsIdle() const
{
    return m_loader == nullptr && m_pending.isEmpty() && m_waitingBlocks.isEmpty();
}

QList<TSpellChecker::Word> TSpellChecker::splitWords(const QString &text)
{
    // Letters, with an apostrophe or hyphen between letters ("zo'n",
    // "e-mail"); a run that touches a digit is no word to check.
    QList<Word> words;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (!text[i].isLetter()) {
            ++i;
            continue;
        }
        int s = i;
        while (i < n) {
            if (text[i].isLetter() || text[i].isMark())
                ++i;
            else if ((isApostrophe(text[i]) || text[i] == u'-') && i + 1 < n && text[i + 1].isLetter())
                ++i;
            else
                break;
        }
        // In "zo'n 3de" the word "zo'n" is kept with start 0 and length 4. "de" starts at 6 right
        // after a digit and is dropped.
        const bool digitBefore = s > 0 && text[s - 1].isDigit();
        const bool digitAfter = i < n && text[i].isDigit();
        if (!digitBefore && !digitAfter)
            words.append({s, i - s});
        while (i < n && text[i].isDigit())
            ++i;
    }
    return words;
}

void TSpellChecker::highlightBlock(const QString &text)
{
    // While the dictionary is still loading the words are gathered all the same; setHunspell
    // starts the timer for them.
    if (!m_hunspell && !m_loader)
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    bool waiting = false;
    const QTextBlock block = currentBlock();
    int caret = -1; // the insertion point inside this paragraph
    if (m_editor) {
        const QTextCursor c = m_editor->textCursor();
        if (!c.hasSelection() && c.block() == block)
            caret = c.position() - block.position();
    }
    // Forgets the earlier word of this paragraph; the loop sets it again if the insertion point
    // still ends a word.
    if (m_typingBlock == block)
        m_typingWordEnd = -1;
    for (const Word &w : splitWords(text)) {
        // A word that ends at the insertion point may be unfinished, so it is neither marked nor
        // queued. Its end is remembered as a document position for cursorMoved.
        if (w.start + w.length == caret) {
            m_typingBlock = block;
            m_typingWordEnd = block.position() + caret;
            continue;
        }
        const QString word = text.mid(w.start, w.length);
        // Three outcomes: not in the table means queue it, false means underline it, true needs
        // nothing.
        const auto it = m_known.constFind(word);
        if (it == m_known.cend()) {
            waiting = true;
            if (!m_pendingSet.contains(word)) {
                m_pendingSet.insert(word);
                m_pending.append(word);
            }
        } else if (!it.value()) {
            setFormat(w.start, w.length, mark);
        }
    }
    if (waiting) {
        // Comparing with the last entry keeps repeated edits in one paragraph from adding it again
        // and again.
        if (m_waitingBlocks.isEmpty() || !(m_waitingBlocks.last() == block))
            m_waitingBlocks.append(block);
        if (m_hunspell && !m_timer.isActive())
            m_timer.start();
    }
}

void TSpellChecker::checkSlice()
{
    if (!m_hunspell) {
        m_timer.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool foundWrong = false;
    while (!m_pending.isEmpty() && clock.nsecsElapsed() < kSliceNs) {
        // Takes the newest word first, which also avoids shifting the rest of the list.
        const QString word = m_pending.takeLast();
        m_pendingSet.remove(word);
        const bool ok = IsCorrect(word);
        m_known.insert(word, ok);
        foundWrong = foundWrong || !ok;
    }
    // No signal is needed yet: the marks are drawn in the loop below, which sets foundWrong
    // itself.
    if (!m_pending.isEmpty())
        return; // the next pass goes on

    // Every word is known now: mark the paragraphs that waited, a few at a
    // time. A paragraph without a wrong word needs no new marks.
    while (!m_waitingBlocks.isEmpty() && clock.nsecsElapsed() < kSliceNs) {
        const QTextBlock block = m_waitingBlocks.takeFirst();
        // The paragraph may have been deleted, or the document replaced, while it waited.
        if (!block.isValid() || block.document() != document())
            continue;
        const QString text = block.text();
        bool hasWrong = false;
        // A word without a verdict counts as correct here, so it alone does not cause a new
        // highlighting.
        for (const Word &w : splitWords(text))
            if (!m_known.value(text.mid(w.start, w.length), true)) {
                hasWrong = true;
                break;
            }
        if (hasWrong) {
            rehighlightBlock(block);
            foundWrong = true;
        }
    }
    if (m_waitingBlocks.isEmpty() && m_pending.isEmpty())
        m_timer.stop();
    if (foundWrong)
        Q_EMIT MarksUpdated();
}

void TSpellChecker::cursorMoved()
{
    if (m_typingWordEnd < 0 || !m_editor)
        return;
    const QTextCursor c = m_editor->textCursor();
    if (c.position() == m_typingWordEnd && !c.hasSelection())
        return; // still typing that word
    // Copied and reset before rehighlightBlock, because highlightBlock may set both fields anew
    // for the word now at the insertion point.
    const QTextBlock block = m_typingBlock;
    m_typingWordEnd = -1;
    m_typingBlock = QTextBlock();
    if (block.isValid() && block.document() == document())
        rehighlightBlock(block);
}

// Goes by the stored verdicts, not by the drawn underline; a word not checked yet gives false.
// Both ends count: a word at offset 5 with length 4 is hit by offsets 5 to 9. start and end are
// document positions and are written only when the result is true.
bool TSpellChecker::IsMarkedAt(int position, int *start, int *end) const
{
    if (!document())
        return false;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    const QString text = block.text();
    const int offset = position - block.position();
    for (const Word &w : splitWords(text)) {
        if (offset < w.start || offset > w.start + w.length)
            continue;
        const auto it = m_known.constFind(text.mid(w.start, w.length));
        if (it == m_known.cend() || it.value())
            return false;
        if (start)
            *start = block.position() + w.start;
        if (end)
            *end = block.position() + w.start + w.length;
        return true;
    }
    return false;
}

// Returns null unless a word known to be wrong lies at the position. The caller takes over the
// menu; showPopup holds it in a unique_ptr.
QMenu *TSpellChecker::CreatePopup(const QPoint &viewportPos, QWidget *parent)
{
    if (!m_editor || !m_hunspell)
        return nullptr;
    const int pos = m_editor->cursorForPosition(viewportPos).position();
    int start = 0, end = 0;
    if (!IsMarkedAt(pos, &start, &end))
        return nullptr;
    // A cursor moves along with edits elsewhere in the document, so the selection still covers the
    // word when an item is chosen.
    QTextCursor word(document());
    word.setPosition(start);
    word.setPosition(end, QTextCursor::KeepAnchor);
    const QString text = word.selectedText();

    auto *menu = new QMenu(parent);
    QPointer<QTextEdit> editor = m_editor;
    for (const QString &s : Suggest(text)) {
        menu->addAction(s, this, [editor, word, s]() mutable {
            if (!editor)
                return;
            // Inserting replaces the selected word and leaves the cursor behind the new text,
            // where the editor's insertion point is then put.
            word.insertText(s);
            editor->setTextCursor(word);
        });
    }
    menu->addSeparator(); // the "-" item that ends the suggestions
    menu->addAction(QStringLiteral("Alles negeren"), this, [this, text] { IgnoreWord(text); });
    return menu;
}

bool TSpellChecker::DoAfterCreatePopup(QMenu *menu, bool cardEditMode)
{
    if (!menu)
        return false;
    // Outside card edit mode the menu is cut at the first separator. With three suggestions there
    // are five items; numbers 3 and 4, the separator and "Alles negeren", go and the suggestions
    // stay. Without suggestions nothing remains and the result is false.
    if (!cardEditMode) {
        const QList<QAction *> items = menu->actions();
        for (int i = 0; i + 1 < items.size(); ++i) {
            const QString caption = items[i]->text();
            if (caption == QLatin1String("-") || caption == QLatin1String("...")
                || (items[i]->isSeparator() && caption.isEmpty())) {
                for (int j = i; j < items.size(); ++j) {
                    menu->removeAction(items[j]);
                    // Actions owned by another object are taken off the menu but not deleted.
                    if (items[j]->parent() == menu)
                        delete items[j];
                }
                break;
            }
        }
    }
    return !menu->actions().isEmpty();
}

void TSpellChecker::showPopup(const QPoint &viewportPos, const QPoint &globalPos)
{
    std::unique_ptr<QMenu> menu(CreatePopup(viewportPos, m_editor));
    if (!menu)
        return;
    const bool editMode = m_session && m_session->CardEditMode();
    if (!DoAfterCreatePopup(menu.get(), editMode)) {
        // Told instead of opening an empty menu: the word is wrong but there is no suggestion to
        // show.
        SayPupil(QStringLiteral("Spelling"), QStringLiteral("Ik herken dit woord niet."));
        return;
    }
    menu->exec(globalPos);
}

bool TSpellChecker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && m_editor && watched == m_editor->viewport()) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        int start = 0, end = 0;
        const int pos = m_editor->cursorForPosition(e->pos()).position();
        if (m_hunspell && IsMarkedAt(pos, &start, &end)) {
            showPopup(e->pos(), e->globalPos());
            // Keeps the editor's standard context menu from opening over a marked word; elsewhere
            // the event goes on as usual.
            return true;
        }
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}
