// RTF writer: the body is written first, gathering fonts, colours and lists
// on the way; the header with their tables is put in front of it at the end.
#include "platform/rtf/rtf.h"
#include "platform/rtf/rtfpictures.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

// 1440 twips to the inch divided by 96 pixels to the inch.
constexpr double kTwipsPerPixel = 15.0;

int twips(qreal px)
{
    // Rounds to the nearest twip, halves away from zero: 1.5 px is 22.5 and becomes 23.
    return int(std::lround(px * kTwipsPerPixel));
}

// Windows-1252 byte of a character, or 0 when it has none.
uchar cp1252Byte(char16_t c)
{
    // Entry i is the character of byte 0x80 + i, and 0 marks a byte with no character. Callers
    // must pass 0x80 or above, as escape() does, since a zero character would match such an empty
    // entry. U+2013 is found at i = 22, which gives 0x96.
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (c >= 0xA0 && c <= 0xFF)
        return uchar(c);
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return uchar(0x80 + i);
    return 0;
}

void appendInt(QByteArray &out, long long v)
{
    out.append(QByteArray::number(v));
}

const char kHex[] = "0123456789abcdef";

// Writes one document, once. The methods append to m_out and, while doing so, hand out numbers for
// fonts, colours and lists on first use. write() swaps m_out away after the body and after the
// headers, then uses it for the final file, when all the numbers are known. A number that has gone
// into the text must not change any more, so the three lists only grow.
class Writer
{
public:
    explicit Writer(const QTextDocument *doc) : m_doc(doc)
    {
        const QFont df = doc->defaultFont();
        m_defaultFamily = df.family().isEmpty() ? QStringLiteral("Arial") : df.family();
        // A font sized in pixels has no point size and reports -1; 12 pt is used then.
        m_defaultSize = df.pointSizeF() > 0 ? df.pointSizeF() : 12.0;
        m_page = PageSettings(doc);
        // At least an inch, even when the margins take up the whole page, so that the column
        // widths worked out from it stay positive.
        m_textWidth = std::max(1440, m_page.paperWidth - m_page.marginLeft - m_page.marginRight);
        // Must be the first font asked for: it gets index 0, which \deff0 in the header refers to.
        fontIndex(m_defaultFamily);
    }

    QByteArray write();

private:
    int fontIndex(const QString &family);
    int colorIndex(const QColor &c);
    void escape(QByteArray &out, QStringView text, bool keepControls = false);
    void writeFrame(QTextFrame *frame, bool root);
    void writeTable(QTextTable *table);
    void collectBlocks(QTextFrame *frame, std::vector<QTextBlock> &blocks);
    void writeBlock(const QTextBlock &block, bool inTable, bool cellEnd);
    void writeCharProps(const QTextCharFormat &f);
    void writeRuns(const QTextBlock &block);
    void writePicture(const QTextImageFormat &f);
    int listNumber(QTextList *list);

    // Not owned; the document must stay alive until write() has returned.
    const QTextDocument *m_doc;
    QByteArray m_out;
    QString m_defaultFamily;
    qreal m_defaultSize;
    RtfPageSettings m_page;
    // In twips; writeTable() uses it for percentage columns and for columns without a width.
    int m_textWidth;

    // The position in the list is the N of \fN; the hash beside it only speeds up the search.
    QStringList m_fonts;
    QHash<QString, int> m_fontIdx;
    // Position plus one is the number in \cf, \chcbpat, \clcbpat and \brdrcf.
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIdx;
    // Position plus one is the number in \ls.
    QList<QTextList *> m_lists;
    QHash<QTextList *, int> m_listIdx;
};

int Writer::fontIndex(const QString &family)
{
    const auto it = m_fontIdx.constFind(family);
    if (it != m_fontIdx.constEnd())
        return it.value();
    const int idx = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIdx.insert(family, idx);
    return idx;
}

int Writer::colorIndex(const QColor &c)
{
    // Alpha is masked off, so colours that differ only in transparency share one entry.
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    const auto it = m_colorIdx.constFind(rgb);
    if (it != m_colorIdx.constEnd())
        return it.value();
    m_colors.append(QColor(rgb));
    const int idx = int(m_colors.size()); // index 0 is the automatic colour
    m_colorIdx.insert(rgb, idx);
    return idx;
}

