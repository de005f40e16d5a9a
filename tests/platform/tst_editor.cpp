// The editor's page view, its background picture and zoom, and pictures
// and table columns worked on with the mouse.
#include "platform/editor.h"
#include "platform/editorpictures.h"
#include "platform/editorwords.h"
#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

QImage solid(QSize size, QColor c)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The first picture's position in the document, or -1.
int firstPicture(const QTextDocument *doc)
{
    // Qt keeps a picture in the text as one U+FFFC character, so a picture has a position like a
    // letter.
    for (int i = 0; i < doc->characterCount(); ++i)
        if (doc->characterAt(i) == QChar::ObjectReplacementCharacter)
            return i;
    return -1;
}

// A cursor's charFormat() is that of the character before it, so the cursor is set one past the
// picture: for a picture at 8 it stands at 9. pos must be the position of a picture, not -1.
QTextImageFormat pictureFormat(QTextDocument *doc, int pos)
{
    QTextCursor c(doc);
    c.setPosition(pos + 1);
    return c.charFormat().toImageFormat();
}

// Writes at the start of the document. Each paragraph is closed with a new block, so an empty one
// is left after the last.
void fill(TEditor &e, int paragraphs)
{
    QTextCursor c(e.document());
    for (int i = 0; i < paragraphs; ++i) {
        c.insertText(QStringLiteral("Regel %1 van een lange tekst over de zee en de hond.").arg(i));
        c.insertBlock();
    }
}

// A table of rows x columns, every column 100 pixels wide, each cell
// holding "row,column".
QTextTable *gridTable(QTextDocument *doc, int rows, int columns)
{
    QTextTableFormat tf;
    tf.setBorderCollapse(true);
    tf.setCellPadding(4);
    QList<QTextLength> widths;
    // Fixed widths add up to plain edges: three columns give 100, 200 and 300, the numbers the
    // expected rows are written in.
    for (int c = 0; c < columns; ++c)
        widths.append(QTextLength(QTextLength::FixedLength, 100));
    tf.setColumnWidthConstraints(widths);
    QTextCursor c(doc);
    QTextTable *t = c.insertTable(rows, columns, tf);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
            t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("%1,%2").arg(r).arg(col));
    return t;
}

// Joins the paragraphs of a cell with a slash, so a cell with "0,1" and below it "tweede" reads
// "0,1/tweede".
QString cellText(const QTextTableCell &cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::ParagraphSeparator, u'/');
}

// One row as "text|right edge" of each cell, from the table's own widths.
QStringList rowCells(QTextTable *t, int r)
{
    // The edges as running sums, starting at 0: widths 100, 50, 50 and 100 give 0, 100, 150, 200,
    // 300. A cell that ends before column 2 thus has its right edge at b[2], 150.
    QList<qreal> b{0};
    for (const QTextLength &l : t->format().columnWidthConstraints())
        b.append(b.last() + l.rawValue());
    QStringList out;
    // No step in the loop head: c jumps to the end of each cell, so a cell that spans several
    // columns is listed once.
    for (int c = 0; c < t->columns();) {
        const QTextTableCell cell = t->cellAt(r, c);
        // A cell that does not reach past c would keep the loop going for ever. The "?" ends the
        // row and matches none of the expected rows.
        if (!cell.isValid() || cell.column() + cell.columnSpan() <= c)
            return out << QStringLiteral("?");
        const int end = cell.column() + cell.columnSpan();
        // A cell that began in a row above is shown as "^", so its text is listed only in the row
        // where it starts.
        out << (cell.row() == r ? cellText(cell) : QStringLiteral("^")) + '|' + QString::number(qRound(b.value(end)));
        c = end;
    }
    return out;
}

// A 1x1 PNG as RTF writes picture data: hexadecimal digits.
QByteArray pictureHex()
{
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png.toHex();
}

} // namespace

// Each test makes its own document or editor. Places for the mouse are worked out from the layout
// at run time, because they depend on fonts and screen. Widths in formats are pixels at 96 dpi;
// times logicalDpiX / 96 they become pixels on the screen, and a distance drawn with the mouse is
// divided by that factor to get back.
class TestEditor : public QObject
{
    Q_OBJECT
private:
    // Holds the background pictures the tests write. It lives as long as the test object, so the
    // tests share it and use different file names.
    QTemporaryDir m_dir;

