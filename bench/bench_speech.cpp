// Time from a speaking command to the first sound handed to the audio
// output, with the real speech module. The module sends its start event when
// it hands the first samples on, so the time until the queue receives that
// event is measured. The sound goes to a capture file (no device needed);
// set SNRTTS_BENCH_DEVICE=1 to use the sound device instead.
#include "core/session.h"
#include "writing/speechengine.h"
#include "writing/speechqueue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

namespace {

QString sampleText(int words)
{
    const QStringList sentences = {
        QString::fromUtf8("Vandaag gingen we met de hele klas naar het bos om bladeren te zoeken."),
        QStringLiteral("Mijn vriendin vond een grote paddenstoel met witte stippen."),
        QStringLiteral("De juf vertelde dat je die nooit mag eten, want hij is giftig."),
        QStringLiteral("Daarna hebben we broodjes gegeten op een bankje bij de vijver."),
        QStringLiteral("Er zwommen eenden en een zwaan die heel boos naar ons keek!")};
    QString text;
    int count = 0;
    for (int i = 0; count < words; ++i) {
        const QString &s = sentences.at(i % sentences.size());
        text += s + (i % 4 == 3 ? QStringLiteral("\n") : QStringLiteral(" "));
        count += int(s.count(u' ')) + 1;
    }
    return text;
}

// Runs the event loop until the signal comes; returns the elapsed seconds.
template <typename Signal>
double waitFor(TSpeechQueue &q, Signal signal, const QElapsedTimer &clock)
{
    QEventLoop loop;
    double seconds = -1;
    const auto c = QObject::connect(&q, signal, &loop, [&] {
        seconds = clock.nsecsElapsed() / 1e9;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return seconds;
}

void measure(benchmark::State &state, const std::function<void(TSpeechQueue &, QTextEdit &)> &start)
{
    QTextEdit editor;
    editor.setPlainText(sampleText(2000));
    TSession session;
    TPupilSettings settings;
    settings.UseVoice = true;
    session.SetSettings(settings);
    TSpeechQueue q(&editor, &session);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        start(q, editor);
        const double seconds = waitFor(q, &TSpeechQueue::speechStarted, clock);
        if (seconds < 0) {
            state.SkipWithError("no start event within 10 s");
            break;
        }
        state.SetIterationTime(seconds);
        q.Stop1Click();
        waitFor(q, &TSpeechQueue::speechEnded, clock);
    }
}

void BM_TekstToFirstSound(benchmark::State &state)
{
    measure(state, [](TSpeechQueue &q, QTextEdit &) { q.Tekst1Click(); });
}

void BM_CellTextToFirstSound(benchmark::State &state)
{
    measure(state, [](TSpeechQueue &q, QTextEdit &) {
        q.Add(QStringLiteral("nomarking:De kat zit op de mat."));
        q.SpeakNext();
    });
}

BENCHMARK(BM_TekstToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(25)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CellTextToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(25)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (qEnvironmentVariableIntValue("SNRTTS_BENCH_DEVICE") == 0)
        qputenv("SNRTTS_CAPTURE", (dir.path() + QStringLiteral("/bench.wav")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString module = QCoreApplication::applicationDirPath() + u'/' + SpeechEngineLibraryFileName();
    if (!SpeechEngineLoad(module) || !SpeechEngineAvailable()) {
        fprintf(stderr, "speech module not found: %s\n", qPrintable(module));
        return 1;
    }
    SNR_Init(SpeechInitConstant);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SpeechEngineShutdown();
    return 0;
}
