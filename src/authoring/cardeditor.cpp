#include "authoring/cardeditor.h"

#include "authoring/edcellform.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/tabbar.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/session.h"
#include "core/toolicons.h"
#include "core/utils.h"
#include "media/pickmapform.h"
#include "media/picturemodel.h"
#include "platform/cp1252.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

const QString PlaceholderRefusal = QStringLiteral(
    "Deze taalkaart kunt u niet aanpassen. Klik op de rechter-muisknop en kies Eigenschappen tabpagina om "
    "taalkaarten aan tabblad te koppelen.");

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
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
    b->setFocusPolicy(Qt::NoFocus);
    if (parent->layout())
        parent->layout()->addWidget(b);
    return b;
}

QByteArray FileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

bool InsideFolder(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return p.compare(f, Qt::CaseInsensitive) == 0 || p.startsWith(f + QLatin1Char('/'), Qt::CaseInsensitive);
}

// The cell dialog's text picker and manual: the editor's own.
class TEdCellFormCallbacks : public TEdCellFormHost
{
public:
    explicit TEdCellFormCallbacks(const TCardEditor &editor)
        : m_editor(editor)
    {
    }
    QString PickText(const QString &startDir) override
    {
        return m_editor.PickText ? m_editor.PickText(startDir) : QString();
    }
    void ShowHelp(const QString &topic) override
    {
        if (m_editor.ShowHelp)
            m_editor.ShowHelp(topic);
    }

private:
    const TCardEditor &m_editor;
};

} // namespace

TCardEditor::TCardEditor(TCardPanel *panel, TSession *session, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_session(session)
    , m_window(window)
{
    GridStep = [] { return 8; };
    PickFolder = [this](const QString &startDir) {
        TPickMapForm form(startDir, m_session, m_window);
        form.ShowHelp = ShowHelp;
        return form.exec() == QDialog::Accepted ? form.Result() : QString();
    };
    buildMenu();
    buildButtons();
}

TCardEditor::~TCardEditor()
{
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
    connect(m_panel, &TCardPanel::cellDragged, this, [this](TWordBankCell *cell) {
        // The other selected cells follow the dragged one.
        QPoint start;
        bool found = false;
        for (const auto &[c, at] : m_groupStart)
            if (c == cell) {
                start = at;
                found = true;
            }
        if (!found || m_groupStart.size() < 2)
            return;
        const QPoint delta = cell->pos() - start;
        for (const auto &[c, at] : m_groupStart)
            if (c && c != cell)
                c->move(qMax(0, at.x() + delta.x()), qMax(0, at.y() + delta.y()));
        ShowCellPosition();
    });
    TCardArea *area = m_panel->pnWordBanksBottom();
    connect(area, &TCardArea::rubberBandSelected, this, &TCardEditor::RubberBandSelected);
    // The cell menu is the context menu of the card background and the tab
    // bar while teacher mode is on.
    for (QWidget *w : {static_cast<QWidget *>(area), static_cast<QWidget *>(m_panel->nbTabPage())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
            if (m_session->TeacherMode())
                PopupCellMenu(w->mapToGlobal(pos));
        });
    }
    area->lbXY()->installEventFilter(this);
    connect(m_session, &TSession::cardEditModeChanged, this, &TCardEditor::editModeChanged);
    editModeChanged(m_session->CardEditMode());
}

void TCardEditor::InstallKeyFilter()
{
    if (m_filterInstalled)
        return;
    qApp->installEventFilter(this);
    m_filterInstalled = true;
}

bool TCardEditor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !m_window || w->window() != m_window)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (type == QEvent::ShortcutOverride) {
            // A key that card editing takes must come as a key press, not
            // trigger a shortcut of the menus.
            if (WouldConsume(ke->key(), ke->modifiers())) {
                ke->accept();
                return true;
            }
            return false;
        }
        return FormKeyDown(ke->key(), ke->modifiers(), ke->isAutoRepeat());
    }
    if (watched == m_panel->pnWordBanksBottom()->lbXY()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)) {
        // The label takes its own clicks: a press on it starts no rubber band.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            lbXYClick();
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
    return m_panel->CurrentCell();
}

QList<TWordBankCell *> TCardEditor::Selection() const
{
    QList<TWordBankCell *> out;
    TWordBankCell *current = CurrentCell();
    for (const QPointer<TWordBankCell> &c : m_selection)
        if (c && c->parentWidget() == m_panel->pnWordBanksBottom() && !out.contains(c.data()))
            out << c.data();
    if (current && !out.contains(current))
        out.prepend(current);
    return out;
}

bool TCardEditor::OnPlaceholderCard() const
{
    return QFileInfo(m_panel->CardFileName()).fileName().compare(QLatin1String("naamloos.tk"), Qt::CaseInsensitive)
        == 0;
}

