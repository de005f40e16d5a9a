// The editor with a long pupil's text: 20 pages with 10 camera photos
// (6000 x 4000) put in through the picture button. Opening it to the first
// paint, and typing a character at its end (key press to repaint done).
#include "benchmain.h"

#include "platform/editor.h"
#include "platform/editorwords.h"
#include "platform/rtf/rtf.h"
#include "writing/formatbar.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_text;
std::unique_ptr<QWidget> g_window;
TEditor *g_editor = nullptr;

// A camera photo: 6000 x 4000 with detail, so JPEG data is as large as a
// real one's.
QString cameraPhoto(int i)
{
    QImage img(6000, 4000, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 6000, 4000);
    g.setColorAt(0, QColor::fromHsv(i * 36, 180, 220));
    g.setColorAt(1, QColor::fromHsv((i * 36 + 120) % 360, 200, 90));
    p.fillRect(img.rect(), g);
    for (int k = 0; k < 400; ++k)
        p.fillRect(QRect((k * 7919) % 6000, (k * 104729) % 4000, 120, 80), QColor::fromHsv((k * 13) % 360, 150, 200));
    p.end();
    const QString path = g_dir->filePath(QStringLiteral("foto%1.jpg").arg(i));
    img.save(path, "JPEG", 90);
    return path;
}

void prepare()
{
    g_dir = new QTemporaryDir;
    TEditor builder;
    builder.resize(1000, 700);
    QTextCursor c = builder.textCursor();
    QTextCharFormat f;
    f.setFontPointSize(14);
    const QString sentence = QStringLiteral("De kinderen gingen met de juf naar het strand en zagen daar een zeehond. ");
    int picture = 0;
    // about 45 lines of 14 points on a page
    for (int para = 0; para < 80; ++para) {
        QString text;
        for (int s = 0; s < 5; ++s)
            text += sentence;
        c.insertText(text, f);
        if (para % 8 == 4 && picture < 10) {
            builder.setTextCursor(c);
            InsertEditorPictureFile(&builder, cameraPhoto(picture++), TPicturePlace::AtLeftMargin);
            c = builder.textCursor();
        }
        c.insertBlock();
    }
    g_text = g_dir->filePath(QStringLiteral("lang.rtf"));
    SaveRtfFile(g_text, builder.document());
    // the editor with the formatting bar that follows it, as in the program
    g_window = std::make_unique<QWidget>();
    // The window goes while the application still exists, not with the
    // program's globals after it.
    qAddPostRoutine([] { g_window.reset(); });
    auto *v = new QVBoxLayout(g_window.get());
    g_editor = new TEditor(g_window.get());
    static TFormatBarDialogs dialogs;
    v->addWidget(new TFormatBar(g_editor, dialogs, g_window.get()));
    v->addWidget(g_editor, 1);
    g_window->resize(1100, 760);
    g_window->show();
    QCoreApplication::processEvents();
}

double g_readMs = 0;

// The process's processor time: wall-clock times include being pushed
// aside by other programs on a busy machine.
double cpuMs(std::clock_t since)
{
    return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC;
}

void open()
{
    QElapsedTimer t;
    t.start();
    LoadRtfFile(g_text, g_editor->document());
    g_readMs = t.nsecsElapsed() / 1e6;
    g_editor->ApplyDocumentPageSettings();
    QTextCursor c(g_editor->document());
    g_editor->setTextCursor(c);
    g_editor->viewport()->repaint();
}

void BM_OpenToFirstPaint(benchmark::State &state)
{
    std::vector<double> ms, read, cpu;
    for (auto _ : state) {
        QElapsedTimer t;
        const std::clock_t c0 = std::clock();
        t.start();
        open();
        cpu.push_back(cpuMs(c0));
        read.push_back(g_readMs);
        const double elapsed = t.nsecsElapsed() / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(read.begin(), read.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["median_read_ms"] = read[read.size() / 2];
    state.counters["pages"] = g_editor->PageCount();
    state.counters["pictures"] = [] {
        int n = 0;
        const QTextDocument *d = g_editor->document();
        for (int i = 0; i < d->characterCount(); ++i)
            n += d->characterAt(i) == QChar::ObjectReplacementCharacter;
        return n;
    }();
    state.counters["file_MB"] = QFile(g_text).size() / 1e6;
}

void BM_TypeAtTheEnd(benchmark::State &state)
{
    open();
    QTextCursor c(g_editor->document());
    c.movePosition(QTextCursor::End);
    g_editor->setTextCursor(c);
    g_editor->ensureCursorVisible();
    g_editor->viewport()->repaint();
    std::vector<double> ms, cpu;
    int n = 0;
    for (auto _ : state) {
        const char key = "abcdefghij "[n++ % 11];
        QElapsedTimer t;
        const std::clock_t c0 = std::clock();
        t.start();
        QTest::keyClick(g_editor, key);
        QCoreApplication::processEvents(); // the repaint the key asked for
        g_editor->viewport()->repaint();
        const double elapsed = t.nsecsElapsed() / 1e6;
        cpu.push_back(cpuMs(c0));
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["worst_cpu_ms"] = cpu.back();
}

} // namespace

BENCHMARK(BM_OpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_TypeAtTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

TAVENO_BENCHMARK_MAIN(prepare)
