#pragma once
// The state the whole program shares: teacher mode and card edit mode, the
// logged-in pupil and their settings, the current picture folder and the
// last opened card. There is one session per main window; every component
// that needs a piece of it reads it here and listens to its changed signal.
// Widgets show the session and change it through its setters; no state lives
// in button tags or copied flags.
#include "core/registrysettings.h"
#include "core/settingsstores.h"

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
    // Another pupil (or none) also makes their folder the user folder.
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

    // The program's options (options.ini), read at the start and after the
    // options window.
    const TOptions &Options() const { return m_options; }
    void SetOptions(const TOptions &options);
    // The values kept between runs: the last group and pupil, the pupil
    // filter. The last opened card is kept above and written with them.
    const TRegistrySettings &Registry() const { return m_registry; }
    void SetRegistry(const TRegistrySettings &values) { m_registry = values; }

    // ---- the work under way ----
    // The folder the texts are saved in and opened from (native path): the
    // pupil's own folder, or the teacher's while teacher mode is on. The
    // pupil's record (Pupil().UserFolder) is never changed by teacher mode.
    QString UserFolder() const { return m_userFolder; }
    void SetUserFolder(const QString &folder);
    // The file of the text in the editor (native path); empty for a new text.
    QString TextFile() const { return m_textFile; }
    void SetTextFile(const QString &path);
    // The card and the tab page shown in the card panel (native paths; the
    // tab page is empty when no tab page is open).
    QString CardFile() const { return m_cardFile; }
    QString TabPageFile() const { return m_tabPageFile; }
    void SetShownCard(const QString &card, const QString &tabPage);
    // The card the text belongs to (saved in the text as "taalkaart").
    QString CardLinkedToText() const { return m_cardLinkedToText; }
    void SetCardLinkedToText(const QString &path);
    // The number of the current cell of the shown card; 0 for none.
    int CurrentCell() const { return m_currentCell; }
    void SetCurrentCell(int number);
    // The shown card's flags: no speech of finished words or sentences, and
    // the folder of the automatic pictures (native path; empty for none).
    bool CardNoWordSpeech() const { return m_cardNoWordSpeech; }
    bool CardNoSentenceSpeech() const { return m_cardNoSentenceSpeech; }
    void SetCardSpeechFlags(bool noWordSpeech, bool noSentenceSpeech);
    QString AutoPictureFolder() const { return m_autoPictureFolder; }
    void SetAutoPictureFolder(const QString &folder);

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
    void optionsChanged();
    void userFolderChanged(const QString &folder);
    void textFileChanged(const QString &path);
    void shownCardChanged(const QString &card, const QString &tabPage);
    void cardLinkedToTextChanged(const QString &path);
    void currentCellChanged(int number);
    void cardSpeechFlagsChanged(bool noWordSpeech, bool noSentenceSpeech);
    void autoPictureFolderChanged(const QString &folder);

private:
    bool m_teacherMode = false;
    bool m_cardEditMode = false;
    bool m_teacherPasswordGiven = false;
    TPupil m_pupil;
    TPupilSettings m_settings;
    QString m_pictureFolder;
    QString m_lastOpenedCard;
    TOptions m_options;
    TRegistrySettings m_registry;
    QString m_userFolder;
    QString m_textFile;
    QString m_cardFile;
    QString m_tabPageFile;
    QString m_cardLinkedToText;
    int m_currentCell = 0;
    bool m_cardNoWordSpeech = false;
    bool m_cardNoSentenceSpeech = false;
    QString m_autoPictureFolder;
};
