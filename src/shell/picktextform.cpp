/*
 * Lets the user browse folders and pick an .rtf text, following shortcuts on the way.
 * SetStartFolder must succeed before there is anything to choose; it and each later move go
 * through setCurrentFolder, which calls fill to rebuild the list and set the buttons. The rows
 * carry their path and a folder flag, which Choose uses to enter a folder or to accept the dialog
 * with m_chosenFile set. Teacher mode decides who may leave the start folder, through mayEnter and
 * the button states.
 */
#include "shell/picktextform.h"

#include "core/messages.h"
#include "core/toolicons.h"
#include "core/utils.h"
#include "platform/installfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Shared by the delegate, the item size hints, the icon scaling and the minimum height of the
// list, so these stay in step.
constexpr int kRowHeight = 24;
// The path of the entry itself, with a shortcut left unresolved, so that deleting acts on the
// shortcut and not on its target.
constexpr int kPathRole = Qt::UserRole;
// True for a shortcut to a folder as well, because fill tests the target.
constexpr int kFolderRole = Qt::UserRole + 1;

bool isShortcut(const QString &path)
{
    return path.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive);
}

// What a shortcut points to, else the path itself.
QString target(const QString &path)
{
    if (!isShortcut(path))
        return path;
    // A shortcut that cannot be resolved keeps its own path; fill then finds neither a folder nor
    // an .rtf name and leaves it out of the list.
    const QString t = ResolveShortcut(path);
    return t.isEmpty() ? path : t;
}

// A picker icon of the installation (purple transparent), else a drawn one.
QPixmap loadIcon(const QString &rel, const QString &fallback)
{
    QImage image;
    if (LoadPicture(InstallPath(rel), image)) {
        // The loop below reads a scan line as QRgb values and writes transparency, which needs 32
        // bits a pixel with an alpha channel.
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb purple = qRgb(0xff, 0x00, 0xff);
        const QRgb darkPurple = qRgb(0x80, 0x00, 0x80);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Alpha is forced to opaque for the comparison, so only the colour decides.
                const QRgb c = line[x] | 0xff000000;
                if (c == purple || c == darkPurple)
                    line[x] = 0;
            }
        }
        QPixmap p = QPixmap::fromImage(image);
        // Icons higher than 22 pixels are scaled down to that, smaller ones stay as they are. The
        // purple must be gone by now, as smooth scaling would blend it into the edges.
        if (p.height() > kRowHeight - 2)
            p = p.scaledToHeight(kRowHeight - 2, Qt::SmoothTransformation);
        return p;
    }
    return ToolIcon(fallback, kRowHeight - 4).pixmap(kRowHeight - 4, kRowHeight - 4);
}

// Rows: the selection blended over the background, the icon 4 pixels from
// the left, the name 9 pixels right of it, both centred vertically.
class TPickDelegate : public QStyledItemDelegate
{
public:
    // The pixmaps are borrowed, not copied: they must exist for as long as rows are painted.
    TPickDelegate(const QPixmap *text, const QPixmap *folder, QObject *parent)
        : QStyledItemDelegate(parent), m_text(text), m_folder(folder)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {200, kRowHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        p->fillRect(r, option.palette.base());
        if (option.state & QStyle::State_Selected) {
            // At alpha 110 of 255 the highlight is a light tint, so the text can keep its normal
            // colour on a selected row.
            QColor sel = option.palette.highlight().color();
            sel.setAlpha(110);
            p->fillRect(r, sel);
        }
        const QPixmap &icon = index.data(kFolderRole).toBool() ? *m_folder : *m_text;
        // A pixmap's size is in device pixels; dividing by the ratio gives the logical size in
        // which the row is laid out.
        const int iconW = int(icon.width() / icon.devicePixelRatio());
        const int iconH = int(icon.height() / icon.devicePixelRatio());
        p->drawPixmap(r.left() + 4, r.top() + (r.height() - iconH) / 2, icon);
        p->setFont(option.font);
        p->setPen(option.palette.text().color());
        // The width leaves 4 pixels free at the right. With a 22 pixel icon in a row 300 wide, the
        // text starts at 35 and is 261 wide, so it ends at 296.
        const QRect textRect(r.left() + 4 + iconW + 9, r.top(), r.width() - iconW - 17, r.height());
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    }

private:
    const QPixmap *m_text;
    const QPixmap *m_folder;
};

} // namespace

