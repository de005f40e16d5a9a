// libFuzzer target for Open Board Format import: an input that starts like a
// zip archive is a package (.obz), anything else one board (.obf). The
// import stages its cards and tab page in a fresh temporary card library;
// the target checks that they hold exactly the sections, keys and tabs the
// import writes (a value from the board never adds a line, a key or a tab)
// and that nothing was written outside the library.
#include "authoring/boardimport.h"
#include "cards/cardformat.h"
#include "platform/cp1252.h"
#include "platform/xmeminifile.h"

#include "fuzzapp.h"
#include "fuzzsandbox.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

TXMemIniFile readStaged(const QString &path)
{
    QStringList lines;
    cp1252::readLines(path, lines);
    TXMemIniFile ini;
    ini.SetStrings(lines);
    return ini;
}

// The keys of a cell section as the import writes it: every key, in order.
QStringList cellKeys(bool withInsertPicture)
{
    TXMemIniFile ini;
    TCellValues v;
    if (withInsertPicture)
        v.insertPicture = true;
    WriteCellValues(ini, 1, v, TCellWrite::EveryKey);
    QStringList keys;
    ini.ReadSection(CellSectionName(1), keys);
    return keys;
}

void checkCard(const TXMemIniFile &ini, const QString &name)
{
    static const QStringList all = cellKeys(true), plain = cellKeys(false);
    QStringList sections;
    ini.ReadSections(sections);
    if (sections.value(0) != card::General)
        fault("a card without its general section first", name);
    QStringList keys;
    ini.ReadSection(card::General, keys);
    if (keys != QStringList{card::KeyTitle, card::KeyHeight})
        fault("other keys in the general section", name + u':' + keys.join(u','));
    QSet<int> numbers;
    for (const QString &s : sections.mid(1)) {
        const int n = CellNumberOfSection(s);
        if (n < 1 || n > card::MaxShownCell || numbers.contains(n))
            fault("a section that is no new cell", name + u':' + s);
        numbers.insert(n);
        ini.ReadSection(s, keys);
        if (keys != all && keys != plain)
            fault("other keys in a cell", name + u':' + s + u':' + keys.join(u','));
    }
}

void checkTabs(const TXMemIniFile &ini, const QString &name, const QStringList &cards)
{
    QStringList sections;
    ini.ReadSections(sections);
    if (sections != QStringList{card::Tabs})
        fault("a tab page with other sections", name + u':' + sections.join(u','));
    QStringList keys;
    ini.ReadSection(card::Tabs, keys);
    if (keys.size() != cards.size())
        fault("a tab page with another number of tabs than cards", name);
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i] != QString::number(i + 1))
            fault("a tab key out of order", name + u':' + keys[i]);
        const QString value = ini.ReadString(card::Tabs, keys[i], QString());
        if (value.count(u'|') != 3)
            fault("a tab line with another number of fields", name + u':' + value);
        const TTabLine t = ParseTabLine(value);
        if (t.id != QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')))
            fault("a tab with another identity", value);
        bool known = false;
        for (const QString &c : cards)
            known = known || t.card.endsWith(u'\\' + c) || t.card.endsWith(u'/' + c);
        if (!known)
            fault("a tab that opens a card the import did not make", value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    fuzz::Sandbox box;
    const bool package = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const QString path = box.input(package ? QStringLiteral("bord.obz") : QStringLiteral("bord.obf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    {
        cardarchive::TImportStage stage;
        boardimport::TBoardImportResult result;
        QString error;
        if (boardimport::ImportBoards(path, box.library(), stage, {}, &result, &error)) {
            QStringList cards, pages;
            for (const QString &rel : stage.Files()) {
                if (rel.endsWith(QStringLiteral(".tk"), Qt::CaseInsensitive))
                    cards << rel;
                else if (rel.endsWith(QStringLiteral(".tb"), Qt::CaseInsensitive))
                    pages << rel;
            }
            if (cards.size() != result.cards || pages.size() != (result.tabPage ? 1 : 0))
                fault("other files staged than the result says", stage.Files().join(u','));
            for (const QString &c : cards)
                checkCard(readStaged(QDir(stage.Dir()).filePath(c)), c);
            for (const QString &p : pages)
                checkTabs(readStaged(QDir(stage.Dir()).filePath(p)), p, cards);
            cardarchive::Commit(stage, box.library(), &error);
        }
    }
    // The stage (a hidden folder of the library while it lives) is gone now.
    box.check();
    return 0;
}
