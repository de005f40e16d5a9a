// Interoperability with LibreOffice Writer, a word processor that nobody
// here wrote: RTF it writes must read here the same, and RTF written here
// must open there the same. LibreOffice is run at most twice per test run
// (it is slow to start); a kept fixture it once made is checked always.
#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

const QString kFixtures = QStringLiteral(TAVENO_TEST_DATA "/rtf/fixtures");

// Makes a picture of one colour as PNG bytes in memory, the form in which buildRich hands pictures
// to AddRtfPicture.
QByteArray png(QSize size, QRgb color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The format of the first occurrence of text (taken at its last character).
QTextCharFormat formatOf(QTextDocument &doc, const QString &text)
{
    // find() returns a cursor that selects the match, with its position at the end, and
    // charFormat() describes the character before that position. So "H2" yields the format of the
    // 2, not of the H. Text that isn't found yields a default format: not bold, not raised, no
    // link.
    const QTextCursor c = doc.find(text, 0, QTextDocument::FindCaseSensitively);
    return c.isNull() ? QTextCharFormat() : c.charFormat();
}

QTextBlock blockOf(QTextDocument &doc, const QString &text)
{
    // Text that isn't found gives a null cursor and so an invalid block, whose text is empty and
    // whose textList() is null.
    return doc.find(text, 0, QTextDocument::FindCaseSensitively).block();
}

// Walks the blocks in document order, those inside table cells included, so the index of a picture
// in the result is its order in the text.
QList<QTextImageFormat> pictures(const QTextDocument &doc)
{
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out.append(it.fragment().charFormat().toImageFormat());
    return out;
}

QTextTable *firstTable(const QTextDocument &doc)
{
    // Only direct children of the root frame are looked at, so a table inside another frame is not
    // found.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// Selects from the first to the last position in the cell. selectedText() separates paragraphs
// with U+2029 and not with a newline, which is why the checks compare with
// QChar::ParagraphSeparator. For a place covered by a merge, cellAt returns the merged cell.
QString cellText(QTextTable *t, int r, int c)
{
    const QTextTableCell cell = t->cellAt(r, c);
    QTextCursor cur = cell.firstCursorPosition();
    cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
}

// An ODF length ("2cm", "0.5in", "12pt", "10mm") in document pixels (96 per inch).
double odfPixels(const QString &len)
{
    // A number must be followed directly by a unit in lower case. A missing attribute, a
    // percentage or a bare "0" doesn't match and gives -1, which is far from the sizes the tests
    // expect.
    static const QRegularExpression re(QStringLiteral("^([-0-9.]+)([a-z]+)$"));
    const auto m = re.match(len.trimmed());
    if (!m.hasMatch())
        return -1;
    const double v = m.captured(1).toDouble();
    const QString u = m.captured(2);
    // For example "2cm" gives 2 / 2.54 * 96 = 75.6 and "1.5cm" gives 56.7, the sizes that
    // buildRich sets on its pictures.
    if (u == "cm") return v / 2.54 * 96;
    if (u == "mm") return v / 25.4 * 96;
    if (u == "in") return v * 96;
    if (u == "pt") return v / 72 * 96;
    return -1;
}

// What the checks need from a flat ODF text document written by LibreOffice.
struct Odf
{
    // A run of characters in one style. The style is empty for text that stands directly in the
    // paragraph.
    struct Span
    {
        QString text, style;
    };
    // The text holds the whole paragraph, with tabs, line breaks and repeated spaces restored. The
    // spans hold only the character data, so a tab is found in text but never in a span.
    struct Para
    {
        QString text, style;
        QList<Span> spans;
        int list = -1; // index of the enclosing text:list
        QString link;  // address of a text:a inside
    };
    // The text joins the cell's paragraphs with U+2029, the same form cellText gives for a Qt
    // table. A covered cell is the place hidden under a merge; it keeps its own entry in the row,
    // so that later cells stay at their column index.
    struct Cell
    {
        QString text, style;
        int colSpan = 1, rowSpan = 1, paras = 0;
        bool covered = false;
    };
    // Width and height are in document pixels, or -1 when the length could not be read.
    struct Frame
    {
        QString anchor;
        double width = 0, height = 0;
    };
    // The text, paragraph, cell and other properties of a style share one inner map, keyed by the
    // full attribute name such as "fo:font-weight".
    QHash<QString, QHash<QString, QString>> styles; // style name -> attribute -> value
    QHash<QString, QString> userDefined;
    QHash<QString, QString> userFields; // document variables as LibreOffice keeps them
    QString pageBackground;
    QString marginLeft, marginTop;
    // Paragraphs are added as they end, those in table cells, headers and footers included.
    QList<Para> paras;
    int tableColumns = 0;
    QList<QList<Cell>> rows;
    QList<Frame> frames;
    QStringList images;         // media type or path of each picture
    QString headerText, footerText;

    // Gives only what the style itself sets; a parent style isn't consulted. An unknown style or
    // attribute gives an empty string, so spanStyle and prop can be chained without a check in
    // between.
    QString prop(const QString &style, const QString &attr) const { return styles.value(style).value(attr); }
    const Para *para(const QString &containing) const
    {
        // The first paragraph that contains the text wins, so the text asked for should occur in
        // one paragraph only. The pointer refers into paras and holds as long as that list is
        // unchanged.
        for (const Para &p : paras)
            if (p.text.contains(containing))
                return &p;
        return nullptr;
    }
    QString spanStyle(const QString &text) const
    {
        // The text must equal a whole run, not a part of it. "Gewoon " therefore needs its
        // trailing space, because the run lasts until the style changes at "vet".
        for (const Para &p : paras)
            for (const Span &s : p.spans)
                if (s.text == text)
                    return s.style;
        return QString();
    }

    // Goes through the XML once and keeps its place in a few flags and counters: start tags open a
    // paragraph, cell, list or frame, character data fills the open paragraph, and end tags store
    // the finished item. Returns false for XML that is broken or ends early, and for a table
    // inside a table. It adds to the members without clearing them, so use a fresh Odf for each
    // document.
    bool parse(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        // Property elements are children of a style element and don't repeat its name, so the last
        // name seen must be remembered for them.
        QString curStyle;
        // Spans can nest; the innermost one, at the end, gives the style of the text.
        QList<QString> spanStack;
        int listCounter = -1, listDepth = 0, curList = -1;
        bool inPara = false, inCell = false, inTable = false;
        // A counter and not a flag, because a frame can hold another frame and text must stay
        // ignored until the outermost one ends.
        int inFrame = 0;
        int inHeaderFooter = 0; // 1 header, 2 footer
        QString linkHref;
        Para para;
        Cell cell;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const QString n = r.qualifiedName().toString();
                const auto a = r.attributes();
                if (n == "style:style" || n == "style:page-layout") {
                    curStyle = a.value("style:name").toString();
                } else if (n.startsWith("style:") && n.endsWith("-properties")) {
                    for (const auto &at : a)
                        styles[curStyle].insert(at.qualifiedName().toString(), at.value().toString());
                    if (n == "style:page-layout-properties") {
                        // A file can have several page layouts; the last one read sets these three
                        // values.
                        pageBackground = a.value("fo:background-color").toString();
                        marginLeft = a.value("fo:margin-left").toString();
                        marginTop = a.value("fo:margin-top").toString();
                    }
                } else if (n == "meta:user-defined") {
                    // The name is taken first, because readElementText moves the reader on to the
                    // end tag of this element.
                    const QString name = a.value("meta:name").toString();
                    userDefined.insert(name, r.readElementText());
                } else if (n == "text:user-field-decl") {
                    userFields.insert(a.value("text:name").toString(), a.value("office:string-value").toString());
                } else if (n == "text:list") {
                    // Only an outermost list gets a new number. With two top-level lists, the
                    // first and any list nested in it are 0 and the second is 1, so equal numbers
                    // mean that paragraphs stand in the same top-level list.
                    if (listDepth++ == 0)
                        curList = ++listCounter;
                } else if (n == "text:p" || n == "text:h") {
                    inPara = true;
                    para = Para();
                    para.style = a.value("text:style-name").toString();
                    // curList keeps its last value after a list ends, so the depth decides whether
                    // this paragraph is in a list at all.
                    para.list = listDepth > 0 ? curList : -1;
                    spanStack.clear();
                } else if (n == "text:span") {
                    spanStack.append(a.value("text:style-name").toString());
                } else if (n == "text:a") {
                    linkHref = a.value("xlink:href").toString();
                    para.link = linkHref;
                } else if (n == "text:tab") {
                    // ODF writes tabs, line breaks and runs of spaces as elements and not as
                    // characters. They are turned back into the characters QTextBlock::text() has,
                    // or the comparison paragraph by paragraph would fail.
                    para.text += u'\t';
                } else if (n == "text:line-break") {
                    para.text += QChar(QChar::LineSeparator);
                } else if (n == "text:s") {
                    // A missing count means one space, but toInt() makes it 0; qMax corrects that.
                    // The repeat and span counts of the table use the same rule.
                    para.text += QString(qMax(1, a.value("text:c").toInt()), u' ');
                } else if (n == "table:table") {
                    if (inTable)
                        return false; // no nested tables expected
                    inTable = true;
                } else if (n == "table:table-column") {
                    // Neighbouring columns of equal width may be written as one element with a
                    // repeat count, so counting elements would give too few.
                    tableColumns += qMax(1, a.value("table:number-columns-repeated").toInt());
                } else if (n == "table:table-row") {
                    rows.append(QList<Cell>());
                } else if (n == "table:table-cell" || n == "table:covered-table-cell") {
                    // From here until the cell ends, each finished paragraph is also added to this
                    // cell.
                    inCell = true;
                    cell = Cell();
                    cell.covered = n == "table:covered-table-cell";
                    cell.style = a.value("table:style-name").toString();
                    cell.colSpan = qMax(1, a.value("table:number-columns-spanned").toInt());
                    cell.rowSpan = qMax(1, a.value("table:number-rows-spanned").toInt());
                } else if (n == "style:header" || n == "style:footer") {
                    inHeaderFooter = n == "style:header" ? 1 : 2;
                } else if (n == "draw:image") {
                    // A picture embedded in the flat file may have only a media type and a linked
                    // one only a path; joined, either can be searched for its kind.
                    images.append(a.value("draw:mime-type").toString() + a.value("xlink:href").toString());
                } else if (n == "draw:frame") {
                    ++inFrame;
                    frames.append({a.value("text:anchor-type").toString(), odfPixels(a.value("svg:width").toString()),
                                   odfPixels(a.value("svg:height").toString())});
                }
            } else if (r.isEndElement()) {
                const QString n = r.qualifiedName().toString();
                if (n == "style:header" || n == "style:footer") {
                    inHeaderFooter = 0;
                } else if (n == "text:list") {
                    --listDepth;
                } else if (n == "text:p" || n == "text:h") {
                    inPara = false;
                    // The separator goes before every paragraph but the first: "twee" and "regels"
                    // become "twee", U+2029, "regels", with none at the end.
                    if (inCell) {
                        if (cell.paras++ > 0)
                            cell.text += QChar(QChar::ParagraphSeparator);
                        cell.text += para.text;
                    }
                    paras.append(para);
                    if (inHeaderFooter)
                        (inHeaderFooter == 1 ? headerText : footerText) += para.text;
                } else if (n == "text:span") {
                    // A new paragraph clears the stack, so an end tag can find it empty.
                    if (!spanStack.isEmpty())
                        spanStack.removeLast();
                } else if (n == "table:table-cell" || n == "table:covered-table-cell") {
                    inCell = false;
                    if (!rows.isEmpty())
                        rows.last().append(cell);
                } else if (n == "table:table") {
                    inTable = false;
                } else if (n == "draw:frame") {
                    --inFrame;
                }
            } else if (r.isCharacters() && inPara && !inFrame) {
                // Text outside paragraphs is mostly layout whitespace. Text inside a frame is left
                // out because a flat ODF file carries the picture itself there as base64, which
                // would otherwise end up in the paragraph.
                const QString t = r.text().toString();
                para.text += t;
                const QString st = spanStack.isEmpty() ? QString() : spanStack.last();
                // The reader may hand over one text in several pieces, and neighbouring spans may
                // share a style. Joining them gives spanStyle whole runs to compare.
                if (!para.spans.isEmpty() && para.spans.last().style == st)
                    para.spans.last().text += t;
                else
                    para.spans.append({t, st});
            }
        }
        // Input that stops halfway also counts as an error here, so a half-written file does not
        // pass.
        return !r.hasError();
    }
};

} // namespace

