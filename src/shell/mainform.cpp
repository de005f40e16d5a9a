#include "shell/mainform.h"

#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "platform/cp1252.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/rtf/rtf.h"
#include "platform/storedpath.h"
#include "shell/askforms.h"
#include "shell/database.h"
#include "shell/toolicons.h"
#include "shell/utils.h"
#include "shell/xmeminifile.h"
#include "writing/phonetic.h"
#include "writing/speechqueue.h"
#include "writing/spellchecker.h"
#include "writing/spellingnotebook.h"
#include "writing/spraakform.h"
#include "writing/voiceswitch.h"
#include "writing/wordcompletion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TMainFormVuk *g_mainForm = nullptr;

// Longest stretch of phonetic keys computed in one idle pass.
constexpr qint64 kIdleSliceNs = 500'000;

QToolButton *makeButton(QWidget *parent, QLayout *layout, const QString &name,
                        const QString &icon, const QString &hint, int size = 36)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(ToolIcon(icon, size));
    b->setIconSize(QSize(size, size));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}

QFrame *makeBar(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    return f;
}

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

// Draws each entry of the font box in its own font at size 10, 4 pixels from the left.
class FontItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString name = index.data().toString();
        opt.text.clear();
        QStyledItemDelegate::paint(p, opt, index);
        QFont f(name);
        f.setPointSize(10);
        p->save();
        p->setFont(f);
        p->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                                                     : opt.palette.text().color());
        p->drawText(opt.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        p->restore();
    }
};

} // namespace

// What the card panel asks of the main window.
class TMainCardHost : public TCardPanelHost
{
public:
    explicit TMainCardHost(TMainFormVuk *form)
        : m_form(form)
    {
    }
    bool CardEditMode() const override { return m_form->CardEditMode; }
    bool FirstLoginDone() const override { return m_form->FirstLoginDone; }
    int FullCardHeight() const override
    {
        const int client = m_form->centralWidget() ? m_form->centralWidget()->height() : m_form->height();
        return client - m_form->pnMainButtons->height() - m_form->pnEditButtons->height()
            - m_form->spEditScreen->handleWidth() - 2;
    }
    int MaxCardHeight() const override
    {
        return m_form->centralWidget() ? m_form->centralWidget()->height() : m_form->height();
    }
    void SetCardPanelHeight(int height) override
    {
        QSplitter *sp = m_form->spEditScreen;
        const int total = sp->height() - sp->handleWidth();
        const int h = qBound(0, height, qMax(0, total));
        sp->setSizes({total - h, h});
        m_form->Editor->viewport()->update();
    }
    bool AskSaveText() override { return m_form->AskSaveText(); }
    void NewText() override { m_form->NewText(); }
    void LoadStartText(const QString &path) override
    {
        if (m_form->LoadStartTextHook)
            m_form->LoadStartTextHook(path);
        else
            m_form->LoadStartText(path);
    }
    void CaretToTextStart() override
    {
        QTextCursor c = m_form->Editor->textCursor();
        c.movePosition(QTextCursor::Start);
        m_form->Editor->setTextCursor(c);
    }
    void SetEditorRedraw(bool on) override { m_form->Editor->setUpdatesEnabled(on); }
    void ShowErrorMessage(const QString &text) override
    {
        QMessageBox::critical(m_form, QStringLiteral("Fout"), text);
    }
    void RunProgram(const QString &path) override { ::RunProgram(path); }

private:
    TMainFormVuk *m_form;
};

TMainFormVuk *TMainFormVuk::Instance()
{
    return g_mainForm;
}

TMainFormVuk::TMainFormVuk(const QString &commandLineFile, QWidget *parent)
    : QMainWindow(parent)
    , m_commandLineFile(commandLineFile)
{
    g_mainForm = this;
    setObjectName(QStringLiteral("MainFormVuk"));
    setWindowTitle(QStringLiteral("Taveno 3"));
    FormCreate();
}

