#include "cdbqov/cdbqovform.h"

#include "core/database.h"
#include "core/messages.h"
#include "core/toolicons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kTitle(0x2f, 0x7d, 0xd1);
const QColor kGroups(0x2e, 0x6f, 0xd8);
const QColor kPupils(0x1e, 0x90, 0x3c);

QLabel *makeHeader(QWidget *parent, const QString &text, const QColor &colour, double scale = 1.15)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(int(26 * scale / 1.15));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 3px; padding: 4px; }")
                         .arg(colour.name()));
    return l;
}

QPushButton *makeButton(QWidget *parent, QLayout *layout, const QString &text, const QString &icon,
                        const QKeySequence &key, const QString &hint)
{
    auto *b = new QPushButton(ToolIcon(icon, 20), text, parent);
    b->setIconSize(QSize(20, 20));
    if (!key.isEmpty())
        b->setShortcut(key);
    b->setToolTip(key.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, key.toString(QKeySequence::NativeText)));
    layout->addWidget(b);
    return b;
}

} // namespace

// --- TPupilNameForm ----------------------------------------------------------

TPupilNameForm::TPupilNameForm(QWidget *parent, const QString &caption, const TNames &names)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *form = new QFormLayout(this);
    edFirstName = new QLineEdit(names.FirstName, this);
    edInBetween = new QLineEdit(names.InBetween, this);
    edLastName = new QLineEdit(names.LastName, this);
    for (QLineEdit *e : {edFirstName, edInBetween, edLastName}) {
        e->setMaxLength(kMaxNameLength);
        e->setMinimumWidth(260);
    }
    form->addRow(QStringLiteral("&Voornaam:"), edFirstName);
    form->addRow(QStringLiteral("&Tussenvoegsel:"), edInBetween);
    form->addRow(QStringLiteral("&Achternaam:"), edLastName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

TNames TPupilNameForm::Names() const
{
    return TNames{edFirstName->text(), edInBetween->text(), edLastName->text()}.Tidied();
}

void TPupilNameForm::accept()
{
    const QString problem = CheckPupilNames(Names());
    if (!problem.isEmpty()) {
        ShowError(problem);
        return;
    }
    QDialog::accept();
}

// --- TImportForm -----------------------------------------------------------

TImportForm::TImportForm(QWidget *parent, const QString &fileName, const TClassList &list,
                         const QList<TGroup> &groups, const TExistingPupils &existing, int defaultGroupNo)
    : QDialog(parent)
    , m_list(list)
    , m_groups(groups)
    , m_existing(existing)
{
    setWindowTitle(QStringLiteral("Klassenlijst inlezen"));
    resize(820, 520);
    auto *v = new QVBoxLayout(this);
    v->addWidget(makeHeader(this, QStringLiteral("Wat wordt er toegevoegd?"), kTitle));
    auto *file = new QLabel(QStringLiteral("Bestand: %1 (%2, gescheiden door %3)")
                                .arg(QFileInfo(fileName).fileName(), list.Encoding,
                                     list.Separator == u';' ? QStringLiteral("puntkomma's")
                                                            : QStringLiteral("komma's")),
                            this);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(file);

    auto *h = new QHBoxLayout;
    auto *lbGroup = new QLabel(list.HasGroupColumn
                                   ? QStringLiteral("Leerlingen zonder groep in de lijst komen in &groep:")
                                   : QStringLiteral("De leerlingen komen in &groep:"),
                               this);
    cbGroup = new QComboBox(this);
    cbGroup->addItem(QStringLiteral("(kies een groep)"), -1);
    for (const TGroup &g : groups)
        cbGroup->addItem(g.Name, g.No);
    cbGroup->setCurrentIndex(std::max(0, cbGroup->findData(defaultGroupNo)));
    lbGroup->setBuddy(cbGroup);
    h->addWidget(lbGroup);
    h->addWidget(cbGroup, 1);
    v->addLayout(h);

    tbPreview = new QTableWidget(this);
    tbPreview->setColumnCount(6);
    tbPreview->setHorizontalHeaderLabels({QStringLiteral("Regel"), QStringLiteral("Voornaam"),
                                          QStringLiteral("Tussenvoegsel"), QStringLiteral("Achternaam"),
                                          QStringLiteral("Groep"), QStringLiteral("Wat gebeurt er")});
    tbPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbPreview->verticalHeader()->hide();
    tbPreview->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(tbPreview, 1);

    lbSummary = new QLabel(this);
    QFont f = lbSummary->font();
    f.setBold(true);
    lbSummary->setFont(f);
    v->addWidget(lbSummary);

    auto *buttons = new QDialogButtonBox(this);
    btAdd = buttons->addButton(QStringLiteral("&Toevoegen"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);

    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this] { replan(); });
    replan();
}

