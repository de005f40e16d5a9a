/*
 * Edits the settings of one language card on three pages: folders, start text and background, and
 * speech. The constructor builds the controls, the first show reads the card file into them, and
 * OK writes them back; Annuleren closes without writing. For each path the text as first shown is
 * remembered, so that a path the teacher did not touch goes back exactly as it was stored. The
 * browse buttons only fill in fields, and the colour is held in m_backColour until OK.
 */
#include "authoring/setuptaalkaartform.h"

#include "authoring/dialogparts.h"
#include "authoring/edcellform.h"
#include "cards/cardformat.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/userfolders.h"
#include "media/pickmapform.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Shared by all these dialogs in one run of the program: done() stores the page and the next
// dialog opens on it.
int TSetUpTaalKaartForm::ActivePage = TSetUpTaalKaartForm::pgMappen;

namespace {

const QColor Background(223, 239, 255);
const QColor TabFill(111, 183, 255);

// The page tabs: 70 by 25 pixels, filled light blue, the caption in white
// 14 pixels from the left and 6 from the top. The tabs of the other pages
// stand 2 pixels lower than the current one.
class TPageTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    // The size is the same for each tab and ignores its caption, so a longer caption would not
    // widen its tab.
    QSize tabSizeHint(int) const override { return {70, 25}; }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    // Paints the tabs completely; the style's own tab painting is not called. What the base class
    // would show, such as the keyboard focus, has to be drawn here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int i = 0; i < count(); ++i) {
            QRect r = tabRect(i);
            // Only the top edge moves, so the tab becomes shorter and its foot stays level with
            // the current one: rows 2 to 24 of the 25 are filled.
            if (i != currentIndex())
                r.setTop(r.top() + 2);
            // One pixel less at the right leaves a gap between neighbours: 69 of the 70 pixels are
            // filled.
            p.fillRect(r.adjusted(0, 0, -1, 0), TabFill);
            p.setPen(Qt::white);
            QString caption = tabText(i);
            // The text is drawn without the mnemonic flag, so an ampersand that marks a shortcut
            // would otherwise be printed.
            caption.remove(QLatin1Char('&'));
            p.drawText(QRect(r.left() + 14, r.top() + 6, r.width() - 14, r.height() - 6),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
            if (i == currentIndex() && hasFocus()) {
                p.setPen(QPen(Qt::white, 1, Qt::DotLine));
                // For a tab of 70 by 25 at (0, 0) the dotted line runs from (2, 2) to (66, 22), as
                // drawRect puts the right and bottom lines one pixel beyond the rectangle.
                p.drawRect(r.adjusted(2, 2, -4, -3));
            }
        }
    }
};

class TPageControl : public QTabWidget
{
public:
    explicit TPageControl(QWidget *parent)
        : QTabWidget(parent)
    {
        // setTabBar is protected in QTabWidget, which is why this subclass exists. Qt wants it
        // called before the first page is added, so it is done in the constructor.
        setTabBar(new TPageTabBar(this));
        setDocumentMode(false);
    }
};

QWidget *page(QTabWidget *pages, const QString &title)
{
    auto *w = new QWidget;
    // Without this the widget would not paint the palette's window colour set below. The tab
    // widget becomes the owner of the page in addTab.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Background);
    w->setPalette(pal);
    pages->addTab(w, title);
    return w;
}

QString withoutQuotes(QString s)
{
    // Quotes go wherever they stand, and the trimming comes after that, so spaces just inside the
    // quotes disappear too: "  map " with its quotes becomes map.
    s.remove(QLatin1Char('"'));
    return s.trimmed();
}

// The full path a stored path names, as the fields show it.
QString shownPath(const QString &stored)
{
    const QString s = withoutQuotes(stored);
    // An empty setting stays an empty field and is not turned into a full path. The notes on the
    // first page tell the teacher that empty means the standard folder.
    return s.isEmpty() ? QString() : QDir::toNativeSeparators(MakeAbsolute(s));
}

