#include "media/thumbnails.h"

#include "platform/pictureloader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace Thumbnails {

namespace {

// Pictures larger than this many pixels are only made smaller when their
// decoder can do it while decoding (JPEG); others would need gigabytes.
constexpr qint64 kMaxWholeDecodePixels = 40LL * 1000 * 1000;

QSize fitInside(const QSize &size, int box)
{
    if (size.width() <= box && size.height() <= box)
        return size;
    return size.scaled(box, box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

QString CacheFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/thumbnails/normal");
}

QString FileUri(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString CachePath(const QString &path)
{
    const QByteArray md5 = QCryptographicHash::hash(FileUri(path).toUtf8(), QCryptographicHash::Md5).toHex();
    return CacheFolder() + u'/' + QString::fromLatin1(md5) + QStringLiteral(".png");
}

namespace {

// The text chunks of a PNG file up to its picture data (tEXt, zTXt and
// uncompressed iTXt) whose key begins with "Thumb::", as stored: a packed
// text is inflated only when it is asked for, with a bound (PngText).
QHash<QByteArray, TPngText> pngTexts(const QByteArray &data)
{
    QHash<QByteArray, TPngText> texts;
    if (!data.startsWith("\x89PNG\r\n\x1a\n"))
        return texts;
    qsizetype i = 8;
    while (i + 12 <= data.size()) {
        const auto *p = reinterpret_cast<const uchar *>(data.constData() + i);
        const quint32 len = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
        const QByteArray type = data.mid(i + 4, 4);
        if (len > quint32(data.size() - i - 12) || type == "IDAT" || type == "IEND")
            break;
        const QByteArray body = data.mid(i + 8, len);
        const qsizetype zero = body.indexOf('\0');
        if (zero > 0 && body.startsWith("Thumb::")) {
            const QByteArray key = body.left(zero);
            if (type == "tEXt") {
                texts.insert(key, {body.mid(zero + 1), false, false});
            } else if (type == "zTXt" && body.size() > zero + 2 && body.at(zero + 1) == 0) {
                texts.insert(key, {body.mid(zero + 2), true, false});
            } else if (type == "iTXt" && body.size() > zero + 3 && body.at(zero + 1) == 0) {
                const qsizetype lang = body.indexOf('\0', zero + 3);
                const qsizetype trans = lang < 0 ? -1 : body.indexOf('\0', lang + 1);
                if (trans > 0)
                    texts.insert(key, {body.mid(trans + 1), false, true});
            }
        }
        i += 12 + len;
    }
    return texts;
}

} // namespace

bool PngText(const TPngText &text, qsizetype maxLength, QString *out)
{
    QByteArray plain = text.body;
    if (text.packed) {
        // Deflate makes at most about a thousand bytes of one: a packed text
        // no larger than the text asked for (plus the stream's own bytes)
        // inflates to well under a megabyte, a larger one is not inflated.
        if (plain.size() > maxLength + 64)
            return false;
        plain.prepend(QByteArray("\0\0\x04\0", 4)); // a size hint for qUncompress
        plain = qUncompress(plain);
    }
    if (plain.size() > maxLength * (text.utf8 ? 4 : 1))
        return false;
    *out = text.utf8 ? QString::fromUtf8(plain) : QString::fromLatin1(plain);
    return out->size() <= maxLength;
}

TThumb ReadCached(const QString &path, qint64 mtimeSecs)
{
    TThumb t;
    QFile file(CachePath(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return t;
    const QByteArray data = file.readAll();
    // The cheap checks first: the texts stored as they are, the time, then
    // the (at most a little inflated) URI; the picture is decoded last.
    const QHash<QByteArray, TPngText> texts = pngTexts(data);
    const QString uri = FileUri(path);
    const QString mtime = QString::number(mtimeSecs);
    QString stored;
    if (!PngText(texts.value("Thumb::MTime"), mtime.size(), &stored) || stored != mtime)
        return t;
    if (!PngText(texts.value("Thumb::URI"), uri.size(), &stored) || stored != uri)
        return t;
    QBuffer buffer(const_cast<QByteArray *>(&data));
    buffer.open(QIODevice::ReadOnly);
    if (!PngChunksFit(buffer))
        return t;
    QImageReader reader(&buffer, "png");
    const QSize own = reader.size();
    if (!own.isValid() || own.width() > NormalSize || own.height() > NormalSize)
        return t;
    const QImage img = reader.read();
    if (img.isNull() || img.width() > NormalSize || img.height() > NormalSize)
        return t;
    QString width, height;
    PngText(texts.value("Thumb::Image::Width"), 10, &width);
    PngText(texts.value("Thumb::Image::Height"), 10, &height);
    t.fullSize = QSize(width.toInt(), height.toInt());
    if (!t.fullSize.isValid() || t.fullSize.isEmpty())
        t.fullSize = img.size();
    t.image = img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    : img.convertToFormat(QImage::Format_RGB32);
    return t;
}

bool WriteCached(const QString &path, qint64 mtimeSecs, const TThumb &thumb)
{
    if (thumb.image.isNull())
        return false;
    const QString folder = CacheFolder();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QImage img = thumb.image;
    img.setText(QStringLiteral("Thumb::URI"), FileUri(path));
    img.setText(QStringLiteral("Thumb::MTime"), QString::number(mtimeSecs));
    img.setText(QStringLiteral("Thumb::Image::Width"), QString::number(thumb.fullSize.width()));
    img.setText(QStringLiteral("Thumb::Image::Height"), QString::number(thumb.fullSize.height()));
    img.setText(QStringLiteral("Software"), QStringLiteral("Taveno 3"));
    QSaveFile out(CachePath(path));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Deflate at its fastest level: the thumbnails are small, and writing
    // them is most of the work once a camera's preview spares the decoding.
    if (!img.save(&out, "png", 80))
        return false;
    return out.commit();
}

namespace {

quint32 readNumber(const QByteArray &d, qsizetype at, int bytes, bool bigEndian)
{
    quint32 n = 0;
    for (int i = 0; i < bytes; ++i) {
        const quint32 b = uchar(d.at(at + (bigEndian ? i : bytes - 1 - i)));
        n = (n << 8) | b;
    }
    return n;
}

} // namespace

QImage ExifPreview(const QString &path, const QSize &fullSize, const QSize &target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The Exif block comes right after the start of the file and is at most
    // 64 kB; a JFIF block may stand before it.
    const QByteArray head = file.read(160 * 1024);
    if (head.size() < 4 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8)
        return {};
    qsizetype i = 2;
    QByteArray tiff;
    while (i + 4 <= head.size() && uchar(head[i]) == 0xFF) {
        const uchar marker = uchar(head[i + 1]);
        if (marker == 0xDA || marker == 0xD9) // picture data: no Exif block before it
            break;
        const qsizetype len = qsizetype(readNumber(head, i + 2, 2, true));
        if (len < 2 || i + 2 + len > head.size())
            break;
        if (marker == 0xE1 && len > 8 && head.mid(i + 4, 6) == QByteArray("Exif\0\0", 6)) {
            tiff = head.mid(i + 10, len - 8);
            break;
        }
        i += 2 + len;
    }
    if (tiff.size() < 8)
        return {};
    const bool big = tiff.startsWith("MM");
    if (!big && !tiff.startsWith("II"))
        return {};
    auto number = [&](qsizetype at, int bytes) -> qint64 {
        return at >= 0 && at + bytes <= tiff.size() ? qint64(readNumber(tiff, at, bytes, big)) : -1;
    };
    if (number(2, 2) != 42)
        return {};
    // IFD0 holds the orientation and where the Exif IFD is; the IFD after
    // it (IFD1) the preview.
    qint64 orientation = 1, previewAt = -1, previewSize = -1, exifIfd = -1;
    qint64 ifd = number(4, 4);
    for (int which = 0; which < 2; ++which) {
        const qint64 count = number(ifd, 2);
        if (count < 0 || count > 500)
            return {};
        for (qint64 e = 0; e < count; ++e) {
            const qint64 entry = ifd + 2 + e * 12;
            const qint64 tag = number(entry, 2), type = number(entry + 2, 2);
            if (tag < 0)
                return {};
            const qint64 value = type == 3 ? number(entry + 8, 2) : number(entry + 8, 4);
            if (which == 0 && tag == 0x0112)
                orientation = value;
            else if (which == 0 && tag == 0x8769)
                exifIfd = value;
            else if (which == 1 && tag == 0x0201)
                previewAt = value;
            else if (which == 1 && tag == 0x0202)
                previewSize = value;
        }
        ifd = number(ifd + 2 + count * 12, 4);
        if (ifd <= 0)
            break;
    }
    // A preview that would need turning is left alone, as is one that does not
    // lie inside the block.
    if (orientation != 1 || previewAt <= 0 || previewSize <= 0 || previewAt + previewSize > tiff.size())
        return {};
    // The camera's size of the picture: a picture cropped or scaled after
    // shooting keeps the preview of the whole frame, which then shows
    // another picture. Without the size the preview is not trusted either.
    qint64 exifWidth = -1, exifHeight = -1;
    const qint64 exifCount = exifIfd > 0 ? number(exifIfd, 2) : -1;
    for (qint64 e = 0; e < exifCount && e < 500; ++e) {
        const qint64 entry = exifIfd + 2 + e * 12;
        const qint64 tag = number(entry, 2), type = number(entry + 2, 2);
        const qint64 value = type == 3 ? number(entry + 8, 2) : number(entry + 8, 4);
        if (tag == 0xA002)
            exifWidth = value;
        else if (tag == 0xA003)
            exifHeight = value;
    }
    if (exifWidth != fullSize.width() || exifHeight != fullSize.height())
        return {};
    const QImage preview = QImage::fromData(tiff.mid(previewAt, previewSize), "jpeg");
    if (preview.isNull() || preview.width() < target.width() || preview.height() < target.height())
        return {};
    // The whole picture only: a preview with bands or cut to another shape
    // is not used.
    const double own = double(fullSize.width()) / fullSize.height();
    const double shown = double(preview.width()) / preview.height();
    if (std::abs(shown - own) > 0.02 * own)
        return {};
    return preview;
}

QSize JpegDecodeSize(const QSize &fullSize, const QSize &target)
{
    // The decoder scales by M/8 while it decodes. The sizes are rounded
    // down: the image reader picks the scale M from the size asked, and
    // with a rounded-up size it would take the next larger one.
    for (int m = 1; m < 8; ++m) {
        const QSize s(int(qint64(fullSize.width()) * m / 8), int(qint64(fullSize.height()) * m / 8));
        if (s.width() >= target.width() && s.height() >= target.height())
            return s;
    }
    return fullSize;
}

TThumb MakeThumbnail(const QString &path, QString *errorText, QSize *decodedSize)
{
    TThumb t;
    {
        // A PNG that states chunks larger than the file would have the
        // decoder allocate them, even for the size alone.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && !PngChunksFit(file)) {
            if (errorText)
                *errorText = QStringLiteral("%1 is geen plaatje dat ik kan lezen.").arg(QDir::toNativeSeparators(path));
            return t;
        }
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size in the file; a picture the camera asks to turn a quarter is
    // shown, and so measured, the other way round.
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize full = turned ? stored.transposed() : stored;
    if (!full.isValid() || full.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("%1 is geen plaatje dat ik kan lezen.").arg(QDir::toNativeSeparators(path));
        return t;
    }
    t.fullSize = full;
    const QSize target = fitInside(full, NormalSize);
    const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (!scales && qint64(full.width()) * full.height() > kMaxWholeDecodePixels) {
        if (errorText)
            *errorText = QStringLiteral("%1 is te groot om te tonen.").arg(QDir::toNativeSeparators(path));
        return t;
    }
    const bool jpeg = reader.format() == "jpeg";
    // A camera's own preview, when it is large enough, spares decoding the
    // picture at all.
    QImage img = jpeg && target != full ? ExifPreview(path, full, target) : QImage();
    if (img.isNull()) {
        // A JPEG is asked for a size its decoder reaches by itself, so
        // nothing larger is ever decoded and the reader does no scaling of
        // its own; the last step to the thumbnail's size is done once,
        // below. The size asked is the file's way round: the reader turns
        // the picture after decoding it.
        const QSize storedTarget = turned ? target.transposed() : target;
        if (scales)
            reader.setScaledSize(jpeg ? JpegDecodeSize(stored, storedTarget) : storedTarget);
        img = reader.read();
    }
    if (img.isNull()) {
        if (errorText)
            *errorText = QStringLiteral("%1 is geen plaatje dat ik kan lezen.").arg(QDir::toNativeSeparators(path));
        return t;
    }
    if (decodedSize)
        *decodedSize = img.size();
    if (img.size() != target)
        img = img.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    t.image = img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    : img.convertToFormat(QImage::Format_RGB32);
    return t;
}

} // namespace Thumbnails

using namespace Thumbnails;

TThumbnailLoader::TThumbnailLoader(QObject *parent)
    : QObject(parent)
{
    m_memory.setMaxCost(96 * 1024); // kilobytes
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

TThumbnailLoader::~TThumbnailLoader()
{
    m_queue.clear();
    m_pool.clear();
    m_pool.waitForDone();
}

TThumb TThumbnailLoader::Lookup(const QString &path, qint64 mtimeSecs, TState *state, bool readDisk)
{
    if (const TEntry *e = m_memory.object(path); e && e->mtime == mtimeSecs) {
        *state = e->failed ? TState::Failed : TState::Ready;
        return e->thumb;
    }
    // The disk cache before the queue: a folder queued whole still shows
    // at once what is cached. A file looked for once is left to the worker.
    if (readDisk && m_notOnDisk.value(path, -1) != mtimeSecs && diskTimeLeft()) {
        QElapsedTimer spent;
        spent.start();
        TThumb t = ReadCached(path, mtimeSecs);
        m_diskUsedNs += spent.nsecsElapsed();
        if (!t.image.isNull()) {
            auto *e = new TEntry{t, mtimeSecs, false};
            m_memory.insert(path, e, qMax<qsizetype>(1, t.image.sizeInBytes() / 1024));
            m_notOnDisk.remove(path);
            *state = TState::Ready;
            return t;
        }
        m_notOnDisk.insert(path, mtimeSecs);
    }
    *state = m_pending.value(path, -1) == mtimeSecs ? TState::Loading : TState::Missing;
    return {};
}

void TThumbnailLoader::AllowDiskMsOnce(int ms)
{
    m_diskMsOnce = ms;
    m_onceStarted = false;
    m_diskUsedNs = 0;
}

bool TThumbnailLoader::diskTimeLeft()
{
    // A pass ends when the event loop comes round again; an allowance for
    // once ends with the pass that used it.
    if (!m_passResetPosted) {
        m_passResetPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_passResetPosted = false;
                m_diskUsedNs = 0;
                if (m_onceStarted)
                    m_diskMsOnce = 0;
                m_onceStarted = false;
            },
            Qt::QueuedConnection);
    }
    if (m_diskMsOnce > 0)
        m_onceStarted = true;
    return m_diskUsedNs < qint64(std::max(m_diskMsPerPass, m_diskMsOnce)) * 1000 * 1000;
}

void TThumbnailLoader::Request(const QString &path, qint64 mtimeSecs)
{
    if (const TEntry *e = m_memory.object(path); e && e->mtime == mtimeSecs)
        return;
    if (m_pending.value(path, -1) == mtimeSecs) {
        // Queued: move it to the front; running: nothing to do.
        for (int i = 0; i < m_queue.size(); ++i) {
            if (m_queue.at(i).path == path) {
                m_queue.move(i, 0);
                break;
            }
        }
        return;
    }
    m_pending.insert(path, mtimeSecs);
    m_queue.prepend(TJob{path, mtimeSecs});
    startMore();
}

void TThumbnailLoader::RequestLater(const QList<QPair<QString, qint64>> &files)
{
    for (const auto &f : files) {
        if (const TEntry *e = m_memory.object(f.first); e && e->mtime == f.second)
            continue;
        if (m_pending.contains(f.first))
            continue;
        m_pending.insert(f.first, f.second);
        m_queue.append(TJob{f.first, f.second});
    }
    startMore();
}

void TThumbnailLoader::ClearQueue()
{
    for (const TJob &j : std::as_const(m_queue))
        m_pending.remove(j.path);
    m_queue.clear();
}

void TThumbnailLoader::Forget(const QString &path)
{
    m_memory.remove(path);
    m_notOnDisk.remove(path);
}

bool TThumbnailLoader::Busy() const
{
    return m_running > 0 || !m_queue.isEmpty();
}

void TThumbnailLoader::WaitForWorkers()
{
    m_pool.waitForDone();
}

void TThumbnailLoader::startMore()
{
    while (m_running < m_pool.maxThreadCount() && !m_queue.isEmpty()) {
        const TJob job = m_queue.takeFirst();
        ++m_running;
        QPointer<TThumbnailLoader> self(this);
        m_pool.start([self, job] {
            TThumb t = ReadCached(job.path, job.mtime);
            bool failed = false;
            if (t.image.isNull()) {
                t = MakeThumbnail(job.path);
                failed = t.image.isNull();
                if (!failed)
                    WriteCached(job.path, job.mtime, t);
            }
            // The loader waits for its workers before it goes, so it is
            // alive here; a queued call to a loader that is gone is dropped.
            QMetaObject::invokeMethod(
                self.data(), [self, job, t, failed] {
                    if (self)
                        self->finished(job.path, job.mtime, t, failed);
                },
                Qt::QueuedConnection);
        });
    }
}

void TThumbnailLoader::finished(const QString &path, qint64 mtime, const TThumb &thumb, bool failed)
{
    --m_running;
    if (m_pending.value(path, -1) == mtime)
        m_pending.remove(path);
    auto *e = new TEntry{thumb, mtime, failed};
    m_memory.insert(path, e, qMax<qsizetype>(1, thumb.image.sizeInBytes() / 1024));
    m_notOnDisk.remove(path);
    startMore();
    Q_EMIT ready(path);
    if (!Busy())
        Q_EMIT idle();
}
