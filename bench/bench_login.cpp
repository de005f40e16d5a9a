// A pupil's login with 1,000 pupils in 40 groups: from the login window
// coming up over "Aan het werk." to the main window ready (settings record
// checked, folder set up, settings applied, last card loaded, picture folder
// shown, window closed with the start font set).
#include "core/database.h"
#include "core/pupils.h"
#include "core/session.h"
#include "media/picturelist.h"
#include "media/picturemodel.h"
#include "shell/dialoghosts.h"
#include "shell/loginform.h"
#include "shell/mainform.h"
#include "support/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSqlQuery>
#include "benchmain.h"
#include "support/testmainhost.h"

#include <benchmark/benchmark.h>

namespace {

// Fills two databases once with pupils, groups and settings, builds the main window, then times
// logins against them. prepare() has to run before BM_PupilLogin, because the two share g_form and
// the benchmark uses it unchecked. Each pass writes the pupil to log in into the session's
// registry settings, builds a login window on the main window's objects, clicks start, and lets
// the window go out of scope. The number of pictures then listed shows whether the login reached
// the main window.
constexpr int kGroups = 40;
constexpr int kPerGroup = 25;
TMainFormVuk *g_form = nullptr;

void prepare()
{
    static TestInstallation inst;
    inst.writeText("taalkaarten/dieren/kat.tk", {"[algemeen]", "[cel 1]", "tekst=kat", "x=0", "y=0", "w=80", "h=40",
                                                 "[cel 2]", "tekst=hond", "x=90", "y=0", "w=80", "h=40"});
    QSqlDatabase c = db::Open(db::kCdbqov);
    // One transaction holds all 1,040 inserts; without it each insert would be committed on its
    // own.
    c.transaction();
    QSqlQuery q(c);
    for (int g = 1; g <= kGroups; ++g) {
        q.prepare(QStringLiteral("INSERT INTO pmaps (PupilMapNo, Name) VALUES (?, ?)"));
        q.addBindValue(g);
        q.addBindValue(QStringLiteral("Groep %1").arg(g));
        q.exec();
        for (int i = 0; i < kPerGroup; ++i) {
            // Numbers run on from group to group, 25 at a time: group 21 starts at 20 * 25 + 0 + 1
            // = 501. BM_PupilLogin turns this round to find a pupil's group.
            const int no = (g - 1) * kPerGroup + i + 1;
            q.prepare(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName)"
                                     " VALUES (?, ?, ?, ?, ?)"));
            q.addBindValue(no);
            q.addBindValue(g);
            q.addBindValue(QStringLiteral("Leerling%1").arg(no));
            // A null QString is bound as SQL NULL, so 16 of the 25 pupils in a group have no
            // InBetween.
            q.addBindValue(i % 3 == 0 ? QStringLiteral("van 't") : QString());
            q.addBindValue(QStringLiteral("D'Hondt"));
            q.exec();
        }
    }
    c.commit();
    QSqlDatabase k = db::Open(db::kKyv);
    k.transaction();
    for (int no = 1; no <= kGroups * kPerGroup; ++no) {
        TPSettingsRecord r = TPSettingsRecord::NewRecord(no);
        r.SpeakEveryWord = r.SpeakEverySentence = r.UseVoice = r.InsertImages = true;
        r.SuggestWordsAtLength = 1;
        r.MaxSuggestions = 20;
        pupils::SaveSettings(r);
    }
    // Without a WHERE this reaches just the rows that exist by now, so it has to follow the loop.
    // The path names the card written at the top.
    QSqlQuery(k).exec(QStringLiteral("UPDATE psettings SET LastOpenedTaalKaart = 'taalkaarten\\dieren\\kat.tk'"));
    k.commit();
    // The pupils logged in below have pictures of their own.
    for (int no : {1, 2, 501, 502})
        for (int p = 0; p < 12; ++p)
            inst.writePicture(QStringLiteral("gebruikers/%1/plaatjes/plaatje%2.jpg").arg(no).arg(p), 64, 48);
    // The window goes while the application still exists.
    static TestMainHost host;
    host.login = [] { return true; };
    g_form = new TMainFormVuk(host);
    qAddPostRoutine([] {
        delete g_form;
        g_form = nullptr;
    });
    g_form->resize(1280, 900);
    g_form->show();
    QCoreApplication::processEvents();
}

void BM_PupilLogin(benchmark::State &state)
{
    int n = 0;
    const int pupilsToUse[] = {1, 501, 2, 502};
    for (auto _ : state) {
        const int no = pupilsToUse[n++ % 4];
        TRegistrySettings registry = g_form->Session->Registry();
        // Undoes the numbering in prepare(): pupil 501 gives 500 / 25 + 1 = 21.
        registry.LastPupilMap = (no - 1) / kPerGroup + 1;
        registry.LastWorked = no;
        // The changes above were made to a local copy; they must be handed back before the login
        // window is built.
        g_form->Session->SetRegistry(registry);
        QElapsedTimer t;
        t.start();
        // Both are nanoseconds since t started, so the click alone is clicked - made. The block's
        // end destroys the window, which puts its destruction in close_ms.
        qint64 made = 0, clicked = 0;
        {
            TLogInForm login(g_form->UserSetup.get(), g_form->Dialogs->GroupPicker());
            made = t.nsecsElapsed();
            login.StartWorkClick();
            clicked = t.nsecsElapsed();
            if (login.result() != QDialog::Accepted)
                state.SkipWithError("login not accepted");
        }
        state.counters["window_ms"] = made / 1e6;
        state.counters["click_ms"] = (clicked - made) / 1e6;
        state.counters["close_ms"] = (t.nsecsElapsed() - clicked) / 1e6;
        // Handles events the login left queued, after close_ms is taken but still inside the
        // iteration's time.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(g_form->lbPlaatjes->count());
        // prepare() wrote 12 pictures for each pupil used here.
        if (g_form->lbPlaatjes->count() != 12)
            state.SkipWithError("picture folder not shown");
    }
}
BENCHMARK(BM_PupilLogin)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

} // namespace

TAVENO_BENCHMARK_MAIN(prepare)