void TImportForm::replan()
{
    m_plan = PlanImport(m_list, m_groups, m_existing, cbGroup->currentData().toInt());
    tbPreview->setRowCount(int(m_plan.Items.size()));
    for (int r = 0; r < m_plan.Items.size(); ++r) {
        const TImportItem &item = m_plan.Items.at(r);
        const QString what = item.Add ? (item.Note.isEmpty() ? QStringLiteral("wordt toegevoegd")
                                                             : QStringLiteral("wordt toegevoegd (%1)").arg(item.Note))
                                      : QStringLiteral("overgeslagen: %1").arg(item.Note);
        const QStringList cells{QString::number(item.Row.Line), item.Row.Names.FirstName, item.Row.Names.InBetween,
                                item.Row.Names.LastName, item.GroupName, what};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells.at(c));
            if (!item.Add)
                cell->setForeground(QColor(0xb0, 0x20, 0x20));
            tbPreview->setItem(r, c, cell);
        }
    }
    tbPreview->resizeColumnsToContents();
    QString summary = QStringLiteral("%1 leerling(en) worden toegevoegd").arg(m_plan.AddCount);
    if (!m_plan.NewGroups.isEmpty())
        summary += QStringLiteral(", in de nieuwe groep(en) %1").arg(m_plan.NewGroups.join(QStringLiteral(", ")));
    summary += QStringLiteral("; %1 regel(s) worden overgeslagen").arg(m_plan.SkipCount);
    if (m_plan.MovedCount > 0)
        summary += QStringLiteral(", waarvan %1 leerling(en) die al in een andere groep staan").arg(m_plan.MovedCount);
    summary += QLatin1Char('.');
    lbSummary->setText(summary);
    btAdd->setEnabled(m_plan.AddCount > 0);
}

// --- TCdbqovForm -----------------------------------------------------------

