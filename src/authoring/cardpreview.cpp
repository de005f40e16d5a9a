#include "authoring/cardpreview.h"

#include "authoring/cardlibrary.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/picturecache.h"
#include "cards/wordbankcell.h"
#include "platform/xmeminifile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct TCacheEntry
{
    QDateTime modified;
    qint64 size = 0;
    QImage image;
};

// Used on the UI thread only.
QHash<QString, TCacheEntry> &cache()
{
    static QHash<QString, TCacheEntry> c;
    return c;
}

constexpr int MaxCached = 300;

QString cacheKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath().toLower();
}

bool fresh(const TCacheEntry &e, const QFileInfo &fi)
{
    return e.modified == fi.lastModified() && e.size == fi.size();
}

void store(const QString &path, const QImage &image)
{
    QHash<QString, TCacheEntry> &c = cache();
    if (c.size() >= MaxCached)
        c.clear();
    const QFileInfo fi(path);
    c.insert(cacheKey(path), {fi.lastModified(), fi.size(), image});
}

// The card area's height for the stored card height (the panel's height
// less its top bar), kept within what a preview can show.
int areaHeight(const TCardSettings &s)
{
    const int h = s.fill ? 400 : s.height - 33;
    return qBound(40, h, 700);
}

// The pictures the card's cells draw, at the sizes they draw them (as the
// cell works them out), so that the cells find them decoded.
QList<PictureCache::Request> pictureRequests(const TXMemIniFile &file)
{
    QList<PictureCache::Request> out;
    for (int n : ShownCellNumbers(file)) {
        const TCellValues v = ReadCellValues(file, n);
        if (v.picture.isEmpty())
            continue;
        const QString picture = FindCellPicture(v.picture);
        if (picture.isEmpty())
            continue;
        const QSize own = PictureCache::Size(picture);
        if (own.isEmpty())
            continue;
        const bool solid = v.lineStyle == lsSolid;
        const int extra = solid ? 2 * v.lineWidth : 2;
        QSize cellSize(v.w, v.h);
        if (v.stretchCell)
            cellSize = own + QSize(extra, extra);
        PictureCache::Request r;
        r.path = picture;
        r.transparent = true;
        if (v.stretchPicture) {
            const QSize drawn = cellSize - QSize(extra, extra);
            if (drawn.isEmpty())
                continue;
            if (drawn != own)
                r.size = drawn;
        }
        out << r;
    }
    return out;
}

} // namespace

TCardPreview::TCardPreview(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<TPrepared>::finished, this, &TCardPreview::Finished);
}

// A preview still being made is not waited for: the worker touches only
// its own data and the picture cache, and the application's thread pool is
// waited for when the program ends.
TCardPreview::~TCardPreview() = default;

TCardPreview::TPrepared TCardPreview::Prepare(const QString &path)
{
    TPrepared p;
    p.path = path;
    p.cardPath = path;
    if (CardLibrary::KindOf(path) == CardLibrary::TEntryKind::TabPage) {
        const TXMemIniFile tabs(path);
        p.cardPath = ReadTabLine(tabs, 1).cardPath();
    }
    if (p.cardPath.isEmpty() || !QFileInfo(p.cardPath).isFile())
        return p;
    const TXMemIniFile file(p.cardPath);
    p.lines = file.GetStrings();
    p.ok = true;
    const TCardSettings settings = ReadCardSettings(file);
    QList<PictureCache::Request> requests = pictureRequests(file);
    if (!settings.backPicture.isEmpty() && QFileInfo(settings.backPicture).isFile())
        requests << PictureCache::Request{settings.backPicture, QSize(TCardArea::CardWidth, areaHeight(settings)), false};
    PictureCache::Preload(requests);
    return p;
}

QImage TCardPreview::Draw(const TPrepared &prepared)
{
    if (!prepared.ok)
        return QImage();
    TXMemIniFile file;
    file.SetStrings(prepared.lines);
    const TCardSettings settings = ReadCardSettings(file);
    const int w = TCardArea::CardWidth;
    const int h = areaHeight(settings);

    QImage card(w, h, QImage::Format_ARGB32_Premultiplied);
    card.fill(settings.backColour);
    QPainter p(&card);
    if (!settings.backPicture.isEmpty() && QFileInfo(settings.backPicture).isFile()) {
        const QImage back = PictureCache::Drawn(settings.backPicture, QSize(w, h), false);
        if (!back.isNull())
            p.drawImage(QRect(0, 0, w, h), back);
    }
    // The cells on a card area of their own that is never shown.
    QWidget area;
    area.resize(w, h);
    for (int n : ShownCellNumbers(file)) {
        auto *cell = new TWordBankCell(&area);
        cell->setTag(n);
        cell->LoadValues(ReadCellValues(file, n));
        p.save();
        p.translate(cell->pos());
        p.setClipRect(QRect(QPoint(0, 0), cell->size()));
        cell->PaintCell(p);
        p.restore();
    }
    p.end();
    const int ph = qMax(1, h * PreviewWidth / w);
    return card.scaled(PreviewWidth, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TCardPreview::Cached(const QString &path)
{
    const QFileInfo fi(path);
    auto it = cache().constFind(cacheKey(path));
    if (it == cache().constEnd() || !fresh(it.value(), fi))
        return QImage();
    return it->image;
}

void TCardPreview::ClearCache()
{
    cache().clear();
}

QImage TCardPreview::Render(const QString &path)
{
    const QImage cached = Cached(path);
    if (!cached.isNull())
        return cached;
    const QImage img = Draw(Prepare(path));
    if (!img.isNull())
        store(path, img);
    return img;
}

QImage TCardPreview::Request(const QString &path)
{
    const QImage cached = Cached(path);
    if (!cached.isNull())
        return cached;
    if (path.compare(m_running, Qt::CaseInsensitive) == 0 && m_watcher.isRunning())
        return QImage();
    // Only the newest wish waits: quick moves through the list do not pile up work.
    m_queued = path;
    StartNext();
    return QImage();
}

void TCardPreview::StartNext()
{
    if (m_watcher.isRunning() || m_queued.isEmpty())
        return;
    m_running = m_queued;
    m_queued.clear();
    m_watcher.setFuture(QtConcurrent::run(&TCardPreview::Prepare, m_running));
}

void TCardPreview::Finished()
{
    const TPrepared prepared = m_watcher.result();
    m_running.clear();
    if (prepared.ok) {
        // The cells find their pictures decoded; what is left is cheap.
        const QImage img = Draw(prepared);
        if (!img.isNull()) {
            store(prepared.path, img);
            Q_EMIT ready(prepared.path, img);
        }
    } else {
        Q_EMIT ready(prepared.path, QImage());
    }
    StartNext();
}
