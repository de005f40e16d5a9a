/*
 * Runs the card panel: it turns the card file into cells on the card area and keeps the top bar,
 * the tab row and the panel's height in step with it. The picker, the tabs, the history and the
 * home buttons lead to LoadCard, which opens the file in the document, clears the old cells and
 * builds new ones from m_model. Later changes to a cell come back through the model's cellChanged
 * signal. The session is given the shown paths and the current cell's number. Code that rebuilds
 * or selects tabs sets m_quietTabChange first, so that the tab bar's signal does not load a card.
 */
#include "cards/cardpanel.h"

#include "core/messages.h"
#include "core/session.h"
#include "core/toolicons.h"

#include "cards/cardformat.h"
#include "cards/cellscript.h"
#include "cards/picturecache.h"
#include "cards/tabbar.h"
#include "cards/wordbankcell.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "core/utils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

// ---------------------------------------------------------------- host

TCardPanelHost::~TCardPanelHost() = default;

namespace {

const QColor TopBarColour(128, 128, 255);
const QColor TabRowColour(240, 251, 255);
const QColor ButtonShadowColour(160, 160, 160);
const QString HeightCaption = QStringLiteral("Hoogte taalkaart: %1");
const QString HideCaption = QStringLiteral("Verberg deze taalkaart");
const QString ShowCaption = QStringLiteral("Laat de taalkaart zien");
constexpr int TabRowHeight = 33;
constexpr int BevelWidth = 7;
constexpr int HeightButtonStep = 8;

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QToolButton *MakeButton(QWidget *parent, const QString &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(ToolIcon(QStringLiteral("card") + icon, 24));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(28, 28);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget *MakeRow(QWidget *parent)
{
    auto *w = new QWidget(parent);
    // Giving the widget to the layout's constructor installs the layout, which is why BuildTopBar
    // can reach it through layout().
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    return w;
}

// A bevel line beside the card area.
class TBevel : public QWidget
{
public:
    TBevel(bool left, QWidget *parent)
        : QWidget(parent), m_left(left)
    {
        // Clicks on the line go to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Both bevels draw their two lines on the side that touches the card area. At a width of 7
        // the left one uses x 5 and 6, the right one x 0 and 1.
        const int x = m_left ? width() - 2 : 0;
        p.setPen(QColor(105, 105, 105));
        p.drawLine(x, 0, x, height());
        p.setPen(Qt::white);
        p.drawLine(x + 1, 0, x + 1, height());
    }

private:
    bool m_left;
};

QWidget *ColouredPanel(QWidget *parent, const QColor &c)
{
    auto *w = new QWidget(parent);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    // Without this a plain child widget shows its parent's background instead of its own palette
    // colour.
    w->setAutoFillBackground(true);
    return w;
}

} // namespace

// ---------------------------------------------------------------- panel

TCardPanel::TCardPanel(TCardPanelHost &host, TSession &session, QWidget *parent)
    : QWidget(parent), m_host(host), m_session(session), m_script(std::make_unique<TCellScriptInterpreter>())
{
    setObjectName(QStringLiteral("pnWordBanks"));
    // Qt does not clear the background for this widget, so paintEvent has to fill its whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(1);

    // The top bar comes first: the calls further down, such as UpdateButtons and
    // ShowTeacherControls, use the buttons and labels it makes.
    BuildTopBar();

    m_tabPage = ColouredPanel(this, TabRowColour);
    m_tabPage->setObjectName(QStringLiteral("pnTabPage"));
    m_tabBar = new TTabBar(*this, m_tabPage);
    m_tabBar->setObjectName(QStringLiteral("nbTabPage"));
    // Choosing a tab leaves the keyboard with the pupil's text.
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TCardPanel::nbTabPageChange);
    m_tabPage->hide();

    m_area = new TCardArea(this);
    m_area->setObjectName(QStringLiteral("pnWordBanksBottom"));
    m_bvLeft = new TBevel(true, this);
    m_bvLeft->setObjectName(QStringLiteral("bvLeft"));
    m_bvRight = new TBevel(false, this);
    m_bvRight->setObjectName(QStringLiteral("bvRight"));
    m_cardHelp = new QWidget(this);
    m_cardHelp->setObjectName(QStringLiteral("pnCardHelp"));
    m_cardHelp->hide();

    m_document.LoadTabFile(InstallPath(card::PlaceholderTabPage));

    connect(&m_height, &TCardHeight::slideFinished, this, &TCardPanel::slideFinished);

    // The width leaves 18 pixels beside the card. LayoutCardArea halves that, so the card starts
    // at x 9 and the left bevel, 7 wide, at x 2.
    resize(TCardArea::CardWidth + 2 * BevelWidth + 4, 285);
    UpdateButtons();

    // The session's signals report later changes, so the two modes as they are now are applied by
    // hand once.
    ShowTeacherControls(m_session.TeacherMode());
    ShowCardEditControls(m_session.CardEditMode());
    connect(&m_model, &TCardModel::cellChanged, this, &TCardPanel::ShowCellValues);
    connect(&m_session, &TSession::teacherModeChanged, this, &TCardPanel::ShowTeacherControls);
    connect(&m_session, &TSession::cardEditModeChanged, this, &TCardPanel::ShowCardEditControls);
}

