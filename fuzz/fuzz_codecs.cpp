// libFuzzer target for the Windows-1252 and CP850 codecs and the line
// splitting of settings files: every byte decodes to one character that
// encodes back to the same byte, and no line holds a line break.
#include "platform/cp1252.h"
#include "platform/cp850.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString text = cp1252::decode(bytes);
    if (text.size() != bytes.size() || cp1252::encode(text) != bytes)
        std::abort();
    for (const QString &line : cp1252::splitLines(text))
        if (line.contains(u'\r') || line.contains(u'\n'))
            std::abort();

    const QString oem = cp850::decode(bytes);
    QByteArray back;
    if (oem.size() != bytes.size() || !cp850::canEncode(oem) || !cp850::encode(oem, &back) || back != bytes)
        std::abort();

    // Any text (the bytes read as UTF-16): what encodes must decode to itself.
    const QString wide(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    QByteArray packed;
    if (cp850::encode(wide, &packed) && cp850::decode(packed) != wide)
        std::abort();
    if (cp1252::encode(wide).size() > wide.size())
        std::abort();
    return 0;
}
