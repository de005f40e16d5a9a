/*
 * Lets the user walk through the folders of the card library and pick one entry, with a small
 * picture of the selection beside the list. The constructor only builds the controls; the list is
 * first filled in showEvent, so a start folder set before exec() still counts. m_currentDir names
 * the folder listed, and a change of folder or contents follows a set order: FillList with signals
 * blocked, a row selected, lbKaartenClick for the name and the preview, EnableButtons for the tool
 * bar. A picture may arrive later through PreviewReady. Closing passes through done(), which hands
 * the selection to the session.
 */
#include "authoring/pickkaartform.h"

#include "authoring/cardlibrary.h"
#include "authoring/cardpreview.h"
#include "cards/carddocument.h"
#include "cards/cardformat.h"
#include "core/names.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/toolicons.h"
#include "core/utils.h"
#include "platform/installfolder.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor TopBarColour(128, 128, 192);
// The full path travels with each list item under this role; the visible text is only the display
// name, so code that needs the file reads this role and not the text.
constexpr int PathRole = Qt::UserRole + 1;

// The picture of one kind of entry: the installation's own bitmap with
// purple as the transparent colour, or a drawn one when it is missing.
QPixmap EntryIcon(CardLibrary::TEntryKind kind)
{
    // Kept between calls because the delegate asks for an icon at each paint of a row. A null slot
    // means not made yet. The kind is the index, so the enum values must stay 0 to 2, and a fourth
    // kind needs a larger array.
    static QPixmap icons[3];
    QPixmap &pm = icons[int(kind)];
    if (!pm.isNull())
        return pm;
    const char *file = kind == CardLibrary::TEntryKind::Card      ? "werkkaart1.bmp"
                       : kind == CardLibrary::TEntryKind::TabPage ? "tabblad.bmp"
                                                                  : "map.bmp";
    QImage img;
    if (LoadPicture(InstallPath(QStringLiteral("\\standaard\\systeem\\") + QLatin1String(file)), img) && !img.isNull()) {
        // Gives the pixels an alpha channel, and the 32-bit layout that the QRgb loop below relies
        // on.
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // The alpha byte is masked off so that an opaque pixel, 0xFF800080, compares equal
                // to 0x800080. Only exact matches become transparent; a slightly different purple
                // stays visible.
                const QRgb c = line[x] & 0xFFFFFF;
                if (c == 0x800080 || c == 0xFF00FF)
                    line[x] = 0;
            }
        }
        // Scaled after the transparent colour is cut out. The other way round, smooth scaling
        // would mix purple into the edge pixels, which would then no longer match exactly and
        // would show as a rim.
        if (img.height() > 32)
            img = img.scaledToHeight(32, Qt::SmoothTransformation);
        pm = QPixmap::fromImage(img);
    } else {
        const char *name = kind == CardLibrary::TEntryKind::Card      ? "librarycard"
                           : kind == CardLibrary::TEntryKind::TabPage ? "librarytabpage"
                                                                      : "libraryfolder";
        pm = ToolIcon(QLatin1String(name), 20).pixmap(20, 20);
    }
    return pm;
}

