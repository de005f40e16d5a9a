// A text formatted with the program's own tools (a table with its lines, a
// picture from a camera file, a row whose cell edge moved on its own, a
// numbered and a bullet list, a background picture and a paper colour)
// opens in LibreOffice Writer with all of it.
#include "platform/editor.h"
#include "platform/editorwords.h"
#include "platform/rtf/rtf.h"
#include "writing/tableedit.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// What the check needs from a flat ODF text.
struct FlatOdf
{
    // Filled by parse() while it walks the XML; border() looks up the sides here.
    QHash<QString, QHash<QString, QString>> cellStyles; // name -> attribute -> value
    // Runs parallel to spans: the same row and cell index reaches both. Rows of several tables
    // would follow one another in one list.
    QList<QList<QString>> rows;                         // cell style names
    QList<QList<int>> spans;                            // columns each cell spans
    int columns = 0;
    QList<QString> cellTexts;
    QList<QPair<QString, QString>> frames;              // svg:width, svg:height
    int images = 0;
    QHash<QString, QString> userFields;
    QString pageBackground;
    QHash<QString, QString> listKinds;            // list style -> "number:1" or "bullet" (first level)
    QList<QPair<QString, QStringList>> lists;     // list style, item texts

    // Reads the XML once from front to back and picks up start tags only. Properties are joined to
    // their style by remembering the style name opened last, so the order of the tags matters.
    bool parse(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        QString style, listStyle;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const auto a = r.attributes();
            const QString n = r.qualifiedName().toString();
            // Styles of other families clear the name, so that cell properties are stored only
            // under a cell style.
            if (n == "style:style")
                style = a.value("style:family") == QLatin1String("table-cell") ? a.value("style:name").toString() : QString();
            else if (n == "style:table-cell-properties" && !style.isEmpty())
                for (const auto &at : a)
                    cellStyles[style][at.qualifiedName().toString()] = at.value().toString();
            else if (n == "style:page-layout-properties" && a.hasAttribute("fo:background-color"))
                pageBackground = a.value("fo:background-color").toString();
            else if (n == "table:table-column")
                columns += a.hasAttribute("table:number-columns-repeated")
                    ? a.value("table:number-columns-repeated").toInt()
                    : 1;
            else if (n == "table:table-row") {
                rows.append(QList<QString>());
                // The new row needs its own list of spans at once, because each cell adds to the
                // last list of both.
                spans.append(QList<int>());
            } else if (n == "table:table-cell" && !rows.isEmpty()) {
                // Cells hidden under a span have another tag, table:covered-table-cell, and are
                // not counted. A row of three cells over four columns thus gives three entries.
                rows.last().append(a.value("table:style-name").toString());
                spans.last().append(a.hasAttribute("table:number-columns-spanned")
                                        ? a.value("table:number-columns-spanned").toInt()
                                        : 1);
                // Reading the text moves the reader past the end of the cell, so frames, pictures
                // and lists inside a cell are not recorded. The attributes must be taken before
                // this.
                cellTexts.append(r.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
            } else if (n == "draw:frame")
                frames.append({a.value("svg:width").toString(), a.value("svg:height").toString()});
            else if (n == "draw:image")
                ++images;
            else if (n == "text:list-style")
                listStyle = a.value("style:name").toString();
            else if ((n == "text:list-level-style-number" || n == "text:list-level-style-bullet")
                     && a.value("text:level") == QLatin1String("1"))
                listKinds.insert(listStyle, n.endsWith("number") ? "number:" + a.value("style:num-format").toString()
                                                                  : QStringLiteral("bullet"));
            else if (n == "text:list")
                lists.append({a.value("text:style-name").toString(), {}});
            else if (n == "text:list-item" && !lists.isEmpty())
                lists.last().second.append(r.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
            else if (n == "text:user-field-decl")
                userFields.insert(a.value("text:name").toString(), a.value("office:string-value").toString());
        }
        // The loop also ends on malformed or cut-off XML; only this result tells that apart from a
        // complete document.
        return !r.hasError();
    }

    // A side's own attribute goes before the shorthand for all four sides. With neither present
    // the result is empty, which differs from "none", so an unknown style cannot pass for a cell
    // without lines.
    QString border(const QString &cellStyle, const QString &side) const
    {
        const auto s = cellStyles.value(cellStyle);
        return s.value("fo:border-" + side, s.value("fo:border"));
    }
};

// Brings ODF lengths to centimetres, whichever unit the converter wrote: "5in" becomes 12.7 and
// "127mm" also 12.7.
double cm(const QString &len)
{
    if (len.endsWith("cm"))
        return len.chopped(2).toDouble();
    if (len.endsWith("in"))
        return len.chopped(2).toDouble() * 2.54;
    if (len.endsWith("mm"))
        return len.chopped(2).toDouble() / 10;
    // An unknown unit or an empty length gives a negative width, which then fails the comparison
    // with the text width.
    return -1;
}

} // namespace