// Turns UTF-16 text into RTF. With keepControls, as used for document variables, control
// characters, line separators and object characters survive as escapes; without it they become
// \tab or \line or are left out.
void Writer::escape(QByteArray &out, QStringView text, bool keepControls)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                out.append('\\');
            out.append(char(c));
            continue;
        }
        if (c < 0x20) {
            if (keepControls) {
                out.append("\\'");
                // A line feed, 0x0A, becomes \'0a.
                out.append(kHex[c >> 4]);
                out.append(kHex[c & 15]);
            } else if (c == '\t') {
                out.append("\\tab ");
            }
            continue;
        }
        switch (c) {
        case 0x2028:
        case 0x2029:
            if (!keepControls) {
                out.append("\\line ");
                continue;
            }
            break;
        case 0x00A0: out.append("\\~"); continue;
        case 0x00AD: out.append("\\-"); continue;
        case 0x2011: out.append("\\_"); continue;
        // Stands for a picture in the text; writeRuns() writes the picture itself, so the
        // character has nothing to add.
        case QChar::ObjectReplacementCharacter:
            if (!keepControls)
                continue;
            break;
        default: break;
        }
        const uchar b = cp1252Byte(c);
        // Characters of Windows-1252 take the short form, matching the \ansicpg1252 of the header:
        // é is written as \'e9.
        if (b) {
            out.append("\\'");
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 15]);
        } else {
            out.append("\\u");
            appendInt(out, qint16(c));
            out.append('?');
        }
    }
}

// Font and size are always written, the other properties only where they are set. Nothing is ever
// switched off here, so the caller must start from a clean format: either in a group of its own
// after \pard\plain or right after \plain.
void Writer::writeCharProps(const QTextCharFormat &f)
{
    QString family;
    // The list of families comes first, then the older single-family property, then the document's
    // default.
    const QVariant fams = f.property(QTextFormat::FontFamilies);
    if (fams.isValid() && !fams.toStringList().isEmpty())
        family = fams.toStringList().first();
    if (family.isEmpty())
        family = f.stringProperty(QTextFormat::FontFamily);
    if (family.isEmpty())
        family = m_defaultFamily;
    m_out.append("\\f");
    appendInt(m_out, fontIndex(family));
    const qreal pt = f.fontPointSize() > 0 ? f.fontPointSize() : m_defaultSize;
    m_out.append("\\fs");
    // \fs counts half points, so 10.5 pt is written as 21. The limits are those of onFontSize() in
    // the reader.
    appendInt(m_out, std::clamp<long>(std::lround(pt * 2), 2, 3276));
    if (f.fontWeight() > QFont::Medium)
        m_out.append("\\b");
    if (f.fontItalic())
        m_out.append("\\i");
    switch (f.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        if (f.fontUnderline() && f.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
            m_out.append("\\ul");
        break;
    case QTextCharFormat::DotLine: m_out.append("\\uld"); break;
    // Three dash styles become one word, so they come back as the same kind of underline.
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DashDotLine:
    case QTextCharFormat::DashDotDotLine: m_out.append("\\uldash"); break;
    case QTextCharFormat::WaveUnderline: m_out.append("\\ulwave"); break;
    default: m_out.append("\\ul"); break;
    }
    if (f.fontStrikeOut())
        m_out.append("\\strike");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_out.append("\\super");
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_out.append("\\sub");
    // Without a foreground brush no \cf is written, and the text keeps the automatic colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
        m_out.append("\\cf");
        appendInt(m_out, colorIndex(f.foreground().color()));
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        m_out.append("\\chcbpat");
        appendInt(m_out, colorIndex(f.background().color()));
    }
    // Ends the last control word. Without the space, text starting with a letter or digit would
    // become part of that word, and a leading space would be lost.
    m_out.append(' ');
}

// Gets the picture as PNG or JPEG bytes. Returns an empty array when it cannot be found or
// decoded; *pixels and *jpeg are set only when bytes are returned.
QByteArray pictureBytes(const QTextDocument *doc, const QString &name, QSize *pixels, bool *jpeg)
{
    // The resource may come as encoded bytes, an image or a pixmap. Anything else, including no
    // resource, leads to reading the name as a file.
    QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(name));
    QByteArray bytes;
    QImage image;
    if (res.typeId() == QMetaType::QByteArray) {
        bytes = res.toByteArray();
    } else if (res.typeId() == QMetaType::QImage) {
        image = res.value<QImage>();
    } else if (res.typeId() == QMetaType::QPixmap) {
        image = res.value<QPixmap>().toImage();
    } else {
        // a picture the document names by its file
        const QUrl url(name);
        QFile f(url.isLocalFile() ? url.toLocalFile() : name);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    if (!bytes.isEmpty()) {
        const bool png = bytes.startsWith("\x89PNG");
        const bool jpg = bytes.startsWith("\xFF\xD8");
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader r(&buf);
        const QSize s = r.size();
        // Data that is already PNG or JPEG goes through unchanged, so a JPEG is not compressed a
        // second time. Other formats are decoded below and encoded as PNG.
        if ((png || jpg) && s.isValid()) {
            *pixels = s;
            *jpeg = jpg;
            return bytes;
        }
        image = QImage::fromData(bytes);
    }
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    *pixels = image.size();
    *jpeg = false;
    return png;
}

