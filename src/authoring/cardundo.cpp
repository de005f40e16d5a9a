#include "authoring/cardundo.h"

void TCardUndo::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

void TCardUndo::Push(const QStringList &before)
{
    if (!m_undo.isEmpty() && m_undo.last() == before) {
        m_redo.clear();
        return;
    }
    m_undo.append(before);
    if (m_undo.size() > MaxSteps)
        m_undo.removeFirst();
    m_redo.clear();
}

std::optional<QStringList> TCardUndo::Undo(const QStringList &now)
{
    while (!m_undo.isEmpty()) {
        QStringList step = m_undo.takeLast();
        if (step == now)
            continue;
        m_redo.append(now);
        return step;
    }
    return std::nullopt;
}

std::optional<QStringList> TCardUndo::Redo(const QStringList &now)
{
    while (!m_redo.isEmpty()) {
        QStringList step = m_redo.takeLast();
        if (step == now)
            continue;
        m_undo.append(now);
        return step;
    }
    return std::nullopt;
}
