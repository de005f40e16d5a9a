#pragma once
// Paths as stored in cards, tab pages, pupil settings and document variables
// keep the Windows form: backslash separators, relative to the installation
// folder where they lie below it. In memory every path is native.
#include <QString>

// Stored path -> native absolute path. Double quotes are removed; empty stays
// empty. A path with a drive letter ("c:"), beginning with "/" or with "\\"
// (UNC) is absolute. Any other is taken below the installation folder and,
// when it does not exist as written, looked up without regard to letter case.
// A path with one leading backslash ("\plaatjes\kat.jpg", as cards made on
// Windows write it) is tried below the installation folder first; only when
// nothing is found there and the absolute path it also names exists (absolute
// POSIX paths are stored the same way) is that one returned.
QString MakeAbsolute(const QString &stored);

// Native path -> stored form. Double quotes are removed; a path below the
// installation folder (compared without regard to case) loses that folder
// and its separator; separators are written as "\".
QString MakeRelative(const QString &path);

// When the native absolute path does not exist, looks for an existing path
// that differs only in letter case, component by component. Returns the
// path found, or the input unchanged.
QString ResolveCaseInsensitive(const QString &nativePath);

// True when a stored path is absolute whatever exists: a drive letter, a
// leading "/" or a leading "\\". One leading backslash is not (see
// MakeAbsolute).
bool IsStoredPathAbsolute(const QString &stored);
