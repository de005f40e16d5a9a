#pragma once
// The undo and redo steps of one card's editing: each step is the card file's
// lines as they were before a change. Steps that would change nothing (the
// file already looks like that) are passed over.
//
// TCardUndoRecorder takes those steps for the card shown in the card panel.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TCardPanel;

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

// The steps of the shown card: a step opens before a change with the card
// file as it is, and is kept when the change is done and the file differs.
// The steps belong to one card; another card starts with none. A run of
// arrow-key moves (or resizes) of the same cells is one step.
class TCardUndoRecorder : public QObject
{
    Q_OBJECT
public:
    explicit TCardUndoRecorder(TCardPanel *panel, QObject *parent = nullptr);

    // Opens a step: the card file now.
    void Begin();
    // Closes the open step; it is kept when the card file changed since.
    void Commit();
    // Forgets the open step.
    void Drop();
    // A step of the card file now, before a change from outside.
    void Record();
    // Runs change as one step; nothing is kept when the file stayed the same.
    void Run(const std::function<void()> &change);

    bool CanUndo() const { return m_steps.CanUndo(); }
    bool CanRedo() const { return m_steps.CanRedo(); }
    // Whether the steps are those of the card shown now.
    bool OnShownCard() const;
    // The card file's lines to put back; none when there is no step or the
    // steps are another card's.
    std::optional<QStringList> Undo();
    std::optional<QStringList> Redo();

    // The card at path is shown: the steps of another card go, and so does
    // the open step.
    void CardShown(const QString &path);
    // A new card at path: no steps at all.
    void StartCard(const QString &path);

    // Before an arrow key that moves (kind 1) or resizes (kind 2) the cells
    // numbered cells: a step, unless the key goes on with the run before.
    void KeyRunStep(int kind, const QList<int> &cells);
    // After such a key: the card file as the run left it.
    void KeyRunDone();
    // Any other key ends the run.
    void EndKeyRun() { m_keyRun = 0; }

Q_SIGNALS:
    // The steps or their card changed (the undo and redo actions follow).
    void changed();

private:
    void followCard();
    bool continuesKeyRun(int kind, const QList<int> &cells) const;

    TCardPanel *m_panel;
    TCardUndo m_steps;
    QString m_card;
    QStringList m_pending;
    bool m_hasPending = false;
    // The run of keys: its kind, its cells and the card file after its last
    // key.
    int m_keyRun = 0;
    QList<int> m_keyRunCells;
    QStringList m_keyRunLines;
};