TMainFormVuk::~TMainFormVuk()
{
    // FormDestroy
    WriteRegistrySettings();
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

void TMainFormVuk::FormCreate()
{
    // 1. the idle handler: one slice of phonetic keys per pass of the event loop
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        QElapsedTimer pass;
        pass.start();
        const bool more = ApplicationIdle();
        if (Notebook)
            Notebook->SyncIndex();
        m_longestIdlePass = qMax(m_longestIdlePass, pass.nsecsElapsed());
        if (!more)
            m_idleTimer.stop();
    });
    // 2.
    ShowAllPictures = QFileInfo::exists(InstallPath(QStringLiteral("\\showall.txt")));

    buildMainButtons();
    buildEditButtons();
    buildWorkArea();
    buildMenu();
    connectWritingHelp();

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(pnMainButtons);
    v->addWidget(pnEditButtons);
    v->addWidget(Splitter2, 1);
    setCentralWidget(central);

    // 4. the menu bar belongs to teacher mode: it is hidden (and takes no
    // room) outside it
    setMenuBar(MainMenu1);
    MainMenu1->hide();
    // 5.
    LoadOptions();
    // 6.
    m_firstActivationPending = true;
    // 7.
    TabPageSettings()->Rename(InstallPath(QStringLiteral("\\standaard\\systeem\\naamloos.tb")), true);
    // 8.
    UserFirstName.clear();
    PupilNo = 0;
    PupilMapNo = 0;
    // 9.
    DeleteFilesByMask(InstallPath(QStringLiteral("\\updates\\*.*")));
    // 10.
    ReadRegistrySettings();
    // 11. the databases connect again on first use
    db::Disconnect();
    // 12.
    DeleteFilesByMask(InstallPath(QStringLiteral("\\html\\*.*")));
    // 13.
    Editor->SetPageMargins(1000, 800, 1000, 800);
    // 14.
    CardPanel->SetCurrentCell(nullptr);
    CardSettings()->Rename(QString(), true);
    CardEditMode = false;
    // 15.
    WordList.clear();
    PhoneticKeys.clear();
    ExceptionsList.clear();
    const QString exceptions = InstallPath(QStringLiteral("\\exceptions.txt"));
    if (QFileInfo::exists(exceptions))
        cp1252::readLines(exceptions, ExceptionsList);
    const QString words = InstallPath(QStringLiteral("\\woorden.txt"));
    QString error;
    if (!cp1252::readLines(words, WordList, &error)) {
        WordList.clear();
        QMessageBox::critical(this, QStringLiteral("Fout"),
                              QStringLiteral("Het bestand \"%1\" kan niet worden gelezen: %2").arg(words, error));
    }
    PhoneticKeys.reserve(WordList.size());
    m_idlePos = 0;
    m_idleTimer.start();
    // 16.
    EditorCharacterAttrChange();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cbFonts->addItems(families);
    EditorCharacterAttrChange();
}

