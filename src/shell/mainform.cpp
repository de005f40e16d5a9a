/*
 * Builds the main window and runs its life from first show to close. The constructor makes the
 * session and dialog hosts, and FormCreate then makes the editor, card panel, side panel and
 * helpers in dependency order, because later objects receive pointers to earlier ones. Showing the
 * window loads the home card. The first activation, or a timer, posts an event that opens the
 * login, and HandleStartLogin then prepares the text or closes the window. Session holds the
 * pupil, options, registry values and modes the parts share, and closeEvent settles unsaved work
 * before the window goes.
 */
#include "shell/mainform.h"

#include "authoring/cardeditor.h"
#include "authoring/cardsetup.h"
#include "authoring/cardtransfer.h"
#include "authoring/pickkaartform.h"
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/toolicons.h"
#include "core/utils.h"
#include "media/film.h"
#include "media/paint.h"
#include "media/picturelist.h"
#include "media/picturemodel.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/rtf/rtf.h"
#include "platform/shellopen.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"
#include "shell/loginform.h"
#include "shell/pupilsform.h"
#include "shell/teachermode.h"
#include "shell/aboutform.h"
#include "shell/cellactionshost.h"
#include "shell/cardeditorhost.h"
#include "shell/dialoghosts.h"
#include "shell/help.h"
#include "shell/optionsform.h"
#include "shell/texts.h"
#include "shell/usersetup.h"
#include "shell/recovery.h"
#include "shell/writinghosts.h"
#include "writing/textcheckform.h"
#include "writing/formatbar.h"
#include "writing/pagesetupform.h"
#include "writing/tablelinesform.h"
#include "writing/speechqueue.h"
#include "writing/spellchecker.h"
#include "writing/spellingnotebook.h"
#include "writing/speechsettings.h"
#include "writing/spraakform.h"
#include "writing/voiceswitch.h"
#include "writing/wordcompletion.h"
#include "writing/wordlist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a bold white title on a coloured bar. The label gets a parent but no place in a layout, so
// the caller still has to add it. The font is enlarged from the label's own size, so the title
// follows the application font.
QLabel *makeHeader(QWidget *parent, const QString &name, const QString &text, const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(26);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 3px; }")
                         .arg(colour.name()));
    return l;
}

} // namespace

// What the card panel asks of the main window.
class TMainCardHost : public TCardPanelHost
{
public:
    // The host keeps a plain pointer to the window and reads its members at each call. It is made
    // in buildWorkArea, while much of the window is still missing, so nothing may be read from the
    // form in this constructor.
    explicit TMainCardHost(TMainFormVuk *form)
        : m_form(form)
    {
    }
    bool CardEditMode() const override { return m_form->Session->CardEditMode(); }
    bool FirstLoginDone() const override { return m_form->FirstLoginDone; }
    int FullCardHeight() const override
    {
        // The central widget is set near the end of FormCreate, after the card panel exists, so
        // until then the window's own height stands in. With a client height of 800, bars of 30
        // and 34 and a splitter handle of 7, the result is 800 - 30 - 34 - 7 - 2 = 727.
        const int client = m_form->centralWidget() ? m_form->centralWidget()->height() : m_form->height();
        return client - m_form->pnMainButtons->height() - m_form->pnEditButtons->height()
            - m_form->spEditScreen->handleWidth() - 2;
    }
    int MaxCardHeight() const override
    {
        // Unlike FullCardHeight this leaves out the bars and the handle, so it is an upper bound
        // and not a height that fits. SetCardPanelHeight cuts a larger request down to the room in
        // the splitter.
        return m_form->centralWidget() ? m_form->centralWidget()->height() : m_form->height();
    }
    void SetCardPanelHeight(int height) override
    {
        QSplitter *sp = m_form->spEditScreen;
        // The handle takes part of the splitter's height and must not be shared out. For a
        // splitter of 607 with a handle of 7, a request of 200 gives the editor 400 and the card
        // 200, and a request of 900 is cut to 600. The inner qMax keeps the upper bound from going
        // below zero while the splitter has no height yet.
        const int total = sp->height() - sp->handleWidth();
        const int h = qBound(0, height, qMax(0, total));
        sp->setSizes({total - h, h});
        m_form->Editor->viewport()->update();
    }
    bool AskSaveText() override { return m_form->Texts->AskSaveText(); }
    void NewText() override { m_form->Texts->NewText(); }
    void LoadStartText(const QString &path) override { m_form->Texts->LoadStartText(path); }
    void CaretToTextStart() override
    {
        // textCursor() returns a copy, so moving it changes nothing on screen until it is set back
        // on the editor.
        QTextCursor c = m_form->Editor->textCursor();
        c.movePosition(QTextCursor::Start);
        m_form->Editor->setTextCursor(c);
    }
    // Each call with false needs a later call with true, or the editor stays unpainted. Qt
    // repaints the widget by itself when updates are switched on again.
    void SetEditorRedraw(bool on) override { m_form->Editor->setUpdatesEnabled(on); }
    void ShowHelp(const QString &topic) override { m_form->Dialogs->Help().ShowHelp(topic); }
    // The card library's picker; the registry keeps where it was.
    QString PickCard(const QString &startDir) override
    {
        TPickKaartForm picker(m_form->Session, &m_form->CardPanel->Document(), m_form);
        picker.SetStartDir(startDir);
        const bool chosen = picker.exec() == QDialog::Accepted;
        // Written after a cancel as well, because the picker can have been moved without a card
        // being chosen. The caller recognises a cancel by the empty path returned below.
        m_form->WriteRegistrySettings();
        return chosen ? picker.ChosenPath() : QString();
    }
    void UpdateEditStatus() override
    {
        // The card panel is built long before the card editor, which connectCardAuthoring makes
        // near the end, so a call in between has to find nothing to update.
        if (m_form->CardEditor)
            m_form->CardEditor->UpdateEditStatus();
    }

private:
    TMainFormVuk *m_form;
};

