#include "writing/spellingnotebook.h"

#include "core/session.h"

#include "platform/editor.h"
#include "platform/editorwords.h"
#include "writing/phonetic.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kWordOffset = 5;  // unused characters in front of each word list entry
constexpr int kMaxWordLength = 50;
constexpr int kPrefixLevels = 3;

QStringView entryWord(const QString &line)
{
    if (line.size() <= kWordOffset)
        return {};
    return QStringView(line).sliced(kWordOffset, qMin(kMaxWordLength, line.size() - kWordOffset));
}

quint64 prefixId(QStringView prefix, bool lower)
{
    quint64 id = quint64(prefix.size()) << 48;
    for (int i = 0; i < prefix.size(); ++i) {
        const QChar c = lower ? prefix[i].toLower() : prefix[i];
        id |= quint64(c.unicode()) << (32 - 16 * i);
    }
    return id;
}

} // namespace

void TSpellingNotebook::PrefixIndex::clear()
{
    groups.clear();
    count = 0;
    source = nullptr;
}

void TSpellingNotebook::PrefixIndex::add(int i, QStringView text, bool lower)
{
    const int levels = qMin<int>(kPrefixLevels, text.size());
    for (int l = 1; l <= levels; ++l)
        groups[prefixId(text.first(l), lower)].append(i);
}

const QVector<int> *TSpellingNotebook::PrefixIndex::find(QStringView prefix) const
{
    const auto it = groups.constFind(prefixId(prefix.first(qMin<int>(kPrefixLevels, prefix.size())), false));
    return it == groups.cend() ? nullptr : &it.value();
}

TSpellingNotebook::TSpellingNotebook(QListWidget *lbSpellingschrift, TSession *session, TSpeechHost &speech,
                                     QObject *parent)
    : QObject(parent)
    , m_list(lbSpellingschrift)
    , m_speech(speech)
    , m_session(session)
{
    if (m_list)
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { btWoordenboekClick(); });
}

int TSpellingNotebook::MaxSuggestions() const
{
    return m_session ? m_session->MaxSuggestions() : 0;
}

int TSpellingNotebook::SuggestWordsAtLength() const
{
    return m_session ? m_session->SuggestWordsAtLength() : 0;
}

void TSpellingNotebook::Clear()
{
    if (m_list)
        m_list->clear();
}

void TSpellingNotebook::SetLists(const QStringList *wordList, const QStringList *phoneticKeys,
                                 const QStringList *exceptions)
{
    m_words = wordList;
    m_keys = phoneticKeys;
    m_exceptions = exceptions;
    ResetIndex();
}

void TSpellingNotebook::ResetIndex()
{
    m_wordIndex.clear();
    m_keyIndex.clear();
}

namespace {
// Words added to the search index in one idle pass.
constexpr int kWordsPerPass = 4000;
} // namespace

void TSpellingNotebook::SyncIndex()
{
    if (!m_words || !m_keys)
        return;
    // The keys come in idle time; the words are all there from the start
    // and are indexed a chunk per idle pass (at least as far as the keys),
    // so no pass is long.
    const int n = int(m_words->size());
    const int keyed = int(qMin(m_words->size(), m_keys->size()));
    syncKeys(keyed);
    const int indexed = m_wordIndex.source == m_words ? m_wordIndex.count : 0;
    syncWords(qMin(n, qMax(keyed, indexed + kWordsPerPass)));
}

void TSpellingNotebook::syncWords(int upTo) const
{
    if (m_wordIndex.source != m_words || m_wordIndex.count > m_words->size()) {
        m_wordIndex.clear();
        m_wordIndex.source = m_words;
    }
    for (int i = m_wordIndex.count; i < upTo; ++i)
        m_wordIndex.add(i, entryWord(m_words->at(i)), false);
    m_wordIndex.count = qMax(m_wordIndex.count, upTo);
}

void TSpellingNotebook::syncKeys(int upTo) const
{
    if (m_keyIndex.source != m_keys || m_keyIndex.count > m_keys->size()) {
        m_keyIndex.clear();
        m_keyIndex.source = m_keys;
    }
    for (int i = m_keyIndex.count; i < upTo; ++i)
        m_keyIndex.add(i, m_keys->at(i), true);
    m_keyIndex.count = qMax(m_keyIndex.count, upTo);
}

void TSpellingNotebook::SetEditor(TEditor *editor)
{
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (editor)
        connect(editor, &TEditor::KeyReleased, this, [this](int key, Qt::KeyboardModifiers mods) {
            // Releasing Alt itself still counts as a release with Alt held.
            if (!(mods & Qt::AltModifier) && key != Qt::Key_Alt && key != Qt::Key_AltGr)
                UpdateSuggestions();
        });
}

