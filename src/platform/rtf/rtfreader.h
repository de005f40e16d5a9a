#pragma once
// The RTF reader's state, shared by its sources in this folder only (the
// interface for everyone else is rtf.h): a single pass over the tokens with
// a stack of group states. Running text goes straight into the document
// paragraph by paragraph; table rows are gathered until the table ends,
// because the column grid of a table is the union of the cell edges of all
// its rows.
#include "platform/rtf/rtf.h"
#include "platform/rtf/rtftokenizer.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class QTextTable;

namespace rtfread {

constexpr int kMaxDepth = 800;          // deeper groups share the deepest state
constexpr int kMaxColumns = 63;         // as many as Word allows
constexpr int kMaxCellsBase = 20000;    // table cells allowed besides one per 8 input bytes
constexpr int kMaxDocVarParts = 2;
constexpr qreal kTwipsPerPixel = 15.0;

inline const QString kErrorDamaged = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Een deel van het bestand is beschadigd.");
inline const QString kErrorTruncated = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Het bestand houdt te vroeg op.");
inline const QString kErrorPicture = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Een plaatje in de tekst is beschadigd.");
inline const QString kErrorNotRtf = QStringLiteral("Ik kan deze tekst niet lezen. Het bestand is geen RTF-tekst.");
inline const QString kErrorTooBig = QStringLiteral("Ik kan deze tekst niet helemaal lezen. Een tabel is te groot.");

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

// A table's cells placed on its column grid.
struct TableCell
{
    int x0, x1; // left and right edge in twips
    CellOut *content;
    CellDef def;
    int col = 0, span = 1;
};

struct TableGrid
{
    std::vector<std::vector<TableCell>> rows;
    std::vector<int> edges; // every cell edge of every row, sorted, once each
    int cols = 0;
    bool simple = false; // no usable edges: cells side by side, the last one filling the row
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

// A control word as the handlers see it.
struct WordCall
{
    std::string_view name;
    bool hasParam = false;
    int param = 0;
    int arg = 0; // what the word table gives a handler shared by several words
    // a switch word: on without a parameter or with one other than 0
    int on() const { return hasParam ? param : 1; }
};

class Reader
{
public:
    Reader(const QByteArray &data, QTextDocument *doc)
        : m_data(data.constData()), m_end(data.constData() + data.size()),
          m_tok(m_data, m_end), m_doc(doc), m_cursor(doc)
    {
        m_cellBudget = kMaxCellsBase + data.size() / 8;
    }

    RtfReadResult run();

    using WordHandler = void (Reader::*)(const WordCall &);

private:
    // tokens and groups (rtfreader.cpp)
    void parse();
    void text(std::string_view chars);
    void plainText(std::string_view chars);
    void controlWord(const RtfToken &t);
    void controlSymbol(char c);
    void hexByte(int b);
    void skipGroupRest() { m_tok.skipGroupRest(); }
    void skipDestination();
    void pushGroup(const char *start);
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

    // paragraphs
    void flushRun();
    QTextCharFormat charFormat(const Chr &c);
    QTextBlockFormat blockFormat(const Para &p) const;
    int listFor(const Para &p);
    void endParagraph(bool cellEnd) { finishParagraph(g(), cellEnd); }
    void finishParagraph(const Group &grp, bool cellEnd);
    void placeBoxes(std::vector<ParaOut> &into);
    bool isListLs(const Para &p) const { return p.ls > 0 || (p.ls == 0 && m_overrides.count(0)); }
    void insertPara(QTextCursor &c, bool &fresh, ParaOut &p);
    QColor color(int idx) const;

    // tables (rtftables.cpp)
    void endCell();
    void endRow();
    void flushTable();
    bool tableTooBig(std::vector<RowOut> &rows);
    TableGrid placeCells(std::vector<RowOut> &rows) const;
    void placeColumns(TableGrid &grid) const;
    void insertCellTexts(TableGrid &grid);
    QTextTableFormat tableFormat(const TableGrid &grid, const RowOut &first) const;
    void fillTable(QTextTable *table, TableGrid &grid);
    QTextTableCellFormat cellFormat(QTextTableCellFormat cf, const CellDef &def) const;

    // pictures and shapes (rtfpicturereader.cpp)
    void startPicture();
    void endPictureGroup(const Group &ended);
    void finishPicture();
    void pictHex(std::string_view chars);
    QImage placeholder(double w, double h);
    void endShapeProperty();
    void finishShape();

    // fields and lists
    void startField();
    void startFieldResult();
    void finishListLevel();
    void finishList();

    // side texts: footnotes, text boxes, headers and footers
    enum class SideKind : quint8 { Note, Box, HeaderFooter };
    void startSide(SideKind kind, const QString &name = QString());
    void endSide(const Group &ended);
    void insertNotes();
    bool inNote() const;

