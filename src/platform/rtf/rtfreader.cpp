// RTF reader: a single pass over the bytes with a stack of group states.
// Running text goes straight into the document paragraph by paragraph;
// table rows are gathered until the table ends, because the column grid of
// a table is the union of the cell edges of all its rows.
#include "platform/rtf/rtf.h"
#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtfpictures.h"

#include <QBuffer>
#include <QPointer>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaxDepth = 800;          // deeper groups share the deepest state
constexpr int kMaxColumns = 63;         // as many as Word allows
constexpr int kMaxCellsBase = 20000;    // table cells allowed besides one per 8 input bytes
constexpr int kMaxDocVarParts = 2;
constexpr qreal kTwipsPerPixel = 15.0;

const QString kErrorDamaged = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Een deel van het bestand is beschadigd.");
const QString kErrorTruncated = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Het bestand houdt te vroeg op.");
const QString kErrorPicture = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Een plaatje in de tekst is beschadigd.");
const QString kErrorNotRtf = QStringLiteral("Ik kan deze tekst niet lezen. Het bestand is geen RTF-tekst.");
const QString kErrorTooBig = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Een tabel is te groot.");

int clampInt(long long v, int lo, int hi)
{
    return int(std::clamp<long long>(v, lo, hi));
}

enum class Dest : quint8 {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    DocVar,
    DocVarPart,
    Pict,
    FldInst,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    Shp,
    ShpInst,
    Sp,
    Sn,
    Sv,
    Background,
    UserProps,
    PropName,
    StaticVal,
    ShpGrp,  // a group of shapes: only its \shp members are read
    DrawObj, // an old-style drawing object: only its text box text is read
};

// Character properties as read; turned into a QTextCharFormat when a run ends.
struct Chr
{
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    quint8 underline = 0; // 0 none, 1 single, 2 dotted, 3 dashed, 4 wave
    quint8 valign = 0;    // 0 normal, 1 super, 2 sub, 3 raised (\up), 4 lowered (\dn)
    int fore = 0;         // colour table index, 0 = automatic
    int back = 0;
    int link = -1;        // index into the hyperlink addresses
    bool operator==(const Chr &) const = default;
};

struct Para
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int sl = 0;
    bool slmult = false;
    bool intbl = false;
    bool pagebb = false;
    int ls = -1, ilvl = 0; // \ls of the paragraph; -1 none
    int pnKind = 0; // 0 none; otherwise a QTextListFormat::Style
    int pnLevel = 0;
};

struct Group
{
    Dest dest = Dest::Normal;
    Chr chr;
    Para para;
    int uc = 1;
    int field = -1;
    int side = 0;                 // how many side texts (notes, boxes, headers) the group is in
    const char *start = nullptr;  // where the group's '{' is in the data
};

struct Border
{
    int width = 0; // twips
    int style = 0; // 0 none, 1 single, 2 double, 3 dotted, 4 dashed
    int color = 0;
};

struct CellDef
{
    int cellx = 0;
    bool hFirst = false, hCont = false, vFirst = false, vCont = false;
    Border border[4]; // left, top, right, bottom
    int shading = 0;
    int valign = 0; // 0 top, 1 centre, 2 bottom
};

struct RowDef
{
    std::vector<CellDef> cells;
    CellDef pending;
    int left = 0;
    int gap = 108;
};

struct Item
{
    QString text;
    QTextCharFormat fmt;
    bool image = false;
};

struct ParaOut
{
    QTextBlockFormat bf;
    QTextCharFormat mark;
    std::vector<Item> items;
    int list = -1;
};

struct CellOut
{
    std::vector<ParaOut> paras;
};

struct RowOut
{
    std::vector<CellOut> cells;
    std::shared_ptr<const RowDef> def; // rows with the same definition share it
};

struct ListDef
{
    QTextListFormat fmt;
    QPointer<QTextList> list; // Qt drops a list whose last item goes (merged cells)
};

struct FontDef
{
    QString name;
    int codepage = 0;
};

struct Field
{
    QString inst;
};

struct Picture
{
    enum Kind { None, Png, Jpeg, Dib, Other } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    QByteArray group; // the whole {\pict ...} group, kept for pictures shown as a placeholder
    int nibble = -1;
};

struct Shape
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool background = false;
    bool hasPicture = false;
    QTextImageFormat picture;
    long long fillColor = -1;
    QString sn, sv;
};

// Levels of a list definition from \listtable, and the \ls numbers that
// refer to them.
struct LevelDef
{
    int nfc = 0;
    QString text;
};

enum Word : int {
    W_unknown = 0,
    // destinations
    W_rtf, W_fonttbl, W_colortbl, W_docvar, W_pict, W_field, W_fldinst, W_fldrslt, W_listtable,
    W_list, W_listlevel, W_leveltext, W_listoverridetable, W_listoverride, W_pn, W_pntxtb, W_pntxta,
    W_shp, W_shpinst, W_sp, W_sn, W_sv, W_shppict, W_background, W_userprops, W_propname,
    W_staticval, W_object, W_result, W_skipdest, W_footnote, W_hdrftr, W_shptxt, W_shpgrp, W_do,
    W_dptxbxtext,
    // document
    W_ansicpg, W_deff, W_paperw, W_paperh, W_margl, W_margr, W_margt, W_margb, W_uc, W_u, W_bin,
    // characters
    W_plain, W_f, W_fs, W_b, W_i, W_ul, W_uld, W_uldash, W_ulwave, W_ulnone, W_strike, W_cf, W_cb,
    W_chcbpat, W_highlight, W_super, W_sub, W_nosupersub, W_up, W_dn, W_fcharset, W_cpg, W_chftn,
    W_titlepg, W_facingp,
    // paragraphs
    W_pard, W_ql, W_qc, W_qr, W_qj, W_li, W_ri, W_fi, W_sb, W_sa, W_sl, W_slmult, W_intbl, W_ls,
    W_ilvl, W_pagebb,
    // special characters and breaks
    W_par, W_line, W_tab, W_page, W_cell, W_row, W_nestcell, W_nestrow, W_emdash, W_endash,
    W_bullet, W_lquote, W_rquote, W_ldblquote, W_rdblquote, W_emspace, W_enspace, W_zwj, W_zwnj,
    // colours
    W_red, W_green, W_blue,
    // tables
    W_trowd, W_cellx, W_clmgf, W_clmrg, W_clvmgf, W_clvmrg, W_clbrdrl, W_clbrdrt, W_clbrdrr,
    W_clbrdrb, W_otherbrdr, W_brdrs, W_brdrdb, W_brdrdot, W_brdrdash, W_brdrnone, W_brdrw,
    W_brdrcf, W_clcbpat, W_clvertalt, W_clvertalc, W_clvertalb, W_trleft, W_trgaph,
    // pictures and shapes
    W_pngblip, W_jpegblip, W_dibitmap, W_otherpict, W_picw, W_pich, W_picwgoal, W_pichgoal,
    W_picscalex, W_picscaley, W_shpleft, W_shptop, W_shpright, W_shpbottom,
    // lists
    W_listid, W_levelnfc, W_pnlvl, W_pnlvlblt, W_pnlvlbody, W_pndec, W_pnucltr, W_pnlcltr,
    W_pnucrm, W_pnlcrm,
};