void TSpellingNotebook::SetButtons(QAbstractButton *btSpeakWordSpellingSchrift,
                                   QAbstractButton *sbFoneticCheck)
{
    m_btSpeak = btSpeakWordSpellingSchrift;
    m_sbFonetic = sbFoneticCheck;
    if (m_btSpeak) {
        m_btSpeak->setToolTip(QStringLiteral("Spreek dit woord uit"));
        m_btSpeak->setEnabled(m_list && m_list->count() > 0);
        connect(m_btSpeak, &QAbstractButton::clicked, this,
                &TSpellingNotebook::btSpeakWordSpellingSchriftClick);
    }
    if (m_sbFonetic) {
        m_sbFonetic->setCheckable(true);
        m_sbFonetic->setChecked(m_phoneticHelp);
        connect(m_sbFonetic, &QAbstractButton::clicked, this, &TSpellingNotebook::sbFoneticCheckClick);
    }
    updateHint();
}

void TSpellingNotebook::SetHeading(QWidget *pnSpellingsSchrift, QWidget *pnHelpWindows, QWidget *lbPlaatjes)
{
    m_heading = pnSpellingsSchrift;
    m_helpWindows = pnHelpWindows;
    m_pictures = lbPlaatjes;
    if (pnSpellingsSchrift) {
        pnSpellingsSchrift->installEventFilter(this);
        for (QLabel *label : pnSpellingsSchrift->findChildren<QLabel *>())
            label->installEventFilter(this);
    }
}

void TSpellingNotebook::SetPhoneticHelp(bool on)
{
    m_phoneticHelp = on;
    if (m_sbFonetic)
        m_sbFonetic->setChecked(on);
    updateHint();
}

void TSpellingNotebook::updateHint()
{
    if (m_sbFonetic)
        m_sbFonetic->setToolTip(m_phoneticHelp ? QStringLiteral("Extra hulp bij spellingfouten uit")
                                               : QStringLiteral("Extra hulp bij spellingfouten aan"));
}

QStringList TSpellingNotebook::Suggestions(const QString &word) const
{
    QStringList out;
    if (!m_words)
        return out;
    // The limit is tested after each word offered, so at least one is offered.
    const int limit = qMax(1, MaxSuggestions());
    const bool phonetic = m_phoneticHelp && m_keys;

    // Entries are searched from the end of the list. Words that begin with
    // the typed word come from the whole list; words that sound like it
    // only from the entries whose key the idle time has computed so far.
    const int n = m_words->size();
    const int keyed = phonetic ? qMin(m_keys->size(), n) : 0;
    QString key;
    bool keyUsable = false; // a key with capitals never equals a lower-cased one
    if (phonetic) {
        key = PhoneticKey(word);
        keyUsable = !key.isEmpty() && key == key.toLower();
    }

    // The typed word itself first, then the words that begin with it, then
    // those that only sound like it; each group from the end of the list.
    // A word the list writes with a capital is a name: offered only when the
    // pupil typed a capital too.
    const bool typedCapital = !word.isEmpty() && word.at(0).isUpper();
    QStringList exact, prefix, sounds;
    auto offer = [&](int i) {
        const QStringView candidate = entryWord(m_words->at(i));
        if (candidate.isEmpty() || (!typedCapital && candidate.at(0).isUpper()))
            return;
        if (candidate.startsWith(word)) {
            if (candidate.size() == word.size())
                exact.append(candidate.toString());
            else if (prefix.size() < limit)
                prefix.append(candidate.toString());
        } else if (keyUsable && i < keyed && sounds.size() < limit
                   && QStringView(m_keys->at(i)).startsWith(key, Qt::CaseInsensitive)) {
            sounds.append(candidate.toString());
        }
    };

    if (word.isEmpty()) {
        for (int i = n - 1; i >= 0 && prefix.size() < limit; --i)
            offer(i);
    } else {
        // Without the help every word is indexed now; with it, the index
        // grows in idle time and the words beyond it are looked at one by
        // one (they come last in the list, so first in each group).
        syncWords(phonetic ? keyed : n);
        if (phonetic)
            syncKeys(keyed);
        for (int i = n - 1; i >= m_wordIndex.count; --i)
            if (entryWord(m_words->at(i)).startsWith(word))
                offer(i);
        static const QVector<int> none;
        const QVector<int> &wg = [&]() -> const QVector<int> & {
            const QVector<int> *g = m_wordIndex.find(word);
            return g ? *g : none;
        }();
        const QVector<int> &kg = [&]() -> const QVector<int> & {
            const QVector<int> *g = keyUsable ? m_keyIndex.find(key) : nullptr;
            return g ? *g : none;
        }();
        // Walk both groups downwards together, each entry once.
        int a = wg.size() - 1;
        int b = kg.size() - 1;
        while (a >= 0 || b >= 0) {
            const int ia = a >= 0 ? wg[a] : -1;
            const int ib = b >= 0 ? kg[b] : -1;
            const int i = qMax(ia, ib);
            if (ia == i)
                --a;
            if (ib == i)
                --b;
            if (i < n)
                offer(i);
        }
    }
    // The limit counts every word offered, so at least one is offered.
    out = exact + prefix + sounds;
    if (out.size() > limit)
        out.resize(limit);

    if (phonetic && m_exceptions) {
        for (const QString &line : *m_exceptions) {
            const int eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            if (QStringView(line).first(eq).compare(word, Qt::CaseInsensitive) == 0) {
                out.append(line.mid(eq + 1));
                break;
            }
        }
    }
    return out;
}

