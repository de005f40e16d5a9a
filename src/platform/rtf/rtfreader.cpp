// RTF reader: the pass over the tokens, groups and their destinations'
// text, and paragraphs. Control words are handled in rtfwords.cpp and the
// files named there; tables in rtftables.cpp, pictures and shapes in
// rtfpicturereader.cpp.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtfpictures.h"

#include <algorithm>
#include <cstring>

namespace rtfread {

namespace {

// Number types 0 to 4 map straight to a Qt style; any other value is treated as a bullet.
QTextListFormat::Style styleOfLevel(const LevelDef &l)
{
    switch (l.nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: break;
    }
    // a bullet: its character picks the shape
    const QString t = l.text.mid(1);
    // The first character of the level text is its length byte (see hexByte) and is left out.
    // Blanks and control characters are passed over; the first other character that is not in
    // these lists ends the search with a disc.
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == 'o' || u == 0x25CB || u == 0x25E6 || u == 0xF06F)
            return QTextListFormat::ListCircle;
        if (u == 0xF0A7 || u == 0x00A7 || u == 0x25AA || u == 0x25A0 || u == 0xF06E)
            return QTextListFormat::ListSquare;
        if (u > ' ')
            break;
    }
    return QTextListFormat::ListDisc;
}

} // namespace

// Resets the document, reads the tokens, then closes whatever is still open from the inside out:
// groups, side texts, paragraph, table, boxes, notes. Document variables and page settings are
// stored last, since any token may change them.
RtfReadResult Reader::run()
{
    const bool undo = m_doc->isUndoRedoEnabled();
    // Loading is not recorded for undo; both exits below put the caller's setting back.
    m_doc->setUndoRedoEnabled(false);
    m_doc->clear();
    ReleaseRtfPictures(m_doc);
    ClearRtfHeadersFooters(m_doc);
    SetRtfPageFlags(m_doc, false, false);
    m_cursor = QTextCursor(m_doc);
    // Margins in twips, 1440 to the inch, so 1.25 inch at the sides and 1 inch above and below
    // until something read changes them.
    m_page.marginLeft = m_page.marginRight = 1800;
    m_page.marginTop = m_page.marginBottom = 1440;
    for (int &l : m_pnLists)
        l = -1;

    const char *s = m_data;
    while (s < m_end && (*s == ' ' || *s == '\r' || *s == '\n' || *s == '\t'))
        ++s;
    // Not RTF at all: the document stays empty, and variables and page settings are reset too, so
    // nothing of the earlier content lingers.
    if (m_end - s < 5 || std::memcmp(s, "{\\rtf", 5) != 0) {
        SetDocVars(m_doc, {});
        SetPageSettings(m_doc, RtfPageSettings());
        m_doc->setUndoRedoEnabled(undo);
        return {false, kErrorNotRtf};
    }
    m_tok = RtfTokenizer(s, m_end);
    m_stack.reserve(64);
    parse();
    // Must come before the groups are unwound, because the bytes are decoded with the code page of
    // the current group's font.
    flushBytes();
    // popGroup sets m_done at the brace that closes the document group; running out of tokens
    // before that means the file was cut off.
    if (!m_done)
        fail(kErrorTruncated);
    // whatever is still open ends here
    m_unwinding = true;
    // The document group itself stays on the stack: the code below still takes the paragraph and
    // character state from g().
    while (m_stack.size() > 1) {
        Group ended = m_stack.back();
        m_stack.pop_back();
        closeGroup(ended);
    }
    while (!m_sides.empty()) // opened in the document group itself
        endSide(g());
    flushRun();
    if (!m_para.items.empty()) {
        // a last paragraph without its \par
        if (g().para.intbl)
            endCell();
        else
            endParagraph(false);
    }
    flushTable();
    // text boxes anchored in a paragraph that never ended
    for (ParaOut &p : m_boxes)
        insertPara(m_cursor, m_fresh, p);
    m_boxes.clear();
    insertNotes();
    // The flags were cleared at the start; now they get the values found while reading.
    SetRtfPageFlags(m_doc, m_titlePage, m_facingPages);

    SetDocVars(m_doc, m_docVars);
    SetPageSettings(m_doc, m_page);
    m_doc->setUndoRedoEnabled(undo);
    return {m_complete, m_complete ? QString() : m_error};
}

