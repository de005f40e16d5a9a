/*
 * A settings window in which m_record is the one working copy: choosing a group loads its pupils,
 * choosing a pupil loads that pupil's record, showRecord copies it to the controls, and editRecord
 * reads the controls back and writes at once. Rows of both lists match the indexes of m_maps and
 * m_pupils, so a row number leads straight to a group or pupil number. While m_editingDefaults is
 * set, the same controls and the same m_record serve the settings for new pupils, and writeRecord
 * picks the destination by that flag. m_showing keeps a programmatic fill of the controls from
 * counting as an edit. Groups must be loaded before a group is selected, and a group selected
 * before a pupil.
 */
#include "shell/pupilsform.h"

#include "cards/cardformat.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/registrysettings.h"
#include "shell/cellstrip.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A tab widget whose tab row is drawn by the window.
class TDrawnTabWidget : public QTabWidget
{
public:
    // The subclass exists because setTabBar is protected in QTabWidget.
    explicit TDrawnTabWidget(QWidget *parent)
        : QTabWidget(parent)
    {
        // Qt wants the tab bar replaced before the first tab is added, so this belongs in the
        // constructor and not after addTab.
        setTabBar(new TDrawnTabBar(this));
    }
};

// Windows font pitch values as the record keeps them.
constexpr int kPitchVariable = 1;
// RecordFont compares with this value only, so a record with any other pitch gives a font that
// does not ask for fixed pitch.
constexpr int kPitchFixed = 2;

} // namespace

TDrawnTabBar::TDrawnTabBar(QWidget *parent)
    : QTabBar(parent)
{
    // Neither the base line under the row nor stretched tabs fit the flat look: each tab keeps the
    // width that tabSizeHint gives.
    setDrawBase(false);
    setExpanding(false);
}

// Windows colours are written as 0x00BBGGRR, so this is red 0x6F, green 0xB7 and blue 0xFF, a
// light blue.
QColor TDrawnTabBar::TabColour()
{
    return ColourFromWin(0x00FFB76F);
}

// Measures in bold because paintEvent draws in bold; measured in the normal font, a long caption
// could run out of its tab. The 28 pixels make room for the 14 pixel indent on both sides, with 90
// as the minimum: a caption of 50 pixels gives 78 and so becomes 90, one of 100 gives 128.
QSize TDrawnTabBar::tabSizeHint(int index) const
{
    QFont f = font();
    f.setBold(true);
    const int w = QFontMetrics(f).horizontalAdvance(tabText(index)) + 28;
    return QSize(std::max(w, 90), QFontMetrics(f).height() + 14);
}

// Replaces the style's painting completely and does not call the base class, so a tab icon or a
// close button set later would need drawing here too. The font and the margins must stay in step
// with tabSizeHint.
void TDrawnTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QFontMetrics fm(f);
    for (int i = 0; i < count(); ++i) {
        // One pixel off each side leaves a gap of two pixels between neighbouring tabs.
        const QRect r = tabRect(i).adjusted(1, 0, -1, 0);
        const bool selected = i == currentIndex();
        QColor fill = TabColour();
        if (!selected)
            fill = fill.darker(118);
        // Tabs that are not selected get a darker fill; the selected one keeps the plain colour
        // and gets a white line near its bottom edge.
        p.fillRect(r, fill);
        if (selected) {
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(r.bottomLeft() + QPoint(4, -2), r.bottomRight() + QPoint(-4, -2));
        }
        p.setPen(Qt::white);
        // The caption 14 pixels from the left edge and 6 below the top.
        p.drawText(r.left() + 14, r.top() + 6 + fm.ascent(), tabText(i));
    }
}

