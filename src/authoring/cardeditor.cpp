/*
 * Turns mouse, keyboard and menu input on a card into changes of its cells while card edit mode is
 * on. Attach connects the card panel's signals to the handlers here, and InstallKeyFilter lets the
 * keys pass through eventFilter to HandleKey. The selection, undo, clipboard and new-card helpers
 * do the work; this class decides when each runs. A change follows a fixed order: open an undo
 * step, change the cells, store their bounds in the card file, then Commit. Undo and redo go the
 * other way: they put back the lines of the card file and rebuild the cells from them.
 */
#include "authoring/cardeditor.h"

#include "authoring/edcellform.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/tabbar.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/toolicons.h"
#include "platform/xmeminifile.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

const QString PlaceholderRefusal = QStringLiteral(
    "Deze taalkaart kunt u niet aanpassen. Klik op de rechter-muisknop en kies Eigenschappen tabpagina om "
    "taalkaarten aan tabblad te koppelen.");

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Lets ctrlKey tell the press of a modifier by itself from a real command, as a modifier must not
// end a run of arrow keys.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

QToolButton *EditButton(QWidget *parent, const char *name, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(28, 28);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    // Without focus the button leaves the keyboard where it was, so a click does not take the
    // arrows away from the control in use.
    b->setFocusPolicy(Qt::NoFocus);
    if (parent->layout())
        parent->layout()->addWidget(b);
    return b;
}

} // namespace

TCardEditor::TCardEditor(TCardPanel *panel, TSession *session, TEditor *editor, TCardEditorHost &host,
                         QWidget *window, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_session(session)
    , m_host(host)
    , m_window(window)
    , m_selection(panel, session)
    , m_undo(panel)
    , m_clipboard(panel, session, editor, m_selection, m_undo)
    , m_newCard(panel, m_selection, m_undo)
{
    // The clipboard and new-card helpers above share this one undo recorder, so its signal also
    // reports steps they make.
    connect(&m_undo, &TCardUndoRecorder::changed, this, &TCardEditor::updateUndoButtons);
    buildMenu();
    buildButtons();
}

TCardEditor::~TCardEditor()
{
    // At shutdown the application object may be gone before the editor, so qApp is tested as well.
    if (m_filterInstalled && qApp)
        qApp->removeEventFilter(this);
}

void TCardEditor::Attach()
{
    connect(m_panel, &TCardPanel::cellMouseDown, this, &TCardEditor::DownCell);
    connect(m_panel, &TCardPanel::cellMouseUp, this, &TCardEditor::UpCell);
    connect(m_panel, &TCardPanel::cellDblClicked, this, &TCardEditor::DblClickCell);
    connect(m_panel, &TCardPanel::cellDragOver, this, &TCardEditor::DragOverCell);
    connect(m_panel, &TCardPanel::cellDragDrop, this, &TCardEditor::DragDropCell);
    connect(m_panel, &TCardPanel::cardLoaded, this, &TCardEditor::cardLoaded);
    // While a cell is dragged just the position label follows; the card file gets the new bounds
    // in UpCell, when the button is released.
    connect(m_panel, &TCardPanel::cellDragged, this, [this](TWordBankCell *cell) {
        if (m_selection.FollowDrag(cell))
            ShowCellPosition();
    });
    TCardArea *area = m_panel->pnWordBanksBottom();
    connect(area, &TCardArea::rubberBandSelected, this, &TCardEditor::RubberBandSelected);
    // The cell menu is the context menu of the card background and the tab
    // bar while teacher mode is on.
    for (QWidget *w : {static_cast<QWidget *>(area), static_cast<QWidget *>(m_panel->nbTabPage())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the widget that sent it, so w is captured to
        // map it to the screen.
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
            if (m_session->TeacherMode())
                PopupCellMenu(w->mapToGlobal(pos));
        });
    }
    area->lbXY()->installEventFilter(this);
    connect(m_session, &TSession::cardEditModeChanged, this, &TCardEditor::editModeChanged);
    // The signal reports later changes only, so the present mode is applied here by hand.
    editModeChanged(m_session->CardEditMode());
}

void TCardEditor::InstallKeyFilter()
{
    if (m_filterInstalled)
        return;
    // The filter sits on the application, so it sees a key before the focused control does. The
    // flag keeps a second call from doing anything and tells the destructor whether there is a
    // filter to remove.
    qApp->installEventFilter(this);
    m_filterInstalled = true;
}