class TestRtfLibreOfficeFormat : public QObject
{
    Q_OBJECT
private slots:
    // Builds one document with the editor's tools, writes it as RTF, has LibreOffice convert that
    // to flat ODF and checks the result through FlatOdf. What is compared is LibreOffice's reading
    // of the file, so a fault shared by our own RTF writer and reader would still show.
    void libreOfficeOpensATableAPictureListsAndABackground()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());

        TEditor editor;
        editor.resize(900, 600);
        QTextCursor c = editor.textCursor();
        c.insertText("Op vakantie");
        editor.setTextCursor(c);
        const QString photo = tmp.filePath("foto.jpg");
        // Far wider than the text, so the picture has to be scaled down; its 4:3 shape comes back
        // below as a height of 0.75 times the width.
        QImage camera(4000, 3000, QImage::Format_RGB32);
        camera.fill(QColor(30, 120, 200));
        QVERIFY(camera.save(photo, "JPEG"));
        QString error;
        QVERIFY(InsertEditorPictureFile(&editor, photo, TPicturePlace::InLine, &error));
        // textCursor() returns a copy, so it is fetched again to continue from where the editor's
        // cursor stands after the picture.
        c = editor.textCursor();
        c.insertBlock();
        // The column count comes first: three columns and two rows, while cellAt() takes the row
        // first.
        QTextTable *t = InsertTable(c, 3, 2, editor.TextWidthPixels());
        QVERIFY(t);
        t->cellAt(0, 0).firstCursorPosition().insertText("zee");
        t->cellAt(1, 2).firstCursorPosition().insertText("strand");
        QVERIFY(ApplyLinePreset(t->cellAt(0, 0).firstCursorPosition(), LinePreset(5)));
        // the second row's first edge dragged on its own, halfway into the
        // second column
        const qreal third = t->format().columnWidthConstraints().value(0).rawValue();
        QVERIFY(TEditor::MoveCellEdge(t, 1, 1, 1, third * 1.5));
        // after the table a numbered list of two and a bullet list of one
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        c.insertText("koffer");
        c.createList(QTextListFormat::ListDecimal);
        // insertBlock() carries the block format along, and with it the list, so emmer becomes the
        // second item of the same list.
        c.insertBlock();
        c.insertText("emmer");
        // An empty block format leaves the numbered list; otherwise the new paragraph would begin
        // as its third item.
        c.insertBlock(QTextBlockFormat());
        c.insertText("schep");
        c.createList(QTextListFormat::ListDisc);
        // No such picture needs to exist, since only the path is compared. Its backslashes are a
        // good test, because a backslash starts a control word in RTF and must be escaped.
        editor.SetBackgroundPicture(QStringLiteral("c:\\achtergrond\\zee.jpg"));
        editor.SetPageColor(QColor(204, 238, 255));

        QFile out(tmp.filePath("vakantie.rtf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(WriteRtf(editor.document()));
        // Closing writes out what is still buffered before another process opens the file.
        out.close();

        QProcess p;
        p.setProgram(soffice);
        // A profile of its own keeps the conversion apart from a LibreOffice that is already
        // running and from the user's settings. The fodt format is one plain XML file, so it can
        // be parsed without unpacking.
        p.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(tmp.filePath("profile")).toString(),
                        "--headless", "--norestore", "--convert-to", "fodt", "--outdir", tmp.filePath("out"),
                        tmp.filePath("vakantie.rtf")});
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        QVERIFY(p.waitForFinished(180000));
        // The conversion is judged by the file it leaves behind. If that cannot be opened, the
        // message shows what soffice printed, errors included, thanks to the merged channels.
        QFile conv(tmp.filePath("out/vakantie.fodt"));
        QVERIFY2(conv.open(QIODevice::ReadOnly), p.readAll().constData());
        FlatOdf odf;
        QVERIFY(odf.parse(conv.readAll()));

        // the table: two rows of three, the first cell without lines
        QCOMPARE(odf.rows.size(), 2);
        QCOMPARE(odf.rows.at(0).size(), 3);
        QVERIFY2(odf.cellTexts.contains("zee"), qPrintable(odf.cellTexts.join('|')));
        QVERIFY(odf.cellTexts.contains("strand"));
        for (const char *s : {"left", "top", "right", "bottom"})
            QCOMPARE(odf.border(odf.rows.at(0).at(0), s), QString("none"));
        for (const char *s : {"left", "top", "right", "bottom"})
            QVERIFY2(odf.border(odf.rows.at(1).at(1), s).contains("solid"), s);
        QCOMPARE(odf.border(odf.rows.at(0).at(1), "left"), QString("none")); // shared with the first cell
        // each row keeps its own edges: four columns, spanned as they fall
        QCOMPARE(odf.columns, 4);
        QCOMPARE(odf.spans.at(0), QList<int>({1, 2, 1}));
        QCOMPARE(odf.spans.at(1), QList<int>({2, 1, 1}));

        // the picture, as wide as the text between the margins, 4:3
        QCOMPARE(odf.images, 1);
        QCOMPARE(odf.frames.size(), 1);
        const double w = cm(odf.frames.at(0).first), h = cm(odf.frames.at(0).second);
        // The editor's width is in pixels at 96 to the inch: 480 pixels would be 5 inches or 12.7
        // cm. A millimetre of rounding is allowed.
        QVERIFY2(qAbs(w - editor.TextWidthPixels() / 96 * 2.54) < 0.1, qPrintable(odf.frames.at(0).first));
        QVERIFY(qAbs(h / w - 0.75) < 0.01);

        // the lists: numbered 1, 2 and a bullet
        QCOMPARE(odf.lists.size(), 2);
        QCOMPARE(odf.lists.at(0).second, QStringList({"koffer", "emmer"}));
        QCOMPARE(odf.listKinds.value(odf.lists.at(0).first), QString("number:1"));
        QCOMPARE(odf.lists.at(1).second, QStringList({"schep"}));
        QCOMPARE(odf.listKinds.value(odf.lists.at(1).first), QString("bullet"));

        // the background: its path kept with the text, the paper colour shown
        QCOMPARE(odf.userFields.value("achtergrond"), QString("c:\\achtergrond\\zee.jpg"));
        // The colour set above in hexadecimal: 204 is cc, 238 is ee and 255 is ff.
        QCOMPARE(odf.pageBackground, QString("#cceeff"));
    }
};

QTEST_MAIN(TestRtfLibreOfficeFormat)
#include "tst_rtflibreoffice_format.moc"