void TCardEditor::setCurrent(TWordBankCell *cell)
{
    TWordBankCell *old = CurrentCell();
    if (old && old != cell)
        old->setHasEditFocus(false);
    m_panel->SetCurrentCell(cell);
    if (cell && editing())
        cell->setHasEditFocus(true);
}

void TCardEditor::clearSelection()
{
    for (const QPointer<TWordBankCell> &c : m_selection)
        if (c)
            c->setSelected(false);
    m_selection.clear();
    m_groupStart.clear();
}

void TCardEditor::select(TWordBankCell *cell, bool on)
{
    if (!cell)
        return;
    m_selection.removeAll(cell);
    if (on)
        m_selection << cell;
    else
        cell->setSelected(false);
    // The selection shows once there is more than the current cell.
    const QList<TWordBankCell *> all = Selection();
    for (TWordBankCell *c : all)
        c->setSelected(all.size() > 1);
}

// ---------------------------------------------------------------- mouse

void TCardEditor::DownCell(TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                           int y)
{
    m_linkClick = false;
    if (!cell || !editing())
        return;
    const QPoint global = cell->mapToGlobal(QPoint(x, y));
    if (OnPlaceholderCard()) {
        if (button == Qt::RightButton)
            PopupCellMenu(global);
        return;
    }
    TWordBankCell *current = CurrentCell();
    const bool shift = modifiers & Qt::ShiftModifier;
    if (button == Qt::LeftButton && shift && current && cell != current) {
        // Shift+click on another cell adds it to the selection or takes it
        // out; the current cell stays.
        if (!m_selection.contains(current))
            m_selection << current;
        select(cell, !Selection().contains(cell));
    } else {
        m_linkClick = button == Qt::LeftButton && shift && cell == current;
        // A press on a cell outside the selection starts a new one; a press
        // on a selected cell keeps the selection, to drag it as a whole.
        if (!Selection().contains(cell))
            clearSelection();
        setCurrent(cell);
        select(cell, true);
    }
    UpdateEditStatus();
    if (button == Qt::RightButton) {
        PopupCellMenu(global);
    } else if (button == Qt::LeftButton) {
        beginStep();
        m_groupStart.clear();
        for (TWordBankCell *c : Selection())
            m_groupStart.append({QPointer<TWordBankCell>(c), c->pos()});
    }
}

void TCardEditor::UpCell(TWordBankCell *cell, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!cell || !editing() || OnPlaceholderCard())
        return;
    if (TWordBankCell *current = CurrentCell())
        current->setCursor(Qt::PointingHandCursor);
    for (TWordBankCell *c : Selection())
        StoreCellBounds(c);
    UpdateEditStatus();
    commitStep();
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
    QPointer<TWordBankCell> guard(cell);
    beginStep();
    {
        TEdCellFormCallbacks host(*this);
        TEdCellForm dialog(m_session, host, &m_panel->Document(), m_window);
        dialog.SetWordBankFile(&m_panel->CardFile());
        dialog.SetCellNo(cell->Tag());
        if (dialog.exec() == QDialog::Accepted && guard) {
            m_panel->ReapplyCell(guard);
            guard->setHasEditFocus(false);
            guard->repaint();
            guard->setHasEditFocus(editing() && guard == CurrentCell());
            m_panel->SaveCardFiles();
        }
    }
    commitStep();
}

void TCardEditor::RubberBandSelected(const QRect &band, Qt::KeyboardModifiers modifiers)
{
    if (!editing() || OnPlaceholderCard())
        return;
    const bool add = modifiers & Qt::ShiftModifier;
    if (!add)
        clearSelection();
    QList<TWordBankCell *> hits;
    if (!band.isEmpty())
        for (TWordBankCell *c : m_panel->Cells())
            if (c->isVisible() && c->geometry().intersects(band))
                hits << c;
    if (!hits.isEmpty()) {
        TWordBankCell *current = CurrentCell();
        if (!current || (!add && !hits.contains(current)))
            setCurrent(hits.first());
        for (TWordBankCell *c : hits)
            select(c, true);
    } else {
        select(CurrentCell(), true);
    }
    UpdateEditStatus();
}

// ---------------------------------------------------------------- drops