void Reader::parse()
{
    while (!m_done) {
        const RtfToken t = m_tok.next();
        switch (t.kind) {
        case RtfToken::End:
            return;
        case RtfToken::Open:
            flushBytes();
            m_ucSkip = 0;
            pushGroup(t.start);
            break;
        case RtfToken::Close:
            flushBytes();
            m_ucSkip = 0;
            popGroup();
            break;
        case RtfToken::Word:
            controlWord(t);
            break;
        case RtfToken::Symbol:
            controlSymbol(t.symbol);
            break;
        case RtfToken::Hex:
            hexByte(t.byte);
            break;
        case RtfToken::Text:
            text(t.name);
            break;
        }
    }
}

void Reader::text(std::string_view chars)
{
    // the characters that stand in for the last \u are no text
    size_t skipped = 0;
    // With m_ucSkip at 1, "?abc" becomes "abc". A count larger than this piece carries over to the
    // next token.
    while (m_ucSkip > 0 && skipped < chars.size()) {
        --m_ucSkip;
        ++skipped;
    }
    chars.remove_prefix(skipped);
    if (chars.empty())
        return;
    const Dest d = g().dest;
    // Picture digits bypass addText and go straight to the picture's data.
    if (d == Dest::Pict)
        pictHex(chars);
    else if (d != Dest::Skip)
        plainText(chars);
}

// Splits the text into ASCII stretches, added directly, and bytes from 0x80 up, which wait to be
// decoded together by flushBytes.
void Reader::plainText(std::string_view chars)
{
    const char *p = chars.data();
    const char *const end = p + chars.size();
    while (p < end) {
        const char *s = p;
        while (p < end && uchar(*p) >= 0x20 && uchar(*p) < 0x80)
            ++p;
        if (p > s) {
            // Waiting bytes come earlier in the file, so they must be added before this stretch.
            flushBytes();
            addText(QString::fromLatin1(s, p - s));
            continue;
        }
        const uchar ch = uchar(*p++);
        if (ch == '\t') {
            flushBytes();
            addChar(u'\t');
        } else if (ch >= 0x80) {
            addByte(ch);
        } // other control characters are no text
    }
}

void Reader::hexByte(int b)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (b < 0)
        return;
    // The length byte is a number, not a character, so it is stored undecoded: \'01 becomes
    // U+0001. styleOfLevel counts on it being there.
    if (g().dest == Dest::LevelText && m_curLevel.text.isEmpty() && m_bytes.isEmpty()) {
        m_curLevel.text.append(QChar(b)); // the length byte
        return;
    }
    addByte(uchar(b));
}

void Reader::controlSymbol(char c)
{
    flushBytes();
    if (c == '*') {
        m_star = true;
        return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    switch (c) {
    case '\\': addChar(u'\\'); break;
    case '{': addChar(u'{'); break;
    case '}': addChar(u'}'); break;
    // These three become a no-break space, a soft hyphen and a non-breaking hyphen.
    case '~': addChar(0x00A0); break;
    case '-': addChar(0x00AD); break;
    case '_': addChar(0x2011); break;
    case '\r':
    // A backslash at the end of a line acts as \par.
    case '\n': onPar({"par", false, 0, 0}); break;
    case '\t': addChar(u'\t'); break;
    default: break;
    }
}

// An unknown {\* destination, one whose content is never text, or one that
// is not read where it stands: the rest of its group is skipped.
void Reader::skipDestination()
{
    g().dest = Dest::Skip;
    skipGroupRest();
}

// A new group starts as a copy of its parent, so formatting and destination are inherited, and
// changes made inside vanish when it is popped.
void Reader::pushGroup(const char *start)
{
    m_star = false;
    if (m_stack.empty()) {
        m_stack.push_back(Group());
        m_stack.back().start = start;
        return;
    }
    // Groups nested too deeply are just counted, so that popGroup can match their closing braces
    // without popping a real group. Their content is read in the state of the deepest group kept.
    if (int(m_stack.size()) >= kMaxDepth) {
        ++m_overflow;
        fail(kErrorDamaged);
        return;
    }
    m_stack.push_back(m_stack.back());
    Group &n = m_stack.back();
    n.start = start;
    switch (n.dest) {
    // Each direct subgroup starts a new part. Groups nested inside a part inherit DocVarPart, do
    // not come here and add to the same part. Parts beyond the limit are skipped.
    case Dest::DocVar:
        n.dest = Dest::DocVarPart;
        if (m_docVarParts.size() < kMaxDocVarParts)
            m_docVarParts.append(QString());
        else
            n.dest = Dest::Skip;
        break;
    case Dest::FontTable:
        flushBytes();
        break;
    case Dest::Skip:
        skipGroupRest();
        break;
    default:
        break;
    }
}

void Reader::popGroup()
{
    m_star = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.size() <= 1) {
        // the document group ends; its state stays for the last paragraph
        m_done = true;
        return;
    }
    const Group ended = m_stack.back();
    // Popped before closeGroup, which needs g() to be the parent; ended is a copy because the
    // original is gone by then.
    m_stack.pop_back();
    closeGroup(ended);
}

