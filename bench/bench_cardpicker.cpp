// The card picker on a folder of 500 cards and 50 folders: from creating it
// to its first paint (previews come later, off the UI thread), and the time
// until the selected card's preview is there. The cell properties dialog:
// one change of a control until the example cell has repainted, for a plain
// cell and for a cell with a 4000x3000 JPEG.
#include "authoring/cardpreview.h"
#include "authoring/edcellform.h"
#include "authoring/pickkaartform.h"
#include "cards/picturecache.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

// The cell dialog's text picker and manual, never asked here.
class TNoCellHost : public TEdCellFormHost
{
public:
    QString PickText(const QString &) override { return QString(); }
    void ShowHelp(const QString &) override {}
};
TNoCellHost g_cellHost;

TestInstallation *g_inst = nullptr;
QString g_folder;
QString g_card;

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    g_folder = inst.path("taalkaarten/groot");
    inst.makeDir("taalkaarten/groot");
    for (int n = 0; n < 50; ++n)
        inst.makeDir(QStringLiteral("taalkaarten/groot/map %1").arg(n, 2, 10, QLatin1Char('0')));
    for (int n = 0; n < 500; ++n) {
        QStringList lines{"[algemeen]", QStringLiteral("titel=kaart %1").arg(n)};
        for (int c = 1; c <= 12; ++c)
            lines << QStringLiteral("[cel %1]").arg(c) << QStringLiteral("x=%1").arg(8 + (c % 4) * 140)
                  << QStringLiteral("y=%1").arg(8 + (c / 4) * 56) << "w=130" << "h=48"
                  << QStringLiteral("tekst=woord %1").arg(c) << "achtergrond cel=00FFE0C0";
        inst.writeText(QStringLiteral("taalkaarten/groot/kaart %1.tk").arg(n, 3, 10, QLatin1Char('0')), lines);
    }
    // A big photograph for the cell dialog.
    QImage big(4000, 3000, QImage::Format_RGB32);
    QPainter p(&big);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor(30, 120, 200));
    g.setColorAt(1, QColor(240, 200, 40));
    p.fillRect(big.rect(), g);
    p.end();
    inst.makeDir("plaatjes/groot");
    big.save(inst.path("plaatjes/groot/foto.jpg"), "JPG", 85);
    g_card = inst.path("taalkaarten/dialoog.tk");
    inst.writeText("taalkaarten/dialoog.tk",
                   {"[algemeen]", "titel=dialoog", "[cel 1]", "x=8", "y=8", "w=120", "h=48", "tekst=kat",
                    "[cel 2]", "x=8", "y=8", "w=120", "h=48", "tekst=foto", "plaatje=plaatjes\\groot\\foto.jpg"});
}

// Creating the picker, showing it and painting it once; the preview of the
// first card is not waited for.
void BM_PickerFirstPaint(benchmark::State &state)
{
    TSession session;
    session.SetTeacherMode(true);
    for (auto _ : state) {
        TCardPreview::ClearCache();
        QElapsedTimer t;
        t.start();
        TPickKaartForm f(&session);
        f.SetStartDir(g_folder);
        f.show();
        QImage img(f.size(), QImage::Format_ARGB32_Premultiplied);
        f.render(&img);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (f.lbKaarten->count() != 550)
            state.SkipWithError("not 550 entries");
        f.Previews()->disconnect();
        f.hide();
    }
}
BENCHMARK(BM_PickerFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From showing the picker until the selected card's preview is on screen.
void BM_PickerPreviewReady(benchmark::State &state)
{
    TSession session;
    for (auto _ : state) {
        TCardPreview::ClearCache();
        QElapsedTimer t;
        t.start();
        TPickKaartForm f(&session);
        f.SetStartDir(g_folder);
        QSignalSpy ready(f.Previews(), &TCardPreview::ready);
        f.show();
        f.lbKaarten->setCurrentRow(60);
        if (!ready.wait(5000) && !ready.wait(5000))
            state.SkipWithError("no preview");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PickerPreviewReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One change in the dialog until the example has repainted. Arguments: the
// cell (1 plain, 2 with the 4000x3000 JPEG) and how many of the controls
// below take turns (6: the picture's stretching as well, 5: without it).
void BM_CellDialogChange(benchmark::State &state)
{
    TSession session;
    session.SetTeacherMode(true);
    TXMemIniFile file(g_card);
    TEdCellForm f(&session, g_cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(int(state.range(0)));
    f.show();
    f.PageControl->setCurrentIndex(TEdCellForm::pgBeeld);
    f.CellExample->repaint();  // the picture decoded once, as on opening
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        switch (i++ % int(state.range(1))) {
        case 0: f.edText->setPlainText(QStringLiteral("tekst %1").arg(i)); break;
        case 1: f.edLineWidth->setValue(1 + i % 5); break;
        case 2: f.SetBackColour(QColor::fromHsv(i * 17 % 360, 120, 250)); break;
        case 3: f.cbPickLineStyle->setCurrentIndex(i % 5); break;
        case 4: f.pnPositionText->SetValue(1 + i % 9); Q_EMIT f.pnPositionText->changed(f.pnPositionText->Value()); break;
        default: f.cbStretchImage->setChecked(!f.cbStretchImage->isChecked()); break;
        }
        // Painted into a picture: the example's paint runs in full.
        const QPixmap shot = f.CellExample->grab();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}
BENCHMARK(BM_CellDialogChange)->Args({1, 6})->Args({2, 6})->Args({2, 5})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// Opening the dialog on the cell with the big photograph until its example
// is painted (the one time the picture is decoded), the picture cache cold.
void BM_CellDialogOpenBigPicture(benchmark::State &state)
{
    TSession session;
    TXMemIniFile file(g_card);
    for (auto _ : state) {
        PictureCache::Clear();
        QElapsedTimer t;
        t.start();
        TEdCellForm f(&session, g_cellHost);
        f.SetWordBankFile(&file);
        f.SetCellNo(2);
        f.show();
        f.PageControl->setCurrentIndex(TEdCellForm::pgBeeld);
        f.CellExample->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_CellDialogOpenBigPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
