/*
 * Lets a pupil choose a group and a name and start work, or stop the program. m_maps holds the
 * groups, m_mapIndex the one shown and m_pupils its pupils in the order of the list rows;
 * ShowGroup refills them together. Starting hands the selected record to the user setup, and only
 * a successful login accepts the dialog. Each accept or reject passes through done(), which runs
 * the work after login once, and the destructor writes the registry settings.
 */
#include "shell/loginform.h"

#include "core/session.h"

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/cellscript.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/registrysettings.h"
#include "shell/cellstrip.h"
#include "shell/pickpupilmapform.h"
#include "shell/usersetup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Colours are written blue, green, red: 0x00FFB111 has red 11, green B1 and blue FF, the same as
// #11b1ff in the list's style sheet.
constexpr quint32 kLineColour = 0x00FFB111;
constexpr quint32 kHoverColour = 0x00C08000;
constexpr int kCellWidth = 220;
constexpr int kCellHeight = 64;

} // namespace

// Each block runs from an event name to its "end;". The two colours repeat kHoverColour and
// kLineColour as text, so a change there must be made here too.
QStringList TLogInForm::ChoiceCellScript()
{
    return {QStringLiteral("onmouseenter;"), QStringLiteral("ThisCell.LineColor:=$00C08000;"),
            QStringLiteral("end;"),          QStringLiteral("onmouseleave;"),
            QStringLiteral("ThisCell.LineColor:=$00FFB111;"), QStringLiteral("end;"),
            QStringLiteral("onmousedown;"),  QStringLiteral("ThisCell.VisualizeButtonClick;"),
            QStringLiteral("end;"),          QStringLiteral("onmouseup;"),
            QStringLiteral("ThisCell.VisualizeButtonUnClick;"), QStringLiteral("end;")};
}

int TPupilMapPicker::PickGroup(const QList<TPupilMap> &maps, int currentMapNo, QWidget *login)
{
    TPickPupilMapForm picker(maps, currentMapNo, login);
    // Set off by 40 pixels each way, so the login's corner stays in sight behind the picker.
    if (login)
        picker.move(login->pos() + QPoint(40, 40));
    // Group numbers must not be negative: ChooseGroupClick takes a negative result as cancelled.
    if (picker.exec() != QDialog::Accepted)
        return -1;
    return picker.ChosenMapNo();
}

