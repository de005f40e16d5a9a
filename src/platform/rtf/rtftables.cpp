// Tables of the RTF reader: row definitions, cells and rows as read, and the
// QTextTable made of a finished table, whose column grid is the union of
// the cell edges of all its rows.
#include "platform/rtf/rtfreader.h"

#include <QTextTable>

#include <algorithm>

namespace rtfread {

// --- row definitions --------------------------------------------------------

void Reader::onRowDefault(const WordCall &)
{
    // The cells gathered so far go too, and a border side chosen earlier no longer applies, so the
    // next row definition starts from defaults.
    m_rowDef = RowDef();
    m_borderTarget = -1;
}

// Cell properties come before the edge that closes the cell: the handlers below fill
// m_rowDef.pending, and this one appends it as a finished cell and starts an empty one.
void Reader::onCellEdge(const WordCall &w)
{
    // The clamp also keeps sums such as prev + 1440 in placeCells far from integer overflow.
    m_rowDef.pending.cellx = std::clamp(w.param, -31680, 200000);
    if (m_rowDef.cells.size() < size_t(kMaxColumns) * 4)
        m_rowDef.cells.push_back(m_rowDef.pending);
    // Reset even when the list is full at 63 * 4 = 252 definitions, so that the properties of a
    // dropped cell do not leak into a later one.
    m_rowDef.pending = CellDef();
    m_borderTarget = -1;
}

// arg: 0 first of merged cells, 1 merged with the one before, 2 first of
// vertically merged cells, 3 merged with the one above
void Reader::onCellMerge(const WordCall &w)
{
    CellDef &c = m_rowDef.pending;
    switch (w.arg) {
    case 0: c.hFirst = true; break;
    case 1: c.hCont = true; break;
    case 2: c.vFirst = true; break;
    default: c.vCont = true; break;
    }
}

// arg: the side, 0 left, 1 top, 2 right, 3 bottom
void Reader::onCellBorder(const WordCall &w)
{
    // The style, width and colour words name no side themselves; they go to the side remembered
    // here. The value indexes border[4], so it must stay within 0 to 3 or be -1 for none.
    m_borderTarget = w.arg;
    m_rowDef.pending.border[w.arg] = Border();
}

// For borders that are not kept: with the target at -1, the style, width and colour words that
// follow are ignored instead of changing the cell side named last.
void Reader::onOtherBorder(const WordCall &)
{
    m_borderTarget = -1;
}

// arg: the Border style
void Reader::onBorderStyle(const WordCall &w)
{
    if (m_borderTarget >= 0)
        m_rowDef.pending.border[m_borderTarget].style = w.arg;
}

void Reader::onBorderWidth(const WordCall &w)
{
    if (m_borderTarget >= 0)
        m_rowDef.pending.border[m_borderTarget].width = std::clamp(w.param, 0, 300);
}

void Reader::onBorderColor(const WordCall &w)
{
    if (m_borderTarget >= 0)
        m_rowDef.pending.border[m_borderTarget].color = std::max(0, w.param);
}

void Reader::onCellShading(const WordCall &w)
{
    m_rowDef.pending.shading = std::max(0, w.param);
}

void Reader::onCellVerticalAlign(const WordCall &w)
{
    m_rowDef.pending.valign = w.arg;
}

void Reader::onRowLeft(const WordCall &w)
{
    m_rowDef.left = std::clamp(w.param, -31680, 31680);
}

void Reader::onRowGap(const WordCall &w)
{
    m_rowDef.gap = std::clamp(w.param, 0, 1440);
}

// --- cells and rows -----------------------------------------------------------

void Reader::endCell()
{
    // The paragraph must be ended before m_cell is moved away, or its text would miss the cell it
    // belongs to.
    endParagraph(true);
    m_cells.push_back(std::move(m_cell));
    m_cell = CellOut();
}

void Reader::endRow()
{
    // The pending run has to be flushed before m_para.items is tested. Text after the last cell
    // mark then becomes a cell of its own instead of getting lost.
    flushRun();
    if (!m_para.items.empty())
        endCell();
    // Finished paragraphs without a cell mark also form a last cell. If endCell ran just above,
    // m_cell is empty again and nothing is added twice.
    if (!m_cell.paras.empty()) {
        m_cells.push_back(std::move(m_cell));
        m_cell = CellOut();
    }
    m_inTable = true;
    RowOut r;
    r.cells = std::move(m_cells);
    // The copy is made only when none is held, so successive rows can share one RowDef. A change
    // in m_rowDef reaches later rows only once m_rowDefShared has been reset.
    if (!m_rowDefShared)
        m_rowDefShared = std::make_shared<const RowDef>(m_rowDef);
    r.def = m_rowDefShared;
    m_cells.clear();
    m_rows.push_back(std::move(r));
}

// --- the finished table ----------------------------------------------------

void Reader::flushTable()
{
    // Cells left without a row end still become a last row, so a table that breaks off keeps its
    // text.
    flushRun();
    if (!m_cell.paras.empty() || !m_cells.empty())
        endRow();
    m_inTable = false;
    if (m_rows.empty())
        return;
    std::vector<RowOut> rows = std::move(m_rows);
    m_rows.clear();
    if (tableTooBig(rows))
        return;
    // The grid's cells point into rows, so rows must outlive the grid and must not be resized
    // while it is in use.
    TableGrid grid = placeCells(rows);
    placeColumns(grid);
    const int nrows = int(rows.size());
    // The budget is shared by all tables of the document. For 80000 bytes of input it is 20000 +
    // 10000 = 30000 cells: a table of 400 rows by 63 columns takes 25200 and leaves 4800 for the
    // rest.
    if ((long long)nrows * grid.cols > m_cellBudget) {
        // Far more cells than any real text has: keep the text, drop the grid.
        fail(kErrorTooBig);
        insertCellTexts(grid);
        return;
    }
    m_cellBudget -= (long long)nrows * grid.cols;

    QTextTable *table = m_cursor.insertTable(nrows, grid.cols, tableFormat(grid, rows.front()));
    fillTable(table, grid);
    // The last cursor position is still inside the last cell; the next block is the one after the
    // table, where the running text goes on.
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_fresh = true;
}

// Far more cells than any real text has: keeps the text, drops the grid.
bool Reader::tableTooBig(std::vector<RowOut> &rows)
{
    // A first check, before any grid is built; it takes nothing off the budget. A row counts its
    // texts or its definitions, whichever are more. The check in flushTable is still needed: 1000
    // rows of 2 cells count 2000 here, but with differing edges they can need 63 columns, which
    // makes 63000.
    long long total = 0;
    for (const RowOut &row : rows)
        total += (long long)std::max(row.cells.size(), row.def->cells.size());
    if (total <= m_cellBudget)
        return false;
    fail(kErrorTooBig);
    for (RowOut &row : rows)
        for (CellOut &c : row.cells)
            for (ParaOut &p : c.paras)
                insertPara(m_cursor, m_fresh, p);
    return true;
}

// Each row's cells with their left and right edges in twips; merged cells
// and cells beyond the column limit join the cell before them.
TableGrid Reader::placeCells(std::vector<RowOut> &rows) const
{
    TableGrid grid;
    grid.rows.resize(rows.size());
    std::vector<int> &edges = grid.edges;
    for (size_t r = 0; r < rows.size(); ++r) {
        RowOut &row = rows[r];
        const RowDef &rdef = *row.def;
        const int left = std::clamp(rdef.left, -31680, 31680);
        int prev = left;
        // Texts and definitions may differ in number. A definition without text gives an empty
        // cell, and a text without definition gets a cell 1440 twips (one inch) wide.
        const size_t n = std::max(row.cells.size(), rdef.cells.size());
        std::vector<TableCell> &lc = grid.rows[r];
        for (size_t i = 0; i < n; ++i) {
            CellDef def;
            if (i < rdef.cells.size())
                def = rdef.cells[i];
            else
                def.cellx = prev + 1440;
            // Edges have to rise from left to right, so an edge at or before the previous one
            // moves to one twip past it: 1000 after 1000 becomes 1001, up to the limit of 200000.
            const int x = std::clamp(std::max(def.cellx, prev + 1), -31680, 200000);
            CellOut *content = i < row.cells.size() ? &row.cells[i] : nullptr;
            // The cell before takes over the text and the right edge but keeps its own borders and
            // shading. With edges 1000, 2000 and a merged 3000, the row has cells 0-1000 and
            // 1000-3000, and 2000 is no edge of this row. A merged cell that opens a row has
            // nothing to join and stays a normal cell.
            if ((def.hCont && !lc.empty()) || lc.size() >= size_t(kMaxColumns)) {
                TableCell &last = lc.back();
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
        // Each cell starts where the one before it ends, so the first left edge and all right
        // edges are the complete set.
        edges.push_back(lc.front().x0);
        for (const TableCell &c : lc)
            edges.push_back(c.x1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return grid;
}

// The column and column span of each cell.
void Reader::placeColumns(TableGrid &grid) const
{
    // Neighbouring edges enclose one column. Rows with edges 0, 2000, 4000 and 0, 1000, 4000 give
    // 0, 1000, 2000, 4000, so three columns: the first row's cells span 2 and 1, the second row's
    // 1 and 2.
    const std::vector<int> &edges = grid.edges;
    int cols = int(edges.size()) - 1;
    const bool simple = cols < 1 || cols > kMaxColumns;
    if (simple) {
        cols = 1;
        for (const auto &lc : grid.rows)
            cols = std::max(cols, int(lc.size()));
    }
    for (auto &lc : grid.rows) {
        for (size_t i = 0; i < lc.size(); ++i) {
            TableCell &c = lc[i];
            if (simple) {
                c.col = int(i);
                // In a grid of 5 columns, a row of 3 cells gets the spans 1, 1 and 3.
                c.span = i + 1 == lc.size() ? cols - int(i) : 1;
            } else {
                // Both edges of the cell are in the sorted list, so the search finds their exact
                // positions.
                c.col = int(std::lower_bound(edges.begin(), edges.end(), c.x0) - edges.begin());
                const int end = int(std::lower_bound(edges.begin(), edges.end(), c.x1) - edges.begin());
                c.span = std::max(1, end - c.col);
            }
        }
    }
    grid.cols = cols;
    grid.simple = simple;
}

// The text of every cell as paragraphs, for a table that is not made.
void Reader::insertCellTexts(TableGrid &grid)
{
    for (auto &lc : grid.rows)
        for (TableCell &c : lc)
            if (c.content)
                for (ParaOut &p : c.content->paras)
                    insertPara(m_cursor, m_fresh, p);
}

QTextTableFormat Reader::tableFormat(const TableGrid &grid, const RowOut &first) const
{
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    tf.setAlignment(Qt::AlignLeft);
    tf.setCellPadding(std::clamp(first.def->gap, 0, 1440) / kTwipsPerPixel);
    // A simple grid has columns that do not match the edges, so it gets no widths. Otherwise there
    // is one edge more than there are columns, which keeps index i + 1 in range.
    if (!grid.simple) {
        const std::vector<int> &edges = grid.edges;
        QList<QTextLength> widths;
        for (int i = 0; i < grid.cols; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, (edges[size_t(i) + 1] - edges[size_t(i)]) / kTwipsPerPixel));
        tf.setColumnWidthConstraints(widths);
        // A table that starts left of the text margin gets no negative margin.
        if (edges.front() > 0)
            tf.setLeftMargin(edges.front() / kTwipsPerPixel);
    }
    return tf;
}

// Puts each cell's text and format in the table, then merges the cells that
// span several columns or rows.
void Reader::fillTable(QTextTable *table, TableGrid &grid)
{
    struct Span
    {
        int row, col, rows, cols;
    };
    const int cols = grid.cols;
    const int nrows = int(grid.rows.size());
    // Merges are collected and carried out after all rows are filled: in a table already merged,
    // cellAt would return the merged cell for every position it covers.
    std::vector<Span> spans;
    // For each column the index in spans of the vertical merge still open there, or -1.
    std::vector<int> vstart(size_t(cols), -1);
    for (int r = 0; r < nrows; ++r) {
        std::vector<bool> covered(size_t(cols), false);
        for (TableCell &c : grid.rows[size_t(r)]) {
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
            cell.setFormat(cellFormat(cell.format().toTableCellFormat(), c.def));
            for (int k = c.col; k < c.col + c.span; ++k)
                covered[size_t(k)] = true;
            // A continued cell without an open merge above it falls through and is treated as a
            // normal cell.
            if (c.def.vCont && vstart[size_t(c.col)] >= 0) {
                Span &s = spans[size_t(vstart[size_t(c.col)])];
                // Only a merge that reaches the row directly above may grow. One begun in row 0
                // and passed over in row 1 by a wider cell has 0 + 1, not 2, so row 2 does not
                // extend it.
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
        // A column that no cell of this row covers, as in a short row, ends its open merge.
        for (int k = 0; k < cols; ++k)
            if (!covered[size_t(k)])
                vstart[size_t(k)] = -1;
    }
    // A vertical merge that was never continued is still 1 by 1 and needs no merging.
    for (const Span &s : spans)
        if (s.rows > 1 || s.cols > 1)
            table->mergeCells(s.row, s.col, s.rows, s.cols);
}

// A cell's borders, shading and vertical alignment over its format in the table.
QTextTableCellFormat Reader::cellFormat(QTextTableCellFormat cf, const CellDef &def) const
{
    // The setters are passed in so that one body serves all four sides; the index must match the
    // order left, top, right, bottom of CellDef::border.
    const auto side = [&](int i, auto setW, auto setS, auto setB) {
        const Border &b = def.border[i];
        // A border with a style but no width gets 15 twips, which is 1 pixel; a width of 30 gives
        // 2 pixels. Without a style the width is ignored.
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
    const QColor shade = color(def.shading);
    if (shade.isValid())
        cf.setBackground(shade);
    if (def.valign == 1)
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (def.valign == 2)
        cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return cf;
}

} // namespace rtfread