void Reader::closeGroup(const Group &ended)
{
    // A destination ends only with the group that set it. A formatting group inside it inherits
    // the same value, so its closing brace ends nothing.
    if (ended.dest != g().dest)
        endDestination(ended);
    // Side texts opened inside the ended group are closed: with two open and the parent at one,
    // one is ended.
    while (int(m_sides.size()) > g().side)
        endSide(ended);
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QByteArray b = m_bytes;
    m_bytes.clear();
    addText(rtfcp::decode(codepage(), b));
}

// The current font's code page wins; with no font, an unknown one or one without a code page, the
// document's own is used.
int Reader::codepage() const
{
    const int f = m_stack.empty() ? -1 : m_stack.back().chr.font;
    if (f >= 0) {
        const auto it = m_fonts.find(f);
        if (it != m_fonts.end() && it->second.codepage > 0)
            return it->second.codepage;
    }
    return m_ansiCp;
}

void Reader::addChar(char16_t c)
{
    addText(QString(QChar(c)));
}

void Reader::addUnicode(int v)
{
    // \u takes a signed 16-bit value; surrogate pairs come as two \u words
    if (v < 0)
        v += 65536;
    if (v < 0 || v > 0xFFFF) {
        fail(kErrorDamaged);
        return;
    }
    addChar(char16_t(v));
}

// Sends decoded text to where the current destination collects it; text for a destination not
// listed here is dropped.
void Reader::addText(const QString &s)
{
    if (s.isEmpty())
        return;
    switch (g().dest) {
    case Dest::Normal: {
        const Chr &c = g().chr;
        // A run has one character format, so a change of format closes it and the text below opens
        // a new one.
        if (m_runHas && !(c == m_runChr))
            flushRun();
        if (!m_runHas) {
            m_runChr = c;
            m_runHas = true;
        }
        // Control characters and the document's own structure characters
        // are no text; a paragraph separator inside a run breaks the line.
        const auto special = [](char16_t u) {
            return (u < 0x20 && u != '\t') || u == 0xFDD0 || u == 0xFDD1 || u == QChar::ObjectReplacementCharacter
                || u == QChar::ParagraphSeparator;
        };
        if (std::none_of(s.cbegin(), s.cend(), [&](QChar ch) { return special(ch.unicode()); })) {
            m_run += s;
            break;
        }
        for (QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u == QChar::ParagraphSeparator)
                m_run += QChar(QChar::LineSeparator);
            else if (!special(u))
                m_run += ch;
        }
        break;
    }
    case Dest::FontTable: {
        // A name may arrive in pieces, "Ari" and then "al;", and is complete at the semicolon. The
        // first name given to an entry is kept.
        const int semi = s.indexOf(u';');
        if (semi < 0) {
            m_fontName += s;
        } else {
            m_fontName += s.left(semi);
            if (m_fontEntry >= 0) {
                FontDef &f = m_fonts[m_fontEntry];
                if (f.name.isEmpty())
                    f.name = m_fontName.trimmed();
            }
            m_fontName.clear();
        }
        break;
    }
    case Dest::ColorTable:
        for (QChar ch : s) {
            // Each semicolon closes one entry, even an empty one, so indexes stay in step: ";"
            // followed by red 255 and ";" gives an invalid colour at 0 and red at 1.
            if (ch == u';') {
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
        }
        break;
    case Dest::DocVarPart:
        if (!m_docVarParts.isEmpty())
            m_docVarParts.last() += s;
        break;
    case Dest::DocVar:
        if (m_docVarParts.isEmpty())
            m_docVarParts.append(QString());
        m_docVarParts.last() += s;
        break;
    case Dest::FldInst:
        if (g().field >= 0)
            m_fields[g().field].inst += s;
        break;
    case Dest::LevelText:
        m_curLevel.text += s;
        break;
    case Dest::Sn:
        if (m_shapeActive)
            m_shape.sn += s;
        break;
    case Dest::Sv:
        if (m_shapeActive)
            m_shape.sv += s;
        break;
    case Dest::PropName:
        m_propName += s;
        break;
    case Dest::StaticVal:
        m_propValue += s;
        break;
    default:
        break;
    }
}