// Tests both directions. RTF from LibreOffice is read here and compared with fixed expectations,
// once from kept files and once from files made during this run; RTF written here is converted by
// LibreOffice to flat ODF and examined through Odf. initTestCase, which Qt Test runs first, does
// all conversions and fills the members that the later tests only read. Without LibreOffice the
// tests on kept files still run and the others are skipped.
class TestRtfLibreOffice : public QObject
{
    Q_OBJECT
private:
    // Empty when LibreOffice is not installed, and then the byte arrays for fresh results stay
    // empty too.
    QString m_soffice;
    // Holds the input files, the LibreOffice profile and the "out" folder, and removes them all
    // when the test object goes.
    QTemporaryDir m_tmp;
    QByteArray m_ourRtf;        // written here, for LibreOffice to open
    QByteArray m_converted;     // that file as LibreOffice saved it (flat ODF)
    QByteArray m_freshRtf;      // the fixture document saved as RTF by LibreOffice now
    QByteArray m_fieldsRtf;     // the fixture with what other word processors write, as RTF by LibreOffice now
    QByteArray m_fieldsConverted; // that text read and written here, as LibreOffice saved it (flat ODF)
    // Set when a conversion failed. The tests that need LibreOffice then fail with this message
    // instead of being skipped.
    QString m_conversionError;