// A picture kept as read (a metafile shown as a placeholder) is written
// back as the same group, so other programs draw it as before.
static bool isKeptPictureGroup(const QByteArray &g)
{
    return g.startsWith('{') && g.endsWith('}') && g.contains("\\pict");
}

void Writer::writePicture(const QTextImageFormat &f)
{
    const QByteArray kept = f.property(RtfPictureDataProperty).toByteArray();
    QSize px;
    bool jpeg = false;
    const bool keep = isKeptPictureGroup(kept);
    // For a kept group no image is loaded, so px stays invalid, and the sizes below come from the
    // format or fall back to 1.
    const QByteArray data = keep ? QByteArray() : pictureBytes(m_doc, f.name(), &px, &jpeg);
    if (!keep && (data.isEmpty() || px.isEmpty()))
        return;
    // The size set in the format, in pixels, goes before the size of the image itself.
    const qreal w = f.width() > 0 ? f.width() : std::max(1, px.width());
    const qreal h = f.height() > 0 ? f.height() : std::max(1, px.height());
    const bool anchored = f.property(RtfPictureAnchorProperty).toInt() == RtfAnchorLeftMargin;
    QByteArray pict;
    if (keep) {
        pict = kept;
    } else {
        // Two hex digits for each byte, one two-byte line break for every 64 bytes (size / 32),
        // and room for the header words.
        pict.reserve(data.size() * 2 + data.size() / 32 + 200);
        pict.append("{\\pict");
        pict.append(jpeg ? "\\jpegblip" : "\\pngblip");
        // \picw and \pich give the image in pixels, the goal words the size it is shown at in
        // twips. An image 100 px wide shown at 50 px gives \picw100 and \picwgoal750.
        pict.append("\\picw");
        appendInt(pict, px.width());
        pict.append("\\pich");
        appendInt(pict, px.height());
        pict.append("\\picwgoal");
        appendInt(pict, twips(w));
        pict.append("\\pichgoal");
        appendInt(pict, twips(h));
        pict.append("\r\n");
        const uchar *d = reinterpret_cast<const uchar *>(data.constData());
        const qsizetype n = data.size();
        const qsizetype start = pict.size();
        // An upper bound, cut back after the loop. For 64 bytes it allows 128 digits and 4 bytes
        // of line breaks, of which 2 are used. The write pointer has to be taken after this
        // resize, which may move the buffer.
        pict.resize(start + n * 2 + (n / 64 + 1) * 2);
        char *o = pict.data() + start;
        for (qsizetype i = 0; i < n; ++i) {
            *o++ = kHex[d[i] >> 4];
            *o++ = kHex[d[i] & 15];
            if (i % 64 == 63) {
                *o++ = '\r';
                *o++ = '\n';
            }
        }
        pict.resize(o - pict.data());
        pict.append('}');
    }
    // A picture in the line of text is just its group; an anchored one is wrapped in a shape that
    // carries its position.
    if (!anchored) {
        m_out.append(pict);
        return;
    }
    const int x = f.property(RtfPictureOffsetXProperty).toInt();
    const int y = f.property(RtfPictureOffsetYProperty).toInt();
    m_out.append("{\\shp{\\*\\shpinst\\shpleft");
    appendInt(m_out, x);
    m_out.append("\\shptop");
    appendInt(m_out, y);
    m_out.append("\\shpright");
    // The right and bottom edges follow from the offset and the shown size: x = 300 and w = 100 px
    // give 300 + 1500 = 1800.
    appendInt(m_out, x + twips(w));
    m_out.append("\\shpbottom");
    appendInt(m_out, y + twips(h));
    m_out.append("\\shpfhdr0\\shpbxmargin\\shpbxignore\\shpbypara\\shpbyignore\\shpwr2\\shpwrk0\\shpfblwtxt0\\shpz0"
                 "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}"
                 "{\\sp{\\sn posrelh}{\\sv 0}}{\\sp{\\sn posrelv}{\\sv 2}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
                 "{\\sp{\\sn pib}{\\sv ");
    // The picture group is the value of the pib property, whose \sv group the text above leaves
    // open. The four braces after it close \sv, \sp, \shpinst and \shp.
    m_out.append(pict);
    m_out.append("}}}}");
}

