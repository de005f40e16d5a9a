#pragma once
// Code page 850, the OEM code page of Dutch and other Western European
// Windows installations: the encoding of file names inside zip archives that
// do not carry the UTF-8 flag.
#include <QByteArray>
#include <QString>

namespace cp850 {

// Bytes to text; every byte maps to a character (0x00-0x7F as ASCII).
QString decode(const QByteArray &bytes);

// Text to bytes. Returns false, and leaves bytes empty, when a character has
// no place in the code page.
bool encode(const QString &text, QByteArray *bytes);

// True when every character of the text has a place in the code page.
bool canEncode(const QString &text);

} // namespace cp850