TLogInForm::TLogInForm(TUserSetup *setup, TLogInFormHost &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_setup(setup)
    , m_script(std::make_unique<TCellScriptInterpreter>())
{
    Q_UNUSED(kHoverColour);
    setObjectName(QStringLiteral("LogInForm"));
    // No close box: the pupil stops with "Stop met Taveno".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Taveno 3")
                                                                    : QApplication::applicationDisplayName());
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF8, 0xFF));
    setPalette(pal);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 16);
    v->setSpacing(12);
    auto *titleHolder = new TCellStrip(this);
    titleHolder->setFixedHeight(70);
    TitleCell = makeCell(titleHolder, QStringLiteral("TitleCell"), QStringLiteral("Taveno 3"), false);
    // From here the strip sizes the title. Its resizeEvent passes over a null Cell, so a resize
    // before this point does no harm.
    titleHolder->Cell = TitleCell;
    QFont tf = TitleCell->font();
    tf.setPointSize(26);
    tf.setBold(true);
    TitleCell->setFont(tf);
    TitleCell->setFontColor(Qt::white);
    TitleCell->setBackColor(ColourFromWin(0x00C08000));
    TitleCell->setLineColor(ColourFromWin(0x00C08000));
    TitleCell->setCursor(Qt::ArrowCursor);
    // Only a title: the keyboard passes it by.
    TitleCell->setFocusPolicy(Qt::NoFocus);
    v->addWidget(titleHolder);

    auto *h = new QHBoxLayout;
    h->setSpacing(16);
    lbPupils = new QListWidget(this);
    lbPupils->setObjectName(QStringLiteral("DBGrid1"));
    lbPupils->setAccessibleName(QStringLiteral("Leerlingen"));
    lbPupils->setAccessibleDescription(QStringLiteral("Kies je naam en klik op 'Aan het werk.'"));
    lbPupils->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont lf = lbPupils->font();
    lf.setPointSize(15);
    lbPupils->setFont(lf);
    lbPupils->setMinimumWidth(300);
    lbPupils->setStyleSheet(QStringLiteral("QListWidget { border: 2px solid #11b1ff; border-radius: 6px; }"
                                          " QListWidget::item { padding: 4px; }"
                                          " QListWidget::item:selected { background: #0080c0; color: white; }"));
    h->addWidget(lbPupils, 1);

    auto *cells = new QWidget(this);
    auto *cv = new QVBoxLayout(cells);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(14);
    // Each call adds a holder below the last one, so the order of the makeCell calls is the order
    // on the screen. The 4 extra pixels leave room around the cell, which starts at 1,1.
    auto holder = [&] {
        auto *w = new QWidget(cells);
        w->setFixedSize(kCellWidth + 4, kCellHeight + 4);
        cv->addWidget(w);
        return w;
    };
    ceChooseGroup = makeCell(holder(), QStringLiteral("WordBankCell2"), QStringLiteral("Kies een groep."), true);
    ceStartWork = makeCell(holder(), QStringLiteral("WordBankCell1"), QStringLiteral("Aan het werk."), true);
    // The stretch takes the spare height and keeps the stop cell at the bottom, away from the
    // other two.
    cv->addStretch(1);
    cellStop = makeCell(holder(), QStringLiteral("cellStop"), QStringLiteral("Stop met Taveno"), true);
    h->addWidget(cells);
    v->addLayout(h, 1);

    connect(ceChooseGroup, &TWordBankCell::OnClick, this, [this] { ChooseGroupClick(); });
    connect(ceStartWork, &TWordBankCell::OnClick, this, [this] { StartWorkClick(); });
    connect(cellStop, &TWordBankCell::OnClick, this, [this] { cellStopClick(); });
    connect(lbPupils, &QListWidget::itemActivated, this, [this] { StartWorkClick(); });

    // The groups, then the group and pupil of last time.
    QString error;
    // A failed read is told, but the form still opens; the pupil can then stop.
    if (!pupils::LoadMaps(&m_maps, &error))
        ShowError(error);
    // ShowGroup goes first, since it fills the list that SelectPupil searches. A group or pupil
    // that no longer exists falls back to the first one.
    ShowGroup(m_setup->Host().Session->Registry().LastPupilMap);
    SelectPupil(m_setup->Host().Session->Registry().LastWorked);
    resize(640, 480);
    // The names come first: the arrows pick one, Enter starts.
    lbPupils->setFocus();
}

// Runs however the dialog ended, after stopping too, so the user setup must outlive the form.
TLogInForm::~TLogInForm()
{
    // The registry keeps the last group and pupil.
    m_setup->Calls().WriteRegistrySettings();
}

TWordBankCell *TLogInForm::makeCell(QWidget *holder, const QString &name, const QString &text, bool choice)
{
    // The choice cells share one interpreter for their hover and press scripts. The title gets
    // none, and so keeps its look under the mouse.
    auto *cell = new TWordBankCell(holder, choice ? m_script.get() : nullptr);
    cell->setObjectName(name);
    cell->setCellText(text);
    cell->setTextAlign(taCenterCenter);
    cell->setRoundedCorners(true);
    cell->setRoundCornerWidth(16);
    cell->setRoundCornerHeight(16);
    cell->setShowHint(false);
    if (choice) {
        QFont f = cell->font();
        f.setPointSize(15);
        f.setBold(true);
        cell->setFont(f);
        cell->setFontColor(ColourFromWin(0x00804000));
        cell->setBackColor(Qt::white);
        cell->setLineColor(ColourFromWin(kLineColour));
        cell->setLineWidth(3);
        cell->setScript(ChoiceCellScript());
        // Only choice cells have a fixed size; the title's comes from its strip.
        cell->SetBounds(1, 1, kCellWidth, kCellHeight);
    }
    cell->show();
    return cell;
}

void TLogInForm::ShowGroup(int pupilMapNo)
{
    // Starts at the first group, so an unknown number still shows one; -1 means there are no
    // groups.
    m_mapIndex = m_maps.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_maps.size(); ++i) {
        if (m_maps.at(i).PupilMapNo == pupilMapNo) {
            m_mapIndex = i;
            break;
        }
    }
    // Cleared before loading, so with no group the list does not keep the names of the former one.
    // Pointers from SelectedPupil() end here.
    m_pupils.clear();
    QString error;
    if (m_mapIndex >= 0 && !pupils::LoadPupils(m_maps.at(m_mapIndex).PupilMapNo, &m_pupils, &error))
        ShowError(error);
    lbPupils->clear();
    // Rows follow m_pupils one to one; sorting or filtering the list alone would make
    // SelectedPupil() return the wrong pupil.
    for (const TPupilRecord &p : m_pupils)
        lbPupils->addItem(p.FullName());
    if (!m_pupils.isEmpty())
        lbPupils->setCurrentRow(0);
}

