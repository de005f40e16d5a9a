/*
 * Edits the tabs of a tab file as a list of text entries, each a number, name, card path and
 * colour joined by bars. The constructor reads the entries and sorts them, and from then on row n
 * of the list box stands for entry n of m_entries, so both must change together. FillFields copies
 * the selected entry into the controls and StoreFields copies them back, so a method that changes
 * the selection has to refill before anything stores. All edits stay in memory until OK runs
 * WriteTabs, which replaces the whole section; cancelling leaves the file as it was.
 */
#include "authoring/setuptabsform.h"

#include "authoring/dialogparts.h"
#include "authoring/edcellform.h"
#include "authoring/pickkaartform.h"
#include "cards/cardformat.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/utils.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor Background(223, 239, 255);
const QString Separator = QStringLiteral("|");

// Draws an entry as its name, 2 pixels from the left.
class TTabEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints background and text itself without calling the base class, so an entry gets no icon,
    // check mark or focus frame.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Rows are at least 18 pixels high, and higher where the font asks for it.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(40, 18));
    }
};

QToolButton *toolButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The expanding width lets the buttons in the column beside the list fill it evenly, whatever
    // the length of their captions.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// A stored or native card path whose file is the placeholder card.
bool isPlaceholderCard(const QString &path)
{
    // Backslashes become slashes first, because QFileInfo splits only at slashes on platforms
    // other than Windows and would then take the whole stored path for the file name. Folder and
    // letter case play no part: "x\Naamloos.TK" matches.
    const QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    return name.compare(QLatin1String("naamloos.tk"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------- entries

QString tabentry::Get(const QString &entry, int field)
{
    return GetField(entry, Separator, field);
}

QString tabentry::Set(const QString &entry, int field, const QString &value)
{
    return SetField(entry, Separator, field, value);
}

QString tabentry::FormatNumber(int value)
{
    // Always three digits, since the entries are sorted as text: "010" comes after "009", while
    // "10" would come before "9". The sign is dropped and only the last three digits count, so 7
    // gives "007" and 1000 gives "000".
    return QStringLiteral("%1").arg(qAbs(value) % 1000, 3, 10, QLatin1Char('0'));
}

QString tabentry::NewEntry(int number)
{
    // The new entry has all four fields, for example "002|naam|", then the placeholder card's
    // path, a bar and the default colour. StoreFields therefore finds each field present.
    return FormatNumber(number) + Separator + QStringLiteral("naam") + Separator
        + MakeRelative(InstallPath(card::PlaceholderCard)) + Separator + card::DefaultTabColourText;
}

void tabentry::Sort(QStringList &entries)
{
    // Compares whole entries, so the leading number decides and the name counts only between equal
    // numbers. The sort is stable: entries that differ in nothing but letter case keep their
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// ---------------------------------------------------------------- dialog

TSetUpTabsForm::TSetUpTabsForm(TXMemIniFile *tabFile, TSession *session, THelpHost &help,
                               const TCardDocument *document, QWidget *parent)
    : QDialog(parent)
    , m_help(help)
    , m_tabFile(tabFile)
    , m_session(session)
    , m_document(document)
    , m_colour(ColourFromWin(0x00C08000))
{
    setObjectName(QStringLiteral("SetUpTabsForm"));
    setWindowTitle(QStringLiteral("Instellingen tabs"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background);
    setPalette(pal);
    setAutoFillBackground(true);
    // The controls must exist before the entries are read, because the code below fills edName and
    // the list box.
    Build();

    if (m_tabFile) {
        QStringList lines;
        m_tabFile->ReadSectionValues(card::Tabs, lines);
        for (const QString &line : lines) {
            // Only the text after the first "=" is kept: the key is dropped, as WriteTabs numbers
            // the keys afresh, and a further "=" in a name or path survives. Lines without "=" are
            // skipped.
            const int eq = int(line.indexOf(QLatin1Char('=')));
            if (eq >= 0)
                m_entries << line.mid(eq + 1);
        }
        edName->setText(QDir::toNativeSeparators(m_tabFile->FileName()));
    }
    tabentry::Sort(m_entries);
    // Nothing is selected yet; showEvent picks the first tab unless Select was called before the
    // dialog is shown.
    RefillList(-1);
    // These buttons stay enabled even when no tab is selected. Adding works on an empty list, and
    // sbDeleteTabClick and MoveSelected test the selection themselves.
    for (QToolButton *b : {sbAddTab, sbDeleteTab, btUp, btDown})
        b->setEnabled(true);
    resize(480, 380);
}

TSetUpTabsForm::~TSetUpTabsForm() = default;

void TSetUpTabsForm::Build()
{
    auto *outer = new QVBoxLayout(this);

    auto *nameRow = new QHBoxLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setEnabled(false);
    QPalette grey = edName->palette();
    grey.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    edName->setPalette(grey);
    nameRow->addWidget(FieldLabel(QStringLiteral("&Naam:"), edName, this));
    nameRow->addWidget(edName, 1);
    outer->addLayout(nameRow);

    auto *middle = new QHBoxLayout;
    lbTabs = new QListWidget(this);
    lbTabs->setObjectName(QStringLiteral("lbTabs"));
    lbTabs->setItemDelegate(new TTabEntryDelegate(lbTabs));
    lbTabs->setSelectionMode(QAbstractItemView::SingleSelection);
    lbTabs->setMinimumWidth(180);
    middle->addWidget(lbTabs, 1);

    auto *listButtons = new QVBoxLayout;
    sbAddTab = toolButton("sbAddTab", QStringLiteral("Tabblad toevoegen"), this);
    sbDeleteTab = toolButton("sbDeleteTab", QStringLiteral("Tabblad verwijderen"), this);
    btUp = toolButton("btUp", QStringLiteral("Hoger"), this);
    btDown = toolButton("btDown", QStringLiteral("Lager"), this);
    for (QToolButton *b : {sbAddTab, sbDeleteTab, btUp, btDown}) {
        b->setEnabled(false);
        listButtons->addWidget(b);
    }
    listButtons->addStretch(1);
    middle->addLayout(listButtons);
    outer->addLayout(middle, 1);

    auto *fields = new QGridLayout;
    // A "|" would split an entry into other fields.
    const QRegularExpression noBar(QStringLiteral("[^|]*"));
    edTitle = new QLineEdit(this);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setValidator(new QRegularExpressionValidator(noBar, edTitle));
    // The event filter stores the field's text when it loses the focus, see eventFilter.
    edTitle->installEventFilter(this);
    feOpenTaalkaart = new TFileField(this);
    feOpenTaalkaart->setObjectName(QStringLiteral("feOpenTaalkaart"));
    feOpenTaalkaart->Edit()->setValidator(new QRegularExpressionValidator(noBar, feOpenTaalkaart));
    feOpenTaalkaart->Edit()->installEventFilter(this);
    feOpenTaalkaart->Button()->setToolTip(QStringLiteral("Kies de taalkaart van deze tab"));
    pnBackColor = new QLabel(this);
    pnBackColor->setObjectName(QStringLiteral("pnBackColor"));
    pnBackColor->setFixedSize(60, 21);
    pnBackColor->setFrameShape(QFrame::Box);
    pnBackColor->setAutoFillBackground(true);
    pnBackColor->installEventFilter(this);
    pnBackColor->setCursor(Qt::PointingHandCursor);
    sbBackColor = new QToolButton(this);
    sbBackColor->setObjectName(QStringLiteral("sbBackColor"));
    sbBackColor->setText(QStringLiteral("..."));
    sbBackColor->setToolTip(QStringLiteral("Kies de kleur van deze tab"));
    fields->addWidget(FieldLabel(QStringLiteral("T&abnaam:"), edTitle, this), 0, 0);
    fields->addWidget(edTitle, 0, 1, 1, 3);
    fields->addWidget(FieldLabel(QStringLiteral("&Open taalkaart:"), feOpenTaalkaart->Edit(), this), 1, 0);
    fields->addWidget(feOpenTaalkaart, 1, 1, 1, 3);
    fields->addWidget(FieldLabel(QStringLiteral("Ta&bkleur:"), sbBackColor, this), 2, 0);
    fields->addWidget(pnBackColor, 2, 1);
    fields->addWidget(sbBackColor, 2, 2);
    fields->setColumnStretch(3, 1);
    outer->addLayout(fields);

    const THelpOkCancel row = AddHelpOkCancelRow(outer, this);
    btHelp = row.help;
    btOk = row.ok;
    btCancel = row.cancel;

    // The row passed by the signal is ignored because FillFields asks Selected() itself. Nothing
    // is stored here: by now the current row is the new one, and StoreFields would put the
    // previous tab's texts into it.
    connect(lbTabs, &QListWidget::currentRowChanged, this, [this](int) { FillFields(); });
    connect(sbAddTab, &QToolButton::clicked, this, &TSetUpTabsForm::sbAddTabClick);
    connect(sbDeleteTab, &QToolButton::clicked, this, &TSetUpTabsForm::sbDeleteTabClick);
    connect(btUp, &QToolButton::clicked, this, &TSetUpTabsForm::btUpClick);
    connect(btDown, &QToolButton::clicked, this, &TSetUpTabsForm::btDownClick);
    connect(sbBackColor, &QToolButton::clicked, this, &TSetUpTabsForm::ChooseColour);
    connect(feOpenTaalkaart, &TFileField::browseClicked, this, &TSetUpTabsForm::BrowseCard);
    // The entries are written before accept(), so the tab file is already up to date when exec()
    // returns to the caller.
    connect(btOk, &QPushButton::clicked, this, [this] {
        WriteTabs();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { m_help.ShowHelp(QStringLiteral("leerkrachten#kaarten")); });
    EnableFields(false);
}

int TSetUpTabsForm::Selected() const
{
    // Gives -1 when there is no usable selection; callers test for it before they index m_entries.
    const int row = lbTabs->currentRow();
    return row >= 0 && row < m_entries.size() ? row : -1;
}

void TSetUpTabsForm::RefillList(int select)
{
    // With the signals blocked, clearing and refilling does not run FillFields for passing rows.
    // It does not run for the final row either, so a caller that changes the selection has to call
    // FillFields afterwards.
    const QSignalBlocker block(lbTabs);
    lbTabs->clear();
    for (const QString &entry : m_entries)
        lbTabs->addItem(tabentry::Get(entry, tabentry::Name));
    lbTabs->setCurrentRow(select >= 0 && select < m_entries.size() ? select : -1);
}

void TSetUpTabsForm::Select(int index)
{
    lbTabs->setCurrentRow(index >= 0 && index < m_entries.size() ? index : -1);
    // setCurrentRow signals only when the row really changes. This call also refreshes the fields
    // when the index was already current.
    FillFields();
}

void TSetUpTabsForm::EnableFields(bool on)
{
    edTitle->setEnabled(on);
    feOpenTaalkaart->setEnabled(on);
    pnBackColor->setEnabled(on);
    sbBackColor->setEnabled(on);
}

void TSetUpTabsForm::SetTabColour(const QColor &colour)
{
    // Changes only the remembered colour and the swatch; the entry gets the colour at the next
    // StoreFields.
    m_colour = colour;
    QPalette pal = pnBackColor->palette();
    pal.setColor(QPalette::Window, colour);
    pnBackColor->setPalette(pal);
}

void TSetUpTabsForm::FillFields()
{
    const int i = Selected();
    if (i < 0) {
        edTitle->clear();
        feOpenTaalkaart->SetText(QString());
        // The m_filled texts record what the controls showed after filling, so that StoreFields
        // can tell a value the teacher gave from one that was merely displayed.
        m_filledName.clear();
        m_filledCard.clear();
        m_filledColour.clear();
        EnableFields(false);
        return;
    }
    const QString &entry = m_entries[i];
    m_filledName = tabentry::Get(entry, tabentry::Name);
    m_filledCard = tabentry::Get(entry, tabentry::Card);
    edTitle->setText(m_filledName);
    feOpenTaalkaart->SetText(m_filledCard);
    SetTabColour(ReadHexColour(tabentry::Get(entry, tabentry::Colour), ColourFromWin(0x00C08000)));
    // Taken from the colour shown, not from the entry's text. An entry without a colour shows the
    // default, and that default then counts as untouched.
    m_filledColour = ColourToHex(m_colour);
    EnableFields(true);
}

void TSetUpTabsForm::StoreFields()
{
    const int i = Selected();
    if (i < 0)
        return;
    QString entry = m_entries[i];
    // A field the entry does not have is left out, unless the teacher gave
    // it a value here (then the entry gets the fields up to it).
    auto store = [&entry](int field, const QString &value, const QString &filled) {
        // The comparison detects that Set left the entry alone because the field is missing. Take
        // "004|naam" without a colour: if the swatch still shows the default, value equals filled
        // and the entry stays as it is. If another colour was chosen, bars are added until the
        // field exists and Set is tried again.
        const QString before = entry;
        entry = tabentry::Set(entry, field, value);
        if (entry == before && tabentry::Get(entry, field) != value && value != filled) {
            while (entry.count(Separator) < field)
                entry += Separator;
            entry = tabentry::Set(entry, field, value);
        }
    };
    store(tabentry::Name, edTitle->text(), m_filledName);
    store(tabentry::Card, feOpenTaalkaart->Text(), m_filledCard);
    store(tabentry::Colour, ColourToHex(m_colour), m_filledColour);
    m_entries[i] = entry;
    // Only the caption of this row is updated. The list is not sorted or refilled here, so the
    // selection stays put and no FillFields runs in the middle of storing.
    if (QListWidgetItem *item = lbTabs->item(i))
        item->setText(tabentry::Get(entry, tabentry::Name));
}

void TSetUpTabsForm::sbAddTabClick()
{
    // The current tab's edits are saved first, since clicking a tool button need not take the
    // focus from an edit field, and FillFields below overwrites the controls.
    StoreFields();
    int highest = 0;
    bool any = false;
    for (const QString &entry : m_entries) {
        highest = qMax(highest, tabentry::Get(entry, tabentry::Number).toInt());
        any = true;
    }
    // The number follows the highest in use, not the count: with 002 and 005 the new tab gets 006,
    // and gaps are not filled. An empty list starts at 2.
    const QString entry = tabentry::NewEntry(any ? highest + 1 : 2);
    m_entries << entry;
    tabentry::Sort(m_entries);
    // Normally last; a number past 999 starts again at 000 and sorts first.
    RefillList(int(m_entries.lastIndexOf(entry)));
    FillFields();
    edTitle->selectAll();
    edTitle->setFocus();
}

void TSetUpTabsForm::sbDeleteTabClick()
{
    const int i = Selected();
    if (i < 0)
        return;
    m_entries.removeAt(i);
    // The tab that moves into the freed row is selected, or the new last one when the last was
    // deleted: of three tabs, deleting row 2 selects min(2, 1) = 1. When the list becomes empty
    // this gives -1.
    RefillList(qMin(i, int(m_entries.size()) - 1));
    // Must come before StoreFields. The controls still hold the deleted tab's values, which would
    // otherwise be stored in the tab now selected.
    FillFields();
    StoreFields();
}

void TSetUpTabsForm::MoveSelected(int step)
{
    const int i = Selected();
    const int j = i + step;
    if (m_entries.size() < 2 || i < 0 || j < 0 || j >= m_entries.size())
        return;
    // Order lives in the numbers, so a move swaps those of two neighbours and sorts again. Moving
    // A down in "002|A", "003|B" gives "003|A", "002|B", which sorts to B, A; the moved tab is
    // then at row j and stays selected. Other entries keep their numbers, gaps included.
    const QString a = tabentry::Get(m_entries[i], tabentry::Number);
    const QString b = tabentry::Get(m_entries[j], tabentry::Number);
    m_entries[i] = tabentry::Set(m_entries[i], tabentry::Number, b);
    m_entries[j] = tabentry::Set(m_entries[j], tabentry::Number, a);
    tabentry::Sort(m_entries);
    RefillList(j);
    FillFields();
}

void TSetUpTabsForm::btUpClick()
{
    MoveSelected(-1);
}

void TSetUpTabsForm::btDownClick()
{
    MoveSelected(1);
}

void TSetUpTabsForm::WriteTabs()
{
    // A card path typed into the field is kept even when the name field
    // never lost the focus.
    StoreFields();
    if (!m_tabFile)
        return;
    // Without erasing, keys of deleted tabs would remain: going from three tabs to two would leave
    // key 3 behind. The new keys run from 1 in list order and are separate from the number inside
    // each entry.
    m_tabFile->EraseSection(card::Tabs);
    for (int k = 0; k < m_entries.size(); ++k)
        m_tabFile->WriteString(card::Tabs, QString::number(k + 1), m_entries[k]);
}

QString TSetUpTabsForm::CardPickerStart()
{
    // The folder comes from the card in the field, else from the session's last opened card, else
    // from a fixed folder of the installation. Besides returning it, the first case also records
    // the field's card in the session as last opened.
    const QString field = feOpenTaalkaart->Text().trimmed();
    if (!field.isEmpty()) {
        const QString full = QDir::toNativeSeparators(MakeAbsolute(field));
        if (m_session)
            m_session->SetLastOpenedCard(full);
        // A new tab still points at the placeholder card, whose own folder is no useful place to
        // choose from, so the picker starts in the card library. The session has already been
        // given the placeholder's path by then.
        if (isPlaceholderCard(field))
            return InstallPath(card::CardLibrary);
        return QDir::toNativeSeparators(QFileInfo(full).absolutePath());
    }
    if (m_session && !m_session->LastOpenedCard().isEmpty())
        return QDir::toNativeSeparators(QFileInfo(m_session->LastOpenedCard()).absolutePath());
    return InstallPath(QStringLiteral("\\taalkaarten\\leerkracht"));
}

void TSetUpTabsForm::BrowseCard()
{
    TPickKaartForm picker(m_session, m_document, this);
    picker.SetStartDir(CardPickerStart());
    picker.lbCaption->setText(QStringLiteral("kies een taalkaart"));
    if (picker.exec() == QDialog::Accepted && !picker.ChosenPath().isEmpty()) {
        const QString chosen = QDir::toNativeSeparators(picker.CurrentDir() + QDir::separator() + picker.ChosenName());
        // The checks run on the full path before it is shortened. The field's validator restrains
        // typing, not text set by code, so a bar in a file or folder name has to be refused here
        // or it would split the entry. After a refusal the field keeps its previous card.
        if (!chosen.endsWith(QLatin1String(".tk"), Qt::CaseInsensitive))
            Inform(QStringLiteral("Een tab toont een taalkaart. Kies een taalkaart (.tk), geen tabpagina."));
        else if (chosen.contains(Separator))
            Inform(QStringLiteral("De naam van de taalkaart \"%1\" bevat het teken \"|\". Geef de taalkaart een "
                                  "andere naam om haar aan een tab te koppelen.")
                       .arg(chosen));
        else
            feOpenTaalkaart->SetText(MakeRelative(chosen));
    }
    // Chosen or not, the entry takes the field's card.
    StoreFields();
}

void TSetUpTabsForm::ChooseColour()
{
    QColorDialog dialog(m_colour, this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setWindowTitle(QStringLiteral("Tabkleur"));
    // Cancelling leaves colour, swatch and entry unchanged.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
        SetTabColour(dialog.selectedColor());
        StoreFields();
    }
}

void TSetUpTabsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up is done once. A dialog can receive further show events, for example after being
    // hidden, and these must not refill the fields over text that is not stored yet.
    if (m_shown)
        return;
    m_shown = true;
    EnableFields(false);
    if (!m_entries.isEmpty()) {
        // A tab selected before showing is kept. The FillFields below serves that case too, and
        // enables the fields again, which stay disabled when there are no tabs.
        if (Selected() < 0)
            Select(0);
        FillFields();
    }
}

bool TSetUpTabsForm::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees events before the widget itself, so the swatch's enabled state has to be
    // tested here; without that a click could open the colour dialog while no tab is selected. The
    // event is passed on afterwards, so the edit fields still do their own focus handling.
    if (event->type() == QEvent::FocusOut && (watched == edTitle || watched == feOpenTaalkaart->Edit()))
        StoreFields();
    else if (watched == pnBackColor && event->type() == QEvent::MouseButtonRelease && pnBackColor->isEnabled())
        ChooseColour();
    return QDialog::eventFilter(watched, event);
}
