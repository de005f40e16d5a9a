/*
 * Keeps a sorted list of one folder's bmp and jpg files, shows them as thumbnails in a grid and
 * lets them be dragged out as copies. SetFolder replaces the whole listing; later changes on disk
 * reach Refresh through the watcher and a timer, and are merged in row by row. Painting drives the
 * loading: the delegate asks data(), which requests a missing thumbnail, and the loader's ready
 * signal makes that row repaint. The file list must stay in lessPath order, and the path-to-row
 * table must be rebuilt after rows change. The view derives its column count from the viewport
 * width, and the delegate's cells follow it.
 */
#include "media/picturemodel.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Folders with more files than this are watched as a folder only: a file
// rewritten in place then shows its new picture at the next listing.
constexpr int kMaxWatchedFiles = 1000;

// Time the first paint of a folder may spend reading cached thumbnails.
constexpr int kFirstPaintDiskMs = 60;

// Stops at one character, so "/" stays the root instead of becoming an empty path.
QString trimFolder(const QString &folder)
{
    QString path = folder;
    while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
        path.chop(1);
    return path;
}

// Names that differ only in case are ordered by the exact comparison, so two different paths never
// count as equal. Refresh needs this fixed order to merge two listings.
bool lessPath(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

QStringList PictureFilesOfFolder(const QString &folder, bool showAll)
{
    QStringList files;
    const QString path = trimFolder(folder);
    const QDir dir(path);
    // QDir takes an empty path as the working directory, so without this test an unset folder
    // would list the program's own directory.
    if (path.isEmpty() || !dir.exists())
        return files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &fi : entries) {
        // The suffix is what follows the last dot, in lower case: "FOTO.JPG" is listed,
        // "foto.jpeg" is not.
        const QString suffix = fi.suffix().toLower();
        if (suffix != QLatin1String("bmp") && suffix != QLatin1String("jpg"))
            continue;
        if (!showAll && fi.fileName().startsWith(u'_'))
            continue;
        // Paths are stored absolute and with native separators; RowOf converts its argument the
        // same way so that the two match.
        files << QDir::toNativeSeparators(fi.absoluteFilePath());
    }
    std::sort(files.begin(), files.end(), lessPath);
    return files;
}

QSize PictureDrawSize(const QSize &pictureSize, int columnWidth, int rowHeight)
{
    double fh = 1.0, fw = 1.0;
    if (pictureSize.height() > rowHeight)
        fh = double(rowHeight) / (pictureSize.height() + 10);
    if (pictureSize.width() > columnWidth)
        fw = double(columnWidth) / (pictureSize.width() + 10);
    const double f = std::min(fh, fw);
    // nearbyint rounds halves to even in the default rounding mode.
    return QSize(int(std::nearbyint(pictureSize.width() * f)), int(std::nearbyint(pictureSize.height() * f)));
}

// At least one column, also for a list narrower than a step, because ColumnWidth divides by this
// number.
int PictureColumns(int listWidth)
{
    return std::max(1, listWidth / TPictureView::ColumnStep);
}

// --- model -----------------------------------------------------------------

TPictureModel::TPictureModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(150);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TPictureModel::Refresh);
    // Starting a running timer restarts it, so a burst of changes, such as copying many files,
    // gives one Refresh 150 ms after the last signal.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_refreshTimer.start(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_refreshTimer.start(); });
    connect(&m_loader, &TThumbnailLoader::ready, this, &TPictureModel::thumbnailReady);
}

// Keeps the sorted order of PictureFilesOfFolder, on which the merge in Refresh depends. The
// modification time tells a rewritten file from an unchanged one.
QList<TPictureModel::TFile> TPictureModel::scan() const
{
    QList<TFile> files;
    for (const QString &p : PictureFilesOfFolder(m_folder, m_showAll))
        files.append(TFile{p, QFileInfo(p).lastModified().toSecsSinceEpoch()});
    return files;
}