void TCardPanel::ShowTeacherControls(bool on)
{
    // The casts give the list one element type, which the loop needs because the members are
    // declared with different widget classes.
    for (QWidget *w : {static_cast<QWidget *>(m_lbHoogte), static_cast<QWidget *>(m_lbTips), m_bvTips})
        w->setVisible(on);
}

void TCardPanel::ShowCardEditControls(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_btIncHeight), static_cast<QWidget *>(m_btDecHeight), m_editBank})
        w->setVisible(on);
}

// ---------------------------------------------------------------- session

void TCardPanel::PublishShownCard()
{
    // Both paths are taken from the document, so this has to run after the document has its new
    // names. A call made earlier would publish the old ones.
    m_session.SetShownCard(m_document.CardFileName(), m_document.TabPageFileName());
}

void TCardPanel::SetTabPageFileName(const QString &path)
{
    m_document.SetTabPageFileName(path);
    PublishShownCard();
}

QString TCardPanel::CardLinkedToText() const
{
    return m_session.CardLinkedToText();
}

void TCardPanel::SetCardLinkedToText(const QString &path)
{
    m_session.SetCardLinkedToText(path);
}

QString TCardPanel::LastOpenedCard() const
{
    return m_session.LastOpenedCard();
}

void TCardPanel::SetLastOpenedCard(const QString &path)
{
    m_session.SetLastOpenedCard(path);
}

// The session holds a number, not a pointer, and the cell is looked up among the card area's
// children on each call. A number whose cell has left the card therefore gives null instead of a
// dangling pointer. Numbers of cells start at 1; 0 stands for no current cell.
TWordBankCell *TCardPanel::CurrentCell() const
{
    const int number = m_session.CurrentCell();
    return number > 0 ? CellByNumber(number) : nullptr;
}

void TCardPanel::SetCurrentCell(TWordBankCell *cell)
{
    m_session.SetCurrentCell(cell ? cell->Tag() : 0);
}

bool TCardPanel::CardNoWordSpeech() const
{
    return m_session.CardNoWordSpeech();
}

bool TCardPanel::CardNoSentenceSpeech() const
{
    return m_session.CardNoSentenceSpeech();
}

QString TCardPanel::AutoPictureFolder() const
{
    return m_session.AutoPictureFolder();
}

void TCardPanel::SetAutoPictureFolder(const QString &folder)
{
    m_session.SetAutoPictureFolder(folder);
}

TCardPanel::~TCardPanel()
{
    m_height.Stop();
}

