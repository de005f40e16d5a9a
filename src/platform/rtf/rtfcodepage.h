#pragma once
// Byte decoding for RTF text: the Windows code pages named by \ansicpg and
// by font charsets.
#include <QByteArray>
#include <QString>

namespace rtfcp {

// The Windows code page of an RTF font charset (\fcharset), 0 when the
// charset names none (then the document's \ansicpg holds).
int codepageOfCharset(int charset);

// Decodes bytes in a Windows code page; unknown code pages decode as
// Windows-1252. Double-byte pages (932, 936, 949, 950) are decoded whole.
QString decode(int codepage, const QByteArray &bytes);

} // namespace rtfcp
