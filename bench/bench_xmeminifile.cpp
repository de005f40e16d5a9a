// Loading and reading a card-sized settings file, as a card load does.
#include "platform/cp1252.h"
#include "platform/xmeminifile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds the lines of a card with 120 cells in memory and times three uses of them: parsing from
// disk, reading each key, and changing one value and saving. The benchmarks share only cardLines()
// and the key names; each has its own ini object, and those that touch the disk use a temporary
// folder.
const int kCells = 120;
const char *const kKeys[] = {"tekst", "achtervoegsel", "plaatje", "geluid", "film", "kaart", "sjabloon",
                             "url", "map", "links", "boven", "breedte", "hoogte", "kleur", "tekstkleur",
                             "lettertype", "grootte", "vet", "cursief", "rand", "spreek", "script",
                             "zichtbaar", "vast", "hint"};

// Each cell has a heading, 25 keys and an empty line, so with the five lines at the top there are
// 5 + 120 * 27 = 3,245 lines. The value holds the first letter of the key: "tekst = waarde t van
// cel 1".
QStringList cardLines()
{
    QStringList lines{"[algemeen]", "naam=Dieren", "breedte=800", "hoogte=400", ""};
    for (int c = 1; c <= kCells; ++c) {
        lines << QStringLiteral("[cel %1]").arg(c);
        for (const char *k : kKeys)
            lines << QStringLiteral("%1 = waarde %2 van cel %3").arg(QLatin1String(k)).arg(k[0]).arg(c);
        lines << QString();
    }
    return lines;
}

void BM_LoadCardFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kaart.tk");
    cp1252::writeLines(path, cardLines());
    for (auto _ : state) {
        TXMemIniFile ini(path);
        benchmark::DoNotOptimize(ini.SectionKeyCount(QStringLiteral("cel 1")));
    }
}
BENCHMARK(BM_LoadCardFile)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryCellKey(benchmark::State &state)
{
    TXMemIniFile ini;
    ini.SetStrings(cardLines());
    // "Cel" and the upper-case keys differ from the file on purpose of the lookup: names have to
    // match without regard to case. They are made before the loop, so only reading is timed.
    QStringList sections;
    for (int c = 1; c <= kCells; ++c)
        sections << QStringLiteral("Cel %1").arg(c);
    QStringList keys;
    for (const char *k : kKeys)
        keys << QString::fromLatin1(k).toUpper();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString &s : sections)
            for (const QString &k : keys)
                total += ini.ReadString(s, k, QString()).size();
        benchmark::DoNotOptimize(total);
    }
    // One iteration reads 120 * 25 = 3,000 values, so the rate is per key.
    state.SetItemsProcessed(state.iterations() * kCells * qsizetype(std::size(kKeys)));
}
BENCHMARK(BM_ReadEveryCellKey)->Unit(benchmark::kMicrosecond);

void BM_WriteAndSaveCardFile(benchmark::State &state)
{
    QTemporaryDir dir;
    TXMemIniFile ini(dir.filePath("kaart.tk"));
    ini.SetStrings(cardLines());
    int n = 0;
    for (auto _ : state) {
        // The number goes up each time, so every save has a changed value to write.
        ini.WriteInteger(QStringLiteral("cel 60"), QStringLiteral("links"), ++n);
        benchmark::DoNotOptimize(ini.UpdateFile());
    }
}
BENCHMARK(BM_WriteAndSaveCardFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