void TMainFormVuk::buildMainButtons()
{
    pnMainButtons = makeBar(this, QStringLiteral("pnMainButtons"));
    auto *l = pnMainButtons->layout();
    SpeedButton5 = makeButton(pnMainButtons, l, "SpeedButton5", "stop", QStringLiteral("Stop met het programma"));
    SpeedButton4 = makeButton(pnMainButtons, l, "SpeedButton4", "new", QStringLiteral("Nieuw"));
    btOpenText = makeButton(pnMainButtons, l, "btOpenText", "open", QStringLiteral("Openen"));
    btSave = makeButton(pnMainButtons, l, "btSave", "save", QStringLiteral("Opslaan"));
    btSaveAs = makeButton(pnMainButtons, l, "btSaveAs", "saveas", QStringLiteral("Opslaan als"));
    SpeedButton11 = makeButton(pnMainButtons, l, "SpeedButton11", "print", QStringLiteral("Afdrukken"));
    btToInternet = makeButton(pnMainButtons, l, "btToInternet", "internet", QStringLiteral("Internet"));
    btCloseUser = makeButton(pnMainButtons, l, "btCloseUser", "closeuser", QStringLiteral("Sluit je werk af"));
    SpeedButton2 = makeButton(pnMainButtons, l, "SpeedButton2", "paint", QStringLiteral("Paint"));
    SpeedButton8 = makeButton(pnMainButtons, l, "SpeedButton8", "speak", QStringLiteral("Spreek de tekst uit"));
    SpeedButton15 = makeButton(pnMainButtons, l, "SpeedButton15", "help", QStringLiteral("Help"));
    btUseVoice = makeButton(pnMainButtons, l, "btUseVoice", "voiceoff",
                            QStringLiteral("De woorden die ik schrijf uitspreken"));
    btUseVoice->setProperty("tag", 1);
    btInsertImages = makeButton(pnMainButtons, l, "btInsertImages", "imagesoff",
                                QStringLiteral("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
    btInsertImages->setProperty("tag", 1);
    btTeacherCheckText = makeButton(pnMainButtons, l, "btTeacherCheckText", "checktext",
                                    QStringLiteral("Kijk mijn werk na"));
    static_cast<QHBoxLayout *>(l)->addStretch(1);
    lbLeerkrachten = new QLabel(QStringLiteral("Leerkrachten"), pnMainButtons);
    lbLeerkrachten->setObjectName(QStringLiteral("lbLeerkrachten"));
    l->addWidget(lbLeerkrachten);
    btTeacher = makeButton(pnMainButtons, l, "btTeacher", "teacher",
                           QStringLiteral("Open het leerkrachtmenu om taalkaarten te wijzigen en Taveno in te stellen"));

    connect(SpeedButton5, &QToolButton::clicked, this, &QWidget::close);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        if (AskSaveText())
            NewText();
    });
    connect(btSave, &QToolButton::clicked, this, [this] { SaveText(false); });
    connect(btSaveAs, &QToolButton::clicked, this, [this] { SaveText(true); });
    connect(btOpenText, &QToolButton::clicked, this, [this] {
        if (!AskSaveText())
            return;
        QString dir = UserFolder.isEmpty() ? InstallPath(QStringLiteral("\\gebruikers\\leerkracht\\teksten"))
                                           : UserFolder + QStringLiteral("/teksten");
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Openen"), dir,
                                                          QStringLiteral("Teksten (*.rtf)"));
        if (!path.isEmpty())
            OpenTextWithCard(path);
    });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] {
        QPrinter printer;
        printer.setDocName(windowTitle());
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            Editor->document()->print(&printer);
    });
    connect(btToInternet, &QToolButton::clicked, this, [this] {
        if (!Options.StartURL.isEmpty())
            OpenDocument(Options.StartURL);
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        if (!Options.PaintApplication.isEmpty())
            RunProgram(Options.PaintApplication);
    });

    // Hidden controls that are never shown.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->hide();
}