void Writer::writeRuns(const QTextBlock &block)
{
    // Target of the field now open, empty when there is none. Neighbouring fragments with the same
    // target share one field, so a bold word inside a link does not split it.
    QString openLink;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat f = frag.charFormat();
        const QString link = f.isAnchor() ? f.anchorHref() : QString();
        if (link != openLink) {
            // Closes \fldrslt and \field. This must happen before the next field opens, or the
            // fields would be nested.
            if (!openLink.isEmpty())
                m_out.append("}}");
            if (!link.isEmpty()) {
                m_out.append("{\\field{\\*\\fldinst HYPERLINK \"");
                QString target = link;
                // The target stands between quotation marks in the field instruction, so a quote
                // inside it would end it early.
                target.remove(u'"');
                escape(m_out, target);
                m_out.append("\"}{\\fldrslt ");
            }
            openLink = link;
        }
        const QString text = frag.text();
        if (f.isImageFormat()) {
            // Only the object characters are pictures: text that took a
            // picture's format is written as text in the format it shows.
            const QTextImageFormat img = f.toImageFormat();
            QString run;
            const auto writeText = [&] {
                if (run.isEmpty())
                    return;
                m_out.append('{');
                writeCharProps(f);
                escape(m_out, run);
                m_out.append('}');
                run.clear();
            };
            // One fragment may hold several object characters with the same format, and each one
            // writes the picture. Text between them is gathered in run and written before the next
            // picture, so the order is kept.
            for (QChar ch : text) {
                if (ch == QChar::ObjectReplacementCharacter) {
                    writeText();
                    writePicture(img);
                } else {
                    run.append(ch);
                }
            }
            writeText();
            continue;
        }
        // A group of its own ends the fragment's properties with its brace, so the next fragment
        // starts clean.
        m_out.append('{');
        writeCharProps(f);
        escape(m_out, text);
        m_out.append('}');
    }
    if (!openLink.isEmpty())
        m_out.append("}}");
}

int Writer::listNumber(QTextList *list)
{
    const auto it = m_listIdx.constFind(list);
    if (it != m_listIdx.constEnd())
        return it.value();
    m_lists.append(list);
    const int n = int(m_lists.size());
    m_listIdx.insert(list, n);
    return n;
}

