// Thirty desktops on one PostgreSQL server: each logs pupils in (groups,
// the group's pupils, the pupil, the pupil's settings record made when
// missing, the speech settings) and saves their settings at the end, all at
// the same time, while a central program adds pupils. Reports the median and
// worst login time and checks that no saved setting was lost.
//
// Needs a server: started without TAVENO_TEST_DATABASE=postgresql it runs
// itself again inside pg_virtualenv (a throw-away cluster), as the tests do.
#include "core/database.h"
#include "support/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Runs many simulated desktops against one database server at once and checks afterwards that each
// save survived. main() first makes sure the process runs on PostgreSQL, if need be by starting
// itself again, and then prepare() fills the tables. The benchmark starts one thread running
// central(), which keeps inserting pupils, and one thread per desktop running desktop(). Each
// thread opens its own connections and reports through memory the benchmark owns, which is read
// only after the thread has been waited for. The values desktop() saves follow from its number and
// the round, so the check can work them out again.
constexpr int kDesktops = 30;
constexpr int kGroups = 40;
constexpr int kPupils = 1000;
// kDesktops * kRounds must not exceed kPupils: 30 * 10 = 300 logins use pupils 1 to 300, and a
// number above 1000 would not be found.
constexpr int kRounds = 10; // logins per desktop; every login is another pupil

TestInstallation *g_inst = nullptr;

void prepare()
{
    static TestInstallation inst;
    g_inst = &inst;
    QSqlDatabase c = db::Open(db::kCdbqov);
    QSqlDatabase k = db::Open(db::kKyv);
    db::TTransaction tc(c);
    QSqlQuery q(c);
    // Prepared once and run for every row; after each exec() the bound values start again at the
    // first placeholder.
    q.prepare(QStringLiteral("INSERT INTO pmaps (PupilMapNo, Name, OrderNo) VALUES (?, ?, ?)"));
    for (int g = 1; g <= kGroups; ++g) {
        q.addBindValue(g);
        q.addBindValue(QStringLiteral("Groep %1").arg(g));
        q.addBindValue(g);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName)"
                             " VALUES (?, ?, ?, ?, ?)"));
    for (int p = 1; p <= kPupils; ++p) {
        q.addBindValue(p);
        // Deals pupils out in turn, 25 to a group: pupils 1, 41 and 81 are in group 1, pupil 40 is
        // in group 40. desktop() repeats this formula.
        q.addBindValue((p - 1) % kGroups + 1);
        q.addBindValue(QStringLiteral("Kind%1").arg(p));
        q.addBindValue(p % 3 == 0 ? QStringLiteral("van 't") : QString());
        q.addBindValue(QStringLiteral("D'Hondt"));
        q.exec();
    }
    tc.Commit();
    q.finish();
    // Half of the pupils already have a settings record.
    db::TTransaction tk(k);
    QSqlQuery s(k);
    s.prepare(QStringLiteral("INSERT INTO psettings (PupilNo) VALUES (?)"));
    // Odd numbers only. As kDesktops is even, a desktop with an even number finds a record at
    // every login, and one with an odd number has to make it each time.
    for (int p = 1; p <= kPupils; p += 2) {
        s.addBindValue(p);
        s.exec();
    }
    tk.Commit();
}

// Written by one desktop's thread alone, so it needs no lock; the benchmark reads it after that
// thread has ended.
struct TDesktopResult
{
    std::vector<double> loginMs;
    QString error;
};