const std::unordered_map<std::string_view, Word> &wordTable()
{
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t = {
            {"rtf", W_rtf}, {"fonttbl", W_fonttbl}, {"colortbl", W_colortbl}, {"docvar", W_docvar},
            {"pict", W_pict}, {"field", W_field}, {"fldinst", W_fldinst}, {"fldrslt", W_fldrslt},
            {"listtable", W_listtable}, {"list", W_list}, {"listlevel", W_listlevel},
            {"leveltext", W_leveltext}, {"listoverridetable", W_listoverridetable},
            {"listoverride", W_listoverride}, {"pn", W_pn}, {"pntxtb", W_pntxtb}, {"pntxta", W_pntxta},
            {"shp", W_shp}, {"shpinst", W_shpinst}, {"sp", W_sp}, {"sn", W_sn}, {"sv", W_sv},
            {"shppict", W_shppict}, {"background", W_background}, {"userprops", W_userprops},
            {"propname", W_propname}, {"staticval", W_staticval}, {"object", W_object},
            {"result", W_result}, {"footnote", W_footnote}, {"shptxt", W_shptxt}, {"shpgrp", W_shpgrp},
            {"do", W_do}, {"dptxbxtext", W_dptxbxtext}, {"header", W_hdrftr}, {"headerl", W_hdrftr},
            {"headerr", W_hdrftr}, {"headerf", W_hdrftr}, {"footer", W_hdrftr}, {"footerl", W_hdrftr},
            {"footerr", W_hdrftr}, {"footerf", W_hdrftr}, {"titlepg", W_titlepg}, {"facingp", W_facingp},
            {"chftn", W_chftn}, {"up", W_up}, {"dn", W_dn},
            {"ansicpg", W_ansicpg}, {"deff", W_deff}, {"paperw", W_paperw}, {"paperh", W_paperh},
            {"margl", W_margl}, {"margr", W_margr}, {"margt", W_margt}, {"margb", W_margb},
            {"uc", W_uc}, {"u", W_u}, {"bin", W_bin},
            {"plain", W_plain}, {"f", W_f}, {"fs", W_fs}, {"b", W_b}, {"i", W_i}, {"ul", W_ul},
            {"uld", W_uld}, {"uldash", W_uldash}, {"uldashd", W_uldash}, {"uldashdd", W_uldash},
            {"ulldash", W_uldash}, {"ulthdash", W_uldash}, {"ulthd", W_uld}, {"ulwave", W_ulwave},
            {"ulhwave", W_ulwave}, {"ululdbwave", W_ulwave}, {"uldb", W_ul}, {"ulth", W_ul},
            {"ulw", W_ul}, {"ulnone", W_ulnone}, {"strike", W_strike}, {"striked", W_strike},
            {"cf", W_cf}, {"cb", W_cb}, {"chcbpat", W_chcbpat}, {"highlight", W_highlight},
            {"super", W_super}, {"sub", W_sub}, {"nosupersub", W_nosupersub},
            {"fcharset", W_fcharset}, {"cpg", W_cpg},
            {"pard", W_pard}, {"ql", W_ql}, {"qc", W_qc}, {"qr", W_qr}, {"qj", W_qj}, {"qd", W_qj},
            {"li", W_li}, {"ri", W_ri}, {"fi", W_fi}, {"sb", W_sb}, {"sa", W_sa}, {"sl", W_sl},
            {"slmult", W_slmult}, {"intbl", W_intbl}, {"ls", W_ls}, {"ilvl", W_ilvl},
            {"pagebb", W_pagebb},
            {"par", W_par}, {"sect", W_par}, {"line", W_line}, {"tab", W_tab}, {"page", W_page},
            {"cell", W_cell}, {"row", W_row}, {"nestcell", W_nestcell}, {"nestrow", W_nestrow},
            {"emdash", W_emdash}, {"endash", W_endash}, {"bullet", W_bullet}, {"lquote", W_lquote},
            {"rquote", W_rquote}, {"ldblquote", W_ldblquote}, {"rdblquote", W_rdblquote},
            {"emspace", W_emspace}, {"enspace", W_enspace}, {"qmspace", W_enspace}, {"zwj", W_zwj},
            {"zwnj", W_zwnj},
            {"red", W_red}, {"green", W_green}, {"blue", W_blue},
            {"trowd", W_trowd}, {"cellx", W_cellx}, {"clmgf", W_clmgf}, {"clmrg", W_clmrg},
            {"clvmgf", W_clvmgf}, {"clvmrg", W_clvmrg}, {"clbrdrl", W_clbrdrl},
            {"clbrdrt", W_clbrdrt}, {"clbrdrr", W_clbrdrr}, {"clbrdrb", W_clbrdrb},
            {"trbrdrl", W_otherbrdr}, {"trbrdrt", W_otherbrdr}, {"trbrdrr", W_otherbrdr},
            {"trbrdrb", W_otherbrdr}, {"trbrdrh", W_otherbrdr}, {"trbrdrv", W_otherbrdr},
            {"brdrl", W_otherbrdr}, {"brdrt", W_otherbrdr}, {"brdrr", W_otherbrdr},
            {"brdrb", W_otherbrdr}, {"box", W_otherbrdr}, {"brdrbtw", W_otherbrdr},
            {"brdrbar", W_otherbrdr}, {"chbrdr", W_otherbrdr}, {"pgbrdrl", W_otherbrdr},
            {"pgbrdrt", W_otherbrdr}, {"pgbrdrr", W_otherbrdr}, {"pgbrdrb", W_otherbrdr},
            {"brdrs", W_brdrs}, {"brdrth", W_brdrs}, {"brdrsh", W_brdrs}, {"brdrhair", W_brdrs},
            {"brdrdb", W_brdrdb}, {"brdrdot", W_brdrdot}, {"brdrdash", W_brdrdash},
            {"brdrdashsm", W_brdrdash}, {"brdrnone", W_brdrnone}, {"brdrw", W_brdrw},
            {"brdrcf", W_brdrcf}, {"clcbpat", W_clcbpat}, {"clvertalt", W_clvertalt},
            {"clvertalc", W_clvertalc}, {"clvertalb", W_clvertalb}, {"trleft", W_trleft},
            {"trgaph", W_trgaph},
            {"pngblip", W_pngblip}, {"jpegblip", W_jpegblip}, {"dibitmap", W_dibitmap},
            {"wbitmap", W_otherpict}, {"wmetafile", W_otherpict}, {"emfblip", W_otherpict},
            {"macpict", W_otherpict}, {"pmmetafile", W_otherpict}, {"picw", W_picw},
            {"pich", W_pich}, {"picwgoal", W_picwgoal}, {"pichgoal", W_pichgoal},
            {"picscalex", W_picscalex}, {"picscaley", W_picscaley}, {"shpleft", W_shpleft},
            {"shptop", W_shptop}, {"shpright", W_shpright}, {"shpbottom", W_shpbottom},
            {"listid", W_listid}, {"levelnfc", W_levelnfc}, {"levelnfcn", W_levelnfc},
            {"pnlvl", W_pnlvl}, {"pnlvlblt", W_pnlvlblt}, {"pnlvlbody", W_pnlvlbody},
            {"pndec", W_pndec}, {"pnucltr", W_pnucltr}, {"pnlcltr", W_pnlcltr},
            {"pnucrm", W_pnucrm}, {"pnlcrm", W_pnlcrm},
        };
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
            t.emplace(d, W_skipdest);
        return t;
    }();
    return table;
}

class Reader
{
public:
    Reader(const QByteArray &data, QTextDocument *doc)
        : m_p(data.constData()), m_end(data.constData() + data.size()), m_doc(doc), m_cursor(doc)
    {
        m_cellBudget = kMaxCellsBase + data.size() / 8;
    }

    RtfReadResult run();

private:
    // tokens
    void parse();
    void controlWord();
    void controlSymbol(char c);
    void handleWord(Word w, std::string_view name, bool hasParam, int param);
    void skipGroupRest();
    void textRun();
    void pushGroup();
    void popGroup();
    void endDestination(const Group &ended);
    void closeGroup(const Group &ended);

    // text
    void addByte(uchar b) { m_bytes.append(char(b)); }
    void flushBytes();
    void addText(const QString &s);
    void addChar(char16_t c);
    void addUnicode(int v);
    int codepage() const;

    // paragraphs and tables
    void flushRun();
    QTextCharFormat charFormat(const Chr &c);
    QTextBlockFormat blockFormat(const Para &p) const;
    int listFor(const Para &p);
    void endParagraph(bool cellEnd) { finishParagraph(g(), cellEnd); }
    void finishParagraph(const Group &grp, bool cellEnd);
    void placeBoxes(std::vector<ParaOut> &into);
    bool isListLs(const Para &p) const { return p.ls > 0 || (p.ls == 0 && m_overrides.count(0)); }
    void endCell();
    void endRow();
    void flushTable();
    void insertPara(QTextCursor &c, bool &fresh, ParaOut &p);
    QColor color(int idx) const;

    // pictures, fields, shapes, lists
    void startPicture();
    void finishPicture();
    void pictHex(const char *s, const char *e);
    void startField();
    void startFieldResult();
    void finishShape();
    void finishListLevel();
    void finishList();
    QImage placeholder(double w, double h);

    // side texts: footnotes, text boxes, headers and footers
    enum class SideKind : quint8 { Note, Box, HeaderFooter };
    void startSide(SideKind kind, const QString &name = QString());
    void endSide(const Group &ended);
    void insertNotes();
    bool inNote() const;

    void fail(const QString &message)
    {
        if (m_complete) {
            m_complete = false;
            m_error = message;
        }
    }

    Group &g() { return m_stack.back(); }

    const char *m_p;
    const char *m_end;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    bool m_fresh = true;

    std::vector<Group> m_stack;
    int m_overflow = 0; // groups beyond kMaxDepth
    bool m_star = false;
    int m_ucSkip = 0;
    bool m_done = false;
    bool m_complete = true;
    QString m_error;

    int m_ansiCp = 1252;
    int m_deff = -1;
    std::unordered_map<int, FontDef> m_fonts;
    int m_fontEntry = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    QByteArray m_bytes;
    QString m_run;
    Chr m_runChr;
    bool m_runHas = false;
    Chr m_cacheChr;
    QTextCharFormat m_cacheFmt;
    bool m_cacheValid = false;