TCdbqovForm::TCdbqovForm(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Leerlingenbeheer"));
    resize(900, 600);
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->addWidget(makeHeader(central, QStringLiteral("Leerlingenbeheer — groepen en leerlingen"), kTitle,
                            1.5));

    auto *columns = new QHBoxLayout;
    // Groups.
    auto *left = new QVBoxLayout;
    auto *lbGroupsHeader = makeHeader(central, QStringLiteral("&Groepen"), kGroups);
    left->addWidget(lbGroupsHeader);
    lbGroups = new QListWidget(central);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    left->addWidget(lbGroups, 1);
    auto *groupButtons = new QVBoxLayout;
    btNewGroup = makeButton(central, groupButtons, QStringLiteral("Nieuwe groep..."), QStringLiteral("new"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), QStringLiteral("Een groep toevoegen"));
    btRenameGroup = makeButton(central, groupButtons, QStringLiteral("Groep hernoemen..."), QStringLiteral("open"),
                               QKeySequence(Qt::SHIFT | Qt::Key_F2), QStringLiteral("De naam van de groep wijzigen"));
    btDeleteGroup = makeButton(central, groupButtons, QStringLiteral("Groep verwijderen..."), QStringLiteral("stop"),
                               QKeySequence(Qt::SHIFT | Qt::Key_Delete), QStringLiteral("De groep verwijderen"));
    left->addLayout(groupButtons);
    columns->addLayout(left, 2);

    // Pupils.
    auto *right = new QVBoxLayout;
    lbPupilsHeader = makeHeader(central, QStringLiteral("&Leerlingen"), kPupils);
    right->addWidget(lbPupilsHeader);
    lbPupils = new QListWidget(central);
    lbPupils->setObjectName(QStringLiteral("lbPupils"));
    lbPupils->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(lbPupils, 1);
    auto *pupilButtons = new QHBoxLayout;
    btNewPupil = makeButton(central, pupilButtons, QStringLiteral("Nieuwe leerling..."), QStringLiteral("new"),
                            QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Een leerling toevoegen"));
    btEditPupil = makeButton(central, pupilButtons, QStringLiteral("Wijzigen..."), QStringLiteral("open"),
                             QKeySequence(Qt::Key_F2), QStringLiteral("De naam van de leerling wijzigen"));
    btMovePupils = makeButton(central, pupilButtons, QStringLiteral("Verplaatsen..."), QStringLiteral("cardnext"),
                              QKeySequence(Qt::CTRL | Qt::Key_M),
                              QStringLiteral("De gekozen leerlingen naar een andere groep verplaatsen"));
    btDeletePupils = makeButton(central, pupilButtons, QStringLiteral("Verwijderen..."), QStringLiteral("stop"),
                                QKeySequence(Qt::Key_Delete), QStringLiteral("De gekozen leerlingen verwijderen"));
    right->addLayout(pupilButtons);
    columns->addLayout(right, 3);
    v->addLayout(columns, 1);

    auto *bottom = new QHBoxLayout;
    btImport = makeButton(central, bottom, QStringLiteral("Klassenlijst &inlezen..."), QStringLiteral("open"),
                          QKeySequence(Qt::CTRL | Qt::Key_I),
                          QStringLiteral("Leerlingen toevoegen uit een CSV-bestand (puntkomma of komma)"));
    auto *btReload = makeButton(central, bottom, QStringLiteral("&Vernieuwen"), QStringLiteral("cardhome"),
                                QKeySequence(Qt::Key_F5),
                                QStringLiteral("Opnieuw lezen wat andere computers hebben gewijzigd"));
    bottom->addStretch(1);
    btClose = makeButton(central, bottom, QStringLiteral("Afsluiten"), QStringLiteral("closeuser"),
                         QKeySequence(), QStringLiteral("Het programma sluiten"));
    v->addLayout(bottom);
    setCentralWidget(central);

    lbStatus = new QLabel(this);
    statusBar()->addWidget(lbStatus, 1);
    lbGroupsHeader->setBuddy(lbGroups);
    lbPupilsHeader->setBuddy(lbPupils);

    connect(lbGroups, &QListWidget::currentRowChanged, this, [this] { fillPupils(); });
    connect(lbPupils, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(lbPupils, &QListWidget::itemActivated, this, [this] { EditPupil(); });
    connect(btNewGroup, &QPushButton::clicked, this, &TCdbqovForm::NewGroup);
    connect(btRenameGroup, &QPushButton::clicked, this, &TCdbqovForm::RenameGroup);
    connect(btDeleteGroup, &QPushButton::clicked, this, &TCdbqovForm::DeleteGroup);
    connect(btNewPupil, &QPushButton::clicked, this, &TCdbqovForm::NewPupil);
    connect(btEditPupil, &QPushButton::clicked, this, &TCdbqovForm::EditPupil);
    connect(btMovePupils, &QPushButton::clicked, this, &TCdbqovForm::MovePupils);
    connect(btDeletePupils, &QPushButton::clicked, this, &TCdbqovForm::DeletePupils);
    connect(btImport, &QPushButton::clicked, this, [this] { ImportClassList(); });
    connect(btReload, &QPushButton::clicked, this, &TCdbqovForm::Reload);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    // Insert adds a pupil, as in most lists.
    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(insert, &QShortcut::activated, this, &TCdbqovForm::NewPupil);

    QString error;
    if (!m_store.Open(&error))
        db::ReportError(error);
    Reload();
    lbGroups->setFocus();
}

void TCdbqovForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back from another window (or another program): show what other
    // desktops changed meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !QApplication::activeModalWidget())
        Reload();
}

bool TCdbqovForm::runDialog(QDialog *dialog)
{
    if (DialogHook)
        return DialogHook(dialog);
    return dialog->exec() == QDialog::Accepted;
}

int TCdbqovForm::SelectedGroup() const
{
    const int row = lbGroups->currentRow();
    return row >= 0 && row < m_groups.size() ? m_groups.at(row).No : -1;
}

QList<int> TCdbqovForm::SelectedPupils() const
{
    QList<int> nos;
    for (int r = 0; r < lbPupils->count(); ++r)
        if (lbPupils->item(r)->isSelected() && r < m_pupils.size())
            nos << m_pupils.at(r).PupilNo;
    return nos;
}

void TCdbqovForm::SelectGroup(int groupNo)
{
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups.at(i).No == groupNo)
            lbGroups->setCurrentRow(i);
}