// Builds all controls first, then connects them, and only then loads data, so that the first
// selection already runs through the normal handlers. The help host is kept by reference and must
// outlive the window; the registry may be null, which btCloseClick checks.
TBrPupilsForm::TBrPupilsForm(TRegistrySettings *registry, int pupilMapNo, int pupilNo, THelpHost &help,
                             QWidget *parent)
    : QDialog(parent)
    , m_help(help)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("BrPupilsForm"));
    setWindowTitle(QStringLiteral("Leerlingen"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    auto *titleHolder = new TCellStrip(this);
    titleHolder->setFixedHeight(44);
    TitleCell = new TWordBankCell(titleHolder);
    titleHolder->Cell = TitleCell;
    TitleCell->setObjectName(QStringLiteral("TitleCell"));
    TitleCell->setCellText(QStringLiteral("Leerlinginstellingen Taveno 3"));
    TitleCell->setTextAlign(taCenterLeft);
    TitleCell->setCellTextHMarge(12);
    QFont tf = TitleCell->font();
    tf.setPointSize(17);
    tf.setBold(true);
    TitleCell->setFont(tf);
    TitleCell->setFontColor(Qt::white);
    TitleCell->setBackColor(ColourFromWin(0x00C08000));
    TitleCell->setLineColor(ColourFromWin(0x00C08000));
    TitleCell->setRoundedCorners(true);
    TitleCell->setRoundCornerWidth(12);
    TitleCell->setRoundCornerHeight(12);
    TitleCell->setCursor(Qt::ArrowCursor);
    TitleCell->setShowHint(false);
    v->addWidget(titleHolder);

    auto *h = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *groupsLabel = new QLabel(QStringLiteral("&Groepen:"), this);
    lbGroups = new QListWidget(this);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    groupsLabel->setBuddy(lbGroups);
    auto *pupilsLabel = new QLabel(QStringLiteral("&Leerlingen:"), this);
    lbPupils = new QListWidget(this);
    lbPupils->setObjectName(QStringLiteral("lbPupils"));
    pupilsLabel->setBuddy(lbPupils);
    for (QListWidget *l : {lbGroups, lbPupils})
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbGroups->setMaximumHeight(140);
    left->addWidget(groupsLabel);
    left->addWidget(lbGroups);
    left->addWidget(pupilsLabel);
    left->addWidget(lbPupils, 1);
    btNewPupilSettings = new QPushButton(QStringLiteral("Instellingen voor nieuwe leerlingen"), this);
    btNewPupilSettings->setObjectName(QStringLiteral("btNewPupilSettings"));
    btNewPupilSettings->setCheckable(true);
    btNewPupilSettings->setToolTip(QStringLiteral("Stel in waarmee leerlingen beginnen die later worden toegevoegd"));
    left->addWidget(btNewPupilSettings);
    h->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    lbSettingsOf = new QLabel(this);
    lbSettingsOf->setObjectName(QStringLiteral("lbSettingsOf"));
    QFont bold = lbSettingsOf->font();
    bold.setBold(true);
    lbSettingsOf->setFont(bold);
    right->addWidget(lbSettingsOf);
    pcSettings = new TDrawnTabWidget(this);
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    // The build functions fill the check box and spin box fields, so they must run before the
    // loops below that connect those fields.
    pcSettings->addTab(buildGeneral(), QStringLiteral("Algemeen"));
    pcSettings->addTab(buildSpelling(), QStringLiteral("Spellingschrift"));
    pcSettings->addTab(buildSpeech(), QStringLiteral("Spraak"));
    right->addWidget(pcSettings, 1);
    h->addLayout(right, 3);
    v->addLayout(h, 1);

    auto *buttons = new QHBoxLayout;
    btHelp = new QPushButton(QStringLiteral("&Help"), this);
    btClose = new QPushButton(QStringLiteral("Afsluiten"), this);
    btClose->setDefault(true);
    buttons->addWidget(btHelp);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    v->addLayout(buttons);

    connect(lbGroups, &QListWidget::currentRowChanged, this, [this] { groupChanged(); });
    connect(lbPupils, &QListWidget::currentRowChanged, this, [this] { pupilChanged(); });
    connect(btClose, &QPushButton::clicked, this, [this] { btCloseClick(); });
    connect(btNewPupilSettings, &QPushButton::toggled, this, [this](bool on) { EditNewPupilSettings(on); });
    // Choosing a pupil again leaves the settings for new pupils.
    connect(lbPupils, &QListWidget::itemPressed, this, [this] { btNewPupilSettings->setChecked(false); });
    // itemPressed is needed beside currentRowChanged, because pressing the row that is already
    // current changes no row, and the settings for new pupils would then stay on the tab sheets.
    connect(lbGroups, &QListWidget::itemPressed, this, [this] { btNewPupilSettings->setChecked(false); });
    // The manual's page for teachers, which tells about pupils and groups.
    connect(btHelp, &QPushButton::clicked, this, [this] { m_help.ShowHelp(QStringLiteral("leerkrachten")); });
    // These signals also fire when the program itself sets a value, which is why editRecord first
    // looks at m_showing.
    for (QCheckBox *c : {cbUseWinDialogs, cbCheckSpellingOnFly, cbSpeakEveryWord, cbSpeakEverySentence,
                         cbSpeakRightMouse, cbUseVoice, cbInsertImages})
        connect(c, &QCheckBox::toggled, this, [this] { editRecord(); });
    for (QSpinBox *s : {edSuggestWordsAtLength, edMaxSuggestions})
        connect(s, &QSpinBox::valueChanged, this, [this] { editRecord(); });

    // The order matters: SelectGroup searches the loaded groups and fills m_pupils, which
    // SelectPupil then searches.
    loadGroups();
    SelectGroup(pupilMapNo);
    SelectPupil(pupilNo);
    resize(760, 480);
}

// Makes the first tab sheet. The page has no parent yet; addTab takes it over.
QWidget *TBrPupilsForm::buildGeneral()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Start met lettertype:"), page));
    auto *row = new QHBoxLayout;
    pnFontSample = new QLabel(QStringLiteral("abcdefghijkl"), page);
    pnFontSample->setObjectName(QStringLiteral("pnFontSample"));
    pnFontSample->setFrameShape(QFrame::StyledPanel);
    pnFontSample->setAlignment(Qt::AlignCenter);
    pnFontSample->setMinimumSize(260, 70);
    // Without this the label would not paint the white Window colour set below. showRecord later
    // changes only the text colour in this palette, so the background stays white.
    pnFontSample->setAutoFillBackground(true);
    QPalette pal = pnFontSample->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnFontSample->setPalette(pal);
    row->addWidget(pnFontSample, 1);
    sbFontCell = new QToolButton(page);
    sbFontCell->setObjectName(QStringLiteral("sbFontCell"));
    sbFontCell->setText(QStringLiteral("Lettertype..."));
    sbFontCell->setToolTip(QStringLiteral("Kies het lettertype waarmee deze leerling begint"));
    sbFontColour = new QToolButton(page);
    sbFontColour->setObjectName(QStringLiteral("sbFontColour"));
    sbFontColour->setText(QStringLiteral("Kleur..."));
    sbFontColour->setToolTip(QStringLiteral("Kies de kleur waarmee deze leerling begint"));
    auto *bv = new QVBoxLayout;
    bv->addWidget(sbFontCell);
    bv->addWidget(sbFontColour);
    bv->addStretch(1);
    row->addLayout(bv);
    v->addLayout(row);
#ifdef Q_OS_WIN
    const QString dialogs = QStringLiteral("Gebruik de dialoogvensters van Windows voor het open en opslaan");
#else
    const QString dialogs = QStringLiteral("Gebruik de dialoogvensters van het systeem voor het open en opslaan");
#endif
    cbUseWinDialogs = new QCheckBox(dialogs, page);
    cbUseWinDialogs->setObjectName(QStringLiteral("cbUseWinDialogs"));
    v->addSpacing(12);
    v->addWidget(cbUseWinDialogs);
    v->addStretch(1);
    connect(sbFontCell, &QToolButton::clicked, this, [this] { chooseFont(); });
    connect(sbFontColour, &QToolButton::clicked, this, [this] { chooseColour(); });
    return page;
}