void TMainFormVuk::buildEditButtons()
{
    pnEditButtons = makeBar(this, QStringLiteral("pnEditButtons"));
    auto *l = pnEditButtons->layout();
    const int s = 24;
    btCut = makeButton(pnEditButtons, l, "btCut", "cut", QStringLiteral("Knippen"), s);
    btCopy = makeButton(pnEditButtons, l, "btCopy", "copy", QStringLiteral("Kopiëren"), s);
    btPaste = makeButton(pnEditButtons, l, "btPaste", "paste", QStringLiteral("Plakken"), s);
    btUndo = makeButton(pnEditButtons, l, "btUndo", "undo", QStringLiteral("Oeps"), s);
    btInsertImage = makeButton(pnEditButtons, l, "btInsertImage", "insertimage", QStringLiteral("Invoegen plaatje"), s);
    cbFonts = new QComboBox(pnEditButtons);
    cbFonts->setObjectName(QStringLiteral("cbFonts"));
    cbFonts->setToolTip(QStringLiteral("Lettertype"));
    cbFonts->setItemDelegate(new FontItemDelegate(cbFonts));
    cbFonts->setMinimumWidth(170);
    cbFonts->setFocusPolicy(Qt::ClickFocus);
    l->addWidget(cbFonts);
    cbFontSize = new QComboBox(pnEditButtons);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setToolTip(QStringLiteral("Lettergrootte"));
    cbFontSize->setEditable(true);
    cbFontSize->addItems({"8", "10", "12", "14", "18", "24", "36", "48", "72"});
    cbFontSize->setFocusPolicy(Qt::ClickFocus);
    l->addWidget(cbFontSize);
    btBold = makeButton(pnEditButtons, l, "btBold", "bold", QStringLiteral("Vet"), s);
    btItalic = makeButton(pnEditButtons, l, "btItalic", "italic", QStringLiteral("Schuin"), s);
    btUnderline = makeButton(pnEditButtons, l, "btUnderline", "underline", QStringLiteral("Onderstreept"), s);
    for (QToolButton *b : {btBold, btItalic, btUnderline})
        b->setCheckable(true);
    SpeedButton1 = makeButton(pnEditButtons, l, "SpeedButton1", "textcolor", QStringLiteral("Letterkleur"), s);
    SpeedButton3 = makeButton(pnEditButtons, l, "SpeedButton3", "backcolor", QStringLiteral("Achtergrondkleur letter"), s);
    sbSetUpPage = makeButton(pnEditButtons, l, "sbSetUpPage", "pagebackground", QStringLiteral("Achtergrondplaatje"), s);
    btSettings = makeButton(pnEditButtons, l, "btSettings", "pagesettings", QStringLiteral("Werkbalk achtergrond"), s);
    btLeftJustify = makeButton(pnEditButtons, l, "btLeftJustify", "alignleft", QStringLiteral("Links uitlijnen"), s);
    btCenterJustify = makeButton(pnEditButtons, l, "btCenterJustify", "aligncenter", QStringLiteral("Centreren"), s);
    btRightJustify = makeButton(pnEditButtons, l, "btRightJustify", "alignright", QStringLiteral("Rechts uitlijnen"), s);
    SpeedButton6 = makeButton(pnEditButtons, l, "SpeedButton6", "indent", QStringLiteral("Inspringen"), s);
    SpeedButton7 = makeButton(pnEditButtons, l, "SpeedButton7", "outdent", QStringLiteral("Terug"), s);
    SpeedButton9 = makeButton(pnEditButtons, l, "SpeedButton9", "list", QStringLiteral("Lijst"), s);
    sbTable = makeButton(pnEditButtons, l, "sbTable", "table", QStringLiteral("Tabel maken"), s);
    sbTableLines = makeButton(pnEditButtons, l, "sbTableLines", "tablelines", QStringLiteral("Werkbalk lijnen"), s);
    static_cast<QHBoxLayout *>(l)->addStretch(1);
    int tag = 0;
    for (QToolButton *b : {btLeftJustify, btCenterJustify, btRightJustify}) {
        b->setCheckable(true);
        b->setProperty("tag", tag++);
    }
    // The page background, page settings and table tools come with the
    // formatting tool windows; until then they are shown but not active.
    for (QToolButton *b : {sbSetUpPage, btSettings, sbTable, sbTableLines})
        b->setEnabled(false);
}