QColor Reader::color(int idx) const
{
    // Index 0 and indexes outside the table give an invalid colour, which charFormat takes as no
    // colour set.
    if (idx <= 0 || idx >= int(m_colors.size()))
        return QColor();
    return m_colors[size_t(idx)];
}

QTextCharFormat Reader::charFormat(const Chr &c)
{
    // Remembers the last format built. The comparison sees indexes into the font, colour and link
    // tables, not their content, so a change in a table goes unnoticed until m_cacheValid is
    // cleared.
    if (m_cacheValid && c == m_cacheChr)
        return m_cacheFmt;
    QTextCharFormat f;
    int font = c.font >= 0 ? c.font : m_deff;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end() && !it->second.name.isEmpty())
        f.setFontFamilies({it->second.name});
    // Sizes come in half points: 24 is 12 pt.
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    switch (c.underline) {
    case 1: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    case 2: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case 3: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case 4: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    default: break;
    }
    if (c.valign == 1 || c.valign == 3)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.valign == 2 || c.valign == 4)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const QColor fore = color(c.fore);
    if (fore.isValid())
        f.setForeground(fore);
    const QColor back = color(c.back);
    if (back.isValid())
        f.setBackground(back);
    if (c.link >= 0 && c.link < int(m_links.size())) {
        f.setAnchor(true);
        f.setAnchorHref(m_links[size_t(c.link)]);
    }
    m_cacheChr = c;
    m_cacheFmt = f;
    m_cacheValid = true;
    return f;
}

// Call this before adding any other item to the paragraph, or text and pictures change order. A
// run left empty after filtering adds no item.
void Reader::flushRun()
{
    if (!m_runHas)
        return;
    if (!m_run.isEmpty())
        m_para.items.push_back({m_run, charFormat(m_runChr), false});
    m_run.clear();
    m_runHas = false;
}