void TLogInForm::SelectPupil(int pupilNo)
{
    for (int i = 0; i < m_pupils.size(); ++i) {
        if (m_pupils.at(i).PupilNo == pupilNo) {
            lbPupils->setCurrentRow(i);
            return;
        }
    }
    // The number is not in this group, for instance because the pupil was removed: take the first.
    if (!m_pupils.isEmpty())
        lbPupils->setCurrentRow(0);
}

int TLogInForm::CurrentMapNo() const
{
    return m_mapIndex >= 0 ? m_maps.at(m_mapIndex).PupilMapNo : 0;
}

const TPupilRecord *TLogInForm::SelectedPupil() const
{
    const int row = lbPupils->currentRow();
    // Points into m_pupils, so it holds only until the next ShowGroup. Null when no row is
    // current.
    return row >= 0 && row < m_pupils.size() ? &m_pupils.at(row) : nullptr;
}

void TLogInForm::ChooseGroupClick()
{
    // The group of the selected pupil is where the picker starts.
    const TPupilRecord *pupil = SelectedPupil();
    // With nobody selected, as in an empty group, the picker starts at the group shown, or at 0
    // when there is none.
    const int current = pupil ? pupil->PupilMapNo : CurrentMapNo();
    const int chosen = m_host.PickGroup(m_maps, current, this);
    if (chosen < 0 || m_maps.isEmpty())
        return;   // "Annuleren": the group stays
    TRegistrySettings registry = m_setup->Host().Session->Registry();
    // The pupil of last time belongs to the former group, so the number is reset along with the
    // change. The session gets the changed copy now; the registry is written when the form is
    // destroyed.
    registry.LastWorked = 0;
    registry.LastPupilMap = chosen;
    m_setup->Host().Session->SetRegistry(registry);
    ShowGroup(chosen);
}

void TLogInForm::StartWorkClick()
{
    const TPupilRecord *selected = SelectedPupil();
    if (!selected)
        return;
    // A copy, because ShowGroup below clears m_pupils, where the pointer leads, and the number is
    // still needed after it.
    const TPupilRecord pupil = *selected;
    if (pupil.IsTeacherAccount()) {
        // A login that fails or is cancelled leaves the form open with the same selection.
        if (m_setup->LoginTeacherAccount())
            accept();
        return;
    }
    if (m_setup->LoginPupil(pupil)) {
        accept();
        return;
    }
    // Show the group as it is now (the pupil may be gone).
    ShowGroup(CurrentMapNo());
    // Goes back to the same pupil if still there, else to the first.
    SelectPupil(pupil.PupilNo);
}

void TLogInForm::cellStopClick()
{
    // Must come before reject(), which runs done() and with it AfterLogin().
    m_setup->Host().CardPanel->SetCardHeightFrozen(true);
    reject();
}

void TLogInForm::done(int result)
{
    // The start font and the user folder's sub-folders
    if (!m_closing && !m_pupils.isEmpty()) {
        // Set before the call, so that a second done() while AfterLogin() is running does not
        // start it again. With an empty pupil list that step is left out.
        m_closing = true;
        m_setup->AfterLogin();
    }
    // Comes last: this hides the dialog and ends exec(), so the work above is finished before the
    // caller goes on.
    QDialog::done(result);
}

void TLogInForm::keyPressEvent(QKeyEvent *e)
{
    // Escape does not end the program: that is what "Stop met Taveno" is for.
    if (e->key() == Qt::Key_Escape) {
        // Accepted here, so the key does not reach QDialog, which would reject on it.
        e->accept();
        return;
    }
    // Return and the keypad's Enter are separate keys; both start work for the selected pupil.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        StartWorkClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TLogInForm::closeEvent(QCloseEvent *e)
{
    // Closed by the desktop (there is no close box): only as "Stop met Taveno".
    if (result() == QDialog::Accepted || !isVisible()) {
        // Already accepted or no longer visible: the dialog has ended and may close as usual.
        QDialog::closeEvent(e);
        return;
    }
    // Ignoring the event keeps the form open. QDialog's own handling would reject it, without the
    // card height being frozen as cellStopClick does.
    e->ignore();
}