void TMainFormVuk::buildWorkArea()
{
    Editor = new TEditor(this);
    Editor->setObjectName(QStringLiteral("Editor"));

    spEditScreen = new QSplitter(Qt::Vertical, this);
    m_cardHost = std::make_unique<TMainCardHost>(this);
    CardPanel = new TCardPanel(m_cardHost.get(), spEditScreen);
    CardPanel->setObjectName(QStringLiteral("pnWordBanks"));
    pnWordBanks = CardPanel;
    spEditScreen->setObjectName(QStringLiteral("spEditScreen"));
    spEditScreen->setToolTip(QString());
    spEditScreen->addWidget(Editor);
    spEditScreen->addWidget(pnWordBanks);
    spEditScreen->setStretchFactor(0, 1);
    spEditScreen->setStretchFactor(1, 0);
    spEditScreen->setChildrenCollapsible(false);
    spEditScreen->setHandleWidth(7);
    connect(spEditScreen, &QSplitter::splitterMoved, CardPanel, [this] { CardPanel->spEditScreenMoved(); });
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
        btSpeakWordSpellingSchrift = makeButton(pnSpellingsSchrift, hl, "btSpeakWordSpellingSchrift", "speak",
                                                QStringLiteral("Spreek dit woord uit"), 20);
        hl->addWidget(title, 1);
        sbFoneticCheck = makeButton(pnSpellingsSchrift, hl, "sbFoneticCheck", "checktext",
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
    lbPlaatjes = new QListWidget(picBox);
    lbPlaatjes->setObjectName(QStringLiteral("lbPlaatjes"));
    lbPlaatjes->setViewMode(QListView::IconMode);
    lbPlaatjes->setIconSize(QSize(64, 64));
    lbPlaatjes->setResizeMode(QListView::Adjust);
    lbPlaatjes->setFocusPolicy(Qt::NoFocus);
    pv->addWidget(pnPlaatjes);
    pv->addWidget(pnPasteInfo);
    pv->addWidget(lbPlaatjes, 1);

    AdvSplitter1 = new QSplitter(Qt::Vertical, pnWoordenboek);
    AdvSplitter1->setObjectName(QStringLiteral("AdvSplitter1"));
    AdvSplitter1->addWidget(spellBox);
    AdvSplitter1->addWidget(picBox);
    AdvSplitter1->setChildrenCollapsible(false);
    rv->addWidget(AdvSplitter1);

    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->addWidget(spEditScreen);
    Splitter2->addWidget(pnWoordenboek);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setChildrenCollapsible(false);
    pnWoordenboek->setMinimumWidth(160);
    Splitter2->setSizes({900, 220});
    connect(Splitter2, &QSplitter::splitterMoved, CardPanel, [this] { CardPanel->Splitter2Moved(); });

    // Editor formatting follows the insertion point.
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this] { EditorCharacterAttrChange(); });
    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { EditorCharacterAttrChange(); });
    connect(Editor, &QTextEdit::undoAvailable, btUndo, &QWidget::setEnabled);
    btUndo->setEnabled(false);
    connect(btCut, &QToolButton::clicked, Editor, &QTextEdit::cut);
    connect(btCopy, &QToolButton::clicked, Editor, &QTextEdit::copy);
    connect(btPaste, &QToolButton::clicked, Editor, &QTextEdit::paste);
    connect(btUndo, &QToolButton::clicked, Editor, &QTextEdit::undo);
    connect(cbFonts, &QComboBox::textActivated, this, [this](const QString &family) {
        if (m_toolbarGuard)
            return;
        QTextCharFormat f;
        f.setFontFamilies({family});
        Editor->mergeCurrentCharFormat(f);
        Editor->setFocus();
    });
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (ok && size > 0 && size <= 1638) {
            QTextCharFormat f;
            f.setFontPointSize(size);
            Editor->mergeCurrentCharFormat(f);
        }
        Editor->setFocus();
    });
    connect(btBold, &QToolButton::clicked, this, [this](bool down) {
        if (m_toolbarGuard)
            return;
        QTextCharFormat f;
        f.setFontWeight(down ? QFont::Bold : QFont::Normal);
        Editor->mergeCurrentCharFormat(f);
    });
    connect(btItalic, &QToolButton::clicked, this, [this](bool down) {
        if (m_toolbarGuard)
            return;
        QTextCharFormat f;
        f.setFontItalic(down);
        Editor->mergeCurrentCharFormat(f);
    });
    connect(btUnderline, &QToolButton::clicked, this, [this](bool down) {
        if (m_toolbarGuard)
            return;
        QTextCharFormat f;
        f.setFontUnderline(down);
        Editor->mergeCurrentCharFormat(f);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(Editor->textColor(), this, QStringLiteral("Letterkleur"));
        if (c.isValid())
            Editor->setTextColor(c);
        Editor->setFocus();
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(Qt::yellow, this, QStringLiteral("Achtergrondkleur letter"));
        if (c.isValid())
            Editor->setTextBackgroundColor(c);
        Editor->setFocus();
    });
    for (QToolButton *b : {btLeftJustify, btCenterJustify, btRightJustify})
        connect(b, &QToolButton::clicked, this, [this, b] { AlignClick(b->property("tag").toInt()); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] {
        QTextBlockFormat f = Editor->textCursor().blockFormat();
        f.setIndent(f.indent() + 1);
        Editor->textCursor().mergeBlockFormat(f);
    });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] {
        QTextBlockFormat f = Editor->textCursor().blockFormat();
        f.setIndent(qMax(0, f.indent() - 1));
        Editor->textCursor().mergeBlockFormat(f);
    });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] {
        QTextCursor c = Editor->textCursor();
        if (QTextList *list = c.currentList()) {
            list->remove(c.block());
            QTextBlockFormat f = c.blockFormat();
            f.setIndent(0);
            c.setBlockFormat(f);
        } else {
            c.createList(QTextListFormat::ListDisc);
        }
    });
}