bool TCardEditor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Keys go through when they belong to another window, so dialogs such as the cell form
        // keep their own Ctrl and arrow keys. Qt also sends key events to the window object, which
        // is no widget; skipping it keeps one press from being handled twice.
        if (!w || !m_window || w->window() != m_window)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (type == QEvent::ShortcutOverride) {
            // A key that card editing takes must come as a key press, not
            // trigger a shortcut of the menus.
            if (WouldConsume(ke->key(), ke->modifiers())) {
                // Accepting the override makes Qt deliver the key as a normal key press. Nothing
                // is carried out yet: WouldConsume just answers, and HandleKey acts on the press
                // that follows.
                ke->accept();
                return true;
            }
            return false;
        }
        return HandleKey(ke->key(), ke->modifiers(), ke->isAutoRepeat());
    }
    // The label is watched by its own filter and, once installed, by the application filter. The
    // application filter comes first and returning true ends the delivery, so one click changes
    // the colour once.
    if (watched == m_panel->pnWordBanksBottom()->lbXY()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)) {
        // The label takes its own clicks: a press on it starts no rubber band.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ToggleStatusColour();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- state

bool TCardEditor::editing() const
{
    return m_session->CardEditMode();
}

TWordBankCell *TCardEditor::CurrentCell() const
{
    return m_selection.Current();
}

QList<TWordBankCell *> TCardEditor::Selection() const
{
    return m_selection.Cells();
}

bool TCardEditor::OnPlaceholderCard() const
{
    return ShowsPlaceholderCard(*m_panel);
}

// Runs for each change of mode the session reports, whoever asked for it. The frame is settled
// first, while the current cell is still known; leaving the mode then clears the selection and
// drops the undo recorder's state.
void TCardEditor::editModeChanged(bool on)
{
    // The rubber band and moving cells belong to card edit mode, and so
    // does the current cell's edit frame; the card panel shows its own
    // tool row and height buttons.
    m_panel->pnWordBanksBottom()->SetRubberBandEnabled(on);
    m_panel->SetCellsEditable(on);
    if (TWordBankCell *current = CurrentCell())
        current->setHasEditFocus(on && !OnPlaceholderCard());
    if (!on) {
        m_selection.Clear();
        m_undo.Drop();
    }
    UpdateEditStatus();
}

void TCardEditor::cardLoaded(const QString &path)
{
    m_undo.CardShown(path);
    // The selection is cleared before CurrentCell is asked, so that the frame below goes to the
    // cell that is current after the load.
    m_selection.Clear();
    if (editing() && !OnPlaceholderCard())
        if (TWordBankCell *c = CurrentCell())
            c->setHasEditFocus(true);
}

// ---------------------------------------------------------------- mouse

void TCardEditor::DownCell(TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                           int y)
{
    // Reset on every press, so that a press that returns early does not keep the answer of the one
    // before.
    m_linkClick = false;
    if (!cell || !editing())
        return;
    const QPoint global = cell->mapToGlobal(QPoint(x, y));
    // On the placeholder card a right click still opens the menu, but nothing is selected or
    // dragged.
    if (OnPlaceholderCard()) {
        if (button == Qt::RightButton)
            PopupCellMenu(global);
        return;
    }
    m_linkClick = m_selection.Press(cell, button == Qt::LeftButton, modifiers & Qt::ShiftModifier);
    UpdateEditStatus();
    if (button == Qt::RightButton) {
        PopupCellMenu(global);
    } else if (button == Qt::LeftButton) {
        // The undo step opens before the drag can move anything and stays open until UpCell
        // commits it. A right click opens none.
        m_undo.Begin();
        m_selection.StartDrag();
    }
}

void TCardEditor::UpCell(TWordBankCell *cell, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!cell || !editing() || OnPlaceholderCard())
        return;
    if (TWordBankCell *current = CurrentCell())
        current->setCursor(Qt::PointingHandCursor);
    // The bounds must reach the card file before Commit, or the step would miss the move. Commit
    // is also reached after a right click, when DownCell opened no step.
    m_selection.StoreBounds();
    UpdateEditStatus();
    m_undo.Commit();
}

void TCardEditor::DblClickCell(TWordBankCell *cell)
{
    if (!cell || !editing())
        return;
    if (OnPlaceholderCard()) {
        ShowInformation(QStringLiteral("Informatie"), PlaceholderRefusal);
        return;
    }
    editCell(cell);
}

