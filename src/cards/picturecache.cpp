#include "cards/picturecache.h"

#include "platform/pictureloader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

// A drawn form of a file's picture: its size and whether the transparent
// colour is cleared. The whole picture is the form of its own size, opaque.
quint64 formKey(const QSize &size, bool transparent)
{
    return (quint64(quint32(size.width())) << 33) | (quint64(quint32(size.height())) << 1)
        | (transparent ? 1u : 0u);
}

struct Entry
{
    QDateTime modified;
    qint64 fileSize = -1;
    bool probed = false;        // fullSize and format are known
    QSize fullSize;             // empty when the file holds no picture
    QByteArray format;
    QHash<quint64, QImage> forms;
    qint64 bytes = 0;
    quint64 lastUse = 0;
};

struct Cache
{
    QMutex mutex;
    QHash<QString, Entry> files;             // by absolute file path
    qint64 bytes = 0;                        // the files' forms
    // Forms of pictures that come from no file, by the picture's cache key.
    QHash<qint64, QImage> transparent;
    QHash<QPair<qint64, quint64>, QImage> scaled;
    qint64 derivedBytes = 0;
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

void dropForms(Cache &c, Entry &e)
{
    c.bytes -= e.bytes;
    e.bytes = 0;
    e.forms.clear();
}

// The entry of a file as it is on disk now: an entry of an older version of
// the file is emptied first.
Entry &currentLocked(Cache &c, const QString &key, const QFileInfo &fi)
{
    Entry &e = c.files[key];
    const QDateTime modified = fi.lastModified();
    if (e.modified != modified || e.fileSize != fi.size()) {
        dropForms(c, e);
        e.probed = false;
        e.fullSize = QSize();
        e.format.clear();
        e.modified = modified;
        e.fileSize = fi.size();
    }
    e.lastUse = ++c.clock;
    return e;
}

void trimLocked(Cache &c)
{
    if (c.bytes <= c.limit)
        return;
    QList<QPair<quint64, QString>> order;
    for (auto it = c.files.cbegin(); it != c.files.cend(); ++it)
        if (it.value().bytes > 0)
            order.append({it.value().lastUse, it.key()});
    std::sort(order.begin(), order.end());
    for (const auto &o : order) {
        if (c.bytes <= c.limit)
            break;
        dropForms(c, c.files[o.second]);
    }
}

void storeFormLocked(Cache &c, Entry &e, const QImage &img, bool transparent)
{
    const quint64 k = formKey(img.size(), transparent);
    auto it = e.forms.find(k);
    if (it != e.forms.end()) {
        e.bytes -= imageBytes(it.value());
        c.bytes -= imageBytes(it.value());
    }
    e.forms.insert(k, img);
    e.bytes += imageBytes(img);
    c.bytes += imageBytes(img);
}

// Every pixel of the colour of the bottom-left pixel made transparent.
QImage clearedForm(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    if (picture.format() == QImage::Format_RGB32) {
        // The usual case (every JPEG): one pass straight into the drawn form.
        const int w = picture.width(), h = picture.height();
        QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
        const QRgb clear = picture.pixel(0, h - 1) | 0xFF000000u;
        for (int y = 0; y < h; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb v = in[x] | 0xFF000000u;
                out[x] = v == clear ? 0 : v;
            }
        }
        return result;
    }
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == clear && qAlpha(line[x]) != 0)
                line[x] = 0;
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Only bitmaps take the colour of their bottom-left pixel as transparent:
// JPEG noise would leave a fringe of near-matching pixels, and PNG pictures
// carry their own alpha (or are meant opaque).
bool usesTransparentColour(const QByteArray &format)
{
    return format == "bmp" || format == "dib";
}

