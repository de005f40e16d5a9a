// Card edit mode on a card of 150 cells, each with a picture and a text:
// dragging one cell (each mouse move until the card area has repainted) and
// writing the card file after an edit (a keyboard move of the current cell).
#include "authoring/cardeditor.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "support/fixture.h"
#include "support/testcardhost.h"
#include "support/testcardeditorhost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QPainter>
#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

// Made once by prepare() and shared by all benchmarks below, so what one of them does to the card,
// such as moving a cell, is still there for the next.
TestInstallation *g_inst = nullptr;
TSession *g_session = nullptr;
TTestCardHost *g_host = nullptr;
TCardPanel *g_panel = nullptr;
TCardEditor *g_editor = nullptr;

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    QStringList lines{"[algemeen]", "hoogte taalkaart=480"};
    inst.makeDir("plaatjes/bench");
    for (int n = 1; n <= 150; ++n) {
        QImage img(120, 120, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((n * 37) % 360, 200, 240));
        const QString rel = QStringLiteral("plaatjes/bench/p%1.jpg").arg(n);
        img.save(inst.path(rel), "JPG");
        // Fifteen cells to a row, 40 pixels apart across and 44 down: cell 75 has column 14 and
        // row 4, so it stands at x=560, y=176.
        const int col = (n - 1) % 15, row = (n - 1) / 15;
        lines << QStringLiteral("[cel %1]").arg(n) << QStringLiteral("tekst=woord%1").arg(n)
              << QStringLiteral("plaatje=plaatjes\\bench\\p%1.jpg").arg(n) << "plaatje aanpassen=true"
              << "cel aanpassen=false" << "uitlijnen tekst=8" << QStringLiteral("x=%1").arg(col * 40)
              << QStringLiteral("y=%1").arg(row * 44) << "w=38" << "h=42";
    }
    inst.writeText("taalkaarten/bench/edit.tk", lines);

    g_session = new TSession;
    g_session->SetTeacherMode(true);
    g_session->SetCardEditMode(true);
    g_host = new TTestCardHost;
    g_host->session = g_session;
    g_host->fullHeight = 480;
    g_host->maxHeight = 800;
    g_panel = new TCardPanel(*g_host, *g_session);
    // The panel needs its host when it is made, so the host learns of the panel only afterwards.
    g_host->panel = g_panel;
    g_panel->resize(640, 520);
    // Static, as the editor goes on being used after prepare() has returned.
    static TTestCardEditorHost editorHost;
    g_editor = new TCardEditor(g_panel, g_session, nullptr, editorHost, g_panel);
    g_host->onEditStatus = [] { g_editor->UpdateEditStatus(); };
    g_editor->Attach();
    g_panel->show();
    g_panel->LoadCard(inst.path("taalkaarten/bench/edit.tk"));
    g_panel->SetCellsEditable(true);
    // Handles the events that showing and loading left behind, so that the first timed pass does
    // not pay for them.
    QApplication::processEvents();
}

void BM_DragCell(benchmark::State &state)
{
    TWordBankCell *cell = g_panel->CellByNumber(75);
    TCardArea *area = g_panel->pnWordBanksBottom();
    const QPoint grab(10, 10);
    // One press before the loop and one release after it make all the moves a single drag.
    QTest::mousePress(cell, Qt::LeftButton, {}, grab);
    int i = 0;
    for (auto _ : state) {
        // Back and forth by two grid steps, so that every move moves.
        const QPoint to = grab + QPoint((i++ % 2) ? -16 : 16, 0);
        // mapToGlobal() is asked anew for each move, since the cell may have shifted under the
        // pointer. A mouse move names no button of its own; the held left button is what makes it
        // a drag.
        QMouseEvent move(QEvent::MouseMove, to, cell->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(cell, &move);
        // Paint what the move made dirty, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        // A move shifts the cell by 16 pixels, so its old place lies inside this strip, which
        // reaches 24 pixels to either side.
        area->repaint(cell->geometry().adjusted(-24, -8, 24, 8));
    }
    QTest::mouseRelease(cell, Qt::LeftButton, {}, grab);
}
BENCHMARK(BM_DragCell)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole card area painted after a move: the worst a move can cost.
void BM_DragCellFullRepaint(benchmark::State &state)
{
    TWordBankCell *cell = g_panel->CellByNumber(75);
    TCardArea *area = g_panel->pnWordBanksBottom();
    const QPoint grab(10, 10);
    QTest::mousePress(cell, Qt::LeftButton, {}, grab);
    int i = 0;
    for (auto _ : state) {
        // Even passes go 16 pixels to the right and odd ones back, so the cell stays near its
        // place however many passes run.
        const QPoint to = grab + QPoint((i++ % 2) ? -16 : 16, 0);
        QMouseEvent move(QEvent::MouseMove, to, cell->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(cell, &move);
        area->repaint();
    }
    QTest::mouseRelease(cell, Qt::LeftButton, {}, grab);
}
BENCHMARK(BM_DragCellFullRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WriteCardAfterEdit(benchmark::State &state)
{
    g_panel->SetCurrentCell(g_panel->CellByNumber(40));
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Right and left take turns, so each save follows an edit while the cell does not wander
        // over the card. The key press itself is kept out of the time.
        g_editor->HandleKey((i++ % 2) ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        state.ResumeTiming();
        if (!g_panel->SaveCardFiles())
            state.SkipWithError("the card file was not written");
    }
}
BENCHMARK(BM_WriteCardAfterEdit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