void TCardPanel::BuildTopBar()
{
    m_top = ColouredPanel(this, TopBarColour);
    m_top->setObjectName(QStringLiteral("pnWordBanksTop"));
    auto *bar = new QHBoxLayout(m_top);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(4);

    m_standard = MakeRow(m_top);
    m_standard->setObjectName(QStringLiteral("pnStandard"));
    m_btHome = MakeButton(m_standard, QStringLiteral("home"), QStringLiteral("Terug naar de eerste taalkaart"));
    m_btHome->setObjectName(QStringLiteral("SpeedButton13"));
    m_btOpen = MakeButton(m_standard, QStringLiteral("open"), QStringLiteral("Open een taalkaart"));
    m_btOpen->setObjectName(QStringLiteral("SpeedButton10"));
    m_btPrevious = MakeButton(m_standard, QStringLiteral("previous"), QStringLiteral("Vorige kaart"));
    m_btPrevious->setObjectName(QStringLiteral("btPrevious"));
    m_btNext = MakeButton(m_standard, QStringLiteral("next"), QStringLiteral("Volgende kaart"));
    m_btNext->setObjectName(QStringLiteral("btNext"));
    for (QToolButton *b : {m_btHome, m_btOpen, m_btPrevious, m_btNext})
        m_standard->layout()->addWidget(b);
    connect(m_btHome, &QToolButton::clicked, this, &TCardPanel::btHomeWordBank);
    connect(m_btOpen, &QToolButton::clicked, this, &TCardPanel::btOpenTaalkaartClick);
    connect(m_btPrevious, &QToolButton::clicked, this, &TCardPanel::btPreviousClick);
    connect(m_btNext, &QToolButton::clicked, this, &TCardPanel::btNextClick);
    bar->addWidget(m_standard);

    m_mediaButtons = MakeRow(m_top);
    m_mediaButtons->setObjectName(QStringLiteral("pnMediaPlayerButtons"));
    m_mediaButtons->hide();
    bar->addWidget(m_mediaButtons);
    m_editBank = MakeRow(m_top);
    m_editBank->setObjectName(QStringLiteral("pnEditBank"));
    m_editBank->hide();
    bar->addWidget(m_editBank);

    auto *p4 = new THomeArea(m_top);
    connect(p4, &THomeArea::clicked, this, &TCardPanel::HomeAreaClick);
    m_homeArea = p4;
    m_homeArea->setObjectName(QStringLiteral("Panel4"));
    auto *row = new QHBoxLayout(m_homeArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_btBackSpace = MakeButton(m_homeArea, QStringLiteral("backspace"), QStringLiteral("Gum de letters in de tekst uit"));
    m_btBackSpace->setObjectName(QStringLiteral("btBackSpace"));
    m_btEntere = MakeButton(m_homeArea, QStringLiteral("enter"), QStringLiteral("Begin op een nieuwe regel in de tekst"));
    m_btEntere->setObjectName(QStringLiteral("btEntere"));
    row->addWidget(m_btBackSpace);
    row->addWidget(m_btEntere);

    QFont labelFont = font();
    labelFont.setPixelSize(13);
    labelFont.setBold(true);
    m_lbHoogte = new TClickLabel(HeightCaption.arg(height()), m_homeArea);
    m_lbHoogte->setObjectName(QStringLiteral("lbHoogteTaalkaart"));
    m_lbHoogte->setFont(labelFont);
    m_lbHoogte->hide();
    row->addWidget(m_lbHoogte);
    // Height buttons of teacher mode: the card panel one grid step higher or
    // lower at a time.
    m_btIncHeight = MakeButton(m_homeArea, QStringLiteral("higher"), QStringLiteral("Maak de taalkaart hoger"));
    m_btIncHeight->setObjectName(QStringLiteral("sbIncWordBankHeight"));
    m_btDecHeight = MakeButton(m_homeArea, QStringLiteral("lower"), QStringLiteral("Maak de taalkaart lager"));
    m_btDecHeight->setObjectName(QStringLiteral("sbDecWordBankHeight"));
    // The lower button is put in the row before the higher one, although it was made after it.
    for (QToolButton *b : {m_btDecHeight, m_btIncHeight}) {
        b->hide();
        row->addWidget(b);
    }
    connect(m_btIncHeight, &QToolButton::clicked, this, [this] { ChangeCardHeightBy(HeightButtonStep); });
    connect(m_btDecHeight, &QToolButton::clicked, this, [this] { ChangeCardHeightBy(-HeightButtonStep); });
    m_bvTips = new TBevel(false, m_homeArea);
    m_bvTips->setObjectName(QStringLiteral("bvTips"));
    m_bvTips->setFixedSize(3, 22);
    m_bvTips->hide();
    row->addWidget(m_bvTips);
    m_lbTips = new TClickLabel(QStringLiteral("Handige tips"), m_homeArea);
    m_lbTips->setObjectName(QStringLiteral("lbTips"));
    QFont tipsFont = labelFont;
    tipsFont.setUnderline(true);
    m_lbTips->setFont(tipsFont);
    m_lbTips->setCursor(Qt::PointingHandCursor);
    m_lbTips->hide();
    connect(m_lbTips, &TClickLabel::clicked, this, &TCardPanel::lbTipsClick);
    row->addWidget(m_lbTips);
    row->addStretch(1);
    // The first caption is the form's own; after the first show and hide the
    // two captions alternate.
    m_lbHideCard = new TClickLabel(HideCaption, m_homeArea);
    m_lbHideCard->setObjectName(QStringLiteral("lbHideCard"));
    // The tag holds the state of the card: 1 while it is shown, 2 while it is hidden. CardHidden
    // reads it and lbHideCardClick switches it, together with the caption.
    m_lbHideCard->Tag = 1;
    m_lbHideCard->setFont(labelFont);
    m_lbHideCard->setCursor(Qt::PointingHandCursor);
    connect(m_lbHideCard, &TClickLabel::clicked, this, &TCardPanel::lbHideCardClick);
    row->addWidget(m_lbHideCard);
    for (QLabel *l : {static_cast<QLabel *>(m_lbHoogte), static_cast<QLabel *>(m_lbTips),
                      static_cast<QLabel *>(m_lbHideCard)}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
    }
    bar->addWidget(m_homeArea, 1);
}

QString TCardPanel::HomeCardPath()
{
    return InstallPath(card::HomeCard);
}

QString TCardPanel::PlaceholderCardPath()
{
    return InstallPath(card::PlaceholderCard);
}

bool TCardPanel::CardHidden() const
{
    return m_lbHideCard->Tag != 1;
}

bool TCardPanel::TabsVisible() const
{
    // isHidden asks about the tab row's own state. isVisible would also be false while the panel
    // or its window is not on the screen yet, and the layout would then leave no room for the
    // tabs.
    return !m_tabPage->isHidden();
}

// ---------------------------------------------------------------- cards

bool TCardPanel::LoadCard(const QString &path)
{
    // Callers that have already asked about the edits, OpenTabPage and nbTabPageChange, clear the
    // card first. That leaves no current cell, so the question is not put a second time here.
    if (m_host.CardEditMode() && CurrentCell()) {
        if (!SaveBeforeLeaving())
            return false;
        if (TWordBankCell *current = CurrentCell())
            current->setHasEditFocus(false);
        SetCurrentCell(nullptr);
    }

    // The new card is read into the card file only once it will be shown:
    // after a missing file or a refused start text the card file still
    // matches the cells on the screen, so clicks and saving act on them.
    const bool exists = FileExists(path);
    bool refused = false;
    bool startText = false;
    if (exists && OpenedThroughPicker() && !ReadStartText(path).isEmpty()) {
        startText = true;
        if (m_host.AskSaveText())
            m_host.NewText();
        else
            refused = true;
    }

    // The editor's redraw and the wait cursor are switched here and switched back below. Nothing
    // between the two may return early, or the editor would stay without redraw and the cursor
    // would stay busy.
    m_host.SetEditorRedraw(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool shown = false;
    if (exists && !refused) {
        // The order matters: the document has to hold the new file before BuildCard reads the
        // settings and the cells, and the old cells have to be gone before new ones get their
        // numbers.
        m_document.OpenCard(path);
        ClearCard();
        BuildCard();
        if (startText)
            m_host.CaretToTextStart();
        // CreateCell makes each new cell the current one, so after building it is the last cell.
        // The first one takes its place.
        SetCurrentCell(FirstCell());
        UpdateEditStatus();
        shown = true;
    }
    QApplication::restoreOverrideCursor();
    m_host.SetEditorRedraw(true);
    // Shown after the cursor and the redraw are restored, so the message does not appear under the
    // wait cursor. A refused start text gives no message: the pupil has just answered a question
    // about it.
    if (!exists)
        ShowError(QStringLiteral("Ik kan de taalkaart %1 niet vinden.").arg(path));
    UpdateEditStatus();
    if (shown)
        Q_EMIT cardLoaded(path);
    return shown;
}

void TCardPanel::BuildCard()
{
    // The card's own settings come from the card format's reader, read
    // again here so that a rebuilt card shows its file as it is now.
    const TCardSettings settings = m_document.ReadSettings();
    PublishShownCard();
    m_session.SetCardSpeechFlags(settings.noWordSpeech, settings.noSentenceSpeech);
    // The area stays hidden while it is filled, so that a half-built card is not painted.
    m_area->hide();
    m_area->SetColour(settings.backColour);
    ApplyCardHeight();

    // A card that is rebuilt, or reached through a tab click or the history, leaves the pupil's
    // text alone, because the picker flag is off then.
    if (!settings.startText.isEmpty() && OpenedThroughPicker() && FileExists(settings.startText))
        m_host.LoadStartText(settings.startText);

    // A card without a picture gets an empty one. A picture that is missing or cannot be decoded
    // changes nothing, which also means no picture, since ClearCard has already emptied the area.
    if (settings.backPicture.isEmpty()) {
        m_area->SetPicture(QPixmap());
    } else if (FileExists(settings.backPicture)) {
        const QImage img = PictureCache::Load(settings.backPicture);
        if (!img.isNull())
            m_area->SetPicture(QPixmap::fromImage(img));
    }

    if (!settings.browseFolder.isEmpty() && QFileInfo(settings.browseFolder).isDir())
        ShowPictureFolder(settings.browseFolder);
    if (!settings.insertFolder.isEmpty() && QFileInfo(settings.insertFolder).isDir())
        m_session.SetAutoPictureFolder(settings.insertFolder);

    QList<TWordBankCell *> cells;
    m_model.Load();
    // The numbers come in ascending order and each cell is raised as it is built, so where cells
    // overlap the higher number lies on top: of cells 2 and 5, cell 5 covers cell 2. FirstCell
    // follows the same creation order and so finds cell 2.
    for (int n : m_model.Numbers()) {
        TWordBankCell *cell = CreateCell(n);
        const TCellValues &values = m_model.Values(n);
        cell->LoadValues(values);
        cell->setCursor(CellCursor(CountCellActions(values)));
        cell->raise();
        cell->update();
        cells << cell;
    }
    // The cells' pictures are decoded together, at the size each cell draws
    // its picture, before the cells paint.
    TWordBankCell::PreparePictures(cells);
    m_area->show();
}

void TCardPanel::ClearCard()
{
    // Cells are taken off the card at once but freed from the event loop, so
    // that a cell whose own event led here is not freed under its feet.
    const QList<TWordBankCell *> cells = m_area->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly);
    for (auto it = cells.crbegin(); it != cells.crend(); ++it) {
        TWordBankCell *cell = *it;
        cell->hide();
        // Until the event loop frees it the cell still exists. Disconnecting keeps its signals
        // from reaching the panel, and taking away its parent keeps it out of the child searches
        // by which cells are found and numbered.
        cell->disconnect(this);
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    m_cells.clear();
    m_model.Clear();
    m_area->SetPicture(QPixmap());
    SetCurrentCell(nullptr);
}

// A number above 0 is used as it is; otherwise the cell gets the number after the highest on the
// card. If the highest found is 7, CreateCell(0) gives cell 8 and CreateCell(3) gives cell 3. The
// object name is built from the 8 in both cases, so it need not match the cell's number.
TWordBankCell *TCardPanel::CreateCell(int number)
{
    auto *cell = new TWordBankCell(m_area, m_script.get());
    const int next = HighestCellNumber() + 1;
    cell->setObjectName(QStringLiteral("WordBankCell%1").arg(next));
    ConnectCell(cell);
    cell->setMoveSensitivity(8);
    // A right press on a cell opens the cell menu itself: the card area's
    // menu must not open as well.
    cell->setContextMenuPolicy(Qt::PreventContextMenu);
    const bool editing = m_host.CardEditMode();
    if (editing) {
        cell->setCanMove(true);
        cell->setSizable(true);
    }
    // The tag has to be set before SetCurrentCell below, which stores the tag and not the cell.
    cell->setTag(number > 0 ? number : next);
    // In edit mode one cell has the edit focus, so the cell that was current gives it up before
    // the new cell takes its place.
    if (TWordBankCell *current = CurrentCell(); editing && current && current != cell)
        current->setHasEditFocus(false);
    SetCurrentCell(cell);
    m_cells.append(cell);
    cell->show();
    return cell;
}

void TCardPanel::ConnectCell(TWordBankCell *cell)
{
    connect(cell, &TWordBankCell::OnClick, this, &TCardPanel::cellClicked);
    connect(cell, &TWordBankCell::OnDblClick, this, &TCardPanel::cellDblClicked);
    connect(cell, &TWordBankCell::OnMouseDown, this, &TCardPanel::cellMouseDown);
    connect(cell, &TWordBankCell::OnMouseUp, this, &TCardPanel::cellMouseUp);
    connect(cell, &TWordBankCell::OnDragOver, this, &TCardPanel::cellDragOver);
    connect(cell, &TWordBankCell::OnDragDrop, this, &TCardPanel::cellDragDrop);
    connect(cell, &TWordBankCell::OnCellDrag, this, [this](TWordBankCell *c, int, int) { Q_EMIT cellDragged(c); });
}

// Gives the first child with this number, or null. Cells already taken off the card are not found,
// as they no longer have the area as parent.
TWordBankCell *TCardPanel::CellByNumber(int number) const
{
    for (TWordBankCell *c : m_area->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly))
        if (c->Tag() == number)
            return c;
    return nullptr;
}

void TCardPanel::DeleteCell(TWordBankCell *cell)
{
    // A cell that ClearCard or an earlier call has taken off the card has no parent any more and
    // is ignored, so its section is not erased by a late call.
    if (!cell || cell->parent() != m_area)
        return;
    m_model.Remove(cell->Tag());
    // This has to come before the parent is taken away: CurrentCell searches the area's children
    // and would no longer find the cell. The session would then keep the number, and a later cell
    // with the same number would become current unasked.
    if (CurrentCell() == cell)
        SetCurrentCell(nullptr);
    m_cells.removeAll(cell);
    cell->hide();
    cell->disconnect(this);
    cell->setParent(nullptr);
    cell->deleteLater();
}

void TCardPanel::RebuildCells()
{
    ClearCard();
    BuildCard();
    // Building leaves the last cell current, as CreateCell does for each one. A rebuilt card
    // starts without a current cell instead.
    if (TWordBankCell *current = CurrentCell())
        current->setHasEditFocus(false);
    SetCurrentCell(nullptr);
}

QList<TWordBankCell *> TCardPanel::Cells() const
{
    // Creation order; a cell put on the card area some other way comes after
    // the ones made here.
    QList<TWordBankCell *> out;
    // The list holds guarded pointers that turn null when a cell is freed. The parent check also
    // leaves out cells that are off the card but not freed yet.
    for (const QPointer<TWordBankCell> &c : m_cells)
        if (c && c->parent() == m_area)
            out.append(c.data());
    for (TWordBankCell *c : m_area->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly))
        if (!out.contains(c))
            out.append(c);
    return out;
}

