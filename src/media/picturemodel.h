#pragma once
// The pictures of one folder as a list model, and the view and drawing of
// the picture list: rows 85 pixels high in columns of the list's width / 88.
// The model lists the folder at once and hands out thumbnails as they come
// (a placeholder until then); it watches the folder, so pictures saved into
// it by another program appear, and pictures removed disappear, by
// themselves.
#include "media/thumbnails.h"

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>

// The picture files of a folder: its own files (no sub-folders, no hidden
// files) ending in ".bmp" or ".jpg" in any letter case; a name beginning
// with "_" only with showAll. Full native paths, sorted without regard to
// letter case. A folder that does not exist gives none.
QStringList PictureFilesOfFolder(const QString &folder, bool showAll);

// The size a picture of pictureSize is drawn at in a cell of columnWidth x
// rowHeight: its own size when it fits; otherwise shrunk by the smaller of
// rowHeight / (height + 10) and columnWidth / (width + 10), each side
// rounded to the nearest pixel (halves to even).
QSize PictureDrawSize(const QSize &pictureSize, int columnWidth, int rowHeight);

// Number of columns for a list width: width / 88, at least one.
int PictureColumns(int listWidth);

// Mime type of a picture dragged from the list (the file's native path as
// UTF-8); file URLs go along for other programs.
inline constexpr char kPictureMimeType[] = "application/x-taveno-picture";

class TPictureModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1,   // native full path
        FullSizeRole,                  // the picture's own size (when known)
        StateRole,                     // TThumbnailLoader::TState as int
    };

    explicit TPictureModel(QObject *parent = nullptr);

    // Lists the folder and starts making its thumbnails; watches it.
    void SetFolder(const QString &folder, bool showAll);
    QString Folder() const { return m_folder; }
    // Lists the folder again, keeping the rows that stay.
    void Refresh();

    QString PathAt(int row) const;
    int RowOf(const QString &path) const;
    QStringList Files() const;
    // Removes the row of a file (it was deleted).
    void RemoveFile(const QString &path);

    TThumbnailLoader *Loader() { return &m_loader; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

Q_SIGNALS:
    // The folder's content was read again (rows may have come or gone).
    void refreshed();

private:
    struct TFile
    {
        QString path;
        qint64 mtime = 0;
    };
    QList<TFile> scan() const;
    void reindex();
    void thumbnailReady(const QString &path);
    void watch();

    QString m_folder;
    bool m_showAll = false;
    QList<TFile> m_files;
    QHash<QString, int> m_rows;
    mutable TThumbnailLoader m_loader;
    QFileSystemWatcher m_watcher;
    QTimer m_refreshTimer;
};

// Draws a picture item: its thumbnail at the size PictureDrawSize gives,
// centred in the cell; a soft placeholder while it is made; a crossed frame
// for a file that holds no picture that can be shown.
class TPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list lbPlaatjes: icons only, in columns of its width / 88, rows of 85
// pixels; pictures can be dragged out of it.
class TPictureView : public QListView
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 85;
    static constexpr int ColumnStep = 88;

    explicit TPictureView(QWidget *parent = nullptr);
    int Columns() const { return m_columns; }
    int ColumnWidth() const;
    // The number of items (rows of the model).
    int count() const;
    // The selected picture's path, or empty.
    QString SelectedPath() const;
    void SelectPath(const QString &path);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void updateGrid();
    int m_columns = 1;
};