    // control word handlers, by what they set; the word table
    // (rtfwords.cpp) names the handler of each word
    struct WordDef;
    static const WordDef *findWord(std::string_view name);
    // destinations (rtfdestinations.cpp)
    void onFontTable(const WordCall &);
    void onColorTable(const WordCall &);
    void onDocVar(const WordCall &);
    void onField(const WordCall &);
    void onFieldInstruction(const WordCall &);
    void onFieldResult(const WordCall &);
    void onListTable(const WordCall &);
    void onList(const WordCall &);
    void onListLevel(const WordCall &);
    void onLevelText(const WordCall &);
    void onListOverrideTable(const WordCall &);
    void onListOverride(const WordCall &);
    void onPn(const WordCall &);
    void onBackground(const WordCall &);
    void onUserProps(const WordCall &);
    void onPropName(const WordCall &);
    void onStaticVal(const WordCall &);
    void onSkipDestination(const WordCall &);
    void onFootnote(const WordCall &);
    void onHeaderFooter(const WordCall &);
    void onShapeText(const WordCall &);
    void onDrawingText(const WordCall &);
    void onShapeGroup(const WordCall &);
    void onDrawingObject(const WordCall &);
    // document, section and page (rtfwords.cpp)
    void onTitlePage(const WordCall &);
    void onFacingPages(const WordCall &);
    void onAnsiCodepage(const WordCall &);
    void onDefaultFont(const WordCall &);
    void onPageSize(const WordCall &);
    void onUnicodeSkip(const WordCall &);
    void onUnicode(const WordCall &);
    void onBinary(const WordCall &);
    // characters
    void onPlain(const WordCall &);
    void onFont(const WordCall &);
    void onFontCharset(const WordCall &);
    void onFontCodepage(const WordCall &);
    void onFontSize(const WordCall &);
    void onBold(const WordCall &);
    void onItalic(const WordCall &);
    void onUnderline(const WordCall &);
    void onStrike(const WordCall &);
    void onForeground(const WordCall &);
    void onBackgroundColor(const WordCall &);
    void onVerticalAlign(const WordCall &);
    void onRaise(const WordCall &);
    void onNoteMark(const WordCall &);
    // paragraphs
    void onParagraphDefault(const WordCall &);
    void onAlign(const WordCall &);
    void onIndent(const WordCall &);
    void onSpacing(const WordCall &);
    void onLineSpacing(const WordCall &);
    void onLineMultiple(const WordCall &);
    void onInTable(const WordCall &);
    void onListNumber(const WordCall &);
    void onListLevelNumber(const WordCall &);
    void onPageBreakBefore(const WordCall &);
    // breaks and special characters
    void onPar(const WordCall &);
    void onChar(const WordCall &);
    void onPage(const WordCall &);
    void onCell(const WordCall &);
    void onRow(const WordCall &);
    void onNestCell(const WordCall &);
    void onNestRow(const WordCall &);
    // colour table
    void onColorComponent(const WordCall &);
    // lists
    void onListId(const WordCall &);
    void onLevelNumberFormat(const WordCall &);
    void onPnLevel(const WordCall &);
    void onPnKind(const WordCall &);
    // table definitions (rtftables.cpp)
    void onRowDefault(const WordCall &);
    void onCellEdge(const WordCall &);
    void onCellMerge(const WordCall &);
    void onCellBorder(const WordCall &);
    void onOtherBorder(const WordCall &);
    void onBorderStyle(const WordCall &);
    void onBorderWidth(const WordCall &);
    void onBorderColor(const WordCall &);
    void onCellShading(const WordCall &);
    void onCellVerticalAlign(const WordCall &);
    void onRowLeft(const WordCall &);
    void onRowGap(const WordCall &);
    // pictures and shapes (rtfpicturereader.cpp)
    void onPict(const WordCall &);
    void onPictureKind(const WordCall &);
    void onPictureSize(const WordCall &);
    void onShape(const WordCall &);
    void onShapeInstance(const WordCall &);
    void onShapeProperty(const WordCall &);
    void onShapePropertyName(const WordCall &);
    void onShapePropertyValue(const WordCall &);
    void onShapeEdge(const WordCall &);

    void fail(const QString &message)
    {
        if (m_complete) {
            m_complete = false;
            m_error = message;
        }
    }

    Group &g() { return m_stack.back(); }
    // the group around the current one
    Group *outer() { return m_stack.size() >= 2 ? &m_stack[m_stack.size() - 2] : nullptr; }

    const char *m_data;
    const char *m_end;
    RtfTokenizer m_tok;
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

} // namespace rtfread
