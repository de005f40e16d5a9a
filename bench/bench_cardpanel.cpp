// Loading a card of 150 cells, each with a 300x300 JPEG picture of its own,
// until every cell has been painted once, with the picture cache warm and
// cold (also both in one run, with their ratio); and painting that card's
// area.
#include "cards/cardpanel.h"
#include "cards/picturecache.h"
#include "core/session.h"
#include "support/fixture.h"
#include "support/testcardhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

TestInstallation *g_inst = nullptr;
// Two cards with the same 150 pictures: one stretches each picture into a
// small cell, the other lets each cell take its picture's size.
QString g_card[2];

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    QStringList lines{"[algemeen]", "hoogte taalkaart=480"};
    QStringList natural{"[algemeen]", "hoogte taalkaart=480"};
    inst.makeDir("plaatjes/bench");
    for (int n = 1; n <= 150; ++n) {
        QImage img(300, 300, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 300, 300);
        g.setColorAt(0, QColor::fromHsv((n * 37) % 360, 200, 240));
        g.setColorAt(1, QColor::fromHsv((n * 71) % 360, 160, 120));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::white);
        QFont f;
        // Set in pixels rather than points, so that the number is drawn equally large at any
        // screen resolution.
        f.setPixelSize(120);
        p.setFont(f);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
        // Ends painting before the picture is saved, while p is still in scope.
        p.end();
        const QString rel = QStringLiteral("plaatjes/bench/p%1.jpg").arg(n);
        img.save(inst.path(rel), "JPG");
        // Cell 32 has column 1 and row 2: x=40, y=88 on the first card, x=20, y=20 on the second.
        const int col = (n - 1) % 15, row = (n - 1) / 15;
        lines << QStringLiteral("[cel %1]").arg(n) << QStringLiteral("tekst=woord%1").arg(n)
              << QStringLiteral("plaatje=plaatjes\\bench\\p%1.jpg").arg(n) << "plaatje aanpassen=true"
              << "cel aanpassen=false" << "uitlijnen tekst=8" << QStringLiteral("x=%1").arg(col * 40)
              << QStringLiteral("y=%1").arg(row * 44) << "w=38" << "h=42";
        // No w, h or stretching here, and steps of only 20 and 10 pixels, so cells as large as
        // their 300-pixel pictures overlap heavily.
        natural << QStringLiteral("[cel %1]").arg(n) << QStringLiteral("tekst=woord%1").arg(n)
                << QStringLiteral("plaatje=plaatjes\\bench\\p%1.jpg").arg(n) << "uitlijnen tekst=8"
                << QStringLiteral("x=%1").arg(col * 20) << QStringLiteral("y=%1").arg(row * 10);
    }
    inst.writeText("taalkaarten/bench/bench.tk", lines);
    inst.writeText("taalkaarten/bench/natural.tk", natural);
    // The index is the benchmarks' argument: 0 for the stretched card, 1 for the natural one.
    g_card[0] = inst.path("taalkaarten/bench/bench.tk");
    g_card[1] = inst.path("taalkaarten/bench/natural.tk");
}

void paintArea(TCardPanel &panel, QImage &img)
{
    QPainter p(&img);
    // Rendering into an image paints the area on the spot, without waiting for the window system
    // to ask for it.
    panel.pnWordBanksBottom()->render(&p);
}

void loadAndPaint(benchmark::State &state, bool cold)
{
    const QString &cardPath = g_card[state.range(0)];
    TTestCardHost host;
    host.fullHeight = 480;
    host.maxHeight = 800;
    TSession session;
    TCardPanel panel(host, session);
    host.panel = &panel;
    panel.resize(700, 480);
    panel.show();
    QImage img(600, 450, QImage::Format_ARGB32_Premultiplied);
    // An untimed first load, so that one-time work falls before the first timed pass.
    panel.LoadCard(cardPath);
    for (auto _ : state) {
        state.PauseTiming();
        panel.ClearCard();
        // Objects given to deleteLater() go only when their events are handled, and no event loop
        // runs here. Sending those events now keeps the old card's remains from piling up and from
        // being destroyed inside the timed part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (cold)
            PictureCache::Clear();
        state.ResumeTiming();
        panel.LoadCard(cardPath);
        paintArea(panel, img);
    }
    // Should be 150; a lower figure would mean that the time covers only part of the card.
    state.counters["cells"] = double(panel.Cells().size());
}

void BM_LoadCardWarm(benchmark::State &state)
{
    loadAndPaint(state, false);
}
BENCHMARK(BM_LoadCardWarm)->ArgName("natural")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadCardCold(benchmark::State &state)
{
    loadAndPaint(state, true);
}
BENCHMARK(BM_LoadCardCold)->ArgName("natural")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// Cold and warm loads one after the other in every iteration, so that both
// figures and their ratio come from the same moments of a busy machine.
void BM_LoadCardColdWarm(benchmark::State &state)
{
    const QString &cardPath = g_card[state.range(0)];
    TTestCardHost host;
    host.fullHeight = 480;
    host.maxHeight = 800;
    TSession session;
    TCardPanel panel(host, session);
    host.panel = &panel;
    panel.resize(700, 480);
    panel.show();
    QImage img(600, 450, QImage::Format_ARGB32_Premultiplied);
    panel.LoadCard(cardPath);
    double cold = 0, warm = 0;
    for (auto _ : state) {
        // The order matters: the cold load fills the picture cache again, and the warm load
        // straight after it draws on that.
        for (const bool isCold : {true, false}) {
            panel.ClearCard();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (isCold)
                PictureCache::Clear();
            // Started after the clearing, so that only loading and painting are counted.
            QElapsedTimer t;
            t.start();
            panel.LoadCard(cardPath);
            paintArea(panel, img);
            (isCold ? cold : warm) += double(t.nsecsElapsed()) / 1e6;
        }
    }
    // Totals of 500 ms cold and 250 ms warm over 5 passes give 100, 50 and a ratio of 2. The ratio
    // needs no division by n, and is 0 when no warm time was measured.
    const double n = double(state.iterations());
    state.counters["cold_ms"] = cold / n;
    state.counters["warm_ms"] = warm / n;
    state.counters["cold/warm"] = warm > 0 ? cold / warm : 0;
}
// The benchmark's own time covers both loads and the clearing before each; the counters hold the
// separate figures.
BENCHMARK(BM_LoadCardColdWarm)->ArgName("natural")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PaintCardArea(benchmark::State &state)
{
    TTestCardHost host;
    host.fullHeight = 480;
    host.maxHeight = 800;
    TSession session;
    TCardPanel panel(host, session);
    host.panel = &panel;
    panel.resize(700, 480);
    panel.show();
    panel.LoadCard(g_card[state.range(0)]);
    QImage img(600, 450, QImage::Format_ARGB32_Premultiplied);
    // One paint ahead of the loop, so that work done only at the first paint is not timed.
    paintArea(panel, img);
    for (auto _ : state)
        paintArea(panel, img);
}
BENCHMARK(BM_PaintCardArea)->ArgName("natural")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