TWordBankCell *TCardPanel::FirstCell() const
{
    for (const QPointer<TWordBankCell> &c : m_cells)
        if (c && c->parent() == m_area)
            return c.data();
    return m_area->findChild<TWordBankCell *>(QString(), Qt::FindDirectChildrenOnly);
}

int TCardPanel::HighestCellNumber() const
{
    int highest = 0;
    for (const TWordBankCell *c : m_area->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly))
        highest = qMax(highest, c->Tag());
    return highest;
}

bool TCardPanel::SaveCardFiles()
{
    return m_navigator.SaveCardFiles();
}

bool TCardPanel::SaveBeforeLeaving()
{
    return m_navigator.SaveBeforeLeaving();
}

void TCardPanel::ShowSaveError(const QString &text)
{
    ShowError(text);
}

void TCardPanel::ShowReloadedCard()
{
    RebuildCells();
}

void TCardPanel::ShowReloadedTabPage()
{
    if (TabsVisible())
        ShowTabs();
}

void TCardPanel::CardRenamedOrReloaded()
{
    PublishShownCard();
    UpdateEditStatus();
}

void TCardPanel::TabPageRenamed()
{
    PublishShownCard();
}

void TCardPanel::SetCellsEditable(bool on)
{
    for (TWordBankCell *cell : m_area->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly)) {
        cell->setCanMove(on);
        cell->setSizable(on);
    }
}

