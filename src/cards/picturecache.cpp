#include "cards/picturecache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

struct Entry
{
    QImage image;
    QDateTime modified;
    qint64 size = 0;
    quint64 lastUse = 0;
};

struct Cache
{
    QMutex mutex;
    QHash<QString, Entry> pictures;          // by absolute file path
    QHash<qint64, QImage> transparent;       // by the picture's cache key
    QHash<QPair<qint64, quint64>, QImage> scaled;   // by cache key and size
    qint64 bytes = 0;
    qint64 derivedBytes = 0;                 // transparent and scaled forms
    qint64 limit = qint64(256) * 1024 * 1024;
    quint64 clock = 0;
};

Cache &cache()
{
    static Cache c;
    return c;
}

qint64 imageBytes(const QImage &img)
{
    return img.sizeInBytes();
}

QImage decode(const QString &path)
{
    QImage img;
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
        QImageReader reader(path, "jpeg");
        if (!reader.read(&img)) {
            // A ".jpg" that holds another kind of picture.
            QImageReader any(path);
            any.setDecideFormatFromContent(true);
            any.read(&img);
        }
    } else {
        QImageReader reader(path, "bmp");
        if (!reader.read(&img)) {
            QImageReader any(path);
            any.setDecideFormatFromContent(true);
            any.read(&img);
        }
    }
    if (img.isNull())
        return QImage();
    // Pictures are held as bitmaps: opaque pixels unless the file has alpha.
    if (img.hasAlphaChannel()) {
        if (img.format() != QImage::Format_ARGB32_Premultiplied)
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (img.format() != QImage::Format_RGB32) {
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    return img;
}

// The derived forms are cheap to make again: when they would grow past half
// the limit they are all dropped (cells keep their own copies).
void dropTransparent(Cache &c, qint64 key)
{
    const auto it = c.transparent.constFind(key);
    if (it == c.transparent.constEnd())
        return;
    c.derivedBytes -= imageBytes(it.value());
    c.transparent.erase(it);
}

void keepDerivedRoom(Cache &c, qint64 adding)
{
    if (c.derivedBytes + adding > c.limit / 2) {
        c.transparent.clear();
        c.scaled.clear();
        c.derivedBytes = 0;
    }
    c.derivedBytes += adding;
}

void trimLocked(Cache &c)
{
    if (c.bytes <= c.limit)
        return;
    QList<QPair<quint64, QString>> order;
    for (auto it = c.pictures.cbegin(); it != c.pictures.cend(); ++it)
        order.append({it.value().lastUse, it.key()});
    std::sort(order.begin(), order.end());
    for (const auto &o : order) {
        if (c.bytes <= c.limit)
            break;
        auto it = c.pictures.find(o.second);
        c.bytes -= imageBytes(it.value().image);
        dropTransparent(c, it.value().image.cacheKey());
        c.pictures.erase(it);
    }
}

// Returns true with the cached picture when the entry is still current.
bool lookup(const QString &key, const QFileInfo &fi, QImage *out)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    auto it = c.pictures.find(key);
    if (it == c.pictures.end())
        return false;
    if (it->modified != fi.lastModified() || it->size != fi.size()) {
        c.bytes -= imageBytes(it->image);
        dropTransparent(c, it->image.cacheKey());
        c.pictures.erase(it);
        return false;
    }
    it->lastUse = ++c.clock;
    *out = it->image;
    return true;
}

void store(const QString &key, const QFileInfo &fi, const QImage &img)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    auto it = c.pictures.find(key);
    if (it != c.pictures.end()) {
        c.bytes -= imageBytes(it->image);
        dropTransparent(c, it->image.cacheKey());
    }
    Entry e;
    e.image = img;
    e.modified = fi.lastModified();
    e.size = fi.size();
    e.lastUse = ++c.clock;
    c.pictures.insert(key, e);
    c.bytes += imageBytes(img);
    trimLocked(c);
}

QImage loadInfo(const QFileInfo &fi)
{
    if (!fi.isFile())
        return QImage();
    const QString key = fi.absoluteFilePath();
    QImage img;
    if (lookup(key, fi, &img))
        return img;
    img = decode(key);
    // A file that is not a picture is remembered as "no picture" too, so a
    // card that names it many times reads it once.
    store(key, fi, img);
    return img;
}

} // namespace

namespace PictureCache {

QImage Load(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    return loadInfo(QFileInfo(path));
}

void Preload(const QStringList &paths)
{
    QStringList todo;
    for (const QString &p : paths) {
        if (p.isEmpty())
            continue;
        QFileInfo fi(p);
        if (!fi.isFile())
            continue;
        QImage img;
        const QString key = fi.absoluteFilePath();
        if (!todo.contains(key) && !lookup(key, fi, &img))
            todo << key;
    }
    // Cells draw their pictures with the transparent colour left out, so
    // that form is made here as well.
    auto prepare = [](const QString &p) { Transparent(Load(p)); };
    if (todo.size() < 2) {
        for (const QString &p : todo)
            prepare(p);
        return;
    }
    QtConcurrent::blockingMap(todo, prepare);
}

QImage Scaled(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    if (picture.size() == size)
        return picture;
    Cache &c = cache();
    const QPair<qint64, quint64> key(picture.cacheKey(),
                                     (quint64(quint32(size.width())) << 32) | quint32(size.height()));
    {
        QMutexLocker lock(&c.mutex);
        auto it = c.scaled.constFind(key);
        if (it != c.scaled.constEnd())
            return it.value();
    }
    const QImage result = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&c.mutex);
    keepDerivedRoom(c, imageBytes(result));
    c.scaled.insert(key, result);
    return result;
}

QImage Transparent(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    Cache &c = cache();
    const qint64 key = picture.cacheKey();
    {
        QMutexLocker lock(&c.mutex);
        auto it = c.transparent.constFind(key);
        if (it != c.transparent.constEnd())
            return it.value();
    }
    QImage result;
    if (picture.format() == QImage::Format_RGB32) {
        // The usual case (every JPEG): one pass straight into the drawn form.
        const int w = picture.width(), h = picture.height();
        result = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        const QRgb clear = picture.pixel(0, h - 1) | 0xFF000000u;
        for (int y = 0; y < h; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb v = in[x] | 0xFF000000u;
                out[x] = v == clear ? 0 : v;
            }
        }
    } else {
        QImage out = picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb clear = out.pixel(0, out.height() - 1) | 0xFF000000u;
        for (int y = 0; y < out.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if ((line[x] | 0xFF000000u) == clear && qAlpha(line[x]) != 0)
                    line[x] = 0;
        }
        result = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QMutexLocker lock(&c.mutex);
    keepDerivedRoom(c, imageBytes(result));
    c.transparent.insert(key, result);
    return result;
}

void Clear()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.pictures.clear();
    c.transparent.clear();
    c.scaled.clear();
    c.bytes = 0;
    c.derivedBytes = 0;
}

int Count()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return int(c.pictures.size());
}

void SetLimit(qint64 bytes)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.limit = bytes;
    trimLocked(c);
}

} // namespace PictureCache
