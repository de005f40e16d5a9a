// Card archives and board packages. Export of a tab page with 10 cards and
// 300 pictures against `zip -1 -r` on the same files, measured side by side
// in one run; import of that archive into a card library folder against
// `unzip` of the same archive; import of a board package (.obz) of 50 boards
// with 1,000 pictures that must be scaled to their cells.
#include "authoring/boardimport.h"
#include "authoring/cardarchive.h"
#include "platform/ziparchive.h"
#include "support/fixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// prepare() sets these and the benchmarks only read them, so it must have run before the first
// benchmark: g_inst is null until then.
TestInstallation *g_inst = nullptr;
QString g_tabPage;
QString g_staged;     // the same files as the archive holds, for zip
QString g_archive;
QString g_obz;

// A picture with some detail, as a photograph or drawing would have.
QImage picture(int n, int w, int h)
{
    // Hue and seed both come from n, so a rerun has the same input to compress. For n = 10 the hue
    // is 370 % 360 = 10.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 37) % 360, 120, 230));
    QPainter p(&img);
    QRandomGenerator rng{quint32(n)};
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv(int(rng.bounded(360)), 200, 200));
        p.drawEllipse(QPoint(int(rng.bounded(w)), int(rng.bounded(h))), 10 + int(rng.bounded(40)), 10 + int(rng.bounded(40)));
    }
    return img;
}

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    // Ten cards of thirty cells with a picture each, on one tab page.
    inst.makeDir(QStringLiteral("plaatjes/thema"));
    QStringList tabs{"[tabs]"};
    for (int c = 0; c < 10; ++c) {
        QStringList lines{"[algemeen]", QStringLiteral("titel=kaart %1").arg(c)};
        for (int i = 1; i <= 30; ++i) {
            // Numbers the pictures 1 to 300 without a gap: cell 5 of card 2 gets 2 * 30 + 5 = 65,
            // saved as plaatje065.jpg, so no two cells share a file.
            const int n = c * 30 + i;
            const QString pic = QStringLiteral("plaatjes/thema/plaatje%1.jpg").arg(n, 3, 10, QLatin1Char('0'));
            picture(n, 320, 240).save(inst.path(pic), "JPG", 85);
            // The link to the next card wraps from card 9 to card 0, so the cards form a ring.
            lines << QStringLiteral("[cel %1]").arg(i) << QStringLiteral("tekst=woord %1").arg(n)
                  << QStringLiteral("plaatje=plaatjes\\thema\\plaatje%1.jpg").arg(n, 3, 10, QLatin1Char('0'))
                  << QStringLiteral("openen taalkaart=taalkaarten\\thema\\kaart%1.tk").arg((c + 1) % 10);
        }
        inst.writeText(QStringLiteral("taalkaarten/thema/kaart%1.tk").arg(c), lines);
        // Tabs count from 1 and card files from 0: c = 0 gives key 1, number 001, the title Kaart
        // 1 and kaart0.tk. The first arg() fills both places of %1 at once.
        tabs << QStringLiteral("%1=%2|Kaart %1|taalkaarten\\thema\\kaart%3.tk|00C08000")
                    .arg(c + 1).arg(c + 1, 3, 10, QLatin1Char('0')).arg(c);
    }
    inst.writeText(QStringLiteral("taalkaarten/thema/thema.tb"), tabs);
    g_tabPage = inst.path(QStringLiteral("taalkaarten/thema/thema.tb"));

    // The archive's content as files, for zip.
    g_staged = inst.path(QStringLiteral("staged"));
    const auto plan = cardarchive::PlanExport(g_tabPage);
    for (const auto &e : plan.entries) {
        const QString target = g_staged + QLatin1Char('/') + e.name;
        // Entry names can hold folders, and neither opening a file for writing nor QFile::copy()
        // makes them, so the parent folder must be there first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // An entry without a source file carries its content in data; the others are copied from
        // disk.
        if (e.source.isEmpty()) {
            QFile f(target);
            f.open(QIODevice::WriteOnly);
            f.write(e.data);
        } else {
            QFile::copy(e.source, target);
        }
    }
    g_archive = inst.path(QStringLiteral("export/thema.tkz"));
    QString error;
    cardarchive::WriteArchive(plan, g_archive, {}, &error);

    // 50 boards of 20 buttons in a 4 x 5 grid, each with its own picture of
    // 300 x 300 in the package: 1,000 pictures.
    QJsonObject boardPaths;
    // One writer stays open over all boards. The pictures of a board go in first, then the board,
    // and the manifest last, since boardPaths is complete only after the loop.
    ziparchive::TZipWriter w;
    g_obz = inst.path(QStringLiteral("borden.obz"));
    w.Open(g_obz, &error);
    for (int b = 0; b < 50; ++b) {
        QJsonArray buttons, images, order;
        for (int r = 0; r < 4; ++r) {
            QJsonArray row;
            for (int c = 0; c < 5; ++c) {
                // Counts along the rows: r = 2, c = 3 gives 13, so the button is k13 and on board
                // 4 its picture is p4_13. Picture names need the board number, as all pictures
                // share one images folder.
                const int i = r * 5 + c;
                const QString id = QStringLiteral("k%1").arg(i);
                const QString img = QStringLiteral("p%1_%2").arg(b).arg(i);
                QJsonObject button{{"id", id}, {"label", QStringLiteral("woord %1").arg(i)}, {"image_id", img},
                                   {"background_color", "rgb(255, 240, 200)"}};
                // Only the first button links on, to the next board; board 49 leads back to board
                // 0, so all 50 can be reached from the manifest's root.
                if (i == 0)
                    button["load_board"] = QJsonObject{{"path", QStringLiteral("boards/b%1.obf").arg((b + 1) % 50)}};
                buttons.append(button);
                images.append(QJsonObject{{"id", img}, {"path", QStringLiteral("images/%1.png").arg(img)},
                                          {"content_type", "image/png"}});
                row.append(id);
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                picture(b * 20 + i, 300, 300).save(&buf, "PNG");
                w.AddData(QStringLiteral("images/%1.png").arg(img), png, {}, &error);
            }
            order.append(row);
        }
        const QJsonObject board{{"format", "open-board-0.1"}, {"id", QStringLiteral("b%1").arg(b)},
                                {"name", QStringLiteral("Bord %1").arg(b)}, {"buttons", buttons}, {"images", images},
                                {"grid", QJsonObject{{"rows", 4}, {"columns", 5}, {"order", order}}}};
        w.AddData(QStringLiteral("boards/b%1.obf").arg(b), QJsonDocument(board).toJson(), {}, &error);
        boardPaths.insert(QStringLiteral("b%1").arg(b), QStringLiteral("boards/b%1.obf").arg(b));
    }
    const QJsonObject manifest{{"format", "open-board-0.1"}, {"root", "boards/b0.obf"},
                               {"paths", QJsonObject{{"boards", boardPaths}}}};
    w.AddData(QStringLiteral("manifest.json"), QJsonDocument(manifest).toJson(), {}, &error);
    w.Close({}, &error);
}

