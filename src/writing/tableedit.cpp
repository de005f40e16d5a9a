/*
 * Creates tables in a QTextEdit document and changes their lines, rows, columns and cells. The
 * lines are borders stored in the format of each cell, so drawing one means taking a cell's
 * format, changing a side and setting it back. ApplyLinePreset and RunTableCommand both begin with
 * cellBlock, which turns the cursor or selection into a range of rows and columns. Changes to the
 * document are put in edit blocks so that one undo takes back a whole command. A small dialog
 * supplies the column and row counts that InsertTable can take.
 */
#include "writing/tableedit.h"

#include "platform/editor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLineWidth = 1.0;   // document pixels: 15 twips
constexpr double kCellPadding = 5.0; // document pixels

enum Side { Left, Top, Right, Bottom };

// Changes one side of the format passed in; nothing shows until the caller sets that format on a
// cell. Width, style and brush are set together, so that Remove leaves no trace of an earlier
// line. Leave returns before touching any of them.
void setSide(QTextTableCellFormat &f, Side side, TLineAction action)
{
    if (action == TLineAction::Leave)
        return;
    const bool draw = action == TLineAction::Draw;
    const qreal w = draw ? kLineWidth : 0;
    const auto style = draw ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
    const QBrush brush = draw ? QBrush(Qt::black) : QBrush(Qt::NoBrush);
    switch (side) {
    case Left:
        f.setLeftBorder(w);
        f.setLeftBorderStyle(style);
        f.setLeftBorderBrush(brush);
        break;
    case Top:
        f.setTopBorder(w);
        f.setTopBorderStyle(style);
        f.setTopBorderBrush(brush);
        break;
    case Right:
        f.setRightBorder(w);
        f.setRightBorderStyle(style);
        f.setRightBorderBrush(brush);
        break;
    case Bottom:
        f.setBottomBorder(w);
        f.setBottomBorderStyle(style);
        f.setBottomBorderBrush(brush);
        break;
    }
}

// Positions outside the table are ignored, so ApplyLinePreset can ask for the neighbour of an edge
// cell without testing first. For a position covered by a merged cell, cellAt returns that merged
// cell, and its whole side changes.
void setCellSide(QTextTable *table, int row, int col, Side side, TLineAction action)
{
    if (action == TLineAction::Leave || row < 0 || col < 0 || row >= table->rows() || col >= table->columns())
        return;
    QTextTableCell cell = table->cellAt(row, col);
    if (!cell.isValid())
        return;
    // Starts from the cell's present format so that its other three sides and its other properties
    // are kept.
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    setSide(f, side, action);
    cell.setFormat(f);
}

// The block of cells the cursor works on: the selected cells, or the cell
// it is in.
void cellBlock(const QTextCursor &cursor, QTextTable *table, int *r0, int *nr, int *c0, int *nc)
{
    // A complex selection is one that spans more than one cell; a selection of text inside one
    // cell does not count and falls through to the cell itself.
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(r0, nr, c0, nc);
        return;
    }
    // A merged cell counts with its full span: one that starts in row 1 and is two rows high gives
    // *r0 = 1 and *nr = 2.
    const QTextTableCell cell = table->cellAt(cursor);
    *r0 = cell.row();
    *nr = cell.rowSpan();
    *c0 = cell.column();
    *nc = cell.columnSpan();
}

void drawAll(QTextTable *table)
{
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the same merged cell for each position it covers. Skipping all but
            // its first position formats it once.
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            for (Side s : {Left, Top, Right, Bottom})
                setSide(f, s, TLineAction::Draw);
            cell.setFormat(f);
        }
}

} // namespace

// The fields of a row are left, top, inner, bottom, right. Tag 3, for example, draws the lines
// between the cells and removes the outer ones, while tag 4 draws the left line and leaves the
// rest as they are.
TLinePreset LinePreset(int tag)
{
    using A = TLineAction;
    static const TLinePreset presets[8] = {
        {A::Draw, A::Draw, A::Leave, A::Draw, A::Draw},
        {A::Leave, A::Leave, A::Leave, A::Draw, A::Leave},
        {A::Remove, A::Remove, A::Draw, A::Remove, A::Remove},
        {A::Draw, A::Leave, A::Leave, A::Leave, A::Leave},
        {A::Remove, A::Remove, A::Remove, A::Remove, A::Remove},
        {A::Draw, A::Draw, A::Draw, A::Draw, A::Draw},
        {A::Leave, A::Leave, A::Leave, A::Leave, A::Draw},
        {A::Leave, A::Draw, A::Leave, A::Leave, A::Leave},
    };
    if (tag < 1 || tag > 8)
        return {A::Leave, A::Leave, A::Leave, A::Leave, A::Leave};
    return presets[tag - 1];
}

