#pragma once
// The card panel pnWordBanks: the strip below the editor that shows the
// current language card as a page of cells, with its top bar (home, open,
// back, forward, hide, tips), the tab row of an open tab page and the card
// area of 600 pixels centred in the panel. The card's files are its document
// (TCardDocument), its cells' values the model (TCardModel), history, tabs
// and the rules for leaving a card the navigator (TCardNavigator), and the
// height rules and the slide TCardHeight; the panel shows them.
//
// How the main window wires it:
//  - The main window implements TCardPanelHost and creates the panel with
//    its session, below the editor in the splitter.
//    The panel's height is the splitter's share: the panel asks for a height
//    with TCardPanelHost::SetCardPanelHeight and the main window sets the
//    splitter sizes (and repaints the editor).
//  - The main window calls FormResize() from its resize event,
//    SidebarSplitterMoved() when the right-hand splitter moved and
//    spEditScreenMoved() when the splitter above the panel moved.
//  - The cell signals (cellClicked, cellDblClicked, cellMouseDown,
//    cellMouseUp, cellDragOver, cellDragDrop) go to ClickCell, DblClickCell,
//    DownCell, UpCell, DragOverCell and DragDropCell of the main window.
//  - pictureFolderRequested(path) goes to the picture list, which shows the
//    folder and sets "Plaatjes van " followed by the user's first name.
//  - btBackSpace and btEntere are created here; the main window connects
//    their clicked signals. pnMediaPlayerButtons and pnEditBank are empty
//    rows of the top bar that the film and card editing code fill.
//  - The panel follows the session: teacher mode shows lbHoogteTaalkaart and
//    lbTips with bvTips, card edit mode the height buttons and pnEditBank.
//    The shown card and tab page, the linked card, the current cell, the
//    card's speech flags and its automatic-picture folder are the session's.
//  - The open button asks the host for a card or tab page (PickCard).
#include "cards/cardarea.h"
#include "cards/carddocument.h"
#include "cards/cardheight.h"
#include "cards/cardhistory.h"
#include "cards/cardmodel.h"
#include "cards/cardnavigator.h"
#include "cards/cardpanelhost.h"
#include "cards/tabbar.h"
#include "cards/wordbankcell.h"
#include "platform/xmeminifile.h"

#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QToolButton;
class TCellScriptInterpreter;
class TSession;
class TTabBar;

// A plain choice of a card or tab page that stays inside the card library
// (a file dialog over parent, starting in startDir when that lies inside):
// a full path, or empty on cancel.
QString PlainCardPicker(QWidget *parent, const QString &startDir);

class TCardPanel : public QWidget, private TCardNavigatorHost, private TTabPainter
{
    Q_OBJECT
public:
    TCardPanel(TCardPanelHost &host, TSession &session, QWidget *parent = nullptr);
    ~TCardPanel() override;

    // Fixed places below the installation folder.
    static QString HomeCardPath();
    static QString PlaceholderCardPath();

    // ---- state
    // The files, their names and saving belong to the document.
    TCardDocument &Document() { return m_document; }
    const TCardDocument &Document() const { return m_document; }
    TXMemIniFile &CardFile() { return m_document.CardFile(); }
    const TXMemIniFile &CardFile() const { return m_document.CardFile(); }
    TXMemIniFile &TabFile() { return m_document.TabFile(); }
    // The shown card's cells as values, read when the card was built.
    TCardModel &Model() { return m_model; }
    const TCardModel &Model() const { return m_model; }
    // A snapshot of one cell's values (the defaults for a cell the card
    // does not have).
    const TCellValues &CellValues(int number) const { return m_model.Values(number); }
    QString CardFileName() const { return m_document.CardFileName(); }
    QString TabPageFileName() const { return m_document.TabPageFileName(); }
    void SetTabPageFileName(const QString &path);
    TSession &Session() const { return m_session; }
    // The session's card linked to the text.
    QString CardLinkedToText() const;
    void SetCardLinkedToText(const QString &path);
    // Where the card picker starts: the session's last opened card.
    QString LastOpenedCard() const;
    void SetLastOpenedCard(const QString &path);
    // The cell of the session's current cell number on the card area; none
    // for 0 or a number no shown cell has.
    TWordBankCell *CurrentCell() const;
    void SetCurrentCell(TWordBankCell *cell);
    // History, tabs and the rules for leaving a card.
    TCardNavigator &Navigator() { return m_navigator; }
    const TCardHistory &History() const { return m_navigator.History(); }
    bool OpenedThroughPicker() const { return m_navigator.OpenedThroughPicker(); }
    // The height rules and the slide.
    TCardHeight &Height() { return m_height; }
    bool CardHeightFrozen() const { return m_height.Frozen(); }
    void SetCardHeightFrozen(bool frozen) { m_height.SetFrozen(frozen); }
    bool SkipHeightOnce() const { return m_height.SkipOnce(); }
    void SetSkipHeightOnce(bool skip) { m_height.SetSkipOnce(skip); }
    int SavedCardHeight() const { return m_height.Saved(); }
    // The shown card's two speech flags and automatic-picture folder (the
    // session's, set when a card is built).
    bool CardNoWordSpeech() const;
    bool CardNoSentenceSpeech() const;
    QString AutoPictureFolder() const;
    void SetAutoPictureFolder(const QString &folder);
    // The picture folder the card last asked to show.
    QString PictureFolder() const { return m_pictureFolder; }
    // Whether the card is hidden (only the top bar shows).
    bool CardHidden() const;

