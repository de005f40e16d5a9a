#pragma once
// Cells that travel in card edit mode: the current cell copied to the cell
// clipboard file (its section of the card file, in the temporary folder, so
// that it can be pasted on another card), pasted as a new cell, copied beside
// itself; and what is dropped on a cell: a picture from the picture list or
// the desktop, or text from the editor.
#include <QString>

class QMimeData;
class QObject;
class TCardPanel;
class TCardSelection;
class TCardUndoRecorder;
class TEditor;
class TSession;
class TWordBankCell;

// The card loader reads the cells 1 to 150.
inline constexpr int kMaxCellNumber = 150;

// False (and the teacher told) when a new cell would get a number the card
// loader does not read.
bool RoomForNewCell(const TCardPanel &panel);

class TCardClipboard
{
public:
    TCardClipboard(TCardPanel *panel, TSession *session, TEditor *editor, TCardSelection &selection,
                   TCardUndoRecorder &undo);

    // The cell clipboard file.
    static QString File();

    // Copies the current cell into the clipboard file.
    void Copy();
    // A new cell from the clipboard file (a plain one when there is none,
    // with a message), moved by gridStep; it becomes current.
    TWordBankCell *Paste(int gridStep);
    // direction 1 left, 2 right, 3 down, 4 up: a copy of the current cell
    // beside it, as one undo step; false (with a beep) when the copy would
    // leave the card.
    bool CopyBeside(int direction);

    // Whether data may be dropped on the cell: text from the editor, a
    // picture from the picture list, local files (what is not a picture is
    // refused with a message on the drop).
    bool Accepts(TWordBankCell *cell, QObject *source, const QMimeData *data) const;
    void Drop(TWordBankCell *cell, QObject *source, const QMimeData *data);

private:
    bool fromEditor(QObject *source) const;
    void dropText(TWordBankCell *cell, const QMimeData *data);
    bool dropPicture(TWordBankCell *cell, const QString &path);
    // The picture's path inside the installation: a picture from elsewhere
    // is copied beside the card first. Empty (the teacher told) when that
    // cannot be done.
    QString pictureInInstallation(const QString &path);

    TCardPanel *m_panel;
    TSession *m_session;
    TEditor *m_editor;
    TCardSelection &m_selection;
    TCardUndoRecorder &m_undo;
};
