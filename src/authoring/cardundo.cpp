/*
 * Keeps whole-card snapshots, as lists of lines, on an undo and a redo stack and ties them to the
 * card shown in the panel. A change is bracketed: Begin takes the lines before it, and Commit
 * pushes that snapshot only when the lines have changed since. Undo and Redo hand back the lines
 * to restore and move the present ones to the other stack; putting them into the card is left to
 * the caller. Arrow keys go through KeyRunStep and KeyRunDone, so that a run of them shares one
 * step.
 */
#include "authoring/cardundo.h"

#include "cards/cardpanel.h"

void TCardUndo::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

void TCardUndo::Push(const QStringList &before)
{
    // The same snapshot twice in a row is kept once, but the redo steps go all the same.
    if (!m_undo.isEmpty() && m_undo.last() == before) {
        m_redo.clear();
        return;
    }
    m_undo.append(before);
    // With 200 steps kept, the next one pushes out the oldest.
    if (m_undo.size() > MaxSteps)
        m_undo.removeFirst();
    m_redo.clear();
}

std::optional<QStringList> TCardUndo::Undo(const QStringList &now)
{
    // Steps equal to the present lines are dropped for good, so that an undo shows a change. With
    // steps A and B and the card now at B, B is dropped, A is returned and B goes to the redo
    // stack.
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

// ---------------------------------------------------------------- recorder

TCardUndoRecorder::TCardUndoRecorder(TCardPanel *panel, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
{
}

bool TCardUndoRecorder::OnShownCard() const
{
    return m_card == m_panel->CardFileName();
}

void TCardUndoRecorder::followCard()
{
    if (!OnShownCard()) {
        m_steps.Clear();
        m_card = m_panel->CardFileName();
    }
}

void TCardUndoRecorder::Begin()
{
    followCard();
    m_pending = m_panel->CardFile().GetStrings();
    m_hasPending = true;
}

void TCardUndoRecorder::Commit()
{
    if (!m_hasPending)
        return;
    m_hasPending = false;
    if (OnShownCard() && m_panel->CardFile().GetStrings() != m_pending)
        m_steps.Push(m_pending);
    m_pending.clear();
    Q_EMIT changed();
}

void TCardUndoRecorder::Drop()
{
    m_hasPending = false;
}

void TCardUndoRecorder::Record()
{
    followCard();
    m_steps.Push(m_panel->CardFile().GetStrings());
    Q_EMIT changed();
}

void TCardUndoRecorder::Run(const std::function<void()> &change)
{
    Begin();
    change();
    Commit();
}

std::optional<QStringList> TCardUndoRecorder::Undo()
{
    if (!OnShownCard())
        return std::nullopt;
    auto lines = m_steps.Undo(m_panel->CardFile().GetStrings());
    // An open step holds lines from before this undo, so it must not be committed afterwards.
    if (lines)
        m_hasPending = false;
    Q_EMIT changed();
    return lines;
}

std::optional<QStringList> TCardUndoRecorder::Redo()
{
    if (!OnShownCard())
        return std::nullopt;
    auto lines = m_steps.Redo(m_panel->CardFile().GetStrings());
    if (lines)
        m_hasPending = false;
    Q_EMIT changed();
    return lines;
}

void TCardUndoRecorder::CardShown(const QString &path)
{
    if (path != m_card) {
        m_steps.Clear();
        m_card = path;
    }
    m_hasPending = false;
    Q_EMIT changed();
}

void TCardUndoRecorder::StartCard(const QString &path)
{
    m_steps.Clear();
    m_card = path;
    m_hasPending = false;
}

bool TCardUndoRecorder::continuesKeyRun(int kind, const QList<int> &cells) const
{
    if (m_keyRun != kind || !OnShownCard() || !m_steps.CanUndo())
        return false;
    // Anything else that changed the card in between (a drag, a dialog, an
    // undo) ends the run.
    return cells == m_keyRunCells && m_panel->CardFile().GetStrings() == m_keyRunLines;
}

void TCardUndoRecorder::KeyRunStep(int kind, const QList<int> &cells)
{
    if (continuesKeyRun(kind, cells))
        return; // the keys before already made the step this key belongs to
    Begin();
    m_keyRun = kind;
    m_keyRunCells = cells;
}

void TCardUndoRecorder::KeyRunDone()
{
    m_keyRunLines = m_panel->CardFile().GetStrings();
}
