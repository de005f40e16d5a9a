// Reading pictures by their content and at the size they are shown.
#include "platform/pictureloader.h"

#include "support/fixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A picture of one colour saved in the given format under any name.
void save(const QString &path, const char *format, int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    // A failure here returns from this helper only; it is recorded, but the calling test runs on.
    QVERIFY(img.save(path, format));
}

} // namespace

class TestPictureLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a file name with content that may contradict it. An empty "format" writes
    // plain text instead of a picture, and an empty "found" expects both readers to fail.
    void byContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");   // as written; empty: not a picture
        QTest::addColumn<QByteArray>("found");
        QTest::newRow("PNG named .bmp") << "kat.bmp" << "PNG" << QByteArray("png");
        QTest::newRow("JPEG named .bmp") << "kat.bmp" << "JPG" << QByteArray("jpeg");
        QTest::newRow("bitmap named .jpg") << "kat.jpg" << "BMP" << QByteArray("bmp");
        QTest::newRow("JPEG named .jpeg") << "kat.jpeg" << "JPG" << QByteArray("jpeg");
        QTest::newRow("JPEG named .JPG") << "kat.JPG" << "JPG" << QByteArray("jpeg");
        QTest::newRow("JPEG without extension") << "kat" << "JPG" << QByteArray("jpeg");
        QTest::newRow("text named .jpg") << "kat.jpg" << "" << QByteArray();
        QTest::newRow("text named .bmp") << "kat.bmp" << "" << QByteArray();
    }
    void byContent()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(QByteArray, found);
        TestInstallation inst(false);
        const QString path = inst.path(name);
        if (format.isEmpty())
            inst.writeBytes(name, "geen plaatje, alleen tekst");
        else
            save(path, qPrintable(format), 20, 10, QColor(0, 0, 255));

        // Both readers get the same file, so their size and format must agree; only ReadPicture
        // may return pixels.
        const TPicture size = ReadPictureSize(path);
        const TPicture p = ReadPicture(path);
        if (found.isEmpty()) {
            QVERIFY(!p.ok());
            QVERIFY(p.errorText.contains("kan niet gelezen worden"));
            QVERIFY(p.errorText.contains(path));
            QVERIFY(size.fullSize.isEmpty());
            QVERIFY(!size.errorText.isEmpty());
            return;
        }
        QVERIFY2(p.ok(), qPrintable(p.errorText));
        QCOMPARE(p.format, found);
        QCOMPARE(p.image.size(), QSize(20, 10));
        QCOMPARE(p.fullSize, QSize(20, 10));
        QCOMPARE(p.image.format(), QImage::Format_RGB32);
        // The picture was filled with pure blue (0, 0, 255). JPEG is lossy and may shift the
        // values a little, so the pixel is held to limits rather than to an exact colour.
        QVERIFY(qBlue(p.image.pixel(10, 5)) > 200 && qRed(p.image.pixel(10, 5)) < 40);
        QCOMPARE(size.fullSize, QSize(20, 10));
        QCOMPARE(size.format, found);
        QVERIFY(size.image.isNull());
    }

    // A missing file has its own message, "bestaat niet", distinct from the "kan niet gelezen
    // worden" given for content that cannot be decoded.
    void missingFile()
    {
        TestInstallation inst(false);
        const TPicture p = ReadPicture(inst.path("weg.jpg"));
        QVERIFY(!p.ok());
        QVERIFY(p.errorText.contains("bestaat niet"));
        QVERIFY(ReadPictureSize(inst.path("weg.jpg")).fullSize.isEmpty());
        QVERIFY(!ReadPicture(inst.root()).ok());   // a folder is no picture
    }

    void pngStatingHugeChunkIsRefused()
    {
        // A few hundred bytes stating a 1.7 GB chunk: the decoder would
        // allocate what it states, even for the picture's size alone.
        TestInstallation inst(false);
        save(inst.path("goed.png"), "PNG", 3, 3, Qt::red);
        QFile f(inst.path("goed.png"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // A PNG chunk starts with a four-byte big-endian length and a four-byte type: 0x6553F100
        // is 1,700,000,000, followed by zTXt. Only eight bytes come after that. The length 16 must
        // be passed explicitly, because the zero byte would otherwise end the string after three
        // bytes.
        const QByteArray huge("\x65\x53\xF1\x00zTXtxxxxxxxx", 16);   // 1,700,000,000 bytes stated
        // The closing IEND chunk has no data and takes 12 bytes: 4 for the length, 4 for the type
        // and 4 for the checksum. Inserting any later would split it.
        bytes.insert(bytes.size() - 12, huge);   // before the end chunk
        inst.writeBytes("groot.png", bytes);

        // The untouched file must still read, which shows that the inserted chunk alone causes the
        // refusals below.
        QVERIFY(ReadPicture(inst.path("goed.png")).ok());
        for (const TPicture &p : {ReadPicture(inst.path("groot.png")), ReadPictureSize(inst.path("groot.png"))}) {
            QVERIFY(p.image.isNull());
            QVERIFY(p.fullSize.isEmpty());
            QVERIFY(p.errorText.contains("kan niet gelezen worden"));
        }
    }

    void alphaKept()
    {
        TestInstallation inst(false);
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(qRgba(255, 0, 0, 0));
        // One opaque pixel among transparent ones, so that a reader making everything opaque or
        // everything transparent fails one of the two alpha checks.
        img.setPixel(1, 1, qRgba(255, 0, 0, 255));
        QVERIFY(img.save(inst.path("a.bmp"), "PNG"));
        const TPicture p = ReadPicture(inst.path("a.bmp"));
        // A picture with transparency comes back premultiplied, whereas the opaque ones in the
        // other tests come back as RGB32.
        QCOMPARE(p.image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qAlpha(p.image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(p.image.pixel(1, 1)), 255);
    }

    void fitted_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSize>("size");   // empty: checked by the rule below
        // The pictures are 400x300.
        QTest::newRow("jpeg stretch") << "JPG" << QSize(50, 40) << int(TPictureFit::Stretch) << QSize(50, 40);
        QTest::newRow("png stretch") << "PNG" << QSize(50, 40) << int(TPictureFit::Stretch) << QSize(50, 40);
        QTest::newRow("jpeg stretch larger") << "JPG" << QSize(500, 310) << int(TPictureFit::Stretch) << QSize(500, 310);
        // Inside keeps the proportions and takes the smaller scale: 100/400 = 0.25 against 100/300
        // = 0.33, so 400x300 becomes 100x75.
        QTest::newRow("jpeg inside") << "JPG" << QSize(100, 100) << int(TPictureFit::Inside) << QSize(100, 75);
        QTest::newRow("png inside") << "PNG" << QSize(100, 100) << int(TPictureFit::Inside) << QSize(100, 75);
        // The scale would be 800/400 = 2, but Inside stops at the picture's own size.
        QTest::newRow("inside never larger") << "JPG" << QSize(800, 800) << int(TPictureFit::Inside) << QSize(400, 300);
        // Covering 40x40 at 4:3 takes at least about 53x40. The exact size is left to the decoder,
        // so the expected size stays empty and fitted() checks limits instead.
        QTest::newRow("jpeg cover") << "JPG" << QSize(40, 40) << int(TPictureFit::Cover) << QSize();
        // With Cover a PNG comes back whole, so the caller must be ready for an image far larger
        // than it asked for.
        QTest::newRow("png cover whole") << "PNG" << QSize(40, 40) << int(TPictureFit::Cover) << QSize(400, 300);
        QTest::newRow("no size") << "JPG" << QSize() << int(TPictureFit::Stretch) << QSize(400, 300);
    }
    void fitted()
    {
        QFETCH(QString, format);
        QFETCH(QSize, asked);
        QFETCH(int, fit);
        QFETCH(QSize, size);
        TestInstallation inst(false);
        // Named ".bmp" whatever the content, to show the name plays no part.
        const QString path = inst.path("foto.bmp");
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(QColor(255, 255, 0));
        // The red block spans the middle half in both directions, leaving a yellow border 100 wide
        // and 75 high. The temporary painter is gone at the end of the statement, so painting has
        // finished before the image is saved.
        QPainter(&img).fillRect(100, 75, 200, 150, QColor(200, 0, 0));
        QVERIFY(img.save(path, qPrintable(format)));

        const TPicture p = ReadPicture(path, asked, TPictureFit(fit));
        QVERIFY2(p.ok(), qPrintable(p.errorText));
        // fullSize gives the size of the stored picture, whatever size was asked for.
        QCOMPARE(p.fullSize, QSize(400, 300));
        if (size.isEmpty()) {
            // Decoded smaller by the decoder, yet covering what was asked.
            QVERIFY(p.image.width() >= asked.width() && p.image.height() >= asked.height());
            QVERIFY(p.image.width() < 400 / 2 && p.image.height() < 300 / 2);
            // Rounding to whole pixels moves the ratio slightly, hence the tolerance: 54x40 gives
            // 1.35 against 1.333.
            QVERIFY(qAbs(double(p.image.width()) / p.image.height() - 400.0 / 300) < 0.05);
        } else {
            QCOMPARE(p.image.size(), size);
        }
        QCOMPARE(p.image.format(), QImage::Format_RGB32);
        // The middle stays red, the corner yellow, at every size.
        const QColor mid = p.image.pixelColor(p.image.width() / 2, p.image.height() / 2);
        const QColor corner = p.image.pixelColor(0, p.image.height() - 1);
        // Drawn as (200, 0, 0) and (255, 255, 0); the margins leave room for JPEG loss and for
        // blending while scaling.
        QVERIFY2(mid.red() > 170 && mid.green() < 40, qPrintable(mid.name()));
        QVERIFY2(corner.red() > 220 && corner.green() > 220 && corner.blue() < 40, qPrintable(corner.name()));
    }
};

QTEST_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