// What the login and the user set-up ask of the main window.
class TMainUserSetupHost : public TUserSetupHost
{
public:
    explicit TMainUserSetupHost(TMainFormVuk *form)
        : m_form(form)
    {
    }
    void StartLogin() override { m_form->StartLogin(); }
    // Takes the background route, so that the login does not wait for the registry. The destructor
    // waits for these writes before it does its own.
    void WriteRegistrySettings() override { m_form->WriteRegistrySettingsInBackground(); }

private:
    TMainFormVuk *m_form;
};

bool TProgramHost::Login(TMainFormVuk &form)
{
    // The way back into the window: HandleStartLogin asks the host, and this host hands the
    // question to RunLogin, which shows the real login window. Another TMainFormHost can answer
    // without any dialog.
    return form.RunLogin();
}

QString TProgramHost::AskPassword(const QString &caption, const QString &prompt)
{
    return m_box.AskPassword(caption, prompt);
}

TMainFormVuk::TMainFormVuk(const QString &commandLineFile, QWidget *parent)
    : TMainFormVuk(nullptr, commandLineFile, nullptr, nullptr, parent)
{
}

TMainFormVuk::TMainFormVuk(TMainFormHost &host, const QString &commandLineFile, QWidget *parent)
    : TMainFormVuk(&host, commandLineFile, nullptr, nullptr, parent)
{
}

TMainFormVuk::TMainFormVuk(TMainFormHost &host, TDesktopOpener &opener, TTextsHost *texts, QWidget *parent)
    : TMainFormVuk(&host, QString(), &opener, texts, parent)
{
}

// The other constructors end up here. A host passed in is not owned and must outlive the window;
// without one the window makes its own TProgramHost. m_host is bound to *m_ownHost in that case,
// so m_ownHost has to stay declared before m_host in the class, because members are initialised in
// declaration order.
TMainFormVuk::TMainFormVuk(TMainFormHost *host, const QString &commandLineFile, TDesktopOpener *opener,
                           TTextsHost *texts, QWidget *parent)
    : QMainWindow(parent)
    , m_ownHost(host ? nullptr : std::make_unique<TProgramHost>())
    , m_host(host ? *host : *m_ownHost)
    , m_commandLineFile(commandLineFile)
{
    setObjectName(QStringLiteral("MainFormVuk"));
    setWindowTitle(QStringLiteral("Taveno 3"));
    // The session comes first, since the dialog hosts take it, and both must exist before
    // FormCreate, which uses them from its first steps on.
    Session = new TSession(this);
    Dialogs = std::make_unique<TMainDialogHosts>(this, Session, opener, texts);
    FormCreate();
}

TMainFormVuk::~TMainFormVuk()
{
    // FormDestroy: after the login's writes, so the last values win
    if (m_registryWrites)
        m_registryWrites->waitForDone();
    // Written directly in this thread, so the values are stored when the destructor returns.
    // Session is still alive at this point: as a child of the window it is deleted after this body
    // has run.
    WriteRegistrySettings();
}

// Builds the window in a fixed order and then sets the starting state. Moving a step up is risky:
// the format bar needs the editor and the writing hosts, connectCards needs the speech queue,
// completion, texts and recovery from connectWritingHelp, and the user set-up needs the pictures
// from connectCards.
void TMainFormVuk::FormCreate()
{
    // The idle handler: the word list computes its phonetic keys in slices
    Words = new TWordList(this);
    // Whether the picture list shows every picture (\\showall.txt).
    ShowAllPictures = QFileInfo::exists(InstallPath(QStringLiteral("\\showall.txt")));

    buildMainButtons();
    buildWorkArea();
    m_writingHosts = std::make_unique<TWritingHosts>(CellActions, Session, Dialogs->Help());
    pnEditButtons = new TFormatBar(Editor, m_writingHosts->FormatBar, this);
    SetUpPageForm = new TSetUpPageForm(Editor, m_writingHosts->PageSetup, this);
    TableLinesForm = new TTableLinesForm(Editor, this);
    pnEditButtons->SetToolWindows(SetUpPageForm, TableLinesForm);
    // Makes the menu bar that buildSettingsMenus extends, so these two calls cannot change places.
    // Texts and Teacher do not exist yet here, which is why the menu actions reach them through
    // lambdas that read the members when an item is chosen.
    buildMenu();
    buildSettingsMenus();
    connectWritingHelp();
    connectCards();
    // Users, login and teacher mode.
    TUserHost host;
    // The structure takes the pointers as they are now, so each object named here must already
    // have been made. A control created later would be passed on as whatever its member held
    // before.
    host.Session = Session;
    host.CardPanel = CardPanel;
    host.Editor = Editor;
    host.Pictures = Pictures;
    host.Texts = Texts;
    host.lbPlaatjesVan = lbPlaatjesVan;
    host.btTeacher = btTeacher;
    m_registryWrites = new QThreadPool(this);
    // One thread makes the writes run one after another in the order they were queued. With more
    // threads an older set of values could be written over a newer one.
    m_registryWrites->setMaxThreadCount(1);
    m_userSetupHost = std::make_unique<TMainUserSetupHost>(this);
    Teacher = new TTeacherMode(host, m_host, this);
    // Takes the teacher mode object and the host made just above, so it follows both. Its host can
    // start a login or queue a registry write, for which the thread pool must be there already.
    UserSetup = std::make_unique<TUserSetup>(host, *m_userSetupHost, Teacher);
    connect(btTeacher, &QToolButton::clicked, Teacher, &TTeacherMode::Toggle);
    connect(btCloseUser, &QToolButton::clicked, this, [this] { UserSetup->CloseUser(); });
    connectCardAuthoring();
    setUpKeyboardAccess();

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(pnMainButtons);
    v->addWidget(pnEditButtons);
    v->addWidget(spWorkAndSidebar, 1);
    setCentralWidget(central);

    // The menu bar belongs to teacher mode: it is hidden (and takes no
    // room) outside it
    setMenuBar(TeacherMenuBar);
    // The signal connected below reports later changes, so the state at the start has to be
    // applied by hand once.
    TeacherMenuBar->setVisible(Session->TeacherMode());
    connect(Session, &TSession::teacherModeChanged, TeacherMenuBar, &QWidget::setVisible);
    // The program's options.
    LoadOptions();
    // The login waits for the first activation.
    m_firstActivationPending = true;
    // No tab page: the placeholder name.
    CardPanel->TabFile().Rename(InstallPath(QStringLiteral("\\standaard\\systeem\\naamloos.tb")), true);
    // Nobody logged in yet.
    Session->SetPupil(TPupil());
    // Until a pupil logs in: the voice and picture switches on, nothing
    // spoken by itself, the spelling notebook with its plainest settings.
    Session->SetSettings(TPupilSettings::StartDefaults());
    // Downloaded updates are gone.
    DeleteFilesByMask(InstallPath(QStringLiteral("\\updates\\*.*")));
    // The values kept between runs.
    ReadRegistrySettings();
    // The databases connect again on first use
    db::Disconnect();
    // Old help pages are gone.
    DeleteFilesByMask(InstallPath(QStringLiteral("\\html\\*.*")));
    // The page margins of a new text.
    Editor->SetPageMargins(1000, 800, 1000, 800);
    // No card, no current cell, card edit mode off.
    CardPanel->SetCurrentCell(nullptr);
    CardPanel->CardFile().Rename(QString(), true);
    Session->SetCardEditMode(false);
    // The word list and the spelling notebook's lists.
    QString error;
    // A word list that fails to load is reported and the program goes on, so writing remains
    // possible without it.
    if (!Words->Load(&error))
        ShowError(error);
    // The notebook receives addresses of lists that belong to Words, not copies. Words must
    // therefore stay alive as long as the notebook uses them, and keys that are computed later
    // reach the notebook through the keysAdded connection.
    Notebook->SetLists(&Words->Words(), &Words->PhoneticKeys(), &Words->Exceptions());
    // The formatting bar shows the editor's format.
    pnEditButtons->EditorCharacterAttrChange();
}

