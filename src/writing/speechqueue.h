#pragma once
// The main window's speech queue: texts are spoken one after the other, and
// while the whole text (or the text from the current sentence on) is read
// aloud, the spoken word is marked in the editor.
//
// The main window makes one (TSpeechQueue(Editor, session, this)) and
// passes it as the TSpeechHost of the word help, the spelling notebook and
// the cell actions; the session's UseVoice and SpeakRightMouse are read when
// they matter. A new text calls ClearQueue(). The speech window
// TSpraakForm(m_speech, Editor) connects its five buttons to Tekst1Click,
// Ditwoord1Click, Dezezin1Click, Vanafhier1Click and Stop1Click.
// The queue itself watches the editor for the first key press (EditorTyped)
// and for the right mouse button (the word under the mouse is spoken when
// the session's SpeakRightMouse is on); do not connect TEditor::RightMouseDown as well.
// The mark is an extra selection of the editor. Code that sets extra
// selections of its own (a spell checker) appends Marking() to its list and
// reapplies on markingChanged(); the queue itself keeps other selections
// when it changes its mark.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

#include "writing/speechhooks.h"

class TSession;

class TSpeechQueue : public QObject, public TSpeechHost
{
    Q_OBJECT
public:
    // The prefix of entries spoken without marking, and the longest text
    // such an entry speaks.
    static const QString NoMarking;
    static constexpr int MaxUnmarkedLength = 25500;

    struct Entry
    {
        QString text;       // the text to speak (without the "nomarking:" prefix)
        bool marked = true; // spoken with word marking
        int startPos = 0;   // document position where a marked text begins
        quint64 id = 0;
    };

    TSpeechQueue(QTextEdit *editor, TSession *session, QObject *parent = nullptr);
    ~TSpeechQueue() override;

    // --- speech state ---------------------------------------------------------
    QList<Entry> SpeechQueue;   // the entry being spoken stays first until its end
    bool SpeechBusy = false;    // the engine has a text and has not ended it yet
    quint64 SpokenEntry = 0;    // id of the entry handed to the engine last
    bool MarkWords = false;     // the text being spoken is marked word by word
    int SpeechStartPos = 0;     // insertion point when the utterance began
    int MarkStart = 0;
    int MarkLength = 0;         // 0: nothing marked
    bool EditorTyped = false;   // a key has been pressed in the editor this run

    // The voice switch (the session's UseVoice): off, nothing is spoken.
    bool VoiceOn() const;
    // The pupil's setting: the right mouse button and "Woord" speak the word.
    bool SpeakRightMouse() const;

    // Adds an entry: "nomarking:" + text, or a text to speak with marking
    // from the start of the document.
    void Add(const QString &entry) override;
    // Adds a text to speak with marking, beginning at document position startPos.
    void AddMarked(const QString &text, int startPos);
    // Adds one "nomarking:" entry per word of the text (a hyphen separates
    // words); the caller then calls SpeakNext.
    void QueueWordsSeparately(const QString &text) override;
    // Drops what is waiting; an utterance that sounds goes on.
    void ClearQueue();

    // The mark as extra selections of the editor (empty when nothing is marked).
    QList<QTextEdit::ExtraSelection> Marking() const;

    // The sentence at the insertion point (not trimmed) and where it starts.
    static QString SentenceAt(const QString &text, int pos, int *start = nullptr);
    // The word at a position of the text (word characters on both sides).
    static QString WordAt(const QString &text, int pos);
    // The document's plain text as it is spoken: pictures count as spaces.
    QString DocumentText() const;

public Q_SLOTS:
    // Starts the first entry when the engine is free.
    void SpeakNext() override;
    // The speaking commands; each gives the focus back to the editor.
    void Tekst1Click();
    void Ditwoord1Click();
    void Dezezin1Click();
    void Vanafhier1Click();
    void Stop1Click();
    // As Stop1Click.
    void Stop() override { Stop1Click(); }
    // The right mouse button went down at a viewport position of the editor.
    void EditorMouseDown(const QPoint &viewportPos);

Q_SIGNALS:
    void markingChanged();
    void speechStarted();
    void wordStep();
    void speechEnded();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void onOpen();
    void onDone();
    void onClose();
    void clearMark();
    void setMark(int start, int length);
    void applyMarking();
    void setInsertionPoint(int pos);
    void hideCaret();
    void showCaret();
    void focusEditor();
    bool editorEmpty() const;

    QPointer<QTextEdit> m_editor;
    QPointer<TSession> m_session;
    QTextCursor m_walk;          // where the next word step starts
    QTextCursor m_mark;          // the marked word, kept in step with edits
    bool m_markedUtterance = false;
    int m_caretWidth = 1;
    quint64 m_nextId = 1;
};