void TCdbqovForm::Reload()
{
    const int keepGroup = SelectedGroup();
    const QList<int> keepPupils = SelectedPupils();
    QString error;
    const QList<TGroup> groups = m_store.Groups(&error);
    if (!error.isEmpty()) {
        db::ReportError(error);
        lbStatus->setText(QStringLiteral("De leerlingen kunnen niet worden gelezen."));
    }
    {
        const QSignalBlocker block(lbGroups);
        m_groups = groups;
        lbGroups->clear();
        for (const TGroup &g : m_groups)
            lbGroups->addItem(QStringLiteral("%1  (%2)").arg(g.Name).arg(g.PupilCount));
        int row = m_groups.isEmpty() ? -1 : 0;
        for (int i = 0; i < m_groups.size(); ++i)
            if (m_groups.at(i).No == keepGroup)
                row = i;
        lbGroups->setCurrentRow(row);
    }
    fillPupils();
    for (int r = 0; r < m_pupils.size(); ++r)
        if (keepPupils.contains(m_pupils.at(r).PupilNo))
            lbPupils->item(r)->setSelected(true);
    if (error.isEmpty()) {
        int total = 0;
        for (const TGroup &g : m_groups)
            total += g.PupilCount;
        lbStatus->setText(QStringLiteral("%1 groep(en), %2 leerling(en) — %3")
                              .arg(m_groups.size())
                              .arg(total)
                              .arg(db::ServerSettings().backend == db::TBackend::PostgreSQL
                                       ? db::ServerSettings().Describe()
                                       : QDir::toNativeSeparators(db::CdbqovFile())));
    }
}

void TCdbqovForm::fillPupils()
{
    const int group = SelectedGroup();
    QString error;
    m_pupils = group >= 0 ? m_store.Pupils(group, &error) : QList<TPupilRecord>();
    if (!error.isEmpty())
        db::ReportError(error);
    const QSignalBlocker block(lbPupils);
    lbPupils->clear();
    for (const TPupilRecord &p : m_pupils) {
        const QString name = p.FullName().trimmed();
        auto *item = new QListWidgetItem(
            p.IsTeacherAccount() ? QStringLiteral("%1   (account van de leerkracht)").arg(name) : name);
        lbPupils->addItem(item);
    }
    if (!m_pupils.isEmpty())
        lbPupils->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    const int row = lbGroups->currentRow();
    lbPupilsHeader->setText(row >= 0 && row < m_groups.size()
                                ? QStringLiteral("&Leerlingen van %1").arg(m_groups.at(row).Name)
                                : QStringLiteral("&Leerlingen"));
    updateButtons();
}

void TCdbqovForm::updateButtons()
{
    const bool group = SelectedGroup() >= 0;
    const int selected = int(SelectedPupils().size());
    btRenameGroup->setEnabled(group);
    btDeleteGroup->setEnabled(group);
    btNewPupil->setEnabled(group);
    btEditPupil->setEnabled(selected == 1);
    btMovePupils->setEnabled(selected > 0 && m_groups.size() > 1);
    btDeletePupils->setEnabled(selected > 0);
}

QString TCdbqovForm::askGroupName(const QString &caption, const QString &label, const QString &value)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuleren"));
    if (!runDialog(&dialog))
        return QString();
    return dialog.textValue();
}

void TCdbqovForm::NewGroup()
{
    const QString name = askGroupName(QStringLiteral("Nieuwe groep"), QStringLiteral("Naam van de groep:"), QString());
    if (name.isNull())
        return;
    QString error;
    const int no = m_store.AddGroup(name, &error);
    if (no < 0) {
        ShowError(error);
        return;
    }
    Reload();
    SelectGroup(no);
}

void TCdbqovForm::RenameGroup()
{
    const int row = lbGroups->currentRow();
    if (row < 0 || row >= m_groups.size())
        return;
    const TGroup g = m_groups.at(row);
    const QString name = askGroupName(QStringLiteral("Groep hernoemen"), QStringLiteral("Nieuwe naam van de groep:"),
                                      g.Name);
    if (name.isNull() || name.simplified() == g.Name)
        return;
    QString error;
    if (!m_store.RenameGroup(g.No, name, &error))
        ShowError(error);
    Reload();
}

void TCdbqovForm::DeleteGroup()
{
    const int row = lbGroups->currentRow();
    if (row < 0 || row >= m_groups.size())
        return;
    const TGroup g = m_groups.at(row);
    QString question = QStringLiteral("Wilt u de groep \"%1\" verwijderen?").arg(g.Name);
    if (g.PupilCount > 0)
        question += QStringLiteral(
                        "\n\nDe %1 leerling(en) van deze groep worden dan ook uit de leerlingendatabase verwijderd. "
                        "Hun mappen en teksten blijven bewaard. Wilt u de leerlingen houden, verplaats ze dan eerst "
                        "naar een andere groep.")
                        .arg(g.PupilCount);
    if (!Confirm(question))
        return;
    QString error;
    if (!m_store.DeleteGroup(g.No, &error))
        ShowError(error);
    Reload();
}

