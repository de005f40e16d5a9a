#pragma once
// Dutch spell checking in the editor with Hunspell. Unknown words get a wavy
// red underline drawn over the text (a highlighter format: it is not part of
// the document, not saved and does not mark the text changed). A right click
// on a marked word shows a popup with suggestions.
//
// Checking stays off the key-press path: a changed paragraph is only split
// into words and looked up in a cache; words not seen before are checked on
// a zero-interval timer in short slices, after which their paragraphs are
// marked. The dictionary is loaded on a worker thread, once per run: every
// checker shares it.
//
// Wiring in the main window (after the editor exists):
//   m_spell = new TSpellChecker(Editor, session, this);
// DoAfterCreatePopup trims the popup for pupils (outside the session's card
// edit mode); SayPupil is used when nothing is left. A dictionary that cannot
// be loaded is told once as a warning.
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <memory>

class Hunspell;
class TSession;
class QMenu;
class QTextEdit;
template<typename T> class QFutureWatcher;

class TSpellChecker : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // Starts loading the dictionary (see DefaultDictionary) and marks the
    // editor's document.
    TSpellChecker(QTextEdit *editor, TSession *session, QObject *parent = nullptr);
    ~TSpellChecker() override;

    // The Dutch dictionary: "hunspell\nl.aff"/"nl.dic" below the
    // installation folder when present, else the system's hunspell-nl.
    // Returns the .aff path; the .dic lies beside it.
    static QString DefaultDictionary();

    // Loads another dictionary (path of the .aff file), on a worker thread.
    void LoadDictionary(const QString &affPath);
    // Loads a dictionary at once; false when it cannot be read.
    bool LoadDictionaryNow(const QString &affPath);
    bool IsReady() const { return m_hunspell != nullptr; }
    // Why no dictionary could be loaded; empty when fine or still loading.
    QString ErrorText() const { return m_error; }

    // Spelling of one word, straight from the dictionary (the cache aside).
    bool IsCorrect(const QString &word) const;
    QStringList Suggest(const QString &word) const;
    // A word the pupil's teacher accepted for this run.
    void IgnoreWord(const QString &word);

    // True when nothing is waiting to be checked or marked.
    bool IsIdle() const;
    // Whether the word around a document position is marked; start/end get
    // its span.
    bool IsMarkedAt(int position, int *start = nullptr, int *end = nullptr) const;

    // The popup for a right click at a viewport position: suggestions, then
    // "-" and the checker's own commands. Null when the word there is not
    // marked.
    QMenu *CreatePopup(const QPoint &viewportPos, QWidget *parent = nullptr);
    // Trims the popup outside card edit mode: the first item whose caption
    // is "-" or "..." and everything after it go (the last item is not
    // tested). Returns false when nothing is left.
    static bool DoAfterCreatePopup(QMenu *menu, bool cardEditMode);


Q_SIGNALS:
    void DictionaryLoaded(bool ok);
    // Emitted after a slice of checking changed the marks.
    void MarksUpdated();

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Word
    {
        int start;
        int length;
    };
    static QList<Word> splitWords(const QString &text);
    void setHunspell(std::shared_ptr<Hunspell> h, const QString &error);
    void dropLoader();
    void checkSlice();
    void showPopup(const QPoint &viewportPos, const QPoint &globalPos);
    void cursorMoved();

    QPointer<QTextEdit> m_editor;
    QPointer<TSession> m_session;
    std::shared_ptr<Hunspell> m_hunspell;
    QFutureWatcher<std::shared_ptr<Hunspell>> *m_loader = nullptr;
    QString m_error;
    QString m_encoding;
    QHash<QString, bool> m_known;  // word -> correct
    QSet<QString> m_ignored;
    QStringList m_pending;         // words waiting for the dictionary
    QSet<QString> m_pendingSet;
    QList<QTextBlock> m_waitingBlocks;
    // The word being typed (it ends at the insertion point) is left alone
    // until the insertion point leaves it.
    QTextBlock m_typingBlock;
    int m_typingWordEnd = -1;
    QTimer m_timer;
};
