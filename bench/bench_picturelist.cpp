// The picture list over a folder of 500 camera-size JPEGs (4000 x 3000,
// made here, once as they are and once with the small preview cameras keep
// in their Exif block): the first paint with the thumbnail cache empty and
// warm, the time until every thumbnail is made in the background, and
// scrolling one page per frame. Beside it, in the same run, the way that decodes every
// visible file whole on each paint, as the anchor.
#include "media/picturemodel.h"
#include "media/thumbnails.h"
#include "platform/pictureloader.h"
#include "support/fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QThread>
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kPictures = 500;
TestInstallation *g_inst = nullptr;
QString g_folder;        // the pictures alone
QString g_previewFolder; // the same with a camera's 160 x 120 preview in their Exif block

// The Exif block of a camera: no turn, and a preview (a JPEG of its own).
QByteArray exifBlock(const QByteArray &preview)
{
    QByteArray tiff("II*\0", 4);
    auto put = [&tiff](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.append(char((v >> (8 * i)) & 0xFF));
    };
    put(8, 4);                                           // IFD0: orientation 1
    put(1, 2);
    put(0x0112, 2), put(3, 2), put(1, 4), put(1, 2), put(0, 2);
    put(26, 4);                                          // IFD1: the preview
    put(2, 2);
    put(0x0201, 2), put(4, 2), put(1, 4), put(56, 4);
    put(0x0202, 2), put(4, 2), put(1, 4), put(quint32(preview.size()), 4);
    put(0, 4);
    tiff += preview;
    const int length = 8 + int(tiff.size());
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + QByteArray("Exif\0\0", 6) + tiff;
}

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    inst.makeDir("plaatjes/camera");
    inst.makeDir("plaatjes/camera-voorbeeld");
    g_folder = inst.path("plaatjes/camera");
    g_previewFolder = inst.path("plaatjes/camera-voorbeeld");
    // A photo-like picture: gradients, shapes and sensor noise, so it
    // compresses like a camera's (a few megabytes).
    QImage img(4000, 3000, QImage::Format_RGB32);
    {
        QPainter p(&img);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, QColor(70, 130, 200));
        g.setColorAt(1, QColor(230, 200, 120));
        p.fillRect(img.rect(), g);
        for (int i = 0; i < 60; ++i) {
            p.setBrush(QColor::fromHsv((i * 47) % 360, 160, 200));
            p.drawEllipse(QPoint((i * 613) % 4000, (i * 421) % 3000), 300, 200);
        }
    }
    QRandomGenerator rnd(7);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rnd.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    const QString first = g_folder + QStringLiteral("/foto000.jpg");
    img.save(first, "jpeg", 88);
    QByteArray preview;
    {
        QBuffer buffer(&preview);
        buffer.open(QIODevice::WriteOnly);
        img.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "jpeg", 80);
    }
    QFile plain(first);
    plain.open(QIODevice::ReadOnly);
    QByteArray withPreview = plain.readAll();
    withPreview.insert(2, exifBlock(preview));
    const QString firstWithPreview = g_previewFolder + QStringLiteral("/foto000.jpg");
    QFile out(firstWithPreview);
    out.open(QIODevice::WriteOnly);
    out.write(withPreview);
    out.close();
    for (int i = 1; i < kPictures; ++i) {
        const QString name = QStringLiteral("/foto%1.jpg").arg(i, 3, 10, QChar('0'));
        QFile::copy(first, g_folder + name);
        QFile::copy(firstWithPreview, g_previewFolder + name);
    }
}

void clearDiskCache()
{
    QDir(Thumbnails::CacheFolder()).removeRecursively();
}

struct TStand
{
    QWidget window;
    TPictureView *view = new TPictureView(&window);
    TPictureModel model;
    TStand()
    {
        view->setGeometry(0, 0, 280, 640);
        window.resize(280, 640);
        view->setModel(&model);
    }
    // Items whose cell shows in the viewport.
    QList<int> visibleRows() const
    {
        QList<int> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            if (view->visualRect(model.index(r)).intersects(view->viewport()->rect()))
                rows << r;
        return rows;
    }
};

// Sleeps in an event loop until the workers are done, as the program does:
// the UI thread takes no processor time from them.
void waitIdle(TThumbnailLoader *loader)
{
    if (!loader->Busy())
        return;
    QEventLoop loop;
    QObject::connect(loader, &TThumbnailLoader::idle, &loop, &QEventLoop::quit);
    loop.exec();
}