// Goes through the block cell by cell and decides for each side whether it lies on the edge of the
// block or inside it. Inner lines need no extra care, since the cells on both sides are visited;
// outer lines are also written to the neighbours outside the block.
bool ApplyLinePreset(const QTextCursor &cursor, const TLinePreset &preset)
{
    QTextTable *table = cursor.currentTable();
    if (!table)
        return false;
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    cellBlock(cursor, table, &r0, &nr, &c0, &nc);
    const int r1 = r0 + nr, c1 = c0 + nc; // one past the block
    // A copy, because the caller's cursor is const; it serves to open and close the undo step.
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    QSet<int> done;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell turns up at several positions of the block but has one first position,
            // which serves as its key. Changing formats moves no text, so the keys stay valid
            // during the loop.
            if (!cell.isValid() || done.contains(cell.firstPosition()))
                continue;
            done.insert(cell.firstPosition());
            const int cr = cell.row(), cc = cell.column();
            const int cr1 = cr + cell.rowSpan(), cc1 = cc + cell.columnSpan();
            // With columns 1 and 2 selected, c0 is 1 and c1 is 3. The cell in column 1 takes
            // preset.left at its left and inner at its right; the one in column 2 takes inner and
            // preset.right. The tests use <= and >= because a merged cell may reach beyond the
            // block.
            const TLineAction left = cc <= c0 ? preset.left : preset.inner;
            const TLineAction right = cc1 >= c1 ? preset.right : preset.inner;
            const TLineAction top = cr <= r0 ? preset.top : preset.inner;
            const TLineAction bottom = cr1 >= r1 ? preset.bottom : preset.inner;
            setCellSide(table, cr, cc, Left, left);
            setCellSide(table, cr, cc, Right, right);
            setCellSide(table, cr, cc, Top, top);
            setCellSide(table, cr, cc, Bottom, bottom);
            // the cells on the other side of an outer line share it
            if (cc <= c0)
                for (int rr = cr; rr < cr1; ++rr)
                    setCellSide(table, rr, cc - 1, Right, left);
            // In the last column cc1 equals columns(), so setCellSide ignores the call. The loop
            // runs over all rows of a merged cell, as several smaller cells may lie beside it.
            if (cc1 >= c1)
                for (int rr = cr; rr < cr1; ++rr)
                    setCellSide(table, rr, cc1, Left, right);
            if (cr <= r0)
                for (int k = cc; k < cc1; ++k)
                    setCellSide(table, cr - 1, k, Bottom, top);
            if (cr1 >= r1)
                for (int k = cc; k < cc1; ++k)
                    setCellSide(table, cr1, k, Top, bottom);
        }
    edit.endEditBlock();
    return true;
}

QTextTable *InsertTable(QTextCursor &cursor, int columns, int rows, double textWidth)
{
    // A column count below 1 becomes 1 before the rows are tested. The limits further down keep a
    // table to 64 columns and 500 rows, whatever was asked for.
    columns = std::max(1, columns);
    if (rows <= 0)
        return nullptr;
    columns = std::min(columns, 64);
    rows = std::min(rows, 500);
    QTextTableFormat tf;
    // The table itself gets no border and no spacing; its lines come from the cell borders set in
    // drawAll. Collapsed borders let neighbouring cells share one line.
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    tf.setAlignment(Qt::AlignLeft);
    tf.setCellPadding(kCellPadding);
    QList<QTextLength> widths;
    // a column's width is its whole cell, padding included
    // and the lines between the columns must fit between the margins too
    const double w = std::max(12.0, std::floor((textWidth - (columns + 2) * kLineWidth) / columns));
    // For a text width of 600 and 3 columns, w is floor((600 - 5) / 3) = 198. With very many
    // columns w stays at 12, and the table may then be wider than the text.
    for (int i = 0; i < columns; ++i)
        widths.append(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(widths);
    // the cells start in the format the text is written in
    const QTextCharFormat typing = TEditor::WithoutPicture(cursor.charFormat());
    // The typing format has been read before this point, while the cursor is still in the
    // surrounding text. The edit block joins the insertion, the lines and the cell formats into
    // one undo step.
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(rows, columns, tf);
    drawAll(table);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col) {
            // An empty cell has no characters to carry a format, so it is put on the cell's block,
            // where newly typed text picks it up.
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            cell.mergeBlockCharFormat(typing);
        }
    cursor.endEditBlock();
    // The caller's cursor is passed by reference and ends up in the first cell, ready for typing.
    cursor = table->cellAt(0, 0).firstCursorPosition();
    return table;
}