void TCardEditor::editCell(TWordBankCell *cell)
{
    // The dialog runs its own event loop, in which the cell may be destroyed; the guard then turns
    // null and the cell is not touched again.
    QPointer<TWordBankCell> guard(cell);
    m_undo.Begin();
    {
        // The inner block destroys the dialog before Commit, so the step is closed only when the
        // dialog has let go of the card file.
        TEdCellForm dialog(m_session, m_host, &m_panel->Document(), m_window);
        dialog.SetWordBankFile(&m_panel->CardFile());
        dialog.SetCellNo(cell->Tag());
        if (dialog.exec() == QDialog::Accepted && guard) {
            m_panel->ReapplyCell(guard);
            // The cell is painted once without its frame. The frame then returns only if card edit
            // mode is still on and this is still the current cell.
            guard->setHasEditFocus(false);
            guard->repaint();
            guard->setHasEditFocus(editing() && guard == CurrentCell());
            m_panel->SaveCardFiles();
        }
    }
    m_undo.Commit();
}

void TCardEditor::RubberBandSelected(const QRect &band, Qt::KeyboardModifiers modifiers)
{
    if (!editing() || OnPlaceholderCard())
        return;
    m_selection.SelectBand(band, modifiers & Qt::ShiftModifier);
    UpdateEditStatus();
}

void TCardEditor::DragOverCell(TWordBankCell *cell, QObject *source, const QMimeData *data, int, int,
                               bool *accept)
{
    // The answer goes back through accept, so without it there is nothing to do.
    if (!accept)
        return;
    *accept = editing() && !OnPlaceholderCard() && m_clipboard.Accepts(cell, source, data);
}

void TCardEditor::DragDropCell(TWordBankCell *cell, QObject *source, const QMimeData *data, int x, int y)
{
    // The conditions are checked again at the drop itself, as the mode or the card can differ from
    // the last drag-over. Drop relies on this check for a cell and data that are not null.
    bool accept = false;
    DragOverCell(cell, source, data, x, y, &accept);
    if (accept)
        m_clipboard.Drop(cell, source, data);
}

// ---------------------------------------------------------------- keyboard

bool TCardEditor::WouldConsume(int key, Qt::KeyboardModifiers modifiers) const
{
    // Must stay in step with HandleKey: a key claimed here but not handled there would do nothing
    // at all, because its menu shortcut is held back too.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl && key == Qt::Key_L && m_session->TeacherMode())
        return true;
    if (!editing())
        return false;
    // In card edit mode the Ctrl keys are claimed whether or not they have a command here, so
    // Ctrl+S triggers no menu shortcut then.
    if (ctrl)
        return true;
    // Shift or Alt counts only together with an arrow, so capitals can still be typed in the
    // focused control.
    return (shift || alt) && IsArrow(key);
}

bool TCardEditor::HandleKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // The tests below run in order of precedence when modifiers are combined: Ctrl+Shift+Left
    // moves the cells, and Shift+Alt+Left resizes instead of copying. Returns true when the key is
    // taken and must not reach the focused control.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // 1. Ctrl+L switches card edit mode inside teacher mode.
    if (ctrl && key == Qt::Key_L && m_session->TeacherMode()) {
        if (editing()) {
            SetCardEditMode(false);
            return true;
        }
        // There is no return here: with the mode now on, the key goes on to ctrlKey, which takes
        // it. If the mode did not come on, the test below lets the key pass.
        SetCardEditMode(true);
    }
    if (!editing())
        return false;
    // 2. Ctrl: moves and the cell menu's own keys.
    if (ctrl)
        return ctrlKey(key, modifiers, autoRepeat);
    // 3. Shift with an arrow resizes the current cell. Other Shift keys go
    // on to the focused control.
    if (shift && IsArrow(key))
        return resizeKey(key, autoRepeat);
    // 4. Alt with an arrow: copy the current cell beside itself.
    if (alt && IsArrow(key)) {
        // A held key is taken but makes no further copies, as one press stands for one copy.
        if (CurrentCell() && !autoRepeat) {
            const int direction = key == Qt::Key_Left ? 1 : key == Qt::Key_Right ? 2 : key == Qt::Key_Down ? 3 : 4;
            CopyCellBeside(direction);
        }
        return true;
    }
    return false;
}

