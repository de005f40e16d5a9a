// The text check on a pupil's long story: 5,000 words in sentences of
// varying length, with the words it looks for spread through the text.
#include "writing/textcheck.h"

#include <benchmark/benchmark.h>

namespace {

QString story(int words)
{
    static const char *const pool[] = {"de", "hond", "en", "toen", "liep", "ik", "naar", "huis", "het",
                                       "was", "leuk", "kikker", "zee", "mama", "school", "fiets"};
    QString text;
    int inSentence = 0;
    for (int i = 0; i < words; ++i) {
        QString w = QString::fromLatin1(pool[(i * 7 + i / 3) % 16]);
        if (inSentence == 0 && i % 5 != 0)
            w[0] = w[0].toUpper();
        text += w;
        ++inSentence;
        if (inSentence >= 6 + (i % 19)) {
            text += (i % 11 == 0) ? QStringLiteral("!\r\n") : QStringLiteral(". ");
            inSentence = 0;
        } else {
            text += u' ';
        }
    }
    return text + u'.';
}

void BM_CheckText5000Words(benchmark::State &state)
{
    const QString text = story(5000);
    for (auto _ : state) {
        TTextCheckResult r = CheckText(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CheckText5000Words)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