void TCardEditor::DragOverCell(TWordBankCell *cell, QObject *source, const QMimeData *data, int, int,
                               bool *accept)
{
    if (!accept)
        return;
    *accept = false;
    if (!cell || !data || !editing() || OnPlaceholderCard())
        return;
    bool fromEditor = false;
    for (QObject *o = source; o && Editor; o = o->parent())
        if (o == Editor)
            fromEditor = true;
    if (fromEditor) {
        *accept = data->hasText();
        return;
    }
    // The picture list, or files from the desktop's file manager (what is
    // not a picture is refused with a message on the drop).
    if (data->hasFormat(QString::fromLatin1(kPictureMimeType)))
        *accept = true;
    else if (data->hasUrls())
        for (const QUrl &u : data->urls())
            if (u.isLocalFile())
                *accept = true;
}

void TCardEditor::DragDropCell(TWordBankCell *cell, QObject *source, const QMimeData *data, int x, int y)
{
    bool accept = false;
    DragOverCell(cell, source, data, x, y, &accept);
    if (!accept)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool fromEditor = false;
    for (QObject *o = source; o && Editor; o = o->parent())
        if (o == Editor)
            fromEditor = true;
    if (fromEditor) {
        QString text = Editor->textCursor().selectedText();
        if (text.isEmpty())
            text = data->text();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
        beginStep();
        m_panel->CardFile().WriteString(CellSectionName(cell->Tag()), card::KeyText, EncodeLineBreaks(text));
        m_panel->ReapplyCell(cell);
        commitStep();
        QApplication::restoreOverrideCursor();
        m_panel->SaveCardFiles();
        return;
    }
    QString path;
    if (data->hasFormat(QString::fromLatin1(kPictureMimeType)))
        path = QString::fromUtf8(data->data(QString::fromLatin1(kPictureMimeType)));
    else
        for (const QUrl &u : data->urls())
            if (u.isLocalFile()) {
                path = QDir::toNativeSeparators(u.toLocalFile());
                break;
            }
    QApplication::restoreOverrideCursor();
    if (!path.isEmpty())
        dropPicture(cell, path);
}

bool TCardEditor::dropPicture(TWordBankCell *cell, const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        ShowError(QStringLiteral("Ik kan het bestand %1 niet vinden.").arg(path));
        return false;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        ShowError(QStringLiteral("Het bestand %1 is geen plaatje. Sleep een plaatje (bijvoorbeeld een .jpg- of "
                                 ".bmp-bestand) op de cel.")
                      .arg(fi.fileName()));
        return false;
    }
    const QString inside = pictureInInstallation(QDir::toNativeSeparators(fi.absoluteFilePath()));
    if (inside.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    beginStep();
    m_panel->CardFile().WriteString(CellSectionName(cell->Tag()), card::KeyPicture, MakeRelative(inside));
    m_panel->ReapplyCell(cell);
    commitStep();
    QApplication::restoreOverrideCursor();
    return true;
}

QString TCardEditor::pictureInInstallation(const QString &path)
{
    if (InsideFolder(path, InstallFolder()))
        return path;
    // A picture from elsewhere is copied into the folder "plaatjes" beside
    // the card, so that the card keeps working when the installation moves.
    const QString cardDir = QFileInfo(m_panel->CardFileName()).absolutePath();
    if (m_panel->CardFileName().isEmpty() || !InsideFolder(cardDir, InstallFolder())) {
        ShowError(QStringLiteral("Dit plaatje staat buiten de map van Taveno. Zet het eerst in een map met "
                                 "plaatjes van Taveno en sleep het dan op de cel."));
        return QString();
    }
    const QString folder = QDir(cardDir).filePath(QStringLiteral("plaatjes"));
    if (!QDir().mkpath(folder)) {
        ShowError(QStringLiteral("Ik kan de map %1 niet maken.").arg(QDir::toNativeSeparators(folder)));
        return QString();
    }
    const QFileInfo fi(path);
    const QByteArray hash = FileHash(path);
    QString target = QDir(folder).filePath(fi.fileName());
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (FileHash(target) == hash)
            return QDir::toNativeSeparators(target);   // the same picture is there already
        target = QDir(folder).filePath(QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix()));
    }
    if (!QFile::copy(path, target)) {
        ShowError(QStringLiteral("Ik kan het plaatje niet kopiëren naar %1.").arg(QDir::toNativeSeparators(folder)));
        return QString();
    }
    return QDir::toNativeSeparators(target);
}

// ---------------------------------------------------------------- keyboard

bool TCardEditor::WouldConsume(int key, Qt::KeyboardModifiers modifiers) const
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl && key == Qt::Key_L && m_session->TeacherMode())
        return true;
    if (!editing())
        return false;
    if (ctrl)
        return true;
    return (shift || alt) && IsArrow(key);
}