// Makes the second tab sheet; the local function adds one labelled number row and returns its box
// for the field.
QWidget *TBrPupilsForm::buildSpelling()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto number = [&](const QString &label, const char *name) {
        auto *row = new QHBoxLayout;
        auto *l = new QLabel(label, page);
        auto *box = new QSpinBox(page);
        box->setObjectName(QLatin1String(name));
        // QSpinBox forces any value it is given into this range, so it also limits what editRecord
        // can put into the record.
        box->setRange(0, 99);
        l->setBuddy(box);
        row->addWidget(l);
        row->addWidget(box);
        row->addStretch(1);
        v->addLayout(row);
        return box;
    };
    edSuggestWordsAtLength = number(QStringLiteral("Suggesties vanaf woordlengte:"), "edSuggestWordsAtLength");
    edMaxSuggestions = number(QStringLiteral("Maximum aantal woorden tonen:"), "edMaxSuggestions");
    auto *group = new QGroupBox(QStringLiteral("Spellingscontrole"), page);
    auto *gv = new QVBoxLayout(group);
    cbCheckSpellingOnFly = new QCheckBox(QStringLiteral("Tijdens het typen controleren op spelling"), group);
    cbCheckSpellingOnFly->setObjectName(QStringLiteral("cbCheckSpellingOnFly"));
    gv->addWidget(cbCheckSpellingOnFly);
    v->addWidget(group);
    v->addStretch(1);
    return page;
}