// One desktop: its own two connections, kRounds logins and saves.
void desktop(int d, TDesktopResult *result)
{
    // Qt allows a connection to be used only in the thread that made it, so every desktop needs
    // names of its own.
    const QString cName = QStringLiteral("desk%1-c").arg(d), kName = QStringLiteral("desk%1-k").arg(d);
    {
        QString error;
        QSqlDatabase c = db::Connect(db::kCdbqov, cName, &error);
        // The second connection is tried only when the first is open. Otherwise k is a default
        // object that is not open, so the single test below covers both.
        QSqlDatabase k = c.isOpen() ? db::Connect(db::kKyv, kName, &error) : QSqlDatabase();
        if (!k.isOpen()) {
            result->error = error;
            return;
        }
        QSqlQuery q(c), s(k);
        // Returns void, so "return fail(q)" both notes the error text and ends this desktop with
        // its remaining rounds.
        auto fail = [&](const QSqlQuery &query) { result->error = query.lastError().text(); };
        for (int r = 0; r < kRounds; ++r) {
            // No two logins share a pupil: desktop 4 in round 2 takes 2 * 30 + 4 + 1 = 65, whose
            // group is 64 % 40 + 1 = 25.
            const int pupil = r * kDesktops + d + 1;
            const int group = (pupil - 1) % kGroups + 1;
            QElapsedTimer t;
            t.start();
            if (!q.exec(QStringLiteral("SELECT PupilMapNo, Name FROM pmaps ORDER BY Name")))
                return fail(q);
            // Steps through every row, as a program filling a list would, so that reading the
            // result counts in the login time.
            while (q.next()) {
            }
            q.prepare(QStringLiteral("SELECT PupilNo, FirstName, InBetween, LastName FROM pupils WHERE PupilMapNo = ?"));
            q.addBindValue(group);
            if (!q.exec())
                return fail(q);
            while (q.next()) {
            }
            q.prepare(QStringLiteral("SELECT PupilNo, PupilMapNo, FirstName, InBetween, LastName FROM pupils"
                                     " WHERE PupilNo = ?"));
            q.addBindValue(pupil);
            if (!q.exec() || !q.next())
                return fail(q);
            // An existing record is left as it is and the statement still succeeds, so the SELECT
            // after it finds a row either way, without a separate test for existence.
            s.prepare(QStringLiteral("INSERT INTO psettings (PupilNo, Volume, Speed) VALUES (?, 8, 3)"
                                     " ON CONFLICT (PupilNo) DO NOTHING"));
            s.addBindValue(pupil);
            if (!s.exec())
                return fail(s);
            s.prepare(QStringLiteral("SELECT * FROM psettings WHERE PupilNo = ?"));
            s.addBindValue(pupil);
            if (!s.exec() || !s.next())
                return fail(s);
            if (!q.exec(QStringLiteral("SELECT VoiceNo, Speed, Pitch, Volume FROM options")) || !q.next())
                return fail(q);
            // Taken before the UPDATE: the login time leaves out the save.
            result->loginMs.push_back(t.nsecsElapsed() / 1e6);

            s.prepare(QStringLiteral("UPDATE psettings SET LastOpenedTaalKaart = ?, UseVoice = ?, InsertImages = ?,"
                                     " Speed = ? WHERE PupilNo = ?"));
            // Desktop and round are both in the path, so a value written by another login would
            // show up in the check. Speed holds the round as a second mark.
            s.addBindValue(QStringLiteral("taalkaarten\\kaart-%1-%2.tk").arg(d).arg(r));
            s.addBindValue(r % 2 == 0);
            s.addBindValue(d % 2 == 0);
            s.addBindValue(r);
            s.addBindValue(pupil);
            // An UPDATE that matches no row is no SQL error, so the row count is tested too.
            if (!s.exec() || s.numRowsAffected() != 1)
                return fail(s);
        }
    }
    // Comes after the block, whose end destroys the database and query objects; Qt wants none of
    // them left when a connection is removed.
    db::Close(cName);
    db::Close(kName);
}

// The central program adding pupils meanwhile.
void central(std::atomic<bool> *stop, int *added, QString *error)
{
    const QString name = QStringLiteral("central");
    {
        QSqlDatabase c = db::Connect(db::kCdbqov, name, error);
        while (c.isOpen() && !stop->load()) {
            // Number and insert share one transaction per pupil, opened before the number is asked
            // for.
            db::TTransaction tx(c);
            const int no = db::NewNumber(c, "pupils", "PupilNo", error);
            QSqlQuery q(c);
            q.prepare(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, LastName) VALUES (?, 1, ?, ?)"));
            q.addBindValue(no);
            q.addBindValue(QStringLiteral("Nieuw%1").arg(no));
            q.addBindValue(QStringLiteral("Ünal"));
            // Evaluated left to right: nothing is inserted without a valid number, and nothing is
            // committed after a failed insert.
            if (no < 0 || !q.exec() || !tx.Commit()) {
                *error += q.lastError().text() + tx.Error();
                break;
            }
            // A plain int is enough, since the benchmark reads it only after waiting for this
            // thread.
            ++*added;
        }
    }
    db::Close(name);
}

