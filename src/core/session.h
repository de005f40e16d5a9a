#pragma once
// The state the whole program shares: teacher mode and card edit mode, the
// logged-in pupil and their settings, the current picture folder and the
// last opened card. There is one session per main window; every component
// that needs a piece of it reads it here and listens to its changed signal.
// Widgets show the session and change it through its setters; no state lives
// in button tags or copied flags.
#include <QObject>
#include <QString>

// The pupil's settings that the program acts on (table "psettings").
struct TPupilSettings
{
    bool SpeakEveryWord = false;      // speak each finished word
    bool SpeakEverySentence = false;  // speak each finished sentence
    bool SpeakRightMouse = false;     // a right click (and "Woord") speaks the word
    int SuggestWordsAtLength = 0;     // spelling notebook: from this word length
    int MaxSuggestions = 0;           // spelling notebook: at most this many
    bool UseVoice = false;            // the voice switch
    bool InsertImages = false;        // automatic pictures
    bool UseWindowsDialogs = false;   // the system's file dialogs for texts

    // A record that holds no value: everything off, as a new "psettings"
    // record reads.
    static TPupilSettings NewRecord() { return {}; }
    // What the program starts with before anybody has logged in: the voice
    // and automatic-picture switches on (as the main window first shows
    // them), everything else as a new record reads, so nothing is spoken by
    // itself. A pupil's login brings that pupil's stored settings.
    static TPupilSettings StartDefaults();

    bool operator==(const TPupilSettings &) const = default;
};

// The pupil who is logged in (all empty / 0 before a login and for the
// teacher account).
struct TPupil
{
    int PupilNo = 0;
    int PupilMapNo = 0;
    QString FirstName;
    QString UserFolder;   // native path; empty when none

    bool operator==(const TPupil &) const = default;
};

class TSession : public QObject
{
    Q_OBJECT
public:
    explicit TSession(QObject *parent = nullptr);

    bool TeacherMode() const { return m_teacherMode; }
    void SetTeacherMode(bool on);
    // Card edit mode exists only inside teacher mode: leaving teacher mode
    // switches it off first.
    bool CardEditMode() const { return m_cardEditMode; }
    void SetCardEditMode(bool on);
    bool TeacherPasswordGiven() const { return m_teacherPasswordGiven; }
    void SetTeacherPasswordGiven(bool given) { m_teacherPasswordGiven = given; }

    const TPupil &Pupil() const { return m_pupil; }
    void SetPupil(const TPupil &pupil);

    const TPupilSettings &Settings() const { return m_settings; }
    void SetSettings(const TPupilSettings &settings);
    bool SpeakEveryWord() const { return m_settings.SpeakEveryWord; }
    bool SpeakEverySentence() const { return m_settings.SpeakEverySentence; }
    bool SpeakRightMouse() const { return m_settings.SpeakRightMouse; }
    int SuggestWordsAtLength() const { return m_settings.SuggestWordsAtLength; }
    int MaxSuggestions() const { return m_settings.MaxSuggestions; }
    bool UseVoice() const { return m_settings.UseVoice; }
    void SetUseVoice(bool on);
    bool InsertImages() const { return m_settings.InsertImages; }
    void SetInsertImages(bool on);
    bool UseWindowsDialogs() const { return m_settings.UseWindowsDialogs; }
    void SetUseWindowsDialogs(bool on);

    // The folder the picture list shows (native path).
    QString PictureFolder() const { return m_pictureFolder; }
    void SetPictureFolder(const QString &folder);
    // Where the card picker starts (native path of a card, tab page or folder).
    QString LastOpenedCard() const { return m_lastOpenedCard; }
    void SetLastOpenedCard(const QString &path);

Q_SIGNALS:
    void teacherModeChanged(bool on);
    void cardEditModeChanged(bool on);
    void pupilChanged();
    // Any of the pupil's settings changed (the two switches also have their own).
    void settingsChanged();
    void useVoiceChanged(bool on);
    void insertImagesChanged(bool on);
    void pictureFolderChanged(const QString &folder);
    void lastOpenedCardChanged(const QString &path);

private:
    bool m_teacherMode = false;
    bool m_cardEditMode = false;
    bool m_teacherPasswordGiven = false;
    TPupil m_pupil;
    TPupilSettings m_settings;
    QString m_pictureFolder;
    QString m_lastOpenedCard;
};