TPickTextForm::TPickTextForm(const QString &firstName, bool teacher, QWidget *parent)
    : TPupilDialog(parent)
    , m_teacher(teacher)
{
    setObjectName(QStringLiteral("TPickTextForm"));
    setCaption(firstName.isEmpty() ? QStringLiteral("teksten") : QStringLiteral("teksten van ") + firstName);
    // The folder at which fill switches the back button off.
    m_usersFolder = QDir::cleanPath(InstallPath(QStringLiteral("\\gebruikers")));
    m_textIcon = loadIcon(QStringLiteral("\\standaard\\systeem\\werkkaart1.bmp"), QStringLiteral("new"));
    m_folderIcon = loadIcon(QStringLiteral("\\standaard\\systeem\\map.bmp"), QStringLiteral("open"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(lbCaption);
    lbPrompt->hide();
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 14);
    body->setSpacing(10);
    outer->addLayout(body);

    auto *top = new QHBoxLayout;
    btHome = makeButton(QStringLiteral("Start"));
    btHome->setObjectName(QStringLiteral("btHome"));
    btBack = makeButton(QStringLiteral("Vorige map"));
    btBack->setObjectName(QStringLiteral("btBack"));
    btDelete = makeButton(QStringLiteral("Verwijder"));
    btDelete->setObjectName(QStringLiteral("btDelete"));
    for (QPushButton *b : {btHome, btBack, btDelete}) {
        // A button that cannot be used now looks it.
        b->setStyleSheet(QStringLiteral("QPushButton:disabled { background: #ece6d6; color: #a8a294;"
                                        " border: 2px solid #c9c2b0; }"));
        // Otherwise one of these buttons would take over Enter from OK while it has the focus.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch(1);
    body->addLayout(top);

    lbTexts = new QListWidget(this);
    lbTexts->setObjectName(QStringLiteral("ListBox2"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    lbTexts->setFont(f);
    lbTexts->setStyleSheet(QStringLiteral("QListWidget { font-family: Tahoma; font-size: 15px; background: white;"
                                           " border: 2px solid #1f5a99; border-radius: 6px; }"));
    // The delegate gets the addresses of the two icon members, which were loaded above.
    lbTexts->setItemDelegate(new TPickDelegate(&m_textIcon, &m_folderIcon, lbTexts));
    lbTexts->setUniformItemSizes(true);
    lbTexts->setMinimumSize(460, kRowHeight * 12 + 6);
    body->addWidget(lbTexts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btOk = makeButton(QStringLiteral("OK"));
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = makeButton(QStringLiteral("Annuleren"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    body->addLayout(buttons);

    connect(btOk, &QPushButton::clicked, this, &TPickTextForm::Choose);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through Choose and not accept(), so a double click on a folder opens it and keeps the
    // dialog up.
    connect(lbTexts, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(btHome, &QPushButton::clicked, this, &TPickTextForm::GoHome);
    connect(btBack, &QPushButton::clicked, this, &TPickTextForm::GoBack);
    connect(btDelete, &QPushButton::clicked, this, &TPickTextForm::DeleteSelected);
}

QString TPickTextForm::ShownName(const QString &path)
{
    // Removes the shortcut ending but keeps the rest: "brief.rtf.lnk" is shown as "brief.rtf".
    QString name = QFileInfo(path).fileName();
    name.remove(QStringLiteral(".lnk"), Qt::CaseInsensitive);
    return name;
}

// On failure the start folder, the current folder and the list stay as they were.
bool TPickTextForm::SetStartFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan de map \"%1\" niet vinden.").arg(folder));
        return false;
    }
    m_startFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    setCurrentFolder(m_startFolder);
    return true;
}

// Does not ask mayEnter; a caller must have settled that the user may go there.
void TPickTextForm::setCurrentFolder(const QString &folder)
{
    m_currentFolder = QDir::cleanPath(folder);
    fill();
}

bool TPickTextForm::mayEnter(const QString &folder) const
{
    // The canonical path has links and ".." resolved, and is empty when the folder does not exist,
    // which is refused for teachers too.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        return false;
    if (m_teacher)
        return true;
    // A pupil stays inside the start folder, also through links.
    const QString root = QFileInfo(m_startFolder).canonicalFilePath();
    // The added slash keeps out neighbours that merely begin alike: with root "/g/jan", "/g/jan/a"
    // is allowed and "/g/jantje" is not.
    return real == root || real.startsWith(root + u'/');
}

QStringList TPickTextForm::Items() const
{
    QStringList items;
    for (int i = 0; i < lbTexts->count(); ++i)
        items << lbTexts->item(i)->data(kPathRole).toString();
    return items;
}

bool TPickTextForm::SelectName(const QString &shownName)
{
    // The comparison is case-sensitive and the first match wins; without a match the selection
    // stays as it was.
    for (int i = 0; i < lbTexts->count(); ++i)
        if (lbTexts->item(i)->text() == shownName) {
            lbTexts->setCurrentRow(i);
            return true;
        }
    return false;
}

void TPickTextForm::fill(int selectRow)
{
    lbTexts->clear();
    QStringList found;
    // After an error the user is told and the method goes on with what was found, so the list and
    // the buttons still match each other.
    try {
        ListFiles(m_currentFolder, found, false,
                  [](const QString &name, const QFileInfo &info, TListStage stage, bool &) {
                      if (stage != TListStage::Entry || name == QLatin1String(".") || name == QLatin1String(".."))
                          return false;
                      // Judged by its target, so a shortcut to a text or folder is listed under
                      // the shortcut's own name.
                      const QFileInfo real(target(info.absoluteFilePath()));
                      if (real.isDir())
                          return true;
                      return real.fileName().endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive);
                  });
    } catch (const TUtilsError &e) {
        SayPupil(QStringLiteral("Openen"), e.message());
    }
    // Folders first, then texts, each by name.
    std::stable_sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        // Shortcuts sort with the kind they point to. Folder "z", "b.rtf" and "A.rtf" come out as
        // "z", "A.rtf", "b.rtf".
        const bool da = QFileInfo(target(a)).isDir(), db = QFileInfo(target(b)).isDir();
        if (da != db)
            return da;
        return ShownName(a).compare(ShownName(b), Qt::CaseInsensitive) < 0;
    });
    for (const QString &path : found) {
        auto *item = new QListWidgetItem(ShownName(path), lbTexts);
        item->setData(kPathRole, QDir::cleanPath(path));
        item->setData(kFolderRole, QFileInfo(target(path)).isDir());
        item->setSizeHint(QSize(200, kRowHeight));
    }
    // The wanted row is clamped to the new list: after row 4 of five entries is deleted, four
    // remain and row 3 is selected.
    if (lbTexts->count() > 0)
        lbTexts->setCurrentRow(qBound(0, selectRow, lbTexts->count() - 1));

    btDelete->setEnabled(lbTexts->count() > 0);
    btHome->setEnabled(m_teacher);
    // Going up ends at the users folder, compared without regard to case, or at the file system
    // root when the start lay elsewhere.
    btBack->setEnabled(m_teacher && m_currentFolder.compare(m_usersFolder, Qt::CaseInsensitive) != 0
                       && !QDir(m_currentFolder).isRoot());
}

void TPickTextForm::Choose()
{
    QListWidgetItem *item = lbTexts->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!item || !item->isSelected()) {
        ShowInformation(QStringLiteral("Informatie"), QStringLiteral("Maak een keuze of klik op Annuleren."));
        return;
    }
    const QString path = item->data(kPathRole).toString();
    if (item->data(kFolderRole).toBool()) {
        if (mayEnter(path))
            setCurrentFolder(path);
        else
            SayPupil(QStringLiteral("Openen"), QStringLiteral("Deze map kun je niet openen."));
        return;
    }
    // Resolved here, so the result is the text itself and not the shortcut; it must be set before
    // accept() ends the dialog.
    m_chosenFile = target(path);
    accept();
}