void TPictureModel::SetFolder(const QString &folder, bool showAll)
{
    m_loader.ClearQueue();
    // The first paint of the folder shows every thumbnail the disk has.
    m_loader.AllowDiskMsOnce(kFirstPaintDiskMs);
    // Folder, files and row table change together inside the reset, so a view does not read new
    // rows against an old table.
    beginResetModel();
    m_folder = trimFolder(folder);
    m_showAll = showAll;
    m_files = scan();
    reindex();
    endResetModel();
    watch();
    QList<QPair<QString, qint64>> all;
    all.reserve(m_files.size());
    for (const TFile &f : std::as_const(m_files))
        all.append({f.path, f.mtime});
    m_loader.RequestLater(all);
    Q_EMIT refreshed();
}

// Drops the old watches and sets them anew. Qt stops watching a file that is removed or renamed,
// so a file replaced under the same name is watched again only because Refresh ends here. A folder
// that does not exist is not watched; it takes another SetFolder or Refresh to pick it up once it
// is there.
void TPictureModel::watch()
{
    // Qt prints a warning when it is given an empty path list, hence the tests before removing and
    // adding.
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return;
    m_watcher.addPath(m_folder);
    if (m_files.size() <= kMaxWatchedFiles) {
        QStringList paths;
        for (const TFile &f : std::as_const(m_files))
            paths << f.path;
        if (!paths.isEmpty())
            m_watcher.addPaths(paths);
    }
}

// Changes single rows instead of resetting the model, so the selection and scroll position can
// survive. With a, c, d listed and b, c, d on disk, the first loop removes a, the second inserts b
// at row 0 and leaves c and d alone. The row table is out of date until reindex, so code reacting
// to the row signals must not call RowOf.
void TPictureModel::Refresh()
{
    const QList<TFile> fresh = scan();
    // Rows that went, from the end so the row numbers ahead stay right.
    QHash<QString, qint64> freshTimes;
    for (const TFile &f : fresh)
        freshTimes.insert(f.path, f.mtime);
    for (int row = m_files.size() - 1; row >= 0; --row) {
        if (!freshTimes.contains(m_files.at(row).path)) {
            beginRemoveRows(QModelIndex(), row, row);
            m_loader.Forget(m_files.at(row).path);
            m_files.removeAt(row);
            endRemoveRows();
        }
    }
    // Rows that came, at their sorted place; rows whose file changed get a
    // new thumbnail.
    int row = 0;
    // What is left in m_files also occurs in fresh, in the same order, so one walk with a row that
    // only moves forward finds each place.
    for (const TFile &f : fresh) {
        while (row < m_files.size() && lessPath(m_files.at(row).path, f.path))
            ++row;
        if (row < m_files.size() && m_files.at(row).path == f.path) {
            if (m_files.at(row).mtime != f.mtime) {
                // The new time has to be stored before dataChanged: the repaint calls data(),
                // which looks the thumbnail up by path and time.
                m_files[row].mtime = f.mtime;
                m_loader.Forget(f.path);
                const QModelIndex i = index(row);
                Q_EMIT dataChanged(i, i);
            }
            ++row;
            continue;
        }
        beginInsertRows(QModelIndex(), row, row);
        m_files.insert(row, f);
        endInsertRows();
        ++row;
    }
    reindex();
    watch();
    Q_EMIT refreshed();
}

void TPictureModel::reindex()
{
    m_rows.clear();
    m_rows.reserve(m_files.size());
    for (int i = 0; i < m_files.size(); ++i)
        m_rows.insert(m_files.at(i).path, i);
}

QString TPictureModel::PathAt(int row) const
{
    return row >= 0 && row < m_files.size() ? m_files.at(row).path : QString();
}

// Accepts either separator style on Windows, but upper and lower case must match the stored path.
// Gives -1 for a file that is not listed.
int TPictureModel::RowOf(const QString &path) const
{
    return m_rows.value(QDir::toNativeSeparators(path), -1);
}