    // The events are handled before the editor is given out, so that its size and layout are
    // settled when a test asks for places in it.
    std::unique_ptr<TEditor> shown()
    {
        auto e = std::make_unique<TEditor>();
        e->resize(1000, 700);
        e->show();
        QCoreApplication::processEvents();
        return e;
    }

private slots:
    void textStaysInsideThePagesMargins()
    {
        auto e = shown();
        fill(*e, 200);
        QCoreApplication::processEvents();
        QVERIFY(e->PageCount() >= 3);
        // 1440 twips to the inch and 96 pixels to the inch make 15 twips a pixel; s then scales to
        // this screen, 1.25 at 120 dpi.
        const qreal s = e->viewport()->logicalDpiX() / 96.0;
        // Rounded before it is multiplied by the page number, as a fraction left in would add up
        // from page to page.
        const qreal pageH = std::round(TEditor::kA4HeightTwips / 15.0 * s);
        const qreal top = 800 / 15.0 * s, bottom = 800 / 15.0 * s;
        // 2000 twips are the left and right margin together, 1000 each; the left one is checked on
        // its own below.
        const qreal textW = (TEditor::kA4WidthTwips - 2000) / 15.0 * s;
        for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
            const QRectF r = e->document()->documentLayout()->blockBoundingRect(b);
            // The empty block that fill() leaves at the end has no line to check.
            if (b.text().isEmpty())
                continue;
            // Cutting off the fraction gives the page, counted from 0: a block at 1.2 page heights
            // is on page 1.
            const int page = int(r.top() / pageH);
            // a page's last line may reach into its bottom margin, never
            // into the gap between the pages
            QVERIFY2(r.top() >= page * pageH + top - 0.5 && r.bottom() <= (page + 1) * pageH - bottom / 2,
                     qPrintable(QStringLiteral("block %1 at %2..%3").arg(b.blockNumber()).arg(r.top()).arg(r.bottom())));
            QCOMPARE(qRound(r.width()), qRound(textW));
            QCOMPARE(qRound(r.left()), qRound(1000 / 15.0 * s));
        }
        // the page stands in the middle of the desk
        const QRect vp = e->viewport()->geometry();
        // The scroll bar takes its width from the right side, so the desk on the left must equal
        // what is left over between page and bar. QRect::right() is the last pixel inside, hence
        // the extra 1.
        const int sb = e->verticalScrollBar()->sizeHint().width();
        QVERIFY(qAbs(vp.left() - (e->width() - sb - vp.right() - 1)) <= 2);
        // the last page can be scrolled into view whole
        QVERIFY(e->verticalScrollBar()->maximum() + e->viewport()->height() >= e->PageCount() * pageH);
    }

    void pagesDeskAndBackgroundArePainted()
    {
        auto e = shown();
        // Enough text for a second page, without which there is no gap to look at.
        fill(*e, 90);
        const QString bg = m_dir.filePath("zee.jpg");
        // JPEG does not keep colours exactly, so the picture's colours are tested with limits, the
        // plain paper colours further down exactly.
        QVERIFY(solid(QSize(300, 400), QColor(0, 0, 255)).save(bg, "JPEG"));
        e->SetBackgroundPicture(bg);
        QCoreApplication::processEvents();
        QImage shot = e->grab().toImage();
        const QRect vp = e->viewport()->geometry();
        // desk beside the page, the picture on the page (in its margin)
        const QColor desk = shot.pixelColor(vp.left() / 2, vp.top() + 100);
        // A middling grey: neither the white of the paper nor the blue of the picture falls within
        // these limits.
        QVERIFY(desk.red() > 120 && desk.red() < 190 && qAbs(desk.red() - desk.blue()) < 20);
        // Ten pixels from the corner is well inside both margins, so no letter can be hit.
        const QColor onPage = shot.pixelColor(vp.left() + 10, vp.top() + 10);
        QVERIFY2(onPage.blue() > 200 && onPage.red() < 60, qPrintable(onPage.name()));
        // the gap between page 1 and 2 is desk
        e->verticalScrollBar()->setValue(int(e->PageRect(0).height()) - 100);
        QCoreApplication::processEvents();
        shot = e->grab().toImage();
        // PageRect follows the scrolling and counts from the viewport, while the grabbed image
        // shows the whole widget; the shift brings the two together. With the page scrolled to its
        // last 100 pixels, its bottom edge is in the image.
        const QRect page1 = e->PageRect(0).translated(vp.topLeft());
        const QColor gap = shot.pixelColor(vp.left() + 200, page1.bottom() + 6);
        QCOMPARE(gap.name(), desk.name());

        // decoded once: painting again keeps the same picture
        const qint64 key = e->KeptBackground().cacheKey();
        e->grab();
        QCOMPARE(e->KeptBackground().cacheKey(), key);
        // another picture replaces it at once
        const QString bg2 = m_dir.filePath("bos.jpg");
        QVERIFY(solid(QSize(300, 400), QColor(0, 200, 0)).save(bg2, "JPEG"));
        e->SetBackgroundPicture(bg2);
        e->verticalScrollBar()->setValue(0);
        shot = e->grab().toImage();
        QVERIFY(shot.pixelColor(vp.left() + 10, vp.top() + 10).green() > 150);
        // a text that names another background drops the kept one too
        e->SetDocVar(QStringLiteral("achtergrond"), QString());
        shot = e->grab().toImage();
        // Both are looked at after a paint: the kept picture has gone and the corner shows bare
        // paper.
        QVERIFY(e->KeptBackground().isNull());
        QCOMPARE(shot.pixelColor(vp.left() + 10, vp.top() + 10), QColor(Qt::white));
        // paper colour
        e->SetPageColor(QColor(255, 238, 204));
        shot = e->grab().toImage();
        QCOMPARE(shot.pixelColor(vp.left() + 10, vp.top() + 10).name(), QString("#ffeecc"));
    }

    void missingAndUnreadableBackgrounds()
    {
        auto e = shown();
        QSignalSpy failed(e.get(), &TEditor::BackgroundFailed);
        const QString later = m_dir.filePath("later.jpg");
        e->SetBackgroundPicture(later);
        // Painting is what loads the picture. The file does not exist yet, so nothing is kept.
        e->grab();
        QVERIFY(e->KeptBackground().isNull());
        QVERIFY(solid(QSize(50, 70), Qt::red).save(later, "JPEG"));
        e->grab(); // looked for again at the next paint
        QVERIFY(!e->KeptBackground().isNull());
        // A file that is not there yet does not count as a failure; one that is there but holds no
        // picture does, as the next part shows.
        QCOMPARE(failed.count(), 0);

        const QString broken = m_dir.filePath("kapot.jpg");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("geen plaatje");
        f.close();
        e->SetBackgroundPicture(broken);
        e->grab();
        e->grab();
        // Waits with the event loop running, since the signal may arrive after the paint. Two
        // paints have gone before, and the count must still be 1.
        QTRY_COMPARE(failed.count(), 1); // said once, not at every paint
        QVERIFY(e->KeptBackground().isNull());
    }

    void zoomScalesTextAndPictures()
    {
        auto e = shown();
        fill(*e, 3);
        QTextCursor c(e->document());
        // The picture goes after the text, so the first block, whose width is measured, holds text
        // only.
        c.movePosition(QTextCursor::End);
        e->setTextCursor(c);
        InsertEditorPicture(e.get(), solid(QSize(120, 60), Qt::red), "rood");
        const int pos = firstPicture(e->document());
        const QRect r100 = e->PictureRect(pos);
        const qreal w100 = e->document()->documentLayout()->blockBoundingRect(e->document()->begin()).width();
        e->SetZoom(200);
        QCOMPARE(e->Zoom(), 200);
        const QRect r200 = e->PictureRect(pos);
        // Two pixels of room, because the rectangles are in whole pixels: a width rounded at 100
        // percent is doubled here along with its rounding.
        QVERIFY(qAbs(r200.width() - 2 * r100.width()) <= 2);
        QVERIFY(qAbs(r200.height() - 2 * r100.height()) <= 2);
        const qreal w200 = e->document()->documentLayout()->blockBoundingRect(e->document()->begin()).width();
        QVERIFY(qAbs(w200 - 2 * w100) <= 2);
        // zoom 0 is kept but the page is still drawn
        e->SetZoom(0);
        // The editor reports the zoom as it was set, yet has to draw with a usable one, or the
        // page would have no width.
        QCOMPARE(e->Zoom(), 0);
        QVERIFY(e->PageRect(0).width() > 10);
        QVERIFY(!e->document()->isUndoAvailable() || e->document()->isModified());
    }

    void marginsComeBackAfterClearingWithoutAnUndoStep()
    {
        auto e = shown();
        fill(*e, 2);
        e->clear();
        // Emptied right after clear(), so an undo step found below can only come from putting the
        // margins back.
        e->document()->clearUndoRedoStacks();
        // The margins may return a moment later, so this waits for them. 1000 / 15 is 66.7, which
        // rounds to 67; the frame counts in the document's own pixels, so the screen's scale is
        // left out.
        QTRY_COMPARE(qRound(e->document()->rootFrame()->frameFormat().leftMargin()), qRound(1000 / 15.0));
        QVERIFY(!e->document()->isUndoAvailable());
    }

    void hugePicturesAreKeptAtASensibleSize()
    {
        auto e = shown();
        QImage camera(6000, 4000, QImage::Format_RGB32);
        camera.fill(QColor(90, 120, 60));
        InsertEditorPicture(e.get(), camera, "foto.jpg");
        const int pos = firstPicture(e->document());
        const QTextImageFormat f = pictureFormat(e->document(), pos);
        // Two sizes are at stake: the one in the format, at which the picture is shown and which
        // must fit the text width, and that of the stored picture, checked further down.
        QVERIFY(f.width() <= e->TextWidthPixels() + 0.5);
        QVERIFY(qAbs(f.height() / f.width() - 4000.0 / 6000.0) < 0.01);
        const QVariant res = e->document()->resource(QTextDocument::ImageResource, QUrl(f.name()));
        // The document holds the packed bytes and not a decoded image, which for 6000 x 4000
        // pixels at four bytes each would take 96 MB.
        QCOMPARE(res.typeId(), QMetaType::QByteArray);
        QByteArray bytes = res.toByteArray();
        // The two bytes with which a JPEG begins.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        // The reader takes the size from the header, without decoding the picture.
        const QSize kept = QImageReader(&buf).size();
        // The longest side comes down to the limit, the other in proportion: 4000 of 6000 is two
        // thirds.
        QCOMPARE(kept.width(), kMaxStoredPictureSide);
        QVERIFY(qAbs(kept.height() - kMaxStoredPictureSide * 2 / 3) <= 1);
    }

    // Text after a picture is text in the pupil's format, whether it is
    // typed, inserted by a cell or typed after the cursor came back to the
    // picture; a picture at the start of a paragraph read from a file lets
    // the paragraph's own format go on.
    void thePupilsFormatGoesOnAfterAPicture()
    {
        auto e = shown();
        // Font, size, colour and weight are all set, so that a character that falls back to the
        // editor's defaults is noticed.
        QTextCharFormat pupil;
        pupil.setFontFamilies({QStringLiteral("DejaVu Serif")});
        pupil.setFontPointSize(24);
        pupil.setForeground(QColor(Qt::blue));
        pupil.setFontWeight(QFont::Bold);
        e->mergeCurrentCharFormat(pupil);
        QTest::keyClicks(e.get(), "kat ");
        InsertEditorPicture(e.get(), solid(QSize(20, 20), Qt::red), "kat.bmp");
        e->InsertAsTyped(" ik");
        QTest::keyClicks(e.get(), " hij");
        e->moveCursor(QTextCursor::Start);
        // At the very start there is no character before the picture to take a format from; the
        // loop below still asks the pupil's format of it.
        InsertEditorPicture(e.get(), solid(QSize(20, 20), Qt::red), "zon.bmp");
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e.get(), " ");
        e->moveCursor(QTextCursor::End);
        InsertEditorPicture(e.get(), solid(QSize(20, 20), Qt::green), "boom.bmp");
        // Going away and back makes the editor take its format from the character before the
        // cursor again, and that is now the picture.
        e->moveCursor(QTextCursor::Start);
        e->moveCursor(QTextCursor::End); // the cursor comes back after the picture
        QTest::keyClicks(e.get(), "en");
        const QString plain = e->toPlainText();
        QCOMPARE(plain, QStringLiteral("\uFFFCkat \uFFFC ik hij \uFFFCen"));
        // The cursor at pos + 1 reads the character at pos. Pictures are checked too, as text
        // typed after one may take its format from it.
        for (int pos = 0; pos < plain.size(); ++pos) {
            QTextCursor at(e->document());
            at.setPosition(pos + 1);
            const QTextCharFormat f = at.charFormat();
            QCOMPARE(f.isImageFormat(), plain.at(pos) == QChar::ObjectReplacementCharacter);
            QCOMPARE(f.font().families().value(0), QStringLiteral("DejaVu Serif"));
            QCOMPARE(f.fontPointSize(), 24.0);
            QCOMPARE(f.foreground().color(), QColor(Qt::blue));
            QCOMPARE(f.fontWeight(), int(QFont::Bold));
            if (!f.isImageFormat()) {
                // The font is to go on after a picture, but not what belongs to a picture: an
                // image name on letters would be carried on with the typing.
                QVERIFY(!f.hasProperty(QTextFormat::ImageName));
                QVERIFY(f.toolTip().isEmpty());
            }
        }
        QVERIFY(!e->currentCharFormat().isImageFormat());

        // written and read back, nothing is lost
        QTextDocument back;
        // Only the text is compared here, with U+FFFC standing for each picture, so this shows
        // that none went missing.
        ReadRtf(WriteRtf(e->document()), &back);
        QCOMPARE(back.toPlainText(), plain);

        // read from a file, a picture carries no format: the text before it does
        e->clear();
        // \fs counts half points, so 48 is the 24 points expected below.
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs48 De kat "
                "{\\pict\\pngblip\\picw1\\pich1 " + pictureHex() + "}}", e->document());
        e->moveCursor(QTextCursor::End);
        QVERIFY(e->document()->characterAt(e->textCursor().position() - 1) == QChar::ObjectReplacementCharacter);
        // The character before the cursor is the picture, so the size has to come from "De kat "
        // in front of it.
        QCOMPARE(e->TypingFormat().fontPointSize(), 24.0);
        QVERIFY(!e->TypingFormat().isImageFormat());
    }

    void picturesAnchorOutsideTablesAndStayInLineInside()
    {
        auto e = shown();
        QTextCursor c = e->textCursor();
        // Five characters, so the picture lands at position 5, where its format is read below.
        c.insertText("voor ");
        e->setTextCursor(c);
        InsertEditorPicture(e.get(), solid(QSize(40, 40), Qt::red), "a", TPicturePlace::AtLeftMargin);
        QCOMPARE(pictureFormat(e->document(), 5).property(RtfPictureAnchorProperty).toInt(), int(RtfAnchorLeftMargin));
        c = e->textCursor();
        c.movePosition(QTextCursor::End);
        QTextTable *t = c.insertTable(1, 2);
        e->setTextCursor(t->cellAt(0, 1).firstCursorPosition());
        InsertEditorPicture(e.get(), solid(QSize(40, 40), Qt::blue), "b", TPicturePlace::AtLeftMargin);
        const int inCell = t->cellAt(0, 1).firstPosition();
        QCOMPARE(e->document()->characterAt(inCell), QChar(QChar::ObjectReplacementCharacter));
        // The same place was asked for as outside the table, but in a cell the picture gets no
        // anchor and stays in the line.
        QVERIFY(!pictureFormat(e->document(), inCell).hasProperty(RtfPictureAnchorProperty));
    }

    void picturesAreResizedMovedAndDeletedWithTheMouse()
    {
        auto e = shown();
        QTextCursor c = e->textCursor();
        c.insertText("De hond ");
        e->setTextCursor(c);
        InsertEditorPicture(e.get(), solid(QSize(200, 100), Qt::red), "hond");
        c = e->textCursor();
        c.insertText(" loopt weg.");
        e->setTextCursor(c);
        // "De hond " is eight characters long, so the picture is at position 8.
        const int pos = 8;
        QCOMPARE(e->document()->characterAt(pos), QChar(QChar::ObjectReplacementCharacter));
        const QRect r = e->PictureRect(pos);
        QVERIFY(!r.isEmpty());

        // a click selects it
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(e->SelectedPicture(), pos);
        // A selected picture is an ordinary selection of one character, which is how the cursor
        // shows it.
        QCOMPARE(e->textCursor().selectedText(), QString(QChar::ObjectReplacementCharacter));

        // the bottom right corner drawn 100 pixels to the left: half as
        // wide, proportions kept
        QTest::mousePress(e->viewport(), Qt::LeftButton, {}, r.bottomRight());
        // The move comes between press and release because the drag follows it; the release is at
        // the same point.
        QTest::mouseMove(e->viewport(), r.bottomRight() - QPoint(100, 0));
        QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, r.bottomRight() - QPoint(100, 0));
        QTextImageFormat f = pictureFormat(e->document(), pos);
        const qreal s = e->viewport()->logicalDpiX() / 96.0;
        // At 96 dpi 200 - 100 leaves 100. On a finer screen the picture is drawn larger and the
        // same 100 mouse pixels count for less, hence the division by s.
        QVERIFY2(qAbs(f.width() - (r.width() - 100) / s) <= 2, qPrintable(QString::number(f.width())));
        // The height was not drawn itself but must follow: 100 wide makes 50 high.
        QVERIFY(qAbs(f.height() / f.width() - 0.5) < 0.02);
        // One undo has to bring back the old width, so the whole drag is a single step.
        e->undo();
        QVERIFY(qAbs(pictureFormat(e->document(), pos).width() - r.width() / s) <= 1);

        // dragged to the end of the sentence, as one undo step
        const QRect now = e->PictureRect(pos);
        // Uses a cursor of its own to ask where the text ends; moving the editor's cursor would
        // undo the selection.
        const QRect end = e->cursorRect([&] {
            QTextCursor cc(e->document());
            cc.movePosition(QTextCursor::End);
            return cc;
        }());
        // Pressed in the middle, away from the corners, the picture is moved and not resized.
        QTest::mousePress(e->viewport(), Qt::LeftButton, {}, now.center());
        QTest::mouseMove(e->viewport(), end.center());
        QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, end.center());
        const QString moved = e->document()->toPlainText();
        // Both spaces that stood around the picture stay, so there are two of them after "hond".
        QCOMPARE(moved, QString("De hond  loopt weg.") + QChar(QChar::ObjectReplacementCharacter));
        // Taking it out and putting it in count as one step: a single undo has it back at its old
        // position.
        e->undo();
        QCOMPARE(e->document()->characterAt(pos), QChar(QChar::ObjectReplacementCharacter));

        // selected and deleted with the Delete key
        e->SelectPicture(pos);
        QTest::keyClick(e.get(), Qt::Key_Delete);
        QCOMPARE(firstPicture(e->document()), -1);
        QCOMPARE(e->document()->toPlainText(), QString("De hond  loopt weg."));
    }

    void tableColumnsAreResizedWithTheMouse()
    {
        auto e = shown();
        QTextTableFormat tf;
        tf.setBorderCollapse(true);
        tf.setCellPadding(5);
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 150), QTextLength(QTextLength::FixedLength, 150),
                                      QTextLength(QTextLength::FixedLength, 150)});
        QTextCursor c = e->textCursor();
        QTextTable *t = c.insertTable(2, 3, tf);
        t->cellAt(0, 0).firstCursorPosition().insertText("een");
        // Lets the table be laid out, as the edge is read from the layout next.
        QCoreApplication::processEvents();
        // the edge between the first and second column
        const QRectF second = e->document()->documentLayout()->blockBoundingRect(t->cellAt(0, 1).firstCursorPosition().block());
        // The text of a cell starts its padding, 5, to the right of the edge. The layout counts
        // from the top of the document, so the scrolling is taken off to get a point in the
        // viewport.
        const QPoint edge(int(second.left() - 5 - e->horizontalScrollBar()->value()),
                          int(second.center().y() - e->verticalScrollBar()->value()));
        int column = -1;
        QCOMPARE(e->TableEdgeAt(edge, &column), t);
        // An edge goes by the column to its left, so the one between the first and second column
        // is 0.
        QCOMPARE(column, 0);
        QTest::mousePress(e->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(e->viewport(), edge + QPoint(60, 0));
        QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
        const QList<QTextLength> w = t->format().columnWidthConstraints();
        const qreal s = e->viewport()->logicalDpiX() / 96.0;
        // At 96 dpi the first column becomes 210 and the second 90, together still 300.
        QVERIFY2(qAbs(w[0].rawValue() - (150 + 60 / s)) <= 2, qPrintable(QString::number(w[0].rawValue())));
        // the edge moved between its two columns: the table is as wide
        QVERIFY(qAbs(w[0].rawValue() + w[1].rawValue() - 300) < 0.5);
        QCOMPARE(w[2].rawValue(), 150.0);
    }

    // One row's edge moves alone; the other rows keep their cells, which
    // span the column the moved edge made; an edge no row has any more goes.
    void cellEdgesMoveInTheirRowsOnly_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("x");
        QTest::addColumn<QStringList>("rows"); // each cell "text|right edge"
        QTest::addColumn<int>("columns");
        // Edge 1 is the one between the first and second cell, at 100. Only row 1 moves it, to
        // 150, so the table now has edges at 100, 150, 200 and 300: four columns, with cells of
        // the other rows spanning two.
        QTest::newRow("right, middle row") << 1 << 1 << 1 << 150 << QStringList{
            "0,0|100 0,1|200 0,2|300", "1,0|150 1,1|200 1,2|300", "2,0|100 2,1|200 2,2|300"} << 4;
        // Edge 2 goes from 200 to 130 in rows 0 and 1. Row 2 still needs 200, so that edge stays
        // and 130 is added.
        QTest::newRow("left, first two rows") << 0 << 1 << 2 << 130 << QStringList{
            "0,0|100 0,1|130 0,2|300", "1,0|100 1,1|130 1,2|300", "2,0|100 2,1|200 2,2|300"} << 4;
        // 500 lies far past the next edge. The move stops at 188, 12 short of the 200 where the
        // neighbour ends, so that cell keeps some width.
        QTest::newRow("onto another edge: kept within the cells") << 1 << 1 << 1 << 500 << QStringList{
            "0,0|100 0,1|200 0,2|300", "1,0|188 1,1|200 1,2|300", "2,0|100 2,1|200 2,2|300"} << 4;
        // With all three rows moved to 60, no cell ends at 100 any longer and the table is back to
        // three columns.
        QTest::newRow("every row: the old edge goes") << 0 << 2 << 1 << 60 << QStringList{
            "0,0|60 0,1|200 0,2|300", "1,0|60 1,1|200 1,2|300", "2,0|60 2,1|200 2,2|300"} << 3;
        // The edge is at 100 already: MoveCellEdge returns false and the table stays as it is.
        QTest::newRow("not moved") << 1 << 1 << 1 << 100 << QStringList{
            "0,0|100 0,1|200 0,2|300", "1,0|100 1,1|200 1,2|300", "2,0|100 2,1|200 2,2|300"} << 3;
    }

    void cellEdgesMoveInTheirRowsOnly()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, edge);
        QFETCH(int, x);
        QFETCH(QStringList, rows);
        QFETCH(int, columns);
        // A bare document will do, as MoveCellEdge is static and works on the table it is given.
        QTextDocument doc;
        QTextTable *t = gridTable(&doc, 3, 3);
        const QString before = doc.toPlainText();
        QCOMPARE(TEditor::MoveCellEdge(t, first, last, edge, x), x != 100);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rowCells(t, r).join(' '), rows.at(r));
        QCOMPARE(t->columns(), columns);
        // one undo step brings the table back
        if (x != 100) {
            // Only after a real move: otherwise this would undo a step of building the table
            // itself. Row 1 is looked at because it takes part in each of the moves.
            doc.undo();
            QCOMPARE(t->columns(), 3);
            QCOMPARE(rowCells(t, 1).join(' '), QString("1,0|100 1,1|200 1,2|300"));
            QCOMPARE(doc.toPlainText(), before);
        }
    }

    // A cell's text, paragraphs and lines move with it; a cell spanning two
    // rows takes the other row along; the rows stay so through RTF.
    void movedCellsKeepTextLinesAndRows()
    {
        QTextDocument doc;
        QTextTable *t = gridTable(&doc, 3, 3);
        // Merging puts the two texts under each other in one cell, so it reads "0,0/1,0" below.
        t->mergeCells(0, 0, 2, 1); // "0,0" and "1,0" become one cell over two rows
        QTextCursor c = t->cellAt(0, 1).lastCursorPosition();
        c.insertBlock();
        c.insertText("tweede");
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        // The cursor is in the new paragraph, so only "tweede" is centred; the paragraph above it
        // keeps its alignment.
        c.mergeBlockFormat(centre);
        // Taken from the cell, changed and put back, so that what else the format holds is kept.
        QTextTableCellFormat lines = t->cellAt(0, 1).format().toTableCellFormat();
        lines.setLeftBorder(3);
        lines.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        t->cellAt(0, 1).setFormat(lines);

        // Only row 0 is named, but its first cell reaches into row 1, so the edge must go to 160
        // there as well.
        QVERIFY(TEditor::MoveCellEdge(t, 0, 0, 1, 160));
        QCOMPARE(rowCells(t, 0).join(' '), QString("0,0/1,0|160 0,1/tweede|200 0,2|300"));
        QCOMPARE(rowCells(t, 1).join(' '), QString("^|160 1,1|200 1,2|300"));
        QCOMPARE(rowCells(t, 2).join(' '), QString("2,0|100 2,1|200 2,2|300"));
        // The edges are now 100, 160, 200 and 300. The first cell covers columns 0 and 1, so the
        // cell that was in column 1 begins at column 2.
        const QTextTableCell moved = t->cellAt(0, 2);
        QCOMPARE(cellText(moved), QString("0,1/tweede"));
        QCOMPARE(moved.format().toTableCellFormat().leftBorder(), 3.0);
        QCOMPARE(moved.lastCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

        QTextDocument back;
        QVERIFY(ReadRtf(WriteRtf(&doc), &back).complete);
        QTextTable *bt = nullptr;
        // The table that was read is found among the child frames of the document; it stays null
        // if there is none.
        for (QTextFrame *f : back.rootFrame()->childFrames())
            if ((bt = qobject_cast<QTextTable *>(f)))
                break;
        QVERIFY(bt);
        // Compares the right edges along with the texts, so widths and spans must come through RTF
        // too.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rowCells(bt, r), rowCells(t, r));
    }

    // Dragging the edge of a selected cell moves it in that cell's row; with
    // nothing selected the whole column's edge moves.
    void selectedCellsEdgeIsDraggedAlone()
    {
        auto e = shown();
        QTextTable *t = gridTable(e->document(), 3, 3);
        QCoreApplication::processEvents();
        const auto edgeAt = [&](int row) {
            // Worked out anew at each call, since a drag shifts the edges. The 4 is the cell
            // padding set in gridTable().
            const QRectF r = e->document()->documentLayout()->blockBoundingRect(t->cellAt(row, 1).firstCursorPosition().block());
            return QPoint(int(r.left() - 4 - e->horizontalScrollBar()->value()),
                          int(r.center().y() - e->verticalScrollBar()->value()));
        };
        // Selects the text of one cell, which is what limits the drag to its row.
        QTextCursor sel = t->cellAt(1, 0).firstCursorPosition();
        sel.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        e->setTextCursor(sel);
        const QPoint from = edgeAt(1);
        // 40 pixels of the table, turned into screen pixels, so the edge should go from 100 to 140
        // at whatever resolution.
        const int dx = int(40 * e->viewport()->logicalDpiX() / 96.0);
        QTest::mousePress(e->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(e->viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        // The edge at 140 is a new one beside the old 100, which rows 0 and 2 still use.
        QCOMPARE(t->columns(), 4);
        const QStringList row1 = rowCells(t, 1);
        QVERIFY2(qAbs(row1.at(0).section('|', 1).toInt() - 140) <= 2, qPrintable(row1.join(' ')));
        QCOMPARE(rowCells(t, 0).first(), QString("0,0|100"));
        // Keeps a picture of the result for looking at, only when the variable names a folder; the
        // test does not depend on it.
        if (!qEnvironmentVariableIsEmpty("TAVENO_SHOTS"))
            e->grab().save(QDir(qEnvironmentVariable("TAVENO_SHOTS")).filePath("editor-celledge.png"));

        // no selection: the column's edge, in every row
        e->setTextCursor(t->cellAt(2, 2).firstCursorPosition());
        // In row 2 the edge is still at 100, for the first drag left that row alone.
        const QPoint col = edgeAt(2);
        QTest::mousePress(e->viewport(), Qt::LeftButton, {}, col);
        QTest::mouseMove(e->viewport(), col - QPoint(dx, 0));
        QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, col - QPoint(dx, 0));
        // 100 - 40 is 60, looked at in the first and the last row, far from the cursor and at it.
        QVERIFY2(qAbs(rowCells(t, 0).first().section('|', 1).toInt() - 60) <= 2, qPrintable(rowCells(t, 0).join(' ')));
        QVERIFY2(qAbs(rowCells(t, 2).first().section('|', 1).toInt() - 60) <= 2, qPrintable(rowCells(t, 2).join(' ')));
    }

    void tabGoesFromCellToCellAndAddsARowAtTheEnd()
    {
        auto e = shown();
        QTextCursor c = e->textCursor();
        QTextTable *t = c.insertTable(1, 2);
        e->setTextCursor(t->cellAt(0, 0).firstCursorPosition());
        QTest::keyClicks(e.get(), "zee");
        QTest::keyClick(e.get(), Qt::Key_Tab);
        QTest::keyClicks(e.get(), "strand");
        QCOMPARE(t->cellAt(e->textCursor()).column(), 1);
        // The cursor is in the last cell, so there is none to go to and Tab makes a new row, with
        // the cursor in it.
        QTest::keyClick(e.get(), Qt::Key_Tab);
        QCOMPARE(t->rows(), 2);
        QCOMPARE(t->cellAt(e->textCursor()).row(), 1);
        QTest::keyClick(e.get(), Qt::Key_Backtab);
        QCOMPARE(t->cellAt(e->textCursor()).column(), 1);
        // Going back over the row's start ends in the last cell of the row above, with its text
        // selected.
        QCOMPARE(e->textCursor().selectedText(), QString("strand"));
        // The Tab keys were used for moving only and left no tab character in a cell.
        QVERIFY(!e->document()->toPlainText().contains(u'\t'));
    }

    void pastedPictureAloneBecomesAPictureTextStaysText()
    {
        auto e = shown();
        // The clipboard takes ownership of the data, so it is not deleted here.
        auto *shot = new QMimeData;
        shot->setImageData(solid(QSize(64, 48), Qt::green));
        QApplication::clipboard()->setMimeData(shot);
        e->paste();
        QCOMPARE(firstPicture(e->document()), 0);
        auto *text = new QMimeData;
        text->setText("hallo");
        // Some programs offer copied text as a picture as well; with both on offer the text is
        // what must be pasted.
        text->setImageData(solid(QSize(64, 48), Qt::green));
        QApplication::clipboard()->setMimeData(text);
        e->paste();
        QVERIFY(e->document()->toPlainText().endsWith("hallo"));
    }
};

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