QImage drawnForm(const QString &path, QSize size, bool transparent)
{
    if (path.isEmpty())
        return QImage();
    const QFileInfo fi(path);
    if (!fi.isFile())
        return QImage();
    const QString key = fi.absoluteFilePath();
    Cache &c = cache();

    QImage whole;
    QSize full;
    QByteArray format;
    {
        QMutexLocker lock(&c.mutex);
        Entry &e = currentLocked(c, key, fi);
        if (e.probed) {
            if (e.fullSize.isEmpty())
                return QImage();   // known not to be a picture
            full = e.fullSize;
            format = e.format;
            transparent = transparent && usesTransparentColour(format);
            const QSize want = size.isEmpty() ? full : size;
            const auto hit = e.forms.constFind(formKey(want, transparent));
            if (hit != e.forms.constEnd())
                return hit.value();
            whole = e.forms.value(formKey(full, false));
        }
    }
    if (size == full)
        size = QSize();

    // Decoding and the forms are made without holding the cache, so that
    // several pictures are made at once.
    QImage source;
    bool sourceIsWhole = false;
    if (!whole.isNull()) {
        source = whole;
        sourceIsWhole = true;
    } else {
        // A JPEG drawn smaller is decoded straight at its size (its format
        // is known once probed); any other picture is decoded as small as its
        // format allows, made transparent there (a bitmap) and then scaled.
        const bool straight = !transparent && !size.isEmpty() && !format.isEmpty() && DecodesScaled(format);
        const TPicture p = size.isEmpty() ? ReadPicture(key)
            : ReadPicture(key, size, straight ? TPictureFit::Stretch : TPictureFit::Cover);
        if (!p.ok()) {
            // A file that is not a picture is remembered as "no picture", so a
            // card that names it many times reads it once.
            QMutexLocker lock(&c.mutex);
            Entry &e = currentLocked(c, key, fi);
            e.probed = true;
            e.fullSize = QSize();
            e.format = p.format;
            return QImage();
        }
        full = p.fullSize;
        format = p.format;
        transparent = transparent && usesTransparentColour(format);
        if (size == full)
            size = QSize();
        source = p.image;
        sourceIsWhole = source.size() == full;
    }

    QImage result = transparent ? clearedForm(source) : source;
    const QSize want = size.isEmpty() ? full : size;
    if (result.size() != want)
        result = result.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QMutexLocker lock(&c.mutex);
    Entry &e = currentLocked(c, key, fi);
    e.probed = true;
    e.fullSize = full;
    if (e.format.isEmpty())
        e.format = format;
    if (sourceIsWhole && whole.isNull())
        storeFormLocked(c, e, source, false);
    if (transparent || result.size() != full)
        storeFormLocked(c, e, result, transparent);
    trimLocked(c);
    return result;
}

// The derived forms of pictures from no file are cheap to make again: when
// they would grow past half the limit they are all dropped (cells keep
// their own copies).
void keepDerivedRoom(Cache &c, qint64 adding)
{
    if (c.derivedBytes + adding > c.limit / 2) {
        c.transparent.clear();
        c.scaled.clear();
        c.derivedBytes = 0;
    }
    c.derivedBytes += adding;
}

} // namespace

namespace PictureCache {

QImage Load(const QString &path)
{
    return drawnForm(path, QSize(), false);
}

QSize Size(const QString &path)
{
    if (path.isEmpty())
        return QSize();
    const QFileInfo fi(path);
    if (!fi.isFile())
        return QSize();
    const QString key = fi.absoluteFilePath();
    Cache &c = cache();
    {
        QMutexLocker lock(&c.mutex);
        Entry &e = currentLocked(c, key, fi);
        if (e.probed)
            return e.fullSize;
    }
    const TPicture p = ReadPictureSize(key);
    QMutexLocker lock(&c.mutex);
    Entry &e = currentLocked(c, key, fi);
    e.probed = true;
    e.fullSize = p.fullSize;
    e.format = p.format;
    return e.fullSize;
}

QImage Drawn(const QString &path, const QSize &size, bool transparent)
{
    return drawnForm(path, size, transparent);
}

void Preload(const QList<Request> &requests)
{
    QList<Request> todo;
    QSet<QString> seen;
    for (const Request &r : requests) {
        if (r.path.isEmpty())
            continue;
        const QString id = QStringLiteral("%1|%2x%3|%4")
                               .arg(r.path).arg(r.size.width()).arg(r.size.height()).arg(r.transparent);
        if (!seen.contains(id)) {
            seen.insert(id);
            todo << r;
        }
    }
    auto make = [](const Request &r) { drawnForm(r.path, r.size, r.transparent); };
    if (todo.size() < 2) {
        for (const Request &r : todo)
            make(r);
        return;
    }
    QtConcurrent::blockingMap(todo, make);
}

QImage Scaled(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    if (picture.size() == size)
        return picture;
    Cache &c = cache();
    const QPair<qint64, quint64> key(picture.cacheKey(), formKey(size, false));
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
    const QImage result = clearedForm(picture);
    QMutexLocker lock(&c.mutex);
    keepDerivedRoom(c, imageBytes(result));
    c.transparent.insert(key, result);
    return result;
}

void Clear()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.files.clear();
    c.transparent.clear();
    c.scaled.clear();
    c.bytes = 0;
    c.derivedBytes = 0;
}

int Count()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    int n = 0;
    for (const Entry &e : std::as_const(c.files))
        if (!e.forms.isEmpty())
            ++n;
    return n;
}

qint64 Bytes()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return c.bytes;
}

void SetLimit(qint64 bytes)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.limit = bytes;
    trimLocked(c);
}

} // namespace PictureCache