namespace {

void copyCellFormats(QTextTable *table, int fromRow, int fromCol, int toRow, int toCol, bool row)
{
    // new cells take the lines of the cells beside them
    const int n = row ? table->columns() : table->rows();
    // i runs along the new row or column. With row true the two column arguments are not used, and
    // with row false the two row arguments are not.
    for (int i = 0; i < n; ++i) {
        const QTextTableCell from = row ? table->cellAt(fromRow, i) : table->cellAt(i, fromCol);
        QTextTableCell to = row ? table->cellAt(toRow, i) : table->cellAt(i, toCol);
        // A merged cell can reach into the new row or column from before it. It then starts
        // elsewhere and keeps its own format.
        if (from.isValid() && to.isValid() && (row ? to.row() == toRow : to.column() == toCol))
            to.setFormat(from.format());
    }
}

// After a column was added at col (taking half of the column beside it,
// from) or one was removed, the widths stay fixed and the table as wide.
void splitWidth(QTextTable *table, int from, int added)
{
    // Works on a copy of the table's format and sets it back at the end. It does nothing unless
    // there is one width for each column and both indexes are in range.
    QTextTableFormat tf = table->format();
    QList<QTextLength> w = tf.columnWidthConstraints();
    if (w.size() != table->columns() || from < 0 || from >= w.size() || added < 0 || added >= w.size())
        return;
    // A width that is not fixed counts as 60. A column of 120 becomes two of 60; one of 20 becomes
    // two of 12, so below 24 the pair grows wider than the old column.
    const qreal base = w[from].type() == QTextLength::FixedLength ? w[from].rawValue() : 60;
    const qreal half = std::max<qreal>(12, base / 2);
    w[from] = QTextLength(QTextLength::FixedLength, half);
    w[added] = QTextLength(QTextLength::FixedLength, half);
    tf.setColumnWidthConstraints(w);
    table->setFormat(tf);
}

} // namespace