// Ctrl with an arrow moves the current cell with the cells selected with it;
// Ctrl+Z, Ctrl+Y, Ctrl+C and Ctrl+Alt+V are the cell menu's. Every Ctrl key
// is taken.
bool TCardEditor::ctrlKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    TWordBankCell *current = CurrentCell();
    if (IsArrow(key) && current) {
        // A held arrow calls KeyRunStep just once, at the first press. The 1 marks a move and the
        // 2 in resizeKey a resize; the numbers of the selected cells go along with it.
        if (!autoRepeat)
            m_undo.KeyRunStep(1, m_selection.Numbers());
        // One press moves by one pixel, with y growing downwards: Ctrl+Up gives (0, -1).
        const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        m_selection.MoveBy(dx, dy);
    } else if (key == Qt::Key_Z && !alt) {
        // Shift is not tested here, so Ctrl+Shift+Z undoes as well.
        Undo();
    } else if (key == Qt::Key_Y && !alt) {
        Redo();
    } else if (key == Qt::Key_C && !alt && !shift) {
        if (current)
            CopyCellToClipboard();
    } else if (key == Qt::Key_V && alt) {
        // Pasting a cell needs Alt too; Ctrl+V alone is taken but does nothing.
        PasteCell();
    }
    UpdateEditStatus();
    // After an arrow the bounds of the selected cells are stored, otherwise those of the current
    // cell. CurrentCell is asked again, because Undo, Redo and Paste can have replaced the cell
    // that "current" points to.
    if (IsArrow(key))
        m_selection.StoreBounds();
    else
        StoreCellBounds(CurrentCell());
    // This is reached for every Ctrl key, also when no step was opened, for instance on the press
    // of Ctrl itself.
    m_undo.Commit();
    // An arrow that moved something keeps the run open; another key, such as C, ends it, and so
    // does an arrow without a current cell.
    if (IsArrow(key) && current)
        m_undo.KeyRunDone();
    else if (!IsModifierKey(key))
        m_undo.EndKeyRun();   // pressing Ctrl again between arrows goes on with the run
    return true;
}

// Shift with an arrow: the current cell grows or shrinks; its left and top
// edges stay.
bool TCardEditor::resizeKey(int key, bool autoRepeat)
{
    TWordBankCell *current = CurrentCell();
    if (current) {
        // A resize has its own run number, so the recorder can tell it from a move of the same
        // cells.
        if (!autoRepeat)
            m_undo.KeyRunStep(2, m_selection.Numbers());
        // Right and Down make the cell one pixel larger, Left and Up one pixel smaller.
        const int dw = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int dh = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        m_selection.ResizeCurrent(dw, dh);
    }
    UpdateEditStatus();
    // The file must hold the new size before Commit closes the step, and KeyRunDone follows the
    // commit, as in ctrlKey.
    StoreCellBounds(current);
    m_undo.Commit();
    if (current)
        m_undo.KeyRunDone();
    return true;
}

void TCardEditor::SetCardEditMode(bool on)
{
    // Outside card edit mode the cells are pressed, not dragged (a cell
    // moved then would leave its section behind): they take the hand.
    if (!on)
        if (TWordBankCell *current = CurrentCell())
            current->setCursor(Qt::PointingHandCursor);
    // The session's signal leads to editModeChanged, which clears the selection when the mode goes
    // off. The cursor therefore had to be set above, while the current cell was still known.
    m_session->SetCardEditMode(on);
    m_panel->UpdateEditStatus();
}

// ---------------------------------------------------------------- status

QString TCardEditor::StatusText() const
{
    const QString name = QFileInfo(m_panel->CardFileName()).fileName();
    const TWordBankCell *c = CurrentCell();
    if (!c)
        return QStringLiteral("Taalkaart: \"%1\"").arg(name);
    // The numbers are padded to three places, so the text keeps its width while a cell moves: 7 is
    // shown as two spaces and a 7.
    return QStringLiteral("Taalkaart: \"%1\"   x: %2   y: %3   w: %4   h:%5")
        .arg(name)
        .arg(c->x(), 3)
        .arg(c->y(), 3)
        .arg(c->width(), 3)
        .arg(c->height(), 3);
}

void TCardEditor::UpdateEditStatus()
{
    if (editing())
        ShowCellPosition();
    else
        m_panel->pnWordBanksBottom()->lbXY()->hide();
    updateUndoButtons();
}

