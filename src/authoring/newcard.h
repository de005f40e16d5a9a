#pragma once
// New cards in card edit mode: the name of a new card (a folder picked, a
// name typed and checked by the name rule), the empty card written and shown
// in place of the card before, and a link from the current cell to a new
// card.
#include <QString>
#include <functional>

class TCardPanel;
class TCardSelection;
class TCardUndoRecorder;

// Whether the card shown is the placeholder card "naamloos.tk" of a tab page
// without cards, which is not edited.
bool ShowsPlaceholderCard(const TCardPanel &panel);

class TNewCard
{
public:
    // The folder picker: the chosen folder, or empty on cancel.
    using FolderPicker = std::function<QString(const QString &startDir)>;

    TNewCard(TCardPanel *panel, TCardSelection &selection, TCardUndoRecorder &undo);

    // Saves the card shown, then asks for a folder and a name until the name
    // is a good one: the new card's path, or empty on cancel.
    QString AskName(const FolderPicker &pickFolder);
    // Writes an empty card at path and shows it. False (the teacher told
    // why) when the card cannot be written; the card on screen then stays.
    bool Start(const QString &path);
    // The tool button: a name asked, the card started.
    void MakeNew(const FolderPicker &pickFolder);
    // The current cell opens a new card: the link is written, the card made
    // and shown. No new card, no link.
    void LinkCurrentCell(const FolderPicker &pickFolder);

private:
    TCardPanel *m_panel;
    TCardSelection &m_selection;
    TCardUndoRecorder &m_undo;
};