bool TCardEditor::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // 1. Ctrl+L switches card edit mode inside teacher mode.
    if (ctrl && key == Qt::Key_L && m_session->TeacherMode()) {
        if (editing()) {
            SetCardEditMode(false);
            return true;
        }
        SetCardEditMode(true);
    }
    if (!editing())
        return false;
    TWordBankCell *current = CurrentCell();
    // 2. Ctrl: move the current cell (with the cells selected with it), and
    // the cell menu's own keys.
    if (ctrl) {
        if (IsArrow(key) && current) {
            if (!autoRepeat)
                keyRunStep(1);
            const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
            const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
            moveSelection(dx, dy);
        } else if (key == Qt::Key_Z && !alt) {
            Undo();
        } else if (key == Qt::Key_Y && !alt) {
            Redo();
        } else if (key == Qt::Key_C && !alt && !shift) {
            if (current)
                Kopieer2Click();
        } else if (key == Qt::Key_V && alt) {
            Plakken1Click();
        }
        UpdateEditStatus();
        if (IsArrow(key))
            for (TWordBankCell *c : Selection())
                StoreCellBounds(c);
        else
            StoreCellBounds(CurrentCell());
        commitStep();
        if (IsArrow(key) && current)
            m_keyRunLines = m_panel->CardFile().GetStrings();
        else if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            m_keyRun = 0;   // pressing Ctrl again between arrows goes on with the run
        return true;
    }
    // 3. Shift with an arrow: resize the current cell; the left and top
    // edges stay. Other Shift keys go on to the focused control.
    if (shift && IsArrow(key)) {
        if (current) {
            if (!autoRepeat)
                keyRunStep(2);
            const QRect r = current->geometry();
            const int dw = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
            const int dh = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
            current->SetBounds(r.x(), r.y(), qMax(1, r.width() + dw), qMax(1, r.height() + dh));
        }
        UpdateEditStatus();
        StoreCellBounds(current);
        commitStep();
        if (current)
            m_keyRunLines = m_panel->CardFile().GetStrings();
        return true;
    }
    // 4. Alt with an arrow: copy the current cell beside itself.
    if (alt && IsArrow(key)) {
        if (current && !autoRepeat) {
            const int direction = key == Qt::Key_Left ? 1 : key == Qt::Key_Right ? 2 : key == Qt::Key_Down ? 3 : 4;
            CopyCellBeside(direction);
        }
        return true;
    }
    return false;
}

bool TCardEditor::continuesKeyRun(int kind) const
{
    if (m_keyRun != kind || m_undoCard != m_panel->CardFileName() || !m_undo.CanUndo())
        return false;
    QList<int> cells;
    for (TWordBankCell *c : Selection())
        cells << c->Tag();
    // Anything else that changed the card in between (a drag, a dialog, an
    // undo) ends the run.
    return cells == m_keyRunCells && m_panel->CardFile().GetStrings() == m_keyRunLines;
}

void TCardEditor::keyRunStep(int kind)
{
    if (continuesKeyRun(kind))
        return; // the keys before already made the step this key belongs to
    beginStep();
    m_keyRun = kind;
    m_keyRunCells.clear();
    for (TWordBankCell *c : Selection())
        m_keyRunCells << c->Tag();
}

void TCardEditor::moveSelection(int dx, int dy)
{
    for (TWordBankCell *c : Selection())
        c->move(qMax(0, c->x() + dx), qMax(0, c->y() + dy));
}

void TCardEditor::SetCardEditMode(bool on)
{
    TWordBankCell *current = CurrentCell();
    if (!on) {
        if (current) {
            current->setCursor(Qt::PointingHandCursor);
            current->setHasEditFocus(false);
        }
        m_panel->sbDecWordBankHeight()->hide();
        m_panel->sbIncWordBankHeight()->hide();
        m_panel->pnEditBank()->hide();
        m_session->SetCardEditMode(false);
        // Outside card edit mode the cells are pressed, not dragged: a cell
        // moved then would leave its section behind.
        m_panel->SetCellsEditable(false);
    } else {
        if (current && !OnPlaceholderCard())
            current->setHasEditFocus(true);
        m_panel->sbDecWordBankHeight()->show();
        m_panel->sbIncWordBankHeight()->show();
        m_panel->pnEditBank()->show();
        m_session->SetCardEditMode(true);
        m_panel->SetCellsEditable(true);
    }
    m_panel->UpdateEditStatus();
}

void TCardEditor::editModeChanged(bool on)
{
    m_panel->pnWordBanksBottom()->SetRubberBandEnabled(on);
    if (!on) {
        clearSelection();
        m_hasPending = false;
    }
    updateUndoButtons();
}

// ---------------------------------------------------------------- status

