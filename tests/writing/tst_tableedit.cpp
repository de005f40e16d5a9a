// Table work: the line presets of the table window on a block of cells,
// and the table commands.
#include "writing/tableedit.h"

#include <QTextEdit>
#include <QTextTable>
#include <QtTest>

namespace {

// Gives the width of one border of the cell at row r and column c. Any letter other than 'l', 't'
// and 'r' means the bottom border. The tests read a width above 0 as a drawn line and 0 as none.
qreal side(QTextTable *t, int r, int c, char s)
{
    const QTextTableCellFormat f = t->cellAt(r, c).format().toTableCellFormat();
    switch (s) {
    case 'l': return f.leftBorder();
    case 't': return f.topBorder();
    case 'r': return f.rightBorder();
    default: return f.bottomBorder();
    }
}

// Selects the cells from (r0, c0) to (r1, c1).
QTextCursor block(QTextTable *t, int r0, int c0, int r1, int c1)
{
    QTextCursor c = t->cellAt(r0, c0).firstCursorPosition();
    // The anchor stays in the first cell and the position goes to the last one, which Qt treats as
    // a selection of whole cells and not of text.
    c.setPosition(t->cellAt(r1, c1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c;
}

} // namespace

class TestTableEdit : public QObject
{
    Q_OBJECT
private slots:
    void presetsOnABlockOfCells_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("startDrawn");
        // Eight presets, each on two starting states, give 16 rows. A preset that leaves a line
        // alone can only be told from one that draws or erases it by trying both starts.
        for (int tag = 1; tag <= 8; ++tag) {
            QTest::addRow("%d on no lines", tag) << tag << false;
            QTest::addRow("%d on all lines", tag) << tag << true;
        }
    }

    void presetsOnABlockOfCells()
    {
        QFETCH(int, tag);
        QFETCH(bool, startDrawn);
        QTextEdit edit;
        QTextCursor c = edit.textCursor();
        QTextTable *t = InsertTable(c, 4, 4, 600);
        QVERIFY(t);
        // A fresh table has all its lines, so only the other start needs work: preset 5 on the
        // whole table takes them away.
        if (!startDrawn)
            QVERIFY(ApplyLinePreset(block(t, 0, 0, 3, 3), LinePreset(5)));
        // The block is the middle 2 by 2 of a 4 by 4 table, so it has a neighbouring cell on every
        // side.
        QVERIFY(ApplyLinePreset(block(t, 1, 1, 2, 2), LinePreset(tag)));
        const TLinePreset p = LinePreset(tag);
        // A line is expected when the preset draws it, or when it leaves it and it was there at
        // the start. Any other action must end with no line.
        auto expect = [&](TLineAction a) {
            return a == TLineAction::Draw || (a == TLineAction::Leave && startDrawn);
        };
        // each line as both cells beside it see it
        struct Line
        {
            TLineAction action;
            int r, c;
            char s;
            int r2, c2;
            char s2;
        };
        // Neighbouring cells each store their own border for the line between them, so both must
        // agree. The first entry, for example, is the left side of cell (1, 1), which is also the
        // right side of cell (1, 0). The four inner entries are the lines that meet in the middle
        // of the block.
        const Line lines[] = {
            {p.left, 1, 1, 'l', 1, 0, 'r'},   {p.left, 2, 1, 'l', 2, 0, 'r'},
            {p.right, 1, 2, 'r', 1, 3, 'l'},  {p.top, 1, 1, 't', 0, 1, 'b'},
            {p.top, 1, 2, 't', 0, 2, 'b'},    {p.bottom, 2, 1, 'b', 3, 1, 't'},
            {p.inner, 1, 1, 'r', 1, 2, 'l'},  {p.inner, 1, 1, 'b', 2, 1, 't'},
            {p.inner, 2, 1, 'r', 2, 2, 'l'},  {p.inner, 1, 2, 'b', 2, 2, 't'},
        };
        for (const Line &l : lines) {
            QCOMPARE(side(t, l.r, l.c, l.s) > 0, expect(l.action));
            QCOMPARE(side(t, l.r2, l.c2, l.s2) > 0, expect(l.action));
        }
        // lines away from the block are untouched
        QCOMPARE(side(t, 3, 3, 'r') > 0, startDrawn);
        QCOMPARE(side(t, 0, 0, 'l') > 0, startDrawn);
        // the whole preset is one undo step
        edit.undo();
        // This inner line must be back in its starting state after a single undo. The earlier
        // clearing with preset 5 is a step of its own and stays in force.
        QCOMPARE(side(t, 1, 1, 'r') > 0, startDrawn);
    }

    void presetOnTheCellOfTheInsertionPointAndOutsideTables()
    {
        QTextEdit edit;
        QTextCursor c = edit.textCursor();
        // The cursor is not in a table yet, so the preset is refused and the call returns false.
        QVERIFY(!ApplyLinePreset(c, LinePreset(6)));
        QTextTable *t = InsertTable(c, 2, 2, 400);
        // Without a selection the preset works on the one cell that holds the cursor.
        QVERIFY(ApplyLinePreset(t->cellAt(1, 1).firstCursorPosition(), LinePreset(5)));
        for (char s : {'l', 't', 'r', 'b'})
            QCOMPARE(side(t, 1, 1, s), 0.0);
        // Only the lines of cell (1, 1) go. The outer line of (0, 0) stays, but the right side of
        // (1, 0) is the left side of (1, 1) and must go with it.
        QVERIFY(side(t, 0, 0, 'l') > 0);
        QCOMPARE(side(t, 1, 0, 'r'), 0.0);
    }

    void commands()
    {
        QTextEdit edit;
        QTextCursor c = edit.textCursor();
        QTextTable *t = InsertTable(c, 2, 2, 400);
        // Both columns start equally wide, so twice the first is the table width that has to
        // survive the insertion.
        const qreal width = t->format().columnWidthConstraints().at(0).rawValue() * 2;
        edit.setTextCursor(t->cellAt(0, 1).firstCursorPosition());

        QVERIFY(RunTableCommand(&edit, TTableCommand::InsertColumn));
        QCOMPARE(t->columns(), 3);
        // The new column comes to the right of the cursor's column 1, and the cursor moves into
        // it.
        QCOMPARE(t->cellAt(edit.textCursor()).column(), 2);
        QVERIFY(side(t, 1, 2, 'r') > 0); // the new cells have lines too
        const QList<QTextLength> w = t->format().columnWidthConstraints();
        QCOMPARE(w.size(), 3);
        // The three columns share the old width instead of widening the table. The margin of 12
        // leaves room for small differences.
        QVERIFY(qAbs(w[0].rawValue() + w[1].rawValue() + w[2].rawValue() - width) < 12);

        QVERIFY(RunTableCommand(&edit, TTableCommand::InsertRow));
        QCOMPARE(t->rows(), 3);
        QCOMPARE(t->cellAt(edit.textCursor()).row(), 1);
        QVERIFY(side(t, 1, 0, 'b') > 0);

        QVERIFY(RunTableCommand(&edit, TTableCommand::SelectRow));
        int r0, nr, c0, nc;
        edit.textCursor().selectedTableCells(&r0, &nr, &c0, &nc);
        // The order is first row, number of rows, first column, number of columns: row 1 alone,
        // over all three columns.
        QCOMPARE(QList<int>({r0, nr, c0, nc}), QList<int>({1, 1, 0, 3}));
        QVERIFY(RunTableCommand(&edit, TTableCommand::MergeCells));
        QCOMPARE(t->cellAt(1, 0).columnSpan(), 3);
        edit.setTextCursor(t->cellAt(1, 0).firstCursorPosition());
        // Splitting a merged cell gives back the cells it covers, so the table keeps its three
        // columns.
        QVERIFY(RunTableCommand(&edit, TTableCommand::SplitCells));
        QCOMPARE(t->cellAt(1, 0).columnSpan(), 1);
        QCOMPARE(t->columns(), 3);

        // a single cell split in two: one more column, joined elsewhere
        edit.setTextCursor(t->cellAt(0, 0).firstCursorPosition());
        QVERIFY(RunTableCommand(&edit, TTableCommand::SplitCells));
        QCOMPARE(t->columns(), 4);
        QCOMPARE(t->cellAt(0, 0).columnSpan(), 1);
        // Only cell (0, 0) is really divided. The cells below it span both new columns and so look
        // unchanged.
        QCOMPARE(t->cellAt(2, 0).columnSpan(), 2);

        QVERIFY(RunTableCommand(&edit, TTableCommand::SelectColumn));
        edit.textCursor().selectedTableCells(&r0, &nr, &c0, &nc);
        // The selection covers columns 0 and 1 over three rows, because the cells below (0, 0) are
        // two columns wide.
        QCOMPARE(QList<int>({r0, nr, c0, nc}), QList<int>({0, 3, 0, 2}));

        edit.setTextCursor(t->cellAt(2, 3).firstCursorPosition());
        QVERIFY(RunTableCommand(&edit, TTableCommand::DeleteRow));
        QCOMPARE(t->rows(), 2);
        edit.setTextCursor(t->cellAt(0, 3).firstCursorPosition());
        QVERIFY(RunTableCommand(&edit, TTableCommand::DeleteColumn));
        QCOMPARE(t->columns(), 3);

        // merging needs more than one cell; outside a table nothing runs
        QVERIFY(!RunTableCommand(&edit, TTableCommand::MergeCells));
        QTextCursor out(edit.document());
        // A text document keeps a paragraph after a table, so its end lies outside the table.
        out.movePosition(QTextCursor::End);
        edit.setTextCursor(out);
        QVERIFY(!RunTableCommand(&edit, TTableCommand::InsertRow));
    }
};

QTEST_MAIN(TestTableEdit)
#include "tst_tableedit.moc"
