#pragma once
// The main window: tool bars, the editor above the card panel, the spelling
// notebook and the picture list at the right, and the state the whole program
// shares. Start-up and shutdown run through its creation, first show, first
// activation, the posted login and its close handling.
#include "shell/registrysettings.h"
#include "shell/settingsstores.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QToolButton;
class TCardPanel;
class TCellActions;
class TSpeechQueue;
class TSpellChecker;
class TSpellingNotebook;
class TSpraakForm;
class TWordCompletion;
class TCardPanelHost;
class TEditor;
class TXMemIniFile;


// Preferences of the logged-in pupil that the writing help reads.
struct TPupilPreferences
{
    bool SpeakEveryWord = false;
    bool SpeakEverySentence = false;
    bool SpeakRightMouse = false;
    int SuggestWordsAtLength = 0;
    int MaxSuggestions = 0;
};

class TMainFormVuk : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the creation steps. The command-line argument (may be empty) is
    // opened after the login; "$" in it stands for a space.
    explicit TMainFormVuk(const QString &commandLineFile = QString(), QWidget *parent = nullptr);
    ~TMainFormVuk() override;

    static TMainFormVuk *Instance();

    // --- shared state ------------------------------------------------------
    QString UserFolder;
    QString UserFirstName;
    int PupilNo = 0;
    int PupilMapNo = 0;
    QString CurrentPictureFolder;
    bool TeacherMode = false;
    bool CardEditMode = false;
    bool TeacherPasswordGiven = false;
    bool UseWindowsDialogs = false;
    TOptions Options;
    TRegistrySettings Registry;
    QString BackgroundsFolder;      // start of the background picture choice
    QString PictureInsertFolder;    // start of the picture insertion choice
    QString AutoPicturesFolder;     // folder of automatic pictures
    QStringList WordList;           // lines of \woorden.txt
    QStringList PhoneticKeys;       // entry i belongs to WordList entry i
    QStringList ExceptionsList;     // lines of \exceptions.txt
    bool ShowAllPictures = false;   // \showall.txt exists
    bool FirstLoginDone = false;
    TPupilPreferences Pupil;
    // The in-memory files of the current card and tab page (the card panel's).
    TXMemIniFile *CardSettings() const;
    TXMemIniFile *TabPageSettings() const;

    // --- operations ----------------------------------------------------------
    void LoadOptions();
    void ReadRegistrySettings();
    void WriteRegistrySettings();
    void UpdateCaption();
    // Posts the login (message 2023) to this window's event queue.
    void StartLogin();
    // Starts a new, empty text.
    void NewText();
    // Saves the text as RTF under its name, or asks for a name first (also
    // with askName). True when it was saved.
    bool SaveText(bool askName = false);
    // Opens an RTF text and the card it names; false when it cannot be read.
    bool OpenTextWithCard(const QString &path);
    // Loads a card's start text as a new, unchanged text.
    void LoadStartText(const QString &path);
    // True when closing may go on: an unchanged text at once; a changed text
    // after the pupil's answer (Ja saves first, Nee drops, Annuleer stays).
    bool AskSaveText();
    // Hook the login window (or a test) sets: returns true when accepted.
    std::function<bool()> LoginHook;
    // Replaces loading a card into the card panel (tests observe it).
    std::function<void(const QString &)> LoadCardHook;
    // Loads a card's start text into the editor (full path).
    std::function<void(const QString &)> LoadStartTextHook;
    // Hook that saves the current text; returns true on success.
    std::function<bool()> SaveTextHook;
    // Hook that opens a text together with its card (full path).
    std::function<void(const QString &)> OpenTextWithCardHook;

    // Whether the idle phonetic key list is complete.
    bool PhoneticKeysDone() const { return m_idlePos >= WordList.size() && !m_idleTimer.isActive(); }
    // Longest single idle pass so far, in nanoseconds.
    qint64 LongestIdlePassNs() const { return m_longestIdlePass; }
    // The hidden label's text: the number of phonetic keys when done.
    QString Label1Text() const;
    // Shows or hides the authoring parts for teacher mode / card edit mode.
    void SetTeacherMode(bool on);

    // --- controls --------------------------------------------------------------
    TEditor *Editor = nullptr;
    QFrame *pnMainButtons = nullptr;
    QFrame *pnEditButtons = nullptr;
    QSplitter *Splitter2 = nullptr;
    QSplitter *spEditScreen = nullptr;
    TCardPanel *CardPanel = nullptr;   // the card panel pnWordBanks
    TSpeechQueue *Speech = nullptr;
    TWordCompletion *Completion = nullptr;
    TSpellingNotebook *Notebook = nullptr;
    TSpellChecker *SpellChecker = nullptr;
    TCellActions *CellActions = nullptr;
    TSpraakForm *SpraakForm = nullptr;  // created after the data module, lives for the run
    QWidget *pnWordBanks = nullptr;
    QWidget *pnWoordenboek = nullptr;
    QFrame *pnSpellingsSchrift = nullptr;
    QToolButton *btSpeakWordSpellingSchrift = nullptr;
    QToolButton *sbFoneticCheck = nullptr;
    QListWidget *lbSpellingschrift = nullptr;
    QSplitter *AdvSplitter1 = nullptr;
    QLabel *pnPlaatjes = nullptr;
    QFrame *pnPasteInfo = nullptr;
    QLabel *lbPlaatjesVan = nullptr;
    QListWidget *lbPlaatjes = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *pb = nullptr;
    // main tool bar
    QToolButton *SpeedButton5 = nullptr, *SpeedButton4 = nullptr, *btOpenText = nullptr,
                *btSave = nullptr, *btSaveAs = nullptr, *SpeedButton11 = nullptr,
                *btToInternet = nullptr, *btCloseUser = nullptr, *SpeedButton2 = nullptr,
                *SpeedButton8 = nullptr, *SpeedButton15 = nullptr, *btUseVoice = nullptr,
                *btInsertImages = nullptr, *btTeacherCheckText = nullptr, *btTeacher = nullptr;
    QLabel *lbLeerkrachten = nullptr;
    // formatting tool bar
    QToolButton *btCut = nullptr, *btCopy = nullptr, *btPaste = nullptr, *btUndo = nullptr,
                *btInsertImage = nullptr, *btBold = nullptr, *btItalic = nullptr,
                *btUnderline = nullptr, *SpeedButton1 = nullptr, *SpeedButton3 = nullptr,
                *sbSetUpPage = nullptr, *btSettings = nullptr, *btLeftJustify = nullptr,
                *btCenterJustify = nullptr, *btRightJustify = nullptr, *SpeedButton6 = nullptr,
                *SpeedButton7 = nullptr, *SpeedButton9 = nullptr, *sbTable = nullptr,
                *sbTableLines = nullptr;
    QComboBox *cbFonts = nullptr;
    QComboBox *cbFontSize = nullptr;

Q_SIGNALS:
    void firstShown();
    void loginFinished(bool accepted);
    void closing();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void HandleStartLogin();
    bool ApplicationIdle();
    void buildMainButtons();
    void buildEditButtons();
    void buildWorkArea();
    void buildMenu();
    void connectWritingHelp();
    void EditorCharacterAttrChange();
    void AlignClick(int align);

    QString m_commandLineFile;
    std::unique_ptr<TCardPanelHost> m_cardHost;
    QTimer m_idleTimer;
    qsizetype m_idlePos = 0;
    qint64 m_longestIdlePass = 0;
    bool m_firstActivationPending = false;
    bool m_firstShowDone = false;
    bool m_toolbarGuard = false;
    bool m_closingAccepted = false;
    bool m_loginRunning = false;
};

// Custom event type of the posted login (window message 2023).
inline constexpr int kStartLoginEvent = 1000 + 2023;