void TCardEditor::ShowCellPosition()
{
    QLabel *lb = m_panel->pnWordBanksBottom()->lbXY();
    QFont f = lb->font();
    // This runs at each step of a drag, so the font is set only when it differs, which spares a
    // needless font change.
    if (f.pointSize() != 8) {
        f.setPointSize(8);
        lb->setFont(f);
    }
    lb->setAutoFillBackground(false);
    lb->setAttribute(Qt::WA_TranslucentBackground);
    lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString text = StatusText();
    lb->setText(text);
    lb->setToolTip(text);
    // The label must take its new size before it is moved, because its place is reckoned from its
    // width: in an area 800 wide, a label of 240 goes to x = 800 - 240 - 4 = 556.
    lb->adjustSize();
    const QWidget *area = m_panel->pnWordBanksBottom();
    lb->move(area->width() - lb->width() - 4, area->height() - 20);
    lb->show();
    // Cells are raised when they are added or pasted, so the label has to be raised again to stay
    // above them.
    lb->raise();
}

void TCardEditor::ToggleStatusColour()
{
    QLabel *lb = m_panel->pnWordBanksBottom()->lbXY();
    QPalette pal = lb->palette();
    const QColor now = pal.color(QPalette::WindowText);
    // Black becomes white and any other colour becomes black, so from an unusual colour the first
    // click gives black.
    pal.setColor(QPalette::WindowText, now == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black));
    lb->setPalette(pal);
}

// ---------------------------------------------------------------- cells

void TCardEditor::StoreCellBounds(TWordBankCell *cell)
{
    ::StoreCellBounds(m_panel->CardFile(), cell);
}

void TCardEditor::AddCell()
{
    // Asked before Begin, so that a full card leaves no open undo step.
    if (!RoomForNewCell(*m_panel))
        return;
    m_undo.Begin();
    m_selection.Clear();
    // Read before CreateCell and compared with its result, so that the old cell loses its frame
    // and the new one is not stripped of it.
    TWordBankCell *old = CurrentCell();
    TWordBankCell *cell = m_panel->CreateCell();
    if (old && old != cell)
        old->setHasEditFocus(false);
    ApplyCellSection(m_panel->CardFile(), cell);
    // The bounds the cell has after its section was applied are written back, so the file has a
    // place and size for it from the start.
    StoreCellBounds(cell);
    cell->setCursor(CellCursor(CountCellActions(m_panel->CardFile(), cell->Tag())));
    cell->raise();
    m_selection.SetCurrent(cell);
    m_undo.Commit();
    UpdateEditStatus();
}

void TCardEditor::DeleteSelectedCells()
{
    // A copy of the list is needed, because the selection is cleared before the cells are deleted.
    const QList<TWordBankCell *> cells = Selection();
    if (cells.isEmpty())
        return;
    const QString question = cells.size() == 1
        ? QStringLiteral("Wilt u deze cel verwijderen?")
        : QStringLiteral("Wilt u deze %1 cellen verwijderen?").arg(cells.size());
    // The question comes before Begin, so a refusal changes nothing and opens no step.
    if (!Confirm(question))
        return;
    m_undo.Begin();
    m_selection.Clear();
    for (TWordBankCell *c : cells)
        m_panel->DeleteCell(c);
    // No deleted cell may remain the current one, as later key and menu commands work on it.
    m_panel->SetCurrentCell(nullptr);
    m_undo.Commit();
    UpdateEditStatus();
}

void TCardEditor::EditCurrentCell()
{
    // The menu item stays enabled on a placeholder card so that this explanation can be given.
    if (OnPlaceholderCard()) {
        ShowInformation(QStringLiteral("Informatie"), PlaceholderRefusal);
        return;
    }
    if (TWordBankCell *c = CurrentCell())
        editCell(c);
}

void TCardEditor::CopyCellToClipboard()
{
    m_clipboard.Copy();
}

void TCardEditor::PasteCell()
{
    if (!RoomForNewCell(*m_panel))
        return;
    m_undo.Begin();
    // The grid step shifts the pasted cell, so it does not exactly cover the one it was copied
    // from on the same card.
    m_clipboard.Paste(m_host.GridStep());
    m_undo.Commit();
    UpdateEditStatus();
}

