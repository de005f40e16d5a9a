// "Opslaan als PDF" as the pupil sees it in the PDF: every page with the
// paper colour and the background picture behind the text, checked on the
// pages as poppler's pdftoppm renders them, not as Qt wrote them.
#include "platform/rtf/rtf.h"
#include "writing/pdfexport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

bool near(QRgb a, const QColor &b, int tolerance = 40)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class TestPdfExport : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // The pages of a PDF as pdftoppm draws them at dpi.
    QList<QImage> render(const QString &pdf, int dpi)
    {
        const QString prefix = m_dir.filePath(QFileInfo(pdf).completeBaseName());
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdftoppm"),
                {"-r", QString::number(dpi), "-png", pdf, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        QList<QImage> pages;
        const QString shots = qEnvironmentVariable("TAVENO_SHOTS");
        if (!shots.isEmpty())
            QFile::copy(pdf, QDir(shots).filePath(QFileInfo(pdf).fileName()));
        const QStringList files = QDir(m_dir.path()).entryList({QFileInfo(prefix).fileName() + "-*.png"},
                                                               QDir::Files, QDir::Name);
        for (const QString &f : files) {
            pages.append(QImage(m_dir.filePath(f)).convertToFormat(QImage::Format_RGB32));
            if (!shots.isEmpty())
                QFile::copy(m_dir.filePath(f), QDir(shots).filePath("pdf-" + f));
        }
        return pages;
    }

    // A text of two pages.
    void fill(QTextDocument *doc)
    {
        QTextCursor c(doc);
        c.insertText("Mijn vakantie aan zee.");
        for (int i = 0; i < 110; ++i)
            c.insertText("\nWe bouwden een zandkasteel met een gracht.");
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QVERIFY(m_dir.isValid());
    }

    // The background picture covers every whole page, stretched as in the
    // editor: its green left half on the left, its blue right half on the
    // right, of each page; the text stands on it.
    void backgroundBehindEveryPage()
    {
        const QString sea = m_dir.filePath("zee.jpg");
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(QColor(0, 160, 0));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() / 2; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 0, 200));
        QVERIFY(picture.save(sea, "JPEG", 95));

        QTextDocument doc;
        fill(&doc);
        SetDocVar(&doc, "achtergrond", QDir::toNativeSeparators(sea));
        RtfPageSettings page = PageSettings(&doc);
        page.pageColor = QColor(255, 255, 200);
        SetPageSettings(&doc, page);
        const QString pdf = m_dir.filePath("vakantie.pdf");
        QString error;
        QVERIFY2(ExportPdf(&doc, pdf, "vakantie", &error), qPrintable(error));

        const QList<QImage> pages = render(pdf, 30);
        QCOMPARE(pages.size(), 2);
        for (const QImage &img : pages) {
            const int w = img.width(), h = img.height();
            // the corners and the margins, where no text stands
            for (const QPoint p : {QPoint(1, 1), QPoint(w / 25, h / 2), QPoint(w / 4, h - 2)})
                QVERIFY2(near(img.pixel(p), QColor(0, 160, 0)), qPrintable(describe(img.pixel(p))));
            for (const QPoint p : {QPoint(w - 2, 1), QPoint(w - w / 25, h / 2), QPoint(3 * w / 4, h - 2)})
                QVERIFY2(near(img.pixel(p), QColor(0, 0, 200)), qPrintable(describe(img.pixel(p))));
        }
        // the text is drawn over the picture: dark pixels on the first line
        const QImage &first = pages.first();
        int dark = 0;
        for (int x = 0; x < first.width() / 2; ++x)
            for (int y = first.height() * 800 / 16838; y < first.height() * 1400 / 16838; ++y)
                dark += qGray(first.pixel(x, y)) < 40;
        QVERIFY(dark > 5);
    }

    // Without a background, or with one that is gone or cannot be read, the
    // pages show the paper colour, as the editor does; the PDF is made.
    void plainPaperWithoutAPicture_data()
    {
        QTest::addColumn<QString>("background");
        QTest::newRow("none") << QString();
        QTest::newRow("missing") << QStringLiteral("weg.jpg");
        QTest::newRow("not a picture") << QStringLiteral("kapot.jpg");
    }

    void plainPaperWithoutAPicture()
    {
        QFETCH(QString, background);
        QFile broken(m_dir.filePath("kapot.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("geen plaatje");
        broken.close();
        QTextDocument doc;
        fill(&doc);
        if (!background.isEmpty())
            SetDocVar(&doc, "achtergrond", m_dir.filePath(background));
        RtfPageSettings page = PageSettings(&doc);
        page.pageColor = QColor(204, 238, 255);
        SetPageSettings(&doc, page);
        const QString pdf = m_dir.filePath(QStringLiteral("plain-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '-'));
        QString error;
        QVERIFY2(ExportPdf(&doc, pdf, "plain", &error), qPrintable(error));
        const QList<QImage> pages = render(pdf, 20);
        QCOMPARE(pages.size(), 2);
        for (const QImage &img : pages)
            QVERIFY2(near(img.pixel(2, img.height() / 2), QColor(204, 238, 255), 8),
                     qPrintable(describe(img.pixel(2, img.height() / 2))));
    }
};

QTEST_MAIN(TestPdfExport)
#include "tst_pdfexport.moc"