QStringList TPictureModel::Files() const
{
    QStringList l;
    for (const TFile &f : m_files)
        l << f.path;
    return l;
}

// Takes the row out at once without waiting for the watcher. The file itself is not touched here;
// if it still exists, the next Refresh lists it again.
void TPictureModel::RemoveFile(const QString &path)
{
    const int row = RowOf(path);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_loader.Forget(path);
    m_files.removeAt(row);
    endRemoveRows();
    reindex();
}

void TPictureModel::thumbnailReady(const QString &path)
{
    // A thumbnail can arrive after its file was removed or another folder was chosen; it then has
    // no row and is ignored.
    const int row = m_rows.value(path, -1);
    if (row < 0)
        return;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {Qt::DecorationRole, FullSizeRole, StateRole});
}

int TPictureModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

// Asking for the image, the full size or the state also starts loading a missing thumbnail, so
// cells that are painted request their own pictures.
QVariant TPictureModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const TFile &f = m_files.at(index.row());
    switch (role) {
    case PathRole:
        return f.path;
    case Qt::AccessibleTextRole:
        return QFileInfo(f.path).completeBaseName();
    case Qt::DecorationRole:
    case FullSizeRole:
    case StateRole: {
        TThumbnailLoader::TState state;
        const Thumbnails::TThumb t = m_loader.Lookup(f.path, f.mtime, &state);
        if (state == TThumbnailLoader::TState::Missing) {
            m_loader.Request(f.path, f.mtime);
            // Reported as loading straight away, so this paint already draws the waiting dots;
            // thumbnailReady brings the repaint.
            state = TThumbnailLoader::TState::Loading;
        }
        if (role == StateRole)
            return int(state);
        if (role == FullSizeRole)
            return t.fullSize;
        return t.image.isNull() ? QVariant() : QVariant(t.image);
    }
    default:
        return {};
    }
}

Qt::ItemFlags TPictureModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TPictureModel::mimeTypes() const
{
    return {QString::fromLatin1(kPictureMimeType), QStringLiteral("text/uri-list")};
}

// Carries one picture, the first index, in two forms: the path as UTF-8 under the program's own
// type, and a file URL that other programs understand. The caller owns the result, which is null
// when there is nothing to drag.
QMimeData *TPictureModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const QString path = PathAt(indexes.first().row());
    if (path.isEmpty())
        return nullptr;
    auto *m = new QMimeData;
    m->setData(QString::fromLatin1(kPictureMimeType), path.toUtf8());
    m->setUrls({QUrl::fromLocalFile(path)});
    return m;
}

// --- delegate --------------------------------------------------------------

void TPictureDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    p->save();
    p->fillRect(cell, option.palette.base());
    // Drawn before the picture, so the highlight shows around it and does not tint it.
    if (option.state & QStyle::State_Selected) {
        QColor sel = option.palette.highlight().color();
        sel.setAlpha(90);
        p->setPen(QPen(option.palette.highlight().color(), 2));
        p->setBrush(sel);
        p->drawRoundedRect(cell.adjusted(2, 2, -2, -2), 5, 5);
    }
    const auto state = TThumbnailLoader::TState(index.data(TPictureModel::StateRole).toInt());
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull()) {
        // The drawn size comes from the original picture, not the reduced thumbnail, which would
        // otherwise make large pictures look too small. The image's own size serves when the
        // original's is unknown.
        QSize full = index.data(TPictureModel::FullSizeRole).toSize();
        if (!full.isValid() || full.isEmpty())
            full = image.size();
        const QSize drawn = PictureDrawSize(full, cell.width(), cell.height());
        const QRect target(cell.x() + (cell.width() - drawn.width()) / 2,
                           cell.y() + (cell.height() - drawn.height()) / 2, drawn.width(), drawn.height());
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(target, image);
    } else {
        // The placeholder is at most 48 pixels and stays 8 below the cell's smaller side: a cell
        // 40 wide and 100 high gets a box of 32. A failed picture shows a cross, other states
        // three dots.
        const int s = std::min({48, cell.width() - 8, cell.height() - 8});
        const QRect box(cell.center().x() - s / 2, cell.center().y() - s / 2, s, s);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1.5));
        p->setBrush(QColor(0xf0, 0xf0, 0xf0));
        p->drawRoundedRect(box, 6, 6);
        if (state == TThumbnailLoader::TState::Failed) {
            p->setPen(QPen(QColor(0xc0, 0x40, 0x40), 2));
            p->drawLine(box.topLeft() + QPoint(10, 10), box.bottomRight() - QPoint(10, 10));
            p->drawLine(box.topRight() + QPoint(-10, 10), box.bottomLeft() + QPoint(10, -10));
        } else {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0xb0, 0xb0, 0xb0));
            for (int i = -1; i <= 1; ++i)
                p->drawEllipse(QPointF(box.center().x() + i * 9, box.center().y()), 2.5, 2.5);
        }
    }
    p->restore();
}

