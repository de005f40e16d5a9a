#pragma once
// What happens when the pupil finishes a word: speaking the word and the
// sentence, revealing secret words, refreshing the word counter and putting
// the word's picture into the text (automatic pictures).
//
// Wiring in the main window:
//   m_completion = new TWordCompletion(editor, session, this);
//   m_completion->Speech = {add-to-SpeechQueue, SpeakNext, Stop1Click, QueueWordsSeparately};
//   m_completion->RevealSecretWord = [..](const QString &w) { cellActions->RevealSecretWord(w); };
//   m_completion->UpdateWordCounter = [..] { cellActions->UpdateWordCounter(); };
// and keep the two card flags and AutoPictureFolder (card load) up to date;
// the pupil's settings are read from the session. The editor's AfterCompleteWord
// signal is connected by the constructor, and it watches the editor's
// keys for the word counter (Space and Enter pressed, Backspace and Delete
// released). The card's Enter button (cards/cellactions.h) calls
// EditorAfterCompleteWordEvent(QChar(13)) itself.
#include "platform/editorwords.h"
#include "writing/speechhooks.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TSession;
class QImage;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class TEditor;

// Number of words for the word counter: runs of characters none of which is
// a control character, space, "!", ",", "." or "?".
int CountWords(const QString &text);

class TWordCompletion : public QObject
{
    Q_OBJECT
public:
    // Reads the pupil's settings (SpeakEveryWord, SpeakEverySentence,
    // InsertImages) from the session when a word is finished.
    TWordCompletion(TEditor *editor, TSession *session, QObject *parent = nullptr);

    // The card's settings (set when a card is loaded or its properties change).
    bool CardNoWordSpeech = false;
    bool CardNoSentenceSpeech = false;
    // Folder of the automatic pictures (native path).
    QString AutoPictureFolder;

    TSpeechHooks Speech;
    std::function<void(const QString &word)> RevealSecretWord;
    std::function<void()> UpdateWordCounter;
    // The automatic pictures switch (the session's InsertImages).
    bool InsertImages() const;

    // The word-completion event: d is the delimiter about to be typed.
    void EditorAfterCompleteWordEvent(QChar d);

    // The file of a word's automatic picture in folder: word.bmp before
    // word.jpg, the name matched without regard to letter case when the
    // file system counts it. Empty when there is none.
    static QString FindAutoPicture(const QString &folder, const QString &word);
    // Inserts a space and the picture at the insertion point, at the
    // picture's size on the screen. False when there is no picture or it
    // cannot be read (then the reason is shown and nothing is inserted).
    bool InsertAutoPicture(const QString &word);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void countWords();
    void revealSecretWord(const QString &word);

    QPointer<TEditor> m_editor;
    QPointer<TSession> m_session;
};