void TSpellingNotebook::UpdateSuggestions()
{
    if (!m_list)
        return;
    m_list->clear();
    QString word;
    if (m_editor)
        word = WordBefore(m_editor->document(), m_editor->textCursor().position());
    if (word.size() >= SuggestWordsAtLength()) {
        const QStringList items = Suggestions(word);
        m_list->addItems(items);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    if (m_btSpeak)
        m_btSpeak->setEnabled(m_list->count() > 0);
}

void TSpellingNotebook::btWoordenboekClick()
{
    if (!m_list || !m_editor)
        return;
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    QString entry = item->text();

    QTextDocument *doc = m_editor->document();
    const int pos = m_editor->textCursor().position();
    int start = pos, end = pos;
    WholeWordAt(doc, pos, &start, &end);
    if (!entry.isEmpty() && entry[0] >= u'a' && entry[0] <= u'z' && StartsSentence(doc, end))
        entry[0] = entry[0].toUpper();

    m_editor->setFocus();
    QTextCursor c = m_editor->textCursor();
    c.beginEditBlock();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.insertText(entry);
    c.endEditBlock();
    // When the word was taken from before a typed delimiter, typing goes on
    // after that delimiter.
    if (pos > end)
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, pos - end);
    m_editor->setTextCursor(c);
}

void TSpellingNotebook::btSpeakWordSpellingSchriftClick()
{
    if (!m_list)
        return;
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected() || item->text().isEmpty())
        return;
    m_speech.Stop();
    m_speech.Say(QStringLiteral("nomarking:") + item->text());
}

void TSpellingNotebook::sbFoneticCheckClick()
{
    if (m_sbFonetic)
        m_phoneticHelp = m_sbFonetic->isChecked();
    updateHint();
    UpdateSuggestions();
}

void TSpellingNotebook::pnSpellingsSchriftDblClick()
{
    if (!m_list || !m_heading || !m_helpWindows)
        return;
    const int listHeight = qMax(1, m_helpWindows->height() - 2 * m_heading->height() - 6);
    // When a splitter holds the notebook and the picture list, the space
    // moves between its panes, so the pupil can drag it back later.
    if (m_pictures) {
        for (QWidget *w = m_list->parentWidget(); w; w = w->parentWidget()) {
            auto *splitter = qobject_cast<QSplitter *>(w);
            if (!splitter || !splitter->isAncestorOf(m_pictures))
                continue;
            int listPane = -1, picturePane = -1;
            for (int i = 0; i < splitter->count(); ++i) {
                QWidget *pane = splitter->widget(i);
                if (pane == m_list || pane->isAncestorOf(m_list))
                    listPane = i;
                if (pane == m_pictures || pane->isAncestorOf(m_pictures))
                    picturePane = i;
            }
            if (listPane < 0 || picturePane < 0 || listPane == picturePane)
                break;
            m_pictures->setMinimumHeight(1);
            QList<int> sizes = splitter->sizes();
            const int rest = sizes[picturePane] - m_pictures->height() + 1; // its heading stays
            sizes[listPane] += sizes[picturePane] - rest;
            sizes[picturePane] = rest;
            splitter->setSizes(sizes);
            return;
        }
        m_pictures->setFixedHeight(1);
    }
    m_list->setFixedHeight(listHeight);
}

bool TSpellingNotebook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_heading
        && (watched == m_heading.data() || qobject_cast<QLabel *>(watched))) {
        pnSpellingsSchriftDblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
