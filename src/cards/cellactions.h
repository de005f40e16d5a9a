#pragma once
// What a cell of the shown language card does for the pupil: a left click
// inserts its text or picture, speaks, plays a sound or a film, opens a
// template, an internet page, a picture folder or another card; a right
// click speaks its text or plays its sound. Also the secret-word and
// word-counter cells and the card's Enter and Backspace buttons.
//
// Wiring in the main window (after the card panel, editor, speech queue and
// word completion exist):
//   m_cells = new TCellActions(cardPanel, Editor, session, *m_speech, this);
//   m_cells->Completion = m_completion;           // for the Enter button
//   m_cells->Host.AskSaveText = ...; Host.NewText = ...; (see THost)
// The pupil's SpeakEveryWord and card edit mode are read from the session.
//   m_cells->Attach(false);   // cell clicks, Enter and Backspace buttons
// DownCell (card editing) calls RightClickCell on a right press outside card
// edit mode. The cursor a cell shows comes from the card format
// (CountCellActions/CellCursor).
#include "core/messages.h"
#include "writing/wordcompletion.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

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

class TCellActions : public QObject
{
    Q_OBJECT
public:
    // What the activation needs from the main window and from the parts
    // that show texts, films and picture folders. A routine left empty does
    // nothing (and a question left empty answers no); in a Debug build it
    // says so in the log, since the program connects every one.
    struct THost
    {
        std::function<bool()> AskSaveText;          // the save question; false = stay
        std::function<void()> NewText;              // close the text as for a new one
        std::function<void(const QString &path)> OpenTextWithCard; // a text and the card it names
        std::function<void()> UpdateCaption;
        // The example window; TExampleForm shown modally by default.
        std::function<void(const QString &path)> ShowExampleText;
        std::function<void(const QString &path)> PlayFilm;         // the film player
        std::function<void()> btOpenTextClick;      // the text picker
        std::function<void()> btNewText;
        std::function<void()> btOpenPictureMapClick;
        // Opens an internet address in the window mode of the other links.
        std::function<void(const QString &url)> OpenInternetAddress;
        // Plays a sound file asynchronously; Qt Multimedia by default.
        std::function<void(const QString &path)> PlaySound;
        // Whether the computer has a sound output to play on; asked before
        // every sound (Qt Multimedia's device list by default).
        std::function<bool()> HasSoundOutput;
        // An error for the user (caption "Fout", button OK); the message service by default.
        std::function<void(const QString &message)> ShowError;
    };

    TCellActions(TCardPanel *panel, TEditor *editor, TSession *session, TSpeechHost &speech,
                 QObject *parent = nullptr);
    ~TCellActions() override;

    THost Host;
    QPointer<TWordCompletion> Completion;
    // Whether Shift is held when the posted click arrives (the keyboard by default).
    std::function<bool()> ShiftHeld;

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
    void playSound(const QString &path);
    // Tells the pupil once per login that no sound can be played.
    void soundFailed();
    void showError(const QString &message);
    bool cardEditMode() const;
    bool askSaveText();
    template <typename Hook, typename... Args>
    static void callHook(const Hook &hook, const char *name, Args &&...args)
    {
        if (hook)
            hook(std::forward<Args>(args)...);
        else
            ReportUnconnectedHook(name);
    }

    QPointer<TCardPanel> m_panel;
    QPointer<TEditor> m_editor;
    QPointer<TSession> m_session;
    TSpeechHost &m_speech;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    bool m_soundFailureTold = false;
};

// The message a pupil gets, once per login, when a sound cannot be played.
inline const QString kNoSoundCaption = QStringLiteral("Geluid");
inline const QString kNoSoundMessage = QStringLiteral("Deze computer kan nu geen geluid laten horen.");
// The message when no web browser opens an internet address.
inline const QString kNoInternetCaption = QStringLiteral("Internet");
inline const QString kNoInternetMessage =
    QStringLiteral("Ik kan het internet niet openen op deze computer. Vraag het aan je juf of meester.");