QString TCardEditor::StatusText() const
{
    const QString name = QFileInfo(m_panel->CardFileName()).fileName();
    const TWordBankCell *c = CurrentCell();
    if (!c)
        return QStringLiteral("Taalkaart: \"%1\"").arg(name);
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
    lb->adjustSize();
    const QWidget *area = m_panel->pnWordBanksBottom();
    lb->move(area->width() - lb->width() - 4, area->height() - 20);
    lb->show();
    lb->raise();
}

void TCardEditor::lbXYClick()
{
    QLabel *lb = m_panel->pnWordBanksBottom()->lbXY();
    QPalette pal = lb->palette();
    const QColor now = pal.color(QPalette::WindowText);
    pal.setColor(QPalette::WindowText, now == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black));
    lb->setPalette(pal);
}

// ---------------------------------------------------------------- cells

void TCardEditor::StoreCellBounds(TWordBankCell *cell)
{
    if (!cell)
        return;
    TXMemIniFile &f = m_panel->CardFile();
    const QString s = CellSectionName(cell->Tag());
    f.WriteInteger(s, card::KeyX, cell->x());
    f.WriteInteger(s, card::KeyY, cell->y());
    f.WriteInteger(s, card::KeyW, cell->width());
    f.WriteInteger(s, card::KeyH, cell->height());
}

bool TCardEditor::roomForNewCell()
{
    const int next = m_panel->HighestCellNumber() + 1;
    if (next <= MaxCellNumber)
        return true;
    ShowInformation(QStringLiteral("Taalkaart vol"),
                    QStringLiteral("Op deze taalkaart kan geen cel meer bij: een nieuwe cel zou nummer %1 krijgen, "
                                   "en een taalkaart toont alleen de cellen 1 tot en met %2.\nVerwijder eerst de "
                                   "cel met het hoogste nummer, of maak een nieuwe taalkaart.")
                        .arg(next)
                        .arg(MaxCellNumber));
    return false;
}

QString TCardEditor::CellClipboardFile()
{
    return QDir::toNativeSeparators(TempFolder() + QStringLiteral("/cel.ini"));
}

void TCardEditor::NewCellClick()
{
    if (!roomForNewCell())
        return;
    beginStep();
    clearSelection();
    TWordBankCell *old = CurrentCell();
    TWordBankCell *cell = m_panel->CreateCell();
    if (old && old != cell)
        old->setHasEditFocus(false);
    ApplyCellSection(m_panel->CardFile(), cell);
    StoreCellBounds(cell);
    cell->setCursor(CellCursor(CountCellActions(m_panel->CardFile(), cell->Tag())));
    cell->raise();
    setCurrent(cell);
    commitStep();
    UpdateEditStatus();
}

void TCardEditor::DeleteCellClick()
{
    const QList<TWordBankCell *> cells = Selection();
    if (cells.isEmpty())
        return;
    const QString question = cells.size() == 1
        ? QStringLiteral("Wilt u deze cel verwijderen?")
        : QStringLiteral("Wilt u deze %1 cellen verwijderen?").arg(cells.size());
    if (!Confirm(question))
        return;
    beginStep();
    clearSelection();
    for (TWordBankCell *c : cells)
        m_panel->DeleteCell(c);
    m_panel->SetCurrentCell(nullptr);
    commitStep();
    UpdateEditStatus();
}

void TCardEditor::EigenschappenCelClick()
{
    if (OnPlaceholderCard()) {
        ShowInformation(QStringLiteral("Informatie"), PlaceholderRefusal);
        return;
    }
    if (TWordBankCell *c = CurrentCell())
        editCell(c);
}

void TCardEditor::Kopieer2Click()
{
    TWordBankCell *c = CurrentCell();
    if (!c)
        return;
    const QString path = CellClipboardFile();
    QFile::remove(path);
    QStringList lines;
    m_panel->CardFile().ReadSectionValues(CellSectionName(c->Tag()), lines);
    QString error;
    if (!cp1252::writeLines(path, lines, &error))
        ShowError(QStringLiteral("Ik kan de cel niet kopiëren naar %1.\n%2").arg(path, error));
}

TWordBankCell *TCardEditor::pasteCell()
{
    const int n = m_panel->HighestCellNumber() + 1;
    const QString section = CellSectionName(n);
    TXMemIniFile &f = m_panel->CardFile();
    const QString path = CellClipboardFile();
    if (!QFileInfo(path).isFile()) {
        Inform(path + QStringLiteral(" bestaat niet"));
    } else {
        QStringList lines;
        cp1252::readLines(path, lines);
        if (!lines.isEmpty())
            f.EraseSection(section);
        for (const QString &line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                f.WriteString(section, line.left(eq), line.mid(eq + 1));
        }
    }
    if (editing())
        if (TWordBankCell *old = CurrentCell())
            old->setHasEditFocus(false);
    clearSelection();
    TWordBankCell *cell = m_panel->CreateCell(n);
    ApplyCellSection(f, cell);
    const int step = GridStep ? GridStep() : 8;
    cell->move(cell->x() + step, cell->y() + step);
    StoreCellBounds(cell);
    cell->setCursor(CellCursor(CountCellActions(f, n)));
    cell->raise();
    cell->update();
    setCurrent(cell);
    UpdateEditStatus();
    return cell;
}