    // ---- routines
    bool LoadCard(const QString &path);
    void OpenCardOrTabPage(const QString &path);
    void OpenTabPage(const QString &path);
    void ShowTabs();
    void HideTabs();
    bool TabsVisible() const;
    void BuildCard();
    void ClearCard();
    // A new cell on the card area; number 0 gives the highest number + 1.
    TWordBankCell *CreateCell(int number = 0);
    TWordBankCell *FirstCell() const;
    // The cell with that number on the card area, or none.
    TWordBankCell *CellByNumber(int number) const;
    int HighestCellNumber() const;
    // Erases the cell's section and takes the cell off the card (freed from
    // the event loop); the current cell becomes none when it was this one.
    void DeleteCell(TWordBankCell *cell);
    // Builds the cells again from the card file as it is now (after the
    // file was put back to an earlier state); no cell is current afterwards.
    void RebuildCells();
    // The cells of the card area in creation order.
    QList<TWordBankCell *> Cells() const;
    // Writes the card file and the tab page file, each when it has a name and
    // changed since it was read or written (TCardDocument::SaveCardFiles).
    // False when a write failed (the teacher has been told).
    bool SaveCardFiles();
    // Before the card being edited is left: writes the files; when that
    // fails the teacher is asked once whether to go on (and lose the edits)
    // or stay on the card. True to go on.
    bool SaveBeforeLeaving();
    // Before a save: a card or tab page that was changed here and that
    // another computer saved meanwhile. The teacher chooses: keep these
    // edits under a new name ("dieren (2).tk", which is shown from then on),
    // or load the other version (these edits go). rebuild: show a loaded
    // version (not when the card is being left anyway).
    void ResolveChangedOnDisk(bool rebuild) { m_navigator.ResolveChangedOnDisk(rebuild); }
    static QString ChangedOnDiskQuestion(const QString &path, const QString &copy)
    {
        return TCardNavigator::ChangedOnDiskQuestion(path, copy);
    }
    void SetCellsEditable(bool on);
    // Applies the cell's section of the card file to the cell again (after
    // its properties were edited), keeping its place and size.
    void ReapplyCell(TWordBankCell *cell);
    // Reads the cell's section of the card file again and shows it on the
    // cell, bounds included (a cell just made or pasted).
    void ApplyCellSection(TWordBankCell *cell);
    void ApplyCardHeight();
    // Slides the panel to the height step by step on a timer; returns at once.
    void SlideCardPanel(int height);
    bool Sliding() const { return m_height.Sliding(); }
    void TruncateHistory();
    void PushHistory();
    void UpdateButtons();
    // Records the picture folder and asks the picture list to show it.
    void ShowPictureFolder(const QString &path);
    void UpdateEditStatus();

    // ---- handlers
    void btHomeWordBank();
    void btOpenTaalkaartClick();
    void btPreviousClick();
    void btNextClick();
    void nbTabPageChange(int index);
    void lbHideCardClick();
    void lbTipsClick();
    void HomeAreaClick();
    void FormResize();
    void SidebarSplitterMoved();
    void spEditScreenMoved();
    // The height buttons: the panel higher or lower by delta pixels at once;
    // in card edit mode the card keeps the new height.
    void ChangeCardHeightBy(int delta);

