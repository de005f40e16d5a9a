#pragma once
// The spelling notebook beside the editor: words from the word list that
// begin like the word being typed or, with the phonetic help on, sound like
// it; a double click puts the chosen word into the text.
//
// The main window makes it with its list, the session and the speech queue
// (the "speak" button stops what sounds and says the chosen word), then
// gives it the word lists (SetLists), the editor, whose key releases without
// Alt refill it (SetEditor), its buttons and its heading.
// MaxSuggestions and SuggestWordsAtLength are the session's pupil settings.
// While the phonetic key list grows in idle time, calling SyncIndex() after
// each new key keeps the search index complete, so no key release has to
// catch up.
#include "writing/speechhooks.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QAbstractButton;
class QListWidget;
class QWidget;
class TEditor;
class TSession;

class TSpellingNotebook : public QObject
{
    Q_OBJECT
public:
    TSpellingNotebook(QListWidget *lbSpellingschrift, TSession *session, TSpeechHost &speech,
                      QObject *parent = nullptr);

    // The main window's lists; they must outlive the notebook. Word list
    // lines hold five unused characters and then the word; entry i of the
    // key list is the phonetic key of word i; exception lines are
    // "typed=offered".
    void SetLists(const QStringList *wordList, const QStringList *phoneticKeys,
                  const QStringList *exceptions);
    // Forget the search index, after the main window loaded other lists.
    void ResetIndex();
    // Brings the search index up to the lists' current length.
    void SyncIndex();

    void SetEditor(TEditor *editor);
    void SetButtons(QAbstractButton *btSpeakWordSpellingSchrift, QAbstractButton *sbFoneticCheck);
    // A double click on the heading (or a label on it) enlarges the notebook.
    void SetHeading(QWidget *pnSpellingsSchrift, QWidget *pnHelpWindows, QWidget *lbPlaatjes);

    // The pupil's settings, from the session.
    int MaxSuggestions() const;
    int SuggestWordsAtLength() const;

    bool PhoneticHelp() const { return m_phoneticHelp; }
    void SetPhoneticHelp(bool on);

    // The words offered for a typed word, in the order shown.
    QStringList Suggestions(const QString &word) const;

    // Refills the list for the word at the editor's insertion point.
    void UpdateSuggestions();
    // Empties the list (a new text).
    void Clear();
    // Puts the selected entry in place of the word at the insertion point.
    void btWoordenboekClick();
    void btSpeakWordSpellingSchriftClick();
    void sbFoneticCheckClick();
    void pnSpellingsSchriftDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Entries grouped by their first one, two and three characters; each
    // group holds entry numbers in ascending order.
    struct PrefixIndex
    {
        QHash<quint64, QVector<int>> groups;
        int count = 0;
        const void *source = nullptr;
        void clear();
        void add(int i, QStringView text, bool lower);
        const QVector<int> *find(QStringView prefix) const;
    };

    void syncWords(int upTo) const;
    void syncKeys(int upTo) const;
    void updateHint();

    QPointer<QListWidget> m_list;
    TSpeechHost &m_speech;
    QPointer<TSession> m_session;
    QPointer<TEditor> m_editor;
    QPointer<QAbstractButton> m_btSpeak;
    QPointer<QAbstractButton> m_sbFonetic;
    QPointer<QWidget> m_heading;
    QPointer<QWidget> m_helpWindows;
    QPointer<QWidget> m_pictures;
    const QStringList *m_words = nullptr;
    const QStringList *m_keys = nullptr;
    const QStringList *m_exceptions = nullptr;
    bool m_phoneticHelp = true;
    mutable PrefixIndex m_wordIndex;
    mutable PrefixIndex m_keyIndex;
};
