#pragma once
// The teacher password in \setup.ini, section "setup", key "password".
// It is stored as a salted Argon2id hash ("$argon2id$..."); the letters A-Z
// are folded to one case first, so the check ignores their case only. A
// plain value written by an older installation is still accepted.
#include <QString>

// Native path of \setup.ini in the installation folder.
QString SetupFilePath();

// The stored value (hash, old plain password, or empty for none).
QString StoredTeacherPassword(const QString &setupPath = SetupFilePath());

// True when a non-empty password is stored.
bool TeacherPasswordSet(const QString &setupPath = SetupFilePath());

// True when entered is the stored password, or when none is stored. A right
// entry for an old plain value replaces it by its hash (silently; a file that
// cannot be written keeps the old value).
bool CheckTeacherPassword(const QString &entered, const QString &setupPath = SetupFilePath());

// Stores the hash of password (an empty password removes it) and writes the
// file, keeping its other contents. False with the reason when it fails.
bool SetTeacherPassword(const QString &password, QString *errorText = nullptr,
                        const QString &setupPath = SetupFilePath());

// The hashed form of a password; empty when hashing fails or for an empty password.
QString HashTeacherPassword(const QString &password);

// Whether entered matches a stored value (hashed or plain); an empty stored
// value matches nothing.
bool TeacherPasswordMatches(const QString &stored, const QString &entered);

// Whether a stored value is in the hashed form.
bool IsHashedTeacherPassword(const QString &stored);
