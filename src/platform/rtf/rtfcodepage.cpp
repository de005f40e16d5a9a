/*
 * Turns RTF charset numbers into code pages and bytes in those pages into text. Windows-1252 goes
 * to cp1252, multi-byte pages go through a decoder over the whole input, and single-byte pages use
 * a cached table of 256 characters. When Qt offers no decoder for a page, the bytes are read as
 * Windows-1252.
 */
#include "platform/rtf/rtfcodepage.h"

#include "platform/cp1252.h"

#include <QStringDecoder>

#include <array>
#include <mutex>
#include <unordered_map>

namespace rtfcp {
namespace {

const char *decoderName(int codepage)
{
    switch (codepage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

bool isMultiByte(int codepage)
{
    return codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950 || codepage == 65001;
}

using Table = std::array<char16_t, 256>;

// Single-byte tables, built once per code page on first use.
const Table *singleByteTable(int codepage)
{
    // The lock covers both lookup and filling. The returned pointer outlives it because entries
    // are not erased and an unordered_map keeps its elements in place when it grows.
    static std::mutex mutex;
    static std::unordered_map<int, Table> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(codepage);
    if (it != tables.end())
        return &it->second;
    const char *name = decoderName(codepage);
    if (!name)
        return nullptr;
    Table t;
    for (int b = 0; b < 256; ++b) {
        // A fresh stateless decoder for each value keeps an undefined byte from affecting the next
        // one.
        QStringDecoder dec(name, QStringDecoder::Flag::Stateless);
        if (!dec.isValid())
            return nullptr;
        const char byte = char(b);
        const QString s = dec.decode(QByteArrayView(&byte, 1));
        // A byte that does not give exactly one UTF-16 unit becomes U+FFFD, so that one byte stays
        // one character, as decode relies on when sizing its output.
        t[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
    }
    return &tables.emplace(codepage, t).first->second;
}

} // namespace

int codepageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    default: return 0;
    }
}

QString decode(int codepage, const QByteArray &bytes)
{
    if (codepage == 1252 || codepage <= 0)
        return cp1252::decode(bytes);
    if (isMultiByte(codepage)) {
        // The decoder lives for this call only, so a character whose bytes are split over two
        // calls is not joined; pass a run of bytes whole.
        QStringDecoder dec(decoderName(codepage));
        if (dec.isValid())
            return dec.decode(bytes);
        return cp1252::decode(bytes);
    }
    const Table *t = singleByteTable(codepage);
    if (!t)
        return cp1252::decode(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar((*t)[uchar(bytes[i])]);
    return out;
}

} // namespace rtfcp
