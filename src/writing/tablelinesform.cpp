/*
 * Shows a floating window with two rows of eight buttons, one for the line presets and one for the
 * table commands, with icons drawn in code. A click takes the editor's current cursor, passes it
 * or the editor to the functions of tableedit, then repaints the editor and gives it the focus.
 * updateEnabled follows the cursor and selection, so that the buttons are active while the cursor
 * is in a table.
 */
#include "writing/tablelinesform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <QTextTable>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIcon = 24;

// A preset drawn as a block of 2 x 2 cells: lines drawn black, lines
// removed as light dots, lines left as they are light grey.
QIcon presetIcon(const TLinePreset &p)
{
    QPixmap pm(kIcon, kIcon);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    // The lines lie at 3, 12 and 20 in a picture of 24 pixels, which leaves room at the edges for
    // the pen of width 2.
    const int a = 3, m = kIcon / 2, b = kIcon - 4;
    auto line = [&g](TLineAction act, QLine l) {
        if (act == TLineAction::Draw)
            g.setPen(QPen(Qt::black, 2));
        else if (act == TLineAction::Remove)
            g.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        else
            g.setPen(QPen(QColor(200, 200, 200), 1));
        g.drawLine(l);
    };
    g.fillRect(QRect(a, a, b - a, b - a), Qt::white);
    // The inner lines are drawn first, so that the outer lines cover their ends where they meet.
    line(p.inner, QLine(m, a, m, b));
    line(p.inner, QLine(a, m, b, m));
    line(p.left, QLine(a, a, a, b));
    line(p.right, QLine(b, a, b, b));
    line(p.top, QLine(a, a, b, a));
    line(p.bottom, QLine(a, b, b, b));
    return QIcon(pm);
}

// The commands: a 3 x 3 grid with the column or row concerned marked.
QIcon commandIcon(TTableCommand c)
{
    // Marks the cells concerned first and draws the grid over them, so the colour does not hide
    // the lines. Signs for inserting, deleting and splitting come last, on top of everything.
    QPixmap pm(kIcon, kIcon);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const QRect grid(2, 4, 20, 16);
    // Whole division gives cells of 6 x 5 pixels; the last column and row take up the remaining 2
    // and 1 pixels.
    const int cw = grid.width() / 3, rh = grid.height() / 3;
    g.fillRect(grid, Qt::white);
    const QColor mark(90, 150, 230);
    const bool column = c == TTableCommand::SelectColumn || c == TTableCommand::InsertColumn
        || c == TTableCommand::DeleteColumn;
    const bool row = c == TTableCommand::SelectRow || c == TTableCommand::InsertRow || c == TTableCommand::DeleteRow;
    if (column)
        g.fillRect(QRect(grid.left() + cw, grid.top(), cw, grid.height()), mark);
    if (row)
        g.fillRect(QRect(grid.left(), grid.top() + rh, grid.width(), rh), mark);
    if (c == TTableCommand::MergeCells || c == TTableCommand::SplitCells)
        g.fillRect(QRect(grid.left(), grid.top() + rh, cw * 2, rh), mark);
    g.setPen(QPen(Qt::black, 1));
    g.drawRect(grid);
    for (int i = 1; i < 3; ++i) {
        // For merging, the first vertical line is left out here and drawn in two parts below, so
        // that the two marked cells look like one.
        if (!((c == TTableCommand::MergeCells) && i == 1))
            g.drawLine(grid.left() + i * cw, grid.top(), grid.left() + i * cw, grid.bottom());
        g.drawLine(grid.left(), grid.top() + i * rh, grid.right(), grid.top() + i * rh);
    }
    // The comma joins both calls into one statement, so both belong to the if. They draw the line
    // from 4 to 9 and from 14 to 19, leaving the middle row open.
    if (c == TTableCommand::MergeCells)
        g.drawLine(grid.left() + cw, grid.top(), grid.left() + cw, grid.top() + rh),
            g.drawLine(grid.left() + cw, grid.top() + 2 * rh, grid.left() + cw, grid.bottom());
    const bool plus = c == TTableCommand::InsertColumn || c == TTableCommand::InsertRow;
    const bool minus = c == TTableCommand::DeleteColumn || c == TTableCommand::DeleteRow;
    if (plus || minus) {
        const QColor sign = plus ? QColor(0, 140, 0) : QColor(200, 0, 0);
        g.setPen(QPen(sign, 3));
        g.drawLine(14, 18, 22, 18);
        if (plus)
            g.drawLine(18, 14, 18, 22);
    }
    // The red line sticks out 2 pixels above and below the middle row, from 7 to 16, to stand out
    // as a cut between the two marked cells.
    if (c == TTableCommand::SplitCells) {
        g.setPen(QPen(Qt::red, 2));
        g.drawLine(grid.left() + cw, grid.top() + rh - 2, grid.left() + cw, grid.top() + 2 * rh + 2);
    }
    return QIcon(pm);
}