void TMainFormVuk::buildMainButtons()
{
    pnMainButtons = new QFrame(this);
    pnMainButtons->setObjectName(QStringLiteral("pnMainButtons"));
    pnMainButtons->setFrameShape(QFrame::StyledPanel);
    auto *l = new QHBoxLayout(pnMainButtons);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    btQuit = MakeToolButton(pnMainButtons, l, "SpeedButton5", "stop", QStringLiteral("Stop met het programma"));
    btNewText = MakeToolButton(pnMainButtons, l, "SpeedButton4", "new", QStringLiteral("Nieuw"));
    btOpenText = MakeToolButton(pnMainButtons, l, "btOpenText", "open", QStringLiteral("Openen"));
    btSave = MakeToolButton(pnMainButtons, l, "btSave", "save", QStringLiteral("Opslaan"));
    btSaveAs = MakeToolButton(pnMainButtons, l, "btSaveAs", "saveas", QStringLiteral("Opslaan als"));
    btSavePdf = MakeToolButton(pnMainButtons, l, "btSavePdf", "pdf", QStringLiteral("Opslaan als PDF"));
    btPrint = MakeToolButton(pnMainButtons, l, "SpeedButton11", "print", QStringLiteral("Afdrukken"));
    btToInternet = MakeToolButton(pnMainButtons, l, "btToInternet", "internet", QStringLiteral("Internet"));
    btCloseUser = MakeToolButton(pnMainButtons, l, "btCloseUser", "closeuser", QStringLiteral("Sluit je werk af"));
    btPaint = MakeToolButton(pnMainButtons, l, "SpeedButton2", "paint", QStringLiteral("Paint"));
    btSpeechWindow = MakeToolButton(pnMainButtons, l, "SpeedButton8", "speak", QStringLiteral("Spreek de tekst uit"));
    btHelp = MakeToolButton(pnMainButtons, l, "SpeedButton15", "help", QStringLiteral("Help"));
    btUseVoice = MakeToolButton(pnMainButtons, l, "btUseVoice", "voiceoff",
                            QStringLiteral("De woorden die ik schrijf uitspreken"));
    btInsertImages = MakeToolButton(pnMainButtons, l, "btInsertImages", "imagesoff",
                                QStringLiteral("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
    btTeacherCheckText = MakeToolButton(pnMainButtons, l, "btTeacherCheckText", "checktext",
                                    QStringLiteral("Kijk mijn werk na"));
    l->addStretch(1);
    lbLeerkrachten = new QLabel(QStringLiteral("Leerkrachten"), pnMainButtons);
    lbLeerkrachten->setObjectName(QStringLiteral("lbLeerkrachten"));
    l->addWidget(lbLeerkrachten);
    btTeacher = MakeToolButton(pnMainButtons, l, "btTeacher", "teacher",
                           QStringLiteral("Open het leerkrachtmenu om taalkaarten te wijzigen en Taveno in te stellen"));

    connect(btQuit, &QToolButton::clicked, this, &QWidget::close);
    connect(btToInternet, &QToolButton::clicked, this, [this] {
        // btToInternetClick: an address without a web scheme gets one.
        TOptions options = Session->Options();
        // The completed address is put back in the session, so whoever reads the options
        // afterwards sees it with its scheme. When no browser opens it, the details go to the log
        // and the pupil gets a plain message.
        options.StartURL = WithWebScheme(options.StartURL);
        Session->SetOptions(options);
        if (!Dialogs->Help().OpenLink(options.StartURL)) {
            qWarning("Geen webbrowser opent %s", qPrintable(options.StartURL));
            SayPupil(kNoInternetCaption, kNoInternetMessage);
        }
    });
    connect(btHelp, &QToolButton::clicked, this, [this] { Dialogs->Help().ShowHelp(); });
    connect(btPaint, &QToolButton::clicked, this, [this] {
        RunPaintProgram(Session->Options().PaintApplication, Session->PictureFolder());
    });

    // Hidden controls that are never shown.
    lbPhoneticKeyCount = new QLabel(this);
    lbPhoneticKeyCount->setObjectName(QStringLiteral("Label1"));
    lbPhoneticKeyCount->hide();
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pb"));
    pbProgress->hide();
}

void TMainFormVuk::buildWorkArea()
{
    Editor = new TEditor(this);
    Editor->setObjectName(QStringLiteral("Editor"));

    spEditScreen = new QSplitter(Qt::Vertical, this);
    // The host has to exist before the panel, which takes it by reference in its constructor. The
    // panel may call it at once, so the editor and the splitter are made first.
    m_cardHost = std::make_unique<TMainCardHost>(this);
    CardPanel = new TCardPanel(*m_cardHost, *Session, spEditScreen);
    // A card that fills the writing area leaves the editor no height at all.
    Editor->setMinimumHeight(1);
    CardPanel->setObjectName(QStringLiteral("pnWordBanks"));
    pnWordBanks = CardPanel;
    spEditScreen->setObjectName(QStringLiteral("spEditScreen"));
    spEditScreen->setToolTip(QString());
    // The order of adding fixes the indexes: the editor is 0, at the top, and the card is 1, below
    // it. The stretch factors, the handle's hint and the sizes in SetCardPanelHeight all count on
    // this.
    spEditScreen->addWidget(Editor);
    spEditScreen->addWidget(pnWordBanks);
    // Extra height goes to the editor when the window grows, while the card keeps its own height.
    spEditScreen->setStretchFactor(0, 1);
    spEditScreen->setStretchFactor(1, 0);
    spEditScreen->setChildrenCollapsible(false);
    spEditScreen->setHandleWidth(7);
    connect(spEditScreen, &QSplitter::splitterMoved, CardPanel, [this] { CardPanel->spEditScreenMoved(); });
    // A splitter's handle 1 lies between its widgets 0 and 1, so the hint can be set only after
    // both have been added. Handle 0 exists too but is never shown.
    spEditScreen->handle(1)->setToolTip(QStringLiteral("Verschuif deze lijn voor meer ruimte"));

    pnWoordenboek = new QWidget(this);
    pnWoordenboek->setObjectName(QStringLiteral("pnWoordenboek"));
    auto *rv = new QVBoxLayout(pnWoordenboek);
    rv->setContentsMargins(2, 2, 2, 2);
    rv->setSpacing(2);
    pnSpellingsSchrift = new QFrame(pnWoordenboek);
    pnSpellingsSchrift->setObjectName(QStringLiteral("pnSpellingsSchrift"));
    pnSpellingsSchrift->setStyleSheet(QStringLiteral("#pnSpellingsSchrift { background: #2e6fd8; border-radius: 3px; }"));
    {
        auto *hl = new QHBoxLayout(pnSpellingsSchrift);
        hl->setContentsMargins(2, 1, 2, 1);
        hl->setSpacing(2);
        QLabel *title = makeHeader(pnSpellingsSchrift, QStringLiteral("lbSpellingsSchrift"),
                                   QStringLiteral("Spellingschrift"), QColor(0x2E, 0x6F, 0xD8));
        btSpeakWordSpellingSchrift = MakeToolButton(pnSpellingsSchrift, hl, "btSpeakWordSpellingSchrift", "speak",
                                                QStringLiteral("Spreek dit woord uit"), 20);
        hl->addWidget(title, 1);
        sbFoneticCheck = MakeToolButton(pnSpellingsSchrift, hl, "sbFoneticCheck", "checktext",
                                    QStringLiteral("Extra hulp bij spellingfouten uit"), 20);
        sbFoneticCheck->setCheckable(true);
        sbFoneticCheck->setChecked(true);
        for (QToolButton *b : {btSpeakWordSpellingSchrift, sbFoneticCheck})
            b->setStyleSheet(QStringLiteral("QToolButton { background: #dce8fb; border-radius: 3px; }"
                                            " QToolButton:checked { background: #ffffff; }"));
    }
    lbSpellingschrift = new QListWidget(pnWoordenboek);
    lbSpellingschrift->setObjectName(QStringLiteral("lbSpellingschrift"));
    QFont lf = lbSpellingschrift->font();
    lf.setPointSizeF(lf.pointSizeF() * 1.3);
    lbSpellingschrift->setFont(lf);
    // A click on a word leaves the focus in the text, so the pupil can go on typing. The picture
    // view below gets the same policy.
    lbSpellingschrift->setFocusPolicy(Qt::NoFocus);

    auto *spellBox = new QWidget(pnWoordenboek);
    auto *sv = new QVBoxLayout(spellBox);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(2);
    sv->addWidget(pnSpellingsSchrift);
    sv->addWidget(lbSpellingschrift, 1);

    auto *picBox = new QWidget(pnWoordenboek);
    auto *pv = new QVBoxLayout(picBox);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(2);
    pnPlaatjes = makeHeader(picBox, QStringLiteral("pnPlaatjes"), QStringLiteral("Plaatjes"), QColor(0x1E, 0x90, 0x3C));
    pnPasteInfo = new QFrame(picBox);
    pnPasteInfo->setObjectName(QStringLiteral("pnPasteInfo"));
    auto *il = new QHBoxLayout(pnPasteInfo);
    il->setContentsMargins(4, 0, 4, 0);
    lbPlaatjesVan = new QLabel(QStringLiteral("Plaatjes van "), pnPasteInfo);
    lbPlaatjesVan->setObjectName(QStringLiteral("lbPlaatjesVan"));
    il->addWidget(lbPlaatjesVan);
    lbPlaatjes = new TPictureView(picBox);
    lbPlaatjes->setObjectName(QStringLiteral("lbPlaatjes"));
    lbPlaatjes->setFocusPolicy(Qt::NoFocus);
    pv->addWidget(pnPlaatjes);
    pv->addWidget(pnPasteInfo);
    pv->addWidget(lbPlaatjes, 1);

    spSpellingAndPictures = new QSplitter(Qt::Vertical, pnWoordenboek);
    spSpellingAndPictures->setObjectName(QStringLiteral("AdvSplitter1"));
    spSpellingAndPictures->addWidget(spellBox);
    spSpellingAndPictures->addWidget(picBox);
    spSpellingAndPictures->setChildrenCollapsible(false);
    rv->addWidget(spSpellingAndPictures);

    spWorkAndSidebar = new QSplitter(Qt::Horizontal, this);
    spWorkAndSidebar->setObjectName(QStringLiteral("Splitter2"));
    spWorkAndSidebar->addWidget(spEditScreen);
    spWorkAndSidebar->addWidget(pnWoordenboek);
    spWorkAndSidebar->setStretchFactor(0, 1);
    spWorkAndSidebar->setStretchFactor(1, 0);
    spWorkAndSidebar->setChildrenCollapsible(false);
    pnWoordenboek->setMinimumWidth(160);
    // These numbers work as proportions: Qt spreads the width that is really there over both sides
    // by their weight. The minimum width of 160 set above still holds for the side panel.
    spWorkAndSidebar->setSizes({900, 220});
    connect(spWorkAndSidebar, &QSplitter::splitterMoved, CardPanel, [this] { CardPanel->SidebarSplitterMoved(); });
}

void TMainFormVuk::connectWritingHelp()
{
    // The speech queue comes first because completion, the notebook and the texts each receive it
    // when they are made.
    Speech = new TSpeechQueue(Editor, Session, this);
    BindSwitches(Session, btUseVoice, btInsertImages);
    // Automatic pictures come from the standard folder until a card names one.
    Session->SetAutoPictureFolder(InstallPath(QStringLiteral("\\plaatjes\\standaard")));
    Completion = new TWordCompletion(Editor, Session, *Speech, m_writingHosts->Completion, this);

    Notebook = new TSpellingNotebook(lbSpellingschrift, Session, *Speech, this);
    Notebook->SetEditor(Editor);
    Notebook->SetButtons(btSpeakWordSpellingSchrift, sbFoneticCheck);
    Notebook->SetHeading(pnSpellingsSchrift, pnWoordenboek, lbPlaatjes);
    connect(Words, &TWordList::keysAdded, Notebook, &TSpellingNotebook::SyncIndex);
    connect(Words, &TWordList::keysDone, lbPhoneticKeyCount, [this](int count) { lbPhoneticKeyCount->setText(QString::number(count)); });

    SpellChecker = new TSpellChecker(Editor, Session, this);

    Texts = new TTexts(this, Editor, Session, CardPanel, Speech, Notebook, Dialogs->Texts(), this);
    connect(btNewText, &QToolButton::clicked, Texts, &TTexts::NewTextClick);
    connect(btSave, &QToolButton::clicked, Texts, [this] { Texts->SaveText(false); });
    // The lambda is needed because clicked carries a bool of its own. Connected directly, that
    // checked state would arrive as SaveText's argument, which is false for a button that is not
    // checkable, and "Opslaan als" would act as "Opslaan".
    connect(btSaveAs, &QToolButton::clicked, Texts, [this] { Texts->SaveText(true); });
    connect(btOpenText, &QToolButton::clicked, Texts, &TTexts::OpenTextClick);
    connect(btPrint, &QToolButton::clicked, Texts, &TTexts::Print);
    connect(Session, &TSession::pupilChanged, Texts, &TTexts::UpdateCaption);
    connect(Session, &TSession::teacherModeChanged, Texts, &TTexts::UpdateCaption);
    connect(btSavePdf, &QToolButton::clicked, Texts, [this] { Texts->SaveAsPdf(); });
    connect(btTeacherCheckText, &QToolButton::clicked, this, [this] {
        // The form gets the plain text as it is at the click, without its formatting. It runs
        // modally and lives just for this call.
        TTeacherCheckTextForm form(Editor->toPlainText(), this);
        form.exec();
    });
    // Unsaved work kept aside: offered back at the next login, written at
    // once when another card shows, gone when the program closes normally.
    Recovery = new TRecovery(Texts, Editor, this);
    // Slots run in the order they were connected, so the stored speech settings from
    // buildSettingsMenus are applied before this offer appears. A refused login offers nothing.
    connect(this, &TMainFormVuk::loginFinished, Recovery, [this](bool accepted) {
        if (accepted)
            Recovery->Offer();
    });
    connect(this, &TMainFormVuk::closing, Recovery, &TRecovery::Discard);

    connect(btSpeechWindow, &QToolButton::clicked, this, [this] {
        if (SpraakForm)
            SpraakForm->ShowUnder(btSpeechWindow, pnMainButtons);
    });
}

void TMainFormVuk::connectCards()
{
    m_cellActionsHost = std::make_unique<TMainCellActionsHost>(this, Session, Texts, Film, Pictures, CardEditor);
    // The cell actions take the speech queue and the completion made in connectWritingHelp, so
    // that method has to run first. The same holds for Recovery, which is connected to the panel
    // further down.
    CellActions = new TCellActions(CardPanel, Editor, Session, *m_cellActionsHost, *Speech, Completion, this);
    Film = new TFilmPlayer(CardPanel->pnMediaPlayerButtons(), this);
    CellActions->Attach(true);

    connect(CardPanel, &TCardPanel::cardLoaded, Recovery, &TRecovery::WriteNow);
    // A card or a cell that shows a picture folder makes it the current one.
    Pictures = new TPictureList(lbPlaatjes, pnPlaatjes, pnPasteInfo, lbPlaatjesVan, Session, ShowAllPictures, Editor,
                                m_writingHosts->Pictures, this);
    // The header's double click divides the right-hand panel with the
    // spelling notebook.
    Pictures->SetHelpWindows(pnWoordenboek, pnSpellingsSchrift, lbSpellingschrift);
    connect(CardPanel, &TCardPanel::pictureFolderRequested, Session, &TSession::SetPictureFolder);
}

void TMainFormVuk::connectCardAuthoring()
{
    // The card level (card properties, tab page setup and a new tab page)
    // and cards travelling (export of the shown card or tab page, import of
    // card archives and boards).
    Dialogs->MakeCardCommands(CardPanel, Pictures);

    // In-place card editing: the cells' presses, releases, double clicks
    // and drops, the cell menu, the tool row, the keys of card edit mode.
    auto *editorHost = new TMainCardEditorHost(this, Session, *Dialogs);
    CardEditor = new TCardEditor(CardPanel, Session, Editor, *editorHost, this, this);
    // Attached after the cell actions, which connectCards has already attached to the same panel.
    // The key filter is installed separately in the next step.
    CardEditor->Attach();
    CardEditor->InstallKeyFilter();
}

void TMainFormVuk::buildMenu()
{
    TeacherMenuBar = new QMenuBar(this);
    TeacherMenuBar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = TeacherMenuBar->addMenu(QStringLiteral("&Bestand"));
    QAction *printerSetup = file->addAction(QStringLiteral("Instellen printer..."));
    connect(printerSetup, &QAction::triggered, this, [this] { Texts->PrinterSetup(); });
    QAction *quit = file->addAction(QStringLiteral("Afsluiten..."));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // Pupils, password and the central pupils database.
    QMenu *settings = TeacherMenuBar->addMenu(QStringLiteral("&Instellingen"));
    settings->setObjectName(QStringLiteral("Instellingen1"));
    QAction *pupilsItem = settings->addAction(QStringLiteral("Leerlingen..."));
    pupilsItem->setObjectName(QStringLiteral("Leerlingen1"));
    connect(pupilsItem, &QAction::triggered, this, &TMainFormVuk::ShowPupilSettings);
    QAction *password = settings->addAction(QStringLiteral("Wachtwoord..."));
    password->setObjectName(QStringLiteral("Wachtwoord1"));
    connect(password, &QAction::triggered, this, [this] { Teacher->SetPassword(); });
    QAction *central = settings->addAction(QStringLiteral("Leerlingenbeheer"));
    central->setObjectName(QStringLiteral("Centraleleerlingendatabase1"));
    connect(central, &QAction::triggered, this, [this] {
        // When the other program does not start, this one stays open and names the program that
        // failed.
        if (!TTeacherMode::StartCentralDatabase()) {
            ShowWarning(QStringLiteral("Leerlingenbeheer (\"%1\") kan niet worden gestart.")
                            .arg(TTeacherMode::CentralDatabaseProgram()));
            return;
        }
        // Queued, so the menu action is finished before the window closes. The close still passes
        // through closeEvent, where the question about unsaved text can keep the window open.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}

bool TMainFormVuk::RunLogin()
{
    TLogInForm login(UserSetup.get(), Dialogs->GroupPicker(), this);
    // exec() blocks in its own event loop until the pupil has chosen, so timers and posted events
    // still reach the main window meanwhile. Any result other than Accepted counts as a refusal.
    return login.exec() == QDialog::Accepted;
}

void TMainFormVuk::ShowPupilSettings()
{
    // On the logged-in pupil; after the teacher account's login on the
    // pupil shown last time.
    const TPupil &pupil = Session->Pupil();
    // Pupil number 0 stands for nobody logged in. The form then opens on the last group and pupil
    // from the registry values, and no settings are applied afterwards.
    const bool none = pupil.PupilNo == 0;
    TRegistrySettings registry = Session->Registry();
    TBrPupilsForm form(&registry, none ? registry.LastPupilMap : pupil.PupilMapNo,
                       none ? registry.LastPupil : pupil.PupilNo, Dialogs->Help(), this);
    form.exec();
    // The form works on a local copy of the registry values through a pointer, so they are put
    // back in the session here. Without this step the next write would store the old values.
    Session->SetRegistry(registry);
    // What the teacher changed for the logged-in pupil counts at once; the
    // switches the pupil set since the login stay.
    TPSettingsRecord before, after;
    // ChangedFor fills before and after for the logged-in pupil. Passing both lets the teacher's
    // changes be told apart from switches the pupil has set since the login.
    if (!none && form.ChangedFor(pupil.PupilNo, &before, &after))
        UserSetup->ApplyTeacherChanges(before, after);
}

void TMainFormVuk::buildSettingsMenus()
{
    // A menu of the bar by its title, made when missing.
    auto menuNamed = [this](const QString &title) {
        // The ampersand that marks the shortcut letter is dropped on both sides, so "I&nternet"
        // would match "&Internet". This is how "&Instellingen" finds the menu that buildMenu made
        // instead of adding a second one.
        for (QAction *a : TeacherMenuBar->actions())
            if (a->menu() && a->text().remove(u'&') == QString(title).remove(u'&'))
                return a->menu();
        return TeacherMenuBar->addMenu(title);
    };
    QMenu *settings = menuNamed(QStringLiteral("&Instellingen"));
    QAction *speech = settings->addAction(QStringLiteral("Spraak..."));
    speech->setObjectName(QStringLiteral("Instellingen5"));
    connect(speech, &QAction::triggered, this, [this] { ShowSpeechSettings(m_writingHosts->Help, this); });
    QAction *options = settings->addAction(QStringLiteral("Opties..."));
    options->setObjectName(QStringLiteral("Opties1"));
    connect(options, &QAction::triggered, this, [this] {
        // The dialog changes a local copy through the pointer, and the session gets the whole set
        // back in one step when it returns.
        TOptions values = Session->Options();
        Opties1Click(&values, Dialogs->Help(), this);
        Session->SetOptions(values);
    });

    QMenu *internet = menuNamed(QStringLiteral("I&nternet"));
    connect(internet->addAction(QStringLiteral("Taveno 3 homepage...")), &QAction::triggered, this,
            [this] { Dialogs->Help().OpenLink(MakerPage(QStringLiteral("/producten/kyv"))); });
    connect(internet->addAction(QStringLiteral("Marktplein taalkaarten...")), &QAction::triggered, this,
            [this] { Dialogs->Help().OpenLink(MakerPage(QStringLiteral("/producten/kyv/markt/plein.html"))); });
    connect(internet->addAction(QStringLiteral("Helpdesk")), &QAction::triggered, this,
            [this] { Dialogs->Help().OpenLink(HelpdeskMailto()); });

    QMenu *help = menuNamed(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("Inhoudsopgave...")), &QAction::triggered, this, [this] { Dialogs->Help().OpenManual(); });
    connect(help->addAction(QStringLiteral("Taveno op internet")), &QAction::triggered, this,
            [this] { Dialogs->Help().OpenLink(MakerPage(QStringLiteral("/producten/kyv/index.html"))); });
    connect(help->addAction(QStringLiteral("Info...")), &QAction::triggered, this, [this] { Info2Click(Dialogs->Help(), this); });

    // The installation's speech settings at the start of the work, when the
    // login did not set them.
    connect(this, &TMainFormVuk::loginFinished, this, [this](bool accepted) {
        // A login may already have applied speech settings of its own. The check keeps the
        // installation's settings from replacing them.
        if (accepted && !UserSetup->SpeechSettingsApplied())
            UserSetup->ApplyStoredSpeechSettings();
    });
}

// Names the controls for screen readers and sets up the keys that move between the panes. It
// searches the window's children, so it runs after the bars and panels are built; a button added
// later is not named here.
void TMainFormVuk::setUpKeyboardAccess()
{
    // Tool bar buttons: reached with Tab, never taking the focus on a click.
    for (QToolButton *b : pnMainButtons->findChildren<QToolButton *>()) {
        b->setFocusPolicy(Qt::TabFocus);
        NameFromHint(b);
    }
    // Every other button and box of the window (formatting bar, card panel)
    // is named by its hint.
    for (QWidget *w : findChildren<QWidget *>()) {
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)) && !w->toolTip().isEmpty()
            && w->parentWidget() != pnMainButtons)
            NameFromHint(w);
        // An editable combo box holds a separate line edit that takes the focus, so that needs the
        // name as well. lineEdit() is null for a box that is not editable.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(combo->toolTip());
    }
    Editor->setAccessibleName(QStringLiteral("Tekst"));
    Editor->setAccessibleDescription(QStringLiteral("Hier schrijf je je tekst"));
    CardPanel->setAccessibleName(QStringLiteral("Taalkaart"));
    CardPanel->setAccessibleDescription(QStringLiteral("Klik op een cel, of ga er met F6 en de pijltjes heen en druk op Enter"));
    lbSpellingschrift->setAccessibleName(QStringLiteral("Spellingschrift"));
    lbSpellingschrift->setAccessibleDescription(QStringLiteral("Woorden die lijken op het woord dat je schrijft"));
    lbPlaatjes->setAccessibleName(QStringLiteral("Plaatjes"));
    lbPlaatjes->setAccessibleDescription(QStringLiteral("Plaatjes die je in je tekst kunt zetten"));
    lbLeerkrachten->setAccessibleName(lbLeerkrachten->text());
    // F6 and Shift+F6 go round the tool bar, the text and the card.
    auto pane = [this](int step) {
        QList<QWidget *> panes{btQuit, Editor};
        // The card's first cell in reading order.
        TWordBankCell *first = nullptr;
        for (TWordBankCell *c : CardPanel->findChildren<TWordBankCell *>()) {
            // Cells can sit inside other widgets, so positions are converted to the panel before
            // comparing. The pair puts y before x: a cell at x 200, y 10 comes before one at x 5,
            // y 40. Hidden cells are passed over, and a card without visible cells leaves two
            // panes to go round.
            const QPoint at = c->mapTo(CardPanel, QPoint(0, 0));
            if (c->isVisible() && (!first || std::pair(at.y(), at.x()) < std::pair(first->mapTo(CardPanel, QPoint()).y(),
                                                                                     first->mapTo(CardPanel, QPoint()).x())))
                first = c;
        }
        if (first)
            panes << first;
        QWidget *f = QApplication::focusWidget();
        int at = -1;
        // Focus on a tool bar button counts as pane 0 and focus on any cell as pane 2, so the keys
        // also work from the middle of a pane. If nothing matches, at stays -1 and F6 goes to pane
        // 0, the tool bar.
        for (int i = 0; i < panes.size(); ++i)
            if (f && (f == panes[i] || (i == 0 && f->parentWidget() == pnMainButtons)
                      || (i == 2 && qobject_cast<TWordBankCell *>(f))))
                at = i;
        // Adding the size keeps the left side of % from going negative, which in C++ would give a
        // negative index. With three panes, going back from pane 0 gives (0 - 1 + 3) % 3 = 2, and
        // going on from pane 2 gives (2 + 1 + 3) % 3 = 0.
        panes[(at + step + panes.size()) % panes.size()]->setFocus(Qt::TabFocusReason);
    };
    auto *next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(next, &QShortcut::activated, this, [pane] { pane(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, this, [pane] { pane(-1); });
}

void TMainFormVuk::SetTeacherMode(bool on)
{
    // Leaving teacher mode keeps the teacher's edits of the open card and
    // tab page.
    if (on)
        Teacher->Enter();
    else
        Teacher->Leave();
}

void TMainFormVuk::LoadOptions()
{
    // The leading :: is needed: inside the class the plain name means this method, not the free
    // function that returns the options.
    Session->SetOptions(::LoadOptions());
}

void TMainFormVuk::ReadRegistrySettings()
{
    TRegistrySettings values;
    values.Read();
    Session->SetRegistry(values);
}

TRegistrySettings TMainFormVuk::RegistryToWrite() const
{
    TRegistrySettings values = Session->Registry();
    // The session keeps the last opened card apart from its registry values, so it is filled in at
    // each write. The session's own copy is left as it was.
    values.LastOpenedTaalKaart = Session->LastOpenedCard();
    return values;
}

void TMainFormVuk::WriteRegistrySettingsInBackground()
{
    // The values are collected here, in the window's thread, and moved into the task as a copy.
    // The worker therefore never touches Session, which may change while the write is running.
    m_registryWrites->start([values = RegistryToWrite()] { values.Write(); });
}

void TMainFormVuk::WriteRegistrySettings()
{
    RegistryToWrite().Write();
}

void TMainFormVuk::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // A show event comes each time the window appears again, for instance after being hidden. The
    // flag is set before the call, so dialogs opened by FormShow cannot start it a second time.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        FormShow();
    }
}

void TMainFormVuk::FormShow()
{
    QString error;
    // A negative count means that the database could not be read: the error is reported and the
    // window still starts. Zero leads to the offer to enter pupils, and a refusal there also goes
    // on with the normal start.
    const int pupils = db::CountPupils(&error);
    if (pupils < 0) {
        db::ReportError(error);
    } else if (pupils == 0) {
        const QString q = QStringLiteral(
            "Er zijn nog geen leerlingen ingevoerd. Zal ik Leerlingenbeheer starten om "
            "leerlingen in te voeren?");
        if (Confirm(q)) {
            const QString program = TTeacherMode::CentralDatabaseProgram();
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            // Lets closeEvent pass without asking about the text, since the user has just agreed
            // to end the program.
            m_closingAccepted = true;
            if (!TTeacherMode::StartCentralDatabase())
                ShowWarning(QStringLiteral("Leerlingenbeheer (\"%1\") kan niet worden gestart.").arg(program));
            return;
        }
    }
    CardPanel->LoadCard(TCardPanel::HomeCardPath());
    // Uses the name the panel holds after LoadCard, so this line has to follow it.
    CardPanel->SetCardLinkedToText(CardPanel->CardFileName());
    CardPanel->SetTabPageFileName(QString());
    Editor->setFocus();
    CardPanel->FormResize();
    // The login follows the first activation. Without a window manager
    // (a kiosk set-up) no activation may come: ask for it, and go on
    // after a second all the same.
    activateWindow();
    QTimer::singleShot(1000, this, [this] { FormActivate(); });
    Q_EMIT firstShown();
}

void TMainFormVuk::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Resize events can arrive while the window is still being built, before buildWorkArea has
    // made the panel.
    if (CardPanel)
        CardPanel->FormResize();
}