void TCdbqovForm::NewPupil()
{
    const int group = SelectedGroup();
    if (group < 0) {
        ShowError(QStringLiteral("Kies eerst een groep, of maak er een met \"Nieuwe groep...\"."));
        return;
    }
    TPupilNameForm dialog(this, QStringLiteral("Nieuwe leerling in %1").arg(m_groups.at(lbGroups->currentRow()).Name),
                        TNames());
    if (!runDialog(&dialog))
        return;
    QString error;
    const int no = m_store.AddPupil(group, dialog.Names(), &error);
    if (no < 0) {
        ShowError(error);
        return;
    }
    Reload();
    for (int r = 0; r < m_pupils.size(); ++r)
        if (m_pupils.at(r).PupilNo == no) {
            lbPupils->clearSelection();
            lbPupils->setCurrentRow(r);
        }
}

void TCdbqovForm::EditPupil()
{
    const QList<int> selected = SelectedPupils();
    if (selected.size() != 1)
        return;
    TPupilRecord pupil;
    for (const TPupilRecord &p : m_pupils)
        if (p.PupilNo == selected.first())
            pupil = p;
    TPupilNameForm dialog(this, QStringLiteral("Leerling wijzigen"), TNames::Of(pupil));
    if (!runDialog(&dialog))
        return;
    QString error;
    if (!m_store.RenamePupil(pupil.PupilNo, dialog.Names(), &error))
        ShowError(error);
    Reload();
}

void TCdbqovForm::MovePupils()
{
    const QList<int> selected = SelectedPupils();
    const int from = SelectedGroup();
    if (selected.isEmpty())
        return;
    QStringList names;
    QList<int> nos;
    for (const TGroup &g : m_groups)
        if (g.No != from) {
            names << g.Name;
            nos << g.No;
        }
    if (names.isEmpty())
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Verplaatsen"));
    dialog.setLabelText(QStringLiteral("%1 leerling(en) verplaatsen naar groep:").arg(selected.size()));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuleren"));
    if (!runDialog(&dialog))
        return;
    const int index = int(names.indexOf(dialog.textValue()));
    if (index < 0)
        return;
    QString error;
    if (!m_store.MovePupils(selected, nos.at(index), &error))
        ShowError(error);
    Reload();
}

void TCdbqovForm::DeletePupils()
{
    const QList<int> selected = SelectedPupils();
    if (selected.isEmpty())
        return;
    QStringList names;
    bool teacher = false;
    for (const TPupilRecord &p : m_pupils)
        if (selected.contains(p.PupilNo)) {
            names << p.FullName();
            teacher = teacher || p.IsTeacherAccount();
        }
    QString question = selected.size() == 1
        ? QStringLiteral("Wilt u de leerling \"%1\" uit de leerlingendatabase verwijderen?").arg(names.first())
        : QStringLiteral("Wilt u deze %1 leerlingen uit de leerlingendatabase verwijderen?\n%2")
              .arg(selected.size())
              .arg(names.mid(0, 12).join(QStringLiteral(", ")) + (names.size() > 12 ? QStringLiteral(", ...") : QString()));
    question += QStringLiteral("\n\nDe mappen en teksten van de leerlingen blijven bewaard.");
    if (teacher)
        question += QStringLiteral("\nLet op: de leerkracht zit erbij; zonder leerkracht kan niemand meer de "
                                   "lerarenmodus openen vanuit de lijst.");
    if (!Confirm(question))
        return;
    QString error;
    if (!m_store.DeletePupils(selected, &error))
        ShowError(error);
    Reload();
}

void TCdbqovForm::ImportClassList(const QString &given)
{
    QString fileName = given;
    if (fileName.isEmpty())
        fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Klassenlijst inlezen"), QString(),
                                                QStringLiteral("Klassenlijsten (*.csv *.txt);;Alle bestanden (*)"));
    if (fileName.isEmpty())
        return;
    const TClassList list = ReadClassListFile(fileName);
    if (!list.Error.isEmpty()) {
        ShowError(list.Error);
        return;
    }
    QString error;
    TExistingPupils existing;
    for (const TGroup &g : m_groups) {
        QStringList names;
        for (const TPupilRecord &p : m_store.Pupils(g.No, &error))
            names << p.FullName();
        existing.insert(g.No, names);
    }
    TImportForm form(this, fileName, list, m_groups, existing, SelectedGroup());
    if (!runDialog(&form))
        return;
    const TImportPlan &plan = form.Plan();
    if (plan.AddCount == 0)
        return;
    if (!m_store.AddMany(plan.PupilsToAdd(), &error)) {
        ShowError(QStringLiteral("Er is niets toegevoegd. %1").arg(error));
        Reload();
        return;
    }
    Reload();
    Inform(QStringLiteral("%1 leerling(en) toegevoegd.").arg(plan.AddCount));
}
