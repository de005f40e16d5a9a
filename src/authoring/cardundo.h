#pragma once
// The undo and redo steps of one card's editing: each step is the card file's
// lines as they were before a change. Steps that would change nothing (the
// file already looks like that) are passed over.
#include <QList>
#include <QStringList>
#include <optional>

class TCardUndo
{
public:
    static constexpr int MaxSteps = 200;

    void Clear();
    // A step: the card file before a change. The redo steps go.
    void Push(const QStringList &before);
    bool CanUndo() const { return !m_undo.isEmpty(); }
    bool CanRedo() const { return !m_redo.isEmpty(); }
    int UndoCount() const { return int(m_undo.size()); }
    // The lines to put back, given the lines now; none when there is no step
    // that differs from now.
    std::optional<QStringList> Undo(const QStringList &now);
    std::optional<QStringList> Redo(const QStringList &now);

private:
    QList<QStringList> m_undo;
    QList<QStringList> m_redo;
};