// Writes one paragraph: properties, list label, runs and the closing mark. cellEnd must be true
// for just the last paragraph of a cell, because \cell ends both the paragraph and the cell.
void Writer::writeBlock(const QTextBlock &block, bool inTable, bool cellEnd)
{
    const QTextBlockFormat bf = block.blockFormat();
    // Resets what the paragraph before it set, so values that are zero can be left out below.
    m_out.append("\\pard\\plain");
    if (inTable)
        m_out.append("\\intbl");
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        m_out.append("\\qc");
    else if (a & Qt::AlignRight)
        m_out.append("\\qr");
    else if (a & Qt::AlignJustify)
        m_out.append("\\qj");
    else
        m_out.append("\\ql");
    QTextList *list = block.textList();
    int li = twips(bf.leftMargin());
    int fi = twips(bf.textIndent());
    int level = 0;
    if (list) {
        // Qt counts list indents from 1, RTF levels from 0; an indent of 0 also gives level 0.
        level = std::clamp(list->format().indent() - 1, 0, 8);
        // Each level adds 600 twips, the same step as \li in the list table: an indent of 2 is
        // level 1 and gives 1200 twips on top of the left margin. The label hangs 360 twips to the
        // left, so the block's own text indent is replaced.
        li += (level + 1) * 600;
        fi = -360;
        m_out.append("\\ls");
        appendInt(m_out, listNumber(list));
        m_out.append("\\ilvl");
        appendInt(m_out, level);
    } else {
        li += twips(bf.indent() * m_doc->indentWidth());
    }
    if (li) {
        m_out.append("\\li");
        appendInt(m_out, li);
    }
    if (fi) {
        m_out.append("\\fi");
        appendInt(m_out, fi);
    }
    if (const int ri = twips(bf.rightMargin())) {
        m_out.append("\\ri");
        appendInt(m_out, ri);
    }
    if (const int sb = twips(bf.topMargin())) {
        m_out.append("\\sb");
        appendInt(m_out, sb);
    }
    if (const int sa = twips(bf.bottomMargin())) {
        m_out.append("\\sa");
        appendInt(m_out, sa);
    }
    if (bf.hasProperty(QTextFormat::LineHeightType)) {
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            m_out.append("\\sl");
            // 240 stands for single spacing when \slmult is 1: a line height of 150 per cent
            // becomes 360.
            appendInt(m_out, std::lround(bf.lineHeight() * 240 / 100));
            m_out.append("\\slmult1");
            break;
        case QTextBlockFormat::FixedHeight:
            // The minus sign marks an exact height; the positive value in the next case is a
            // minimum.
            m_out.append("\\sl-");
            appendInt(m_out, twips(bf.lineHeight()));
            m_out.append("\\slmult0");
            break;
        case QTextBlockFormat::MinimumHeight:
            m_out.append("\\sl");
            appendInt(m_out, twips(bf.lineHeight()));
            m_out.append("\\slmult0");
            break;
        default: break;
        }
    }
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_out.append("\\pagebb");
    m_out.append(' ');
    if (list) {
        // The label as plain text, for programs that do not use the list tables. The reader skips
        // this group, so the label does not enter the text twice.
        m_out.append("{\\listtext\\pard\\plain ");
        const QTextListFormat::Style st = list->format().style();
        if (st == QTextListFormat::ListDisc || st == QTextListFormat::ListCircle || st == QTextListFormat::ListSquare)
            escape(m_out, st == QTextListFormat::ListDisc ? u"\u2022" : st == QTextListFormat::ListCircle ? u"\u25e6" : u"\u25aa");
        else
            escape(m_out, list->itemText(block));
        m_out.append("\\tab}");
    }
    writeRuns(block);
    // The format of the paragraph mark. It gives an empty paragraph its font and size, since there
    // are no runs to carry them.
    m_out.append("\\plain");
    writeCharProps(block.charFormat());
    m_out.append(cellEnd ? "\\cell\r\n" : "\\par\r\n");
}

// Flattens a frame and all frames and tables inside it into a list of paragraphs, so that the
// contents of a table within a cell are written as paragraphs of the outer cell.
void Writer::collectBlocks(QTextFrame *frame, std::vector<QTextBlock> &blocks)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (QTextTable *t = qobject_cast<QTextTable *>(child)) {
                // a table inside a cell: its cells' paragraphs in reading order
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cell = t->cellAt(r, c);
                        // A merged cell is returned for every position it covers; taking it at its
                        // top left position only keeps its text from being collected more than
                        // once.
                        if (cell.row() != r || cell.column() != c)
                            continue;
                        for (QTextFrame::iterator ci = cell.begin(); !ci.atEnd(); ++ci) {
                            if (ci.currentFrame())
                                collectBlocks(ci.currentFrame(), blocks);
                            else if (ci.currentBlock().isValid())
                                blocks.push_back(ci.currentBlock());
                        }
                    }
            } else {
                collectBlocks(child, blocks);
            }
        } else if (it.currentBlock().isValid()) {
            blocks.push_back(it.currentBlock());
        }
    }
}

// Border of one side of a cell. A width of 0 means that there is none, and writeTable() then
// writes nothing for that side.
struct SideBorder
{
    int width = 0; // twips
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
    QColor color;
};