bool TCardEditor::CopyCellBeside(int direction)
{
    if (!m_clipboard.CopyBeside(direction))
        return false;
    UpdateEditStatus();
    return true;
}

// ---------------------------------------------------------------- new cards

TNewCard::FolderPicker TCardEditor::folderPicker()
{
    // The picker holds a pointer to this editor, so it must not be called after the editor is
    // gone.
    return [this](const QString &startDir) { return m_host.PickFolder(startDir); };
}

QString TCardEditor::AskNewCardName()
{
    return m_newCard.AskName(folderPicker());
}

bool TCardEditor::StartNewCard(const QString &path)
{
    // A card that could not be started leaves the status as it was.
    if (!m_newCard.Start(path))
        return false;
    UpdateEditStatus();
    return true;
}

void TCardEditor::MakeNewCard()
{
    // The result is not looked at; the status is simply refreshed, whether or not a card was made.
    m_newCard.MakeNew(folderPicker());
    UpdateEditStatus();
}

void TCardEditor::LinkCellToNewCard()
{
    m_newCard.LinkCurrentCell(folderPicker());
    UpdateEditStatus();
}

// ---------------------------------------------------------------- menu

void TCardEditor::buildMenu()
{
    // The menu belongs to the window, not to this object. The handlers below are connected with
    // the editor as context, so Qt disconnects them when the editor is destroyed.
    m_cellMenu = new QMenu(m_window);
    m_cellMenu->setObjectName(QStringLiteral("puCell"));
    auto add = [this](const QString &text, auto handler) {
        QAction *a = m_cellMenu->addAction(text);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    actNewCell = add(QStringLiteral("&Nieuwe cel"), [this] { AddCell(); });
    actDeleteCell = add(QStringLiteral("&Verwijder cel..."), [this] { DeleteSelectedCells(); });
    m_cellMenu->addSeparator();
    actCellProperties = add(QStringLiteral("&Eigenschappen van deze cel..."), [this] { EditCurrentCell(); });
    // The card properties are changed inside an undo step; the tab properties below are opened
    // without one.
    actCardProperties = add(QStringLiteral("Eigenschappen van deze taalkaart..."),
                            [this] { RunAsUndoStep([this] { m_host.EditCardProperties(); }); });
    actTabProperties = add(QStringLiteral("Eigenschappen van de tabs..."), [this] { m_host.EditTabs(); });
    actLinkNewCard = add(QStringLiteral("Maak link naar nieuwe taalkaart..."), [this] { LinkCellToNewCard(); });
    m_cellMenu->addSeparator();
    actCopyLeft = add(QStringLiteral("Kopieer cel naar links (Alt+Pijl links)"), [this] { CopyCellBeside(1); });
    actCopyRight = add(QStringLiteral("Kopieer cel naar rechts (Alt+Pijl rechts)"), [this] { CopyCellBeside(2); });
    actCopyDown = add(QStringLiteral("Kopieer cel naar beneden (Alt+Pijl beneden)"), [this] { CopyCellBeside(3); });
    actCopyUp = add(QStringLiteral("Kopieer cel naar boven (Alt+Pijl boven)"), [this] { CopyCellBeside(4); });
    m_cellMenu->addSeparator();
    actCopyCell = add(QStringLiteral("Ko&pieer cel"), [this] { CopyCellToClipboard(); });
    actPasteCell = add(QStringLiteral("&Plakken cel"), [this] { PasteCell(); });
    m_cellMenu->addSeparator();
    actUndo = add(QStringLiteral("Ongedaan maken"), [this] { Undo(); });
    actRedo = add(QStringLiteral("Opnieuw"), [this] { Redo(); });
    // The keys are shown in the menu; the key handling of card edit mode
    // carries them out.
    const QList<QPair<QAction *, QKeySequence>> keys{{actCopyCell, QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                     {actPasteCell, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
                                                     {actUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                                                     {actRedo, QKeySequence(Qt::CTRL | Qt::Key_Y)}};
    // With the widget context on the menu these shortcuts are displayed but do not fire in the
    // main window. A wider context would make them compete with HandleKey for the same keys.
    for (const auto &[a, k] : keys) {
        a->setShortcut(k);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // The states are worked out each time the menu opens, so most changes elsewhere need not
    // update them.
    connect(m_cellMenu, &QMenu::aboutToShow, this, &TCardEditor::UpdateMenuStates);
}

void TCardEditor::UpdateMenuStates()
{
    const bool current = CurrentCell() != nullptr;
    const bool placeholder = OnPlaceholderCard();
    actDeleteCell->setEnabled(current && !placeholder);
    // Enabled on a placeholder card even without a current cell: choosing it shows why that card
    // cannot be changed.
    actCellProperties->setEnabled(current || placeholder);
    actTabProperties->setEnabled(m_panel->TabsVisible());
    actLinkNewCard->setEnabled(current && !placeholder);
    for (QAction *a : {actCopyLeft, actCopyRight, actCopyDown, actCopyUp, actCopyCell})
        a->setEnabled(current);
    // Pasting depends on the clipboard file and not on the current cell, so a cell copied on
    // another card can be pasted here.
    actPasteCell->setEnabled(QFileInfo(CellClipboardFile()).isFile());
    updateUndoButtons();
}

void TCardEditor::PopupCellMenu(const QPoint &globalPos)
{
    // popup returns at once, so the caller goes on while the menu is still open.
    m_cellMenu->popup(globalPos);
}

void TCardEditor::buildButtons()
{
    QWidget *row = m_panel->pnEditBank();
    m_newCardButton = EditButton(row, "btNewWordBankFile", ToolIcon(QStringLiteral("librarycard"), 24),
                                 QStringLiteral("Maak een nieuwe taalkaart"));
    QToolButton *newTabPage = EditButton(row, "btNewTabPage", ToolIcon(QStringLiteral("librarytabpage"), 24),
                                         QStringLiteral("Maakt een taalkaart met tabs"));
    QToolButton *exportCard = EditButton(row, "btExportTaalKaart", ToolIcon(QStringLiteral("saveas"), 24),
                                         QStringLiteral("Exporteer de taalkaart"));
    QToolButton *importCards = EditButton(row, "btImport", ToolIcon(QStringLiteral("open"), 24),
                                          QStringLiteral("Importeren taalkaart"));
    connect(m_newCardButton, &QToolButton::clicked, this, &TCardEditor::MakeNewCard);
    connect(newTabPage, &QToolButton::clicked, this, [this] { m_host.NewTabPage(); });
    connect(exportCard, &QToolButton::clicked, this, [this] { m_host.ExportCard(); });
    connect(importCards, &QToolButton::clicked, this, [this] { m_host.ImportCards(); });
    // The height buttons change the card file as they are clicked: the step
    // is taken as they go down.
    for (QToolButton *b : {m_panel->sbIncWordBankHeight(), m_panel->sbDecWordBankHeight()})
        connect(b, &QToolButton::pressed, this, [this] {
            // A press outside card edit mode records nothing.
            if (editing())
                RecordUndoStep();
        });
    updateUndoButtons();
}

// ---------------------------------------------------------------- undo

void TCardEditor::RecordUndoStep()
{
    m_undo.Record();
}

void TCardEditor::RunAsUndoStep(const std::function<void()> &change)
{
    m_undo.Run(change);
}

void TCardEditor::Undo()
{
    // Without a step to go back to there are no lines, and the card stays as it is.
    if (const auto lines = m_undo.Undo())
        restore(*lines);
}

void TCardEditor::Redo()
{
    if (const auto lines = m_undo.Redo())
        restore(*lines);
}

void TCardEditor::restore(const QStringList &lines)
{
    // The cells are remembered by number, because RebuildCells makes the old pointers useless; 0
    // stands for no current cell.
    const TWordBankCell *current = CurrentCell();
    const int currentNo = current ? current->Tag() : 0;
    const QList<int> selected = m_selection.Numbers();
    // The selection lets go of the cells before they are rebuilt, and takes up the new ones by
    // number in Reselect afterwards.
    m_selection.Clear();
    m_panel->CardFile().SetStrings(lines);
    // The cells show what the file says now.
    m_panel->RebuildCells();
    m_selection.Reselect(currentNo, selected);
    m_panel->UpdateEditStatus();
}

void TCardEditor::updateUndoButtons()
{
    // Steps that belong to another card than the one shown leave both commands disabled, so its
    // lines cannot be put into this card.
    const bool same = m_undo.OnShownCard();
    // The null tests allow a call before the menu's actions have been made.
    if (actUndo)
        actUndo->setEnabled(same && CanUndo());
    if (actRedo)
        actRedo->setEnabled(same && CanRedo());
}