    ParaOut m_para;
    bool m_pageBreakNext = false;

    // tables
    RowDef m_rowDef;
    std::shared_ptr<const RowDef> m_rowDefShared;
    int m_borderTarget = -1;
    std::vector<RowOut> m_rows;
    std::vector<CellOut> m_cells;
    CellOut m_cell;
    bool m_inTable = false;
    long long m_cellBudget = 0;

    // lists
    std::vector<ListDef> m_lists;
    std::unordered_map<long long, int> m_listByLs;           // ls * 16 + level -> m_lists index
    std::unordered_map<int, std::vector<LevelDef>> m_listDefs; // \listid -> levels
    std::unordered_map<int, int> m_overrides;                // \ls -> \listid
    std::vector<LevelDef> m_curLevels;
    LevelDef m_curLevel;
    int m_curListId = 0;
    int m_curOverrideList = 0, m_curOverrideLs = -1;
    int m_prevPnKind = 0;
    int m_pnLists[10];
    bool m_prevWasPn = false;

    // fields, pictures, shapes, document variables, user properties
    std::vector<Field> m_fields;
    std::vector<QString> m_links;
    Picture m_pict;
    const char *m_wordStart = nullptr; // the backslash of the control word being handled
    const char *m_pictWord = nullptr;  // the backslash of the picture's \pict
    bool m_pictActive = false;
    Shape m_shape;
    bool m_shapeActive = false;
    QStringList m_docVarParts;
    QVariantMap m_docVars;
    QString m_propName, m_propValue;
    RtfPageSettings m_page;
    bool m_backgroundDest = false;
    bool m_unwinding = false; // closing the groups a cut-off file left open
    std::vector<std::pair<std::pair<int, int>, QImage>> m_placeholders;

    // A side text is read like running text into paragraphs of its own,
    // while the paragraph it interrupts waits.
    struct Side
    {
        SideKind kind;
        QString name;
        ParaOut outerPara;
        std::vector<ParaOut> paras;
        std::vector<ParaOut> boxes; // text boxes anchored in the paragraph being read
        Shape shape;
        bool shapeActive = false;
        bool pageBreakNext = false;
    };
    std::vector<Side> m_sides;
    std::vector<ParaOut> m_boxes; // text boxes anchored in the body paragraph being read
    std::vector<ParaOut> m_notes;
    int m_noteCount = 0;
    bool m_titlePage = false, m_facingPages = false;
};

RtfReadResult Reader::run()
{
    const bool undo = m_doc->isUndoRedoEnabled();
    m_doc->setUndoRedoEnabled(false);
    m_doc->clear();
    ReleaseRtfPictures(m_doc);
    ClearRtfHeadersFooters(m_doc);
    SetRtfPageFlags(m_doc, false, false);
    m_cursor = QTextCursor(m_doc);
    m_page.marginLeft = m_page.marginRight = 1800;
    m_page.marginTop = m_page.marginBottom = 1440;
    for (int &l : m_pnLists)
        l = -1;

    const char *s = m_p;
    while (s < m_end && (*s == ' ' || *s == '\r' || *s == '\n' || *s == '\t'))
        ++s;
    if (m_end - s < 5 || std::memcmp(s, "{\\rtf", 5) != 0) {
        SetDocVars(m_doc, {});
        SetPageSettings(m_doc, RtfPageSettings());
        m_doc->setUndoRedoEnabled(undo);
        return {false, kErrorNotRtf};
    }
    m_p = s;
    m_stack.reserve(64);
    parse();
    flushBytes();
    if (!m_done)
        fail(kErrorTruncated);
    // whatever is still open ends here
    m_unwinding = true;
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
    SetRtfPageFlags(m_doc, m_titlePage, m_facingPages);

    SetDocVars(m_doc, m_docVars);
    SetPageSettings(m_doc, m_page);
    m_doc->setUndoRedoEnabled(undo);
    return {m_complete, m_complete ? QString() : m_error};
}

void Reader::parse()
{
    while (m_p < m_end && !m_done) {
        const char c = *m_p;
        if (c == '{') {
            ++m_p;
            flushBytes();
            m_ucSkip = 0;
            pushGroup();
            continue;
        }
        if (c == '}') {
            ++m_p;
            flushBytes();
            m_ucSkip = 0;
            popGroup();
            continue;
        }
        if (c == '\\') {
            ++m_p;
            if (m_p >= m_end)
                break;
            const char n = *m_p;
            if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z')) {
                controlWord();
            } else {
                ++m_p;
                controlSymbol(n);
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++m_p;
            continue;
        }
        textRun();
    }
}

void Reader::textRun()
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        ++m_p;
        return;
    }
    const Dest d = g().dest;
    if (d == Dest::Pict) {
        const char *s = m_p;
        while (m_p < m_end && *m_p != '\\' && *m_p != '{' && *m_p != '}')
            ++m_p;
        pictHex(s, m_p);
        return;
    }
    if (d == Dest::Skip) {
        while (m_p < m_end && *m_p != '\\' && *m_p != '{' && *m_p != '}')
            ++m_p;
        return;
    }
    const char *s = m_p;
    while (m_p < m_end) {
        const uchar ch = uchar(*m_p);
        if (ch == '\\' || ch == '{' || ch == '}' || ch < 0x20 || ch >= 0x80)
            break;
        ++m_p;
    }
    if (m_p > s) {
        flushBytes();
        addText(QString::fromLatin1(s, m_p - s));
        return;
    }
    const uchar ch = uchar(*m_p++);
    if (ch == '\t') {
        flushBytes();
        addChar(u'\t');
    } else if (ch >= 0x80) {
        addByte(ch);
    } // other control characters are no text
}