// Writes each row as a definition with one \cellx per cell, followed by the contents with one
// \cell per cell. The two counts must agree, so cells continued from above and empty cells get a
// \cell as well.
void Writer::writeTable(QTextTable *table)
{
    const int rows = table->rows();
    const int cols = table->columns();
    if (rows <= 0 || cols <= 0)
        return;
    const QTextTableFormat tf = table->format();

    // column edges in twips
    const QList<QTextLength> cons = tf.columnWidthConstraints();
    // A 0 marks a column without a width of its own. Given widths are therefore raised to at least
    // 1, so that they are not mistaken for it.
    std::vector<int> widths(size_t(cols), 0);
    int fixed = 0, variable = 0;
    for (int c = 0; c < cols; ++c) {
        const QTextLength l = c < cons.size() ? cons.at(c) : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[size_t(c)] = std::max(1, twips(l.rawValue()));
        else if (l.type() == QTextLength::PercentageLength)
            widths[size_t(c)] = std::max(1, int(m_textWidth * l.rawValue() / 100));
        else
            ++variable;
        fixed += widths[size_t(c)];
    }
    if (variable) {
        // Such columns share what is left, with at least 300 twips each: 9000 of text width less
        // 3000 fixed leaves 3000 for each of two. With little room left the table may become wider
        // than the text.
        const int each = std::max(300, (m_textWidth - fixed) / variable);
        for (int &w : widths)
            if (w == 0)
                w = each;
    }
    const int left = twips(tf.leftMargin());
    // edge[c] is the left and edge[c + 1] the right edge of column c, counted from the margin.
    // With left at 0, widths of 1500 and 3000 give 0, 1500, 4500.
    std::vector<int> edge(size_t(cols) + 1, left);
    for (int c = 0; c < cols; ++c)
        edge[size_t(c) + 1] = edge[size_t(c)] + widths[size_t(c)];

    const bool collapse = tf.borderCollapse();
    // Called on the spot: tableSide is the border of the table itself, not a function.
    const auto tableSide = [&]() {
        SideBorder b;
        if (tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None) {
            b.width = std::max(1, twips(tf.border()));
            b.style = tf.borderStyle();
            b.color = tf.borderBrush().style() != Qt::NoBrush ? tf.borderBrush().color() : QColor(Qt::black);
        }
        return b;
    }();
    const auto side = [&](const QTextTableCellFormat &cf, QTextFormat::Property wp, QTextFormat::Property sp,
                          QTextFormat::Property bp) {
        // A cell's own border counts only in a table with collapsed borders; otherwise, or when
        // the cell sets no width, the border of the table is used.
        if (!cf.hasProperty(wp) || !collapse)
            return tableSide;
        SideBorder b;
        const qreal w = cf.doubleProperty(wp);
        const auto st = cf.hasProperty(sp) ? QTextFrameFormat::BorderStyle(cf.intProperty(sp))
                                           : QTextFrameFormat::BorderStyle_Solid;
        // A cell that asks for no border gets none, even if the table has one.
        if (w <= 0 || st == QTextFrameFormat::BorderStyle_None)
            return b;
        b.width = std::max(1, twips(w));
        b.style = st;
        const QBrush br = cf.brushProperty(bp);
        b.color = br.style() != Qt::NoBrush ? br.color() : QColor(Qt::black);
        return b;
    };
    const int gap = std::clamp(twips(tf.cellPadding()), 0, 1440);

    for (int r = 0; r < rows; ++r) {
        // Remembers the cells of the row while their definitions are written, as the contents may
        // follow only after the whole definition. cont marks a cell that started in a row above.
        struct Out
        {
            QTextTableCell cell;
            bool cont;
        };
        std::vector<Out> outs;
        m_out.append("\\trowd\\trgaph");
        appendInt(m_out, gap);
        m_out.append("\\trleft");
        appendInt(m_out, left);
        for (int c = 0; c < cols;) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid()) {
                ++c;
                continue;
            }
            // A cell spanning columns is written as one wide cell with a single \cellx at its last
            // edge, and c jumps behind it.
            const int end = std::min(cols, cell.column() + cell.columnSpan());
            const bool cont = cell.row() < r;
            if (cont)
                m_out.append("\\clvmrg");
            else if (cell.rowSpan() > 1)
                m_out.append("\\clvmgf");
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                m_out.append("\\clvertalc");
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                m_out.append("\\clvertalb");
            else
                m_out.append("\\clvertalt");
            // The order, top, left, bottom, right, must match names below.
            const SideBorder sides[4] = {
                side(cf, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush),
                side(cf, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush),
                side(cf, QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush),
                side(cf, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush)};
            const char *names[4] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
            for (int s = 0; s < 4; ++s) {
                const SideBorder &b = sides[s];
                if (b.width <= 0)
                    continue;
                m_out.append(names[s]);
                switch (b.style) {
                case QTextFrameFormat::BorderStyle_Double: m_out.append("\\brdrdb"); break;
                case QTextFrameFormat::BorderStyle_Dotted: m_out.append("\\brdrdot"); break;
                case QTextFrameFormat::BorderStyle_Dashed: m_out.append("\\brdrdash"); break;
                default: m_out.append("\\brdrs"); break;
                }
                m_out.append("\\brdrw");
                appendInt(m_out, std::min(b.width, 300));
                m_out.append("\\brdrcf");
                appendInt(m_out, colorIndex(b.color));
            }
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush) {
                m_out.append("\\clcbpat");
                appendInt(m_out, colorIndex(cf.background().color()));
            }
            m_out.append("\\cellx");
            // \cellx closes the definition of a cell, so its merge, alignment, border and shading
            // words must all come before it.
            appendInt(m_out, edge[size_t(end)]);
            outs.push_back({cell, cont});
            c = end;
        }
        m_out.append("\r\n");
        for (const Out &o : outs) {
            if (o.cont) {
                m_out.append("\\pard\\plain\\intbl\\cell\r\n");
                continue;
            }
            std::vector<QTextBlock> blocks;
            for (QTextFrame::iterator it = o.cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    collectBlocks(it.currentFrame(), blocks);
                else if (it.currentBlock().isValid())
                    blocks.push_back(it.currentBlock());
            }
            if (blocks.empty()) {
                m_out.append("\\pard\\plain\\intbl\\cell\r\n");
                continue;
            }
            for (size_t i = 0; i < blocks.size(); ++i)
                writeBlock(blocks[i], true, i + 1 == blocks.size());
        }
        m_out.append("\\row\r\n");
    }
}

