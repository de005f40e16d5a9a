/*
 * Lays a text out on its own paper size and margins and paints it page by page, on a device the
 * caller gives or into a new PDF file. ExportPdf puts a PDF writer on a save file and runs
 * PaintPages on it. PaintPages works in two scales: paper colour and picture go down in device
 * dots, the text in pixels of 96 per inch. The page settings are in twips, 1440 to the inch.
 */
#include "writing/pdfexport.h"

#include "platform/pictureloader.h"
#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace {

// Document lengths are pixels at 96 per inch: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;

// The background picture is decoded at 150 dots per inch of the paper: sharp
// on paper and in a PDF, and kept once in the PDF for every page.
QImage backgroundFor(const QTextDocument *doc, const RtfPageSettings &page)
{
    const QString path = DocVar(doc, QStringLiteral("achtergrond"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    // Twips to dots in whole numbers: a width of 11906 gives 1240. At least 1, so the size is
    // never empty.
    const QSize size(qMax(1, page.paperWidth * 150 / 1440), qMax(1, page.paperHeight * 150 / 1440));
    return ReadPicture(path, size, TPictureFit::Stretch).image;
}

} // namespace

bool PaintPages(const QTextDocument *doc, QPagedPaintDevice *device, bool pageLook, QString *error)
{
    const RtfPageSettings page = PageSettings(doc);
    // Twenty twips make a point: 11906 becomes 595.3. ExactMatch keeps an odd size from being
    // rounded to a standard one nearby.
    const QPageSize size(QSizeF(page.paperWidth / 20.0, page.paperHeight / 20.0), QPageSize::Point,
                         QString(), QPageSize::ExactMatch);
    device->setPageLayout(QPageLayout(size, page.paperWidth > page.paperHeight ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));

    // A copy laid out on the page's body; the editor's own layout (its
    // width on screen, its margin) stays as it is.
    std::unique_ptr<QTextDocument> copy(doc->clone());
    copy->setDocumentMargin(0);
    // With margins of 1440 on both sides, 11906 leaves 9026 twips, or 601.7 pixels. The minimum of
    // 50 keeps a usable body when the margins eat up the paper.
    const QSizeF body(qMax(50.0, (page.paperWidth - page.marginLeft - page.marginRight) / kTwipsPerPixel),
                      qMax(50.0, (page.paperHeight - page.marginTop - page.marginBottom) / kTwipsPerPixel));
    copy->setPageSize(body);
    const int pages = qMax(1, copy->pageCount());

    const QImage background = pageLook ? backgroundFor(doc, page) : QImage();
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = QStringLiteral("Ik kan niet op de printer of in het bestand schrijven.");
        return false;
    }
    // At 300 dots per inch this is 3.125 dots for each layout pixel.
    const double scale = device->logicalDpiX() / 96.0;
    const QRectF paper(0, 0, device->width(), device->height());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device->newPage();
        if (pageLook && page.pageColor.isValid())
            painter.fillRect(paper, page.pageColor);
        if (!background.isNull())
            painter.drawImage(paper, background);
        // Scale, shift and clip hold for this page's text only; after restore the next page's
        // colour and picture cover the whole paper again.
        painter.save();
        painter.scale(scale, scale);
        // The layout stacks its pages in one tall column, so page i is pulled up by i bodies. With
        // a top margin of 96 and a body of 930.5, the second page shifts by -834.5 and its first
        // line lands at 96.
        painter.translate(page.marginLeft / kTwipsPerPixel, page.marginTop / kTwipsPerPixel - i * body.height());
        const QRectF clip(0, i * body.height(), body.width(), body.height());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return true;
}

bool ExportPdf(const QTextDocument *doc, const QString &path, const QString &title, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Ik kan \"%1\" niet maken: %2").arg(QDir::toNativeSeparators(path),
                                                                       file.errorString());
        return false;
    }
    {
        // The writer uses file, so this block ends its life before commit closes the file.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Taveno 3"));
        writer.setResolution(300);
        if (!PaintPages(doc, &writer, true, error)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Ik kan \"%1\" niet opslaan: %2").arg(QDir::toNativeSeparators(path),
                                                                         file.errorString());
        return false;
    }
    return true;
}