// Makes the third tab sheet; the local function puts each check box into the group in the order of
// the calls.
QWidget *TBrPupilsForm::buildSpeech()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Uitspreken"), page);
    auto *gv = new QVBoxLayout(group);
    auto *note = new QLabel(QStringLiteral("Bij oudere kinderen, vanaf groep 5, kunt u het beste alleen de zin "
                                           "laten uitspreken."),
                            group);
    note->setWordWrap(true);
    gv->addWidget(note);
    auto box = [&](const QString &text, const char *name) {
        auto *c = new QCheckBox(text, group);
        c->setObjectName(QLatin1String(name));
        gv->addWidget(c);
        return c;
    };
    cbSpeakEveryWord = box(QStringLiteral("Ieder geschreven woord uitspreken"), "cbSpeakEveryWord");
    cbSpeakEverySentence = box(QStringLiteral("Iedere geschreven zin uitspreken"), "cbSpeakEverySentence");
    cbSpeakRightMouse = box(QStringLiteral("Uitspreken met de rechtermuisknop"), "cbSpeakRightMouse");
    cbUseVoice = box(QStringLiteral("Spraakknop aan: de geschreven woorden uitspreken"), "cbUseVoice");
    cbInsertImages = box(QStringLiteral("Plaatjesknop aan: automatisch plaatjes invoegen bij geschreven woorden"), "cbInsertImages");
    v->addWidget(group);
    v->addStretch(1);
    return page;
}

// Fills m_maps and the list in the same order, which ShownMapNo relies on. The list's signals are
// blocked, so nothing is selected or loaded for a group here; SelectGroup has to follow.
void TBrPupilsForm::loadGroups()
{
    QString error;
    if (!pupils::LoadMaps(&m_maps, &error))
        ShowError(error);
    const QSignalBlocker block(lbGroups);
    lbGroups->clear();
    for (const TPupilMap &m : m_maps)
        lbGroups->addItem(m.Name);
}