void TMainFormVuk::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // This event is sent both when the window becomes active and when it loses activation, so the
    // current state has to be checked too.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Reached from changeEvent and from the timer in FormShow, whichever comes first. The first call
// clears the flag, so the other one and all later activations do nothing and the login opens once.
void TMainFormVuk::FormActivate()
{
    if (!m_firstActivationPending)
        return;
    m_firstActivationPending = false;
    StartLogin();
}

void TMainFormVuk::StartLogin()
{
    // Posted rather than called, so the code that asks for a login, such as a button's click
    // handler, can finish before the modal window opens. The event comes back through event() to
    // HandleStartLogin, and Qt deletes it after delivery.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kStartLoginEvent)));
}

bool TMainFormVuk::event(QEvent *e)
{
    if (e->type() == QEvent::Type(kStartLoginEvent)) {
        HandleStartLogin();
        return true;
    }
    return QMainWindow::event(e);
}

void TMainFormVuk::HandleStartLogin()
{
    // The login runs its own event loop, in which another posted start event can be delivered.
    // Without this check a second login window would open on top of the first.
    if (m_loginRunning)
        return;
    m_loginRunning = true;
    const bool accepted = m_host.Login(*this);
    m_loginRunning = false;
    if (!accepted) {
        // A refused login ends the program, and this skips the question about saving. The close is
        // queued because this code still runs inside the window's event handler, so
        // loginFinished(false) goes out before the window closes.
        m_closingAccepted = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        Q_EMIT loginFinished(false);
        return;
    }
    QString file = m_commandLineFile;
    // A dollar sign in the command line stands for a space, so "mijn$tekst.rtf" becomes "mijn
    // tekst.rtf". The name is changed before it is used, both for opening and for the check
    // whether the file exists.
    file.replace(u'$', u' ');
    if (!file.isEmpty()) {
        Session->SetUseWindowsDialogs(true);
        Texts->OpenTextWithCard(file);
        Session->SetUserFolder(QFileInfo(file).absolutePath());
    }
    if (Editor->isVisible())
        Editor->setFocus();
    // Runs whether or not a file was given. The second load of the file comes after it, so that
    // the editor ends with the text of the file and not with a new one.
    Texts->NewText();
    UserSetup->SetEditorFont();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        // The same file once more, this time without its card.
        QString error;
        if (LoadRtfFile(file, Editor->document(), &error)) {
            Editor->ApplyDocumentPageSettings();
            Session->SetTextFile(file);
            // Loading changes the document, so the mark is cleared, or closing would ask to save a
            // text nobody has touched. The caption follows once the file name and this mark are
            // both in place.
            Editor->document()->setModified(false);
            Texts->UpdateCaption();
        }
    }
    // Set before ApplyCardHeight because the card panel can read this flag through its host. It
    // stays true for later logins.
    FirstLoginDone = true;
    CardPanel->ApplyCardHeight();
    // No picture folder chosen by a login yet: the standard pictures.
    if (Session->PictureFolder().isEmpty())
        Session->SetPictureFolder(InstallPath(QStringLiteral("\\plaatjes\\standaard")));
    Pictures->UpdateLabel();
    // Sent last, so that the listeners, among them the speech settings and the recovery offer,
    // find the text, card height and picture folder ready.
    Q_EMIT loginFinished(true);
}

void TMainFormVuk::closeEvent(QCloseEvent *e)
{
    // FormCloseQuery
    if (!m_closingAccepted && !Texts->AskSaveText()) {
        e->ignore();
        return;
    }
    // FormClose: teacher mode is left (its card edits written), else the
    // pupil's settings are stored.
    if (Session->TeacherMode())
        SetTeacherMode(false);
    else
        UserSetup->SavePupilSettings();
    // Sent once the close is certain, because Recovery discards its kept work on this signal. A
    // close stopped at the save question returns earlier and leaves that work in place.
    Q_EMIT closing();
    e->accept();
}
