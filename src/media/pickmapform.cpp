/*
 * Lets the user choose a picture folder from a plain list, and builds the file dialog that holds a
 * pupil to the allowed picture folders. In the picker, the full path stored with each row is what
 * the handlers work on; creating or deleting a folder refills the list from disk and then sets the
 * selection and the buttons again. The pupil's dialog applies one containment test at several
 * moments: to the start folder, to the listed rows, when a folder is entered, and to the file that
 * comes back.
 */
#include "media/pickmapform.h"

#include "core/messages.h"
#include "core/names.h"
#include "core/session.h"
#include "media/trash.h"
#include "platform/installfolder.h"

#include <QBitmap>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

bool isDriveRoot(const QString &item)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]:\\\\$"));
    return re.match(item).hasMatch();
}

// A picture of the installation's system folder with purple as its
// transparent colour; a drawn folder when the file is missing.
QIcon systemIcon(const QString &file, bool drive)
{
    QImage img(InstallPath(QStringLiteral("\\standaard\\systeem\\") + file));
    if (!img.isNull()) {
        QPixmap pm = QPixmap::fromImage(img);
        pm.setMask(pm.createMaskFromColor(QColor(0xff, 0x00, 0xff)));
        return QIcon(pm);
    }
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
    if (drive) {
        p.setBrush(QColor(0xc0, 0xc0, 0xc8));
        p.drawRoundedRect(QRectF(2, 7, 18, 9), 2, 2);
    } else {
        p.setBrush(QColor(0xf5, 0xc8, 0x42));
        p.drawRoundedRect(QRectF(2, 4, 8, 5), 1, 1);
        p.drawRoundedRect(QRectF(2, 6, 18, 13), 2, 2);
    }
    return QIcon(pm);
}

} // namespace