// A row 24 pixels high: the entry's picture 4 pixels from the left, the
// name 9 pixels right of it, both centred; the selected row highlighted.
class TEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height does not depend on the entry, which is what allows setUniformItemSizes(true)
        // on the list.
        return QSize(option.rect.width(), TPickKaartForm::RowHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // The background is painted here for both states, since the base class's paint is not
        // called; without it old text would show through.
        p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        const QString path = index.data(PathRole).toString();
        const QPixmap icon = EntryIcon(CardLibrary::KindOf(path));
        const QSize is = icon.deviceIndependentSize().toSize();
        p->drawPixmap(r.left() + 4, r.top() + (r.height() - is.height()) / 2, icon);
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        p->setFont(option.font);
        // The width gives back what was used on the left: 4 + 9 = 13 plus the icon. In a row 200
        // wide with a 20 pixel icon the text starts at 33 and is 167 wide, so it ends at the row's
        // right edge.
        p->drawText(QRect(r.left() + 4 + is.width() + 9, r.top(), r.width() - is.width() - 13, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    }
};

QToolButton *barButton(QWidget *parent, QHBoxLayout *layout, const char *name, const QString &icon,
                       const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ToolIcon(icon, 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(30, 30);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    // A click on the bar leaves the keyboard focus where it was, so the arrow keys keep working in
    // the list.
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}

// The questions and answers around a new name in the library.
struct TNameQuestion
{
    // Serves twice: above the question itself and above the message that tells why a typed name
    // was refused.
    QString caption;      // of the name question and of a refused name
    QString prompt;
    QString takenCaption; // when the name is in use
    QString takenText;
};

// Asks for the name of a new entry of folder (a card when card, else a
// folder) and checks it: the new entry's path, or empty when the question was
// cancelled or the name cannot be used (the pupil was told why).
QString askNewEntryPath(const TNameQuestion &q, const QString &folder, bool card)
{
    // The question is put once. After a refusal the caller gets an empty path and stops, so the
    // user has to press the button again to try another name.
    const QString name = AskPupil(q.caption, q.prompt, QString());
    if (name.isEmpty() || name == QLatin1String("-"))
        return QString();
    const QString fileName = card ? CardLibrary::CardFileNameFor(name) : name;
    // The name rule judges a card's name without its extension, while the path check below gets
    // the complete file name. The second check runs only when the first found nothing, so one
    // problem is reported at a time.
    QString problem = CardLibrary::CheckName(card ? names::WithoutExtension(name) : name);
    if (problem.isEmpty())
        problem = names::CheckNewPath(folder, fileName, !card);
    if (!problem.isEmpty()) {
        SayPupil(q.caption, problem);
        return QString();
    }
    // Looked up only after the name has passed both checks. Nothing is created here: the caller
    // makes the folder or the card at the returned path.
    if (CardLibrary::NameTaken(folder, fileName)) {
        SayPupil(q.takenCaption, q.takenText);
        return QString();
    }
    return QDir::toNativeSeparators(QDir(folder).filePath(fileName));
}

} // namespace

// Builds the window in code: a coloured bar on top, the list with OK and Annuleren at the left,
// the preview at the right. No folder is read here. The session and the document may both be null;
// the code that uses them tests for that.
TPickKaartForm::TPickKaartForm(TSession *session, const TCardDocument *document, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
    , m_document(document)
{
    setObjectName(QStringLiteral("PickKaartForm"));
    setWindowTitle(QStringLiteral("kies een taalkaart"));
    // 372 + 212 = 584 pixels wide and 388 high; the preview pane is added to the form's own width.
    setFixedSize(FormWidth + PreviewPaneWidth, FormHeight);
    m_previews = new TCardPreview(this);
    connect(m_previews, &TCardPreview::ready, this, &TPickKaartForm::PreviewReady);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnTop"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, TopBarColour);
    bar->setPalette(pal);
    bar->setFixedHeight(36);
    bar->installEventFilter(this);
    auto *bl = new QHBoxLayout(bar);
    // The margins of 3 above and below leave 30 of the bar's 36 pixels, exactly the height of the
    // buttons.
    bl->setContentsMargins(3, 3, 8, 3);
    bl->setSpacing(1);
    btHome = barButton(bar, bl, "SpeedButton13", QStringLiteral("cardhome"), QStringLiteral("Start"));
    btBack = barButton(bar, bl, "btBack", QStringLiteral("cardprevious"), QStringLiteral("Vorige map"));
    btNewMap = barButton(bar, bl, "btNewMap", QStringLiteral("librarynewfolder"), QStringLiteral("Nieuw"));
    btDelete = barButton(bar, bl, "btDelete", QStringLiteral("librarydelete"), QStringLiteral("Verwijder"));
    btCopyKaart = barButton(bar, bl, "btCopyKaart", QStringLiteral("copy"), QStringLiteral("Kopiëren"));
    btPasteKaart = barButton(bar, bl, "btPasteKaart", QStringLiteral("paste"), QStringLiteral("Plakken"));
    bl->addStretch(1);
    lbCaption = new QLabel(QStringLiteral("kies een taalkaart"), bar);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    QPalette lp = lbCaption->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    lbCaption->setPalette(lp);
    QFont cf = lbCaption->font();
    cf.setBold(true);
    cf.setPixelSize(14);
    lbCaption->setFont(cf);
    lbCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label gets the mouse events over its own part of the bar, so it is watched as well as
    // the bar itself.
    lbCaption->installEventFilter(this);
    bl->addWidget(lbCaption);
    outer->addWidget(bar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(8);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    lbKaarten = new QListWidget(this);
    lbKaarten->setObjectName(QStringLiteral("lbKaarten"));
    // The delegate has the list as its parent and goes with it; the view itself does not take
    // ownership of a delegate.
    lbKaarten->setItemDelegate(new TEntryDelegate(lbKaarten));
    lbKaarten->setUniformItemSizes(true);
    lbKaarten->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont lf = lbKaarten->font();
    lf.setPixelSize(14);
    lbKaarten->setFont(lf);
    left->addWidget(lbKaarten, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    left->addLayout(buttons);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    imPreview = new QLabel(this);
    imPreview->setObjectName(QStringLiteral("imPreview"));
    imPreview->setFixedWidth(TCardPreview::PreviewWidth + 4);
    imPreview->setMinimumHeight(80);
    imPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    imPreview->setFrameShape(QFrame::StyledPanel);
    lbPreviewName = new QLabel(this);
    lbPreviewName->setObjectName(QStringLiteral("lbPreviewName"));
    lbPreviewName->setWordWrap(true);
    lbPreviewName->setFixedWidth(TCardPreview::PreviewWidth + 4);
    right->addWidget(imPreview);
    right->addWidget(lbPreviewName);
    right->addStretch(1);
    body->addLayout(right);
    outer->addLayout(body, 1);

    connect(btHome, &QToolButton::clicked, this, &TPickKaartForm::btHomeClick);
    connect(btBack, &QToolButton::clicked, this, &TPickKaartForm::btBackClick);
    connect(btNewMap, &QToolButton::clicked, this, &TPickKaartForm::btNewMapClick);
    connect(btDelete, &QToolButton::clicked, this, &TPickKaartForm::btDeleteClick);
    connect(btCopyKaart, &QToolButton::clicked, this, &TPickKaartForm::btCopyKaartClick);
    connect(btPasteKaart, &QToolButton::clicked, this, &TPickKaartForm::btPasteKaartClick);
    connect(btOk, &QPushButton::clicked, this, &TPickKaartForm::Choose);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked item is not passed on: Choose works from the selection, so a double click and OK
    // take the same path.
    connect(lbKaarten, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(lbKaarten, &QListWidget::currentRowChanged, this, [this] { lbKaartenClick(); });

    // Outside teacher and card edit mode the library cannot be changed.
    for (QToolButton *b : {btNewMap, btDelete, btCopyKaart, btPasteKaart})
        b->setEnabled(false);
    // An empty folder gives the library's root, so m_currentDir is filled even when the caller
    // sets no start folder.
    SetStartDir(QString());
}

TPickKaartForm::~TPickKaartForm() = default;

bool TPickKaartForm::Teacher() const
{
    // Without a session the answer is false, so the window then only browses. The slots that
    // change the library ask this again themselves, because they are public and can be called
    // without their button.
    return m_session && (m_session->TeacherMode() || m_session->CardEditMode());
}

void TPickKaartForm::SetStartDir(const QString &folder)
{
    // Only folders of the card library: the picker never lists, and so
    // never changes, anything outside it.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && CardLibrary::IsInside(folder))
        m_startDir = QFileInfo(folder).absoluteFilePath();
    else
        m_startDir = CardLibrary::Root();
    // The cleaned path has no "..", no doubled separators and no trailing one. btBackClick needs
    // that last point to find the parent folder.
    m_startDir = QDir::toNativeSeparators(QDir::cleanPath(m_startDir));
    m_currentDir = m_startDir;
}

QString TPickKaartForm::SelectedPath() const
{
    const QListWidgetItem *item = lbKaarten->currentItem();
    // In a Qt list an item can be current without being selected. Such an item counts as no
    // selection here, and the result is then empty.
    return item && item->isSelected() ? item->data(PathRole).toString() : QString();
}

bool TPickKaartForm::SelectPath(const QString &path)
{
    for (int i = 0; i < lbKaarten->count(); ++i) {
        // Compared with SamePath and not as plain strings, since the path may come from elsewhere,
        // such as the session's last opened card.
        if (CardLibrary::SamePath(lbKaarten->item(i)->data(PathRole).toString(), path)) {
            SelectRow(i);
            return true;
        }
    }
    return false;
}

void TPickKaartForm::SelectRow(int row)
{
    // A row outside the list is ignored, so callers can use SelectRow(0) on an empty folder
    // without testing first.
    if (row < 0 || row >= lbKaarten->count())
        return;
    lbKaarten->setCurrentRow(row);
    // SelectedPath asks for a selected item and not just a current one, so the selection is set
    // explicitly.
    lbKaarten->item(row)->setSelected(true);
    lbKaarten->scrollToItem(lbKaarten->item(row));
}

// Reads m_currentDir again and rebuilds the rows, leaving none selected. Callers must select a row
// and refresh the preview and buttons afterwards, because the list's signals are blocked while it
// is filled.
void TPickKaartForm::FillList()
{
    // Clearing and filling would otherwise emit currentRowChanged and run lbKaartenClick on a
    // half-built list.
    lbKaarten->blockSignals(true);
    lbKaarten->clear();
    QStringList entries;
    try {
        entries = CardLibrary::List(m_currentDir, Teacher());
    } catch (const TUtilsError &e) {
        // The folder went away (deleted elsewhere): the library's root.
        lbKaarten->blockSignals(false);
        ShowError(e.message());
        // When the root itself cannot be listed there is nowhere to fall back to: the list stays
        // empty and the window stays open. The signals were switched on again above, so this early
        // return does not leave the list silent.
        if (CardLibrary::IsRoot(m_currentDir) || !QFileInfo(CardLibrary::Root()).isDir()) {
            btBack->setEnabled(false);
            return;
        }
        m_currentDir = QDir::toNativeSeparators(CardLibrary::Root());
        // Second attempt, now in the root. If that fails too, entries stays empty and the code
        // below simply shows an empty list, without a second message.
        lbKaarten->blockSignals(true);
        try {
            entries = CardLibrary::List(m_currentDir, Teacher());
        } catch (const TUtilsError &) {
        }
    }
    for (const QString &path : entries) {
        // Giving the list as parent appends the item and makes the list its owner; clear() deletes
        // it later.
        auto *item = new QListWidgetItem(CardLibrary::DisplayName(path), lbKaarten);
        item->setData(PathRole, path);
        item->setToolTip(CardLibrary::DisplayName(path));
    }
    lbKaarten->setCurrentRow(-1);
    lbKaarten->blockSignals(false);
    // Set here as well as in EnableButtons, because EnableButtons returns at once for pupils and
    // they need the way back too.
    btBack->setEnabled(!CardLibrary::IsRoot(m_currentDir));
}

void TPickKaartForm::EnableButtons()
{
    if (!Teacher())
        return;
    const bool root = CardLibrary::IsRoot(m_currentDir);
    const QString selected = SelectedPath();
    btBack->setEnabled(!root);
    // The library's layout is kept by these rules: new folders are made in the root only, and
    // cards are copied and pasted only in the folders below it.
    btNewMap->setEnabled(root);
    // Depends on there being entries, not on a selection; btDeleteClick itself does nothing when
    // no row is selected.
    btDelete->setEnabled(lbKaarten->count() > 0);
    btCopyKaart->setEnabled(!root && !selected.isEmpty() && QFileInfo(selected).suffix().toLower() == QLatin1String("tk"));
    btPasteKaart->setEnabled(!root && QFileInfo::exists(CardClipboardPath()));
}

void TPickKaartForm::lbKaartenClick()
{
    if (Teacher())
        EnableButtons();
    const QString path = SelectedPath();
    // With nothing selected the earlier name is kept, so ChosenName() can still hold a name from a
    // folder that was left.
    if (!path.isEmpty())
        m_chosenName = QFileInfo(path).fileName();
    ShowPreview();
}

void TPickKaartForm::ShowPreview()
{
    const QString path = SelectedPath();
    lbPreviewName->setText(path.isEmpty() ? QString() : CardLibrary::DisplayName(path));
    if (path.isEmpty() || CardLibrary::KindOf(path) == CardLibrary::TEntryKind::Folder) {
        // The order matters: a QLabel shows either a picture or a text, and setting one drops the
        // other. Clearing the picture after setText would erase the text again.
        imPreview->setPixmap(QPixmap());
        imPreview->setText(path.isEmpty() ? QString() : QStringLiteral("map"));
        return;
    }
    // A null image is taken as not ready yet. The dots stand in until PreviewReady brings the
    // picture.
    const QImage img = m_previews->Request(path);
    if (img.isNull()) {
        imPreview->setPixmap(QPixmap());
        imPreview->setText(QStringLiteral("…"));
    } else {
        imPreview->setPixmap(QPixmap::fromImage(img));
    }
}

void TPickKaartForm::PreviewReady(const QString &path, const QImage &image)
{
    // The user may have moved on while the picture was being made. A picture for another entry
    // than the one selected now is dropped, or it would appear above the wrong name.
    if (!CardLibrary::SamePath(path, SelectedPath()))
        return;
    if (image.isNull()) {
        imPreview->setText(QStringLiteral("geen voorbeeld"));
        return;
    }
    imPreview->setPixmap(QPixmap::fromImage(image));
}

QImage TPickKaartForm::Preview() const
{
    const QPixmap pm = imPreview->pixmap();
    return pm.isNull() ? QImage() : pm.toImage();
}

void TPickKaartForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first show sets up the list; a later show of the same window keeps the folder and the
    // selection.
    if (m_shown)
        return;
    m_shown = true;
    // Without a visible parent to be placed over, the window is centred on the primary screen.
    // With 1920 by 1040 available, the centre (959, 519) minus the window's own (291, 193) puts
    // its top left corner at (668, 326).
    if (!parentWidget() || !parentWidget()->isVisible()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    FillList();
    const QString last = m_session ? m_session->LastOpenedCard() : QString();
    // The last card is found only when it lies in the folder now listed; the folder is not changed
    // to reach it. Otherwise the first row is taken.
    if (last.isEmpty() || !SelectPath(last))
        SelectRow(0);
    lbKaartenClick();
    EnableButtons();
    lbKaarten->setFocus();
}

void TPickKaartForm::Choose()
{
    if (lbKaarten->count() == 0) {
        // Left open: a name from an earlier folder would name a card that is
        // not in this one.
        SayPupil(QStringLiteral("Kies een taalkaart"), QStringLiteral("Deze map is leeg."));
        return;
    }
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    // A folder is opened in the same window and the dialog goes on; only a card or tab page ends
    // it with a chosen path.
    if (CardLibrary::KindOf(path) == CardLibrary::TEntryKind::Folder) {
        m_currentDir = QDir::toNativeSeparators(path);
        FillList();
        SelectRow(0);
        lbKaartenClick();
    } else {
        m_chosenPath = path;
        m_chosenName = QFileInfo(path).fileName();
        accept(); // done() keeps it as the last opened card
    }
    EnableButtons();
}

void TPickKaartForm::btHomeClick()
{
    m_currentDir = QDir::toNativeSeparators(CardLibrary::Root());
    FillList();
    SelectRow(0);
    lbKaartenClick();
    EnableButtons();
}

void TPickKaartForm::btBackClick()
{
    if (CardLibrary::IsRoot(m_currentDir))
        return;
    // Remembered so that the folder just left is the selected row in its parent, and the user sees
    // where they came from.
    const QString left = m_currentDir;
    // QFileInfo takes the last part as a file name, so absolutePath() is the parent folder. With a
    // trailing separator it would return the folder itself and the button would not move.
    m_currentDir = QDir::toNativeSeparators(QFileInfo(m_currentDir).absolutePath());
    if (!CardLibrary::IsInside(m_currentDir))
        m_currentDir = QDir::toNativeSeparators(CardLibrary::Root());
    FillList();
    if (!SelectPath(left))
        SelectRow(0);
    lbKaartenClick();
    EnableButtons();
}

void TPickKaartForm::btNewMapClick()
{
    if (!Teacher())
        return;
    // The folder is made in the root, whatever folder is listed. EnableButtons allows the button
    // only in the root, so the new folder then appears in the refilled list.
    const QString path = askNewEntryPath(
        {QStringLiteral("Nieuwe map"), QStringLiteral("Wat wordt de naam voor de nieuwe map?"), QStringLiteral("Nieuwe map"),
         QStringLiteral("Deze map bestaat al, kies een andere naam.")},
        CardLibrary::Root(), false);
    if (path.isEmpty())
        return;
    QString error;
    if (!CardLibrary::MakeFolder(path, &error)) {
        ShowError(error);
        return;
    }
    FillList();
    if (!SelectPath(path))
        SelectRow(0);
    lbKaartenClick();
    EnableButtons();
}

void TPickKaartForm::btDeleteClick()
{
    if (!Teacher())
        return;
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    const int row = lbKaarten->currentRow();
    // Refuses to delete what the card panel has open: the tab page, the card, or the folder that
    // directly holds the card. Without a document these tests are skipped.
    if (m_document) {
        const QString tabPage = m_document->TabPageFileName();
        const QString cardFile = m_document->CardFileName();
        if (!tabPage.isEmpty() && CardLibrary::SamePath(path, tabPage)) {
            SayPupil(QStringLiteral("Verwijderen taalkaart"),
                     QStringLiteral("Deze tabpagina is nu geopend, u kunt deze niet verwijderen."));
            return;
        }
        if (!cardFile.isEmpty() && CardLibrary::SamePath(path, cardFile)) {
            SayPupil(QStringLiteral("Verwijderen taalkaart"),
                     QStringLiteral("Deze taalkaart is nu geopend, u kunt deze niet verwijderen."));
            return;
        }
        if (!cardFile.isEmpty() && CardLibrary::SamePath(path, QFileInfo(cardFile).absolutePath())) {
            SayPupil(QStringLiteral("Verwijderen map"),
                     QStringLiteral("Deze map is nu geopend, u kunt deze niet verwijderen."));
            return;
        }
    }
    const CardLibrary::TEntryKind kind = CardLibrary::KindOf(path);
    const QString prompt = kind == CardLibrary::TEntryKind::Card      ? QStringLiteral("Wilt u deze taalkaart verwijderen?")
                           : kind == CardLibrary::TEntryKind::TabPage ? QStringLiteral("Wilt u deze tabpagina verwijderen?")
                                                                      : QStringLiteral("Wilt u deze map verwijderen?");
    if (AskYesNo(QStringLiteral("Verwijderen"), prompt) != TAskAnswer::Yes)
        return;
    QString error;
    const bool ok = CardLibrary::DeleteEntry(path, &error);
    // Refilled before a failure is reported, so the list behind the message shows what is really
    // on the disk.
    FillList();
    if (!ok)
        ShowError(error);
    if (lbKaarten->count() > 0) {
        // The same row number now holds the next entry. After the last of five entries, row 4, is
        // deleted, four remain and the minimum gives row 3, the new last one.
        SelectRow(qMin(row, lbKaarten->count() - 1));
        lbKaartenClick();
    } else {
        ShowPreview();
    }
    EnableButtons();
}

void TPickKaartForm::btCopyKaartClick()
{
    if (!Teacher())
        return;
    const QString path = SelectedPath();
    if (path.isEmpty() || CardLibrary::KindOf(path) != CardLibrary::TEntryKind::Card)
        return;
    QString error;
    if (!CardLibrary::CopyToClipboard(path, &error))
        ShowError(error);
    // Plakken depends on the clipboard file, which may have just come into being, so the buttons
    // are looked at again.
    EnableButtons();
}

void TPickKaartForm::btPasteKaartClick()
{
    if (!Teacher() || CardLibrary::IsRoot(m_currentDir))
        return;
    const QString path = askNewEntryPath(
        {QStringLiteral("Naam taalkaart"), QStringLiteral("Wat wordt de nieuwe naam van de taalkaart?"),
         QStringLiteral("Nieuwe naam"), QStringLiteral("Deze naam bestaat al, kies een andere naam.")},
        m_currentDir, true);
    if (path.isEmpty())
        return;
    QString error;
    if (!CardLibrary::PasteFromClipboard(path, &error)) {
        ShowError(error);
        return;
    }
    FillList();
    if (SelectPath(path))
        lbKaartenClick();
    EnableButtons();
}

// QDialog's accept() and reject() both end here, so a cancelled window also sets the session's
// last opened card. With nothing selected the session keeps the earlier one.
void TPickKaartForm::done(int result)
{
    // The selected entry, whatever it is, is where the next picker starts.
    const QString selected = SelectedPath();
    if (lbKaarten->count() > 0 && !selected.isEmpty() && m_session)
        m_session->SetLastOpenedCard(selected);
    QDialog::done(result);
}

bool TPickKaartForm::eventFilter(QObject *watched, QEvent *event)
{
    // The window has no title bar: it is moved by its top bar.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_dragging = true;
            // The offset from the window's corner to the mouse stays fixed during the drag.
            // Pressed at (500, 210) with the window at (450, 200) it is (50, 10); with the mouse
            // at (520, 240) the window moves to (470, 230).
            m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
    } else if (event->type() == QEvent::MouseMove && m_dragging) {
        auto *me = static_cast<QMouseEvent *>(event);
        move(me->globalPosition().toPoint() - m_dragOffset);
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
        m_dragging = false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
