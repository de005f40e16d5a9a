#pragma once
// Tables in the pupil's text: inserting one, the line presets of the table
// window for the selected cells, and the table commands (select, insert and
// delete rows and columns, split and merge cells).
#include <QDialog>

class QLineEdit;
class QTextCursor;
class QTextEdit;
class QTextTable;

// What a line preset does with one kind of line of the selected cells.
enum class TLineAction { Leave, Draw, Remove };

struct TLinePreset
{
    TLineAction left, top, inner, bottom, right;
};

// The eight presets of the table window, by their button tag 1..8;
// every line left as is for any other tag.
TLinePreset LinePreset(int tag);

// Applies a preset to the selected cells of the table at the cursor, or to
// the cell the cursor is in: the outer lines of the block of cells and the
// lines between them. A line is shared by the cells on both sides of it, so
// both get it. One undo step. False when the cursor is not in a table.
bool ApplyLinePreset(const QTextCursor &cursor, const TLinePreset &preset);

// Inserts a table of columns x rows at the cursor with every cell line
// drawn and columns of equal width across textWidth (document pixels).
// Negative counts count as 0; no columns gives one column; no rows inserts
// nothing (nullptr).
QTextTable *InsertTable(QTextCursor &cursor, int columns, int rows, double textWidth);

enum class TTableCommand {
    SelectColumn,
    SelectRow,
    InsertColumn,
    InsertRow,
    DeleteColumn,
    DeleteRow,
    SplitCells,
    MergeCells,
};

// Runs a table command on the cell at the editor's insertion point or the
// selected cells. False when the insertion point is not in a table or the
// command has nothing to work on (merging one cell, splitting ...).
bool RunTableCommand(QTextEdit *editor, TTableCommand command);

// The dialog "Een tabel invoegen": number of columns and rows.
class TInsertTableForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInsertTableForm(QWidget *parent = nullptr);
    // The numbers entered; text that is not a number counts as 0.
    int ColumnCount() const;
    int RowCount() const;

    QLineEdit *edColumnCount = nullptr;
    QLineEdit *edRowCount = nullptr;
};