QTextBlockFormat Reader::blockFormat(const Para &p) const
{
    QTextBlockFormat bf;
    switch (p.align) {
    case 1: bf.setAlignment(Qt::AlignHCenter); break;
    case 2: bf.setAlignment(Qt::AlignRight); break;
    case 3: bf.setAlignment(Qt::AlignJustify); break;
    default: bf.setAlignment(Qt::AlignLeft); break;
    }
    const bool inList = isListLs(p) || p.pnKind != 0;
    if (inList) {
        const int level = isListLs(p) ? p.ilvl : p.pnLevel;
        // The list format already indents by level + 1 steps of 600 twips; only the excess becomes
        // a margin. Level 0 with li 720 leaves 120 twips.
        const int rest = p.li - (level + 1) * 600;
        if (rest > 0)
            bf.setLeftMargin(rest / kTwipsPerPixel);
    } else {
        // whole indent steps (40 pixels) are the editor's own indent levels
        if (p.li > 0 && p.li % 600 == 0 && p.li <= 600 * 20)
            bf.setIndent(p.li / 600);
        else if (p.li)
            bf.setLeftMargin(p.li / kTwipsPerPixel);
        if (p.fi)
            bf.setTextIndent(p.fi / kTwipsPerPixel);
    }
    if (p.ri)
        bf.setRightMargin(p.ri / kTwipsPerPixel);
    if (p.sb)
        bf.setTopMargin(p.sb / kTwipsPerPixel);
    if (p.sa)
        bf.setBottomMargin(p.sa / kTwipsPerPixel);
    // With slmult, 240 is single spacing, so 360 gives 150 percent. Otherwise a positive value is
    // a minimum height and a negative one an exact height; 0 leaves Qt's default.
    if (p.sl > 0 && p.slmult)
        bf.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        bf.setLineHeight(p.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    else if (p.sl < 0)
        bf.setLineHeight(-p.sl / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    if (p.pagebb)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return bf;
}

// Returns an index into m_lists, or -1 for a paragraph outside any list. The QTextList itself is
// made later, by insertPara.
int Reader::listFor(const Para &p)
{
    // \ls0 is no list unless the list override table names it
    if (isListLs(p)) {
        const int level = std::clamp(p.ilvl, 0, 8);
        // The level is at most 8, so 16 slots per list keep keys apart: list 2 at level 3 is 35.
        const long long key = (long long)p.ls * 16 + level;
        const auto it = m_listByLs.find(key);
        if (it != m_listByLs.end())
            return it->second;
        // Used when the tables lack this list or level: a number type with no case in styleOfLevel
        // and no text, which gives a disc.
        LevelDef ld;
        ld.nfc = 23;
        const auto ov = m_overrides.find(p.ls);
        if (ov != m_overrides.end()) {
            const auto def = m_listDefs.find(ov->second);
            if (def != m_listDefs.end() && level < int(def->second.size()))
                ld = def->second[size_t(level)];
        }
        if (ld.nfc == 255) // a list level without any number or bullet
            return -1;
        QTextListFormat lf;
        lf.setStyle(styleOfLevel(ld));
        lf.setIndent(level + 1);
        m_lists.push_back({lf, nullptr});
        m_listByLs.emplace(key, int(m_lists.size()) - 1);
        return int(m_lists.size()) - 1;
    }
    if (p.pnKind != 0) {
        const int level = std::clamp(p.pnLevel, 0, 9);
        // Numbering goes on only while such paragraphs follow each other with the same kind. After
        // another paragraph all levels start anew; a change of kind replaces just this level's
        // list.
        if (!m_prevWasPn || m_prevPnKind != p.pnKind || m_pnLists[level] < 0) {
            if (!m_prevWasPn)
                for (int &l : m_pnLists)
                    l = -1;
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(p.pnKind));
            lf.setIndent(level + 1);
            m_lists.push_back({lf, nullptr});
            m_pnLists[level] = int(m_lists.size()) - 1;
        }
        m_prevPnKind = p.pnKind;
        return m_pnLists[level];
    }
    return -1;
}

// Paragraph format and mark come from the group's state at the paragraph's end. The result goes to
// the innermost side text, the current cell or the document, in that order of preference.
void Reader::finishParagraph(const Group &grp, bool cellEnd)
{
    flushRun();
    const Para &p = grp.para;
    m_para.bf = blockFormat(p);
    m_para.mark = charFormat(grp.chr);
    m_para.list = listFor(p);
    // Must follow listFor, which still needs to know about the previous paragraph.
    m_prevWasPn = p.pnKind != 0;
    if (!m_sides.empty()) {
        // side texts have no tables or page breaks: their cells are paragraphs
        Side &s = m_sides.back();
        s.paras.push_back(std::move(m_para));
        placeBoxes(s.paras);
        m_para = ParaOut();
        return;
    }
    // The waiting break goes to the first paragraph that is not in a side text, and is used once.
    if (m_pageBreakNext) {
        m_para.bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakNext = false;
    }
    if (p.intbl || cellEnd) {
        m_inTable = true;
        m_cell.paras.push_back(std::move(m_para));
        placeBoxes(m_cell.paras);
    } else {
        // The finished table has to be inserted before the first paragraph after it.
        if (m_inTable)
            flushTable();
        insertPara(m_cursor, m_fresh, m_para);
        for (ParaOut &b : m_boxes)
            insertPara(m_cursor, m_fresh, b);
        m_boxes.clear();
    }
    m_para = ParaOut();
}

// The text of text boxes anchored in a paragraph follows that paragraph.
void Reader::placeBoxes(std::vector<ParaOut> &into)
{
    // Boxes belong to the innermost open side text, or to the document when there is none.
    std::vector<ParaOut> &boxes = m_sides.empty() ? m_boxes : m_sides.back().boxes;
    for (ParaOut &b : boxes)
        into.push_back(std::move(b));
    boxes.clear();
}

void Reader::insertPara(QTextCursor &c, bool &fresh, ParaOut &p)
{
    // An empty document already has one block; the first paragraph takes it over, since
    // insertBlock would leave a blank line on top.
    if (fresh) {
        c.setBlockFormat(p.bf);
        c.setBlockCharFormat(p.mark);
        fresh = false;
    } else {
        c.insertBlock(p.bf, p.mark);
    }
    for (Item &it : p.items) {
        if (it.image)
            c.insertImage(it.fmt.toImageFormat());
        else
            c.insertText(it.text, it.fmt);
    }
    // Done last, when the cursor stands in the new block. The first paragraph of a list creates it
    // and later ones join it, so numbering continues even with other paragraphs between.
    if (p.list >= 0 && p.list < int(m_lists.size())) {
        ListDef &l = m_lists[size_t(p.list)];
        if (c.document() != m_doc) // a header's own document keeps its lists to itself
            c.createList(l.fmt);
        else if (!l.list)
            l.list = c.createList(l.fmt);
        else
            l.list->add(c.block());
    }
}

} // namespace rtfread

RtfReadResult ReadRtf(const QByteArray &data, QTextDocument *doc)
{
    // Checked here because run() uses the document without testing it.
    if (!doc)
        return {false, QStringLiteral("Ik kan deze tekst niet lezen.")};
    rtfread::Reader r(data, doc);
    return r.run();
}