// Falls back to the first group when the number is unknown, and to row -1 when there are no
// groups.
void TBrPupilsForm::SelectGroup(int pupilMapNo)
{
    int row = m_maps.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_maps.size(); ++i)
        if (m_maps.at(i).PupilMapNo == pupilMapNo)
            row = i;
    // setCurrentRow gives no signal when the row stays the same, so the handler is then called
    // directly. This is also the path for an empty list, where both rows are -1 and the pupils
    // still have to be cleared.
    if (lbGroups->currentRow() == row)
        groupChanged();
    else
        lbGroups->setCurrentRow(row);
}

// Works like SelectGroup, but searches only the pupils of the shown group; an unknown number
// selects the first of them.
void TBrPupilsForm::SelectPupil(int pupilNo)
{
    int row = m_pupils.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_pupils.size(); ++i)
        if (m_pupils.at(i).PupilNo == pupilNo)
            row = i;
    if (lbPupils->currentRow() == row)
        pupilChanged();
    else
        lbPupils->setCurrentRow(row);
}

// The range check covers both the row -1 of an empty selection and a row without an entry in
// m_maps.
int TBrPupilsForm::ShownMapNo() const
{
    const int row = lbGroups->currentRow();
    return row >= 0 && row < m_maps.size() ? m_maps.at(row).PupilMapNo : 0;
}

// The result 0 is used throughout as "no pupil": it disables the tab sheets and stops edits from
// being written.
int TBrPupilsForm::ShownPupilNo() const
{
    const int row = lbPupils->currentRow();
    return row >= 0 && row < m_pupils.size() ? m_pupils.at(row).PupilNo : 0;
}

void TBrPupilsForm::groupChanged()
{
    // Cleared before anything else, because without a selected group nothing is loaded and the
    // previous group's pupils would remain.
    m_pupils.clear();
    QString error;
    const int mapNo = ShownMapNo();
    // Tests the row and not the number, since ShownMapNo gives 0 when there is no group.
    if (lbGroups->currentRow() >= 0 && !pupils::LoadPupils(mapNo, &m_pupils, &error))
        ShowError(error);
    {
        // Clearing, filling and selecting would otherwise call pupilChanged by signal, possibly
        // several times and with a half-filled list. One direct call after the block replaces
        // them.
        const QSignalBlocker block(lbPupils);
        lbPupils->clear();
        for (const TPupilRecord &p : m_pupils)
            lbPupils->addItem(p.FullName());
        if (!m_pupils.isEmpty())
            lbPupils->setCurrentRow(0);
    }
    pupilChanged();
}

// Makes the selected pupil's record the working copy and shows it. It reloads even if the pupil is
// the same, which EditNewPupilSettings uses to return from the settings for new pupils.
void TBrPupilsForm::pupilChanged()
{
    // Any pupil selection leaves the settings for new pupils. The button is released with its
    // signals blocked, because toggled would otherwise enter EditNewPupilSettings while
    // m_editingDefaults is still set, and that would call this method a second time from within.
    if (m_editingDefaults) {
        const QSignalBlocker block(btNewPupilSettings);
        btNewPupilSettings->setChecked(false);
        m_editingDefaults = false;
    }
    const int no = ShownPupilNo();
    m_recordExists = false;
    // Starts from a new record, so that with no pupil selected, when loading is skipped, nothing
    // of the previous pupil is left in m_record.
    m_record = TPSettingsRecord::NewRecord(no);
    QString error;
    if (no != 0 && !pupils::LoadSettings(no, &m_record, &m_recordExists, &error))
        ShowError(error);
    // Only the first showing in this window is kept. Coming back to a pupil after an edit must not
    // replace it, as ChangedFor compares against it.
    if (no != 0 && !m_firstShown.contains(no))
        m_firstShown.insert(no, m_record);
    const int row = lbPupils->currentRow();
    lbSettingsOf->setText(row >= 0 && row < m_pupils.size()
                              ? QStringLiteral("Instellingen van ") + m_pupils.at(row).FullName()
                              : QString());
    showRecord();
}

