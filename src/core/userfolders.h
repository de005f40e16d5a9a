#pragma once
// The users' own folders below the installation folder: \gebruikers\<PupilNo>
// for each pupil and \gebruikers\leerkracht for the teacher, each with
// "plaatjes" (pictures) and "teksten" (texts), and a shortcut to each
// pupil's folder in \gebruikers named after the pupil.
#include <QString>

// Native paths.
QString UsersFolder();
QString PupilFolder(int pupilNo);
QString TeacherFolder();

// A pupil's full name as a file name: the characters a file name cannot
// hold (\ / : * ? " < > | and control characters) become "_", trailing dots
// and blanks go, and an empty result becomes "leerling".
QString SafeShortcutBaseName(const QString &fullName);

// The first free shortcut name in folder for a full name: "<name>.lnk",
// then "<name>(2).lnk", "<name>(3).lnk", ... (native path).
QString FreeShortcutPath(const QString &folder, const QString &fullName);

// Makes the pupil's folder when it does not exist yet, and then the shortcut
// to it in \gebruikers. *created says whether the folder was new. A shortcut
// that cannot be made is no failure (the folder is what counts). False with
// a Dutch reason when the folder cannot be made.
bool MakePupilFolder(int pupilNo, const QString &fullName, bool *created = nullptr,
                     QString *errorText = nullptr);

// Makes "plaatjes" and "teksten" below a user folder when missing; false
// with a Dutch reason when that fails.
bool MakeUserSubFolders(const QString &userFolder, QString *errorText = nullptr);
