// Loading a card of 150 cells, each with a 300x300 JPEG picture of its own,
// up to all cells painted once (cold: pictures not decoded yet; warm: the
// pictures decoded before), and painting the whole card area.
#include "cards/cardformat.h"
#include "cards/picturecache.h"
#include "cards/wordbankcell.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

TestInstallation *g_inst = nullptr;
QString g_card;

// A picture with shapes, a gradient and a word, so the JPEG is of a usual
// size and cost to decode.
void writePicture(const QString &path, int n)
{
    QImage img(300, 300, QImage::Format_RGB32);
    QLinearGradient g(0, 0, 300, 300);
    g.setColorAt(0, QColor::fromHsv((n * 37) % 360, 80, 250));
    // The second hue lies a third of the colour circle further: n = 10 gives 10 and 130.
    g.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 160, 200));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Seeded with n, so that picture n has the same shapes in every run.
    QRandomGenerator rnd(n);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv(rnd.bounded(360), 200, 230));
        p.drawEllipse(rnd.bounded(260), rnd.bounded(260), 20 + rnd.bounded(80), 20 + rnd.bounded(80));
    }
    QFont f;
    f.setPixelSize(48);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("woord %1").arg(n));
    p.end();
    img.save(path, "JPG", 80);
}

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    inst.makeDir("plaatjes/bank");
    QStringList lines{"[algemeen]", "hoogte taalkaart=640"};
    for (int n = 1; n <= 150; ++n) {
        writePicture(inst.path(QStringLiteral("plaatjes/bank/woord%1.jpg").arg(n)), n);
        // Ten cells to a row: cell 23 has column 2 and row 2, so x=120, y=84. The last row ends at
        // 14 * 42 + 40 = 628, inside the card's height of 640.
        const int col = (n - 1) % 10, row = (n - 1) / 10;
        lines << QStringLiteral("[cel %1]").arg(n) << QStringLiteral("tekst=woord %1").arg(n)
              << QStringLiteral("plaatje=plaatjes\\bank\\woord%1.jpg").arg(n)
              << "plaatje aanpassen=true" << "cel aanpassen=false" << "uitlijnen tekst=8"
              << QStringLiteral("x=%1").arg(col * 60) << QStringLiteral("y=%1").arg(row * 42)
              << "w=58" << "h=40";
    }
    inst.writeText("taalkaarten/bank.tk", lines);
    g_card = inst.path("taalkaarten/bank.tk");
}

// The widgets of one loaded card and the image they are painted on. Members are destroyed in
// reverse order, so cells must stay below area: with the two swapped, the parent widget would
// delete its cells first and the unique_ptrs would delete them again.
struct Card
{
    QWidget area;
    std::vector<std::unique_ptr<TWordBankCell>> cells;
    QImage surface{600, 640, QImage::Format_ARGB32_Premultiplied};
};

// Reads the card file, makes and fills the cells, and paints the card.
void loadAndPaint(Card &card)
{
    // Deleting a cell also takes it out of area, so the new card starts with no old children.
    card.cells.clear();
    TXMemIniFile ini(g_card);
    const TCardSettings settings = ReadCardSettings(ini);
    card.area.resize(600, settings.height);
    // Bare pointers for PreparePictures(); card.cells owns the cells.
    QList<TWordBankCell *> cells;
    for (int n : ShownCellNumbers(ini)) {
        auto cell = std::make_unique<TWordBankCell>(&card.area);
        // ApplyCellSection() is passed no cell number, so the tag must be set before it.
        cell->setTag(n);
        ApplyCellSection(ini, cell.get());
        cells << cell.get();
        card.cells.push_back(std::move(cell));
    }
    // Called once with all cells, after their sections are read and before painting, so that the
    // pictures are ready when render() needs them.
    TWordBankCell::PreparePictures(cells);
    card.surface.fill(settings.backColour);
    // DrawChildren alone leaves out the area's own background, which would cover the colour just
    // filled in.
    card.area.render(&card.surface, QPoint(), QRegion(), QWidget::DrawChildren);
}

void BM_LoadCardCold(benchmark::State &state)
{
    Card card;
    for (auto _ : state) {
        state.PauseTiming();
        PictureCache::Clear();
        // Emptied here, outside the time, so that the clear() in loadAndPaint() finds nothing to
        // delete.
        card.cells.clear();
        state.ResumeTiming();
        loadAndPaint(card);
        benchmark::DoNotOptimize(card.surface.constBits());
    }
}
// Processor time is that of the whole process, so decoding on other threads counts too.
BENCHMARK(BM_LoadCardCold)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The decoding part of a cold load alone: the placed cells' pictures made
// at the size they are drawn.
void BM_PreloadPicturesCold(benchmark::State &state)
{
    const TXMemIniFile ini(g_card);
    QWidget area;
    std::vector<std::unique_ptr<TWordBankCell>> owned;
    QList<TWordBankCell *> cells;
    // The cells are made once and keep their settings; only the cache is emptied between passes.
    for (int n : ShownCellNumbers(ini)) {
        owned.push_back(std::make_unique<TWordBankCell>(&area));
        owned.back()->setTag(n);
        ApplyCellSection(ini, owned.back().get());
        cells << owned.back().get();
    }
    for (auto _ : state) {
        state.PauseTiming();
        PictureCache::Clear();
        state.ResumeTiming();
        TWordBankCell::PreparePictures(cells);
    }
}
BENCHMARK(BM_PreloadPicturesCold)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_LoadCardWarm(benchmark::State &state)
{
    Card card;
    // Fills the picture cache, so that the first timed pass is warm too.
    loadAndPaint(card);
    for (auto _ : state) {
        loadAndPaint(card);
        benchmark::DoNotOptimize(card.surface.constBits());
    }
}
BENCHMARK(BM_LoadCardWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PaintCard(benchmark::State &state)
{
    Card card;
    loadAndPaint(card);
    for (auto _ : state) {
        // Wipes the previous pass, so that each one paints onto the same ground.
        card.surface.fill(Qt::white);
        card.area.render(&card.surface, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(card.surface.constBits());
    }
}
BENCHMARK(BM_PaintCard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