void TCardPanel::ReapplyCell(TWordBankCell *cell)
{
    if (!cell || cell->parent() != m_area)
        return;
    // Reread emits cellChanged, and ShowCellValues loads the cell again before Reread returns. The
    // bounds are taken first and set again afterwards, so the cell stays where it is on the
    // screen. ApplyCellSection does the same without holding on to the bounds.
    const QRect bounds = cell->geometry();
    m_model.Reread(cell->Tag());
    cell->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

void TCardPanel::ApplyCellSection(TWordBankCell *cell)
{
    if (cell && cell->parent() == m_area)
        m_model.Reread(cell->Tag());
}

void TCardPanel::ShowCellValues(int number)
{
    // The model can report a number that has no cell on the card area; there is nothing to show
    // then.
    TWordBankCell *cell = CellByNumber(number);
    if (!cell)
        return;
    const TCellValues &values = m_model.Values(number);
    cell->LoadValues(values);
    cell->setCursor(CellCursor(CountCellActions(values)));
    cell->update();
}

void TCardPanel::OpenCardOrTabPage(const QString &path)
{
    if (TCardNavigator::IsCard(path)) {
        // The flag has to be on during LoadCard, which asks about a start text, and during
        // BuildCard, which loads it. It goes off again afterwards so that later loads do not touch
        // the text.
        m_navigator.SetOpenedThroughPicker(true);
        HideTabs();
        LoadCard(path);
        // The name comes from the document and not from path. When LoadCard refuses or does not
        // find the file, the document still has the former card, and the text stays linked to that
        // one.
        SetCardLinkedToText(CardFileName());
        SetTabPageFileName(QString());
        m_navigator.SetOpenedThroughPicker(false);
    } else if (TCardNavigator::IsTabPage(path)) {
        OpenTabPage(path);
        SetCardLinkedToText(TabPageFileName());
    }
    UpdateEditStatus();
}

// ---------------------------------------------------------------- tabs

void TCardPanel::OpenTabPage(const QString &path)
{
    if (!FileExists(path))
        return;
    // The edits of the card being left are kept before its cells go.
    if (!m_navigator.MayLeave(m_host.CardEditMode()))
        return;
    // Besides removing the cells this clears the current cell, so LoadCard below does not save and
    // ask again.
    ClearCard();
    m_document.OpenTabPage(path);
    PublishShownCard();
    ShowTabs();
    const QString first = m_navigator.FirstTabCard(PlaceholderCardPath());
    // The path is empty for a tab page without tabs. ShowTabs has loaded the placeholder card in
    // that case.
    if (!first.isEmpty()) {
        // The card is loaded by a direct call because the tab bar sends no signal when tab 0 is
        // already selected. The quiet selection avoids loading it twice when another tab was
        // selected.
        SelectTabQuietly(0);
        LoadCard(first);
    }
}

void TCardPanel::SelectTabQuietly(int index)
{
    // The former value is put back instead of false, so that a call made inside another quiet
    // stretch does not end that one early.
    const bool was = m_quietTabChange;
    m_quietTabChange = true;
    m_tabBar->setCurrentIndex(index);
    m_navigator.SetShownTab(index);
    m_quietTabChange = was;
}

// Rebuilds the tab row from the tab page file. With tabs present no card is loaded here; the
// caller does that if it is needed. Without tabs the placeholder card is loaded.
void TCardPanel::ShowTabs()
{
    PublishShownCard();
    m_tabPage->show();
    LayoutCardArea();
    const QList<TTabLine> tabs = ReadTabLines(m_document.TabFile());
    const bool was = m_quietTabChange;
    m_quietTabChange = true;
    if (tabs.isEmpty()) {
        m_tabBar->setCurrentIndex(0);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(m_tabBar->count() - 1);
        // Quiet mode ends before LoadCard, since the return below skips the common end of the
        // method.
        m_quietTabChange = was;
        LoadCard(PlaceholderCardPath());
        return;
    }
    // The selection is read before the tabs are removed, as removing them changes it. It is kept
    // within the new tabs: index 4 with three tabs left becomes 2, and -1 from an empty bar
    // becomes 0.
    int selected = qMax(0, m_tabBar->currentIndex());
    if (selected > int(tabs.size()) - 1)
        selected = int(tabs.size()) - 1;
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(m_tabBar->count() - 1);
    for (const TTabLine &tab : tabs)
        m_tabBar->addTab(QLatin1Char(' ') + tab.title + QLatin1Char(' '));
    m_tabBar->setCurrentIndex(selected);
    m_navigator.SetShownTab(selected);
    m_quietTabChange = was;
    m_tabBar->update();
}

void TCardPanel::HideTabs()
{
    SetTabPageFileName(QString());
    const bool was = m_quietTabChange;
    m_quietTabChange = true;
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(m_tabBar->count() - 1);
    m_tabBar->setCurrentIndex(0);
    m_quietTabChange = was;
    m_tabPage->hide();
    LayoutCardArea();
}

void TCardPanel::DrawTab(QPainter &p, int index, const QRect &rect, bool selected)
{
    // nbTabPageDrawTab: the tab's colour and title come from the tab page
    // file at the moment of drawing.
    const TTabLine tab = ReadTabLine(m_document.TabFile(), index + 1);
    // The whole rectangle gets the row's colour first, which leaves a strip of 3 pixels above a
    // tab that is not selected. In a rectangle from y 0 with height 33, such a tab starts at y 3
    // and its title at y 6; for the selected tab these are 0 and 3.
    p.fillRect(rect, TabRowColour);
    // The selected tab stands 3 pixels higher than the others.
    const QRect r = selected ? rect : rect.adjusted(0, 3, 0, 0);
    p.fillRect(r, tab.tabColour());
    if (selected) {
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
    }
    p.setPen(Qt::white);
    p.setFont(m_tabBar->font());
    p.setClipRect(r);
    p.drawText(QRect(r.left() + 8, r.top() + 3, r.width() - 8, r.height() - 3),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tab.title.trimmed());
}

void TCardPanel::nbTabPageChange(int index)
{
    if (m_quietTabChange) {
        // Adding and removing tabs moves the selection as well. Here the index is recorded and the
        // card is left as it is.
        m_navigator.SetShownTab(index);
        return;
    }
    // A card that cannot be written is left only when the teacher says so;
    // otherwise its tab is chosen again and the edits stay on the screen.
    if (!m_navigator.MayLeave(m_host.CardEditMode())) {
        SelectTabQuietly(m_navigator.ShownTab());
        return;
    }
    // This waits until leaving is allowed. Before that, ShownTab still names the old tab while the
    // tab bar has already moved to the new one, and a refusal needs the old index to go back to.
    m_navigator.SetShownTab(index);
    if (m_tabBar->count() > 0 && m_navigator.HasTab(index)) {
        // The card is cleared even when the tab turns out to have no existing card, so the area is
        // left empty instead of showing the card of another tab.
        ClearCard();
        const QString cardPath = m_navigator.TabCard(index);
        if (!cardPath.isEmpty())
            LoadCard(cardPath);
    }
}

// ---------------------------------------------------------------- history

void TCardPanel::TruncateHistory()
{
    m_navigator.TruncateHistory();
}

void TCardPanel::PushHistory()
{
    // What is stored is the card or tab page shown at this moment, so this has to be called before
    // the next one is loaded.
    m_navigator.PushHistory(TabsVisible());
    UpdateButtons();
}

void TCardPanel::UpdateButtons()
{
    m_btPrevious->setEnabled(History().CanGoBack());
    m_btNext->setEnabled(History().CanGoForward());
}

void TCardPanel::OpenHistoryEntry(const QString &path)
{
    // A path without the card suffix is taken for a tab page. An empty path ends in OpenTabPage,
    // which returns when there is no such file.
    if (TCardNavigator::IsCard(path))
        LoadCard(path);
    else
        OpenTabPage(path);
}

void TCardPanel::btPreviousClick()
{
    if (!History().CanGoBack())
        return;
    // Back has to run before HideTabs. It may store what is being left, and that depends on
    // whether the tab row is visible and on the tab page's name, both of which HideTabs clears.
    const QString path = m_navigator.Back(TabsVisible());
    HideTabs();
    OpenHistoryEntry(path);
    UpdateButtons();
}

void TCardPanel::btNextClick()
{
    if (!History().CanGoForward())
        return;
    const QString path = m_navigator.Forward();
    HideTabs();
    OpenHistoryEntry(path);
    UpdateButtons();
}

// ---------------------------------------------------------------- top bar

void TCardPanel::btHomeWordBank()
{
    m_tabPage->hide();
    LayoutCardArea();
    LoadCard(HomeCardPath());
    m_navigator.ClearHistory();
    UpdateButtons();
}

void TCardPanel::HomeAreaClick()
{
    LoadCard(HomeCardPath());
    SetCardLinkedToText(CardFileName());
    SetTabPageFileName(QString());
}

void TCardPanel::lbTipsClick()
{
    // The tips for making cards: the manual's part on changing cards.
    m_host.ShowHelp(QStringLiteral("leerkrachten#kaarten"));
}

QString PlainCardPicker(QWidget *parent, const QString &startDir)
{
    const QString library = QDir::cleanPath(InstallPath(card::CardLibrary));
    auto inside = [&library](const QString &path) {
        const QString p = QDir::cleanPath(path);
        // The slash keeps out folders whose name merely begins like the library's: with a library
        // C:/kaarten, C:/kaarten2/a.tk is outside and C:/kaarten/a.tk is inside. cleanPath turns
        // native separators into slashes, so both forms can be compared.
        return p.compare(library, Qt::CaseInsensitive) == 0
            || p.startsWith(library + QLatin1Char('/'), Qt::CaseInsensitive);
    };
    QFileDialog dlg(parent, QStringLiteral("Open een taalkaart"),
                    QFileInfo(startDir).isDir() && inside(startDir) ? startDir : library,
                    QStringLiteral("Taalkaarten en tabpagina's (*.tk *.tb)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    // The list of places at the side, set on the next line, belongs to Qt's own dialog and has no
    // effect on the platform's.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setSidebarUrls({QUrl::fromLocalFile(library)});
    // The lambda holds references to locals. That works because library and inside are declared
    // before dlg and so outlive it, and the connection ends with dlg.
    QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, [&dlg, &inside, &library](const QString &dir) {
        if (!inside(dir))
            dlg.setDirectory(library);
    });
    // A path typed by hand can name a file outside the library without entering its folder, so the
    // choice is checked again. After a wrong choice the dialog opens once more in the library;
    // cancelling gives an empty path.
    while (dlg.exec() == QDialog::Accepted) {
        const QStringList files = dlg.selectedFiles();
        if (files.isEmpty())
            return QString();
        const QString chosen = QDir::toNativeSeparators(files.first());
        if (inside(chosen))
            return chosen;
        ShowError(QStringLiteral("Kies een taalkaart uit de map taalkaarten."));
        dlg.setDirectory(library);
    }
    return QString();
}

void TCardPanel::btOpenTaalkaartClick()
{
    SaveCardFiles();
    const QString last = LastOpenedCard();
    const QString start = last.isEmpty() ? InstallPath(card::CardLibrary) : QFileInfo(last).absolutePath();
    const QString chosen = m_host.PickCard(start);
    if (chosen.isEmpty())
        return;
    // The choice is remembered before it is opened, so the picker starts in its folder next time
    // even if the card is refused.
    SetLastOpenedCard(chosen);
    OpenCardOrTabPage(chosen);
}

void TCardPanel::ShowPictureFolder(const QString &path)
{
    m_pictureFolder = path;
    Q_EMIT pictureFolderRequested(path);
}

void TCardPanel::UpdateEditStatus()
{
    RefreshHeightLabel();
    m_host.UpdateEditStatus();
}

void TCardPanel::RefreshHeightLabel()
{
    m_lbHoogte->setText(HeightCaption.arg(height()));
}

// ---------------------------------------------------------------- height

void TCardPanel::ApplyCardHeight()
{
    if (!m_host.FirstLoginDone())
        return;
    // Read from the card file as it is now: card editing changes the height.
    const TCardSettings settings = ReadCardSettings(m_document.CardFile());
    const std::optional<int> target = m_height.CardTarget(settings, CardHidden());
    if (!target)
        return;
    SlideCardPanel(*target);
    // SlideCardPanel returns without a layout while the height is frozen; a card that fills the
    // writing area is laid out in that case too.
    if (settings.fill)
        LayoutCardArea();
}

void TCardPanel::SlideCardPanel(int target)
{
    if (m_height.Frozen())
        return;
    // Slide returns before the panel has moved, so this lays out the area for the present height.
    // The later steps are followed by resizeEvent.
    LayoutCardArea();
    m_height.Slide(target, height());
}

void TCardPanel::ChangeCardHeightBy(int delta)
{
    if (!m_height.ChangeBy(delta, height()))
        return;
    // As when the splitter above the panel is dragged.
    spEditScreenMoved();
}

void TCardPanel::lbHideCardClick()
{
    if (m_lbHideCard->Tag == 1) {
        // The height is remembered before the slide to the hidden height starts, because Remember
        // takes the target of a running slide. If the panel is at 320 on its way to 400, 400 is
        // saved; after the next call it would be the hidden height.
        m_height.Remember(height());
        SlideCardPanel(HiddenCardHeight);
        m_lbHideCard->Tag = 2;
        m_lbHideCard->setText(ShowCaption);
    } else {
        SlideCardPanel(m_height.Saved());
        m_lbHideCard->Tag = 1;
        m_lbHideCard->setText(HideCaption);
    }
}

// ---------------------------------------------------------------- layout

int TCardPanel::CardAreaTop() const
{
    return TopBarHeight + 1 + (TabsVisible() ? m_tabBar->height() : 0);
}

void TCardPanel::LayoutCardArea()
{
    const int w = width();
    const int h = height();
    m_top->setGeometry(1, 1, qMax(0, w - 2), TopBarHeight);
    m_tabPage->setGeometry(1, 1 + TopBarHeight, qMax(0, w - 2), TabRowHeight);
    // The tab bar gets its height before CardAreaTop is called, which adds that height when the
    // tabs are visible.
    m_tabBar->setGeometry(0, 0, m_tabPage->width(), TabRowHeight);
    // The card has a fixed width and is centred. In a panel narrower than the card, left becomes
    // negative and the card is cut off on both sides.
    const int left = (w - TCardArea::CardWidth) / 2;
    const int top = CardAreaTop();
    // The panel can slide down to one pixel, where the difference is -32; the area then gets
    // height 0.
    const int areaHeight = qMax(0, h - 33);
    m_area->setGeometry(left, top, TCardArea::CardWidth, areaHeight);
    m_bvLeft->setGeometry(left - BevelWidth, top, BevelWidth, areaHeight);
    m_bvRight->setGeometry(left + TCardArea::CardWidth, top, BevelWidth, areaHeight);
    m_cardHelp->move(w - m_cardHelp->width() - 2, m_cardHelp->y());
}

void TCardPanel::FormResize()
{
    // Asking also clears the skip, so a splitter move holds back the card's height for one call
    // and the next call applies it again.
    if (m_height.TakeApplyOnResize())
        ApplyCardHeight();
    LayoutCardArea();
}

void TCardPanel::SidebarSplitterMoved()
{
    // FormResize uses up the skip right away: this call lays out the card area and leaves the
    // height as it is.
    m_height.SetSkipOnce(true);
    FormResize();
}

void TCardPanel::spEditScreenMoved()
{
    // In card edit mode the panel's new height becomes the card's own. ApplyCardHeight reads this
    // key again later, and without the write it would slide the panel back to the former height.
    if (m_host.CardEditMode())
        m_document.CardFile().WriteString(card::General, card::KeyHeight, QString::number(height()));
    RefreshHeightLabel();
}

// Follows each change of size but does not apply the card's height, unlike FormResize. Doing so
// here would set a new target during a slide and would undo a height chosen with the buttons.
void TCardPanel::resizeEvent(QResizeEvent *)
{
    LayoutCardArea();
    RefreshHeightLabel();
}

void TCardPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Covers the whole widget, as WA_OpaquePaintEvent requires; the edge lines go over it. The
    // white lines are drawn last and so take the corners they share with the dark ones.
    p.fillRect(rect(), ButtonShadowColour);
    // Lowered bevel.
    p.setPen(QColor(105, 105, 105));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(Qt::white);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}
