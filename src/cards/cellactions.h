#pragma once
// What a cell of the shown language card does for the pupil: a left click
// inserts its text or picture, speaks, plays a sound or a film, opens a
// template, an internet page, a picture folder or another card; a right
// click speaks its text or plays its sound. Also the secret-word and
// word-counter cells and the card's Enter and Backspace buttons.
//
// The main window makes it with the card panel, the editor, the session,
// its TCellActionsHost and the word completion, then calls Attach. The
// pupil's SpeakEveryWord and card edit mode are read from the session. The
// cursor a cell shows comes from the card format (CountCellActions/CellCursor).
#include "core/messages.h"
#include "writing/wordcompletion.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QPushButton;
class TCardPanel;
class TEditor;
class TSession;
class TWordBankCell;

// The example window of a cell's template: the text to look at, read-only,
// with an "OK" button; the pupil's own text is not touched.
class TExampleForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExampleForm(QWidget *parent = nullptr);
    // Reads the text and puts the insertion point at its start. False with
    // a Dutch reason when the file is missing or cannot be read.
    bool LoadText(const QString &path, QString *error);

    TEditor *Editor = nullptr;
    QPushButton *btOk = nullptr;
    static constexpr int PageWidthTwips = 10550;
};

// What the activation needs from the main window and from the parts that
// show texts, films and picture folders.
class TCellActionsHost
{
public:
    virtual ~TCellActionsHost();
    // The save question for the pupil's text; false = stay.
    virtual bool AskSaveText() = 0;
    // Closes the text as for a new one.
    virtual void NewText() = 0;
    // Opens a text and the card it names.
    virtual void OpenTextWithCard(const QString &path) = 0;
    virtual void UpdateCaption() = 0;
    // The example window of a template (ShowExampleText below).
    virtual void ShowExampleText(const QString &path) = 0;
    virtual void PlayFilm(const QString &path) = 0;
    // The text picker, a new text and the choice of a picture folder.
    virtual void ChooseAndOpenText() = 0;
    virtual void NewTextClick() = 0;
    virtual void ChooseOtherPictureFolder() = 0;
    // Opens an internet address in the window mode of the other links
    // (OpenInternetAddress below).
    virtual void OpenInternetAddress(const QString &url) = 0;
    // Plays a sound file without waiting for it (a TCellSound).
    virtual void PlaySound(const QString &path) = 0;
    // In card edit mode: whether the click that arrives follows the cell's
    // card link (a Shift click on the current cell).
    virtual bool ShiftClickFollowsLink() const = 0;
};

// Shows a template in the example window, modally; a missing or unreadable
// file is an error for the user.
void ShowExampleText(QWidget *parent, const QString &path);
// Opens an internet address with the desktop's browser; without one the
// pupil is told.
void OpenInternetAddress(const QString &url);

// The sound of the cells: plays a file without waiting for it. Without a
// sound output (or when playing fails) nothing is started and the pupil is
// told once per login; a missing file is not reported.
class TCellSound : public QObject
{
    Q_OBJECT
public:
    explicit TCellSound(TSession *session, QObject *parent = nullptr);
    void Play(const QString &path);

protected:
    // Whether the computer has a sound output to play on; asked before
    // every sound.
    virtual bool HasSoundOutput() const;

private:
    void failed();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    bool m_failureTold = false;
};

class TCellActions : public QObject
{
    Q_OBJECT
public:
    // The word completion (may be null) is told about the Enter button.
    TCellActions(TCardPanel *panel, TEditor *editor, TSession *session, TCellActionsHost &host,
                 TSpeechHost &speech, TWordCompletion *completion = nullptr, QObject *parent = nullptr);
    ~TCellActions() override;

    // Connects the panel's cell clicks and its Enter and Backspace buttons.
    // With handlePresses, a left press outside card edit mode makes the
    // cell current and a right press runs RightClickCell; leave it off once
    // DownCell of the card editing does that.
    void Attach(bool handlePresses = true);

    // OnClick of a cell: the activation runs later, from the event queue,
    // after the mouse handling of the click has finished.
    void ClickCell(TWordBankCell *sender);
    // The posted click (parameter 1): outside card edit mode the current
    // cell's actions, in card edit mode the Shift click that follows the
    // card link. Parameter 2 restores the minimised program.
    void HandleCellClickMessage(int parameter);
    // The left-click actions of the current cell, in their fixed order.
    void ActivateCell();
    // A right press on a cell outside card edit mode.
    void RightClickCell(TWordBankCell *cell);
    // Shows a finished word on the secret-word cells whose alternative text
    // is that word (letter case aside).
    void RevealSecretWord(const QString &word);
    // The word-counter cell shows the number of words in the text.
    void UpdateWordCounter();

    void btEntereClick();
    void btBackSpaceClick();

    // The address a cell's "hyperlink" opens: as written, with "http://" in
    // front only when it names no scheme.
    static QString InternetAddress(const QString &stored);

Q_SIGNALS:
    // After ActivateCell has run all its steps (tests and the demo wait on it).
    void CellActivated();

private:
    bool cardEditMode() const;

    TCellActionsHost &m_host;
    QPointer<TCardPanel> m_panel;
    QPointer<TEditor> m_editor;
    QPointer<TSession> m_session;
    TSpeechHost &m_speech;
    QPointer<TWordCompletion> m_completion;
};

// The message a pupil gets, once per login, when a sound cannot be played.
inline const QString kNoSoundCaption = QStringLiteral("Geluid");
inline const QString kNoSoundMessage = QStringLiteral("Deze computer kan nu geen geluid laten horen.");
// The message when no web browser opens an internet address.
inline const QString kNoInternetCaption = QStringLiteral("Internet");
inline const QString kNoInternetMessage =
    QStringLiteral("Ik kan het internet niet openen op deze computer. Vraag het aan je juf of meester.");