void TPickTextForm::GoHome()
{
    if (m_teacher)
        setCurrentFolder(m_startFolder);
}

void TPickTextForm::GoBack()
{
    // The button state set by fill serves as the rule, so a direct call obeys the same limits as a
    // click.
    if (!btBack->isEnabled())
        return;
    // setCurrentFolder has cleaned the path of a trailing slash, with which absolutePath() would
    // give the same folder again.
    setCurrentFolder(QFileInfo(m_currentFolder).absolutePath());
}

void TPickTextForm::DeleteSelected()
{
    QListWidgetItem *item = lbTexts->currentItem();
    if (!item)
        return;
    const int row = lbTexts->row(item);
    const QString path = item->data(kPathRole).toString();
    const QFileInfo info(path);
    const bool folder = item->data(kFolderRole).toBool();
    if (AskYesNo(QStringLiteral("Verwijderen"), folder ? QStringLiteral("Wilt u deze map verwijderen?")
                                                      : QStringLiteral("Wilt u deze tekst verwijderen?"))
        != TAskAnswer::Yes)
        return;
    // A real folder is the one case that needs the whole tree deleted; links, shortcuts and texts
    // are single files.
    bool ok;
    // A link goes, never what it points to.
    if (info.isSymLink() || isShortcut(path) || !folder)
        ok = QFile::remove(path);
    else
        ok = DeleteFolderTree(path, true);
    // No return here: a folder may be partly gone, and the refill below shows what is left.
    if (!ok)
        SayPupil(QStringLiteral("Verwijderen"),
                 QStringLiteral("Ik kan \"%1\" niet (helemaal) verwijderen.").arg(ShownName(path)));
    const int before = lbTexts->count();
    // Passing the old row selects the entry that moved up: with row 2 of five deleted, the former
    // row 3 is now selected.
    fill(row);
    // The last entry deleted: the one before it; else the one now there.
    if (lbTexts->count() < before && row >= lbTexts->count() && lbTexts->count() > 0)
        lbTexts->setCurrentRow(lbTexts->count() - 1);
}