// Works on a copy of the editor's cursor. Edits reach the document directly, but a new selection
// or insertion point shows only after setTextCursor.
bool RunTableCommand(QTextEdit *editor, TTableCommand command)
{
    QTextCursor cursor = editor->textCursor();
    QTextTable *table = cursor.currentTable();
    if (!table)
        return false;
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    cellBlock(cursor, table, &r0, &nr, &c0, &nc);
    switch (command) {
    case TTableCommand::SelectColumn: {
        // Runs from the top cell of the first selected column to the bottom cell of the last one,
        // so a selection across several columns is extended to all of them.
        QTextCursor c = table->cellAt(0, c0).firstCursorPosition();
        c.setPosition(table->cellAt(table->rows() - 1, c0 + nc - 1).lastCursorPosition().position(),
                      QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
        return true;
    }
    case TTableCommand::SelectRow: {
        QTextCursor c = table->cellAt(r0, 0).firstCursorPosition();
        c.setPosition(table->cellAt(r0 + nr - 1, table->columns() - 1).lastCursorPosition().position(),
                      QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
        return true;
    }
    case TTableCommand::InsertColumn: {
        cursor.beginEditBlock();
        // The new column comes to the right of the block: with columns 1 and 2 selected it becomes
        // column 3. It must exist before formats and widths can be copied from column at - 1.
        const int at = c0 + nc;
        table->insertColumns(at, 1);
        copyCellFormats(table, 0, at - 1, 0, at, false);
        splitWidth(table, at - 1, at);
        cursor.endEditBlock();
        editor->setTextCursor(table->cellAt(r0, at).firstCursorPosition());
        return true;
    }
    case TTableCommand::InsertRow: {
        cursor.beginEditBlock();
        // The new row comes below the block and takes its lines from the row above it. Column
        // widths belong to the whole table and need no change.
        const int at = r0 + nr;
        table->insertRows(at, 1);
        copyCellFormats(table, at - 1, 0, at, 0, true);
        cursor.endEditBlock();
        editor->setTextCursor(table->cellAt(at, c0).firstCursorPosition());
        return true;
    }
    case TTableCommand::DeleteColumn: {
        cursor.beginEditBlock();
        // removing every column removes the table
        table->removeColumns(c0, nc);
        cursor.endEditBlock();
        return true;
    }
    case TTableCommand::DeleteRow: {
        // Removing every row removes the table too, so table must not be used after this call.
        cursor.beginEditBlock();
        table->removeRows(r0, nr);
        cursor.endEditBlock();
        return true;
    }
    case TTableCommand::SplitCells: {
        // Of a larger selection, just the first cell is split.
        const QTextTableCell cell = table->cellAt(r0, c0);
        cursor.beginEditBlock();
        if (cell.rowSpan() > 1 || cell.columnSpan() > 1) {
            // The two ones are the size that is left for the cell: a merged cell of 2 x 2 falls
            // apart into four single cells.
            table->splitCell(cell.row(), cell.column(), 1, 1);
        } else {
            // one cell becomes two side by side: a new column, joined to
            // its neighbour in every other row
            const int col = cell.column();
            // In a table of three rows, splitting the cell in row 0, column 1 adds column 2. Rows
            // 1 and 2 then have their columns 1 and 2 joined, so they still look like one cell
            // there.
            table->insertColumns(col + 1, 1);
            copyCellFormats(table, 0, col, 0, col + 1, false);
            splitWidth(table, col, col + 1);
            for (int r = 0; r < table->rows(); ++r) {
                if (r == cell.row())
                    continue;
                // A cell spanning several rows is merged once, at its first row and with its full
                // height. Its other rows are skipped.
                const QTextTableCell other = table->cellAt(r, col);
                if (other.row() != r)
                    continue;
                table->mergeCells(r, col, other.rowSpan(), 2);
            }
        }
        cursor.endEditBlock();
        return true;
    }
    case TTableCommand::MergeCells:
        // A single cell has nothing to join with, so the command reports false and leaves no empty
        // undo step.
        if (!cursor.hasComplexSelection())
            return false;
        cursor.beginEditBlock();
        table->mergeCells(cursor);
        cursor.endEditBlock();
        return true;
    }
    return false;
}

// Builds the dialog with 2 columns and 1 row filled in. It inserts nothing itself; the numbers are
// read through ColumnCount and RowCount.
TInsertTableForm::TInsertTableForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InsertTableForm"));
    setWindowTitle(QStringLiteral("Een tabel invoegen"));
    auto *v = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Een tabel invoegen"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    v->addWidget(heading);
    auto *form = new QFormLayout;
    edColumnCount = new QLineEdit(QStringLiteral("2"), this);
    edColumnCount->setObjectName(QStringLiteral("edColumnCount"));
    edRowCount = new QLineEdit(QStringLiteral("1"), this);
    edRowCount->setObjectName(QStringLiteral("edRowCount"));
    // Lets negative numbers through, and OK is not tied to the validator, so an empty field or a
    // lone minus sign can be accepted too. The two count methods deal with these.
    for (QLineEdit *e : {edColumnCount, edRowCount})
        e->setValidator(new QIntValidator(-999, 999, e));
    auto *lc = new QLabel(QStringLiteral("Aantal &kolommen:"), this);
    lc->setBuddy(edColumnCount);
    auto *lr = new QLabel(QStringLiteral("Aantal &rijen:"), this);
    lr->setBuddy(edRowCount);
    form->addRow(lc, edColumnCount);
    form->addRow(lr, edRowCount);
    v->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    edColumnCount->selectAll();
}

// toInt gives 0 for text that is no number, and max turns a negative one into 0: -3 becomes 0,
// which InsertTable then makes one column.
int TInsertTableForm::ColumnCount() const
{
    return std::max(0, edColumnCount->text().toInt());
}

// Here 0 has another effect than for columns: InsertTable inserts nothing and returns nullptr.
int TInsertTableForm::RowCount() const
{
    return std::max(0, edRowCount->text().toInt());
}
