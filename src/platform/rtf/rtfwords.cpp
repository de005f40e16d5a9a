// Control words of the RTF reader: the table from each word to its
// handler, and the handlers of the document, character, paragraph, break,
// colour and list words. Destinations are in rtfdestinations.cpp, table
// definitions in rtftables.cpp, pictures and shapes in rtfpicturereader.cpp.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfcodepage.h"

#include <algorithm>
#include <unordered_map>

namespace rtfread {

namespace {

// Bits that controlWord() tests before it calls a handler; a word with no flags ends the waiting
// bytes, is skipped after \* and is accepted in whatever destination is open.
enum WordFlag : quint8 {
    NoFlush = 1,        // does not end the bytes waiting to be decoded (\u, \bin)
    StarDestination = 2, // read after \*; other words after \* skip their group
    RowDefinition = 4,  // part of a table row definition: only in running text
};

// Values for WordDef::arg, with which one handler serves several words: \paperw and \margl both
// arrive at onPageSize() and differ only in this number.
enum PageLength { PaperWidth, PaperHeight, MarginLeft, MarginRight, MarginTop, MarginBottom };
enum IndentKind { IndentLeft, IndentRight, IndentFirst };
enum SpacingKind { SpaceBefore, SpaceAfter };

} // namespace

// One table entry. The defaults let the table stay short: {} is a known word without effect,
// {handler} has arg 0 and no flags.
struct Reader::WordDef
{
    WordHandler handler = nullptr; // none: the word is read and has no effect
    int arg = 0;
    quint8 flags = 0;
};

// Returns null for a word that is not in the table. The pointer stays valid for the rest of the
// run, because the map is static and is not changed once built.
const Reader::WordDef *Reader::findWord(std::string_view name)
{
    using W = Reader;
    // Built at the first call. The keys are views, which is sound here because they point to
    // string literals; a name put together at run time would need storage of its own.
    static const std::unordered_map<std::string_view, WordDef> table = [] {
        const quint8 star = StarDestination, row = RowDefinition;
        std::unordered_map<std::string_view, WordDef> t = {
            // destinations
            {"rtf", {}}, {"object", {}}, {"result", {}},
            {"shppict", {nullptr, 0, star}}, // its \pict is an ordinary in-line picture
            {"fonttbl", {&W::onFontTable}}, {"colortbl", {&W::onColorTable}},
            {"docvar", {&W::onDocVar, 0, star}}, {"userprops", {&W::onUserProps, 0, star}},
            {"propname", {&W::onPropName}}, {"staticval", {&W::onStaticVal}},
            {"background", {&W::onBackground, 0, star}},
            {"field", {&W::onField}}, {"fldinst", {&W::onFieldInstruction, 0, star}},
            {"fldrslt", {&W::onFieldResult}},
            {"listtable", {&W::onListTable, 0, star}}, {"list", {&W::onList}},
            {"listlevel", {&W::onListLevel}}, {"leveltext", {&W::onLevelText}},
            {"listoverridetable", {&W::onListOverrideTable, 0, star}},
            {"listoverride", {&W::onListOverride}}, {"pn", {&W::onPn, 0, star}},
            {"pntxtb", {&W::onSkipDestination}}, {"pntxta", {&W::onSkipDestination}},
            {"footnote", {&W::onFootnote, 0, star}}, {"shptxt", {&W::onShapeText, 0, star}},
            {"dptxbxtext", {&W::onDrawingText, 0, star}}, {"shpgrp", {&W::onShapeGroup, 0, star}},
            {"do", {&W::onDrawingObject, 0, star}},
            {"header", {&W::onHeaderFooter, 0, star}}, {"headerl", {&W::onHeaderFooter, 0, star}},
            {"headerr", {&W::onHeaderFooter, 0, star}}, {"headerf", {&W::onHeaderFooter, 0, star}},
            {"footer", {&W::onHeaderFooter, 0, star}}, {"footerl", {&W::onHeaderFooter, 0, star}},
            {"footerr", {&W::onHeaderFooter, 0, star}}, {"footerf", {&W::onHeaderFooter, 0, star}},
            // pictures and shapes
            {"pict", {&W::onPict, 0, star}},
            {"pngblip", {&W::onPictureKind, Picture::Png}}, {"jpegblip", {&W::onPictureKind, Picture::Jpeg}},
            {"dibitmap", {&W::onPictureKind, Picture::Dib}}, {"wbitmap", {&W::onPictureKind, Picture::Other}},
            {"wmetafile", {&W::onPictureKind, Picture::Other}}, {"emfblip", {&W::onPictureKind, Picture::Other}},
            {"macpict", {&W::onPictureKind, Picture::Other}}, {"pmmetafile", {&W::onPictureKind, Picture::Other}},
            {"picw", {&W::onPictureSize, 0}}, {"pich", {&W::onPictureSize, 1}},
            {"picwgoal", {&W::onPictureSize, 2}}, {"pichgoal", {&W::onPictureSize, 3}},
            {"picscalex", {&W::onPictureSize, 4}}, {"picscaley", {&W::onPictureSize, 5}},
            {"shp", {&W::onShape, 0, star}}, {"shpinst", {&W::onShapeInstance, 0, star}},
            {"sp", {&W::onShapeProperty}}, {"sn", {&W::onShapePropertyName}},
            {"sv", {&W::onShapePropertyValue}},
            {"shpleft", {&W::onShapeEdge, 0}}, {"shptop", {&W::onShapeEdge, 1}},
            {"shpright", {&W::onShapeEdge, 2}}, {"shpbottom", {&W::onShapeEdge, 3}},
            // document, section and page
            {"titlepg", {&W::onTitlePage}}, {"facingp", {&W::onFacingPages}},
            {"ansicpg", {&W::onAnsiCodepage}}, {"deff", {&W::onDefaultFont}},
            {"paperw", {&W::onPageSize, PaperWidth}}, {"paperh", {&W::onPageSize, PaperHeight}},
            {"margl", {&W::onPageSize, MarginLeft}}, {"margr", {&W::onPageSize, MarginRight}},
            {"margt", {&W::onPageSize, MarginTop}}, {"margb", {&W::onPageSize, MarginBottom}},
            {"uc", {&W::onUnicodeSkip}}, {"u", {&W::onUnicode, 0, NoFlush}},
            {"bin", {&W::onBinary, 0, NoFlush}},
            // characters
            {"plain", {&W::onPlain}}, {"f", {&W::onFont}}, {"fcharset", {&W::onFontCharset}},
            {"cpg", {&W::onFontCodepage}}, {"fs", {&W::onFontSize}},
            {"b", {&W::onBold}}, {"i", {&W::onItalic}},
            {"ul", {&W::onUnderline, 1}}, {"uldb", {&W::onUnderline, 1}}, {"ulth", {&W::onUnderline, 1}},
            {"ulw", {&W::onUnderline, 1}}, {"uld", {&W::onUnderline, 2}}, {"ulthd", {&W::onUnderline, 2}},
            {"uldash", {&W::onUnderline, 3}}, {"uldashd", {&W::onUnderline, 3}},
            {"uldashdd", {&W::onUnderline, 3}}, {"ulldash", {&W::onUnderline, 3}},
            {"ulthdash", {&W::onUnderline, 3}}, {"ulwave", {&W::onUnderline, 4}},
            {"ulhwave", {&W::onUnderline, 4}}, {"ululdbwave", {&W::onUnderline, 4}},
            {"ulnone", {&W::onUnderline, 0}},
            {"strike", {&W::onStrike}}, {"striked", {&W::onStrike}},
            {"cf", {&W::onForeground}}, {"cb", {&W::onBackgroundColor}},
            {"chcbpat", {&W::onBackgroundColor}}, {"highlight", {&W::onBackgroundColor}},
            {"super", {&W::onVerticalAlign, 1}}, {"sub", {&W::onVerticalAlign, 2}},
            {"nosupersub", {&W::onVerticalAlign, 0}}, {"up", {&W::onRaise, 3}}, {"dn", {&W::onRaise, 4}},
            {"chftn", {&W::onNoteMark}},
            // paragraphs
            {"pard", {&W::onParagraphDefault}},
            {"ql", {&W::onAlign, 0}}, {"qc", {&W::onAlign, 1}}, {"qr", {&W::onAlign, 2}},
            {"qj", {&W::onAlign, 3}}, {"qd", {&W::onAlign, 3}},
            {"li", {&W::onIndent, IndentLeft}}, {"ri", {&W::onIndent, IndentRight}},
            {"fi", {&W::onIndent, IndentFirst}},
            {"sb", {&W::onSpacing, SpaceBefore}}, {"sa", {&W::onSpacing, SpaceAfter}},
            {"sl", {&W::onLineSpacing}}, {"slmult", {&W::onLineMultiple}},
            {"intbl", {&W::onInTable}}, {"ls", {&W::onListNumber}}, {"ilvl", {&W::onListLevelNumber}},
            {"pagebb", {&W::onPageBreakBefore}},
            // breaks and special characters
            {"par", {&W::onPar}}, {"sect", {&W::onPar}}, {"page", {&W::onPage}},
            {"cell", {&W::onCell}}, {"row", {&W::onRow}},
            {"nestcell", {&W::onNestCell}}, {"nestrow", {&W::onNestRow}},
            {"line", {&W::onChar, 0x2028}}, {"tab", {&W::onChar, u'\t'}},
            {"emdash", {&W::onChar, 0x2014}}, {"endash", {&W::onChar, 0x2013}},
            {"bullet", {&W::onChar, 0x2022}}, {"lquote", {&W::onChar, 0x2018}},
            {"rquote", {&W::onChar, 0x2019}}, {"ldblquote", {&W::onChar, 0x201C}},
            {"rdblquote", {&W::onChar, 0x201D}}, {"emspace", {&W::onChar, 0x2003}},
            {"enspace", {&W::onChar, 0x2002}}, {"qmspace", {&W::onChar, 0x2002}},
            {"zwj", {&W::onChar, 0x200D}}, {"zwnj", {&W::onChar, 0x200C}},
            // colour table
            {"red", {&W::onColorComponent, 0}}, {"green", {&W::onColorComponent, 1}},
            {"blue", {&W::onColorComponent, 2}},
            // lists
            {"listid", {&W::onListId}}, {"levelnfc", {&W::onLevelNumberFormat}},
            {"levelnfcn", {&W::onLevelNumberFormat}}, {"pnlvl", {&W::onPnLevel}},
            {"pnlvlblt", {&W::onPnKind, QTextListFormat::ListDisc}},
            {"pnlvlbody", {&W::onPnKind, QTextListFormat::ListDecimal}},
            {"pndec", {&W::onPnKind, QTextListFormat::ListDecimal}},
            {"pnucltr", {&W::onPnKind, QTextListFormat::ListUpperAlpha}},
            {"pnlcltr", {&W::onPnKind, QTextListFormat::ListLowerAlpha}},
            {"pnucrm", {&W::onPnKind, QTextListFormat::ListUpperRoman}},
            {"pnlcrm", {&W::onPnKind, QTextListFormat::ListLowerRoman}},
            // table definitions
            {"trowd", {&W::onRowDefault, 0, row}}, {"cellx", {&W::onCellEdge, 0, row}},
            {"clmgf", {&W::onCellMerge, 0, row}}, {"clmrg", {&W::onCellMerge, 1, row}},
            {"clvmgf", {&W::onCellMerge, 2, row}}, {"clvmrg", {&W::onCellMerge, 3, row}},
            {"clbrdrl", {&W::onCellBorder, 0, row}}, {"clbrdrt", {&W::onCellBorder, 1, row}},
            {"clbrdrr", {&W::onCellBorder, 2, row}}, {"clbrdrb", {&W::onCellBorder, 3, row}},
            {"brdrs", {&W::onBorderStyle, 1, row}}, {"brdrth", {&W::onBorderStyle, 1, row}},
            {"brdrsh", {&W::onBorderStyle, 1, row}}, {"brdrhair", {&W::onBorderStyle, 1, row}},
            {"brdrdb", {&W::onBorderStyle, 2, row}}, {"brdrdot", {&W::onBorderStyle, 3, row}},
            {"brdrdash", {&W::onBorderStyle, 4, row}}, {"brdrdashsm", {&W::onBorderStyle, 4, row}},
            {"brdrnone", {&W::onBorderStyle, 0, row}}, {"brdrw", {&W::onBorderWidth, 0, row}},
            {"brdrcf", {&W::onBorderColor, 0, row}}, {"clcbpat", {&W::onCellShading, 0, row}},
            {"clvertalt", {&W::onCellVerticalAlign, 0, row}}, {"clvertalc", {&W::onCellVerticalAlign, 1, row}},
            {"clvertalb", {&W::onCellVerticalAlign, 2, row}},
            {"trleft", {&W::onRowLeft, 0, row}}, {"trgaph", {&W::onRowGap, 0, row}},
        };
        // Borders of rows, paragraphs, characters and pages: their style
        // words must not change the cell border read last.
        for (const char *b : {"trbrdrl", "trbrdrt", "trbrdrr", "trbrdrb", "trbrdrh", "trbrdrv", "brdrl",
                              "brdrt", "brdrr", "brdrb", "box", "brdrbtw", "brdrbar", "chbrdr", "pgbrdrl",
                              "pgbrdrt", "pgbrdrr", "pgbrdrb"})
            t.emplace(b, WordDef{&W::onOtherBorder, 0, row});
        // Destinations whose content is never text of the document.
        for (const char *d : {"stylesheet", "info", "annotation", "pntext",
                              "listtext", "nonshppict", "shprslt", "filetbl", "revtbl",
                              "rsidtbl", "xmlnstbl", "pgdsctbl", "generator", "template", "ftnsep",
                              "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "listname",
                              "levelnumbers", "nesttableprops", "objdata", "objclass", "fontemb",
                              "fontfile", "falt", "panose", "themedata", "colorschememapping",
                              "datastore", "latentstyles", "xe", "tc", "txe",
                              "picprop", "blipuid", "upr", "bkmkstart", "bkmkend", "atnid",
                              "atnauthor", "atrfstart", "atrfend", "pnseclvl", "listpicture",
                              "mmathPr", "wgrffmtfilter", "pgptbl", "title", "author",
                              "operator", "comment", "doccomm", "keywords", "subject", "company"})
            t.emplace(d, WordDef{&W::onSkipDestination});
        // The loops above use emplace, which leaves an existing entry alone: a word listed both in
        // the initializer and in a loop keeps the handler of the initializer.
        return t;
    }();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

// Runs one control word. The order of the steps matters: fallback skipping first, then ending the
// waiting bytes, then the \* rule, then the row definition rule, and only then the handler. A
// handler can therefore rely on earlier bytes being flushed, unless its word carries NoFlush.
void Reader::controlWord(const RtfToken &t)
{
    m_wordStart = t.start;
    if (t.name != "bin" && m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    const WordDef *def = findWord(t.name);
    // An unknown word ends the waiting bytes too. Flushing comes before the handler so that those
    // bytes are dealt with before the word changes the font or the destination.
    if (!def || !(def->flags & NoFlush))
        flushBytes();
    // The mark is cleared before the test, so it applies to one word only. After \* the word
    // \fldinst runs its handler, while \generator, which lacks the flag, has its group skipped,
    // just like a word the table does not know.
    if (m_star) {
        m_star = false;
        if (!def || !(def->flags & StarDestination)) {
            skipGroupRest();
            return;
        }
    }
    // An unknown word without \* is ignored by itself; the text of its group is still read.
    if (!def)
        return;
    if (def->flags & RowDefinition) {
        // a row definition belongs to the text: inside a picture, a font table
        // or any other destination it is data of that destination
        if (g().dest != Dest::Normal)
            return;
        m_rowDefShared.reset(); // rows read from now on get a definition of their own
    }
    if (def->handler)
        (this->*def->handler)({t.name, t.hasParam, t.param, def->arg});
}

// --- document, section and page -------------------------------------------

void Reader::onTitlePage(const WordCall &w)
{
    m_titlePage = w.on() != 0;
}

void Reader::onFacingPages(const WordCall &w)
{
    m_facingPages = w.on() != 0;
}

void Reader::onAnsiCodepage(const WordCall &w)
{
    // A missing or zero parameter leaves the code page as it was.
    if (w.param > 0)
        m_ansiCp = w.param;
}

void Reader::onDefaultFont(const WordCall &w)
{
    // onPlain() takes m_deff later on. The current font follows at once only while the group stack
    // holds at most two entries, so the word does not change the font inside a deeper group.
    m_deff = w.param;
    if (m_stack.size() <= 2)
        g().chr.font = w.param;
}

// Sizes are in twips, 1440 to the inch. Paper is held between 1 and 44 inches, margins between 0
// and 22. A word without a parameter arrives as 0, so a bare \paperw gives 1440 and a bare \margl
// gives 0.
void Reader::onPageSize(const WordCall &w)
{
    switch (w.arg) {
    case PaperWidth: m_page.paperWidth = std::clamp(w.param, 1440, 31680 * 2); break;
    case PaperHeight: m_page.paperHeight = std::clamp(w.param, 1440, 31680 * 2); break;
    case MarginLeft: m_page.marginLeft = std::clamp(w.param, 0, 31680); break;
    case MarginRight: m_page.marginRight = std::clamp(w.param, 0, 31680); break;
    case MarginTop: m_page.marginTop = std::clamp(w.param, 0, 31680); break;
    case MarginBottom: m_page.marginBottom = std::clamp(w.param, 0, 31680); break;
    default: break;
    }
}

void Reader::onUnicodeSkip(const WordCall &w)
{
    g().uc = std::clamp(w.param, 0, 10);
}

void Reader::onUnicode(const WordCall &w)
{
    // The word is marked NoFlush, so the handler has to flush by itself: bytes read before the
    // character must reach the text before it.
    flushBytes();
    addUnicode(w.param);
    m_ucSkip = g().uc;
}

// The bytes are taken in every destination, even where nothing wants them, because braces and
// backslashes among them would upset the group structure. A negative length counts as 0, and data
// that ends too soon is reported as truncated.
void Reader::onBinary(const WordCall &w)
{
    const long long n = std::max(0, w.param);
    const std::string_view bytes = m_tok.take(n);
    if (n > (long long)bytes.size())
        fail(kErrorTruncated);
    if (g().dest == Dest::Pict && m_pictActive)
        m_pict.data.append(bytes.data(), qsizetype(bytes.size()));
}

// --- characters -------------------------------------------------------------

void Reader::onPlain(const WordCall &)
{
    // Resets the character format but carries the link over: a link belongs to the field around
    // the text, so a \plain inside its text must not end it. The font becomes the document's
    // default, not the one Chr() starts with.
    Chr &c = g().chr;
    const int link = c.link;
    c = Chr();
    c.font = m_deff;
    c.link = link;
}

// The word has two meanings. In the font table it starts an entry, and the name gathered so far
// belongs to the entry before it; anywhere else it selects a font for the text.
void Reader::onFont(const WordCall &w)
{
    if (g().dest != Dest::FontTable) {
        g().chr.font = w.param;
        return;
    }
    flushBytes();
    // The first name an entry got is kept; a later one for the same number is ignored, as is a
    // blank one.
    if (m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty() && m_fonts[m_fontEntry].name.isEmpty())
        m_fonts[m_fontEntry].name = m_fontName.trimmed();
    m_fontName.clear();
    // The table stops growing at 4096 fonts, though a number already in it can still be reopened.
    // For a refused number m_fontEntry becomes -1, which makes \fcharset and \cpg pass over the
    // entry.
    if (m_fonts.size() < 4096 || m_fonts.count(w.param)) {
        m_fontEntry = w.param;
        m_fonts[w.param];
    } else {
        m_fontEntry = -1;
    }
}

void Reader::onFontCharset(const WordCall &w)
{
    // Fills in the code page only while it is still 0, so a \cpg that came earlier wins. A \cpg
    // that comes later replaces the value in any case.
    if (g().dest == Dest::FontTable && m_fontEntry >= 0 && m_fonts[m_fontEntry].codepage == 0) {
        const int cp = rtfcp::codepageOfCharset(w.param);
        m_fonts[m_fontEntry].codepage = w.param == 0 ? 0 : cp; // ANSI follows \ansicpg
    }
}

void Reader::onFontCodepage(const WordCall &w)
{
    if (g().dest == Dest::FontTable && m_fontEntry >= 0 && w.param > 0)
        m_fonts[m_fontEntry].codepage = w.param;
}

void Reader::onFontSize(const WordCall &w)
{
    // Half points: 24 is 12 pt, used when the parameter is missing, zero or negative. Other sizes
    // are kept between 1 and 1638 pt.
    g().chr.halfPoints = w.param > 0 ? std::clamp(w.param, 2, 3276) : 24;
}

void Reader::onBold(const WordCall &w)
{
    g().chr.bold = w.on() != 0;
}

void Reader::onItalic(const WordCall &w)
{
    g().chr.italic = w.on() != 0;
}

// arg: the kind of underline, 0 for \ulnone
void Reader::onUnderline(const WordCall &w)
{
    g().chr.underline = w.on() ? quint8(w.arg) : 0;
}

void Reader::onStrike(const WordCall &w)
{
    g().chr.strike = w.on() != 0;
}

void Reader::onForeground(const WordCall &w)
{
    // Only the index into the colour table is stored; it is not checked against the table here.
    // Negative numbers become 0, the automatic colour.
    g().chr.fore = std::max(0, w.param);
}

void Reader::onBackgroundColor(const WordCall &w)
{
    // \cb, \chcbpat and \highlight share this one field, so the last of them read decides.
    g().chr.back = std::max(0, w.param);
}

void Reader::onVerticalAlign(const WordCall &w)
{
    g().chr.valign = quint8(w.arg);
}

// \up and \dn: arg is their vertical alignment, which \up0 and \dn0 end
void Reader::onRaise(const WordCall &w)
{
    Chr &c = g().chr;
    c.valign = w.on() ? quint8(w.arg) : (c.valign == w.arg ? 0 : c.valign);
}

void Reader::onNoteMark(const WordCall &)
{
    if (g().dest != Dest::Normal)
        return;
    // the number of the note: in the text before the note's own group
    Chr &c = g().chr;
    // The superscript is meant for the number alone, so the format is put back after the text is
    // added.
    const Chr saved = c;
    c.valign = 1;
    // In running text the mark stands before the group of its note, which is not counted yet: with
    // m_noteCount at 2 the mark reads 3. Inside a note the count is used as it is.
    addText(QString::number(inNote() ? m_noteCount : m_noteCount + 1));
    g().chr = saved;
}

// --- paragraphs -------------------------------------------------------------

void Reader::onParagraphDefault(const WordCall &)
{
    // This drops every paragraph property at once, also \intbl, \ls, \ilvl and the values set by
    // \pn, so a file must repeat them after \pard.
    g().para = Para();
}

void Reader::onAlign(const WordCall &w)
{
    g().para.align = w.arg;
}

void Reader::onIndent(const WordCall &w)
{
    Para &p = g().para;
    // Negative values are kept: \fi-360 makes a hanging first line.
    const int v = std::clamp(w.param, -31680, 31680);
    switch (w.arg) {
    case IndentLeft: p.li = v; break;
    case IndentRight: p.ri = v; break;
    case IndentFirst: p.fi = v; break;
    default: break;
    }
}

void Reader::onSpacing(const WordCall &w)
{
    Para &p = g().para;
    (w.arg == SpaceBefore ? p.sb : p.sa) = std::clamp(w.param, 0, 31680);
}

void Reader::onLineSpacing(const WordCall &w)
{
    // The sign must survive: the writer puts out a fixed line height as a negative \sl and a
    // minimum height as a positive one.
    g().para.sl = std::clamp(w.param, -31680, 31680);
}

void Reader::onLineMultiple(const WordCall &w)
{
    g().para.slmult = w.on() != 0;
}

void Reader::onInTable(const WordCall &)
{
    g().para.intbl = true;
}

// Inside a list override \ls gives the number of the override being defined; in a paragraph it
// chooses one by that number. Negative numbers become 0.
void Reader::onListNumber(const WordCall &w)
{
    if (g().dest == Dest::ListOverride)
        m_curOverrideLs = std::max(0, w.param);
    else
        g().para.ls = std::max(0, w.param);
}

void Reader::onListLevelNumber(const WordCall &w)
{
    g().para.ilvl = std::clamp(w.param, 0, 8);
}

void Reader::onPageBreakBefore(const WordCall &w)
{
    g().para.pagebb = w.on() != 0;
}

// --- breaks and special characters -------------------------------------------

void Reader::onPar(const WordCall &)
{
    // \sect is bound to this handler as well, so a section break does no more than end the
    // paragraph.
    if (g().dest == Dest::Normal)
        endParagraph(false);
}

// arg: the character
void Reader::onChar(const WordCall &w)
{
    addChar(char16_t(w.arg));
}

void Reader::onPage(const WordCall &)
{
    if (g().dest == Dest::Normal && m_sides.empty()) {
        // A paragraph with no content yet is not ended, so \page at its start adds no blank
        // paragraph. The break itself is only noted here, for the next paragraph.
        if (!m_para.items.empty() || m_runHas)
            endParagraph(false);
        m_pageBreakNext = true;
    }
}

void Reader::onCell(const WordCall &)
{
    if (g().dest != Dest::Normal)
        return;
    // While m_sides is not empty, \cell only ends a paragraph, and onRow() does nothing at all.
    if (m_sides.empty())
        endCell();
    else
        endParagraph(false);
}

void Reader::onRow(const WordCall &)
{
    if (g().dest == Dest::Normal && m_sides.empty())
        endRow();
}

void Reader::onNestCell(const WordCall &)
{
    // A nested cell ends a paragraph instead of calling endCell(), so the cell of the outer table
    // stays open. onNestRow() likewise leaves the outer row alone.
    if (g().dest == Dest::Normal)
        endParagraph(m_sides.empty());
}

void Reader::onNestRow(const WordCall &)
{
    if (g().dest == Dest::Normal && m_sides.empty())
        endParagraph(true);
}

// --- colour table -------------------------------------------------------------

void Reader::onColorComponent(const WordCall &w)
{
    // Out-of-range components are clamped, not wrapped: \red300 gives 255.
    const int v = std::clamp(w.param, 0, 255);
    switch (w.arg) {
    case 0: m_red = v; break;
    case 1: m_green = v; break;
    default: m_blue = v; break;
    }
    // Records that the entry had a component at all; the first entry of {\colortbl;...} is empty
    // and has none.
    m_colorSet = true;
}

// --- lists --------------------------------------------------------------------

void Reader::onListId(const WordCall &w)
{
    // In a list the word names that list; in an override it names the list the override points to.
    // Together with \ls this leads from a paragraph to its list.
    if (g().dest == Dest::List)
        m_curListId = w.param;
    else if (g().dest == Dest::ListOverride)
        m_curOverrideList = w.param;
}

void Reader::onLevelNumberFormat(const WordCall &w)
{
    if (g().dest == Dest::ListLevel)
        m_curLevel.nfc = w.param;
}

void Reader::onPnLevel(const WordCall &w)
{
    // Counts from 1 in the file and from 0 here: \pnlvl1 becomes 0 and \pnlvl9 becomes 8. The
    // value goes to the enclosing group, whose paragraph it describes, because the state of the
    // \pn group itself ends with its brace.
    if (g().dest == Dest::Pn && outer())
        outer()->para.pnLevel = std::clamp(w.param - 1, 0, 8);
}

// arg: the list style the word stands for
void Reader::onPnKind(const WordCall &w)
{
    // The last word wins: \pnlvlbody sets decimal numbers, and a \pnucrm after it turns them into
    // upper-case Roman ones.
    if (g().dest == Dest::Pn && outer())
        outer()->para.pnKind = w.arg;
}

} // namespace rtfread