void TMainFormVuk::connectWritingHelp()
{
    Speech = new TSpeechQueue(Editor, this);
    Speech->SetVoiceButton(btUseVoice);
    connect(btUseVoice, &QToolButton::clicked, this, [this] { btUseVoiceClick(btUseVoice); });
    TSpeechHooks hooks;
    hooks.Add = [q = Speech](const QString &e) { q->Add(e); };
    hooks.SpeakNext = [q = Speech] { q->SpeakNext(); };
    hooks.Stop = [q = Speech] { q->Stop1Click(); };
    hooks.QueueWordsSeparately = [q = Speech](const QString &t) { q->QueueWordsSeparately(t); };

    Completion = new TWordCompletion(Editor, this);
    Completion->Speech = hooks;
    Completion->SetInsertImagesButton(btInsertImages);
    Completion->AutoPictureFolder = AutoPicturesFolder;

    Notebook = new TSpellingNotebook(lbSpellingschrift, this);
    Notebook->SetLists(&WordList, &PhoneticKeys, &ExceptionsList);
    Notebook->SetEditor(Editor);
    Notebook->SetButtons(btSpeakWordSpellingSchrift, sbFoneticCheck);
    Notebook->SetHeading(pnSpellingsSchrift, pnWoordenboek, lbPlaatjes);
    Notebook->Speech = hooks;

    SpellChecker = new TSpellChecker(Editor, this);
    SpellChecker->CardEditMode = [this] { return CardEditMode; };

    CellActions = new TCellActions(CardPanel, Editor, this);
    CellActions->Speech = hooks;
    CellActions->Completion = Completion;
    CellActions->SpeakEveryWord = [this] { return Pupil.SpeakEveryWord; };
    CellActions->CardEditMode = [this] { return CardEditMode; };
    CellActions->Host.AskSaveText = [this] { return AskSaveText(); };
    CellActions->Host.NewText = [this] { NewText(); };
    CellActions->Host.UpdateCaption = [this] { UpdateCaption(); };
    CellActions->Host.OpenTextWithCard = [this](const QString &p) {
        if (OpenTextWithCardHook)
            OpenTextWithCardHook(p);
        else
            OpenTextWithCard(p);
    };
    CellActions->Host.OpenInternetAddress = [](const QString &url) { OpenDocument(url); };
    CellActions->Attach(true);
    Completion->RevealSecretWord = [c = CellActions](const QString &w) { c->RevealSecretWord(w); };
    Completion->UpdateWordCounter = [c = CellActions] { c->UpdateWordCounter(); };

    // The card's speech flags and automatic picture folder follow the card.
    connect(CardPanel, &TCardPanel::cardLoaded, this, [this] {
        Completion->CardNoWordSpeech = CardPanel->CardNoWordSpeech();
        Completion->CardNoSentenceSpeech = CardPanel->CardNoSentenceSpeech();
        if (!CardPanel->AutoPictureFolder().isEmpty())
            Completion->AutoPictureFolder = CardPanel->AutoPictureFolder();
    });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] {
        if (SpraakForm)
            SpraakForm->ShowUnder(SpeedButton8, pnMainButtons);
    });
}

void TMainFormVuk::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("&Bestand"));
    QAction *quit = file->addAction(QStringLiteral("Afsluiten..."));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void TMainFormVuk::SetTeacherMode(bool on)
{
    TeacherMode = on;
    MainMenu1->setVisible(on);
}

void TMainFormVuk::AlignClick(int align)
{
    if (m_toolbarGuard)
        return;
    const Qt::Alignment a = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    Editor->setAlignment(a);
    btLeftJustify->setChecked(align == 0);
    btCenterJustify->setChecked(align == 1);
    btRightJustify->setChecked(align == 2);
}

void TMainFormVuk::EditorCharacterAttrChange()
{
    if (!Editor || !cbFonts)
        return;
    m_toolbarGuard = true;
    const QTextCharFormat f = Editor->currentCharFormat();
    const QFont font = f.font();
    const int i = cbFonts->findText(font.family(), Qt::MatchFixedString);
    if (i >= 0)
        cbFonts->setCurrentIndex(i);
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : Editor->document()->defaultFont().pointSizeF();
    cbFontSize->setEditText(QString::number(qRound(size)));
    btBold->setChecked(font.bold());
    btItalic->setChecked(font.italic());
    btUnderline->setChecked(font.underline());
    const Qt::Alignment a = Editor->alignment();
    if (!(a & Qt::AlignJustify)) {
        btLeftJustify->setChecked(a & Qt::AlignLeft || a & Qt::AlignLeading);
        btCenterJustify->setChecked(a & Qt::AlignHCenter);
        btRightJustify->setChecked(a & Qt::AlignRight || a & Qt::AlignTrailing);
    }
    m_toolbarGuard = false;
}