// NoFocus matters here: a click leaves the keyboard with the editor.
QToolButton *button(QWidget *parent, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icon);
    b->setIconSize(QSize(kIcon, kIcon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TTableLinesForm::TTableLinesForm(QTextEdit *editor, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("TableLinesForm"));
    setWindowTitle(QStringLiteral("Tabel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 6);
    v->setSpacing(2);
    v->addWidget(new QLabel(QStringLiteral("Lijnen"), this));
    auto *lines = new QHBoxLayout;
    lines->setSpacing(1);
    for (int tag = 1; tag <= 8; ++tag) {
        QToolButton *b = button(this, presetIcon(LinePreset(tag)), QString());
        b->setObjectName(QStringLiteral("btLines%1").arg(tag));
        // tag is captured by value; a reference to the loop variable would be dead by the time of
        // the click.
        connect(b, &QToolButton::clicked, this, [this, tag] { LinesClick(tag); });
        lines->addWidget(b);
        m_lines.append(b);
    }
    lines->addStretch(1);
    v->addLayout(lines);
    v->addWidget(new QLabel(QStringLiteral("Uitbreiden"), this));
    auto *cmds = new QHBoxLayout;
    cmds->setSpacing(1);
    const QString hints[8] = {QStringLiteral("Kolom selecteren"), QStringLiteral("Rij selecteren"),
                              QStringLiteral("Kolom invoegen"),   QStringLiteral("Rij invoegen"),
                              QStringLiteral("Kolom verwijderen"), QStringLiteral("Rij verwijderen"),
                              QStringLiteral("Cellen splitsen"),  QStringLiteral("Cellen samenvoegen")};
    for (int i = 0; i < 8; ++i) {
        // The number is turned into a command, so the hints must stand in the order of
        // TTableCommand. The same order makes the command's value its index in m_commands, which
        // updateEnabled relies on.
        const auto c = TTableCommand(i);
        QToolButton *b = button(this, commandIcon(c), hints[i]);
        b->setObjectName(QStringLiteral("btTable%1").arg(i + 1));
        connect(b, &QToolButton::clicked, this, [this, c] { CommandClick(c); });
        cmds->addWidget(b);
        m_commands.append(b);
    }
    cmds->addStretch(1);
    v->addLayout(cmds);
    if (m_editor) {
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TTableLinesForm::updateEnabled);
        connect(m_editor, &QTextEdit::selectionChanged, this, &TTableLinesForm::updateEnabled);
    }
    // The signals come with later changes, so the first state has to be set here. This must follow
    // the loops that fill the two lists.
    updateEnabled();
    adjustSize();
}

void TTableLinesForm::updateEnabled()
{
    // the buttons work on a table: outside one they are shown disabled
    const bool inTable = m_editor && m_editor->textCursor().currentTable();
    for (QToolButton *b : m_lines)
        b->setEnabled(inTable);
    for (QToolButton *b : m_commands)
        b->setEnabled(inTable);
    // Merging needs more than one selected cell as well. This comes after the loop, which has just
    // enabled the button along with the others.
    if (inTable)
        m_commands[int(TTableCommand::MergeCells)]->setEnabled(m_editor->textCursor().hasComplexSelection());
}

// The result of ApplyLinePreset is ignored: outside a table nothing changes, and the repaint does
// no harm.
void TTableLinesForm::LinesClick(int tag)
{
    if (!m_editor)
        return;
    ApplyLinePreset(m_editor->textCursor(), LinePreset(tag));
    m_editor->viewport()->update();
    m_editor->setFocus();
}

// A command can delete the table or change the selection, so the buttons are brought up to date
// here without waiting for a signal from the editor.
void TTableLinesForm::CommandClick(TTableCommand command)
{
    if (!m_editor)
        return;
    RunTableCommand(m_editor, command);
    m_editor->viewport()->update();
    m_editor->setFocus();
    updateEnabled();
}
