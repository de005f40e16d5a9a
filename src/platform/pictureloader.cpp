#include "platform/pictureloader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>


namespace {

QString missingText(const QString &path)
{
    return QStringLiteral("Het plaatje \"%1\" bestaat niet.").arg(path);
}

QString unreadableText(const QString &path)
{
    return QStringLiteral("Het plaatje \"%1\" kan niet gelezen worden.").arg(path);
}

// The format the file's content shows; the extension is asked only when the
// content names no format (some formats carry no signature).
QByteArray findFormat(QFile &file, const QString &path)
{
    QByteArray format = QImageReader::imageFormat(&file);
    file.seek(0);
    if (!format.isEmpty())
        return format;
    QByteArray hint = QFileInfo(path).suffix().toLower().toLatin1();
    if (hint == "jpg" || hint == "jpe")
        hint = "jpeg";
    if (!hint.isEmpty() && QImageReader::supportedImageFormats().contains(hint))
        return hint;
    return QByteArray();
}

// Opaque pictures as RGB32, pictures with alpha as premultiplied ARGB32: the
// forms QPainter draws fastest.
QImage normalised(QImage img)
{
    if (img.isNull())
        return img;
    if (img.hasAlphaChannel()) {
        if (img.format() != QImage::Format_ARGB32_Premultiplied)
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (img.format() != QImage::Format_RGB32) {
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    return img;
}

// The size to hand the JPEG decoder for a picture that must cover `want`:
// the decoder makes pictures of m/8 of the whole size, and asking for one of
// those sizes (rounded down) leaves it nothing to scale afterwards.
QSize coverSize(const QSize &full, const QSize &want)
{
    if (want.width() >= full.width() || want.height() >= full.height())
        return full;
    for (int m = 1; m < 8; ++m) {
        const QSize s(full.width() * m / 8, full.height() * m / 8);
        if (s.width() >= want.width() && s.height() >= want.height())
            return s;
    }
    return full;
}

// The size a picture of size full comes out at for the size asked; empty
// when that is the picture's own size.
QSize fittedSize(const QSize &full, const QSize &size, TPictureFit fit, bool decodesScaled)
{
    if (!size.isValid() || size.isEmpty())
        return QSize();
    QSize target;
    switch (fit) {
    case TPictureFit::Stretch:
        target = size;
        break;
    case TPictureFit::Inside:
        target = full.scaled(size, Qt::KeepAspectRatio).boundedTo(full).expandedTo(QSize(1, 1));
        break;
    case TPictureFit::Cover:
        target = decodesScaled ? coverSize(full, size) : full;
        break;
    }
    return target == full ? QSize() : target;
}

// Opens the file and finds its picture format from its content; false (with
// the reason in result) when it is missing, unreadable or no picture.
bool openPicture(const QString &path, QFile &file, TPicture &result)
{
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.errorText = QFileInfo::exists(path) ? unreadableText(path) : missingText(path);
        return false;
    }
    result.format = findFormat(file, path);
    // A PNG stating chunks larger than the file would have the decoder
    // allocate them, even for the size alone.
    if (result.format.isEmpty() || (result.format == "png" && !PngChunksFit(file))) {
        result.errorText = unreadableText(path);
        return false;
    }
    return true;
}

} // namespace

bool PngChunksFit(QIODevice &device)
{
    const qint64 start = device.pos();
    const qint64 size = device.size();
    bool fits = true;
    if (device.peek(8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
        qint64 at = 8;
        while (at < size) {
            if (!device.seek(at)) {
                fits = false;
                break;
            }
            const QByteArray head = device.read(8);
            if (head.size() < 8) {
                fits = false;
                break;
            }
            const auto *p = reinterpret_cast<const uchar *>(head.constData());
            const quint32 len = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
            // The format allows 2^31 - 1 bytes; a chunk must also lie in the file.
            if (len > 0x7FFFFFFFu || at + 12 + qint64(len) > size) {
                fits = false;
                break;
            }
            if (head.mid(4, 4) == "IEND")
                break;
            at += 12 + qint64(len);
        }
    }
    device.seek(start);
    return fits;
}

bool DecodesScaled(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

TPicture ReadPictureSize(const QString &path)
{
    TPicture result;
    QFile file(path);
    if (!openPicture(path, file, result))
        return result;
    QImageReader reader(&file, result.format);
    result.fullSize = reader.size();
    if (!result.fullSize.isValid() || result.fullSize.isEmpty()) {
        // A format that does not tell its size up front is decoded.
        file.seek(0);
        QImageReader whole(&file, result.format);
        const QImage img = whole.read();
        result.fullSize = img.size();
        if (img.isNull())
            result.errorText = unreadableText(path);
    }
    return result;
}

TPicture ReadPicture(const QString &path, const QSize &size, TPictureFit fit)
{
    TPicture result;
    QFile file(path);
    if (!openPicture(path, file, result))
        return result;
    QImageReader reader(&file, result.format);
    const bool jpeg = DecodesScaled(result.format);
    if (jpeg)
        reader.setQuality(100);   // the decoder's most careful decoding
    result.fullSize = reader.size();

    const bool sizeKnown = result.fullSize.isValid() && !result.fullSize.isEmpty();
    QSize target = sizeKnown ? fittedSize(result.fullSize, size, fit, jpeg) : QSize();
    // Only the JPEG decoder gets smaller by itself; the rest is scaled here.
    if (jpeg && target.isValid())
        reader.setScaledSize(target.boundedTo(result.fullSize));

    QImage img = reader.read();
    if (img.isNull()) {
        result.errorText = unreadableText(path);
        return result;
    }
    if (!sizeKnown) {
        result.fullSize = img.size();
        target = fittedSize(result.fullSize, size, fit, false);
    }
    img = normalised(img);
    if (target.isValid() && img.size() != target)
        img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.image = img;
    return result;
}
