#pragma once
// The main window, the program's composition root: tool bars, the editor
// above the card panel, the spelling notebook and the picture list at the
// right. It makes the session, the writing help, the card panel and the text
// handling, connects them, and runs start-up and shutdown through its
// creation, first show, first activation, the posted login and its close
// handling. The state the program shares lives in Session, not here.
#include "core/registrysettings.h"
#include "core/settingsstores.h"
#include "shell/teachermode.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QToolButton;
class TCardEditor;
class TCardPanel;
class TCardPanelHost;
class TCellActions;
class TCellActionsHost;
class TDesktopOpener;
class TMainDialogHosts;
class TEditor;
class TFormatBar;
class TSetUpPageForm;
class TTableLinesForm;
class TPictureList;
class TRecovery;
class TFilmPlayer;
class TPictureView;
class TSession;
class TSpeechQueue;
class TSpellChecker;
class TSpellingNotebook;
class TSpraakForm;
class TTexts;
class TTextsHost;
class TUserSetup;
class TUserSetupHost;
class TWordCompletion;
class TWordList;
struct TWritingHosts;
class TXMemIniFile;

class TMainFormVuk;

// What the main window leaves to whoever makes it: the login (at the start
// and after a log-off) and the entry of the teacher password.
class TMainFormHost : public TPasswordPrompt
{
public:
    // True when a user logged in.
    virtual bool Login(TMainFormVuk &form) = 0;
};

// The program's own: the login window and a masked input box.
class TProgramHost : public TMainFormHost
{
public:
    bool Login(TMainFormVuk &form) override;
    QString AskPassword(const QString &caption, const QString &prompt) override;

private:
    TPasswordBox m_box;
};