    // ---- controls
    QWidget *pnWordBanksTop() const { return m_top; }
    QWidget *pnStandard() const { return m_standard; }
    QWidget *pnMediaPlayerButtons() const { return m_mediaButtons; }
    QWidget *pnEditBank() const { return m_editBank; }
    QWidget *HomeArea() const { return m_homeArea; }
    QToolButton *btHome() const { return m_btHome; }
    QToolButton *btOpen() const { return m_btOpen; }
    QToolButton *btPrevious() const { return m_btPrevious; }
    QToolButton *btNext() const { return m_btNext; }
    QToolButton *btBackSpace() const { return m_btBackSpace; }
    QToolButton *btEntere() const { return m_btEntere; }
    QToolButton *sbIncWordBankHeight() const { return m_btIncHeight; }
    QToolButton *sbDecWordBankHeight() const { return m_btDecHeight; }
    QWidget *bvTips() const { return m_bvTips; }
    TClickLabel *lbHoogteTaalkaart() const { return m_lbHoogte; }
    TClickLabel *lbTips() const { return m_lbTips; }
    TClickLabel *lbHideCard() const { return m_lbHideCard; }
    QWidget *pnTabPage() const { return m_tabPage; }
    TTabBar *nbTabPage() const { return m_tabBar; }
    TCardArea *pnWordBanksBottom() const { return m_area; }
    QWidget *bvLeft() const { return m_bvLeft; }
    QWidget *bvRight() const { return m_bvRight; }
    QWidget *pnCardHelp() const { return m_cardHelp; }

    static constexpr int TopBarHeight = 30;
    static constexpr int HiddenCardHeight = 29;

Q_SIGNALS:
    void cellClicked(TWordBankCell *cell);
    void cellDblClicked(TWordBankCell *cell);
    void cellMouseDown(TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       int x, int y);
    void cellMouseUp(TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     int x, int y);
    // A drag from another control over a cell; set *accept to take it.
    void cellDragOver(TWordBankCell *cell, QObject *source, const QMimeData *data, int x, int y,
                      bool *accept);
    void cellDragDrop(TWordBankCell *cell, QObject *source, const QMimeData *data, int x, int y);
    // A cell moved under the mouse (after it took its new place).
    void cellDragged(TWordBankCell *cell);
    void pictureFolderRequested(const QString &path);
    // A card was shown by LoadCard.
    void cardLoaded(const QString &path);
    // A slide reached its height.
    void slideFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildTopBar();
    void LayoutCardArea();
    int CardAreaTop() const;
    void OpenHistoryEntry(const QString &path);
    void SelectTabQuietly(int index);
    void DrawTab(QPainter &p, int index, const QRect &rect, bool selected) override;
    void RefreshHeightLabel();
    void ConnectCell(TWordBankCell *cell);
    // Shows the model's values of that cell on its cell.
    void ShowCellValues(int number);
    // Tells the session which card and tab page show now.
    void PublishShownCard();
    void ShowTeacherControls(bool on);
    void ShowCardEditControls(bool on);
    // TCardNavigatorHost
    void ShowSaveError(const QString &text) override;
    void ShowReloadedCard() override;
    void ShowReloadedTabPage() override;
    void CardRenamedOrReloaded() override;
    void TabPageRenamed() override;

    TCardPanelHost &m_host;
    TSession &m_session;

    TCardDocument m_document;
    TCardModel m_model{m_document.CardFile()};
    TCardNavigator m_navigator{m_document, m_session, *this};
    // Runs the scripts of the cells made here.
    std::unique_ptr<TCellScriptInterpreter> m_script;
    QString m_pictureFolder;
    QList<QPointer<TWordBankCell>> m_cells;
    bool m_quietTabChange = false;

    TCardHeight m_height{m_host};


    QWidget *m_top = nullptr;
    QWidget *m_standard = nullptr;
    QWidget *m_mediaButtons = nullptr;
    QWidget *m_editBank = nullptr;
    QWidget *m_homeArea = nullptr;
    QToolButton *m_btHome = nullptr;
    QToolButton *m_btOpen = nullptr;
    QToolButton *m_btPrevious = nullptr;
    QToolButton *m_btNext = nullptr;
    QToolButton *m_btBackSpace = nullptr;
    QToolButton *m_btEntere = nullptr;
    QToolButton *m_btIncHeight = nullptr;
    QToolButton *m_btDecHeight = nullptr;
    QWidget *m_bvTips = nullptr;
    TClickLabel *m_lbHoogte = nullptr;
    TClickLabel *m_lbTips = nullptr;
    TClickLabel *m_lbHideCard = nullptr;
    QWidget *m_tabPage = nullptr;
    TTabBar *m_tabBar = nullptr;
    TCardArea *m_area = nullptr;
    QWidget *m_bvLeft = nullptr;
    QWidget *m_bvRight = nullptr;
    QWidget *m_cardHelp = nullptr;
};
