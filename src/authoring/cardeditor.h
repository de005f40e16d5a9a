#pragma once
// TCardEditor: the teacher's editing of the shown card, directly on the card
// panel, while card edit mode is on. It takes the card panel's cell presses,
// releases, double clicks and drops, the main window's keys, the cell menu
// puCell, the tool row pnEditBank and the status line lbXY, and hands the
// work to its parts: the selection (cardselection.h), copy, paste and drops
// (cardclipboard.h), new cards (newcard.h) and the undo steps (cardundo.h).
// It follows the session's card edit mode: its tool row, the height buttons,
// the status line, the cells' edit frame and whether cells move go with it.
//
// How the main window wires it:
//  - creates it once with the card panel, the session, the editor (text
//    dropped on a cell comes from there), its TCardEditorHost and itself;
//  - calls Attach(), which connects the card panel's cell signals, and
//    InstallKeyFilter(): the editor sees the main window's key presses
//    before the focused control does;
//  - calls UpdateEditStatus() from its TCardPanelHost::UpdateEditStatus.
#include "authoring/cardclipboard.h"
#include "authoring/cardselection.h"
#include "authoring/cardundo.h"
#include "authoring/edcellform.h"
#include "authoring/newcard.h"
#include "core/helphost.h"

#include <QObject>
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

// What card editing asks of the main window.
// The cell properties dialog's host (its text picker and manual) is part of it.
class TCardEditorHost : public TEdCellFormHost
{
public:
    // The grid step of the options: a pasted cell moves by it.
    virtual int GridStep() const = 0;
    // The card level's windows: the card properties (the editor makes them
    // one undo step), the tab page setup and a new tab page.
    virtual void EditCardProperties() = 0;
    virtual void EditTabs() = 0;
    virtual void NewTabPage() = 0;
    // Export of the shown card or tab page; import of card archives and
    // boards.
    virtual void ExportCard() = 0;
    virtual void ImportCards() = 0;
    // The folder picker of a new card: the chosen folder, or empty on cancel.
    virtual QString PickFolder(const QString &startDir) = 0;
};

class TCardEditor : public QObject
{
    Q_OBJECT
public:
    // editor may be null: then no text is dropped on cells.
    TCardEditor(TCardPanel *panel, TSession *session, TEditor *editor, TCardEditorHost &host, QWidget *window,
                QObject *parent = nullptr);
    ~TCardEditor() override;

    // Connects the card panel's cell signals, the card background, the tab
    // bar and the session; done once.
    void Attach();
    // Filters the application's key presses for the main window.
    void InstallKeyFilter();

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
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
    // Whether HandleKey would consume the key (without doing anything).
    bool WouldConsume(int key, Qt::KeyboardModifiers modifiers) const;
    // Ctrl+L inside teacher mode.
    void SetCardEditMode(bool on);

    // ---- status
    void UpdateEditStatus();
    void ShowCellPosition();
    // A click on the status line: black text becomes white and back.
    void ToggleStatusColour();
    QString StatusText() const;

    // ---- routines
    void StoreCellBounds(TWordBankCell *cell);
    // direction 1 left, 2 right, 3 down, 4 up (the menu's order); false when
    // refused.
    bool CopyCellBeside(int direction);
    QString AskNewCardName();
    // False (the teacher told why) when the card cannot be written; the card
    // on screen then stays.
    bool StartNewCard(const QString &path);
    static QString CellClipboardFile() { return TCardClipboard::File(); }

    // ---- menu and buttons
    void AddCell();
    void DeleteSelectedCells();
    void EditCurrentCell();
    void LinkCellToNewCard();
    void CopyCellToClipboard();
    void PasteCell();
    void MakeNewCard();
    // The cell menu's entries enabled as the card and the cell allow.
    void UpdateMenuStates();
    // Opens the cell menu at a global position.
    void PopupCellMenu(const QPoint &globalPos);
    QMenu *CellMenu() const { return m_cellMenu; }
    QToolButton *NewCardButton() const { return m_newCardButton; }

    // ---- undo
    void RecordUndoStep();
    // Runs an outside change of the card file (a properties window) as one
    // undo step; nothing is recorded when the file stayed the same.
    void RunAsUndoStep(const std::function<void()> &change);
    void Undo();
    void Redo();

    QAction *actNewCell = nullptr, *actDeleteCell = nullptr, *actCellProperties = nullptr,
            *actCardProperties = nullptr, *actTabProperties = nullptr, *actLinkNewCard = nullptr,
            *actCopyLeft = nullptr, *actCopyRight = nullptr, *actCopyDown = nullptr, *actCopyUp = nullptr,
            *actCopyCell = nullptr, *actPasteCell = nullptr, *actUndo = nullptr, *actRedo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editing() const;
    // The cell properties dialog for the cell; the cell shows the result.
    void editCell(TWordBankCell *cell);
    void buildMenu();
    void buildButtons();
    bool ctrlKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    bool resizeKey(int key, bool autoRepeat);
    void restore(const QStringList &lines);
    void updateUndoButtons();
    void cardLoaded(const QString &path);
    void editModeChanged(bool on);
    TNewCard::FolderPicker folderPicker();

    TCardPanel *m_panel;
    TSession *m_session;
    TCardEditorHost &m_host;
    QWidget *m_window;
    TCardSelection m_selection;
    TCardUndoRecorder m_undo;
    TCardClipboard m_clipboard;
    TNewCard m_newCard;
    QMenu *m_cellMenu = nullptr;
    QToolButton *m_newCardButton = nullptr;
    bool m_linkClick = false;
    bool m_filterInstalled = false;
};