void Reader::controlWord()
{
    const char *s = m_p;
    m_wordStart = s - 1;
    while (m_p < m_end && ((*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z')))
        ++m_p;
    std::string_view name(s, std::min<size_t>(m_p - s, 32));
    bool neg = false;
    bool hasParam = false;
    long long v = 0;
    if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && *(m_p + 1) >= '0' && *(m_p + 1) <= '9') {
        neg = true;
        ++m_p;
    }
    int digits = 0;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
        if (digits < 12)
            v = v * 10 + (*m_p - '0');
        ++digits;
        hasParam = true;
        ++m_p;
    }
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    if (neg)
        v = -v;
    const int param = clampInt(v, -2000000000, 2000000000);

    if (name != "bin" && m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    const auto &table = wordTable();
    const auto it = table.find(name);
    const Word w = it == table.end() ? W_unknown : it->second;
    if (w != W_u && w != W_bin)
        flushBytes();
    if (m_star) {
        m_star = false;
        const bool known = w == W_docvar || w == W_fldinst || w == W_listtable || w == W_listoverridetable
            || w == W_pn || w == W_shpinst || w == W_shppict || w == W_background || w == W_userprops
            || w == W_shp || w == W_pict || w == W_footnote || w == W_hdrftr || w == W_shptxt || w == W_shpgrp
            || w == W_do || w == W_dptxbxtext;
        if (!known) {
            skipGroupRest();
            return;
        }
    }
    handleWord(w, name, hasParam, param);
}

void Reader::controlSymbol(char c)
{
    if (c == '\'') {
        // \'hh: one byte in the current code page
        int b = -1;
        if (m_end - m_p >= 2) {
            const auto hex = [](char h) {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            const int hi = hex(m_p[0]), lo = hex(m_p[1]);
            if (hi >= 0 && lo >= 0) {
                b = hi * 16 + lo;
                m_p += 2;
            }
        }
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        if (b >= 0) {
            const Dest d = g().dest;
            if (d == Dest::LevelText && m_curLevel.text.isEmpty() && m_bytes.isEmpty()) {
                m_curLevel.text.append(QChar(b)); // the length byte
                return;
            }
            addByte(uchar(b));
        }
        return;
    }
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
    case '~': addChar(0x00A0); break;
    case '-': addChar(0x00AD); break;
    case '_': addChar(0x2011); break;
    case '\r':
    case '\n': handleWord(W_par, "par", false, 0); break;
    case '\t': addChar(u'\t'); break;
    default: break;
    }
}

// Skips the rest of the current group (an unknown {\* destination or one
// whose content is never text) and closes it.
void Reader::skipGroupRest()
{
    int depth = 1;
    while (m_p < m_end) {
        const char c = *m_p++;
        if (c == '\\') {
            if (m_p >= m_end)
                break;
            const char n = *m_p;
            if (n == 'b' && m_end - m_p > 3 && std::memcmp(m_p, "bin", 3) == 0
                && !((m_p[3] >= 'a' && m_p[3] <= 'z') || (m_p[3] >= 'A' && m_p[3] <= 'Z'))) {
                m_p += 3;
                long long v = 0;
                int digits = 0;
                while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
                    if (digits++ < 12)
                        v = v * 10 + (*m_p - '0');
                    ++m_p;
                }
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;
                m_p += std::min<long long>(v, m_end - m_p);
            } else {
                ++m_p;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                --m_p; // let the parser close the group
                return;
            }
        }
    }
}

void Reader::pushGroup()
{
    m_star = false;
    if (m_stack.empty()) {
        m_stack.push_back(Group());
        m_stack.back().start = m_p - 1;
        return;
    }
    if (int(m_stack.size()) >= kMaxDepth) {
        ++m_overflow;
        fail(kErrorDamaged);
        return;
    }
    m_stack.push_back(m_stack.back());
    Group &n = m_stack.back();
    n.start = m_p - 1;
    switch (n.dest) {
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
    m_stack.pop_back();
    closeGroup(ended);
}

void Reader::closeGroup(const Group &ended)
{
    if (ended.dest != g().dest)
        endDestination(ended);
    while (int(m_sides.size()) > g().side)
        endSide(ended);
}

void Reader::endDestination(const Group &ended)
{
    switch (ended.dest) {
    case Dest::FontTable:
        flushBytes();
        if (m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty()) {
            FontDef &f = m_fonts[m_fontEntry];
            if (f.name.isEmpty())
                f.name = m_fontName.trimmed();
        }
        m_fontName.clear();
        break;
    case Dest::DocVar:
        if (!m_docVarParts.isEmpty() && !m_docVarParts.at(0).isEmpty()) {
            const QString value = m_docVarParts.size() > 1 ? m_docVarParts.at(1) : QString();
            if (!value.isEmpty())
                m_docVars.insert(m_docVarParts.at(0), value);
        }
        m_docVarParts.clear();
        break;
    case Dest::PropName:
        m_propName = m_propName.trimmed();
        break;
    case Dest::StaticVal:
        if (!m_propName.isEmpty() && !m_propValue.isEmpty() && !m_docVars.contains(m_propName))
            m_docVars.insert(m_propName, m_propValue);
        m_propName.clear();
        m_propValue.clear();
        break;
    case Dest::Pict:
        if (m_pictActive) {
            // a picture that can only be shown as a placeholder keeps its
            // group from \pict on for writing back (text before \pict in the
            // same group was read as text already); a cut-off group is not kept
            if (m_pict.kind == Picture::Other && !m_unwinding && ended.start && m_p > ended.start
                && m_p[-1] == '}' && m_pictWord > ended.start && m_pictWord < m_p)
                m_pict.group = '{' + QByteArray(m_pictWord, m_p - m_pictWord);
            finishPicture();
        }
        break;
    case Dest::ListLevel:
        finishListLevel();
        break;
    case Dest::List:
        finishList();
        break;
    case Dest::ListOverride:
        if (m_curOverrideLs >= 0 && m_overrides.size() < 4096)
            m_overrides[m_curOverrideLs] = m_curOverrideList;
        break;
    case Dest::Sp:
        if (m_shapeActive && m_shape.sn.trimmed() == QLatin1String("fillColor")) {
            bool ok = false;
            const long long v = m_shape.sv.trimmed().toLongLong(&ok);
            if (ok)
                m_shape.fillColor = v;
        }
        break;
    case Dest::Shp:
        if (m_shapeActive)
            finishShape();
        break;
    case Dest::Background:
        m_backgroundDest = false;
        break;
    default:
        break;
    }
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QByteArray b = m_bytes;
    m_bytes.clear();
    addText(rtfcp::decode(codepage(), b));
}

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

void Reader::addText(const QString &s)
{
    if (s.isEmpty())
        return;
    switch (g().dest) {
    case Dest::Normal: {
        const Chr &c = g().chr;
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
    if (idx <= 0 || idx >= int(m_colors.size()))
        return QColor();
    return m_colors[size_t(idx)];
}

QTextCharFormat Reader::charFormat(const Chr &c)
{
    if (m_cacheValid && c == m_cacheChr)
        return m_cacheFmt;
    QTextCharFormat f;
    int font = c.font >= 0 ? c.font : m_deff;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end() && !it->second.name.isEmpty())
        f.setFontFamilies({it->second.name});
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

int Reader::listFor(const Para &p)
{
    // \ls0 is no list unless the list override table names it
    if (isListLs(p)) {
        const int level = std::clamp(p.ilvl, 0, 8);
        const long long key = (long long)p.ls * 16 + level;
        const auto it = m_listByLs.find(key);
        if (it != m_listByLs.end())
            return it->second;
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

void Reader::finishParagraph(const Group &grp, bool cellEnd)
{
    flushRun();
    const Para &p = grp.para;
    m_para.bf = blockFormat(p);
    m_para.mark = charFormat(grp.chr);
    m_para.list = listFor(p);
    m_prevWasPn = p.pnKind != 0;
    if (!m_sides.empty()) {
        // side texts have no tables or page breaks: their cells are paragraphs
        Side &s = m_sides.back();
        s.paras.push_back(std::move(m_para));
        placeBoxes(s.paras);
        m_para = ParaOut();
        return;
    }
    if (m_pageBreakNext) {
        m_para.bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakNext = false;
    }
    if (p.intbl || cellEnd) {
        m_inTable = true;
        m_cell.paras.push_back(std::move(m_para));
        placeBoxes(m_cell.paras);
    } else {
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
    std::vector<ParaOut> &boxes = m_sides.empty() ? m_boxes : m_sides.back().boxes;
    for (ParaOut &b : boxes)
        into.push_back(std::move(b));
    boxes.clear();
}

bool Reader::inNote() const
{
    return std::any_of(m_sides.cbegin(), m_sides.cend(), [](const Side &s) { return s.kind == SideKind::Note; });
}

void Reader::startSide(SideKind kind, const QString &name)
{
    Group &st = g();
    if (m_stack.size() <= 1 || m_sides.size() >= 8) {
        st.dest = Dest::Skip;
        skipGroupRest();
        return;
    }
    flushRun();
    Side s;
    s.kind = kind;
    s.name = name;
    s.outerPara = std::move(m_para);
    m_para = ParaOut();
    s.shape = m_shape;
    s.shapeActive = m_shapeActive;
    m_shapeActive = false;
    s.pageBreakNext = m_pageBreakNext;
    m_pageBreakNext = false;
    m_sides.push_back(std::move(s));
    st.dest = Dest::Normal;
    st.side = int(m_sides.size());
    // the side text does not carry on the paragraph, list or link it interrupts
    st.para = Para();
    st.chr.valign = 0;
    st.chr.link = -1;
}

void Reader::endSide(const Group &ended)
{
    flushRun();
    if (!m_para.items.empty())
        finishParagraph(ended, false); // its last paragraph without a \par
    Side s = std::move(m_sides.back());
    m_sides.pop_back();
    for (ParaOut &b : s.boxes)
        s.paras.push_back(std::move(b));
    m_para = std::move(s.outerPara);
    m_shape = std::move(s.shape);
    m_shapeActive = s.shapeActive;
    m_pageBreakNext = s.pageBreakNext;
    const auto empty = [](const ParaOut &p) { return p.items.empty() && p.list < 0; };
    while (!s.paras.empty() && empty(s.paras.back()))
        s.paras.pop_back();
    size_t first = 0;
    while (first < s.paras.size() && empty(s.paras[first]))
        ++first;
    if (first == s.paras.size())
        return;

    if (s.kind == SideKind::HeaderFooter && m_sides.empty()) {
        // kept aside with the document for writing back; a later section's
        // header of the same kind does not replace the first
        if (RtfHeaderFooter(m_doc, s.name))
            return;
        QTextDocument *hd = NewRtfHeaderFooter(m_doc, s.name);
        QTextCursor hc(hd);
        bool fresh = true;
        for (size_t i = first; i < s.paras.size(); ++i)
            insertPara(hc, fresh, s.paras[i]);
        return;
    }
    if (s.kind == SideKind::Note) {
        // notes follow the text, the first one set apart by some space
        if (m_notes.empty())
            s.paras[first].bf.setTopMargin(std::max<qreal>(s.paras[first].bf.topMargin(), 16));
        for (size_t i = first; i < s.paras.size(); ++i)
            m_notes.push_back(std::move(s.paras[i]));
        return;
    }
    // a text box (or a header inside a side text): after its anchor paragraph
    std::vector<ParaOut> &boxes = m_sides.empty() ? m_boxes : m_sides.back().boxes;
    for (size_t i = first; i < s.paras.size(); ++i)
        boxes.push_back(std::move(s.paras[i]));
}

void Reader::insertNotes()
{
    for (ParaOut &p : m_notes)
        insertPara(m_cursor, m_fresh, p);
    m_notes.clear();
}

// A stand-in for a picture this program cannot draw (metafiles): a light
// box with a cross, small and shared, shown at the picture's size.
QImage Reader::placeholder(double w, double h)
{
    const double scale = std::min(1.0, 96.0 / std::max({w, h, 1.0}));
    const int iw = std::clamp(int(w * scale), 8, 96), ih = std::clamp(int(h * scale), 8, 96);
    for (const auto &p : m_placeholders)
        if (p.first == std::make_pair(iw, ih))
            return p.second;
    QImage img(iw, ih, QImage::Format_RGB32);
    img.fill(qRgb(0xf0, 0xf0, 0xf0));
    const QRgb line = qRgb(0xa0, 0xa0, 0xa0);
    for (int x = 0; x < iw; ++x) {
        img.setPixel(x, 0, line);
        img.setPixel(x, ih - 1, line);
        const int y = int((long long)x * (ih - 1) / std::max(1, iw - 1));
        img.setPixel(x, y, line);
        img.setPixel(x, ih - 1 - y, line);
    }
    for (int y = 0; y < ih; ++y) {
        img.setPixel(0, y, line);
        img.setPixel(iw - 1, y, line);
    }
    if (m_placeholders.size() < 32)
        m_placeholders.emplace_back(std::make_pair(iw, ih), img);
    return img;
}

void Reader::endCell()
{
    endParagraph(true);
    m_cells.push_back(std::move(m_cell));
    m_cell = CellOut();
}

void Reader::endRow()
{
    flushRun();
    if (!m_para.items.empty())
        endCell();
    if (!m_cell.paras.empty()) {
        m_cells.push_back(std::move(m_cell));
        m_cell = CellOut();
    }
    m_inTable = true;
    RowOut r;
    r.cells = std::move(m_cells);
    if (!m_rowDefShared)
        m_rowDefShared = std::make_shared<const RowDef>(m_rowDef);
    r.def = m_rowDefShared;
    m_cells.clear();
    m_rows.push_back(std::move(r));
}

void Reader::insertPara(QTextCursor &c, bool &fresh, ParaOut &p)
{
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

void Reader::flushTable()
{
    flushRun();
    if (!m_cell.paras.empty() || !m_cells.empty())
        endRow();
    m_inTable = false;
    if (m_rows.empty())
        return;
    std::vector<RowOut> rows = std::move(m_rows);
    m_rows.clear();

    // Each row's cells with their left and right edges in twips.
    struct LCell
    {
        int x0, x1;
        CellOut *content;
        CellDef def;
        int col = 0, span = 1;
    };
    long long total = 0;
    for (const RowOut &row : rows)
        total += (long long)std::max(row.cells.size(), row.def->cells.size());
    if (total > m_cellBudget) {
        // Far more cells than any real text has: keep the text, drop the grid.
        fail(kErrorTooBig);
        for (RowOut &row : rows)
            for (CellOut &c : row.cells)
                for (ParaOut &p : c.paras)
                    insertPara(m_cursor, m_fresh, p);
        return;
    }
    std::vector<std::vector<LCell>> grid(rows.size());
    std::vector<int> edges;
    for (size_t r = 0; r < rows.size(); ++r) {
        RowOut &row = rows[r];
        const RowDef &rdef = *row.def;
        const int left = std::clamp(rdef.left, -31680, 31680);
        int prev = left;
        const size_t n = std::max(row.cells.size(), rdef.cells.size());
        std::vector<LCell> &lc = grid[r];
        for (size_t i = 0; i < n; ++i) {
            CellDef def;
            if (i < rdef.cells.size())
                def = rdef.cells[i];
            else
                def.cellx = prev + 1440;
            const int x = std::clamp(std::max(def.cellx, prev + 1), -31680, 200000);
            CellOut *content = i < row.cells.size() ? &row.cells[i] : nullptr;
            if ((def.hCont && !lc.empty()) || lc.size() >= size_t(kMaxColumns)) {
                LCell &last = lc.back();
                if (content && !content->paras.empty()) {
                    if (!last.content) {
                        last.content = content;
                    } else {
                        for (ParaOut &p : content->paras)
                            last.content->paras.push_back(std::move(p));
                    }
                }
                last.x1 = x;
                prev = x;
                continue;
            }
            lc.push_back({prev, x, content, def});
            prev = x;
        }
        if (lc.empty())
            continue;
        edges.push_back(lc.front().x0);
        for (const LCell &c : lc)
            edges.push_back(c.x1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    int cols = int(edges.size()) - 1;
    bool simple = cols < 1 || cols > kMaxColumns;
    if (simple) {
        cols = 1;
        for (const auto &lc : grid)
            cols = std::max(cols, int(lc.size()));
    }
    for (auto &lc : grid) {
        for (size_t i = 0; i < lc.size(); ++i) {
            LCell &c = lc[i];
            if (simple) {
                c.col = int(i);
                c.span = i + 1 == lc.size() ? cols - int(i) : 1;
            } else {
                c.col = int(std::lower_bound(edges.begin(), edges.end(), c.x0) - edges.begin());
                const int end = int(std::lower_bound(edges.begin(), edges.end(), c.x1) - edges.begin());
                c.span = std::max(1, end - c.col);
            }
        }
    }
    const int nrows = int(rows.size());
    if ((long long)nrows * cols > m_cellBudget) {
        // Far more cells than any real text has: keep the text, drop the grid.
        fail(kErrorTooBig);
        for (auto &lc : grid)
            for (LCell &c : lc)
                if (c.content)
                    for (ParaOut &p : c.content->paras)
                        insertPara(m_cursor, m_fresh, p);
        return;
    }
    m_cellBudget -= (long long)nrows * cols;

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    tf.setAlignment(Qt::AlignLeft);
    tf.setCellPadding(std::clamp(rows.front().def->gap, 0, 1440) / kTwipsPerPixel);
    if (!simple) {
        QList<QTextLength> widths;
        for (int i = 0; i < cols; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, (edges[size_t(i) + 1] - edges[size_t(i)]) / kTwipsPerPixel));
        tf.setColumnWidthConstraints(widths);
        if (edges.front() > 0)
            tf.setLeftMargin(edges.front() / kTwipsPerPixel);
    }
    QTextTable *table = m_cursor.insertTable(nrows, cols, tf);

    struct Span
    {
        int row, col, rows, cols;
    };
    std::vector<Span> spans;
    std::vector<int> vstart(size_t(cols), -1);
    for (int r = 0; r < nrows; ++r) {
        std::vector<bool> covered(size_t(cols), false);
        for (LCell &c : grid[size_t(r)]) {
            if (c.col >= cols)
                continue;
            c.span = std::min(c.span, cols - c.col);
            QTextTableCell cell = table->cellAt(r, c.col);
            // the cell's format lives on the mark of its first paragraph, so it
            // is set after the content
            if (c.content) {
                QTextCursor cc = cell.firstCursorPosition();
                bool fresh = true;
                for (ParaOut &p : c.content->paras)
                    insertPara(cc, fresh, p);
            }
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const auto side = [&](int i, auto setW, auto setS, auto setB) {
                const Border &b = c.def.border[i];
                if (b.style == 0) {
                    (cf.*setW)(0);
                    (cf.*setS)(QTextFrameFormat::BorderStyle_None);
                    return;
                }
                (cf.*setW)(std::clamp(b.width > 0 ? b.width : 15, 1, 300) / kTwipsPerPixel);
                QTextFrameFormat::BorderStyle st = QTextFrameFormat::BorderStyle_Solid;
                if (b.style == 2) st = QTextFrameFormat::BorderStyle_Double;
                if (b.style == 3) st = QTextFrameFormat::BorderStyle_Dotted;
                if (b.style == 4) st = QTextFrameFormat::BorderStyle_Dashed;
                (cf.*setS)(st);
                const QColor col = color(b.color);
                (cf.*setB)(QBrush(col.isValid() ? col : QColor(Qt::black)));
            };
            side(0, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setLeftBorderBrush);
            side(1, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setTopBorderBrush);
            side(2, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setRightBorderBrush);
            side(3, &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
            const QColor shade = color(c.def.shading);
            if (shade.isValid())
                cf.setBackground(shade);
            if (c.def.valign == 1)
                cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (c.def.valign == 2)
                cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
            cell.setFormat(cf);
            for (int k = c.col; k < c.col + c.span; ++k)
                covered[size_t(k)] = true;
            if (c.def.vCont && vstart[size_t(c.col)] >= 0) {
                Span &s = spans[size_t(vstart[size_t(c.col)])];
                if (s.col == c.col && s.row + s.rows == r)
                    s.rows += 1;
                continue;
            }
            if (c.span > 1 || c.def.vFirst) {
                spans.push_back({r, c.col, 1, c.span});
                vstart[size_t(c.col)] = c.def.vFirst ? int(spans.size()) - 1 : -1;
            } else {
                vstart[size_t(c.col)] = -1;
            }
        }
        for (int k = 0; k < cols; ++k)
            if (!covered[size_t(k)])
                vstart[size_t(k)] = -1;
    }
    for (const Span &s : spans)
        if (s.rows > 1 || s.cols > 1)
            table->mergeCells(s.row, s.col, s.rows, s.cols);

    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_fresh = true;
}

void Reader::startPicture()
{
    m_pict = Picture();
    m_pictActive = true;
}

void Reader::pictHex(const char *s, const char *e)
{
    if (!m_pictActive)
        return;
    QByteArray &d = m_pict.data;
    if (d.capacity() < d.size() + (e - s) / 2 + 1)
        d.reserve(std::max<qsizetype>(d.size() * 2, d.size() + (e - s) / 2 + 1));
    for (; s < e; ++s) {
        const char h = *s;
        int v;
        if (h >= '0' && h <= '9') v = h - '0';
        else if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
        else continue;
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            d.append(char(m_pict.nibble * 16 + v));
            m_pict.nibble = -1;
        }
    }
}

quint32 le32(const QByteArray &d, int at)
{
    return quint32(uchar(d[at])) | quint32(uchar(d[at + 1])) << 8 | quint32(uchar(d[at + 2])) << 16
        | quint32(uchar(d[at + 3])) << 24;
}

quint16 le16(const QByteArray &d, int at)
{
    return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8);
}

// A device-independent bitmap (header and bits, no file header) as an
// image; null when the data does not hold what its header promises.
QImage decodeDib(const QByteArray &d)
{
    if (d.size() < 12)
        return QImage();
    const quint32 hs = le32(d, 0);
    if (hs != 12 && hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124)
        return QImage();
    if (d.size() < int(hs))
        return QImage();
    long long w, h;
    int bits;
    quint32 compression = 0, used = 0;
    if (hs == 12) {
        w = le16(d, 4);
        h = qint16(le16(d, 6));
        bits = le16(d, 10);
    } else {
        w = qint32(le32(d, 4));
        h = qint32(le32(d, 8));
        bits = le16(d, 14);
        compression = le32(d, 16);
        used = le32(d, 32);
    }
    if (w <= 0 || h == 0 || w > 20000 || std::llabs(h) > 20000)
        return QImage();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QImage();
    if (compression != 0 && compression != 3)
        return QImage();
    const long long rowBytes = ((w * bits + 31) / 32) * 4;
    long long colors = used ? used : (bits <= 8 ? (1LL << bits) : 0);
    if (colors > 256)
        return QImage();
    const long long masks = (compression == 3 && hs == 40) ? 12 : 0;
    const long long offset = 14 + hs + masks + colors * (hs == 12 ? 3 : 4);
    if (offset - 14 + rowBytes * std::llabs(h) > d.size())
        return QImage();
    QByteArray file;
    file.reserve(d.size() + 14);
    const quint32 total = quint32(d.size() + 14);
    file.append("BM", 2);
    for (quint32 v : {total})
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    file.append(4, '\0');
    for (int i = 0; i < 4; ++i)
        file.append(char((quint32(offset) >> (8 * i)) & 0xff));
    file.append(d);
    return QImage::fromData(file, "BMP");
}

void Reader::finishPicture()
{
    m_pictActive = false;
    Picture pic = std::move(m_pict);
    m_pict = Picture();
    if (pic.kind == Picture::None)
        return;
    if (pic.kind == Picture::Other && pic.group.isEmpty())
        return; // cut off: nothing to show or keep
    QSize px;
    QString name;
    if (pic.kind == Picture::Other) {
        // metafiles and device bitmaps: a placeholder of the picture's size
        // that keeps the picture for saving
        px = QSize(pic.picw, pic.pich);
        if (px.isEmpty() && (pic.goalw <= 0 || pic.goalh <= 0))
            px = QSize(96, 96);
    } else if (pic.kind == Picture::Dib) {
        const QImage img = decodeDib(pic.data);
        if (img.isNull()) {
            fail(kErrorPicture);
            return;
        }
        px = img.size();
        name = AddRtfPicture(m_doc, img);
    } else {
        QBuffer buf(&pic.data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        reader.setDecideFormatFromContent(true);
        const QByteArray fmt = reader.format();
        px = reader.size();
        if ((fmt != "png" && fmt != "jpeg") || !px.isValid() || px.isEmpty() || px.width() > 30000
            || px.height() > 30000) {
            fail(kErrorPicture);
            return;
        }
        buf.close();
        name = AddRtfPicture(m_doc, pic.data);
    }
    const auto size = [](int goal, int pixels, int scale) {
        long long tw = goal > 0 ? goal : (long long)pixels * 15;
        tw = tw * std::clamp(scale, 1, 10000) / 100;
        return std::clamp<double>(tw / kTwipsPerPixel, 1.0, 20000.0);
    };
    QTextImageFormat f;
    f.setWidth(size(pic.goalw, px.width(), pic.scalex));
    f.setHeight(size(pic.goalh, px.height(), pic.scaley));
    if (pic.kind == Picture::Other) {
        name = AddRtfPicture(m_doc, placeholder(f.width(), f.height()));
        f.setProperty(RtfPictureDataProperty, pic.group);
    }
    f.setName(name);
    if (m_shapeActive && !m_shape.background) {
        m_shape.picture = f;
        m_shape.hasPicture = true;
        return;
    }
    if (g().dest == Dest::Normal || g().dest == Dest::Pict) {
        flushRun();
        m_para.items.push_back({QString(), f, true});
    }
}

void Reader::finishShape()
{
    m_shapeActive = false;
    if (m_shape.background) {
        if (m_shape.fillColor >= 0) {
            const long long v = m_shape.fillColor;
            m_page.pageColor = QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
        }
        return;
    }
    if (!m_shape.hasPicture)
        return;
    QTextImageFormat f = m_shape.picture;
    // the shape's extent is the displayed size when the picture has no goal size
    const int w = m_shape.right - m_shape.left, h = m_shape.bottom - m_shape.top;
    if (w > 0 && h > 0) {
        f.setWidth(std::min(w / kTwipsPerPixel, 20000.0));
        f.setHeight(std::min(h / kTwipsPerPixel, 20000.0));
    }
    // A shape that sits wholly above its anchor line stands in the line as a
    // character (this is how LibreOffice writes in-line pictures).
    const bool inLine = m_shape.top < 0 && m_shape.bottom <= 0;
    if (!inLine) {
        f.setProperty(RtfPictureAnchorProperty, int(RtfAnchorLeftMargin));
        if (m_shape.left)
            f.setProperty(RtfPictureOffsetXProperty, m_shape.left);
        if (m_shape.top)
            f.setProperty(RtfPictureOffsetYProperty, m_shape.top);
    }
    flushRun();
    m_para.items.push_back({QString(), f, true});
}

void Reader::startField()
{
    g().field = int(m_fields.size());
    m_fields.push_back(Field());
}

void Reader::startFieldResult()
{
    const int fi = g().field;
    g().dest = Dest::Normal;
    if (fi < 0)
        return;
    // HYPERLINK "address" [\l "bookmark"] and similar switches
    const QString inst = m_fields[size_t(fi)].inst;
    QStringList args;
    QString cur;
    bool quoted = false, any = false;
    for (QChar ch : inst) {
        if (ch == u'"') {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (ch.isSpace() && !quoted) {
            if (any)
                args.append(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += ch;
        any = true;
    }
    if (any)
        args.append(cur);
    if (args.isEmpty() || args.first().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return;
    QString url, mark;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a.startsWith(u'\\')) {
            if (a.compare(QLatin1String("\\l"), Qt::CaseInsensitive) == 0 && i + 1 < args.size())
                mark = args.at(++i);
            else if (a.size() == 2 && QStringLiteral("mnot").contains(a.at(1).toLower()) && i + 1 < args.size()
                     && a.at(1).toLower() != u'h')
                ++i;
            continue;
        }
        if (url.isEmpty())
            url = a;
    }
    if (!mark.isEmpty())
        url += u'#' + mark;
    if (url.isEmpty())
        return;
    m_links.push_back(url);
    g().chr.link = int(m_links.size()) - 1;
}

void Reader::finishListLevel()
{
    flushBytes();
    m_curLevels.push_back(m_curLevel);
    m_curLevel = LevelDef();
}

void Reader::finishList()
{
    if (m_curListId != 0 && m_curLevels.size() <= 9)
        m_listDefs[m_curListId] = m_curLevels;
    m_curLevels.clear();
    m_curListId = 0;
}

void Reader::handleWord(Word w, std::string_view name, bool hasParam, int param)
{
    Q_UNUSED(name);
    Group &st = g();
    Chr &c = st.chr;
    Para &p = st.para;
    const int on = hasParam ? param : 1;
    if (w >= W_trowd && w <= W_trgaph) {
        // a row definition belongs to the text: inside a picture, a font table
        // or any other destination it is data of that destination
        if (st.dest != Dest::Normal)
            return;
        m_rowDefShared.reset(); // rows read from now on get a definition of their own
    }
    switch (w) {
    // destinations
    case W_rtf: break;
    case W_fonttbl: st.dest = Dest::FontTable; m_fontEntry = -1; m_fontName.clear(); break;
    case W_colortbl: st.dest = Dest::ColorTable; break;
    case W_docvar: st.dest = Dest::DocVar; m_docVarParts.clear(); break;
    case W_pict:
        if (st.dest == Dest::Normal || st.dest == Dest::Sv || st.dest == Dest::Shp || st.dest == Dest::ShpInst) {
            if (st.dest != Dest::Normal && !(m_shapeActive && m_shape.sn.trimmed() == QLatin1String("pib"))) {
                st.dest = Dest::Skip;
                skipGroupRest();
                break;
            }
            flushRun();
            st.dest = Dest::Pict;
            startPicture();
            m_pictWord = m_wordStart;
        } else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_field:
        if (st.dest == Dest::Normal)
            startField();
        break;
    case W_fldinst:
        st.dest = st.field >= 0 ? Dest::FldInst : Dest::Skip;
        if (st.dest == Dest::Skip)
            skipGroupRest();
        break;
    case W_fldrslt:
        if (st.dest == Dest::Normal) {
            startFieldResult();
        } else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_listtable: st.dest = Dest::ListTable; break;
    case W_list:
        if (st.dest == Dest::ListTable) {
            st.dest = Dest::List;
            m_curLevels.clear();
            m_curListId = 0;
        }
        break;
    case W_listlevel:
        if (st.dest == Dest::List) {
            st.dest = Dest::ListLevel;
            m_curLevel = LevelDef();
        }
        break;
    case W_leveltext:
        if (st.dest == Dest::ListLevel)
            st.dest = Dest::LevelText;
        break;
    case W_listoverridetable: st.dest = Dest::ListOverrideTable; break;
    case W_listoverride:
        if (st.dest == Dest::ListOverrideTable) {
            st.dest = Dest::ListOverride;
            m_curOverrideList = 0;
            m_curOverrideLs = -1;
        }
        break;
    case W_pn:
        if (st.dest == Dest::Normal) {
            st.dest = Dest::Pn;
            // the \pn group sets the numbering of the paragraph it is in
            if (m_stack.size() >= 2) {
                Para &outer = m_stack[m_stack.size() - 2].para;
                outer.pnKind = QTextListFormat::ListDisc;
                outer.pnLevel = 0;
            }
        } else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_pntxtb:
    case W_pntxta:
        st.dest = Dest::Skip;
        skipGroupRest();
        break;
    case W_shp:
        if (st.dest == Dest::Normal || st.dest == Dest::Background || st.dest == Dest::ShpGrp) {
            m_shape = Shape();
            m_shape.background = st.dest == Dest::Background;
            m_shapeActive = true;
            st.dest = Dest::Shp;
        } else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_shpinst:
        if (st.dest == Dest::Shp)
            st.dest = Dest::ShpInst;
        break;
    case W_sp:
        if (st.dest == Dest::ShpInst && m_shapeActive) {
            st.dest = Dest::Sp;
            m_shape.sn.clear();
            m_shape.sv.clear();
        }
        break;
    case W_sn:
        if (st.dest == Dest::Sp)
            st.dest = Dest::Sn;
        break;
    case W_sv:
        if (st.dest == Dest::Sp)
            st.dest = Dest::Sv;
        break;
    case W_shppict: break; // its \pict is an ordinary in-line picture
    case W_background:
        st.dest = Dest::Background;
        m_backgroundDest = true;
        break;
    case W_userprops: st.dest = Dest::UserProps; break;
    case W_propname:
        if (st.dest == Dest::UserProps) {
            st.dest = Dest::PropName;
            m_propName.clear();
        }
        break;
    case W_staticval:
        if (st.dest == Dest::UserProps) {
            st.dest = Dest::StaticVal;
            m_propValue.clear();
        }
        break;
    case W_object:
    case W_result:
        break;
    case W_skipdest:
        st.dest = Dest::Skip;
        skipGroupRest();
        break;
    case W_footnote:
        if (st.dest == Dest::Normal) {
            ++m_noteCount;
            startSide(SideKind::Note);
        } else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_hdrftr:
        if (st.dest == Dest::Normal)
            startSide(SideKind::HeaderFooter, QString::fromLatin1(name.data(), qsizetype(name.size())));
        else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_shptxt:
        if (st.dest == Dest::ShpInst && m_shapeActive && !m_shape.background)
            startSide(SideKind::Box);
        else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_dptxbxtext:
        if (st.dest == Dest::DrawObj)
            startSide(SideKind::Box);
        else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_shpgrp:
    case W_do:
        if (st.dest == Dest::Normal || (w == W_shpgrp && st.dest == Dest::ShpGrp)) {
            flushRun();
            st.dest = w == W_do ? Dest::DrawObj : Dest::ShpGrp;
        } else {
            st.dest = Dest::Skip;
            skipGroupRest();
        }
        break;
    case W_chftn:
        if (st.dest == Dest::Normal) {
            // the number of the note: in the text before the note's own group
            const Chr saved = c;
            c.valign = 1;
            addText(QString::number(inNote() ? m_noteCount : m_noteCount + 1));
            g().chr = saved;
        }
        break;
    case W_titlepg: m_titlePage = on != 0; break;
    case W_facingp: m_facingPages = on != 0; break;

    // document
    case W_ansicpg:
        if (param > 0)
            m_ansiCp = param;
        break;
    case W_deff:
        m_deff = param;
        if (m_stack.size() <= 2)
            c.font = param;
        break;
    case W_paperw: m_page.paperWidth = std::clamp(param, 1440, 31680 * 2); break;
    case W_paperh: m_page.paperHeight = std::clamp(param, 1440, 31680 * 2); break;
    case W_margl: m_page.marginLeft = std::clamp(param, 0, 31680); break;
    case W_margr: m_page.marginRight = std::clamp(param, 0, 31680); break;
    case W_margt: m_page.marginTop = std::clamp(param, 0, 31680); break;
    case W_margb: m_page.marginBottom = std::clamp(param, 0, 31680); break;
    case W_uc: st.uc = std::clamp(param, 0, 10); break;
    case W_u:
        flushBytes();
        addUnicode(param);
        m_ucSkip = st.uc;
        break;
    case W_bin: {
        const long long n = std::max(0, param);
        const long long avail = m_end - m_p;
        if (n > avail)
            fail(kErrorTruncated);
        const int take = int(std::min(n, avail));
        if (st.dest == Dest::Pict && m_pictActive)
            m_pict.data.append(m_p, take);
        m_p += take;
        break;
    }

    // characters
    case W_plain: {
        const int link = c.link;
        c = Chr();
        c.font = m_deff;
        c.link = link;
        break;
    }
    case W_f:
        if (st.dest == Dest::FontTable) {
            flushBytes();
            if (m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty() && m_fonts[m_fontEntry].name.isEmpty())
                m_fonts[m_fontEntry].name = m_fontName.trimmed();
            m_fontName.clear();
            if (m_fonts.size() < 4096 || m_fonts.count(param)) {
                m_fontEntry = param;
                m_fonts[param];
            } else {
                m_fontEntry = -1;
            }
        } else {
            c.font = param;
        }
        break;
    case W_fcharset:
        if (st.dest == Dest::FontTable && m_fontEntry >= 0 && m_fonts[m_fontEntry].codepage == 0) {
            const int cp = rtfcp::codepageOfCharset(param);
            m_fonts[m_fontEntry].codepage = param == 0 ? 0 : cp; // ANSI follows \ansicpg
        }
        break;
    case W_cpg:
        if (st.dest == Dest::FontTable && m_fontEntry >= 0 && param > 0)
            m_fonts[m_fontEntry].codepage = param;
        break;
    case W_fs: c.halfPoints = param > 0 ? std::clamp(param, 2, 3276) : 24; break;
    case W_b: c.bold = on != 0; break;
    case W_i: c.italic = on != 0; break;
    case W_ul: c.underline = on ? 1 : 0; break;
    case W_uld: c.underline = on ? 2 : 0; break;
    case W_uldash: c.underline = on ? 3 : 0; break;
    case W_ulwave: c.underline = on ? 4 : 0; break;
    case W_ulnone: c.underline = 0; break;
    case W_strike: c.strike = on != 0; break;
    case W_cf: c.fore = std::max(0, param); break;
    case W_cb:
    case W_chcbpat:
    case W_highlight: c.back = std::max(0, param); break;
    case W_super: c.valign = 1; break;
    case W_sub: c.valign = 2; break;
    case W_nosupersub: c.valign = 0; break;
    case W_up: c.valign = on ? 3 : (c.valign == 3 ? 0 : c.valign); break;
    case W_dn: c.valign = on ? 4 : (c.valign == 4 ? 0 : c.valign); break;

    // paragraphs
    case W_pard: p = Para(); break;
    case W_ql: p.align = 0; break;
    case W_qc: p.align = 1; break;
    case W_qr: p.align = 2; break;
    case W_qj: p.align = 3; break;
    case W_li: p.li = std::clamp(param, -31680, 31680); break;
    case W_ri: p.ri = std::clamp(param, -31680, 31680); break;
    case W_fi: p.fi = std::clamp(param, -31680, 31680); break;
    case W_sb: p.sb = std::clamp(param, 0, 31680); break;
    case W_sa: p.sa = std::clamp(param, 0, 31680); break;
    case W_sl: p.sl = std::clamp(param, -31680, 31680); break;
    case W_slmult: p.slmult = on != 0; break;
    case W_intbl: p.intbl = true; break;
    case W_ls:
        if (st.dest == Dest::ListOverride)
            m_curOverrideLs = std::max(0, param);
        else
            p.ls = std::max(0, param);
        break;
    case W_ilvl: p.ilvl = std::clamp(param, 0, 8); break;
    case W_pagebb: p.pagebb = on != 0; break;

    // breaks and special characters
    case W_par:
        if (st.dest == Dest::Normal)
            endParagraph(false);
        break;
    case W_line: addChar(0x2028); break;
    case W_tab: addChar(u'\t'); break;
    case W_page:
        if (st.dest == Dest::Normal && m_sides.empty()) {
            if (!m_para.items.empty() || m_runHas)
                endParagraph(false);
            m_pageBreakNext = true;
        }
        break;
    case W_cell:
        if (st.dest == Dest::Normal) {
            if (m_sides.empty())
                endCell();
            else
                endParagraph(false);
        }
        break;
    case W_row:
        if (st.dest == Dest::Normal && m_sides.empty())
            endRow();
        break;
    case W_nestcell:
    case W_nestrow:
        if (st.dest == Dest::Normal && (w == W_nestcell || m_sides.empty()))
            endParagraph(m_sides.empty());
        break;
    case W_emdash: addChar(0x2014); break;
    case W_endash: addChar(0x2013); break;
    case W_bullet: addChar(0x2022); break;
    case W_lquote: addChar(0x2018); break;
    case W_rquote: addChar(0x2019); break;
    case W_ldblquote: addChar(0x201C); break;
    case W_rdblquote: addChar(0x201D); break;
    case W_emspace: addChar(0x2003); break;
    case W_enspace: addChar(0x2002); break;
    case W_zwj: addChar(0x200D); break;
    case W_zwnj: addChar(0x200C); break;

    // colours
    case W_red: m_red = std::clamp(param, 0, 255); m_colorSet = true; break;
    case W_green: m_green = std::clamp(param, 0, 255); m_colorSet = true; break;
    case W_blue: m_blue = std::clamp(param, 0, 255); m_colorSet = true; break;

    // tables
    case W_trowd:
        m_rowDef = RowDef();
        m_borderTarget = -1;
        break;
    case W_cellx:
        m_rowDef.pending.cellx = std::clamp(param, -31680, 200000);
        if (m_rowDef.cells.size() < size_t(kMaxColumns) * 4)
            m_rowDef.cells.push_back(m_rowDef.pending);
        m_rowDef.pending = CellDef();
        m_borderTarget = -1;
        break;
    case W_clmgf: m_rowDef.pending.hFirst = true; break;
    case W_clmrg: m_rowDef.pending.hCont = true; break;
    case W_clvmgf: m_rowDef.pending.vFirst = true; break;
    case W_clvmrg: m_rowDef.pending.vCont = true; break;
    case W_clbrdrl: m_borderTarget = 0; m_rowDef.pending.border[0] = Border(); break;
    case W_clbrdrt: m_borderTarget = 1; m_rowDef.pending.border[1] = Border(); break;
    case W_clbrdrr: m_borderTarget = 2; m_rowDef.pending.border[2] = Border(); break;
    case W_clbrdrb: m_borderTarget = 3; m_rowDef.pending.border[3] = Border(); break;
    case W_otherbrdr: m_borderTarget = -1; break;
    case W_brdrs:
    case W_brdrdb:
    case W_brdrdot:
    case W_brdrdash:
    case W_brdrnone:
        if (m_borderTarget >= 0) {
            Border &b = m_rowDef.pending.border[m_borderTarget];
            b.style = w == W_brdrs ? 1 : w == W_brdrdb ? 2 : w == W_brdrdot ? 3 : w == W_brdrdash ? 4 : 0;
        }
        break;
    case W_brdrw:
        if (m_borderTarget >= 0)
            m_rowDef.pending.border[m_borderTarget].width = std::clamp(param, 0, 300);
        break;
    case W_brdrcf:
        if (m_borderTarget >= 0)
            m_rowDef.pending.border[m_borderTarget].color = std::max(0, param);
        break;
    case W_clcbpat: m_rowDef.pending.shading = std::max(0, param); break;
    case W_clvertalt: m_rowDef.pending.valign = 0; break;
    case W_clvertalc: m_rowDef.pending.valign = 1; break;
    case W_clvertalb: m_rowDef.pending.valign = 2; break;
    case W_trleft: m_rowDef.left = std::clamp(param, -31680, 31680); break;
    case W_trgaph: m_rowDef.gap = std::clamp(param, 0, 1440); break;

    // pictures and shapes
    case W_pngblip: if (st.dest == Dest::Pict) m_pict.kind = Picture::Png; break;
    case W_jpegblip: if (st.dest == Dest::Pict) m_pict.kind = Picture::Jpeg; break;
    case W_dibitmap: if (st.dest == Dest::Pict) m_pict.kind = Picture::Dib; break;
    case W_otherpict: if (st.dest == Dest::Pict) m_pict.kind = Picture::Other; break;
    case W_picw: m_pict.picw = std::clamp(param, 0, 1000000); break;
    case W_pich: m_pict.pich = std::clamp(param, 0, 1000000); break;
    case W_picwgoal: m_pict.goalw = std::clamp(param, 0, 300000); break;
    case W_pichgoal: m_pict.goalh = std::clamp(param, 0, 300000); break;
    case W_picscalex: m_pict.scalex = param; break;
    case W_picscaley: m_pict.scaley = param; break;
    case W_shpleft: if (m_shapeActive) m_shape.left = std::clamp(param, -300000, 300000); break;
    case W_shptop: if (m_shapeActive) m_shape.top = std::clamp(param, -300000, 300000); break;
    case W_shpright: if (m_shapeActive) m_shape.right = std::clamp(param, -300000, 300000); break;
    case W_shpbottom: if (m_shapeActive) m_shape.bottom = std::clamp(param, -300000, 300000); break;

    // lists
    case W_listid:
        if (st.dest == Dest::List)
            m_curListId = param;
        else if (st.dest == Dest::ListOverride)
            m_curOverrideList = param;
        break;
    case W_levelnfc:
        if (st.dest == Dest::ListLevel)
            m_curLevel.nfc = param;
        break;
    case W_pnlvl:
    case W_pnlvlblt:
    case W_pnlvlbody:
    case W_pndec:
    case W_pnucltr:
    case W_pnlcltr:
    case W_pnucrm:
    case W_pnlcrm:
        if (st.dest == Dest::Pn && m_stack.size() >= 2) {
            Para &outer = m_stack[m_stack.size() - 2].para;
            switch (w) {
            case W_pnlvl: outer.pnLevel = std::clamp(param - 1, 0, 8); break;
            case W_pnlvlblt: outer.pnKind = QTextListFormat::ListDisc; break;
            case W_pnlvlbody: outer.pnKind = QTextListFormat::ListDecimal; break;
            case W_pndec: outer.pnKind = QTextListFormat::ListDecimal; break;
            case W_pnucltr: outer.pnKind = QTextListFormat::ListUpperAlpha; break;
            case W_pnlcltr: outer.pnKind = QTextListFormat::ListLowerAlpha; break;
            case W_pnucrm: outer.pnKind = QTextListFormat::ListUpperRoman; break;
            case W_pnlcrm: outer.pnKind = QTextListFormat::ListLowerRoman; break;
            default: break;
            }
        }
        break;
    case W_unknown:
    default:
        break;
    }
}

} // namespace

RtfReadResult ReadRtf(const QByteArray &data, QTextDocument *doc)
{
    if (!doc)
        return {false, QStringLiteral("Ik kan deze tekst niet lezen.")};
    Reader r(data, doc);
    return r.run();
}