    // Converts all files in one run of LibreOffice. Each result goes to the "out" folder under the
    // same base name with the new extension, such as ours.rtf to out/ours.fodt. True means only
    // that the program ended with exit code 0; whether a result exists shows when initTestCase
    // opens it.
    bool convert(const QStringList &files, const QString &format, QString *error)
    {
        QProcess p;
        p.setProgram(m_soffice);
        // A profile of its own keeps the run apart from the user's settings and from a LibreOffice
        // that is already open, which could otherwise take over the command.
        QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_tmp.filePath("profile")).toString(),
                         "--headless", "--norestore", "--convert-to", format, "--outdir", m_tmp.filePath("out")};
        args += files;
        p.setArguments(args);
        // Error output is merged in, so that the message below has everything the program printed.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        // Waits at most three minutes. A program that could not be started ends up here as well.
        if (!p.waitForFinished(180000)) {
            p.kill();
            *error = "soffice did not finish";
            return false;
        }
        if (p.exitCode() != 0) {
            *error = QString::fromLocal8Bit(p.readAll());
            return false;
        }
        return true;
    }

    // A document with everything the format carries, built with Qt's API the
    // way the editor builds it.
    static void buildRich(QTextDocument &doc)
    {
        QTextCursor c(&doc);
        // This format is given with nearly every insertion, because text inserted without one
        // would take over the format before the cursor.
        QTextCharFormat plain;
        plain.setFontFamilies({"Arial"});
        plain.setFontPointSize(12);
        // Copies plain and changes only what the given function sets, so each sample word differs
        // from its surroundings in known properties.
        const auto with = [&](auto set) {
            QTextCharFormat f = plain;
            set(f);
            return f;
        };
        c.insertText("Gewoon ", plain);
        c.insertText("vet", with([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }));
        // The spaces between the samples are inserted plain. That makes each sample a run of its
        // own, which the exact match in spanStyle depends on.
        c.insertText(" ", plain);
        c.insertText("schuin", with([](QTextCharFormat &f) { f.setFontItalic(true); }));
        c.insertText(" ", plain);
        c.insertText("onder", with([](QTextCharFormat &f) { f.setFontUnderline(true); }));
        c.insertText(" ", plain);
        c.insertText("door", with([](QTextCharFormat &f) { f.setFontStrikeOut(true); }));
        c.insertText(" ", plain);
        c.insertText("kleur", with([](QTextCharFormat &f) {
                         f.setForeground(QColor("#c80a1e"));
                         f.setBackground(QColor("#ffff00"));
                     }));
        c.insertText(" ", plain);
        c.insertText("groot", with([](QTextCharFormat &f) {
                         f.setFontFamilies({"Comic Sans MS"});
                         f.setFontPointSize(18);
                     }));
        c.insertText(" x", plain);
        c.insertText("2", with([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
        // Letters outside ASCII and a tab, to check that both survive the escapes of RTF.
        c.insertText(QString::fromUtf8(" één € Ωmega\ttab"), plain);
        // A line separator breaks the line within the same block, so this must not come back as a
        // new paragraph.
        c.insertText(QString(QChar::LineSeparator) + "regel", plain);

        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        c.insertBlock(centre, plain);
        c.insertText("Midden", plain);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        c.insertBlock(right, plain);
        c.insertText("Rechts", plain);
        QTextBlockFormat indented;
        indented.setAlignment(Qt::AlignJustify);
        // 2 cm at 96 pixels per inch; at 15 twips per pixel that is 1134 twips.
        indented.setLeftMargin(75.6);
        c.insertBlock(indented, plain);
        c.insertText("Uitgevuld en ingesprongen", plain);

        // A fresh block format, or the list would inherit the justified alignment and the margin.
        c.insertBlock(QTextBlockFormat(), plain);
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.createList(lf);
        c.insertText("appel", plain);
        // Without arguments insertBlock takes over the current block format, list membership
        // included, so "peer" becomes the second item of the same list.
        c.insertBlock();
        c.insertText("peer", plain);

        // The empty block format has no list, which ends the list here.
        c.insertBlock(QTextBlockFormat(), plain);
        c.insertText("Ga naar ", plain);
        c.insertText("de site", with([](QTextCharFormat &f) {
                         f.setAnchor(true);
                         f.setAnchorHref("https://www.example.nl/");
                     }));
        c.insertText(" nu.", plain);

        c.insertBlock(QTextBlockFormat(), plain);
        c.insertText("Tabel:", plain);
        QTextTableFormat tf;
        // The table has no border of its own; the lines come from the cell formats set below.
        tf.setBorder(0);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        // About 3, 5 and 4 cm: different widths, so that columns in the wrong order would show.
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 113), QTextLength(QTextLength::FixedLength, 189),
                                      QTextLength(QTextLength::FixedLength, 151)});
        QTextTable *t = c.insertTable(3, 3, tf);
        // Sets all four sides of a cell each time, so a second call for the same cell fully
        // replaces the first. Only the bottom side can have a colour other than black.
        const auto border = [&](int r, int col, bool l, bool top, bool rt, bool b, QColor bottomColor = Qt::black) {
            QTextTableCellFormat cf = t->cellAt(r, col).format().toTableCellFormat();
            // Takes the setters for width, style and brush as member pointers, so one piece of
            // code serves all four sides. A side that is off gets both width 0 and style None.
            const auto setSide = [&](bool on, auto w, auto s, auto br, QColor colr) {
                (cf.*w)(on ? 1.0 : 0.0);
                (cf.*s)(on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
                (cf.*br)(QBrush(colr));
            };
            setSide(l, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setLeftBorderBrush, Qt::black);
            setSide(top, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setTopBorderBrush, Qt::black);
            setSide(rt, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setRightBorderBrush, Qt::black);
            setSide(b, &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush, bottomColor);
            t->cellAt(r, col).setFormat(cf);
        };
        // Borders are set before the merges at the end. After merging, cellAt(2, 0) would return
        // the merged cell that starts at (1, 0), and this loop would overwrite its borders.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                border(r, col, true, true, true, true);
        border(1, 0, true, false, false, true, Qt::red);
        border(1, 1, false, false, false, false);
        // Cells (0, 2) and (2, 0) get no text, because they disappear into their neighbours and
        // mergeCells would add their text to the merged cell.
        t->cellAt(0, 0).firstCursorPosition().insertText("kop", with([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }));
        t->cellAt(0, 1).firstCursorPosition().insertText("breed", plain);
        t->cellAt(1, 0).firstCursorPosition().insertText("hoog", plain);
        t->cellAt(1, 1).firstCursorPosition().insertText("b", plain);
        t->cellAt(1, 2).firstCursorPosition().insertText("c", plain);
        QTextCursor cc = t->cellAt(2, 1).firstCursorPosition();
        cc.insertText("twee", plain);
        cc.insertBlock();
        cc.insertText("regels", plain);
        t->cellAt(2, 2).firstCursorPosition().insertText("f", plain);
        // The arguments are row, column, number of rows and number of columns: "breed" covers
        // columns 1 and 2 of row 0, and "hoog" covers rows 1 and 2 of column 0.
        t->mergeCells(0, 1, 1, 2);
        t->mergeCells(1, 0, 2, 1);

        // insertTable left the cursor inside the table. Qt keeps a block after every table, so
        // moving to the end gives a paragraph for the text without inserting one.
        c.movePosition(QTextCursor::End);
        c.insertText("Plaatje ", plain);
        QTextImageFormat inl;
        inl.setName(AddRtfPicture(&doc, png(QSize(40, 20), qRgb(255, 0, 0))));
        // The shown size, 2 by 1 cm, differs from the 40 by 20 pixels of the picture, so a mix-up
        // of the two would be noticed.
        inl.setWidth(75.6);
        inl.setHeight(37.8);
        c.insertImage(inl);
        c.insertText(" in de regel.", plain);
        c.insertBlock(QTextBlockFormat(), plain);
        QTextImageFormat anchored;
        anchored.setName(AddRtfPicture(&doc, png(QSize(30, 30), qRgb(0, 0, 255))));
        anchored.setWidth(56.7);
        anchored.setHeight(56.7);
        // The first picture has no such property and stands in the line as a character; this one
        // is tied to the left margin.
        anchored.setProperty(RtfPictureAnchorProperty, int(RtfAnchorLeftMargin));
        c.insertImage(anchored);
        c.insertText("Naast het plaatje.", plain);

        // Backslashes and a letter outside ASCII both need escaping in RTF, also inside a document
        // variable.
        SetDocVar(&doc, "taalkaart", QString::fromUtf8("C:\\taalkaarten\\dieren\\kat é.tk"));
        SetDocVar(&doc, "achtergrond", "c:\\achtergrond\\zee.jpg");
        RtfPageSettings ps;
        ps.pageColor = QColor("#ffeecc");
        SetPageSettings(&doc, ps);
    }

    // The checks on a document read from RTF that LibreOffice wrote from the
    // fixture libreoffice_velden.fodt: what other word processors write and
    // this program has no tool for, read so that no text is lost.
    static void checkFieldCases(QTextDocument &doc)
    {
        // A failing QCOMPARE or QVERIFY returns from this function only and not from the calling
        // test, so a call to it should be the last step of a test.
        QCOMPARE(doc.begin().text(), QString("Water is H2O en m3 inhoud."));
        // formatOf looks at the last character: the 2 must be lowered here, while "H" and "O en"
        // show that the effect starts and stops in the right place.
        QCOMPARE(formatOf(doc, "H2").verticalAlignment(), QTextCharFormat::AlignSubScript);
        QCOMPARE(formatOf(doc, "H").verticalAlignment(), QTextCharFormat::AlignNormal);
        QCOMPARE(formatOf(doc, "m3").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatOf(doc, "O en").verticalAlignment(), QTextCharFormat::AlignNormal);

        QTextList *numbers = blockOf(doc, "eerste punt").textList();
        QVERIFY(numbers);
        QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
        // Comparing the pointers checks that both items belong to one list object, and not to two
        // lists that each start at 1.
        QCOMPARE(numbers, blockOf(doc, "tweede punt").textList());
        QTextList *bullets = blockOf(doc, "bolletje een").textList();
        QVERIFY(bullets);
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);

        // the note's mark in the text, its text after the text
        QCOMPARE(blockOf(doc, "Een zin").text(), QString("Een zin met noot1 erachter."));
        QCOMPARE(formatOf(doc, "noot1").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        // The note text starts with the same number as its mark, then a tab.
        QCOMPARE(doc.lastBlock().text(), QString("1\tTekst van de voetnoot."));

        // the text box's text after the paragraph it stands at
        QCOMPARE(blockOf(doc, "Tekstvak hier:").next().text(), QString("Tekst in het vak"));

        // Checked before the two calls below, which use the returned documents directly.
        QCOMPARE(RtfHeaderFooterKinds(&doc), QStringList({"header", "footer"}));
        QCOMPARE(RtfHeaderFooter(&doc, "header")->toPlainText(), QString("Kopregel van de school"));
        QCOMPARE(RtfHeaderFooter(&doc, "footer")->toPlainText(), QString("Voetregel groep acht"));

        // the metafile: a placeholder of its size that keeps the picture
        const QList<QTextImageFormat> pics = pictures(doc);
        QCOMPARE(pics.size(), 1);
        // 5.08 cm is 2 inches, so 192 pixels, and the height is 1 inch or 96. A difference under
        // one pixel allows for rounding to twips.
        QVERIFY(qAbs(pics.at(0).width() - 192) < 1); // 5.08 cm
        QVERIFY(qAbs(pics.at(0).height() - 96) < 1);
        // The property keeps the picture as RTF source, with its type word, next to the
        // placeholder image shown in its place.
        QVERIFY(pics.at(0).property(RtfPictureDataProperty).toByteArray().contains("\\wmetafile8"));
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(pics.at(0).name())).value<QImage>().isNull());
    }

    // The checks on a document read from RTF that LibreOffice wrote from
    // the fixture libreoffice_rijk.fodt.
    static void checkReadFromLibreOffice(QTextDocument &doc)
    {
        const QTextBlock first = doc.begin();
        QCOMPARE(first.text(), QString::fromUtf8("Gewoon vet schuin onder door kleur groot x2 H2O één €\ttab")
                                   + QChar(QChar::LineSeparator) + "regel");
        // Compares with Medium and not with an exact weight, so any weight heavier than that
        // counts as bold.
        QVERIFY(formatOf(doc, "vet").fontWeight() > QFont::Medium);
        QVERIFY(formatOf(doc, "Gewoon").fontWeight() <= QFont::Medium);
        const QTextCharFormat so = formatOf(doc, "schuin onder");
        QVERIFY(so.fontItalic() && so.fontUnderline());
        QVERIFY(formatOf(doc, "door").fontStrikeOut());
        const QTextCharFormat kl = formatOf(doc, "kleur");
        QCOMPARE(kl.foreground().color(), QColor("#c80a1e"));
        QCOMPARE(kl.background().color(), QColor("#ffff00"));
        const QTextCharFormat gr = formatOf(doc, "groot");
        // The families are a list; value(0) gives an empty string instead of failing when there is
        // none.
        QCOMPARE(gr.property(QTextFormat::FontFamilies).toStringList().value(0), QString("Comic Sans MS"));
        QCOMPARE(gr.fontPointSize(), 18.0);
        QCOMPARE(formatOf(doc, "x2").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatOf(doc, "H2").verticalAlignment(), QTextCharFormat::AlignSubScript);

        // The mask removes vertical and other alignment flags, so that only the horizontal part is
        // compared.
        QCOMPARE(blockOf(doc, "Midden").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextBlockFormat rb = blockOf(doc, "Rechts").blockFormat();
        QCOMPARE(rb.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // 1 cm is 37.8 pixels. Below, the left margin is 2 cm, or 75.6, and the negative indent of
        // half a centimetre, or 18.9, lets the first line start to the left of the rest.
        QCOMPARE(qRound(rb.rightMargin()), 38);
        const QTextBlockFormat jb = blockOf(doc, "Uitgevuld").blockFormat();
        QCOMPARE(jb.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        QCOMPARE(qRound(jb.leftMargin()), 76);
        QCOMPARE(qRound(jb.textIndent()), -19);

        QTextList *list = blockOf(doc, "appel").textList();
        QVERIFY(list);
        QCOMPARE(list, blockOf(doc, "peer").textList());
        QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
        // The list must end with its last item and not run on into the next paragraph.
        QVERIFY(!blockOf(doc, "Ga naar").textList());

        const QTextCharFormat link = formatOf(doc, "de site");
        QVERIFY(link.isAnchor());
        QCOMPARE(link.anchorHref(), QString("https://www.example.nl/"));
        QVERIFY(!formatOf(doc, " nu.").isAnchor());

        QTextTable *t = firstTable(doc);
        QVERIFY(t);
        QCOMPARE(t->rows(), 3);
        QCOMPARE(t->columns(), 3);
        QCOMPARE(cellText(t, 0, 0), QString("kop"));
        QCOMPARE(t->cellAt(0, 1).columnSpan(), 2);
        QCOMPARE(cellText(t, 0, 1), QString("breed"));
        QCOMPARE(t->cellAt(1, 0).rowSpan(), 2);
        QCOMPARE(cellText(t, 1, 0), QString("hoog"));
        QCOMPARE(cellText(t, 2, 1), QString("twee") + QChar(QChar::ParagraphSeparator) + "regels");
        const auto widths = t->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 3);
        QCOMPARE(qRound(widths.at(0).rawValue()), 114); // 3 cm
        QCOMPARE(qRound(widths.at(1).rawValue()), 189); // 5 cm
        const QTextTableCellFormat lb = t->cellAt(1, 0).format().toTableCellFormat();
        QVERIFY(lb.leftBorder() > 0);
        // In this fixture the bottom line is thicker than the left one, so a reader that gave
        // every side the same width would fail here.
        QVERIFY(lb.bottomBorder() > lb.leftBorder());
        QCOMPARE(lb.bottomBorderBrush().color(), QColor(Qt::red));
        QCOMPARE(lb.topBorder(), 0.0);
        QCOMPARE(lb.rightBorder(), 0.0);
        const QTextTableCellFormat none = t->cellAt(1, 1).format().toTableCellFormat();
        // Widths are not negative, so a sum of 0 means that each of the four sides is off.
        QCOMPARE(none.leftBorder() + none.topBorder() + none.rightBorder() + none.bottomBorder(), 0.0);
        const QTextTableCellFormat all = t->cellAt(1, 2).format().toTableCellFormat();
        QVERIFY(all.leftBorder() > 0 && all.topBorder() > 0 && all.rightBorder() > 0 && all.bottomBorder() > 0);

        const QList<QTextImageFormat> pics = pictures(doc);
        QCOMPARE(pics.size(), 2);
        QVERIFY(qAbs(pics.at(0).width() - 75.6) < 1); // 2 cm by 1 cm
        QVERIFY(qAbs(pics.at(0).height() - 37.8) < 1);
        QCOMPARE(pics.at(0).property(RtfPictureAnchorProperty).toInt(), int(RtfAnchorInLine));
        QVERIFY(qAbs(pics.at(1).width() - 56.7) < 1); // 1.5 cm
        QCOMPARE(pics.at(1).property(RtfPictureAnchorProperty).toInt(), int(RtfAnchorLeftMargin));
        // An ordinary picture is stored as its encoded bytes, unlike the placeholder of a
        // metafile, which is stored as a QImage. Its size in pixels must be unchanged, whatever
        // size it is shown at.
        const QImage red = QImage::fromData(doc.resource(QTextDocument::ImageResource, QUrl(pics.at(0).name())).toByteArray());
        QCOMPARE(red.size(), QSize(40, 20));
        QCOMPARE(red.pixel(3, 3), qRgb(255, 0, 0));

        QCOMPARE(DocVar(&doc, "taalkaart"), QString("C:\\taalkaarten\\dieren\\kat.tk"));
        QCOMPARE(DocVar(&doc, "achtergrond"), QString("c:\\achtergrond\\zee.jpg"));
        const RtfPageSettings ps = PageSettings(&doc);
        QCOMPARE(ps.pageColor, QColor("#ffeecc"));
        // Margins and paper width are in twips, 1440 to the inch; 11906 is 21 cm, the width of A4.
        QCOMPARE(ps.marginLeft, 1000);
        QCOMPARE(ps.marginTop, 800);
        QCOMPARE(ps.paperWidth, 11906);
    }

private slots:
    // Prepares all input before LibreOffice starts, so that two runs are enough. A failing check
    // in this function stops the whole test class, so conversion trouble is only recorded here and
    // reported by the tests that need the results.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_soffice = QStandardPaths::findExecutable("soffice");
        if (m_soffice.isEmpty())
            return;
        QTextDocument doc;
        buildRich(doc);
        m_ourRtf = WriteRtf(&doc);
        QFile ours(m_tmp.filePath("ours.rtf"));
        QVERIFY(ours.open(QIODevice::WriteOnly));
        ours.write(m_ourRtf);
        // Closing writes the buffered data to disk before LibreOffice opens the file.
        ours.close();
        // The copies have other base names than the files written here, so no two results in "out"
        // overwrite each other.
        QVERIFY(QFile::copy(kFixtures + "/libreoffice_rijk.fodt", m_tmp.filePath("rijk.fodt")));
        QVERIFY(QFile::copy(kFixtures + "/libreoffice_velden.fodt", m_tmp.filePath("velden.fodt")));
        // the field cases as read here from LibreOffice's RTF, written again here
        QFile keptFields(kFixtures + "/libreoffice_velden.rtf");
        QVERIFY(keptFields.open(QIODevice::ReadOnly));
        QTextDocument fields;
        QVERIFY(ReadRtf(keptFields.readAll(), &fields).complete);
        QFile oursFields(m_tmp.filePath("oursvelden.rtf"));
        QVERIFY(oursFields.open(QIODevice::WriteOnly));
        // This text makes the full circle: LibreOffice wrote it, it is read and written here, and
        // LibreOffice opens it again.
        oursFields.write(WriteRtf(&fields));
        oursFields.close();
        // two calls in all: everything to flat ODF, everything to RTF
        QString err;
        // If the first run fails the second is not started, and err holds the message of the one
        // that failed.
        if (!convert({m_tmp.filePath("ours.rtf"), m_tmp.filePath("oursvelden.rtf")}, "fodt", &err)
            || !convert({m_tmp.filePath("rijk.fodt"), m_tmp.filePath("velden.fodt")}, "rtf", &err)) {
            m_conversionError = err;
            return;
        }
        // A result that is missing leaves its array empty, and the test that uses it then fails on
        // its own.
        QFile conv(m_tmp.filePath("out/ours.fodt"));
        if (conv.open(QIODevice::ReadOnly))
            m_converted = conv.readAll();
        QFile fresh(m_tmp.filePath("out/rijk.rtf"));
        if (fresh.open(QIODevice::ReadOnly))
            m_freshRtf = fresh.readAll();
        QFile freshFields(m_tmp.filePath("out/velden.rtf"));
        if (freshFields.open(QIODevice::ReadOnly))
            m_fieldsRtf = freshFields.readAll();
        QFile convFields(m_tmp.filePath("out/oursvelden.fodt"));
        if (convFields.open(QIODevice::ReadOnly))
            m_fieldsConverted = convFields.readAll();
    }

    // Needs no LibreOffice, so these cases are checked on every machine.
    void readsFieldCasesKept()
    {
        QFile f(kFixtures + "/libreoffice_velden.rtf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(f.readAll(), &doc);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        checkFieldCases(doc);
    }

    // Repeats the checks on RTF made during this run. If this fails while the kept file passes,
    // the installed LibreOffice writes something different from the fixture.
    void readsFieldCasesLibreOfficeWritesNow()
    {
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        // Not installed means skipped, but installed and failing means a failed test, with
        // LibreOffice's own output as the message.
        QVERIFY2(m_conversionError.isEmpty(), qPrintable(m_conversionError));
        QVERIFY(!m_fieldsRtf.isEmpty());
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(m_fieldsRtf, &doc);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        checkFieldCases(doc);
    }

    // Checks that cases this program only reads, such as notes, text boxes and metafiles, also
    // survive being written again.
    void libreOfficeReadsFieldCasesFromUs()
    {
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QVERIFY2(m_conversionError.isEmpty(), qPrintable(m_conversionError));
        QVERIFY(!m_fieldsConverted.isEmpty());
        Odf odf;
        QVERIFY(odf.parse(m_fieldsConverted));
        QVERIFY(odf.para("Water is H2O en m3 inhoud."));
        // The value may carry a size after the word, as in "sub 58%", so only its start is
        // compared.
        QVERIFY(odf.prop(odf.spanStyle("2"), "style:text-position").startsWith("sub"));
        QVERIFY(odf.prop(odf.spanStyle("3"), "style:text-position").startsWith("super"));
        QVERIFY(odf.para("eerste punt")->list >= 0);
        QCOMPARE(odf.para("eerste punt")->list, odf.para("tweede punt")->list);
        QVERIFY(odf.para("bolletje een")->list >= 0);
        // The note comes back as ordinary text: its mark in the sentence and its text as a
        // separate paragraph.
        QVERIFY(odf.para("Een zin met noot1 erachter."));
        QVERIFY(odf.para("Tekst van de voetnoot."));
        QVERIFY(odf.para("Tekst in het vak"));
        // header and footer come back as the page's own
        QCOMPARE(odf.headerText, QString("Kopregel van de school"));
        QCOMPARE(odf.footerText, QString("Voetregel groep acht"));
        // the metafile is a picture there again, at its size
        QCOMPARE(odf.frames.size(), 1);
        QVERIFY(qAbs(odf.frames.at(0).width - 192) < 1);
        QVERIFY(qAbs(odf.frames.at(0).height - 96) < 1);
        QVERIFY(odf.images.value(0).startsWith("image/x-wmf") || odf.images.value(0).contains("wmf"));
    }

    void readsKeptLibreOfficeFile()
    {
        QFile f(kFixtures + "/libreoffice_rijk.rtf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(f.readAll(), &doc);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        checkReadFromLibreOffice(doc);
    }

    void readsWhatLibreOfficeWritesNow()
    {
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QVERIFY2(m_conversionError.isEmpty(), qPrintable(m_conversionError));
        QVERIFY(!m_freshRtf.isEmpty());
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(m_freshRtf, &doc);
        QVERIFY2(r.complete, qPrintable(r.errorText));
        checkReadFromLibreOffice(doc);
    }

    // Compares the LibreOffice version of the buildRich document with what buildRich put in: first
    // all text, then formats, table, pictures, variables and page.
    void libreOfficeReadsOurs()
    {
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QVERIFY2(m_conversionError.isEmpty(), qPrintable(m_conversionError));
        QVERIFY(!m_converted.isEmpty());
        Odf odf;
        QVERIFY(odf.parse(m_converted));

        // text, paragraph by paragraph (table cells in reading order)
        QStringList texts;
        for (const Odf::Para &p : std::as_const(odf.paras))
            texts.append(p.text);
        QTextDocument doc;
        // Built a second time, so the expected text comes from the same code that made the file
        // and follows any change to it.
        buildRich(doc);
        QStringList expected;
        // A picture is one object replacement character in a Qt block but a frame without text in
        // ODF, so that character is removed before comparing.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            expected.append(b.text().remove(QChar::ObjectReplacementCharacter));
        QCOMPARE(texts, expected);

        // character formatting
        QCOMPARE(odf.prop(odf.spanStyle("vet"), "fo:font-weight"), QString("bold"));
        QCOMPARE(odf.prop(odf.spanStyle("schuin"), "fo:font-style"), QString("italic"));
        QCOMPARE(odf.prop(odf.spanStyle("onder"), "style:text-underline-style"), QString("solid"));
        QCOMPARE(odf.prop(odf.spanStyle("door"), "style:text-line-through-style"), QString("solid"));
        QCOMPARE(odf.prop(odf.spanStyle("kleur"), "fo:color"), QString("#c80a1e"));
        QCOMPARE(odf.prop(odf.spanStyle("kleur"), "fo:background-color"), QString("#ffff00"));
        QCOMPARE(odf.prop(odf.spanStyle("groot"), "fo:font-size"), QString("18pt"));
        QCOMPARE(odf.prop(odf.spanStyle("groot"), "style:font-name"), QString("Comic Sans MS"));
        QVERIFY(odf.prop(odf.spanStyle("2"), "style:text-position").startsWith("super"));
        QVERIFY(odf.prop(odf.spanStyle("Gewoon "), "fo:font-weight") != "bold");

        // paragraphs, list, link
        QCOMPARE(odf.prop(odf.para("Midden")->style, "fo:text-align"), QString("center"));
        QCOMPARE(odf.prop(odf.para("Rechts")->style, "fo:text-align"), QString("end"));
        const Odf::Para *just = odf.para("Uitgevuld");
        QCOMPARE(odf.prop(just->style, "fo:text-align"), QString("justify"));
        // 75.6 pixels rounds to 76; rounding absorbs small differences from the conversion to
        // twips and back.
        QCOMPARE(qRound(odfPixels(odf.prop(just->style, "fo:margin-left"))), 76);
        QVERIFY(odf.para("appel")->list >= 0);
        QCOMPARE(odf.para("appel")->list, odf.para("peer")->list);
        QCOMPARE(odf.para("Midden")->list, -1);
        QCOMPARE(odf.para("de site")->link, QString("https://www.example.nl/"));

        // the table: shape, spans, borders
        QCOMPARE(odf.tableColumns, 3);
        QCOMPARE(odf.rows.size(), 3);
        QCOMPARE(odf.rows.at(0).at(1).colSpan, 2);
        QCOMPARE(odf.rows.at(0).at(1).text, QString("breed"));
        QCOMPARE(odf.rows.at(1).at(0).rowSpan, 2);
        // Row 2 starts with the place covered by "hoog", so the cell with two paragraphs is at
        // index 1, as in the Qt table.
        QVERIFY(odf.rows.at(2).at(0).covered);
        QCOMPARE(odf.rows.at(2).at(1).text, QString("twee") + QChar(QChar::ParagraphSeparator) + "regels");
        const QString lb = odf.rows.at(1).at(0).style;
        // ODF can give one fo:border for all four sides or an attribute for each side, so the
        // shared one is used when the side has none of its own.
        const auto side = [&](const QString &style, const QString &s) {
            const QString v = odf.prop(style, "fo:border-" + s);
            return v.isEmpty() ? odf.prop(style, "fo:border") : v;
        };
        QVERIFY(side(lb, "left").contains("solid"));
        QVERIFY(side(lb, "bottom").contains("#ff0000"));
        QCOMPARE(side(lb, "top"), QString("none"));
        QCOMPARE(side(lb, "right"), QString("none"));
        const QString none = odf.rows.at(1).at(1).style;
        for (const char *s : {"left", "top", "right", "bottom"})
            QCOMPARE(side(none, s), QString("none"));

        // pictures: in line and at the paragraph, with their sizes
        QCOMPARE(odf.frames.size(), 2);
        QCOMPARE(odf.frames.at(0).anchor, QString("as-char"));
        QVERIFY(qAbs(odf.frames.at(0).width - 75.6) < 1);
        QVERIFY(qAbs(odf.frames.at(0).height - 37.8) < 1);
        // Both values tie the picture to the text around it without placing it in the line, so
        // either one is accepted.
        QVERIFY(odf.frames.at(1).anchor == "paragraph" || odf.frames.at(1).anchor == "char");
        QVERIFY(qAbs(odf.frames.at(1).width - 56.7) < 1);

        // document variables and page
        QCOMPARE(odf.userFields.value("taalkaart"), QString::fromUtf8("C:\\taalkaarten\\dieren\\kat é.tk"));
        QCOMPARE(odf.userFields.value("achtergrond"), QString("c:\\achtergrond\\zee.jpg"));
        QCOMPARE(odf.pageBackground, QString("#ffeecc"));
        // 1000 / 15 = 66.7, rounded to 67. buildRich sets no margins, so this value comes from the
        // defaults.
        QCOMPARE(qRound(odfPixels(odf.marginLeft)), 67); // 1000 twips
    }
};

QTEST_MAIN(TestRtfLibreOffice)
#include "tst_rtflibreoffice.moc"
