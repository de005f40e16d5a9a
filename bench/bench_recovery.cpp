// The recovery copy while a pupil types: how far the copy on disk lags
// behind the last key typed (the bound is TRecovery::kMaxBehindMs, 3 s), and
// what taking a copy costs the user-interface thread, for a one-page text
// and for 20 pages with 10 photos. Keys come at a pupil's pace, one every
// 120 ms, for 12 seconds; after every copy the file is read back to see
// which keys it holds.
#include "benchmain.h"

#include "platform/editor.h"
#include "platform/editorwords.h"
#include "platform/rtf/rtf.h"
#include "shell/mainform.h"
#include "shell/recovery.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "core/database.h"
#include "support/testmainhost.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

TMainFormVuk *g_form = nullptr;
QString g_folder;

void prepare()
{
    static TestInstallation inst;
    // Questions and messages are recorded, never shown.
    static TestMessages messages;
    // A pupil in the pupils database, so that the start asks nothing.
    QSqlQuery(db::Open(db::kCdbqov))
        .exec(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, LastName) VALUES (1, 1, 'Anouk', 'Jansen')"));
    db::Disconnect();
    g_folder = inst.path("gebruikers/leerkracht");
    static TestMainHost host;
    host.login = [] { return true; };
    g_form = new TMainFormVuk(host);
    qAddPostRoutine([] {
        g_form->Editor->document()->setModified(false);
        delete g_form;
        g_form = nullptr;
    });
    g_form->resize(1280, 900);
    QSignalSpy login(g_form, &TMainFormVuk::loginFinished);
    g_form->show();
    g_form->activateWindow();
    if (login.isEmpty())
        login.wait(10000);
}

// A one-page text, or 20 pages of text with 10 photos of 1600 x 1200.
void fillText(bool longText)
{
    TEditor *editor = g_form->Editor;
    editor->clear();
    const QString sentence = QStringLiteral("De kat zit op de mat en kijkt naar het vogeltje in de tuin. ");
    const int paragraphs = longText ? 200 : 10;
    for (int p = 0; p < paragraphs; ++p) {
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(sentence.repeated(4) + QLatin1Char('\n'));
        if (longText && p % 20 == 10) {
            QImage photo(1600, 1200, QImage::Format_RGB32);
            QPainter painter(&photo);
            QLinearGradient g(0, 0, 1600, 1200);
            g.setColorAt(0, QColor::fromHsv(p * 17 % 360, 180, 220));
            g.setColorAt(1, QColor::fromHsv((p * 17 + 140) % 360, 200, 80));
            painter.fillRect(photo.rect(), g);
            for (int i = 0; i < 400; ++i)
                painter.fillRect((i * 97) % 1600, (i * 61) % 1200, 30, 20, QColor::fromHsv(i % 360, 200, 200));
            painter.end();
            InsertEditorPicture(editor, photo, QStringLiteral("foto%1.jpg").arg(p));
        }
    }
    editor->moveCursor(QTextCursor::End);
    editor->document()->setModified(true);
}

// The number of "x" the copy on disk holds: the keys typed in the run.
int keysInCopy()
{
    QFile f(TRecovery::CopyPath(g_folder));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QTextDocument doc;
    ReadRtf(f.readAll(), &doc);
    return int(doc.toPlainText().count(QLatin1Char('x')));
}

void BM_CopyBehindTyping(benchmark::State &state)
{
    const bool longText = state.range(0) != 0;
    std::vector<double> behind, late;
    for (auto _ : state) {
        fillText(longText);
        g_form->Recovery->WriteNow();
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> typedAt;
        int covered = 0;
        // Each copy: which keys it holds now that it is on disk.
        const QMetaObject::Connection c =
            QObject::connect(g_form->Recovery, &TRecovery::written, g_form, [&] {
                const qint64 now = clock.elapsed();
                const int keys = keysInCopy();
                for (; covered < keys && covered < int(typedAt.size()); ++covered)
                    behind.push_back(double(now - typedAt[covered]));
            });
        QEventLoop loop;
        QTimer keys;
        keys.setInterval(120);
        keys.setTimerType(Qt::PreciseTimer);
        qint64 due = 120;
        QObject::connect(&keys, &QTimer::timeout, &loop, [&] {
            // A late key means the thread was busy: with the copy, among others.
            const qint64 now = clock.elapsed();
            late.push_back(double(std::max<qint64>(0, now - due)));
            due = now + 120;
            if (typedAt.size() >= 100) {
                keys.stop();
                loop.quit();
                return;
            }
            typedAt.push_back(now);
            QTest::keyClick(g_form->Editor, Qt::Key_X);
        });
        keys.start();
        loop.exec();
        // The last keys: on disk within the bound after typing stops.
        QSignalSpy written(g_form->Recovery, &TRecovery::written);
        while (covered < int(typedAt.size()) && written.wait(2 * TRecovery::kMaxBehindMs)) {
        }
        QObject::disconnect(c);
    }
    std::sort(behind.begin(), behind.end());
    std::sort(late.begin(), late.end());
    state.counters["bound_ms"] = TRecovery::kMaxBehindMs;
    state.counters["median_behind_ms"] = behind.empty() ? 0 : behind[behind.size() / 2];
    state.counters["worst_behind_ms"] = behind.empty() ? 0 : behind.back();
    state.counters["within_bound"] = !behind.empty() && behind.back() <= TRecovery::kMaxBehindMs ? 1 : 0;
    state.counters["worst_key_late_ms"] = late.empty() ? 0 : late.back();
    state.counters["keys"] = double(behind.size());
}
BENCHMARK(BM_CopyBehindTyping)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Taking a copy on the user-interface thread (the RTF of the text; the
// files are written on the writer thread).
void BM_TakeCopy(benchmark::State &state)
{
    fillText(state.range(0) != 0);
    std::vector<double> ms;
    for (auto _ : state) {
        g_form->Editor->document()->setModified(true);
        QElapsedTimer t;
        t.start();
        g_form->Recovery->WriteSoon();
        ms.push_back(t.nsecsElapsed() / 1e6);
        g_form->Recovery->WaitForWrites();
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ui_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["worst_ui_ms"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_TakeCopy)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
