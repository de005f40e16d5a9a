/*
 * Tells the text layout how large a picture object is and paints it when asked. Sizes are worked
 * out without the cache; painting goes through Picture, which looks for a pixmap of the exact
 * device size and decodes one only when none is kept. The cache is a list in order of use, a hash
 * of iterators into that list and a running byte total, and these three must change together.
 */
#include "platform/editorpictures.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// Kept pictures are let go, least recently drawn first, above this size.
constexpr qint64 kKeepBytes = 160ll * 1024 * 1024;

qreal deviceScale(const QTextDocument *doc)
{
    // A paint device of 144 dots per inch gives 1.5; without one, a document pixel counts as one
    // device pixel.
    const QPaintDevice *dev = doc->documentLayout() ? doc->documentLayout()->paintDevice() : nullptr;
    return dev && dev->logicalDpiX() > 0 ? dev->logicalDpiX() / 96.0 : 1.0;
}

// What a resource holds, and something that changes when its data does
// (names are used again after a text is replaced).
QVariant resourceOf(const QTextDocument *doc, const QString &name)
{
    return doc->resource(QTextDocument::ImageResource, QUrl(name));
}

// Builds the part of the cache key that follows the data without reading any pixels: address and
// length for stored bytes, the cache key for images and pixmaps. toByteArray shares the buffer
// held in the variant, so the address is not that of a fresh copy.
QString identity(const QVariant &res)
{
    if (res.typeId() == QMetaType::QByteArray) {
        const QByteArray b = res.toByteArray();
        return QString::number(quintptr(b.constData()), 16) + u'/' + QString::number(b.size());
    }
    if (res.typeId() == QMetaType::QImage)
        return QString::number(res.value<QImage>().cacheKey(), 16);
    if (res.typeId() == QMetaType::QPixmap)
        return QString::number(res.value<QPixmap>().cacheKey(), 16);
    return QString();
}

QSize ownSize(const QVariant &res)
{
    if (res.typeId() == QMetaType::QByteArray) {
        QByteArray b = res.toByteArray();
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        // Asks the reader for the size alone, without decoding the picture. The result is invalid
        // when the reader cannot tell, which PictureSize has to handle.
        return QImageReader(&buf).size();
    }
    if (res.typeId() == QMetaType::QImage)
        return res.value<QImage>().size();
    if (res.typeId() == QMetaType::QPixmap)
        return res.value<QPixmap>().size();
    return QSize();
}

// Returns a picture of exactly the given size, or a null image when the data gives none.
QImage decode(const QVariant &res, const QSize &size)
{
    QImage img;
    if (res.typeId() == QMetaType::QByteArray) {
        QByteArray b = res.toByteArray();
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        QImageReader r(&buf);
        const QSize own = r.size();
        // The decoder scales JPEG data in eighths far faster than decoding
        // it whole; the last step is a smooth scale of a small picture.
        if (own.isValid() && (own.width() > size.width() * 2 || own.height() > size.height() * 2)
            && r.format() == "jpeg") {
            QSize step = own;
            // Halves while both sides stay at least as large as wanted, so the last scale never
            // has to enlarge. For 4000 x 3000 shown at 600 x 450 the steps are 2000 x 1500 and
            // 1000 x 750; 500 would be too narrow, so the decoder delivers 1000 x 750.
            while (step.width() / 2 >= size.width() && step.height() / 2 >= size.height() && step.width() > 8)
                step /= 2;
            r.setScaledSize(step);
        }
        img = r.read();
    } else if (res.typeId() == QMetaType::QImage) {
        img = res.value<QImage>();
    } else if (res.typeId() == QMetaType::QPixmap) {
        img = res.value<QPixmap>().toImage();
    }
    if (img.isNull() || img.size() == size)
        return img;
    return img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TEditorPictures::TEditorPictures(QObject *parent)
    : QObject(parent)
{
}

QSizeF TEditorPictures::PictureSize(const QTextDocument *doc, const QTextFormat &format)
{
    const QTextImageFormat f = format.toImageFormat();
    qreal w = f.width();
    qreal h = f.height();
    if (w > 0 && h > 0)
        return QSizeF(w, h);
    const QSize own = ownSize(resourceOf(doc, f.name()));
    // Unreadable data still needs room in the line, so each missing side becomes 32.
    if (!own.isValid())
        return QSizeF(w > 0 ? w : 32, h > 0 ? h : 32);
    // The missing side follows the picture's own proportions: width 200 for a picture of 800 x 600
    // gives height 150. qMax keeps the divisor from being zero.
    if (w > 0)
        return QSizeF(w, w * own.height() / qMax(1, own.width()));
    if (h > 0)
        return QSizeF(h * own.width() / qMax(1, own.height()), h);
    return QSizeF(own);
}

QSizeF TEditorPictures::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    // The layout measures in device pixels while formats hold document pixels, hence the factor.
    return PictureSize(doc, format) * deviceScale(doc);
}

QPixmap TEditorPictures::Picture(const QTextDocument *doc, const QString &name, const QSize &size)
{
    if (size.isEmpty())
        return QPixmap();
    const QVariant res = resourceOf(doc, name);
    // The size is part of the key, so one picture shown at two zooms takes two entries.
    const QString key = name + u'|' + identity(res) + u'|' + QString::number(size.width()) + u'x'
        + QString::number(size.height());
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        // splice moves the node without invalidating iterators, so the hash entry stays right.
        m_kept.splice(m_kept.begin(), m_kept, found.value());
        return m_kept.front().pixmap;
    }
    const QImage img = decode(res, size);
    QPixmap pm = img.isNull() ? QPixmap() : QPixmap::fromImage(img);
    // A null pixmap is kept as well: unreadable data is then not decoded again at each paint, and
    // it adds nothing to the byte total.
    m_kept.push_front({key, pm});
    m_index.insert(key, m_kept.begin());
    m_bytes += qint64(pm.width()) * pm.height() * 4;
    // The newest entry stays even when it alone exceeds the limit.
    while (m_bytes > kKeepBytes && m_kept.size() > 1) {
        const Kept &last = m_kept.back();
        // last refers into the list, so its bytes and hash entry must go before pop_back destroys
        // it.
        m_bytes -= qint64(last.pixmap.width()) * last.pixmap.height() * 4;
        m_index.remove(last.key);
        m_kept.pop_back();
    }
    return pm;
}

void TEditorPictures::Clear()
{
    m_kept.clear();
    m_index.clear();
    m_bytes = 0;
}

void TEditorPictures::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                                 const QTextFormat &format)
{
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // rect is in logical units; at a device pixel ratio of 2, a rect of 300 x 200 asks for 600 x
    // 400 pixels.
    const QSize want = (rect.size() * dpr).toSize();
    const QPixmap pm = Picture(doc, format.toImageFormat().name(), want);
    if (pm.isNull()) {
        // data that cannot be read keeps its place in the text
        painter->save();
        painter->setPen(QPen(Qt::gray, 1));
        painter->setBrush(QColor(240, 240, 240));
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->drawLine(rect.topLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomLeft());
        painter->restore();
        return;
    }
    painter->drawPixmap(rect, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
}
