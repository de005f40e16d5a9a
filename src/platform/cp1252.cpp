/*
 * Converts between Windows-1252 bytes and QString, and builds reading and writing of whole text
 * files as lines on top of that. One table serves both directions: decode indexes it by byte,
 * encodeChar searches it by character. Reading goes from bytes through decode to splitLines;
 * writing encodes line by line, gathers the bytes in memory and commits them in one go.
 */
#include "platform/cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace cp1252 {
namespace {

// Characters of bytes 0x80..0x9F; 0 marks the bytes Windows-1252 leaves undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80-0x9F a byte equals its Unicode value, so only that range needs the table: U+20AC is
// found at index 0 and gives 0x80.
char encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    // Reached only when the table lacks the character: U+0081 gives byte 0x81 again, while U+0080
    // becomes '?', as byte 0x80 is the euro sign.
    if (c >= 0x80 && c <= 0x9F) {
        const int i = c - 0x80;
        if (kHigh[i] == 0)
            return char(c); // undefined bytes round-trip as their C1 control
    }
    return '?';
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            d[i] = QChar(kHigh[b - 0x80]);
        else
            d[i] = QChar(b);
    }
    return out;
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the BMP becomes one '?'
        out.append(encodeChar(c.unicode()));
    }
    return out;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // After "a" with CR LF start is 3, equal to n, so only "a" is listed; an empty text gives no
    // lines.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool readLines(const QString &path, QStringList &lines, QString *errorText)
{
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    lines = splitLines(decode(f.readAll()));
    return true;
}

bool writeLines(const QString &path, const QStringList &lines, QString *errorText)
{
    QByteArray data;
    for (const QString &l : lines) {
        data += encode(l);
        data += "\r\n";
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    return true;
}

} // namespace cp1252