void TMainFormVuk::LoadOptions()
{
    Options = ::LoadOptions();
}

void TMainFormVuk::ReadRegistrySettings()
{
    Registry.Read();
    BackgroundsFolder = InstallPath(QStringLiteral("\\achtergrond"));
    PictureInsertFolder = InstallFolder();
    AutoPicturesFolder = InstallPath(QStringLiteral("\\plaatjes\\standaard"));
}

void TMainFormVuk::WriteRegistrySettings()
{
    Registry.Write();
}

void TMainFormVuk::UpdateCaption()
{
    const QString file = Editor->FileName().isEmpty() ? QStringLiteral("nieuw") : Editor->FileName();
    setWindowTitle(QStringLiteral("Taveno 3 | ") + UserFirstName + QStringLiteral(" | ") + file);
}

QString TMainFormVuk::Label1Text() const
{
    return Label1->text();
}

bool TMainFormVuk::ApplicationIdle()
{
    // Computes keys for about a millisecond, then gives the event loop back;
    // the result is the same as one word per pass.
    QElapsedTimer t;
    t.start();
    do {
        if (m_idlePos >= WordList.size()) {
            Label1->setText(QString::number(PhoneticKeys.size()));
            return false;
        }
        const QString &line = WordList.at(m_idlePos);
        PhoneticKeys.append(PhoneticKey(line.mid(5, 50)));
        ++m_idlePos;
    } while (t.nsecsElapsed() < kIdleSliceNs);
    return true;
}

void TMainFormVuk::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        FormShow();
    }
}

void TMainFormVuk::FormShow()
{
    QString error;
    const int pupils = db::CountPupils(&error);
    if (pupils < 0) {
        QMessageBox::critical(this, QStringLiteral("Fout"), error);
    } else if (pupils == 0) {
        const QString q = QStringLiteral(
            "Er zijn nog geen leerlingen ingevoerd. Zal ik de Zidovovi rivirezedo vidavaro starten om "
            "leerlingen in te voeren?");
        if (Confirm(q)) {
            const QString dir = QFileInfo(db::CdbqovDirectory()).absolutePath();
            const QString program = QDir(dir).filePath(QStringLiteral("cdbqov"));
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            m_closingAccepted = true;
            if (!RunProgram(program, QApplication::applicationFilePath()))
                QMessageBox::warning(this, QStringLiteral("Waarschuwing"),
                                     QStringLiteral("Het leerlingenprogramma \"%1\" kan niet worden gestart.").arg(program));
            return;
        }
    }
    const QString home = InstallPath(QStringLiteral("\\taalkaarten\\standaard\\standaard.tk"));
    if (LoadCardHook)
        LoadCardHook(home);
    else
        CardPanel->LoadCard(home);
    CardPanel->SetCardLinkedToText(CardPanel->CardFileName());
    CardPanel->SetTabPageFileName(QString());
    SetVoiceSwitch(btUseVoice, true);
    Completion->SetInsertImages(true);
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
    if (CardPanel)
        CardPanel->FormResize();
}

TXMemIniFile *TMainFormVuk::CardSettings() const
{
    return &CardPanel->CardFile();
}

TXMemIniFile *TMainFormVuk::TabPageSettings() const
{
    return &CardPanel->TabFile();
}

void TMainFormVuk::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainFormVuk::FormActivate()
{
    if (!m_firstActivationPending)
        return;
    m_firstActivationPending = false;
    StartLogin();
}