QSize TPictureDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const auto *view = qobject_cast<const TPictureView *>(option.widget);
    return QSize(view ? view->ColumnWidth() : TPictureView::ColumnStep, TPictureView::RowHeight);
}

// --- view ------------------------------------------------------------------

TPictureView::TPictureView(QWidget *parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Must come after setMovement, because choosing Static switches dragging off.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(RowHeight / 3);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new TPictureDelegate(this));
    updateGrid();
}

// Uses the column count of the last updateGrid. With three columns and a viewport of 481 pixels,
// each cell is 480 / 3 = 160 wide.
int TPictureView::ColumnWidth() const
{
    // One pixel to spare: the view wraps a row whose cells fill it exactly.
    return std::max(1, (viewport()->width() - 1) / m_columns);
}

int TPictureView::count() const
{
    return model() ? model()->rowCount() : 0;
}

QString TPictureView::SelectedPath() const
{
    // A view has no selection model until a model is set.
    if (!selectionModel())
        return {};
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? QString() : sel.first().data(TPictureModel::PathRole).toString();
}

// Works only with a TPictureModel set directly on the view. For an unlisted path the selection
// stays as it was.
void TPictureView::SelectPath(const QString &path)
{
    auto *m = qobject_cast<TPictureModel *>(model());
    if (!m)
        return;
    const int row = m->RowOf(path);
    if (row < 0)
        return;
    const QModelIndex i = m->index(row);
    setCurrentIndex(i);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void TPictureView::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    updateGrid();
}

// The grid is updated through the event queue because setGridSize starts a new layout, which would
// come back into this method. Once columns and cell width agree with the viewport, nothing more is
// queued.
void TPictureView::updateGeometries()
{
    QListView::updateGeometries();
    // A scroll bar that comes or goes changes the width the cells share.
    if (PictureColumns(viewport()->width()) != m_columns || gridSize().width() != ColumnWidth())
        QMetaObject::invokeMethod(this, [this] { updateGrid(); }, Qt::QueuedConnection);
}

void TPictureView::updateGrid()
{
    // Has to be set before ColumnWidth is called, which divides by it.
    m_columns = PictureColumns(viewport()->width());
    const QSize grid(ColumnWidth(), RowHeight);
    if (gridSize() != grid)
        setGridSize(grid);
}

// Replaces Qt's own drag so that only copying is offered: a drop elsewhere never makes the view
// remove the row.
void TPictureView::startDrag(Qt::DropActions)
{
    const QModelIndexList sel = selectedIndexes();
    if (sel.isEmpty() || !model())
        return;
    QMimeData *data = model()->mimeData(sel);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object itself after exec.
    drag->setMimeData(data);
    const QImage img = sel.first().data(Qt::DecorationRole).value<QImage>();
    if (!img.isNull())
        drag->setPixmap(QPixmap::fromImage(img.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
