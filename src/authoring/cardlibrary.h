#pragma once
// The card library: the folder "\taalkaarten" below the installation folder
// with its subfolders of language cards (.tk) and tab pages (.tb). What the
// card picker lists and what a teacher may do to it, without widgets:
// listing, names for new folders and pasted cards, making folders, deleting
// entries and copying a card through the card clipboard file.
//
// Every change is checked to stay inside the library: a path that leads
// outside it (through "..", a link or an absolute name) is refused, so
// nothing outside the library is ever created or deleted.
#include <QString>
#include <QStringList>

namespace CardLibrary {

// "\taalkaarten" below the installation folder (native path).
QString Root();

// Paths compared as the library compares them: cleaned, without regard to case.
bool SamePath(const QString &a, const QString &b);
bool IsRoot(const QString &path);
// True for the root itself and everything below it; links are followed, so
// a link inside the library that points elsewhere is outside.
bool IsInside(const QString &path);

enum class TEntryKind { Card, TabPage, Folder };
// By the extension without regard to case: ".tk" a card, ".tb" a tab page,
// anything else a folder.
TEntryKind KindOf(const QString &path);

// The entries of a folder by the listing rules, full paths sorted without
// regard to case: subfolders except those ending in ".tkm", files whose
// extension is exactly ".tk" or ".tb", and names beginning with "_" only for
// teachers. Throws TUtilsError("Ik kan de startdirectory niet vinden") when
// the folder does not exist.
QStringList List(const QString &folder, bool teacher);

// The name shown for an entry: without folder and without extension.
QString DisplayName(const QString &path);

// A typed name for a new folder or card: empty when it can be used,
// otherwise the Dutch reason (the rule of core/names.h).
QString CheckName(const QString &name);

// The file name a pasted card gets: the name with ".tk"; an extension the
// teacher typed ("dieren.tk", "dieren.txt") is not kept.
QString CardFileNameFor(const QString &name);

// True when the folder already holds an entry of that name, letter case aside
// (cards made on Windows are shared with systems that ignore case).
bool NameTaken(const QString &folder, const QString &fileName);

// Each returns false with a Dutch message in error when it cannot be done;
// a path outside the library is refused the same way.
bool MakeFolder(const QString &path, QString *error);
// A file is deleted; a folder with everything in it. A link is removed
// itself, never what it points at.
bool DeleteEntry(const QString &path, QString *error);
// Replaces the card clipboard file by a byte copy of the card.
bool CopyToClipboard(const QString &cardPath, QString *error);
// Writes the card clipboard file to target, which must not exist yet.
bool PasteFromClipboard(const QString &target, QString *error);

} // namespace CardLibrary
