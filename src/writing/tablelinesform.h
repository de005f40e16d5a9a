#pragma once
// The table window "Tabel": a small tool window that stays on top, with the
// eight line presets for the selected cells ("Lijnen") and the table
// commands ("Uitbreiden"). After any of its buttons the editor has the
// keyboard focus again.
#include <QPointer>
#include <QWidget>

#include "writing/tableedit.h"

class QTextEdit;
class QToolButton;

class TTableLinesForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTableLinesForm(QTextEdit *editor, QWidget *parent = nullptr);

    // The preset buttons by tag (1..8) and the command buttons in the order
    // of TTableCommand.
    QToolButton *LineButton(int tag) const { return m_lines.value(tag - 1); }
    QToolButton *CommandButton(TTableCommand c) const { return m_commands.value(int(c)); }

    // What a preset or command button does.
    void LinesClick(int tag);
    void CommandClick(TTableCommand command);

private:
    void updateEnabled();

    QPointer<QTextEdit> m_editor;
    QList<QToolButton *> m_lines;
    QList<QToolButton *> m_commands;
};