// The help host is kept as a reference, so it must outlive the dialog. The session is a guarded
// pointer and may be null, which leaves the teacher's buttons disabled.
TPickMapForm::TPickMapForm(const QString &startFolder, TSession *session, THelpHost &help, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_start(QDir::toNativeSeparators(startFolder))
    , m_session(session)
    , m_help(help)
{
    setObjectName(QStringLiteral("PickMapForm"));
    setWindowTitle(QStringLiteral("kies een map"));
    setStyleSheet(QStringLiteral("#PickMapForm { background: #f4f6f8; border: 2px solid #1e903c; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 8);
    auto *title = new QLabel(QStringLiteral("kies een map"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(28);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("background: #1e903c; color: white;"));
    v->addWidget(title);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 4, 8, 0);
    btNewMap = new QPushButton(QStringLiteral("Nieuw"), this);
    btNewMap->setObjectName(QStringLiteral("btNewMap"));
    btDelete = new QPushButton(QStringLiteral("Verwijder"), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    btHelp = new QPushButton(QStringLiteral("Help"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    top->addWidget(btNewMap);
    top->addWidget(btDelete);
    top->addStretch(1);
    top->addWidget(btHelp);
    v->addLayout(top);

    lbFolders = new QListWidget(this);
    lbFolders->setObjectName(QStringLiteral("ListBox2"));
    lbFolders->setUniformItemSizes(true);
    lbFolders->setIconSize(QSize(22, 22));
    QFont lf = lbFolders->font();
    lf.setPointSizeF(lf.pointSizeF() * 1.15);
    lbFolders->setFont(lf);
    auto *lw = new QHBoxLayout;
    lw->setContentsMargins(8, 0, 8, 0);
    lw->addWidget(lbFolders);
    v->addLayout(lw, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    bottom->addStretch(1);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    bottom->addWidget(btOK);
    bottom->addWidget(btCancel);
    v->addLayout(bottom);

    connect(btNewMap, &QPushButton::clicked, this, &TPickMapForm::btNewMapClick);
    connect(btDelete, &QPushButton::clicked, this, &TPickMapForm::btDeleteClick);
    connect(btHelp, &QPushButton::clicked, this, [this] { m_help.ShowHelp(QStringLiteral("OpenMap")); });
    connect(btOK, &QPushButton::clicked, this, &TPickMapForm::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbFolders, &QListWidget::itemClicked, this, &TPickMapForm::UpdateButtons);
    connect(lbFolders, &QListWidget::currentRowChanged, this, &TPickMapForm::UpdateButtons);
    connect(lbFolders, &QListWidget::itemDoubleClicked, this, &TPickMapForm::btOKClick);

    resize(360, 420);
    // The size is set just before, since rect() supplies half the width and height: at 360 by 420
    // the window's corner goes 179 pixels left of and 209 above the screen's centre.
    if (const QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    FillList();
    if (lbFolders->count() > 0)
        lbFolders->setCurrentRow(0);
    UpdateButtons();
}

// Clearing the list destroys its items, so a caller must copy what it needs from an item before
// this call and choose a row afterwards.
void TPickMapForm::FillList()
{
    lbFolders->clear();
    const QDir dir(m_start);
    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : subs) {
        // The program's working folders (and the temporary folder of a card
        // import that was cut short) are no place to choose.
        if (names::IsWorkingFolder(fi.absoluteFilePath()))
            continue;
        const QString path = QDir::toNativeSeparators(fi.absoluteFilePath());
        auto *item = new QListWidgetItem(lbFolders);
        const bool drive = isDriveRoot(path);
        // The label drops the last extension, so dieren.oud shows as dieren; a name such as .oud
        // has nothing before its dot and is shown whole. The full path therefore travels in
        // UserRole, and the handlers read that and not the text.
        item->setText(drive ? path : fi.completeBaseName().isEmpty() ? fi.fileName() : fi.completeBaseName());
        item->setIcon(systemIcon(drive ? QStringLiteral("harddisk.bmp") : QStringLiteral("map.bmp"), drive));
        item->setData(Qt::UserRole, path);
        item->setSizeHint(QSize(0, 24));
    }
}

void TPickMapForm::UpdateButtons()
{
    const bool teacher = m_session && (m_session->TeacherMode() || m_session->CardEditMode());
    btNewMap->setEnabled(teacher);
    const QListWidgetItem *item = lbFolders->currentItem();
    btDelete->setEnabled(teacher && item && item->data(Qt::UserRole).toString().size() > 3);
}

void TPickMapForm::btOKClick()
{
    UpdateButtons();
    const QListWidgetItem *item = lbFolders->currentItem();
    if (!item) {
        Inform(QStringLiteral("Maak een keuze of klik op Annuleren."));
        return;
    }
    const QString path = item->data(Qt::UserRole).toString();
    // Rebuilds the path from the start folder and the row's own name: start C:\werk and row
    // C:\werk\dieren give C:\werk\dieren. A drive root has no file name to append, so it is passed
    // on as it is.
    m_result = isDriveRoot(path) ? path
                                 : QDir::toNativeSeparators(QDir(m_start).filePath(QFileInfo(path).fileName()));
    accept();
}

void TPickMapForm::btNewMapClick()
{
    QString name = AskPupil(QStringLiteral("Nieuwe map"), QStringLiteral("Wat wordt de naam voor de nieuwe map?"),
                            QString());
    name = name.trimmed();
    if (name == QLatin1String("-") || name.isEmpty())
        return;
    // A folder name, never a path: the name rule of every typed name.
    QString problem = names::CheckName(name);
    if (problem.isEmpty())
        problem = names::CheckNewPath(m_start, name, true);
    if (!problem.isEmpty()) {
        SayPupil(QStringLiteral("Nieuwe map"), problem);
        return;
    }
    const QString path = QDir::toNativeSeparators(QDir(m_start).filePath(name));
    // Asked before mkpath, because mkpath also reports success for a folder that already exists.
    if (names::NameTaken(m_start, name)) {
        SayPupil(QStringLiteral("Nieuwe map"), QStringLiteral("Deze map bestaat al, kies een andere naam."));
        return;
    }
    if (!QDir().mkpath(path)) {
        ShowError(QStringLiteral("Ik kan de map %1 niet maken.").arg(path));
        return;
    }
    // The list is sorted, so the new folder can land anywhere; its row is found again by its
    // stored path.
    FillList();
    for (int i = 0; i < lbFolders->count(); ++i) {
        if (lbFolders->item(i)->data(Qt::UserRole).toString() == path)
            lbFolders->setCurrentRow(i);
    }
    UpdateButtons();
}

void TPickMapForm::btDeleteClick()
{
    // The row number and the path are copied now, because FillList destroys the item they come
    // from.
    const int row = lbFolders->currentRow();
    const QListWidgetItem *item = lbFolders->currentItem();
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    if (!QFileInfo(path).isDir())
        return;
    if (AskYesNo(QStringLiteral("Verwijderen map"), QStringLiteral("Wilt u deze map verwijderen?")) != TAskAnswer::Yes)
        return;
    QString error;
    if (!MoveToTrashOrDelete(path, &error))
        ShowError(error);
    // The list is read again after a failure as well, so it shows what is on disk. The same row
    // number is then chosen, clamped to the end: deleting row 4 of rows 0 to 4 leaves 4 rows, and
    // min(4, 3) picks row 3.
    FillList();
    if (lbFolders->count() > 0)
        lbFolders->setCurrentRow(std::max(0, std::min(row, lbFolders->count() - 1)));
    UpdateButtons();
}

namespace {

// A folder or file as compared: links resolved where it exists, cleaned
// otherwise.
QString comparable(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, hence the second form. Cleaning
    // removes .. and doubled slashes, so that below can compare plain text.
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? fi.absoluteFilePath() : canonical);
}

constexpr Qt::CaseSensitivity kFileCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// True for the folder itself and for what lies under it; both arguments must have gone through
// comparable. The slash test stops a shared prefix from counting: /plaatjes2 starts with
// /plaatjes, but the character at index 9 is a 2 and not a slash. A root such as / already ends in
// its slash, so there the next character is not tested.
bool below(const QString &path, const QString &folder)
{
    return path.compare(folder, kFileCase) == 0
        || (path.startsWith(folder, kFileCase) && path.size() > folder.size()
            && (folder.endsWith(u'/') || path.at(folder.size()) == u'/'));
}

// The file list of the pupil's dialog shows only what lies in a root, and
// the folders on the way to one.
class TPupilPictureFilter : public QSortFilterProxyModel
{
public:
    TPupilPictureFilter(const QStringList &roots, QObject *parent)
        : QSortFilterProxyModel(parent)
    {
        for (const QString &r : roots)
            m_roots << comparable(r);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QString path = comparable(files->filePath(files->index(row, 0, parent)));
        // Both directions are tested. With root /s/plaatjes, /s/plaatjes/dieren lies below the
        // root, and /s passes because the root lies below it; /s/data fails both ways and is
        // hidden.
        for (const QString &root : m_roots)
            if (below(path, root) || below(root, path))
                return true;
        return false;
    }

private:
    QStringList m_roots;
};

} // namespace

// The shared folder goes last and is always present; MakePupilPictureDialog takes it with last()
// when the pupil's own folder is not on disk.
QStringList PupilPictureRoots(const QString &pupilPictures)
{
    QStringList roots;
    if (!pupilPictures.isEmpty())
        roots << QDir::toNativeSeparators(pupilPictures);
    roots << InstallPath(QStringLiteral("\\plaatjes"));
    return roots;
}

// An empty path is inside nothing, and empty entries in folders are skipped, so an unset folder
// opens up no place.
bool IsInsideFolders(const QString &path, const QStringList &folders)
{
    if (path.isEmpty())
        return false;
    const QString p = comparable(path);
    for (const QString &f : folders)
        if (!f.isEmpty() && below(p, comparable(f)))
            return true;
    return false;
}

QFileDialog *MakePupilPictureDialog(QWidget *parent, const QString &caption, const QString &startFolder,
                                    const QString &pupilPictures, const QString &filter)
{
    const QStringList roots = PupilPictureRoots(pupilPictures);
    const QString home = QFileInfo(pupilPictures).isDir() ? pupilPictures : roots.last();
    const QString start = IsInsideFolders(startFolder, roots) && QFileInfo(startFolder).isDir() ? startFolder : home;
    auto *dialog = new QFileDialog(parent, caption, start, filter);
    // The proxy model works with Qt's own dialog; a platform dialog would take no notice of it and
    // list other folders as well.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setProxyModel(new TPupilPictureFilter(roots, dialog));
    QList<QUrl> side;
    for (const QString &r : roots)
        if (QFileInfo(r).isDir())
            side << QUrl::fromLocalFile(QDir::fromNativeSeparators(r));
    dialog->setSidebarUrls(side);
    // Covers folders reached without the filtered list, such as a typed path. The roots and home
    // are captured by value because this function has returned by the time the signal comes.
    QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, [dialog, roots, home](const QString &folder) {
        if (!IsInsideFolders(folder, roots))
            dialog->setDirectory(home);
    });
    return dialog;
}

QString AskPupilPictureFile(QWidget *parent, const QString &caption, const QString &startFolder,
                            const QString &pupilPictures, const QString &filter)
{
    // Owned here although it has a parent, so the dialog goes at return instead of staying with
    // the parent until that is destroyed.
    std::unique_ptr<QFileDialog> dialog(MakePupilPictureDialog(parent, caption, startFolder, pupilPictures, filter));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    const QString file = dialog->selectedFiles().constFirst();
    if (!IsInsideFolders(file, PupilPictureRoots(pupilPictures))) {
        SayPupil(caption, QStringLiteral("Kies een plaatje uit je eigen plaatjes of uit de plaatjesmappen."));
        return QString();
    }
    return file;
}