class TMainFormVuk : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the creation steps. The command-line argument (may be empty) is
    // opened after the login; "$" in it stands for a space. Without a host
    // the program's own login window and password box are used.
    explicit TMainFormVuk(const QString &commandLineFile = QString(), QWidget *parent = nullptr);
    explicit TMainFormVuk(TMainFormHost &host, const QString &commandLineFile = QString(),
                          QWidget *parent = nullptr);
    // The same with the desktop's programs and the windows of the texts
    // given by the caller (tests); no texts host: the program's windows.
    TMainFormVuk(TMainFormHost &host, TDesktopOpener &opener, TTextsHost *texts = nullptr,
                 QWidget *parent = nullptr);
    ~TMainFormVuk() override;

    TSession *Session = nullptr;
    // The hosts of the dialogs: manual and links, the texts' windows, the
    // login's group picker, the card level and the card transfer.
    std::unique_ptr<TMainDialogHosts> Dialogs;
    bool ShowAllPictures = false;   // \showall.txt exists
    bool FirstLoginDone = false;

    void WriteRegistrySettings();
    // The same off the window's thread, one write at a time (a disk sync
    // must not hold up the pupil's start).
    void WriteRegistrySettingsInBackground();
    // Posts the login (message 2023) to this window's event queue; the
    // host runs it.
    void StartLogin();
    // Teacher mode on or off (leaving it writes the open card and tab page).
    void SetTeacherMode(bool on);
    // --- users, login and teacher mode
    std::unique_ptr<TUserSetup> UserSetup;
    TTeacherMode *Teacher = nullptr;
    // The login window, shown modally; true when a user logged in.
    bool RunLogin();
    // "Leerlingen...": the pupil settings window.
    void ShowPupilSettings();

    // --- parts ------------------------------------------------------------------
    TEditor *Editor = nullptr;
    TWordList *Words = nullptr;
    TTexts *Texts = nullptr;
    TCardPanel *CardPanel = nullptr;   // the card panel pnWordBanks
    TSpeechQueue *Speech = nullptr;
    TWordCompletion *Completion = nullptr;
    TSpellingNotebook *Notebook = nullptr;
    TSpellChecker *SpellChecker = nullptr;
    TCellActions *CellActions = nullptr;
    TPictureList *Pictures = nullptr;
    TFilmPlayer *Film = nullptr;       // films of cells, with the film buttons
    TSpraakForm *SpraakForm = nullptr;  // created after the data module, lives for the run
    TRecovery *Recovery = nullptr;      // the recovery copy of unsaved work
    TCardEditor *CardEditor = nullptr;  // card edit mode: the cells, the cell menu, undo

    // --- controls -------------------------------------------------------------
    QFrame *pnMainButtons = nullptr;
    TFormatBar *pnEditButtons = nullptr;
    // the page settings and table windows, made hidden at start-up
    TSetUpPageForm *SetUpPageForm = nullptr;
    TTableLinesForm *TableLinesForm = nullptr;
    QSplitter *spWorkAndSidebar = nullptr;
    QSplitter *spEditScreen = nullptr;
    QWidget *pnWordBanks = nullptr;
    QWidget *pnWoordenboek = nullptr;
    QFrame *pnSpellingsSchrift = nullptr;
    QToolButton *btSpeakWordSpellingSchrift = nullptr;
    QToolButton *sbFoneticCheck = nullptr;
    QListWidget *lbSpellingschrift = nullptr;
    QSplitter *spSpellingAndPictures = nullptr;
    QLabel *pnPlaatjes = nullptr;
    QFrame *pnPasteInfo = nullptr;
    QLabel *lbPlaatjesVan = nullptr;
    TPictureView *lbPlaatjes = nullptr;
    QMenuBar *TeacherMenuBar = nullptr;
    QLabel *lbPhoneticKeyCount = nullptr;
    QProgressBar *pbProgress = nullptr;
    // main tool bar
    QToolButton *btQuit = nullptr, *btNewText = nullptr, *btOpenText = nullptr,
                *btSave = nullptr, *btSaveAs = nullptr, *btPrint = nullptr,
                *btToInternet = nullptr, *btCloseUser = nullptr, *btPaint = nullptr,
                *btSpeechWindow = nullptr, *btHelp = nullptr, *btUseVoice = nullptr,
                *btInsertImages = nullptr, *btTeacherCheckText = nullptr, *btTeacher = nullptr;
    QLabel *lbLeerkrachten = nullptr;
    QToolButton *btSavePdf = nullptr;   // "Opslaan als PDF"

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
    TMainFormVuk(TMainFormHost *host, const QString &commandLineFile, TDesktopOpener *opener, TTextsHost *texts,
                 QWidget *parent);
    void LoadOptions();
    void ReadRegistrySettings();
    void FormCreate();
    // The registry values with the session's last opened card.
    TRegistrySettings RegistryToWrite() const;
    void FormShow();
    void FormActivate();
    void HandleStartLogin();
    void buildMainButtons();
    void buildWorkArea();
    void buildMenu();
    // Menu items of the options, speech settings, internet links and help.
    void buildSettingsMenus();
    // Accessible names, keyboard focus order and the F6 pane switch.
    void setUpKeyboardAccess();
    void connectWritingHelp();
    void connectCards();
    // Card library and cell properties: the card picker behind the card
    // panel's open button, the cell dialog on a double click in card edit mode.
    void connectCardAuthoring();

    std::unique_ptr<TProgramHost> m_ownHost;
    TMainFormHost &m_host;
    QString m_commandLineFile;
    std::unique_ptr<TCardPanelHost> m_cardHost;
    std::unique_ptr<TUserSetupHost> m_userSetupHost;
    std::unique_ptr<TCellActionsHost> m_cellActionsHost;
    std::unique_ptr<TWritingHosts> m_writingHosts;
    bool m_firstActivationPending = false;
    bool m_firstShowDone = false;
    bool m_closingAccepted = false;
    bool m_loginRunning = false;
    // The login's writes of the registry values, one at a time off the
    // window's thread (a disk sync must not hold up the pupil's start).
    class QThreadPool *m_registryWrites = nullptr;
};

// Custom event type of the posted login (window message 2023).
inline constexpr int kStartLoginEvent = 1000 + 2023;
