#pragma once
// One rule for every name typed for a new file or folder: cards, tab pages,
// folders of the card library and of pictures, pasted cards and pictures.
// The files travel between Windows shares and other systems, so a name must
// be valid on Windows too: no reserved characters, no trailing dot or space,
// a path Windows can open, and no second entry that differs only in letter
// case. Every refusal comes with a Dutch reason the teacher or pupil can act
// on.
#include <QString>

namespace names {

// The longest typed name (without extension) and the longest full path of
// a new entry, inside what Windows opens without long-path support.
inline constexpr int MaxNameLength = 120;
inline constexpr int MaxPathLength = 240;

// The typed name with the spaces around it removed and a file extension the
// typist added taken off: "dieren.txt" and "dieren.tk" are "dieren". An
// extension is a dot and one to four letters at the end; "groep 3.1" and
// "meneer. jansen" keep their dot.
QString WithoutExtension(const QString &typed);

// Empty when the name can be used in a folder, otherwise the reason:
// nothing typed, a reserved character or control character, two dots in a
// row, a leading or trailing dot or space, a name Windows reserves for a
// device ("con", "nul", ...), or longer than MaxNameLength.
QString CheckName(const QString &name);

// Empty when folder/fileName can be made, otherwise the reason: a folder
// named like a card archive's staging folder (ending in ".tkm"), or a path
// longer than MaxPathLength. The name itself is checked by CheckName.
QString CheckNewPath(const QString &folder, const QString &fileName, bool isFolder);

// True when the folder holds an entry of that name, letter case aside.
bool NameTaken(const QString &folder, const QString &fileName);

// The reason a name is taken.
QString TakenMessage();

// The installation's working folders ("\temp", "\taalkaarten\temp",
// "\updates", "\html", "\data") and the staging folders of a card import
// ("_import-....tkm"): kept by the program for itself, never offered in a
// picker.
bool IsWorkingFolder(const QString &path);

} // namespace names