void TCardEditor::Plakken1Click()
{
    if (!roomForNewCell())
        return;
    beginStep();
    pasteCell();
    commitStep();
}

void TCardEditor::MenuCopyCel(int tag)
{
    if (CurrentCell())
        CopyCellBeside(tag);
}

bool TCardEditor::CopyCellBeside(int direction)
{
    TWordBankCell *c = CurrentCell();
    if (!c)
        return false;
    const int x = c->x(), y = c->y(), w = c->width(), h = c->height();
    const int areaW = m_panel->pnWordBanksBottom()->width();
    const int areaH = m_panel->pnWordBanksBottom()->height();
    constexpr int gap = 4;
    int nx = x, ny = y;
    bool refused = false;
    switch (direction) {
    case 1: nx = x - w - gap; refused = nx <= 0; break;
    case 2: nx = x + w + gap; refused = x + 2 * w + gap >= areaW; break;
    case 3: ny = y + h + gap; refused = y + 2 * h + gap >= areaH; break;
    case 4: ny = y - h - gap; refused = ny <= 0; break;
    default: return false;
    }
    if (refused) {
        QApplication::beep();
        return false;
    }
    if (!roomForNewCell())
        return false;
    beginStep();
    Kopieer2Click();
    TWordBankCell *copy = pasteCell();
    copy->move(nx, ny);
    StoreCellBounds(copy);
    commitStep();
    UpdateEditStatus();
    return true;
}

// ---------------------------------------------------------------- new cards

QString TCardEditor::AskNewCardName()
{
    m_panel->SaveCardFiles();
    const QString start = InstallPath(QStringLiteral("\\taalkaarten"));
    for (;;) {
        const QString folder = PickFolder ? PickFolder(start) : QString();
        if (folder.isEmpty())
            return QString();
        QString name = AskPupil(QStringLiteral("Naam taalkaart"), QStringLiteral("Wat wordt de naam voor de taalkaart?"),
                                QString());
        if (name == QLatin1String("-"))
            return QString();
        // The name rule of every typed name; an extension typed with it is
        // not kept ("dieren.tk", "dieren.txt" make "dieren.tk").
        name = names::WithoutExtension(name);
        if (name.isEmpty())
            return QString();
        const QString fileName = name + QStringLiteral(".tk");
        QString problem = names::CheckName(name);
        if (problem.isEmpty())
            problem = names::CheckNewPath(folder, fileName, false);
        if (problem.isEmpty() && names::NameTaken(folder, fileName))
            problem = names::TakenMessage();
        if (!problem.isEmpty()) {
            SayPupil(QStringLiteral("Nieuwe taalkaart"), problem);
            continue;
        }
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
        return path;
    }
}

bool TCardEditor::StartNewCard(const QString &path)
{
    // The card is on disk before it is shown: a card that cannot be written
    // is never the one the teacher goes on editing.
    QString error;
    if (!WriteEmptyCard(path, &error)) {
        ShowError(QStringLiteral("Ik kan de taalkaart \"%1\" niet maken. Misschien mag er in deze map niet "
                                 "geschreven worden.")
                      .arg(QFileInfo(path).completeBaseName()));
        return false;
    }
    clearSelection();
    m_panel->ClearCard();
    m_panel->Document().OpenCard(path);
    m_panel->CardFile().WriteString(card::General, card::KeyTitle, path);
    m_panel->SetCardLinkedToText(path);
    m_panel->SaveCardFiles();
    // The empty card shows as it will load: its colour and height.
    m_panel->BuildCard();
    m_panel->SetCurrentCell(nullptr);
    m_undo.Clear();
    m_undoCard = path;
    m_hasPending = false;
    UpdateEditStatus();
    // The new card is the card shown now: what follows the card (its speech
    // flags, its automatic picture folder, the recovery record) takes its
    // settings, not those of the card before.
    Q_EMIT m_panel->cardLoaded(path);
    return true;
}

void TCardEditor::btNewWordBankFileClick()
{
    const QString path = AskNewCardName();
    if (!path.isEmpty())
        StartNewCard(path);
    m_panel->UpdateEditStatus();
}

