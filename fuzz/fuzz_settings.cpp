// libFuzzer target for settings files, card files and tab pages as they come
// from other schools and hand edits. Any bytes are read; what was read must
// survive a write: the written lines read back to the same file, every cell
// section read as values and written back reads as the same values, and the
// tabs of a tab page written back read as the same tabs.
#include "cards/cardformat.h"
#include "platform/cp1252.h"
#include "platform/xmeminifile.h"

#include "fuzzapp.h"

#include <QDebug>

#include <cstdint>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what, const QVariant &a = {}, const QVariant &b = {})
{
    qCritical() << what << a << b;
    std::abort();
}

// Written lines as a file's bytes, read again.
TXMemIniFile reread(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += cp1252::encode(l) + "\r\n";
    TXMemIniFile ini;
    ini.SetStrings(cp1252::splitLines(cp1252::decode(bytes)));
    return ini;
}

QStringList tabTexts(const QList<TTabLine> &tabs)
{
    QStringList out;
    for (const TTabLine &t : tabs)
        out << FormatTabLine(t);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TXMemIniFile ini;
    ini.SetStrings(cp1252::splitLines(cp1252::decode(bytes)));

    // The file layer: every line one line, and a file written and read again
    // is the same file.
    const QStringList written = ini.GetStrings();
    for (const QString &l : written)
        if (l.contains(u'\r') || l.contains(u'\n'))
            fault("a held line has a line break", l);
    if (reread(written).GetStrings() != written)
        fault("the written file reads back differently", written, reread(written).GetStrings());

    QStringList sections;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        QStringList keys;
        ini.ReadSection(section, keys);
        for (const QString &key : keys) {
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        const int n = CellNumberOfSection(section);
        if (n <= 0)
            continue;
        // The card layer: values read, written back into the section as it
        // was (only what changed) and into an empty file (every key), read
        // again. The section alone stands for the file: a cell reads nothing
        // else.
        const TCellValues v = ReadCellValues(ini, n);
        // The height rule of the cell font; one family, since matching odd
        // family names is the font library's work (and slow).
        MakeCellFont(QStringLiteral("arial"), v.fontSize, v.fontPitch, v.fontBold, false, false, false);
        QStringList own;
        ini.ReadSectionValues(CellSectionName(n), own);
        TXMemIniFile same;
        if (ini.SectionExists(CellSectionName(n)))
            same.SetStrings(QStringList{u'[' + CellSectionName(n) + u']'} + own);
        WriteCellValues(same, n, v, TCellWrite::Changed);
        if (!(ReadCellValues(reread(same.GetStrings()), n) == v))
            fault("a cell section written back reads differently", section);
        TXMemIniFile fresh;
        WriteCellValues(fresh, n, v, TCellWrite::EveryKey);
        if (!(ReadCellValues(reread(fresh.GetStrings()), n) == v))
            fault("a cell section written whole reads differently", section);
        CountCellActions(v);
    }
    ReadCardSettings(ini);
    ShownCellNumbers(ini);

    // The tab page layer: the tabs as read are the tabs after a save.
    const QList<TTabLine> tabs = ReadTabLines(ini);
    if (TabCount(ini) != tabs.size())
        fault("the tab count differs from the tabs", TabCount(ini), int(tabs.size()));
    for (const TTabLine &t : tabs)
        t.tabColour();
    TXMemIniFile page = reread(written);
    WriteTabLines(page, tabs);
    const TXMemIniFile saved = reread(page.GetStrings());
    if (tabTexts(ReadTabLines(saved)) != tabTexts(tabs) || TabCount(saved) != tabs.size())
        fault("a tab page reads differently after a save", tabTexts(tabs), tabTexts(ReadTabLines(saved)));
    return 0;
}