TFileField *fileField(const char *name, QWidget *parent)
{
    auto *f = new TFileField(parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

} // namespace

// The card file may be null: reading then gives the defaults and writing does nothing. The fields
// are still empty after construction, as the settings are read when the dialog is first shown.
TSetUpTaalKaartForm::TSetUpTaalKaartForm(TXMemIniFile *cardFile, TSession *session, TSetUpTaalKaartFormHost &host,
                                         QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_file(cardFile)
    , m_session(session)
    , m_backColour(ColourFromWin(0x00FE9E83))
{
    setObjectName(QStringLiteral("SetUpTaalKaartForm"));
    setWindowTitle(QStringLiteral("Instellingen taalkaart"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background);
    setPalette(pal);
    setAutoFillBackground(true);
    BuildPages();
    resize(470, 390);
}

TSetUpTaalKaartForm::~TSetUpTaalKaartForm() = default;

// Makes the three pages and the button row and connects them. The order of the page() calls fixes
// the page numbers that ActivePage stores.
void TSetUpTaalKaartForm::BuildPages()
{
    auto *outer = new QVBoxLayout(this);
    pcPages = new TPageControl(this);
    pcPages->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(pcPages, 1);

    // Mappen
    {
        QWidget *w = page(pcPages, QStringLiteral("Mappen"));
        auto *v = new QVBoxLayout(w);
        auto *g = new QGroupBox(QStringLiteral("Mappen"), w);
        auto *gl = new QVBoxLayout(g);
        deInsertImagesDir = fileField("deInsertImagesDir", g);
        deOpenImagesDir = fileField("deOpenImagesDir", g);
        gl->addWidget(FieldLabel(QStringLiteral("Plaatjes invoegen vanuit map:"), deInsertImagesDir->Edit(), g));
        gl->addWidget(deInsertImagesDir);
        gl->addWidget(GreyNote(QStringLiteral("In deze map worden de plaatjes gezocht van de woorden die de gebruiker "
                                              "intypt. Als u dit veld leeg laat wordt de standaardmap gebruikt."),
                               g));
        gl->addSpacing(8);
        gl->addWidget(FieldLabel(QStringLiteral("Plaatjes tonen uit de map:"), deOpenImagesDir->Edit(), g));
        gl->addWidget(deOpenImagesDir);
        gl->addWidget(GreyNote(QStringLiteral("Dit is de map waaruit de gebruiker plaatjes kan kiezen om in te voegen ."),
                               g));
        gl->addWidget(GreyNote(QStringLiteral("Als u dit veld leeg laat wordt de standaardmap gebruikt."), g));
        v->addWidget(g);
        v->addStretch(1);
    }
    // Extra
    {
        QWidget *w = page(pcPages, QStringLiteral("Extra"));
        auto *v = new QVBoxLayout(w);
        auto *gText = new QGroupBox(QStringLiteral("Tekst"), w);
        auto *tl = new QVBoxLayout(gText);
        feStartText2 = fileField("feStartText2", gText);
        tl->addWidget(FieldLabel(QStringLiteral("&Tekst:"), feStartText2->Edit(), gText));
        tl->addWidget(feStartText2);
        tl->addWidget(GreyNote(QStringLiteral("Deze tekst wordt als sjabloon bij deze taalkaart geopend"), gText));
        v->addWidget(gText);

        auto *gBack = new QGroupBox(QStringLiteral("Achtergrond"), w);
        auto *bl = new QGridLayout(gBack);
        feBackGroundWordBank2 = fileField("feBackGroundWordBank2", gBack);
        cbTaalKaartUitVullen = new QCheckBox(QStringLiteral("Taalkaart uitvullen"), gBack);
        cbTaalKaartUitVullen->setObjectName(QStringLiteral("cbTaalKaartUitVullen"));
        pnBackColor = new QLabel(gBack);
        pnBackColor->setObjectName(QStringLiteral("pnBackColor"));
        pnBackColor->setFixedSize(60, 21);
        pnBackColor->setFrameShape(QFrame::Box);
        pnBackColor->setAutoFillBackground(true);
        btBackColour = new QToolButton(gBack);
        btBackColour->setObjectName(QStringLiteral("SpeedButton1"));
        btBackColour->setText(QStringLiteral("..."));
        btBackColour->setToolTip(QStringLiteral("Kies de achtergrondkleur van de taalkaart"));
        bl->addWidget(FieldLabel(QStringLiteral("&Achtergrondfiguur taalkaart:"), feBackGroundWordBank2->Edit(), gBack),
                      0, 0, 1, 4);
        bl->addWidget(feBackGroundWordBank2, 1, 0, 1, 4);
        bl->addWidget(cbTaalKaartUitVullen, 2, 0, 1, 4);
        bl->addWidget(FieldLabel(QStringLiteral("Achter&grondkleur:"), btBackColour, gBack), 3, 0);
        bl->addWidget(pnBackColor, 3, 1);
        bl->addWidget(btBackColour, 3, 2);
        bl->setColumnStretch(3, 1);
        v->addWidget(gBack);
        v->addStretch(1);
    }
    // Spraak
    {
        QWidget *w = page(pcPages, QStringLiteral("Spraak"));
        auto *v = new QVBoxLayout(w);
        auto *g = new QGroupBox(QStringLiteral("Uitspreken"), w);
        auto *gl = new QVBoxLayout(g);
        cbNotSpeakEveryWord = new QCheckBox(QStringLiteral("Ieder geschreven woord NIET uitspreken"), g);
        cbNotSpeakEveryWord->setObjectName(QStringLiteral("cbNotSpeakEveryWord"));
        cbNotSpeakEverySentence = new QCheckBox(QStringLiteral("Iedere geschreven zin NIET uitspreken"), g);
        cbNotSpeakEverySentence->setObjectName(QStringLiteral("cbNotSpeakEverySentence"));
        gl->addWidget(cbNotSpeakEveryWord);
        gl->addWidget(cbNotSpeakEverySentence);
        gl->addSpacing(6);
        gl->addWidget(GreyNote(QStringLiteral("Deze instellingen gelden alleen voor deze taalkaart. Deze instellingen "
                                              "hebben voorrang boven de leerlinginstellingen."),
                               g));
        v->addWidget(g);
        v->addStretch(1);
    }

    const THelpOkCancel row = AddHelpOkCancelRow(outer, this);
    btHelp = row.help;
    btOk = row.ok;
    btCancel = row.cancel;

    // Both folder fields share one routine, which gets the field to fill; the text and the
    // background picture have their own.
    connect(deInsertImagesDir, &TFileField::browseClicked, this, [this] { BrowseFolder(deInsertImagesDir); });
    connect(deOpenImagesDir, &TFileField::browseClicked, this, [this] { BrowseFolder(deOpenImagesDir); });
    connect(feStartText2, &TFileField::browseClicked, this, &TSetUpTaalKaartForm::BrowseStartText);
    connect(feBackGroundWordBank2, &TFileField::browseClicked, this, &TSetUpTaalKaartForm::BrowseBackground);
    connect(btBackColour, &QToolButton::clicked, this, &TSetUpTaalKaartForm::ChooseColour);
    // Written before accept(), so the card file already holds the new values when exec() returns
    // to the caller.
    connect(btOk, &QPushButton::clicked, this, [this] {
        WriteCardSettings();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { m_host.ShowHelp(QStringLiteral("leerkrachten#kaarten")); });
}

// Keeps the colour and its sample together. m_backColour is what gets written; the label only
// shows it, so a change made to the palette alone would be lost.
void TSetUpTaalKaartForm::SetBackColour(const QColor &colour)
{
    m_backColour = colour;
    QPalette pal = pnBackColor->palette();
    pal.setColor(QPalette::Window, colour);
    pnBackColor->setPalette(pal);
}

void TSetUpTaalKaartForm::ReadCardSettings()
{
    // Without a file each key reads as empty, which gives empty path fields and the standard
    // colour.
    auto read = [this](const QString &key) {
        return m_file ? m_file->ReadString(card::General, key, QString()) : QString();
    };
    // These four copies hold the text exactly as put in the fields. StoredPath compares with them
    // to see whether the teacher changed a path, so they must be set together with the fields.
    m_shownInsert = shownPath(read(card::KeyInsertFolder));
    m_shownBrowse = shownPath(read(card::KeyBrowseFolder));
    m_shownStartText = shownPath(read(card::KeyStartText));
    m_shownBackground = shownPath(read(card::KeyBackPicture));
    deInsertImagesDir->SetText(m_shownInsert);
    deOpenImagesDir->SetText(m_shownBrowse);
    feStartText2->SetText(m_shownStartText);
    feBackGroundWordBank2->SetText(m_shownBackground);
    const bool fill = m_file && m_file->ReadBool(card::General, card::KeyFill, false);
    cbTaalKaartUitVullen->setChecked(fill);
    // The second argument is the colour to fall back on; it is the same one m_backColour starts
    // with in the constructor.
    SetBackColour(ReadHexColour(read(card::KeyBackColour), ColourFromWin(0x00FE9E83)));
    cbNotSpeakEveryWord->setChecked(m_file && m_file->ReadBool(card::General, card::KeyNoWordSpeech, false));
    cbNotSpeakEverySentence->setChecked(m_file && m_file->ReadBool(card::General, card::KeyNoSentenceSpeech, false));
}

// Gives the text to store for one path field. A changed path is stripped of quotes and made
// relative; an unchanged one is read back from the file. So a card that holds a relative path,
// shown in full in the field, keeps its own spelling after OK.
QString TSetUpTaalKaartForm::StoredPath(const TFileField *field, const QString &key) const
{
    QString shown;
    // The field is recognised by its pointer, and one that is not named here falls to the
    // background picture. A new path field needs its own branch and its own remembered text.
    if (field == deInsertImagesDir)
        shown = m_shownInsert;
    else if (field == deOpenImagesDir)
        shown = m_shownBrowse;
    else if (field == feStartText2)
        shown = m_shownStartText;
    else
        shown = m_shownBackground;
    // The comparison is exact. Even an added space counts as a change, and the path then goes
    // through MakeRelative.
    if (field->Text() == shown && m_file)
        return m_file->ReadString(card::General, key, QString());
    const QString clean = withoutQuotes(field->Text());
    // A cleared field is stored as an empty text and is not passed to MakeRelative.
    return clean.isEmpty() ? QString() : MakeRelative(clean);
}

// Expects ReadCardSettings to have run: the check boxes and the colour are written as they stand,
// changed or not, so an unread dialog would store its starting values over the card's own.
void TSetUpTaalKaartForm::WriteCardSettings()
{
    if (!m_file)
        return;
    // The stored texts are taken before any key is written.
    const QString insert = StoredPath(deInsertImagesDir, card::KeyInsertFolder);
    const QString browse = StoredPath(deOpenImagesDir, card::KeyBrowseFolder);
    const QString startText = StoredPath(feStartText2, card::KeyStartText);
    const QString background = StoredPath(feBackGroundWordBank2, card::KeyBackPicture);
    m_file->WriteString(card::General, card::KeyInsertFolder, insert);
    m_file->WriteString(card::General, card::KeyBrowseFolder, browse);
    m_file->WriteString(card::General, card::KeyStartText, startText);
    m_file->WriteString(card::General, card::KeyBackPicture, background);
    m_file->WriteBool(card::General, card::KeyFill, cbTaalKaartUitVullen->isChecked());
    m_file->WriteString(card::General, card::KeyBackColour, ColourToHex(m_backColour));
    m_file->WriteBool(card::General, card::KeyNoWordSpeech, cbNotSpeakEveryWord->isChecked());
    m_file->WriteBool(card::General, card::KeyNoSentenceSpeech, cbNotSpeakEverySentence->isChecked());
}

// The start for both folder fields; what the field holds now plays no part.
QString TSetUpTaalKaartForm::PictureFolderStart() const
{
    return InstallPath(QStringLiteral("\\plaatjes"));
}

QString TSetUpTaalKaartForm::StartTextStart() const
{
    const QString current = withoutQuotes(feStartText2->Text());
    if (!current.isEmpty()) {
        // The field may hold a full or a relative path. Making it relative and then absolute
        // brings both to one full path that can be tested on the disk.
        const QFileInfo fi(MakeAbsolute(MakeRelative(current)));
        if (fi.isFile())
            return QDir::toNativeSeparators(fi.absolutePath());
    }
    // Used when the field is empty or its file does not exist: the folder teksten of the current
    // user, or of the teacher when there is no session or it has no user folder.
    const QString user = m_session && !m_session->UserFolder().isEmpty() ? m_session->UserFolder()
                                                                               : TeacherFolder();
    return QDir::toNativeSeparators(QDir(user).filePath(QStringLiteral("teksten")));
}

void TSetUpTaalKaartForm::BrowseFolder(TFileField *field)
{
    TPickMapForm picker(PictureFolderStart(), m_session, m_host, this);
    // Cancel or an empty result leaves the field as it was.
    if (picker.exec() == QDialog::Accepted && !picker.Result().isEmpty())
        field->SetText(QDir::toNativeSeparators(picker.Result()));
}

void TSetUpTaalKaartForm::BrowseStartText()
{
    const QString chosen = m_host.PickText(StartTextStart());
    if (!chosen.isEmpty())
        feStartText2->SetText(QDir::toNativeSeparators(chosen));
}

void TSetUpTaalKaartForm::BrowseBackground()
{
    // The pictures folder is the start unless the field names an existing file; then that file's
    // full path is passed on instead of a folder.
    QString start = InstallPath(QStringLiteral("\\plaatjes"));
    const QString current = withoutQuotes(feBackGroundWordBank2->Text());
    if (!current.isEmpty() && QFileInfo(MakeAbsolute(MakeRelative(current))).isFile())
        start = MakeAbsolute(MakeRelative(current));
    QFileDialog dialog(this, QStringLiteral("Achtergrondfiguur kiezen"), start,
                       QStringLiteral("Plaatjes (*.jpg *.jpeg *.bmp)"));
    dialog.setObjectName(QStringLiteral("dlgBackGroundWordBank2"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        feBackGroundWordBank2->SetText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TSetUpTaalKaartForm::ChooseColour()
{
    QColorDialog dialog(m_backColour, this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setWindowTitle(QStringLiteral("Achtergrondkleur"));
    // The new colour shows in the sample at once but reaches the card file only through OK.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid())
        SetBackColour(dialog.selectedColor());
}

void TSetUpTaalKaartForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown again after being minimised: the teacher's changes stay.
    if (m_readDone)
        return;
    // Set before reading, so that the settings are read once for each dialog and a later show
    // cannot overwrite what was typed.
    m_readDone = true;
    // The remembered number is kept within the pages there are: with three pages it ends up
    // between 0 and 2.
    pcPages->setCurrentIndex(qBound(0, ActivePage, pcPages->count() - 1));
    ReadCardSettings();
}

// OK and Annuleren both pass here, so the page is remembered even when the changes are dropped.
void TSetUpTaalKaartForm::done(int result)
{
    ActivePage = pcPages->currentIndex();
    QDialog::done(result);
}
