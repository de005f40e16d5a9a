// Start-up of the main window on an installation whose word list is the full
// Dutch word list, and the idle-time phonetic key list for it.
#include "platform/cp1252.h"
#include "core/database.h"
#include "shell/mainform.h"
#include "writing/wordlist.h"
#include "support/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include "benchmain.h"
#include "support/testmainhost.h"

#include <benchmark/benchmark.h>

namespace {

// Times the main window on a prepared installation. prepare() writes the word list and adds a
// pupil; each benchmark then makes its own form per iteration and afterwards destroys it and
// disconnects the database with the clock paused, so that closing is not counted and the next
// iteration opens anew.
TestInstallation *g_inst = nullptr;

void prepare()
{
    // Static, because the benchmarks use the installation after this function has returned.
    static TestInstallation inst;
    g_inst = &inst;
    QFile f(QStringLiteral("/usr/share/dict/dutch"));
    QStringList lines;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &w : f.readAll().split('\n'))
            if (!w.isEmpty())
                lines << QStringLiteral("00000") + QString::fromUtf8(w);
    // If the dictionary cannot be opened, the list is written without words and the figures say
    // nothing about a full list.
    inst.writeText("woorden.txt", lines);
    QSqlDatabase d = db::Open(db::kCdbqov);
    QSqlQuery(d).exec(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName) VALUES (1, 1, 'Anouk')"));
}

void BM_StartupToShownAndIdle(benchmark::State &state)
{
    for (auto _ : state) {
        TestMainHost host;
        // Answers the login at once, so that no one has to.
        host.login = [] { return true; };
        auto form = std::make_unique<TMainFormVuk>(host);
        form->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->Words->Words().size());
        state.PauseTiming();
        form.reset();
        db::Disconnect();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownAndIdle)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(1);

void BM_PhoneticKeyList(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TMainFormVuk>();
        state.ResumeTiming();
        // The keys are made in passes of the event loop, so it is run until the list reports that
        // it is complete.
        while (!form->Words->KeysDone())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        state.counters["words"] = double(form->Words->PhoneticKeys().size());
        state.counters["longest_pass_ms"] = form->Words->LongestSliceNs() / 1e6;
        form.reset();
        db::Disconnect();
        state.ResumeTiming();
    }
}
// Counts the processor time of the whole process, other threads included.
BENCHMARK(BM_PhoneticKeyList)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
