// Reading and writing a long pupil's text: about 100 pages (50,000 words)
// with varied formatting, 20 pictures and 5 tables.
#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

#ifdef Q_OS_LINUX
#include <malloc.h>
#endif

namespace {

// Generates one long document and times the RTF reader and writer on it. buildLongText() fills a
// QTextDocument, longRtf() turns it into RTF once and keeps the bytes, and both benchmarks start
// from those bytes, so their figures belong to the same content. Both fetch the bytes before their
// timed loop, because the first call pays for building the document. On Linux the read benchmark
// does one more read outside the loop to find its peak memory.
QByteArray picture(int i)
{
    QImage img(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7 + i * 40) & 255, (y * 3 + i * 11) & 255, ((x ^ y) + i) & 255));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Odd numbers give JPEG and even ones PNG, so the text holds ten pictures of each kind when
    // all 20 are placed.
    img.save(&buf, i % 2 ? "JPEG" : "PNG");
    return bytes;
}

void buildLongText(QTextDocument &doc)
{
    static const char *words[] = {"de", "kat", "zit", "op", "een", "mat", "en", "kijkt", "naar", "het", "vogeltje",
                                  "buiten", "in", "tuin", "waar", "regen", "valt", "zij", "springt", "hoog", "école",
                                  "één", "ijsje", "schoolplein", "juf", "meester", "boek", "lezen", "schrijven",
                                  "rekenen", "tekenen", "zingen"};
    // A fixed seed gives the same words and formats in every run, which keeps times comparable.
    QRandomGenerator rng(42);
    QTextCursor c(&doc);
    QTextCharFormat base;
    base.setFontFamilies({"Arial"});
    base.setFontPointSize(14);
    int wordsWritten = 0, pictures = 0, tables = 0, para = 0;
    // A paragraph has 60 to 119 words and is always finished, so the total ends between 50,000 and
    // 50,118.
    while (wordsWritten < 50000) {
        QTextBlockFormat bf;
        // The first match wins: paragraph 38 fits both tests (38 % 7 = 3, 38 % 11 = 5) and is
        // centred.
        bf.setAlignment(para % 7 == 3 ? Qt::AlignHCenter : para % 11 == 5 ? Qt::AlignJustify : Qt::AlignLeft);
        if (para % 5 == 0)
            bf.setTopMargin(8);
        c.insertBlock(bf, base);
        // Both tests together pick every 26th paragraph; 0 becomes a numbered list, 26 a bulleted
        // one, 52 a numbered one again.
        if (para % 13 == 0 && para % 2 == 0) {
            QTextListFormat lf;
            lf.setStyle(para % 4 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
            c.createList(lf);
        }
        const int n = 60 + int(rng.bounded(60));
        QString run;
        QTextCharFormat f = base;
        for (int i = 0; i < n; ++i) {
            run += QString::fromUtf8(words[rng.bounded(int(sizeof words / sizeof *words))]);
            run += u' ';
            // After nine words the run is written and a format is drawn for the next one, so a
            // paragraph starts plain. With n = 60 that gives six runs, and the six words left over
            // are written after the loop.
            if (i % 9 == 8) {
                c.insertText(run, f);
                run.clear();
                f = base;
                switch (rng.bounded(6)) {
                case 0: f.setFontWeight(QFont::Bold); break;
                case 1: f.setFontItalic(true); break;
                case 2: f.setForeground(QColor(200, 30, 30)); break;
                case 3: f.setBackground(QColor(255, 255, 0)); break;
                case 4: f.setFontPointSize(18); break;
                default: break;
                }
            }
        }
        c.insertText(run, f);
        wordsWritten += n;
        ++para;
        // The count has already been raised here, so pictures follow paragraphs 10, 35, 60 and so
        // on. At about 90 words a paragraph there are some 560 paragraphs, enough for the 20th
        // picture after paragraph 485.
        if (pictures < 20 && para % 25 == 10) {
            QTextImageFormat img;
            img.setName(AddRtfPicture(&doc, picture(pictures)));
            img.setWidth(160);
            img.setHeight(120);
            if (pictures % 2)
                img.setProperty(RtfPictureAnchorProperty, int(RtfAnchorLeftMargin));
            c.insertImage(img);
            ++pictures;
        }
        if (tables < 5 && para % 100 == 50) {
            QTextTableFormat tf;
            tf.setBorder(1);
            tf.setBorderCollapse(true);
            QTextTable *t = c.insertTable(10, 4, tf);
            for (int r = 0; r < 10; ++r)
                for (int col = 0; col < 4; ++col)
                    t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("cel %1 %2").arg(r).arg(col), base);
            t->mergeCells(0, 0, 1, 2);
            // insertTable() leaves the cursor in the first cell; without this move the next
            // paragraphs would go into the table.
            c.movePosition(QTextCursor::End);
            ++tables;
        }
    }
    SetDocVar(&doc, "taalkaart", "C:\\taalkaarten\\dieren\\kat.tk");
}

const QByteArray &longRtf()
{
    static const QByteArray data = [] {
        QTextDocument doc;
        buildLongText(doc);
        return WriteRtf(&doc);
    }();
    return data;
}

#ifdef Q_OS_LINUX
// The field name includes its colon: for "VmRSS:  1234 kB" the rest is trimmed and cut at the
// space, giving 1234. The result is -1 when the file cannot be opened or has no such line.
long statusKb(const char *field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}
#endif

void BM_ReadLongText(benchmark::State &state)
{
    const QByteArray &data = longRtf();
    for (auto _ : state) {
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(data, &doc);
        benchmark::DoNotOptimize(r.complete);
    }
    state.counters["file_kb"] = double(data.size()) / 1024;
#ifdef Q_OS_LINUX
    // Peak memory of one read, against the file size: freed memory goes
    // back to the system and the peak is reset first.
    {
        // Without this, the read could reuse heap memory that is already counted as resident, and
        // the peak would come out too low.
        malloc_trim(0);
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");
            clear.close();
            // The RTF bytes are already in memory at this point, so the difference with the peak
            // leaves them out.
            const long before = statusKb("VmRSS:");
            QTextDocument doc;
            ReadRtf(data, &doc);
            const long peak = statusKb("VmHWM:");
            state.counters["read_peak_kb"] = double(peak - before);
            // The difference is in kB and the file size in bytes: 10,240 kB for a file of
            // 2,097,152 bytes gives 5.
            state.counters["peak_per_file_size"] = double(peak - before) * 1024 / double(data.size());
        }
    }
#endif
}
BENCHMARK(BM_ReadLongText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WriteLongText(benchmark::State &state)
{
    QTextDocument doc;
    // The document comes from the reader, outside the timed loop, so that only WriteRtf() is
    // timed.
    ReadRtf(longRtf(), &doc);
    for (auto _ : state) {
        const QByteArray out = WriteRtf(&doc);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_WriteLongText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is made, so this has to come first; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
