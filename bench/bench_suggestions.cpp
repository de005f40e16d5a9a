// Writing help with the full Dutch word list: refilling the spelling
// notebook after a key release, a typed space up to the word handed to the
// speech queue, and spell checking a long text after opening it.
#include "core/session.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "support/speechrecorder.h"
#include "writing/phonetic.h"
#include "writing/spellchecker.h"
#include "writing/spellingnotebook.h"
#include "writing/wordcompletion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>

namespace {

// Times three kinds of writing help against word lists that are loaded once and shared. lists()
// reads the dictionary and derives the other lists from it, and samples() picks the words to type.
// The suggestion and space benchmarks collect wall-clock and processor times per call and hand
// them to report(); the spell check benchmark keeps its own times per pass of the event loop. The
// counters carry these results, because the loops also do preparation that does not belong to the
// measured step.
struct Lists
{
    QStringList words;
    QStringList lines;
    QStringList keys;
    QStringList exceptions{QStringLiteral("pesjaal=speciaal"), QStringLiteral("hijgiëne=hygiëne")};
};

// Built on the first call and kept until the program ends, so pointers into it stay valid. Without
// the dictionary file the words, lines and keys are empty.
const Lists &lists()
{
    static const Lists l = [] {
        Lists r;
        QFile f(QStringLiteral("/usr/share/dict/dutch"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &w : f.readAll().split('\n'))
                if (!w.isEmpty())
                    r.words << QString::fromUtf8(w);
        // One line and one key are added per word, so the same index in the three lists belongs to
        // the same word.
        for (const QString &w : r.words) {
            r.lines << QStringLiteral("00000") + w;
            r.keys << PhoneticKey(w);
        }
        return r;
    }();
    return l;
}

// Typed words: every 997th word of the list and a few misspellings.
QStringList samples()
{
    QStringList s;
    const QStringList &w = lists().words;
    for (int i = 0; i < w.size(); i += 997)
        s << w[i];
    s << QStringLiteral("vroluk") << QStringLiteral("olifand") << QStringLiteral("sgool")
      << QStringLiteral("fiets") << QStringLiteral("xyzzyqq") << QStringLiteral("Amsterdam");
    return s;
}

// std::clock() counts the processor time of the whole process, so work on other threads during a
// call is included. With 1,000,000 clocks per second, a difference of 2,500 gives 2.5 ms.
double cpuMs(std::clock_t since)
{
    return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC;
}

// Wall-clock times include being pushed aside by other programs on a busy
// machine; the processor time of the same calls is reported beside them.
void report(benchmark::State &state, std::vector<double> &ms, std::vector<double> &cpu)
{
    // Sorting puts the worst time last and the median at size / 2, the upper of the middle two for
    // an even count. It changes the caller's vectors, and afterwards equal positions in the two no
    // longer belong to the same call.
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["median_cpu_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
    state.counters["worst_cpu_ms"] = cpu.empty() ? 0 : cpu.back();
    state.counters["calls"] = double(ms.size());
}

void BM_UpdateSuggestions(benchmark::State &state)
{
    // The number of letters typed so far; words shorter than this are skipped, so longer lengths
    // measure fewer words.
    const int length = int(state.range(0));
    const Lists &l = lists();
    QListWidget list;
    QToolButton speak, fonetic;
    TEditor editor;
    TSession session;
    TPupilSettings settings;
    settings.MaxSuggestions = 10;
    settings.SuggestWordsAtLength = 1;
    session.SetSettings(settings);
    TSpeechRecorder speech;
    TSpellingNotebook nb(&list, &session, speech);
    // The notebook gets pointers, which is why they point into the static lists and not into local
    // copies.
    nb.SetLists(&l.lines, &l.keys, &l.exceptions);
    nb.SetEditor(&editor);
    nb.SetButtons(&speak, &fonetic);
    nb.SetPhoneticHelp(true);
    QElapsedTimer t;
    t.start();
    nb.SyncIndex(); // done in idle time in the program, after each new key
    // Indexing gets a counter of its own and is done before the loop, so that the first update
    // does not pay for it.
    state.counters["index_ms"] = t.nsecsElapsed() / 1e6;

    const QStringList typed = samples();
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        for (const QString &w : typed) {
            if (w.size() < length)
                continue;
            editor.setPlainText(QStringLiteral("Ik schrijf een ") + w.left(length));
            // setPlainText() leaves the cursor at the start, while the word being typed is at the
            // end: "vroluk" at length 4 gives "Ik schrijf een vrol".
            editor.moveCursor(QTextCursor::End);
            // Both clocks start after the text has been set, so the cost of changing the editor
            // stays out of the counters.
            const std::clock_t c0 = std::clock();
            t.restart();
            nb.UpdateSuggestions();
            const double elapsed = t.nsecsElapsed() / 1e6;
            cpu.push_back(cpuMs(c0));
            ms.push_back(elapsed);
            // Called once per word, and the library adds the times up: the reported time is for
            // one round of all the words, while the counters give it per call.
            state.SetIterationTime(elapsed / 1000.0);
        }
    }
    report(state, ms, cpu);
}
BENCHMARK(BM_UpdateSuggestions)->DenseRange(1, 8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_SpaceToSpeech(benchmark::State &state)
{
    // An installation folder with a picture folder for the automatic pictures.
    QTemporaryDir inst;
    QDir(inst.path()).mkpath(QStringLiteral("plaatjes/standaard"));
    QImage(64, 64, QImage::Format_RGB32).save(inst.filePath(QStringLiteral("plaatjes/standaard/hond.bmp")));
    // Set before the folder is reset and InstallPath() is used below, so that the picture folder
    // is looked for in the temporary installation.
    qputenv("TAVENO_INSTALLATIEMAP", QFile::encodeName(inst.path()));
    ResetInstallFolder();
    TEditor editor;
    TSession session;
    TPupilSettings settings;
    settings.SpeakEveryWord = true;
    settings.SpeakEverySentence = true;
    session.SetSettings(settings);
    session.SetAutoPictureFolder(InstallPath(QStringLiteral("\\plaatjes\\standaard")));
    QElapsedTimer t;
    std::clock_t c0 = 0;
    std::vector<double> ms, cpu;
    // The word reaches the engine when the queue is told to speak on.
    TSpeechRecorder speech;
    // The timer is invalid until the first space, and again after each recorded time. Calls
    // outside a measurement are ignored and only the first call after a space counts, so "calls"
    // falls below the number of iterations if a space leads to no speech.
    speech.OnSpeakNext = [&] {
        if (t.isValid()) {
            ms.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMs(c0));
            t.invalidate();
        }
    };
    // Does nothing for the card, so its work is not part of the measured time.
    struct : TWordCompletionHost
    {
        void RevealSecretWord(const QString &) override {}
        void UpdateWordCounter() override {}
    } noCard;
    TWordCompletion wc(&editor, &session, speech, noCard);
    // 300 sentences of 13 words, 3,900 in all, so that work depending on the length of the text
    // shows in the times.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("De kat zit op de mat en de hond ligt in de mand. ");
    editor.setPlainText(text);
    editor.moveCursor(QTextCursor::End);
    for (auto _ : state) {
        // Inserted before the clocks start, so the counters leave it out. The word stays, so the
        // text grows during the run.
        editor.insertPlainText(QStringLiteral("olifant"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        c0 = std::clock();
        t.start();
        // sendEvent() handles the event before it returns, so speech started by the press or the
        // release falls inside the measurement without running the event loop.
        QApplication::sendEvent(&editor, &press);
        QApplication::sendEvent(&editor, &release);
    }
    report(state, ms, cpu);
}
BENCHMARK(BM_SpaceToSpeech)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_SpellCheckAfterOpening(benchmark::State &state)
{
    const QStringList &w = lists().words;
    // 2,000 words in paragraphs of 40, with a misspelling now and then.
    QString text;
    for (int i = 0; i < 2000; ++i) {
        // Every 53rd word is misspelled, 38 in all: i = 0 gives "sgoolq" and i = 53 gives
        // "sgool4". The other words are taken 7,919 places apart, wrapping round, so they come
        // from all over the list.
        text += (i % 53 == 0) ? QStringLiteral("sgool") + QString::number(i % 7, 26).replace('0', 'q')
                              : w[(i * 7919) % w.size()];
        text += (i % 40 == 39) ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    std::vector<double> passes, passesCpu;
    double open = 0;
    for (auto _ : state) {
        TEditor editor;
        TSession session;
        TSpellChecker sc(&editor, &session);
        // Getting ready is not part of the counters. The error text ends the wait too, or a
        // checker that cannot start would keep the loop running forever.
        while (!sc.IsReady() && sc.ErrorText().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QElapsedTimer t;
        t.start();
        editor.setPlainText(text);
        // The slowest opening of all iterations, covering only what happens inside setPlainText().
        open = std::max(open, t.nsecsElapsed() / 1e6);
        // Checking goes on in the event loop, so each pass is timed by itself: the longest one is
        // how long a key press could have to wait.
        while (!sc.IsIdle()) {
            const std::clock_t c0 = std::clock();
            t.restart();
            QCoreApplication::processEvents();
            passes.push_back(t.nsecsElapsed() / 1e6);
            passesCpu.push_back(cpuMs(c0));
        }
    }
    std::sort(passes.begin(), passes.end());
    std::sort(passesCpu.begin(), passesCpu.end());
    state.counters["longest_pass_cpu_ms"] = passesCpu.empty() ? 0 : passesCpu.back();
    state.counters["open_ms"] = open;
    state.counters["longest_pass_ms"] = passes.empty() ? 0 : passes.back();
    // The passes of all iterations together, not of one opening.
    state.counters["passes"] = double(passes.size());
}
BENCHMARK(BM_SpellCheckAfterOpening)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is made, which is when Qt chooses its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