void BM_ExportTabPage(benchmark::State &state)
{
    const QString out = g_inst->path(QStringLiteral("export/bench.tkz"));
    for (auto _ : state) {
        const auto plan = cardarchive::PlanExport(g_tabPage);
        QString error;
        if (!cardarchive::WriteArchive(plan, out, {}, &error))
            state.SkipWithError(qPrintable(error));
    }
    // The size after the last pass, shown beside zip's so that a faster run can be weighed against
    // a larger file.
    state.counters["bytes"] = double(QFileInfo(out).size());
}

void BM_ZipCommand(benchmark::State &state)
{
    const QString out = g_inst->path(QStringLiteral("export/zip.zip"));
    for (auto _ : state) {
        // zip updates an archive that already exists, so the old one must go for each pass to do
        // the full work.
        QFile::remove(out);
        QProcess zip;
        // Running inside the staged folder with . as input keeps the names in the archive relative
        // to that folder.
        zip.setWorkingDirectory(g_staged);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-1"), QStringLiteral("-r"), QStringLiteral("-q"), out, QStringLiteral(".")});
        if (!zip.waitForFinished(120000) || zip.exitCode() != 0)
            state.SkipWithError("zip failed");
    }
    state.counters["bytes"] = double(QFileInfo(out).size());
}

void BM_ImportArchive(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        // A new folder for each pass, import0, import1 and so on, since a file already in place
        // would make the ExistingFiles() check below fail the pass.
        const QString folder = g_inst->path(QStringLiteral("taalkaarten/import%1").arg(n++));
        QDir().mkpath(folder);
        cardarchive::TImportStage stage;
        QString error;
        // The stage carries the files from step to step, so the order matters: unpack, complete
        // for this folder, check for clashes, commit. The first step that fails ends the chain, so
        // nothing is committed after a failure.
        if (!cardarchive::UnpackArchive(g_archive, stage, {}, &error)
            || !cardarchive::CompletePlaceholders(stage, folder, &error)
            || !cardarchive::ExistingFiles(stage, folder).isEmpty()
            || !cardarchive::Commit(stage, folder, &error))
            state.SkipWithError(qPrintable(error));
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_UnzipCommand(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        const QString folder = g_inst->path(QStringLiteral("unzip%1").arg(n++));
        QProcess unzip;
        // With -o unzip overwrites without asking; a question would leave the process waiting for
        // an answer. It makes the target folder itself.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), g_archive,
                                              QStringLiteral("-d"), folder});
        if (!unzip.waitForFinished(120000) || unzip.exitCode() != 0)
            state.SkipWithError("unzip failed");
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_ImportObz50Boards1000Pictures(benchmark::State &state)
{
    int n = 0;
    // The processor time of all threads: the pictures are made on every core.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        const QString folder = g_inst->path(QStringLiteral("taalkaarten/borden%1").arg(n++));
        QDir().mkpath(folder);
        cardarchive::TImportStage stage;
        boardimport::TBoardImportResult result;
        QString error;
        if (!boardimport::ImportBoards(g_obz, folder, stage, {}, &result, &error)
            || !cardarchive::Commit(stage, folder, &error))
            state.SkipWithError(qPrintable(error));
        state.counters["pictures"] = result.pictures;
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    // Clock ticks turned into milliseconds per pass: with a million ticks a second, 6,000,000
    // ticks over 3 passes give 2000. The figure can exceed the elapsed time when several threads
    // work.
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC / double(state.iterations()));
}

} // namespace

// Side by side: each pair runs in the same process, one right after the other.
BENCHMARK(BM_ExportTabPage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Real time, since the processor time of the zip process is not counted as that of this one.
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ImportArchive)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ImportObz50Boards1000Pictures)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

TAVENO_BENCHMARK_MAIN(prepare)
