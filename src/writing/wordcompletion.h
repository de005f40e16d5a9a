#pragma once
// What happens when the pupil finishes a word: speaking the word and the
// sentence, revealing secret words, refreshing the word counter and putting
// the word's picture into the text (automatic pictures).
//
// The constructor takes the speech queue and the host that shows the card's
// secret words and word counter. The pupil's settings, the shown card's
// speech flags and the folder of the automatic pictures are read from the
// session when a word is finished. The constructor connects the editor's
// AfterCompleteWord signal and watches the editor's keys for the word
// counter (Space and Enter pressed, Backspace and Delete released). The
// card's Enter button (cards/cellactions.h) calls
// EditorAfterCompleteWordEvent(QChar(13)) itself.
#include "platform/editorwords.h"
#include "writing/speechhooks.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class TSession;
class QImage;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class TEditor;

// Number of words for the word counter: runs of characters none of which is
// a control character, space, "!", ",", "." or "?".
int CountWords(const QString &text);

// What a finished word changes on the shown card.
class TWordCompletionHost
{
public:
    virtual ~TWordCompletionHost() = default;
    // Shows the word on the secret-word cells that hide it.
    virtual void RevealSecretWord(const QString &word) = 0;
    // The word-counter cell shows the number of words in the text.
    virtual void UpdateWordCounter() = 0;
};

class TWordCompletion : public QObject
{
    Q_OBJECT
public:
    // Reads the pupil's settings (SpeakEveryWord, SpeakEverySentence,
    // InsertImages), the card's CardNoWordSpeech and CardNoSentenceSpeech
    // and the AutoPictureFolder from the session when a word is finished.
    TWordCompletion(TEditor *editor, TSession *session, TSpeechHost &speech, TWordCompletionHost &host,
                    QObject *parent = nullptr);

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

    QPointer<TEditor> m_editor;
    QPointer<TSession> m_session;
    TSpeechHost &m_speech;
    TWordCompletionHost &m_host;
};