// Writes the contents of a frame in order. A frame that is not a table leaves no trace of its own:
// its paragraphs join the text around it. root is true only for the outermost frame of the
// document or of a header.
void Writer::writeFrame(QTextFrame *frame, bool root)
{
    bool first = true;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (QTextTable *t = qobject_cast<QTextTable *>(child))
                writeTable(t);
            else
                writeFrame(child, false);
        } else {
            const QTextBlock b = it.currentBlock();
            if (!b.isValid())
                continue;
            // An empty block has length 1, its paragraph separator. Only the very first block is
            // left out, and only when a table comes right after it.
            if (root && first && b.length() <= 1) {
                // The empty paragraph a document keeps in front of a table
                // that opens it is made again by reading.
                QTextFrame::iterator next = it;
                ++next;
                if (!next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame())) {
                    first = false;
                    continue;
                }
            }
            writeBlock(b, false, false);
        }
        first = false;
    }
}

// Puts the file together. Body and headers have to be written first because doing so fills the
// font, colour and list tables, which must stand in front of them in the file.
QByteArray Writer::write()
{
    m_out.reserve(m_doc->characterCount() * 3 + 4096);
    writeFrame(m_doc->rootFrame(), true);
    QByteArray body;
    // Leaves m_out empty, so that the headers are gathered separately; they go in front of the
    // body later.
    body.swap(m_out);

    // headers and footers kept from reading, before the tables they add to
    if (RtfTitlePage(m_doc))
        m_out.append("\\titlepg");
    for (const QString &kind : RtfHeaderFooterKinds(m_doc)) {
        m_out.append("{\\");
        m_out.append(kind.toLatin1());
        m_out.append(' ');
        // The header is a document of its own, but it goes through this same Writer, so its font,
        // colour and list numbers refer to the same tables.
        writeFrame(RtfHeaderFooter(m_doc, kind)->rootFrame(), true);
        m_out.append("}\r\n");
    }
    QByteArray headers;
    headers.swap(m_out);

    // colours of the page are gathered before the colour table is written
    m_out.reserve(body.size() + 4096);
    m_out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\\deflang1043\r\n{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        m_out.append("{\\f");
        appendInt(m_out, i);
        m_out.append("\\fnil\\fcharset0 ");
        QString name = m_fonts.at(i);
        // A semicolon ends the name in the font table, so it cannot be part of one.
        name.remove(u';');
        escape(m_out, name);
        m_out.append(";}");
    }
    // The lone semicolon is entry 0, the automatic colour, so the first colour gathered becomes
    // number 1, as colorIndex() returned it.
    m_out.append("}\r\n{\\colortbl;");
    for (const QColor &c : std::as_const(m_colors)) {
        m_out.append("\\red");
        appendInt(m_out, c.red());
        m_out.append("\\green");
        appendInt(m_out, c.green());
        m_out.append("\\blue");
        appendInt(m_out, c.blue());
        m_out.append(';');
    }
    m_out.append("}\r\n");
    if (!m_lists.isEmpty()) {
        m_out.append("{\\*\\listtable");
        for (int i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat lf = m_lists.at(i)->format();
            // 23 is the bullet case and is kept for styles not listed below; numbered styles
            // replace it.
            int nfc = 23;
            const char *bullet = "\\u8226 ?";
            switch (lf.style()) {
            case QTextListFormat::ListDecimal: nfc = 0; break;
            case QTextListFormat::ListUpperRoman: nfc = 1; break;
            case QTextListFormat::ListLowerRoman: nfc = 2; break;
            case QTextListFormat::ListUpperAlpha: nfc = 3; break;
            case QTextListFormat::ListLowerAlpha: nfc = 4; break;
            case QTextListFormat::ListCircle: bullet = "\\u9702 ?"; break;
            case QTextListFormat::ListSquare: bullet = "\\u9642 ?"; break;
            default: break;
            }
            m_out.append("\r\n{\\list\\listtemplateid");
            appendInt(m_out, 1000 + i + 1);
            // A Qt list has one style, yet its paragraphs may carry any \ilvl from 0 to 8, so all
            // nine levels are written with the same format.
            for (int level = 0; level < 9; ++level) {
                m_out.append("{\\listlevel\\levelnfc");
                appendInt(m_out, nfc);
                m_out.append("\\levelnfcn");
                appendInt(m_out, nfc);
                m_out.append("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext");
                if (nfc == 23) {
                    // The first byte of the level text is its length: 1 for the bullet alone.
                    m_out.append("\\'01");
                    m_out.append(bullet);
                    m_out.append(";}{\\levelnumbers;}");
                } else {
                    // Length 2: a placeholder for the number, whose byte is the level, and a full
                    // stop. The \'01 in \levelnumbers says that the placeholder is the first
                    // character.
                    m_out.append("\\'02\\'0");
                    m_out.append(char('0' + level));
                    m_out.append(".;}{\\levelnumbers\\'01;}");
                }
                m_out.append("\\fi-360\\li");
                appendInt(m_out, (level + 1) * 600);
                m_out.append('}');
            }
            m_out.append("\\listid");
            appendInt(m_out, 1000 + i + 1);
            m_out.append('}');
        }
        m_out.append("}\r\n{\\listoverridetable");
        // Ties the \ls number in the paragraphs to a list: the first list has \listid1001 and
        // \ls1, the number listNumber() gave it. The ids must be the same as in the list table.
        for (int i = 0; i < m_lists.size(); ++i) {
            m_out.append("{\\listoverride\\listid");
            appendInt(m_out, 1000 + i + 1);
            m_out.append("\\listoverridecount0\\ls");
            appendInt(m_out, i + 1);
            m_out.append('}');
        }
        m_out.append("}\r\n");
    }
    m_out.append("{\\*\\generator Taveno 3;}\r\n");
    const QVariantMap vars = DocVars(m_doc);
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        m_out.append("{\\*\\docvar {");
        // Control characters are kept here, so a variable holding line breaks or tabs does not
        // lose them.
        escape(m_out, it.key(), true);
        m_out.append("}{");
        escape(m_out, it.value().toString(), true);
        m_out.append("}}\r\n");
    }
    m_out.append("\\paperw");
    appendInt(m_out, m_page.paperWidth);
    m_out.append("\\paperh");
    appendInt(m_out, m_page.paperHeight);
    m_out.append("\\margl");
    appendInt(m_out, m_page.marginLeft);
    m_out.append("\\margr");
    appendInt(m_out, m_page.marginRight);
    m_out.append("\\margt");
    appendInt(m_out, m_page.marginTop);
    m_out.append("\\margb");
    appendInt(m_out, m_page.marginBottom);
    if (m_page.pageColor.isValid()) {
        const QColor c = m_page.pageColor;
        m_out.append("\\viewbksp1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}"
                     "{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv ");
        // Red is in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. The
        // five braces after it close \sv, \sp, \shpinst, \shp and \background.
        appendInt(m_out, c.red() | c.green() << 8 | c.blue() << 16);
        m_out.append("}}}}}");
    }
    if (RtfFacingPages(m_doc))
        m_out.append("\\facingp");
    m_out.append("\r\n");
    // Both parts already contain their final table numbers and are copied unchanged. The last
    // brace closes the group that \rtf1 opened.
    m_out.append(headers);
    m_out.append(body);
    m_out.append("}\r\n");
    return m_out;
}

} // namespace

QByteArray WriteRtf(const QTextDocument *doc)
{
    // No document gives an empty array. A new Writer for each call keeps fonts, colours and lists
    // of one document out of the next.
    if (!doc)
        return QByteArray();
    Writer w(doc);
    return w.write();
}