// Can be called from code or through the button. When the button does not match yet, only the
// button is set, and its signal does the real work in a second call.
void TBrPupilsForm::EditNewPupilSettings(bool on)
{
    if (btNewPupilSettings->isChecked() != on) {
        btNewPupilSettings->setChecked(on); // comes back here through toggled
        return;
    }
    if (!on) {
        // The flag is cleared before pupilChanged, which then skips its own leaving step and just
        // reloads the selected pupil. With the flag already off there is nothing to restore.
        if (m_editingDefaults) {
            m_editingDefaults = false;
            pupilChanged();
        }
        return;
    }
    m_editingDefaults = true;
    QString error;
    // Overwrites the pupil's working copy; that is possible because edits are written as they are
    // made, and the pupil is loaded again on return.
    if (!pupils::LoadNewPupilSettings(&m_record, &error))
        ShowError(error);
    m_recordExists = true;
    lbSettingsOf->setText(QStringLiteral("Instellingen voor nieuwe leerlingen"));
    showRecord();
}

// Looks only at saves that succeeded in this window. Without one it returns false and leaves both
// outputs untouched. A value changed from 3 to 5 and back to 3 also gives false, since the first
// and last records are then equal, but the outputs are filled.
bool TBrPupilsForm::ChangedFor(int pupilNo, TPSettingsRecord *before, TPSettingsRecord *after) const
{
    if (!m_written.contains(pupilNo) || !m_firstShown.contains(pupilNo))
        return false;
    *before = m_firstShown.value(pupilNo);
    *after = m_written.value(pupilNo);
    return !(*before == *after);
}

// An empty name or a size of 0 in the record leaves that part of the base font as it is; pitch and
// styles are always taken from the record.
QFont TBrPupilsForm::RecordFont(const TPSettingsRecord &r, const QFont &base)
{
    QFont f = base;
    if (!r.FontName.isEmpty())
        f.setFamilies({r.FontName});
    if (r.FontSize > 0)
        f.setPointSize(r.FontSize);
    f.setFixedPitch(r.FontPitch == kPitchFixed);
    // Exactly the styles of the record, starting from none.
    f.setBold(r.FontStyleBold);
    f.setItalic(r.FontStyleItalic);
    f.setUnderline(r.FontStyleUnderLine);
    f.setStrikeOut(r.FontStyleStrikeOut);
    return f;
}

void TBrPupilsForm::showRecord()
{
    // Each setter below can fire editRecord. Without this flag the first one would copy the
    // remaining controls, still holding the previous values, into m_record and save that mix.
    m_showing = true;
    const bool any = m_editingDefaults || ShownPupilNo() != 0;
    pcSettings->setEnabled(any);
    pnFontSample->setFont(RecordFont(m_record, font()));
    QPalette pal = pnFontSample->palette();
    pal.setColor(QPalette::WindowText, ColourFromWin(m_record.FontColor));
    pnFontSample->setPalette(pal);
    cbUseWinDialogs->setChecked(m_record.UseWinDialogs);
    edSuggestWordsAtLength->setValue(m_record.SuggestWordsAtLength);
    edMaxSuggestions->setValue(m_record.MaxSuggestions);
    cbCheckSpellingOnFly->setChecked(m_record.CheckSpellingOnFly);
    cbSpeakEveryWord->setChecked(m_record.SpeakEveryWord);
    cbSpeakEverySentence->setChecked(m_record.SpeakEverySentence);
    cbSpeakRightMouse->setChecked(m_record.SpeakRightMouse);
    cbUseVoice->setChecked(m_record.UseVoice);
    cbInsertImages->setChecked(m_record.InsertImages);
    m_showing = false;
}

