#include "platform/rtf/rtf.h"
#include "support/fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace {

std::unique_ptr<QTextDocument> roundTrip(const QTextDocument &doc, QByteArray *rtf = nullptr)
{
    const QByteArray data = WriteRtf(&doc);
    if (rtf)
        *rtf = data;
    auto out = std::make_unique<QTextDocument>();
    const RtfReadResult r = ReadRtf(data, out.get());
    if (!r.complete)
        qWarning() << "read back incomplete:" << r.errorText;
    return out;
}

std::unique_ptr<QTextDocument> read(const QByteArray &rtf, RtfReadResult *res = nullptr)
{
    auto doc = std::make_unique<QTextDocument>();
    const RtfReadResult r = ReadRtf(rtf, doc.get());
    if (res)
        *res = r;
    return doc;
}

// The character format at a position of the text (the character after it).
QTextCharFormat formatAt(const QTextDocument &doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

QByteArray pictureData(const char *format, QSize size, QRgb color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

QString family(const QTextCharFormat &f)
{
    const QStringList l = f.property(QTextFormat::FontFamilies).toStringList();
    return l.isEmpty() ? QString() : l.first();
}

} // namespace

class TestRtfRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void characterFormats_data()
    {
        QTest::addColumn<QTextCharFormat>("format");
        QTextCharFormat f;
        f.setFontFamilies({"Comic Sans MS"});
        f.setFontPointSize(14);
        QTest::newRow("font and size") << f;
        f = {};
        f.setFontPointSize(10.5);
        f.setFontWeight(QFont::Bold);
        QTest::newRow("bold, half point size") << f;
        f = {};
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
        QTest::newRow("italic underline strike") << f;
        f = {};
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        QTest::newRow("wave underline") << f;
        f = {};
        f.setForeground(QColor(200, 10, 30));
        f.setBackground(QColor(255, 255, 0));
        QTest::newRow("text and background colour") << f;
        f = {};
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        QTest::newRow("superscript") << f;
        f = {};
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        QTest::newRow("subscript") << f;
    }
    void characterFormats()
    {
        QFETCH(QTextCharFormat, format);
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("voor ", QTextCharFormat());
        c.insertText("midden", format);
        c.insertText(" na", QTextCharFormat());
        auto back = roundTrip(doc);
        QCOMPARE(back->toPlainText(), QString("voor midden na"));
        const QTextCharFormat got = formatAt(*back, 6);
        const QTextCharFormat plain = formatAt(*back, 1);
        if (format.hasProperty(QTextFormat::FontFamilies))
            QCOMPARE(family(got), family(format));
        if (format.hasProperty(QTextFormat::FontPointSize))
            QCOMPARE(got.fontPointSize(), format.fontPointSize());
        QCOMPARE(got.fontWeight() > QFont::Medium, format.fontWeight() > QFont::Medium);
        QCOMPARE(got.fontItalic(), format.fontItalic());
        QCOMPARE(got.fontUnderline(), format.fontUnderline());
        if (format.underlineStyle() != QTextCharFormat::NoUnderline)
            QCOMPARE(got.underlineStyle(), format.underlineStyle());
        QCOMPARE(got.fontStrikeOut(), format.fontStrikeOut());
        QCOMPARE(got.verticalAlignment(), format.verticalAlignment());
        QCOMPARE(got.hasProperty(QTextFormat::ForegroundBrush), format.hasProperty(QTextFormat::ForegroundBrush));
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            QCOMPARE(got.foreground().color(), format.foreground().color());
        QCOMPARE(got.hasProperty(QTextFormat::BackgroundBrush), format.hasProperty(QTextFormat::BackgroundBrush));
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            QCOMPARE(got.background().color(), format.background().color());
        // the text around keeps none of it
        QVERIFY(!plain.fontItalic() && plain.fontWeight() <= QFont::Medium && !plain.fontUnderline());
        QVERIFY(!plain.hasProperty(QTextFormat::ForegroundBrush));
    }

    void foreignCharacterFormats_data()
    {
        // formatting as other word processors write it
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        const QColor yellow(255, 255, 0);
        QTest::newRow("highlight") << QByteArray("{\\highlight2 X}") << "background" << QVariant(yellow);
        QTest::newRow("cb") << QByteArray("{\\cb2 X}") << "background" << QVariant(yellow);
        QTest::newRow("chcbpat") << QByteArray("{\\chcbpat2 X}") << "background" << QVariant(yellow);
        QTest::newRow("highlight0 clears") << QByteArray("\\highlight2\\highlight0 X") << "background" << QVariant();
        QTest::newRow("cf") << QByteArray("{\\cf1 X}") << "foreground" << QVariant(QColor(255, 0, 0));
        QTest::newRow("cf0 is automatic") << QByteArray("\\cf1\\cf0 X") << "foreground" << QVariant();
        QTest::newRow("b0 ends bold") << QByteArray("\\b\\b0 X") << "bold" << QVariant(false);
        QTest::newRow("plain ends all") << QByteArray("\\b\\i\\fs40\\plain X") << "size" << QVariant(12.0);
        QTest::newRow("ulnone") << QByteArray("\\ul\\ulnone X") << "underline" << QVariant(false);
        QTest::newRow("uldb is underline") << QByteArray("\\uldb X") << "underline" << QVariant(true);
        QTest::newRow("group restores") << QByteArray("{\\b A}X") << "bold" << QVariant(false);
        QTest::newRow("half points") << QByteArray("\\fs21 X") << "size" << QVariant(10.5);
        QTest::newRow("default font") << QByteArray("X") << "family" << QVariant(QString("Verdana"));
        QTest::newRow("font by number") << QByteArray("\\f1 X") << "family" << QVariant(QString("Comic Sans MS"));
    }
    void foreignCharacterFormats()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1\\fnil Comic Sans MS;}}"
                               "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}" + body + "}";
        auto doc = read(rtf);
        QVERIFY(doc->toPlainText().endsWith("X"));
        const QTextCharFormat f = formatAt(*doc, doc->characterCount() - 2);
        if (property == "background")
            QCOMPARE(f.hasProperty(QTextFormat::BackgroundBrush) ? QVariant(f.background().color()) : QVariant(), value);
        else if (property == "foreground")
            QCOMPARE(f.hasProperty(QTextFormat::ForegroundBrush) ? QVariant(f.foreground().color()) : QVariant(), value);
        else if (property == "bold")
            QCOMPARE(f.fontWeight() > QFont::Medium, value.toBool());
        else if (property == "underline")
            QCOMPARE(f.fontUnderline(), value.toBool());
        else if (property == "size")
            QCOMPARE(f.fontPointSize(), value.toDouble());
        else if (property == "family")
            QCOMPARE(family(f), value.toString());
    }

    void paragraphs()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        b.setTopMargin(12);
        b.setBottomMargin(6);
        c.setBlockFormat(b);
        c.insertText(QString("midden") + QChar(0x2028) + "tweede regel\tna tab");
        b = {};
        b.setAlignment(Qt::AlignRight);
        b.setRightMargin(20);
        c.insertBlock(b);
        c.insertText("rechts");
        b = {};
        b.setAlignment(Qt::AlignJustify);
        b.setLeftMargin(30);
        b.setTextIndent(-10);
        c.insertBlock(b);
        c.insertText("uitgevuld");
        b = {};
        b.setIndent(2);
        c.insertBlock(b);
        c.insertText("ingesprongen");
        c.insertBlock(QTextBlockFormat());
        QTextCharFormat big;
        big.setFontPointSize(20);
        c.setBlockCharFormat(big); // an empty line keeps its size

        auto back = roundTrip(doc);
        QCOMPARE(back->blockCount(), 5);
        QCOMPARE(back->toPlainText(), doc.toPlainText());
        QTextBlock blk = back->begin();
        QCOMPARE(blk.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(blk.blockFormat().topMargin(), 12.0);
        QCOMPARE(blk.blockFormat().bottomMargin(), 6.0);
        blk = blk.next();
        QCOMPARE(blk.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(blk.blockFormat().rightMargin(), 20.0);
        blk = blk.next();
        QCOMPARE(blk.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        QCOMPARE(blk.blockFormat().leftMargin(), 30.0);
        QCOMPARE(blk.blockFormat().textIndent(), -10.0);
        blk = blk.next();
        QCOMPARE(blk.blockFormat().indent(), 2);
        blk = blk.next();
        QCOMPARE(blk.text(), QString());
        QCOMPARE(blk.charFormat().fontPointSize(), 20.0);
    }

    void lists()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("gewoon");
        c.insertBlock();
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.createList(lf);
        c.insertText("appel");
        c.insertBlock();
        c.insertText("peer");
        c.insertBlock(QTextBlockFormat());
        c.insertText("tussen");
        c.insertBlock();
        QTextListFormat nf;
        nf.setStyle(QTextListFormat::ListDecimal);
        nf.setIndent(2);
        QTextList *num = c.createList(nf);
        c.insertText("een");
        c.insertBlock();
        c.insertText("twee");
        QCOMPARE(num->count(), 2);

        QByteArray rtf;
        auto back = roundTrip(doc, &rtf);
        QVERIFY(rtf.contains("\\listtable"));
        QCOMPARE(back->toPlainText(), doc.toPlainText());
        QTextBlock blk = back->begin();
        QVERIFY(!blk.textList());
        blk = blk.next();
        QTextList *bullets = blk.textList();
        QVERIFY(bullets);
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(bullets->count(), 2);
        blk = blk.next().next();
        QVERIFY(!blk.textList());
        blk = blk.next();
        QVERIFY(blk.textList());
        QCOMPARE(blk.textList()->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(blk.textList()->format().indent(), 2);
        QCOMPARE(blk.textList()->count(), 2);
        QCOMPARE(blk.textList()->itemText(blk.next()), QString("2."));
    }

    void oldListForm()
    {
        // numbering as older word processors write it, with \pntext
        const QByteArray rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}"
            "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\li720\\fi-360 stip een\\par "
            "{\\pntext\\f1\\'b7\\tab}stip twee\\par "
            "\\pard gewoon\\par "
            "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\li720 nummer\\par }";
        auto doc = read(rtf);
        QCOMPARE(doc->toPlainText(), QString("stip een\nstip twee\ngewoon\nnummer"));
        QTextBlock b = doc->begin();
        QVERIFY(b.textList());
        QCOMPARE(b.textList()->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(b.textList(), b.next().textList());
        QVERIFY(!b.next().next().textList());
        QVERIFY(b.next().next().next().textList());
        QCOMPARE(b.next().next().next().textList()->format().style(), QTextListFormat::ListDecimal);
    }

    void tables()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("voor");
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                      QTextLength(QTextLength::FixedLength, 150),
                                      QTextLength(QTextLength::FixedLength, 80)});
        QTextTable *t = c.insertTable(3, 3, tf);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        t->cellAt(0, 0).firstCursorPosition().insertText("kop", bold);
        t->cellAt(1, 2).firstCursorPosition().insertText("rechts");
        QTextCursor cc = t->cellAt(2, 1).firstCursorPosition();
        cc.insertText("twee");
        cc.insertBlock();
        cc.insertText("regels");
        // borders on some sides only
        QTextTableCellFormat cf = t->cellAt(1, 0).format().toTableCellFormat();
        cf.setLeftBorder(1);
        cf.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setLeftBorderBrush(Qt::black);
        cf.setBottomBorder(2);
        cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setBottomBorderBrush(QColor(Qt::red));
        cf.setTopBorder(0);
        cf.setRightBorder(0);
        t->cellAt(1, 0).setFormat(cf);
        t->mergeCells(0, 1, 1, 2); // across
        t->mergeCells(1, 0, 2, 1); // down
        c.movePosition(QTextCursor::End);
        c.insertText("na");

        auto back = roundTrip(doc);
        QTextTable *bt = nullptr;
        for (QTextFrame *f : back->rootFrame()->childFrames())
            if ((bt = qobject_cast<QTextTable *>(f)))
                break;
        QVERIFY(bt);
        QCOMPARE(bt->rows(), 3);
        QCOMPARE(bt->columns(), 3);
        const auto widths = bt->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 3);
        QCOMPARE(widths.at(0).rawValue(), 100.0);
        QCOMPARE(widths.at(1).rawValue(), 150.0);
        QCOMPARE(widths.at(2).rawValue(), 80.0);
        const QTextTableCell head = bt->cellAt(0, 0);
        QTextCursor hc = head.firstCursorPosition();
        hc.movePosition(QTextCursor::NextCharacter);
        QVERIFY(hc.charFormat().fontWeight() > QFont::Medium);
        QCOMPARE(bt->cellAt(0, 1).columnSpan(), 2);
        QCOMPARE(bt->cellAt(1, 0).rowSpan(), 2);
        QTextCursor rc = bt->cellAt(1, 2).firstCursorPosition();
        rc.setPosition(bt->cellAt(1, 2).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QCOMPARE(rc.selectedText(), QString("rechts"));
        QTextCursor tc = bt->cellAt(2, 1).firstCursorPosition();
        tc.setPosition(bt->cellAt(2, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QCOMPARE(tc.selectedText(), QString("twee") + QChar(QChar::ParagraphSeparator) + "regels");
        const QTextTableCellFormat bcf = bt->cellAt(1, 0).format().toTableCellFormat();
        QCOMPARE(bcf.leftBorder(), 1.0);
        QCOMPARE(bcf.bottomBorder(), 2.0);
        QCOMPARE(bcf.bottomBorderBrush().color(), QColor(Qt::red));
        QCOMPARE(bcf.topBorder(), 0.0);
        QCOMPARE(bcf.rightBorder(), 0.0);
        QVERIFY(back->toPlainText().startsWith("voor"));
        QVERIFY(back->toPlainText().endsWith("na"));
    }

    void tableBorderFromTableFormat()
    {
        // a table made with Qt's defaults draws every cell line
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        c.insertTable(1, 2, tf);
        auto back = roundTrip(doc);
        QTextTable *bt = qobject_cast<QTextTable *>(back->rootFrame()->childFrames().value(0));
        QVERIFY(bt);
        QCOMPARE(bt->columns(), 2);
        const QTextTableCellFormat f = bt->cellAt(0, 1).format().toTableCellFormat();
        QCOMPARE(f.leftBorder(), 1.0);
        QCOMPARE(f.topBorder(), 1.0);
        QCOMPARE(f.rightBorder(), 1.0);
        QCOMPARE(f.bottomBorder(), 1.0);
        QCOMPARE(back->blockCount(), doc.blockCount());
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("anchored");
        QTest::newRow("png in line") << QByteArray("PNG") << false;
        QTest::newRow("jpeg in line") << QByteArray("JPEG") << false;
        QTest::newRow("png at the left margin") << QByteArray("PNG") << true;
    }
    void pictures()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, anchored);
        QTextDocument doc;
        const QByteArray data = pictureData(format.constData(), QSize(40, 20), qRgb(0, 128, 255));
        QTextImageFormat img;
        img.setName(AddRtfPicture(&doc, data));
        img.setWidth(120);
        img.setHeight(60);
        if (anchored) {
            img.setProperty(RtfPictureAnchorProperty, int(RtfAnchorLeftMargin));
            img.setProperty(RtfPictureOffsetYProperty, 240);
        }
        QTextCursor c(&doc);
        c.insertText("ervoor ");
        c.insertImage(img);
        c.insertText(" erna");

        QByteArray rtf;
        auto back = roundTrip(doc, &rtf);
        QCOMPARE(rtf.contains("\\shp"), anchored);
        QCOMPARE(back->toPlainText(), doc.toPlainText());
        const QTextCharFormat got = formatAt(*back, 7);
        QVERIFY(got.isImageFormat());
        const QTextImageFormat gi = got.toImageFormat();
        QCOMPARE(gi.width(), 120.0);
        QCOMPARE(gi.height(), 60.0);
        QCOMPARE(gi.property(RtfPictureAnchorProperty).toInt(), anchored ? 1 : 0);
        if (anchored)
            QCOMPARE(gi.property(RtfPictureOffsetYProperty).toInt(), 240);
        const QVariant res = back->resource(QTextDocument::ImageResource, QUrl(gi.name()));
        QCOMPARE(res.toByteArray(), data); // the picture data itself is kept
        QVERIFY(!QImage::fromData(res.toByteArray()).isNull());
    }

    // Text that carries a picture's format (as text typed after a picture
    // once did) is written as text: the writer never drops a character.
    void textInAPicturesFormatIsWritten()
    {
        QTextDocument doc;
        QTextImageFormat img;
        img.setName(AddRtfPicture(&doc, pictureData("PNG", QSize(8, 8), qRgb(255, 0, 0))));
        img.setWidth(30);
        img.setHeight(30);
        img.setFontPointSize(20);
        QTextCursor c(&doc);
        c.insertText("ervoor ");
        c.insertText(QStringLiteral("\uFFFC ik hij \uFFFC en"), img);
        QByteArray rtf;
        auto back = roundTrip(doc, &rtf);
        QCOMPARE(back->toPlainText(), QStringLiteral("ervoor \uFFFC ik hij \uFFFC en"));
        QVERIFY(formatAt(*back, 7).isImageFormat());
        QVERIFY(formatAt(*back, 16).isImageFormat());
        const QTextCharFormat text = formatAt(*back, 10);
        QVERIFY(!text.isImageFormat());
        QCOMPARE(text.fontPointSize(), 20.0);
    }

    void pictureFromImageAndDib()
    {
        // a decoded image is written as PNG; a DIB is read as an image
        QTextDocument doc;
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(qRgb(255, 0, 0));
        QTextImageFormat f;
        f.setName(AddRtfPicture(&doc, img));
        QTextCursor(&doc).insertImage(f);
        auto back = roundTrip(doc);
        const QTextImageFormat gi = formatAt(*back, 0).toImageFormat();
        QCOMPARE(gi.width(), 8.0);
        QCOMPARE(QImage::fromData(back->resource(QTextDocument::ImageResource, QUrl(gi.name())).toByteArray()).pixel(1, 1),
                 qRgb(255, 0, 0));

        // 2x2 24-bit DIB, bottom-up: blue, green / red, white
        QByteArray dib;
        const auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) dib.append(char(v >> (8 * i))); };
        const auto u16 = [&](quint16 v) { dib.append(char(v)); dib.append(char(v >> 8)); };
        u32(40); u32(2); u32(2); u16(1); u16(24); u32(0); u32(16); u32(0); u32(0); u32(0); u32(0);
        dib.append(QByteArray::fromHex("ff000000ff000000")); // bottom row: blue, green
        dib.append(QByteArray::fromHex("0000ffffffff0000")); // top row: red, white
        const QByteArray rtf = "{\\rtf1{\\pict\\dibitmap0\\picwgoal600\\pichgoal300 " + dib.toHex() + "}"
                               "{\\pict\\dibitmap0\\picscalex50\\picscaley200 " + dib.toHex() + "}}";
        RtfReadResult r;
        auto d2 = read(rtf, &r);
        QVERIFY(r.complete);
        const QTextImageFormat di = formatAt(*d2, 0).toImageFormat();
        QCOMPARE(di.width(), 40.0);
        QCOMPARE(di.height(), 20.0);
        const QImage decoded = d2->resource(QTextDocument::ImageResource, QUrl(di.name())).value<QImage>();
        QCOMPARE(decoded.size(), QSize(2, 2));
        QCOMPARE(decoded.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(decoded.pixel(0, 1), qRgb(0, 0, 255));
        // without a goal size the pixels count at 96 per inch, then scaled
        const QTextImageFormat scaled = formatAt(*d2, 1).toImageFormat();
        QCOMPARE(scaled.width(), 1.0);
        QCOMPARE(scaled.height(), 4.0);
    }

    void wordPictureForms()
    {
        // Word writes a picture twice (PNG for itself, a metafile for older
        // readers) and floating pictures as shapes with a fallback result
        const QByteArray hex = pictureData("PNG", QSize(4, 2), qRgb(0, 255, 0)).toHex();
        const QByteArray rtf =
            "{\\rtf1\\ansi voor {\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\picscalex50\\picscaley50"
            "\\piccropl0\\picw106\\pich53\\picwgoal60\\pichgoal30\\pngblip\r\n" + hex + "}}"
            "{\\nonshppict{\\pict\\wmetafile8\\picw106\\pich53 0100090000}} na\\par "
            "{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1600\\shpbottom950\\shpbxcolumn\\shpbypara"
            "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + hex + "}}}}"
            "{\\shprslt{\\*\\do\\dobxcolumn{\\pict\\wmetafile8 01}}}}zwevend\\par}";
        RtfReadResult r;
        auto doc = read(rtf, &r);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        QCOMPARE(doc->toPlainText(), QString("voor ") + QChar(QChar::ObjectReplacementCharacter) + " na\n"
                                         + QChar(QChar::ObjectReplacementCharacter) + "zwevend");
        const QTextImageFormat inl = formatAt(*doc, 5).toImageFormat();
        QCOMPARE(inl.width(), 2.0); // 60 twips at 50 %
        QCOMPARE(inl.height(), 1.0);
        QCOMPARE(inl.property(RtfPictureAnchorProperty).toInt(), int(RtfAnchorInLine));
        const QTextImageFormat fl = formatAt(*doc, 9).toImageFormat();
        QCOMPARE(fl.width(), 100.0);
        QCOMPARE(fl.height(), 50.0);
        QCOMPARE(fl.property(RtfPictureAnchorProperty).toInt(), int(RtfAnchorLeftMargin));
        QCOMPARE(fl.property(RtfPictureOffsetXProperty).toInt(), 100);
        QCOMPARE(fl.property(RtfPictureOffsetYProperty).toInt(), 200);
    }

    void readingAgainLetsGoOfOldPictures()
    {
        QTextDocument doc;
        const QByteArray hex = pictureData("PNG", QSize(4, 2), qRgb(0, 255, 0)).toHex();
        QVERIFY(ReadRtf("{\\rtf1 a{\\pict\\pngblip " + hex + "}}", &doc).complete);
        const QString old = formatAt(doc, 1).toImageFormat().name();
        QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl(old)).isValid());
        QVERIFY(ReadRtf("{\\rtf1 b}", &doc).complete);
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(old)).isValid());
        // a new picture gets a name of its own again
        QVERIFY(ReadRtf("{\\rtf1 c{\\pict\\pngblip " + hex + "}}", &doc).complete);
        QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl(formatAt(doc, 1).toImageFormat().name())).isValid());
    }

    void docVars()
    {
        QTextDocument doc;
        QTextCursor(&doc).insertText("tekst");
        const QString path = QString::fromUtf8("C:\\taalkaarten\\{dieren}\\kat é € ω.tk");
        SetDocVar(&doc, "taalkaart", path);
        SetDocVar(&doc, "achtergrond", QString::fromUtf8("regel 1\nregel 2; \"x\""));
        SetDocVar(&doc, QString::fromUtf8("naam {met} \\ ü"), "waarde");
        auto back = roundTrip(doc);
        QCOMPARE(DocVars(back.get()), DocVars(&doc));
        QCOMPARE(DocVar(back.get(), "taalkaart"), path);
        QCOMPARE(back->toPlainText(), QString("tekst"));
        SetDocVar(back.get(), "taalkaart", QString());
        QVERIFY(!DocVars(back.get()).contains("taalkaart"));
    }

    void pageSettings()
    {
        QTextDocument doc;
        QTextCursor(&doc).insertText("x");
        RtfPageSettings s;
        s.paperWidth = 12240;
        s.paperHeight = 15840;
        s.marginLeft = 1000;
        s.marginTop = 800;
        s.marginRight = 1100;
        s.marginBottom = 900;
        s.pageColor = QColor(255, 240, 200);
        SetPageSettings(&doc, s);
        auto back = roundTrip(doc);
        QCOMPARE(PageSettings(back.get()), s);
        s.pageColor = QColor();
        SetPageSettings(&doc, s);
        QCOMPARE(PageSettings(roundTrip(doc).get()).pageColor, QColor());
    }

    void unicodeAndCodePages_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("u with fallback") << QByteArray("{\\rtf1\\ansi\\uc1 a\\u937?b}") << QString::fromUtf8("aΩb");
        QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\ansi\\uc2 a\\u937\\'3f\\'3fb}") << QString::fromUtf8("aΩb");
        QTest::newRow("uc0 skips none") << QByteArray("{\\rtf1\\ansi\\uc0 a\\u937 b}") << QString::fromUtf8("aΩb");
        QTest::newRow("negative u") << QByteArray("{\\rtf1\\ansi a\\u-3913?b}") << QString("a") + QChar(0xF0B7) + "b";
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1\\ansi \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
        QTest::newRow("skip ends at group end") << QByteArray("{\\rtf1\\ansi\\uc3 {\\u937}xyz}") << QString::fromUtf8("Ωxyz");
        QTest::newRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << QString::fromUtf8("При");
        QTest::newRow("font charset 161") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Arial Greek;}}\\f0 \\'e9{\\f1 \\'e1}}")
                                          << QString::fromUtf8("éα");
        QTest::newRow("shift-jis double byte") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'93\\'fa\\'96\\'7b}")
                                               << QString::fromUtf8("日本");
        QTest::newRow("cp1252 specials") << QByteArray("{\\rtf1\\ansi \\'80\\'93x\\'94\\~\\endash}") << QString::fromUtf8("€“x”\u00a0–");
    }
    void unicodeAndCodePages()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        RtfReadResult r;
        auto doc = read(rtf, &r);
        QCOMPARE(doc->toRawText(), text);
        QVERIFY(r.complete);
    }

    void unicodeRoundTrip()
    {
        QTextDocument doc;
        const QString text = QString::fromUtf8("Één café — €5 Ωμέγα 日本 😀 {a}\\b");
        QTextCursor(&doc).insertText(text);
        QByteArray rtf;
        auto back = roundTrip(doc, &rtf);
        QCOMPARE(back->toPlainText(), text);
        for (char ch : rtf)
            QVERIFY2(uchar(ch) < 0x80, "the file is plain 7-bit");
        QVERIFY(rtf.contains("\\u937?"));
        QVERIFY(rtf.contains("\\'c9"));
    }

    void hyperlinks()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("Kijk op ");
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref("https://www.example.nl/a?b=1&c=2");
        link.setFontUnderline(true);
        c.insertText("de site", link);
        c.insertText(" nu.", QTextCharFormat());
        auto back = roundTrip(doc);
        QCOMPARE(back->toPlainText(), QString("Kijk op de site nu."));
        const QTextCharFormat f = formatAt(*back, 9);
        QVERIFY(f.isAnchor());
        QCOMPARE(f.anchorHref(), link.anchorHref());
        QVERIFY(!formatAt(*back, 16).isAnchor());

        auto word = read("{\\rtf1 {\\field{\\*\\fldinst {HYPERLINK \"http://a.nl/\" \\\\l \"top\" }}{\\fldrslt {\\ul klik}}} verder}");
        QCOMPARE(word->toPlainText(), QString("klik verder"));
        QCOMPARE(formatAt(*word, 1).anchorHref(), QString("http://a.nl/#top"));
    }

    void unknownPartsAreSkipped()
    {
        const QByteArray rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator Iets;}{\\info{\\title Titel}}"
            "{\\header kop}{\\footer voet}voor {\\*\\onbekend {genest} tekst}midden"
            "{\\*\\do\\dobxcolumn{\\dptxbx{\\dptxbxtext weg}}} {\\unknownword blijft} na"
            "{\\footnote voetnoot}\\par"
            "{\\pict\\wmetafile8\\picw10\\pich10 0102030405}{\\object{\\*\\objdata 0102}{\\result ok}}}";
        RtfReadResult r;
        auto doc = read(rtf, &r);
        QVERIFY(r.complete);
        // header, footer, note, text box and metafile are kept (see the tests below)
        QCOMPARE(doc->toPlainText(), QString("voor midden blijft na\nweg\n") + QChar(QChar::ObjectReplacementCharacter) + "ok\nvoetnoot");
        QCOMPARE(RtfHeaderFooterKinds(doc.get()), QStringList({"header", "footer"}));
    }

    void saveAndLoadFiles()
    {
        TestInstallation inst(false);
        QTextDocument doc;
        QTextCursor(&doc).insertText("eerste versie");
        SetDocVar(&doc, "taalkaart", "a.tk");
        const QString path = inst.path("tekst.rtf");
        QString err;
        QVERIFY2(SaveRtfFile(path, &doc, &err), qPrintable(err));
        QTextDocument loaded;
        QVERIFY(LoadRtfFile(path, &loaded, &err));
        QCOMPARE(loaded.toPlainText(), QString("eerste versie"));
        QCOMPARE(DocVar(&loaded, "taalkaart"), QString("a.tk"));

        // a save that cannot finish (the file size limit is hit half-way)
        // leaves the old file whole
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QTextCursor(&doc).insertText(QString(200000, u'x'));
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 8192;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = SaveRtfFile(path, &doc, &err);
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        QVERIFY(err.contains("tekst.rtf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(inst.root()).entryList(QDir::Files), QStringList{"tekst.rtf"});
    }

    void saveErrorsAndMissingFile()
    {
        TestInstallation inst(false);
        QTextDocument doc;
        QString err;
        QVERIFY(!SaveRtfFile(inst.path("geen/map/x.rtf"), &doc, &err));
        QVERIFY(err.startsWith("Ik kan de tekst niet opslaan"));
        QVERIFY(!LoadRtfFile(inst.path("weg.rtf"), &doc, &err));
        QCOMPARE(err, QString("Ik kan het bestand \"%1\" niet vinden.").arg(inst.path("weg.rtf")));
    }

    // --- what other word processors write ------------------------------------

    void raisedAndLoweredText()
    {
        // \up and \dn as LibreOffice writes sub- and superscript of its own height
        const QByteArray rtf = "{\\rtf1\\ansi H{{\\*\\updnprop7000}\\dn6 2}O m{\\up7 3} x\\up6 y\\up0 z\\super\\up0 s\\par}";
        auto doc = read(rtf);
        QCOMPARE(doc->toPlainText(), QString("H2O m3 xyzs"));
        const auto check = [](const QTextDocument &d) {
            QCOMPARE(formatAt(d, 0).verticalAlignment(), QTextCharFormat::AlignNormal);
            QCOMPARE(formatAt(d, 1).verticalAlignment(), QTextCharFormat::AlignSubScript);
            QCOMPARE(formatAt(d, 2).verticalAlignment(), QTextCharFormat::AlignNormal);
            QCOMPARE(formatAt(d, 5).verticalAlignment(), QTextCharFormat::AlignSuperScript);
            QCOMPARE(formatAt(d, 8).verticalAlignment(), QTextCharFormat::AlignSuperScript);
            QCOMPARE(formatAt(d, 9).verticalAlignment(), QTextCharFormat::AlignNormal);
            QCOMPARE(formatAt(d, 10).verticalAlignment(), QTextCharFormat::AlignSuperScript); // \up0 leaves \super
        };
        check(*doc);
        QByteArray out;
        auto back = roundTrip(*doc, &out);
        QVERIFY(out.contains("\\sub") && out.contains("\\super"));
        QCOMPARE(back->toPlainText(), doc->toPlainText());
        check(*back);
    }

    void listsNumberedFromZero()
    {
        // list overrides numbered from \ls0; a bare \ls0 is no list
        const QByteArray rtf =
            "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
            "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
            "\\listid8}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls0}"
            "{\\listoverride\\listid8\\listoverridecount0\\ls1}}"
            "\\pard{\\listtext 1.\\tab}\\ls0\\ilvl0\\li720\\fi-360 een\\par "
            "\\pard{\\listtext 2.\\tab}\\ls0\\li720\\fi-360 twee\\par "
            "\\pard\\ls1 stip\\par \\pard gewoon\\par}";
        auto doc = read(rtf);
        QCOMPARE(doc->toPlainText(), QString("een\ntwee\nstip\ngewoon"));
        const auto check = [](const QTextDocument &d) {
            const QTextBlock b = d.begin();
            QVERIFY(b.textList());
            QCOMPARE(b.textList()->format().style(), QTextListFormat::ListDecimal);
            QCOMPARE(b.textList(), b.next().textList());
            QCOMPARE(b.textList()->itemText(b.next()), QString("2."));
            QVERIFY(b.next().next().textList());
            QCOMPARE(b.next().next().textList()->format().style(), QTextListFormat::ListDisc);
            QVERIFY(!b.next().next().next().textList());
        };
        check(*doc);
        check(*roundTrip(*doc));
        // without an override of that number \ls0 is plain text
        auto plain = read("{\\rtf1\\ansi\\pard\\ls0\\ilvl0 los\\par}");
        QVERIFY(!plain->begin().textList());
    }

    void footnotesFollowTheText()
    {
        const QByteArray rtf =
            "{\\rtf1\\ansi Een zin{\\super\\chftn}{\\*\\footnote\\pard\\plain{\\super\\chftn} Tekst van de {\\b noot}.} erachter.\\par "
            "Tweede{{\\super \\chftn{\\*\\footnote \\chftn\\pard\\plain\\tab Noot twee\\par met twee regels}}}.\\par "
            "\\trowd\\cellx2000\\intbl cel{\\super *}{\\footnote\\ftnalt {\\super *} eigen teken}\\cell\\row\\pard "
            "Slot\\par}";
        RtfReadResult r;
        auto doc = read(rtf, &r);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        const QString text = doc->toPlainText();
        QCOMPARE(text, QString("Een zin1 erachter.\nTweede2.\ncel*\nSlot\n"
                               "1 Tekst van de noot.\n2\tNoot twee\nmet twee regels\n* eigen teken"));
        // the marks stay raised, in the text and at the notes
        QCOMPARE(formatAt(*doc, text.indexOf("zin1") + 3).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatAt(*doc, text.indexOf("Tweede2") + 6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatAt(*doc, text.indexOf("1 Tekst")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QVERIFY(formatAt(*doc, text.indexOf("noot.")).fontWeight() > QFont::Medium);
        QVERIFY(doc->findBlock(text.indexOf("1 Tekst")).blockFormat().topMargin() > 0);
        auto back = roundTrip(*doc);
        QCOMPARE(back->toPlainText(), text);
    }

    void headersAndFootersAreKept()
    {
        const QByteArray rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\facingp\\sectd\\titlepg"
            "{\\header\\pard\\plain\\qc Kop {\\b\\cf1 vet}\\par}{\\footerf\\pard\\plain Eerste voet\\par}"
            "{\\footer\\pard\\plain Voet {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
            "\\pard\\plain Tekst\\sect\\sectd{\\header\\pard Tweede kop\\par}Meer\\par}";
        auto doc = read(rtf);
        QCOMPARE(doc->toPlainText(), QString("Tekst\nMeer"));
        const auto check = [](const QTextDocument &d) {
            QCOMPARE(RtfHeaderFooterKinds(&d), QStringList({"header", "footer", "footerf"}));
            const QTextDocument *kop = RtfHeaderFooter(&d, "header");
            QCOMPARE(kop->toPlainText(), QString("Kop vet")); // the first section's
            QCOMPARE(kop->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QTextCursor c(const_cast<QTextDocument *>(kop));
            c.setPosition(5);
            QVERIFY(c.charFormat().fontWeight() > QFont::Medium);
            QCOMPARE(c.charFormat().foreground().color(), QColor(200, 0, 0));
            QCOMPARE(RtfHeaderFooter(&d, "footer")->toPlainText(), QString("Voet 1"));
            QCOMPARE(RtfHeaderFooter(&d, "footerf")->toPlainText(), QString("Eerste voet"));
        };
        check(*doc);
        QByteArray out;
        auto back = roundTrip(*doc, &out);
        QVERIFY(out.contains("\\titlepg") && out.contains("\\facingp"));
        QCOMPARE(back->toPlainText(), doc->toPlainText());
        check(*back);
        // another text does not take them along
        QVERIFY(ReadRtf("{\\rtf1 ander}", back.get()).complete);
        QVERIFY(RtfHeaderFooterKinds(back.get()).isEmpty());
        QVERIFY(!WriteRtf(back.get()).contains("\\titlepg"));
        ClearRtfHeadersFooters(doc.get());
        QVERIFY(!WriteRtf(doc.get()).contains("{\\header"));
    }

    void textBoxesFollowTheirParagraph()
    {
        // a shape with text (its fallback result not read twice), an old
        // drawing object, a box in a table cell, a grouped shape and a frame
        const QByteArray rtf =
            "{\\rtf1\\ansi Voor {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom1000"
            "{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard\\plain Tekst in {\\i vak}\\par tweede\\par}}"
            "{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext Tekst in vak\\par}}}}anker\\par "
            "Na\\par {\\*\\do\\dobxpage\\dptxbx{\\dptxbxtext\\pard Oud vak\\par}\\dpx0\\dpy0}oud anker\\par "
            "\\trowd\\cellx2000\\intbl cel{\\shp{\\*\\shpinst{\\shptxt In cel}}}\\cell\\row\\pard "
            "{\\shpgrp{\\*\\shpinst{\\sp{\\sn groupLeft}{\\sv 0}}}{\\shp{\\*\\shpinst{\\shptxt In groep\\par}}}}groep\\par "
            "\\pard\\absw2000\\posx1000\\posy500\\dxfrtext180\\frmtxlrtb In kader\\par}";
        RtfReadResult r;
        auto doc = read(rtf, &r);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        const QString expected("Voor anker\nTekst in vak\ntweede\nNa\noud anker\nOud vak\ncel\nIn cel\ngroep\nIn groep\nIn kader");
        QCOMPARE(doc->toPlainText(), expected);
        QVERIFY(formatAt(*doc, expected.indexOf("vak")).fontItalic());
        auto back = roundTrip(*doc);
        QCOMPARE(back->toPlainText(), expected);
    }

    void metafilesKeepTheirData()
    {
        const QByteArray wmf = "{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv }}}\\picw192\\pich96\\picwgoal1500\\pichgoal750"
                               "\\wmetafile8\r\n0100090000031d000000}";
        const QByteArray emf = "{\\pict\\emfblip\\picw300\\pich150 0100000054}";
        const QByteArray rtf = "{\\rtf1\\ansi a" + wmf + "b{\\*\\shppict" + emf + "}{\\nonshppict{\\pict\\wmetafile8 01}}c\\par}";
        RtfReadResult r;
        auto doc = read(rtf, &r);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        const QChar obj(QChar::ObjectReplacementCharacter);
        QCOMPARE(doc->toPlainText(), QString("a") + obj + "b" + obj + "c");
        const auto check = [&](const QTextDocument &d) {
            const QTextImageFormat w = formatAt(d, 1).toImageFormat();
            QCOMPARE(w.width(), 100.0);  // \picwgoal
            QCOMPARE(w.height(), 50.0);
            QCOMPARE(w.property(RtfPictureDataProperty).toByteArray(), wmf);
            QVERIFY(!d.resource(QTextDocument::ImageResource, QUrl(w.name())).value<QImage>().isNull());
            const QTextImageFormat e = formatAt(d, 3).toImageFormat();
            QCOMPARE(e.width(), 300.0); // \picw without a goal size
            QCOMPARE(e.height(), 150.0);
            QCOMPARE(e.property(RtfPictureDataProperty).toByteArray(), emf);
        };
        check(*doc);
        QByteArray out;
        auto back = roundTrip(*doc, &out);
        QVERIFY(out.contains(wmf));
        QVERIFY(out.contains(emf));
        check(*back);
    }

    void tableAtStartAndEnd()
    {
        // a table that opens or closes the text comes back without extra lines
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextTable *t = c.insertTable(1, 1);
        t->cellAt(0, 0).firstCursorPosition().insertText("cel");
        const int blocks = doc.blockCount();
        auto back = roundTrip(doc);
        QCOMPARE(back->blockCount(), blocks);
        auto again = roundTrip(*back);
        QCOMPARE(again->blockCount(), blocks);
        QCOMPARE(WriteRtf(again.get()), WriteRtf(back.get()));
    }
};

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
