#pragma once
// Windows-1252 text: the encoding of settings files, card and tab page files,
// the clipboard files, the word list and the exceptions list.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cp1252 {

// Bytes to text. Every byte maps to a character; the five bytes Windows-1252
// leaves undefined map to the C1 control character of the same value.
QString decode(const QByteArray &bytes);

// Text to bytes. Characters outside Windows-1252 become '?'.
QByteArray encode(const QString &text);

// Splits text into lines; CR LF, a lone CR and a lone LF each end a line.
// A final line ending does not add an empty line.
QStringList splitLines(const QString &text);

// Reads a whole text file as lines. Returns false (and leaves lines empty)
// when the file cannot be opened; errorText then holds the system's reason.
bool readLines(const QString &path, QStringList &lines, QString *errorText = nullptr);

// Writes lines each ended by CR LF through QSaveFile, so a failed write
// leaves the old file whole. Returns false with the reason in errorText.
bool writeLines(const QString &path, const QStringList &lines, QString *errorText = nullptr);

} // namespace cp1252