// Copies every check box and number at once, whichever of them changed. The font fields are not
// touched and keep what was loaded or chosen.
void TBrPupilsForm::editRecord()
{
    if (m_showing || (!m_editingDefaults && ShownPupilNo() == 0))
        return;
    m_record.UseWinDialogs = cbUseWinDialogs->isChecked();
    m_record.SuggestWordsAtLength = edSuggestWordsAtLength->value();
    m_record.MaxSuggestions = edMaxSuggestions->value();
    m_record.CheckSpellingOnFly = cbCheckSpellingOnFly->isChecked();
    m_record.SpeakEveryWord = cbSpeakEveryWord->isChecked();
    m_record.SpeakEverySentence = cbSpeakEverySentence->isChecked();
    m_record.SpeakRightMouse = cbSpeakRightMouse->isChecked();
    m_record.UseVoice = cbUseVoice->isChecked();
    m_record.InsertImages = cbInsertImages->isChecked();
    writeRecord();
}

void TBrPupilsForm::writeRecord()
{
    QString error;
    // The settings for new pupils have their own store and return here, so they never enter
    // m_written and ChangedFor does not see them.
    if (m_editingDefaults) {
        if (!pupils::SaveNewPupilSettings(m_record, &error))
            ShowError(error);
        return;
    }
    // On failure m_written keeps the last record that was really saved, while m_record and the
    // controls keep the new values.
    if (!pupils::SaveSettings(m_record, &error)) {
        ShowError(error);
        return;
    }
    m_recordExists = true;
    m_written.insert(m_record.PupilNo, m_record);
}

// Stores the font in the record's own fields, writes it, and then shows the record again, so that
// the sample displays the stored values and not the raw choice.
void TBrPupilsForm::ApplyFont(const QFont &font, const QColor &colour)
{
    if (!m_editingDefaults && ShownPupilNo() == 0)
        return;
    m_record.FontName = font.family();
    // pointSize is -1 for a font set in pixels, and 12 is then used. The result is held between 8
    // and 36: 48 becomes 36 and 6 becomes 8.
    m_record.FontSize = std::clamp(font.pointSize() > 0 ? font.pointSize() : 12, 8, 36);
    // QFontInfo describes the font the system really found, whereas the QFont itself only holds
    // what was asked for.
    m_record.FontPitch = QFontInfo(font).fixedPitch() ? kPitchFixed : kPitchVariable;
    m_record.FontStyleBold = font.bold();
    m_record.FontStyleItalic = font.italic();
    m_record.FontStyleUnderLine = font.underline();
    m_record.FontStyleStrikeOut = font.strikeOut();
    m_record.FontColor = ColourToWin(colour);
    writeRecord();
    showRecord();
}

// Starts from the sample's font, which is the record's font, and passes the present colour along,
// so that only the font changes. Cancel leaves everything as it was.
void TBrPupilsForm::chooseFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, pnFontSample->font(), this, QStringLiteral("Lettertype"));
    if (ok)
        ApplyFont(chosen, ColourFromWin(m_record.FontColor));
}

void TBrPupilsForm::chooseColour()
{
    const QColor c = QColorDialog::getColor(ColourFromWin(m_record.FontColor), this, QStringLiteral("Kleur"));
    // The dialog returns an invalid colour when it is cancelled.
    if (!c.isValid() || (!m_editingDefaults && ShownPupilNo() == 0))
        return;
    // Set directly and not through ApplyFont, so that choosing a colour does not recalculate the
    // stored size and pitch.
    m_record.FontColor = ColourToWin(c);
    writeRecord();
    showRecord();
}

// The settings were already written with each change, so only the last shown group and pupil are
// noted here. Leaving with Escape goes through QDialog's reject and does not note them. The lists
// keep their rows while the settings for new pupils are shown, so the selected pupil is noted then
// as well.
void TBrPupilsForm::btCloseClick()
{
    if (m_registry) {
        m_registry->LastPupilMap = ShownMapNo();
        m_registry->LastPupil = ShownPupilNo();
    }
    accept();
}