void BM_ThirtyDesktopsLogInAndSave(benchmark::State &state)
{
    for (auto _ : state) {
        // Sized in full beforehand: the threads keep pointers to the elements, which growing the
        // vector would make invalid.
        std::vector<TDesktopResult> results(kDesktops);
        std::vector<QThread *> threads;
        for (int d = 0; d < kDesktops; ++d)
            threads.push_back(QThread::create(desktop, d, &results[size_t(d)]));
        std::atomic<bool> stop{false};
        int added = 0;
        QString centralError;
        QThread *centralThread = QThread::create(central, &stop, &added, &centralError);
        centralThread->start();
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        // Set only when all desktops are done, so pupils can be added during every login. The wait
        // after it must come before added and centralError are read or go out of scope.
        stop = true;
        centralThread->wait();
        delete centralThread;

        // The checks below stay out of the measured time.
        state.PauseTiming();
        std::vector<double> all;
        for (const TDesktopResult &r : results) {
            if (!r.error.isEmpty())
                state.SkipWithError(qPrintable(QStringLiteral("desktop: ") + r.error));
            all.insert(all.end(), r.loginMs.begin(), r.loginMs.end());
        }
        if (!centralError.isEmpty())
            state.SkipWithError(qPrintable(QStringLiteral("central program: ") + centralError));
        // The median and worst values below rely on this order; with 300 logins the median is
        // element 150, the upper of the two middle ones.
        std::sort(all.begin(), all.end());
        // Every pupil logged in must hold exactly what its desktop saved.
        int lost = 0;
        QSqlQuery s(db::Open(db::kKyv));
        s.exec(QStringLiteral("SELECT PupilNo, LastOpenedTaalKaart, Speed FROM psettings"));
        QHash<int, QPair<QString, int>> stored;
        while (s.next())
            stored.insert(s.value(0).toInt(), {s.value(1).toString(), s.value(2).toInt()});
        for (int d = 0; d < kDesktops; ++d)
            for (int r = 0; r < kRounds; ++r) {
                // A pupil without a record gives an empty path and 0, which does not match the
                // expected path and so counts as lost.
                const auto v = stored.value(r * kDesktops + d + 1);
                if (v.first != QStringLiteral("taalkaarten\\kaart-%1-%2.tk").arg(d).arg(r) || v.second != r)
                    ++lost;
            }
        if (lost)
            state.SkipWithError("lost updates");
        state.counters["logins"] = double(all.size());
        state.counters["login_median_ms"] = all.empty() ? 0 : all[all.size() / 2];
        state.counters["login_worst_ms"] = all.empty() ? 0 : all.back();
        state.counters["lost_updates"] = lost;
        state.counters["pupils_added_meanwhile"] = added;
        std::printf("%d logins by %d desktops: median %.2f ms, worst %.2f ms; %d lost updates; %d pupils added "
                    "meanwhile\n",
                    int(all.size()), kDesktops, all.empty() ? 0.0 : all[all.size() / 2],
                    all.empty() ? 0.0 : all.back(), lost, added);
        state.ResumeTiming();
    }
}
// Real time, because the work is done in other threads. After one iteration all pupils used have a
// settings record, so a second would no longer measure making them.
BENCHMARK(BM_ThirtyDesktopsLogInAndSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!TestInstallation::OnPostgres()) {
        // Again, inside a throw-away cluster.
        QStringList args{QStringLiteral("-t"), QStringLiteral("-o"), QStringLiteral("max_connections=200"),
                         QStringLiteral("env"), QStringLiteral("TAVENO_TEST_DATABASE=postgresql")};
        // Starts with argv[0], the program env is to run, followed by the caller's own arguments.
        // The desktops alone hold 30 * 2 = 60 connections, hence the raised limit before it.
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        QCoreApplication app(argc, argv);
        const int rc = QProcess::execute(QStringLiteral("pg_virtualenv"), args);
        if (rc < 0)
            std::fprintf(stderr, "bench_pgsql: pg_virtualenv (postgresql-common) cannot be started\n");
        // QProcess::execute() gives a negative value when the program cannot start or crashes;
        // that becomes exit code 1, and other codes pass through.
        return rc < 0 ? 1 : rc;
    }
    // Has to be set before QApplication is made, which picks its platform then; no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