// Arg 0: pictures alone (every one decoded); 1: with a camera's preview.
void BM_FirstPaint_ColdCache(benchmark::State &state)
{
    const QString folder = state.range(0) == 1 ? g_previewFolder : g_folder;
    state.SetLabel(state.range(0) == 1 ? "camera preview" : "decoded");
    double allSeconds = 0, cpuSeconds = 0;
    int workers = 1;
    for (auto _ : state) {
        clearDiskCache();
        TStand s;
        workers = s.model.Loader()->MaxWorkers();
        const std::clock_t cpu = std::clock(); // all threads of the process
        QElapsedTimer t;
        t.start();
        s.model.SetFolder(folder, false);
        s.view->grab();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        waitIdle(s.model.Loader());
        allSeconds = t.nsecsElapsed() / 1e9;
        cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
    state.counters["all_thumbnails_s"] = allSeconds;
    state.counters["workers"] = workers;
    state.counters["all_s_per_core_per_500"] = allSeconds * workers;
    state.counters["ms_per_picture"] = allSeconds * 1000 * workers / kPictures;
    // The same in processor time, which other work on the machine does not
    // stretch.
    state.counters["cpu_ms_per_picture"] = cpuSeconds * 1000 / kPictures;
}
BENCHMARK(BM_FirstPaint_ColdCache)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FirstPaint_WarmDiskCache(benchmark::State &state)
{
    {
        // Make sure every thumbnail is on disk.
        TStand s;
        s.model.SetFolder(g_folder, false);
        waitIdle(s.model.Loader());
    }
    int ready = 0, visible = 0;
    for (auto _ : state) {
        TStand s; // a new run: nothing in memory
        QElapsedTimer t;
        t.start();
        s.model.SetFolder(g_folder, false);
        s.view->grab();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        ready = visible = 0;
        for (int r : s.visibleRows()) {
            ++visible;
            ready += s.model.index(r).data(TPictureModel::StateRole).toInt()
                == int(TThumbnailLoader::TState::Ready);
        }
        s.model.Loader()->ClearQueue();
        waitIdle(s.model.Loader());
    }
    state.counters["visible"] = visible;
    state.counters["visible_ready_at_first_paint"] = ready;
}
BENCHMARK(BM_FirstPaint_WarmDiskCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One page further each frame, from the top to the end of the folder, with
// the disk cache warm and nothing in memory.
void BM_ScrollPage_WarmDiskCache(benchmark::State &state)
{
    double worst = 0;
    int frames = 0;
    TStand s;
    s.model.SetFolder(g_folder, false);
    s.model.Loader()->ClearQueue();
    s.view->grab();
    for (auto _ : state) {
        QScrollBar *bar = s.view->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->value() + bar->pageStep());
        s.view->grab();
        const double secs = t.nsecsElapsed() / 1e9;
        worst = std::max(worst, secs);
        ++frames;
        state.SetIterationTime(secs);
    }
    state.counters["worst_frame_ms"] = worst * 1000;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ScrollPage_WarmDiskCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The same with the cache empty: placeholders, thumbnails follow.
void BM_ScrollPage_ColdCache(benchmark::State &state)
{
    double worst = 0;
    clearDiskCache();
    TStand s;
    s.model.SetFolder(g_folder, false);
    s.view->grab();
    for (auto _ : state) {
        QScrollBar *bar = s.view->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->value() + bar->pageStep());
        s.view->grab();
        const double secs = t.nsecsElapsed() / 1e9;
        worst = std::max(worst, secs);
        state.SetIterationTime(secs);
    }
    state.counters["worst_frame_ms"] = worst * 1000;
    s.model.Loader()->ClearQueue();
    waitIdle(s.model.Loader());
}
BENCHMARK(BM_ScrollPage_ColdCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// One camera picture made into a thumbnail, against decoding it whole: the
// decoder's own scaling is what makes the difference.
void BM_DecodeOneCameraJpeg(benchmark::State &state)
{
    const QString file = g_folder + QStringLiteral("/foto000.jpg");
    const bool whole = state.range(0) == 1;
    QSize decoded;
    for (auto _ : state) {
        if (whole) {
            QImageReader reader(file);
            decoded = reader.read().size();
        } else {
            benchmark::DoNotOptimize(Thumbnails::MakeThumbnail(file, nullptr, &decoded));
        }
    }
    state.SetLabel(whole ? "whole" : "thumbnail");
    state.counters["decoded_w"] = decoded.width();
    state.counters["decoded_h"] = decoded.height();
}
BENCHMARK(BM_DecodeOneCameraJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The anchor: every visible item decodes its file whole and is stretched
// into its cell, on every paint.
void paintDecodingEveryFile(TStand &s, QPainter &p)
{
    for (int r : s.visibleRows()) {
        const QRect cell = s.view->visualRect(s.model.index(r));
        const TPicture pic = ReadPicture(s.model.PathAt(r));
        if (!pic.ok())
            continue;
        const QSize drawn = PictureDrawSize(pic.image.size(), cell.width(), cell.height());
        p.drawImage(QRect(cell.center() - QPoint(drawn.width() / 2, drawn.height() / 2), drawn), pic.image);
    }
}

void BM_Anchor_FirstPaint_DecodeEveryVisibleFile(benchmark::State &state)
{
    TStand s;
    s.model.SetFolder(g_folder, false);
    s.model.Loader()->ClearQueue();
    waitIdle(s.model.Loader());
    QImage canvas(s.view->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QPainter p(&canvas);
        paintDecodingEveryFile(s, p);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["visible"] = s.visibleRows().size();
}
BENCHMARK(BM_Anchor_FirstPaint_DecodeEveryVisibleFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Anchor_ScrollPage_DecodeEveryVisibleFile(benchmark::State &state)
{
    TStand s;
    s.model.SetFolder(g_folder, false);
    s.model.Loader()->ClearQueue();
    waitIdle(s.model.Loader());
    QImage canvas(s.view->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QScrollBar *bar = s.view->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        bar->setValue(bar->value() + bar->pageStep());
        QElapsedTimer t;
        t.start();
        QPainter p(&canvas);
        paintDecodingEveryFile(s, p);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_Anchor_ScrollPage_DecodeEveryVisibleFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
