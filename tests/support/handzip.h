#pragma once
// Zip archives written byte by byte, the way other programs (and Windows
// installations) write them: raw names in any code page, backslashes, the
// UTF-8 flag or not, Unix or DOS attributes, and deliberately false sizes,
// checksums or flags. Entries are stored without compression.
#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace handzip {

struct Entry
{
    QByteArray name;          // raw bytes as they go into the archive
    QByteArray data;
    bool utf8Flag = false;
    bool encrypted = false;   // sets the encryption bit (the data stays plain)
    quint8 opsys = 0;         // 0 DOS, 3 Unix
    quint32 attributes = 0x20;
    qint64 declaredSize = -1; // uncompressed size to state; -1 = the real one
    bool badCrc = false;
    QByteArray extra{};       // extra fields, in both headers
};

// The Info-ZIP Unicode path extra field: the name in UTF-8 for an entry
// whose raw name is rawName.
inline QByteArray unicodePathField(const QByteArray &rawName, const QString &name);

inline quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool made = false;
    if (!made) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline void put16(QByteArray &b, quint16 v)
{
    char s[2];
    qToLittleEndian(v, s);
    b.append(s, 2);
}

inline void put32(QByteArray &b, quint32 v)
{
    char s[4];
    qToLittleEndian(v, s);
    b.append(s, 4);
}

inline QByteArray build(const QList<Entry> &entries)
{
    QByteArray out, central;
    for (const Entry &e : entries) {
        const quint32 offset = quint32(out.size());
        const quint16 flags = (e.utf8Flag ? 0x0800 : 0) | (e.encrypted ? 0x0001 : 0);
        const quint32 crc = crc32(e.data) ^ (e.badCrc ? 0x1234u : 0u);
        const quint32 size = e.declaredSize >= 0 ? quint32(e.declaredSize) : quint32(e.data.size());
        // local header
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, 0);            // stored
        put16(out, 0x6000);       // 12:00
        put16(out, 0x5921);       // 2024-09-01
        put32(out, crc);
        put32(out, quint32(e.data.size()));
        put32(out, size);
        put16(out, quint16(e.name.size()));
        put16(out, quint16(e.extra.size()));
        out += e.name;
        out += e.extra;
        out += e.data;
        // central directory
        put32(central, 0x02014b50);
        put16(central, quint16((e.opsys << 8) | 20));
        put16(central, 20);
        put16(central, flags);
        put16(central, 0);
        put16(central, 0x6000);
        put16(central, 0x5921);
        put32(central, crc);
        put32(central, quint32(e.data.size()));
        put32(central, size);
        put16(central, quint16(e.name.size()));
        put16(central, quint16(e.extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.attributes);
        put32(central, offset);
        central += e.name;
        central += e.extra;
    }
    const quint32 cdOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

inline QByteArray unicodePathField(const QByteArray &rawName, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray f;
    put16(f, 0x7075);
    put16(f, quint16(5 + utf8.size()));
    f.append(char(1));
    put32(f, crc32(rawName));
    f += utf8;
    return f;
}

// The names and general-purpose flags and methods of the central directory
// of an archive, as written.
struct CentralEntry
{
    QByteArray name;
    quint16 flags = 0;
    quint16 method = 0;
    quint8 host = 0;          // the system the entry was made on (0 DOS/Windows)
};

inline QList<CentralEntry> centralDirectory(const QByteArray &zip)
{
    QList<CentralEntry> out;
    int eocd = zip.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (eocd < 0)
        return out;
    const quint16 count = qFromLittleEndian<quint16>(zip.constData() + eocd + 10);
    int p = int(qFromLittleEndian<quint32>(zip.constData() + eocd + 16));
    for (int i = 0; i < count && p + 46 <= zip.size(); ++i) {
        CentralEntry e;
        e.host = quint8(zip.at(p + 5));
        e.flags = qFromLittleEndian<quint16>(zip.constData() + p + 8);
        e.method = qFromLittleEndian<quint16>(zip.constData() + p + 10);
        const quint16 n = qFromLittleEndian<quint16>(zip.constData() + p + 28);
        const quint16 x = qFromLittleEndian<quint16>(zip.constData() + p + 30);
        const quint16 c = qFromLittleEndian<quint16>(zip.constData() + p + 32);
        e.name = zip.mid(p + 46, n);
        out << e;
        p += 46 + n + x + c;
    }
    return out;
}

} // namespace handzip