void TCardEditor::Maaklinknaarnieuwetaalkaart1Click()
{
    QPointer<TWordBankCell> cell = CurrentCell();
    if (!cell || OnPlaceholderCard())
        return;
    const QString path = AskNewCardName();
    if (path.isEmpty() || !cell) {
        m_panel->UpdateEditStatus();
        return;
    }
    const QString section = CellSectionName(cell->Tag());
    const QStringList before = m_panel->CardFile().GetStrings();
    m_panel->CardFile().WriteString(section, card::KeyOpenCard, MakeRelative(path));
    m_panel->SaveCardFiles();
    if (!StartNewCard(path)) {
        // No new card: no link to it either.
        m_panel->CardFile().SetStrings(before);
        m_panel->SaveCardFiles();
        m_panel->UpdateEditStatus();
        return;
    }
    m_panel->OpenCardOrTabPage(path);
    m_panel->UpdateEditStatus();
}

// ---------------------------------------------------------------- menu

void TCardEditor::buildMenu()
{
    puCell = new QMenu(m_window);
    puCell->setObjectName(QStringLiteral("puCell"));
    auto add = [this](const QString &text, auto handler) {
        QAction *a = puCell->addAction(text);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    actNewCell = add(QStringLiteral("&Nieuwe cel"), [this] { NewCellClick(); });
    actDeleteCell = add(QStringLiteral("&Verwijder cel..."), [this] { DeleteCellClick(); });
    puCell->addSeparator();
    actCellProperties = add(QStringLiteral("&Eigenschappen van deze cel..."), [this] { EigenschappenCelClick(); });
    actCardProperties = add(QStringLiteral("Eigenschappen van deze taalkaart..."), [this] {
        if (OnCardProperties)
            OnCardProperties();
        else
            ReportUnconnectedHook("TCardEditor::OnCardProperties");
    });
    actTabProperties = add(QStringLiteral("Eigenschappen van de tabs..."), [this] {
        if (OnTabProperties)
            OnTabProperties();
        else
            ReportUnconnectedHook("TCardEditor::OnTabProperties");
    });
    actLinkNewCard = add(QStringLiteral("Maak link naar nieuwe taalkaart..."),
                         [this] { Maaklinknaarnieuwetaalkaart1Click(); });
    puCell->addSeparator();
    actCopyLeft = add(QStringLiteral("Kopieer cel naar links (Alt+Pijl links)"), [this] { MenuCopyCel(1); });
    actCopyRight = add(QStringLiteral("Kopieer cel naar rechts (Alt+Pijl rechts)"), [this] { MenuCopyCel(2); });
    actCopyDown = add(QStringLiteral("Kopieer cel naar beneden (Alt+Pijl beneden)"), [this] { MenuCopyCel(3); });
    actCopyUp = add(QStringLiteral("Kopieer cel naar boven (Alt+Pijl boven)"), [this] { MenuCopyCel(4); });
    puCell->addSeparator();
    actCopyCell = add(QStringLiteral("Ko&pieer cel"), [this] { Kopieer2Click(); });
    actPasteCell = add(QStringLiteral("&Plakken cel"), [this] { Plakken1Click(); });
    puCell->addSeparator();
    actUndo = add(QStringLiteral("Ongedaan maken"), [this] { Undo(); });
    actRedo = add(QStringLiteral("Opnieuw"), [this] { Redo(); });
    // The keys are shown in the menu; the key handling of card edit mode
    // carries them out.
    const QList<QPair<QAction *, QKeySequence>> keys{{actCopyCell, QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                     {actPasteCell, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
                                                     {actUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                                                     {actRedo, QKeySequence(Qt::CTRL | Qt::Key_Y)}};
    for (const auto &[a, k] : keys) {
        a->setShortcut(k);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(puCell, &QMenu::aboutToShow, this, &TCardEditor::puCellPopup);
}

void TCardEditor::puCellPopup()
{
    const bool current = CurrentCell() != nullptr;
    const bool placeholder = OnPlaceholderCard();
    actDeleteCell->setEnabled(current && !placeholder);
    actCellProperties->setEnabled(current || placeholder);
    actTabProperties->setEnabled(m_panel->TabsVisible());
    actLinkNewCard->setEnabled(current && !placeholder);
    for (QAction *a : {actCopyLeft, actCopyRight, actCopyDown, actCopyUp, actCopyCell})
        a->setEnabled(current);
    actPasteCell->setEnabled(QFileInfo(CellClipboardFile()).isFile());
    updateUndoButtons();
}

void TCardEditor::PopupCellMenu(const QPoint &globalPos)
{
    puCell->popup(globalPos);
}

void TCardEditor::buildButtons()
{
    QWidget *row = m_panel->pnEditBank();
    btNewWordBankFile = EditButton(row, "btNewWordBankFile", ToolIcon(QStringLiteral("librarycard"), 24),
                                   QStringLiteral("Maak een nieuwe taalkaart"));
    btNewTabPage = EditButton(row, "btNewTabPage", ToolIcon(QStringLiteral("librarytabpage"), 24),
                              QStringLiteral("Maakt een taalkaart met tabs"));
    btExportTaalKaart = EditButton(row, "btExportTaalKaart", ToolIcon(QStringLiteral("saveas"), 24),
                                   QStringLiteral("Exporteer de taalkaart"));
    btImport = EditButton(row, "btImport", ToolIcon(QStringLiteral("open"), 24),
                          QStringLiteral("Importeren taalkaart"));
    connect(btNewWordBankFile, &QToolButton::clicked, this, &TCardEditor::btNewWordBankFileClick);
    auto hook = [this](std::function<void()> TCardEditor::*member, const char *name) {
        return [this, member, name] {
            if (this->*member)
                (this->*member)();
            else
                ReportUnconnectedHook(name);
        };
    };
    connect(btNewTabPage, &QToolButton::clicked, this, hook(&TCardEditor::OnNewTabPage, "TCardEditor::OnNewTabPage"));
    connect(btExportTaalKaart, &QToolButton::clicked, this, hook(&TCardEditor::OnExport, "TCardEditor::OnExport"));
    connect(btImport, &QToolButton::clicked, this, hook(&TCardEditor::OnImport, "TCardEditor::OnImport"));
    // The height buttons change the card file as they are clicked: the step
    // is taken as they go down.
    for (QToolButton *b : {m_panel->sbIncWordBankHeight(), m_panel->sbDecWordBankHeight()})
        connect(b, &QToolButton::pressed, this, [this] {
            if (editing())
                RecordUndoStep();
        });
    updateUndoButtons();
}

// ---------------------------------------------------------------- undo

void TCardEditor::beginStep()
{
    if (m_undoCard != m_panel->CardFileName()) {
        m_undo.Clear();
        m_undoCard = m_panel->CardFileName();
    }
    m_pending = m_panel->CardFile().GetStrings();
    m_hasPending = true;
}

void TCardEditor::commitStep()
{
    if (!m_hasPending)
        return;
    m_hasPending = false;
    if (m_undoCard == m_panel->CardFileName() && m_panel->CardFile().GetStrings() != m_pending)
        m_undo.Push(m_pending);
    m_pending.clear();
    updateUndoButtons();
}

void TCardEditor::RecordUndoStep()
{
    if (m_undoCard != m_panel->CardFileName()) {
        m_undo.Clear();
        m_undoCard = m_panel->CardFileName();
    }
    m_undo.Push(m_panel->CardFile().GetStrings());
    updateUndoButtons();
}

void TCardEditor::RunAsUndoStep(const std::function<void()> &change)
{
    beginStep();
    change();
    commitStep();
}

void TCardEditor::Undo()
{
    if (m_undoCard != m_panel->CardFileName())
        return;
    if (const auto lines = m_undo.Undo(m_panel->CardFile().GetStrings()))
        restore(*lines);
    updateUndoButtons();
}

void TCardEditor::Redo()
{
    if (m_undoCard != m_panel->CardFileName())
        return;
    if (const auto lines = m_undo.Redo(m_panel->CardFile().GetStrings()))
        restore(*lines);
    updateUndoButtons();
}

void TCardEditor::restore(const QStringList &lines)
{
    const TWordBankCell *current = CurrentCell();
    const int currentNo = current ? current->Tag() : 0;
    QList<int> selected;
    for (TWordBankCell *c : Selection())
        selected << c->Tag();
    clearSelection();
    m_hasPending = false;
    m_panel->CardFile().SetStrings(lines);
    // The cells show what the file says now.
    m_panel->RebuildCells();
    if (TWordBankCell *c = m_panel->CellByNumber(currentNo))
        setCurrent(c);
    for (int n : selected)
        if (TWordBankCell *c = m_panel->CellByNumber(n))
            select(c, true);
    m_panel->UpdateEditStatus();
}

void TCardEditor::updateUndoButtons()
{
    const bool same = m_undoCard == m_panel->CardFileName();
    if (actUndo)
        actUndo->setEnabled(same && CanUndo());
    if (actRedo)
        actRedo->setEnabled(same && CanRedo());
}

void TCardEditor::cardLoaded(const QString &path)
{
    if (path != m_undoCard) {
        m_undo.Clear();
        m_undoCard = path;
    }
    m_hasPending = false;
    clearSelection();
    if (editing() && !OnPlaceholderCard())
        if (TWordBankCell *c = CurrentCell())
            c->setHasEditFocus(true);
    updateUndoButtons();
}