void TMainFormVuk::StartLogin()
{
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
    if (m_loginRunning)
        return;
    m_loginRunning = true;
    // Without a login window the program goes straight on to working, as
    // after the teacher account's login.
    const bool accepted = LoginHook ? LoginHook() : true;
    m_loginRunning = false;
    if (!accepted) {
        m_closingAccepted = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        Q_EMIT loginFinished(false);
        return;
    }
    QString file = m_commandLineFile;
    file.replace(u'$', u' ');
    if (!file.isEmpty()) {
        UseWindowsDialogs = true;
        if (OpenTextWithCardHook)
            OpenTextWithCardHook(file);
        else
            OpenTextWithCard(file);
        UserFolder = QFileInfo(file).absolutePath();
    }
    if (Editor->isVisible())
        Editor->setFocus();
    NewText();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        // The same file once more, this time without its card.
        QString error;
        if (LoadRtfFile(file, Editor->document(), &error)) {
            Editor->ApplyDocumentPageSettings();
            Editor->SetFileName(file);
            Editor->document()->setModified(false);
            UpdateCaption();
        }
    }
    FirstLoginDone = true;
    CardPanel->ApplyCardHeight();
    lbPlaatjesVan->setText(QStringLiteral("Plaatjes van ") + UserFirstName);
    Q_EMIT loginFinished(true);
}

void TMainFormVuk::NewText()
{
    if (Speech)
        Speech->ClearQueue();
    Editor->clear();
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    Editor->SetFileName(QString());
    UpdateCaption();
}

bool TMainFormVuk::AskSaveText()
{
    if (!Editor->document()->isModified())
        return true;
    switch (AskYesNo(QStringLiteral("Opslaan"), QStringLiteral("Je werk is gewijzigd. Wil je het opslaan?"))) {
    case TAskAnswer::Yes:
        return SaveTextHook ? SaveTextHook() : SaveText();
    case TAskAnswer::No:
        return true;
    case TAskAnswer::Cancel:
        break;
    }
    return false;
}

bool TMainFormVuk::SaveText(bool askName)
{
    QString path = Editor->FileName();
    if (askName || path.isEmpty()) {
        QString dir = UserFolder.isEmpty() ? InstallPath(QStringLiteral("\\gebruikers\\leerkracht"))
                                           : UserFolder;
        if (QFileInfo(dir + QStringLiteral("/teksten")).isDir())
            dir += QStringLiteral("/teksten");
        if (!QFileInfo(dir).isDir())
            dir = QDir::homePath();
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Opslaan als"),
                                            path.isEmpty() ? dir : path,
                                            QStringLiteral("Teksten (*.rtf)"));
        if (path.isEmpty())
            return false;
        if (!path.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
            path += QStringLiteral(".rtf");
    }
    const QString card = CardPanel->CardLinkedToText();
    Editor->SetDocVar(QStringLiteral("taalkaart"), card.isEmpty() ? QString() : MakeRelative(card));
    QString error;
    if (!SaveRtfFile(path, Editor->document(), &error)) {
        SayPupil(QStringLiteral("Opslaan"), error);
        return false;
    }
    Editor->SetFileName(path);
    Editor->document()->setModified(false);
    UpdateCaption();
    return true;
}

bool TMainFormVuk::OpenTextWithCard(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(path));
        return false;
    }
    if (Speech)
        Speech->ClearQueue();
    QString error;
    const bool whole = LoadRtfFile(path, Editor->document(), &error);
    Editor->ApplyDocumentPageSettings();
    Editor->SetFileName(path);
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    UpdateCaption();
    if (!whole)
        SayPupil(QStringLiteral("Openen"), error);
    const QString card = Editor->DocVar(QStringLiteral("taalkaart"));
    if (!card.isEmpty()) {
        const QString full = MakeAbsolute(card);
        if (QFileInfo::exists(full)) {
            CardPanel->LoadCard(full);
            CardPanel->SetCardLinkedToText(full);
        }
    }
    return whole;
}

void TMainFormVuk::LoadStartText(const QString &path)
{
    QString error;
    if (!LoadRtfFile(path, Editor->document(), &error))
        SayPupil(QStringLiteral("Openen"), error);
    Editor->ApplyDocumentPageSettings();
    Editor->SetFileName(QString());
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    UpdateCaption();
}

void TMainFormVuk::closeEvent(QCloseEvent *e)
{
    // FormCloseQuery
    if (!m_closingAccepted && !AskSaveText()) {
        e->ignore();
        return;
    }
    // FormClose
    Q_EMIT closing();
    e->accept();
}
