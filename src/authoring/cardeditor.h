#pragma once
// TCardEditor: the teacher's editing of the shown card, directly on the card
// panel, while card edit mode is on. It makes the pressed cell current (with
// its edit frame), stores a cell's bounds when the mouse lets go, moves and
// resizes the current cell with the keyboard, copies a cell beside itself,
// adds, deletes, copies and pastes cells through the cell clipboard file,
// takes pictures and text dropped onto a cell, opens the cell properties,
// starts new cards and links a cell to a new card. It fills the tool row
// pnEditBank, owns the cell menu puCell and the status line lbXY, keeps an
// undo and redo stack of the card file per card, and lets several cells be
// selected (Shift+click, a rubber band on the card background) to be moved
// or deleted together.
//
// How the main window wires it:
//  - creates it once with the card panel, the session and itself;
//  - installs it as an application event filter (InstallKeyFilter): it sees
//    the main window's key presses before the focused control does;
//  - connects the card panel's cellMouseDown, cellMouseUp, cellDblClicked,
//    cellDragOver and cellDragDrop to DownCell, UpCell, DblClickCell,
//    DragOverCell and DragDropCell (Attach() does all of this);
//  - calls UpdateEditStatus() from its TCardPanelHost::UpdateEditStatus;
//  - sets Editor (text drops), GridStep (options) and the hooks below.
#include "authoring/cardundo.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QToolButton;
class QWidget;
class TCardPanel;
class TEditor;
class TSession;
class TWordBankCell;

class TCardEditor : public QObject
{
    Q_OBJECT
public:
    TCardEditor(TCardPanel *panel, TSession *session, QWidget *window, QObject *parent = nullptr);
    ~TCardEditor() override;

    // Connects the card panel's cell signals, the card background and the
    // tab bar; done once.
    void Attach();
    // Filters the application's key presses for the main window.
    void InstallKeyFilter();

    // ---- set by the main window
    TEditor *Editor = nullptr;
    // The grid step of the options (a pasted cell moves by it).
    std::function<int()> GridStep;
    // Card and tab page properties, new tab page, export, import: other
    // windows; the main window connects them. RecordUndoStep() is called
    // before an outside change of the card file.
    std::function<void()> OnCardProperties, OnTabProperties, OnNewTabPage, OnExport, OnImport;
    // The folder picker of a new card: the chosen folder, or empty on
    // cancel. The picture folder picker unless replaced.
    std::function<QString(const QString &startDir)> PickFolder;
    // The cell properties dialog's text picker and manual (see TEdCellForm).
    std::function<QString(const QString &startDir)> PickText;
    std::function<void(const QString &topic)> ShowHelp;

    // ---- state
    TWordBankCell *CurrentCell() const;
    QList<TWordBankCell *> Selection() const;
    bool CanUndo() const { return m_undo.CanUndo(); }
    bool CanRedo() const { return m_undo.CanRedo(); }
    // Whether the last press was a Shift+click on the cell that was already
    // current: that click follows the cell's card link (a Shift+click on
    // another cell selects it).
    bool ShiftClickFollowsLink() const { return m_linkClick; }
    bool OnPlaceholderCard() const;

    // ---- mouse
    void DownCell(TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void UpCell(TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void DblClickCell(TWordBankCell *cell);
    void DragOverCell(TWordBankCell *cell, QObject *source, const QMimeData *data, int x, int y, bool *accept);
    void DragDropCell(TWordBankCell *cell, QObject *source, const QMimeData *data, int x, int y);
    void RubberBandSelected(const QRect &band, Qt::KeyboardModifiers modifiers);

    // ---- keyboard: true when the key press is consumed
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
    // Whether FormKeyDown would consume the key (without doing anything).
    bool WouldConsume(int key, Qt::KeyboardModifiers modifiers) const;
    // Ctrl+L inside teacher mode.
    void SetCardEditMode(bool on);

    // ---- status
    void UpdateEditStatus();
    void ShowCellPosition();
    void lbXYClick();
    QString StatusText() const;

    // ---- routines
    void StoreCellBounds(TWordBankCell *cell);
    // direction 1 left, 2 right, 3 down, 4 up (the menu's tags); false when
    // refused.
    bool CopyCellBeside(int direction);
    QString AskNewCardName();
    // False (the teacher told why) when the card cannot be written; the card
    // on screen then stays.
    bool StartNewCard(const QString &path);
    static QString CellClipboardFile();

    // ---- menu and buttons
    void NewCellClick();
    void DeleteCellClick();
    void EigenschappenCelClick();
    void Maaklinknaarnieuwetaalkaart1Click();
    void MenuCopyCel(int tag);
    void Kopieer2Click();
    void Plakken1Click();
    void btNewWordBankFileClick();
    void puCellPopup();
    // Opens the cell menu at a global position.
    void PopupCellMenu(const QPoint &globalPos);

    // ---- undo
    void RecordUndoStep();
    // Runs an outside change of the card file (a properties window) as one
    // undo step; nothing is recorded when the file stayed the same.
    void RunAsUndoStep(const std::function<void()> &change);
    void Undo();
    void Redo();

    QMenu *puCell = nullptr;
    QAction *actNewCell = nullptr, *actDeleteCell = nullptr, *actCellProperties = nullptr,
            *actCardProperties = nullptr, *actTabProperties = nullptr, *actLinkNewCard = nullptr,
            *actCopyLeft = nullptr, *actCopyRight = nullptr, *actCopyDown = nullptr, *actCopyUp = nullptr,
            *actCopyCell = nullptr, *actPasteCell = nullptr, *actUndo = nullptr, *actRedo = nullptr;
    QToolButton *btNewWordBankFile = nullptr, *btNewTabPage = nullptr, *btExportTaalKaart = nullptr,
                *btImport = nullptr;

    static constexpr int MaxCellNumber = 150;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editing() const;
    // The cell properties dialog for the cell; the cell shows the result.
    void editCell(TWordBankCell *cell);
    void buildMenu();
    void buildButtons();
    void setCurrent(TWordBankCell *cell);
    void clearSelection();
    void select(TWordBankCell *cell, bool on);
    // False (and the teacher told) when a new cell would get a number the
    // card loader does not read.
    bool roomForNewCell();
    TWordBankCell *pasteCell();
    void beginStep();
    void commitStep();
    void restore(const QStringList &lines);
    void updateUndoButtons();
    void cardLoaded(const QString &path);
    void editModeChanged(bool on);
    void moveSelection(int dx, int dy);
    bool dropPicture(TWordBankCell *cell, const QString &path);
    QString pictureInInstallation(const QString &path);

    TCardPanel *m_panel;
    TSession *m_session;
    QWidget *m_window;
    QList<QPointer<TWordBankCell>> m_selection;
    TCardUndo m_undo;
    QString m_undoCard;
    QStringList m_pending;
    bool m_hasPending = false;
    // A run of arrow-key moves (1) or resizes (2) of one selection is one
    // undo step: the run, its cells and the card file after its last key.
    int m_keyRun = 0;
    QList<int> m_keyRunCells;
    QStringList m_keyRunLines;
    bool continuesKeyRun(int kind) const;
    void keyRunStep(int kind);
    bool m_linkClick = false;
    bool m_keyStepOpen = false;
    QList<QPair<QPointer<TWordBankCell>, QPoint>> m_groupStart;
    bool m_filterInstalled = false;
};
