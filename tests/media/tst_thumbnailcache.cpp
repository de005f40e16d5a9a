// The thumbnail cache is written by any program of the desktop, and picture
// folders hold files from anywhere: what they state is checked before it is
// believed.
#include "media/thumbnails.h"
#include "platform/pictureloader.h"

#include "support/fixture.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray chunk(const QByteArray &type, const QByteArray &body, quint32 statedLength)
{
    QByteArray c(4, '\0');
    qToBigEndian(statedLength, c.data());
    return c + type + body + QByteArray(4, '\0'); // the checksum is not checked here
}

QByteArray chunk(const QByteArray &type, const QByteArray &body)
{
    return chunk(type, body, quint32(body.size()));
}

// The thumbnail as the cache holds it, with its text chunks in front of the
// picture data; replace swaps the chunk of one key for another body.
QByteArray cachePng(const QString &picture, qint64 mtime, const QByteArray &uriChunk = {})
{
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "png");
    QByteArray texts = chunk("tEXt", "Thumb::MTime" + QByteArray(1, '\0') + QByteArray::number(mtime));
    texts += uriChunk.isEmpty() ? chunk("tEXt", "Thumb::URI" + QByteArray(1, '\0') + Thumbnails::FileUri(picture).toUtf8())
                                : uriChunk;
    // after the signature and the IHDR chunk (8 + 25 bytes)
    png.insert(33, texts);
    return png;
}

QByteArray zTxt(const QByteArray &key, const QByteArray &text)
{
    // qCompress puts a four-byte size in front of the zlib stream
    return chunk("zTXt", key + QByteArray(2, '\0') + qCompress(text, 9).mid(4));
}

} // namespace

class TestThumbnailCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cacheFileIsCheckedBeforeItIsBelieved()
    {
        TestInstallation inst;
        inst.writePicture("p/kat.jpg", 40, 30);
        const QString picture = inst.path("p/kat.jpg");
        QDir().mkpath(QFileInfo(Thumbnails::CachePath(picture)).absolutePath());
        auto readWith = [&](const QByteArray &png) {
            QFile f(Thumbnails::CachePath(picture));
            if (!f.open(QIODevice::WriteOnly))
                return QSize(-1, -1);
            f.write(png);
            f.close();
            return Thumbnails::ReadCached(picture, 1234).image.size();
        };
        QCOMPARE(readWith(cachePng(picture, 1234)), QSize(32, 24));
        QCOMPARE(readWith(cachePng(picture, 1235)), QSize(0, 0));
        // The URI packed, as Qt and file managers write long ones.
        QCOMPARE(readWith(cachePng(picture, 1234, zTxt("Thumb::URI", Thumbnails::FileUri(picture).toUtf8()))),
                 QSize(32, 24));
        // A packed URI that would inflate to 64 MB is not inflated at all.
        const QByteArray bomb = zTxt("Thumb::URI", Thumbnails::FileUri(picture).toUtf8() + QByteArray(64 << 20, '\0'));
        QVERIFY(bomb.size() < 100 * 1024);
        QCOMPARE(readWith(cachePng(picture, 1234, bomb)), QSize(0, 0));
    }

    void packedTextsAreBounded()
    {
        QString out;
        const QByteArray text("file:///home/juf/plaatjes/kat.jpg");
        QVERIFY(Thumbnails::PngText({qCompress(text).mid(4), true, false}, text.size(), &out));
        QCOMPARE(out, QString::fromLatin1(text));
        QVERIFY(!Thumbnails::PngText({qCompress(text).mid(4), true, false}, text.size() - 1, &out));
        // 16 MB of zeros pack into about 16 kB: too large a packed body for
        // a short text, so nothing is inflated.
        const QByteArray packed = qCompress(QByteArray(16 << 20, '\0'), 9).mid(4);
        QVERIFY(packed.size() < 64 * 1024);
        QVERIFY(!Thumbnails::PngText({packed, true, false}, 200, &out));
        QVERIFY(Thumbnails::PngText({"1234", false, false}, 4, &out));
        QCOMPARE(out, QStringLiteral("1234"));
    }

    // 123 bytes that state a chunk of 1.7 GB: refused before a decoder
    // would allocate it, by the picture list as by the cache.
    void pngStatingHugeChunksIsRefused()
    {
        TestInstallation inst;
        QByteArray ihdr(13, '\0');
        qToBigEndian(quint32(1), ihdr.data());
        qToBigEndian(quint32(1), ihdr.data() + 4);
        ihdr[8] = 8;  // bit depth
        ihdr[9] = 2;  // RGB
        QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
        const QByteArray good = png + chunk("IDAT", QByteArray(8, '\0')) + chunk("IEND", {});
        png += chunk("iCCP", QByteArray(60, 'x'), 1700u * 1000 * 1000);
        png += QByteArray(123 - png.size(), 'x');
        QCOMPARE(png.size(), 123);
        inst.writeBytes("p/groot.jpg", png);

        QBuffer b(&png);
        b.open(QIODevice::ReadOnly);
        QVERIFY(!PngChunksFit(b));
        QCOMPARE(b.pos(), 0);
        QByteArray goodCopy = good;
        QBuffer g(&goodCopy);
        g.open(QIODevice::ReadOnly);
        QVERIFY(PngChunksFit(g));
        QByteArray notPng("GIF89a");
        QBuffer n(&notPng);
        n.open(QIODevice::ReadOnly);
        QVERIFY(PngChunksFit(n));

        QString error;
        const Thumbnails::TThumb t = Thumbnails::MakeThumbnail(inst.path("p/groot.jpg"), &error);
        QVERIFY(t.image.isNull());
        QCOMPARE(error, QDir::toNativeSeparators(inst.path("p/groot.jpg")) + " is geen plaatje dat ik kan lezen.");
    }
};

QTEST_MAIN(TestThumbnailCache)
#include "tst_thumbnailcache.moc"
