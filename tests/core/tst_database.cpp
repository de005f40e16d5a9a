// Labels: db
// The databases on the back end the test run chooses (SQLite files, or a
// PostgreSQL server in the second pass of scripts/test).
#include "core/database.h"

#include "platform/xmeminifile.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// The driver may give field names in another order or case per back end, so they are lowercased
// and sorted into one string: InBetween and Address become "address,inbetween" on both. A table
// the driver cannot find gives an empty record, and so an empty string.
QString allColumns(QSqlDatabase d, const QString &table)
{
    QStringList names;
    const QSqlRecord r = d.record(table);
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toLower();
    names.sort();
    return names.join(u',');
}

// Runs each job on a thread of its own, all at once, and waits for them.
void runTogether(const std::vector<std::function<void()>> &jobs)
{
    std::vector<QThread *> threads;
    for (const auto &job : jobs)
        threads.push_back(QThread::create(job));
    // The threads are all created before the first one starts, so that the jobs overlap as much as
    // they can.
    for (QThread *t : threads)
        t->start();
    // Destroying a QThread that still runs ends the program, so wait() comes before delete. The
    // wait has no time limit: a job that hangs keeps the test hanging. Because this returns only
    // after the last job, jobs may hold references to the caller's locals.
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
}

} // namespace

// Qt Test runs the private slots one by one. A test makes its own TestInstallation before it opens
// a database, so no rows carry over from one test to the next.
class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a check failed. The
    // query and connection objects the test held as locals are gone by then, since a failing
    // QVERIFY returns from the test.
    void cleanup() { db::Disconnect(); }

    void tablesAreMadeWithTheirColumns()
    {
        TestInstallation inst;
        QString error;
        QSqlDatabase kyv = db::Open(db::kKyv, &error);
        QVERIFY2(kyv.isOpen(), qPrintable(error));
        // Without this check the second pass could fall back to SQLite files unnoticed and test
        // the same back end twice.
        QCOMPARE(db::IsPostgres(kyv), TestInstallation::OnPostgres());
        QSqlDatabase cdbqov = db::Open(db::kCdbqov, &error);
        QVERIFY2(cdbqov.isOpen(), qPrintable(error));
        // The pupil tables are compared as a whole, so an extra column fails here as much as a
        // missing one. For psettings below, columns beyond the list are allowed.
        QCOMPARE(allColumns(cdbqov, "pmaps"), QStringLiteral("emailaddress,name,orderno,pupilmapno"));
        QCOMPARE(allColumns(cdbqov, "pupils"),
                 QStringLiteral("address,borndate,city,firstname,inbetween,lastname,postcode,pupilmapno,pupilno,"
                                "telephone"));
        const QStringList settings = allColumns(kyv, "psettings").split(',');
        for (const char *c : {"pupilno", "fontcolor", "fontsize", "fontname", "fontpitch", "fontstylebold",
                              "fontstyleitalic", "fontstyleunderline", "fontstylestrikeout", "suggestwordsatlength",
                              "maxsuggestions", "checkspellingonfly", "speakeveryword", "speakeverysentence",
                              "speakrightmouse", "lastopenedtaalkaart", "insertimages", "usevoice", "volume", "speed",
                              "usewindialogs"})
            QVERIFY2(settings.contains(c), c);
        // One speech settings record with the defaults.
        QSqlQuery q(cdbqov);
        QVERIFY(q.exec("SELECT VoiceNo, Volume, Pitch, Speed FROM options"));
        QVERIFY(q.next());
        QCOMPARE(q.value("Volume").toInt(), 8);
        // Looking up a field by name ignores case, which is needed because PostgreSQL folds
        // unquoted column names to lower case.
        QCOMPARE(q.value("speed").toInt(), 3);
        // No second row: the defaults were put in exactly once.
        QVERIFY(!q.next());
        // A SELECT that is still active can hold a read lock on an SQLite file, so it is ended
        // before another connection opens the same database.
        q.finish();

        // A second program opening the same databases finds the tables and
        // adds nothing.
        QSqlDatabase other = db::Connect(db::kCdbqov, "second", &error);
        QVERIFY2(other.isOpen(), qPrintable(error));
        QSqlQuery q2(other);
        QVERIFY(q2.exec("SELECT COUNT(*) FROM options") && q2.next());
        // Had the second connection put in the defaults again, the count would be 2.
        QCOMPARE(q2.value(0).toInt(), 1);
        q2.finish();
        // Qt complains when a named connection is removed while a QSqlDatabase still refers to it,
        // so the handle is emptied before the connection is closed by name.
        other = QSqlDatabase();
        db::Close("second");
    }

    // Values go in bound, come back exactly, flags read as flags.
    void namesAndFlagsRoundTrip()
    {
        TestInstallation inst;
        QSqlDatabase d = db::Open(db::kCdbqov);
        QVERIFY(d.isOpen());
        // Pasted into the SQL text, the apostrophe or the quoted DROP TABLE would break the
        // statement or change its meaning. As bound values they are plain data.
        const QStringList last{"D'Hondt", "Ünal", "Hof", "\"Bikkel\"; DROP TABLE pupils; --", "Çelik-Öztürk"};
        const QStringList between{"", "", "van 't", "", "ŉ"};
        QSqlQuery q(d);
        for (int i = 0; i < last.size(); ++i) {
            q.prepare("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName) VALUES (?, 1, ?, ?, ?)");
            // Bound values fill the question marks in order: PupilNo, FirstName, InBetween,
            // LastName. PupilMapNo has no mark, as the statement gives it a fixed 1. Numbers start
            // at 1, so the name at index i belongs to pupil i + 1.
            q.addBindValue(i + 1);
            q.addBindValue(QStringLiteral("Zoë"));
            q.addBindValue(between[i]);
            q.addBindValue(last[i]);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        // Without ORDER BY the rows could come in any order, and row i would not have to match
        // index i of the lists.
        QVERIFY(q.exec("SELECT InBetween, LastName, FirstName FROM pupils ORDER BY PupilNo"));
        for (int i = 0; i < last.size(); ++i) {
            QVERIFY(q.next());
            // A null QString equals an empty one, so this comparison does not tell NULL from an
            // empty text in the column.
            QCOMPARE(q.value(0).toString(), between[i]);
            QCOMPARE(q.value(1).toString(), last[i]);
            QCOMPARE(q.value(2).toString(), QStringLiteral("Zoë"));
        }
        q.prepare("SELECT PupilNo FROM pupils WHERE LastName = ?");
        q.addBindValue(QStringLiteral("D'Hondt"));
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        q.finish();

        QSqlDatabase kyv = db::Open(db::kKyv);
        QSqlQuery k(kyv);
        QVERIFY2(k.exec("INSERT INTO psettings (PupilNo, UseVoice, InsertImages) VALUES (1, TRUE, FALSE)"),
                 qPrintable(k.lastError().text()));
        // Only the number is given, so the other fields hold what the table fills in until the
        // next line saves over some of them.
        QVERIFY(k.exec("INSERT INTO psettings (PupilNo) VALUES (2)"));
        // The last two arguments are speed and volume. Speed 5 is written, but the -1 leaves the
        // volume alone: it still reads 8 below.
        QVERIFY(db::SavePupilSettings(2, "taalkaarten\\dieren.tk", true, true, 5, -1));
        QVERIFY(k.exec("SELECT PupilNo, UseVoice, InsertImages, Speed, Volume, LastOpenedTaalKaart, SpeakEveryWord"
                       " FROM psettings ORDER BY PupilNo"));
        QVERIFY(k.next());
        QCOMPARE(k.value(1).toBool(), true);
        QCOMPARE(k.value(2).toBool(), false);
        QCOMPARE(k.value(3).toInt(), 3); // the defaults of a new record
        QCOMPARE(k.value(4).toInt(), 8);
        QCOMPARE(k.value(6).toBool(), false); // no value reads as false
        QVERIFY(k.next());
        QCOMPARE(k.value(2).toBool(), true);
        QCOMPARE(k.value(3).toInt(), 5);
        QCOMPARE(k.value(4).toInt(), 8);
        QCOMPARE(k.value(5).toString(), QStringLiteral("taalkaarten\\dieren.tk"));
        k.finish();
        // Saving for a pupil whose record is gone writes nowhere else.
        QVERIFY(db::SavePupilSettings(99, "x.tk", false, false, 1, 1));
        // The save for pupil 99 reports success, yet the count must be 0: it neither makes a
        // record nor touches those of pupils 1 and 2.
        QVERIFY(k.exec("SELECT COUNT(*) FROM psettings WHERE LastOpenedTaalKaart = 'x.tk'") && k.next());
        QCOMPARE(k.value(0).toInt(), 0);
    }

    // New numbers are never ones given out before, nor ones in use.
    void newNumbersAreNeverReused()
    {
        TestInstallation inst;
        QSqlDatabase d = db::Open(db::kCdbqov);
        QSqlQuery q(d);
        auto addPupil = [&](int no) {
            q.prepare("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName) VALUES (?, 1, 'x')");
            q.addBindValue(no);
            return q.exec();
        };
        // Draws a number and commits the draw at once, without adding a pupil. A commit that fails
        // gives -2, which matches none of the expected numbers.
        auto next = [&] {
            db::TTransaction tx(d);
            const int n = db::NewNumber(d, "pupils", "PupilNo");
            return tx.Commit() ? n : -2;
        };
        QCOMPARE(next(), 1);
        QVERIFY(addPupil(1));
        QVERIFY(addPupil(7)); // added with a number of its own
        // Only 1 was given out so far, but pupil 7 was added by hand. The next number has to pass
        // the highest one in use, so it is 8 and not 2.
        const int a = next();
        QCOMPARE(a, 8);
        QVERIFY(addPupil(a));
        QVERIFY(q.exec("DELETE FROM pupils WHERE PupilNo = 8"));
        // With pupil 8 deleted the highest number in the table is 7 again, so the highest plus one
        // would give 8 a second time. The answer 9 needs a memory of numbers given out that
        // outlives the rows.
        QCOMPARE(next(), 9);
    }

    void transactionNotCommittedLeavesNothing()
    {
        TestInstallation inst;
        QSqlDatabase d = db::Open(db::kCdbqov);
        {
            // The block ends without Commit(), so the destructor of tx has to undo the insert. The
            // count after it runs on the same connection, where an insert still pending would
            // show.
            db::TTransaction tx(d);
            QVERIFY(tx.IsActive());
            QVERIFY(QSqlQuery(d).exec("INSERT INTO pmaps (PupilMapNo, Name) VALUES (5, 'Groep 5')"));
        }
        QSqlQuery q(d);
        QVERIFY(q.exec("SELECT COUNT(*) FROM pmaps") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Desktops saving settings of different pupils while a central program
    // adds pupils, all on connections of their own at the same moment.
    void manyWritersAtOnceLoseNothing()
    {
        TestInstallation inst;
        {
            // Tables and records are made before the threads start, so that the jobs compete over
            // the writes alone. The block drops these handles before the other connections come.
            QSqlDatabase kyv = db::Open(db::kKyv);
            QSqlQuery q(kyv);
            for (int p = 1; p <= 6; ++p)
                QVERIFY(q.exec(QStringLiteral("INSERT INTO psettings (PupilNo) VALUES (%1)").arg(p)));
            QVERIFY(db::Open(db::kCdbqov).isOpen());
        }
        constexpr int kRounds = 15;
        std::atomic<int> failures{0};
        QStringList errors;
        QMutex errorMutex;
        // Called from several threads at the same moment: the counter is atomic, and the list,
        // which is not made for shared use, is changed only under the mutex.
        auto note = [&](const QString &e) {
            ++failures;
            QMutexLocker lock(&errorMutex);
            errors << e;
        };
        std::vector<std::function<void()>> jobs;
        for (int p = 1; p <= 6; ++p) {
            // The loop number is captured by value because it has moved on by the time the thread
            // runs. The rest goes by reference, which holds because runTogether() returns only
            // when the threads are done.
            jobs.push_back([&, p] {
                // Qt allows a connection to be used only in the thread that made it, so each job
                // opens one under its own name: "desktop1" up to "desktop6".
                const QString name = QStringLiteral("desktop%1").arg(p);
                {
                    QString error;
                    QSqlDatabase d = db::Connect(db::kKyv, name, &error);
                    if (!d.isOpen())
                        return note(error);
                    for (int r = 1; r <= kRounds; ++r) {
                        QSqlQuery q(d);
                        q.prepare("UPDATE psettings SET LastOpenedTaalKaart = ?, Speed = ?, UseVoice = ?"
                                  " WHERE PupilNo = ?");
                        q.addBindValue(QStringLiteral("kaart%1-%2.tk").arg(p).arg(r));
                        q.addBindValue(r);
                        q.addBindValue(r % 2 == 0);
                        q.addBindValue(p);
                        // There is no transaction here, so each UPDATE is committed on its own,
                        // and a desktop has to get its turn 15 times.
                        if (!q.exec())
                            note(q.lastError().text());
                    }
                }
                // The block above has destroyed the query and the handle by now, which must happen
                // before the connection is closed.
                db::Close(name);
            });
        }
        for (int c = 1; c <= 2; ++c) {
            jobs.push_back([&, c] {
                const QString name = QStringLiteral("central%1").arg(c);
                {
                    QString error;
                    QSqlDatabase d = db::Connect(db::kCdbqov, name, &error);
                    if (!d.isOpen())
                        return note(error);
                    for (int r = 1; r <= kRounds; ++r) {
                        // Drawing the number and adding the pupil share one transaction, so they
                        // take effect together or not at all. Two programs drawing at the same
                        // moment must still get different numbers.
                        db::TTransaction tx(d);
                        const int no = db::NewNumber(d, "pupils", "PupilNo", &error);
                        QSqlQuery q(d);
                        q.prepare("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, LastName) VALUES (?, ?, ?, ?)");
                        q.addBindValue(no);
                        q.addBindValue(c);
                        q.addBindValue(QStringLiteral("Kind %1").arg(r));
                        q.addBindValue(QStringLiteral("D'Hondt"));
                        // The order matters: a negative number means the draw failed, so the
                        // insert is skipped, and after a failed insert nothing is committed. In
                        // those cases tx ends uncommitted with this round, and the next round
                        // starts a new one.
                        if (no < 0 || !q.exec() || !tx.Commit())
                            note(error + q.lastError().text() + tx.Error());
                    }
                }
                db::Close(name);
            });
        }
        runTogether(jobs);
        // The list is read here without the mutex, as the threads have ended.
        QVERIFY2(failures == 0, qPrintable(errors.join('\n')));

        QSqlQuery k(db::Open(db::kKyv));
        QVERIFY(k.exec("SELECT PupilNo, LastOpenedTaalKaart, Speed, UseVoice FROM psettings ORDER BY PupilNo"));
        for (int p = 1; p <= 6; ++p) {
            QVERIFY(k.next());
            // One desktop writes its rounds in order, so the last one must stand: for pupil 3 that
            // is "kaart3-15.tk" with speed 15, and UseVoice false because 15 is odd. A mix-up
            // between pupils would show in the first number of the file name.
            QCOMPARE(k.value(1).toString(), QStringLiteral("kaart%1-%2.tk").arg(p).arg(kRounds));
            QCOMPARE(k.value(2).toInt(), kRounds);
            QCOMPARE(k.value(3).toBool(), kRounds % 2 == 0);
        }
        QSqlQuery c(db::Open(db::kCdbqov));
        QVERIFY(c.exec("SELECT COUNT(*), COUNT(DISTINCT PupilNo) FROM pupils") && c.next());
        // Two programs with 15 rounds each make 30 pupils. Fewer rows would be a lost insert;
        // fewer distinct numbers, one given out twice.
        QCOMPARE(c.value(0).toInt(), 2 * kRounds);
        QCOMPARE(c.value(1).toInt(), 2 * kRounds);
    }

    void serverSettings_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("describe"); // or the start of the error
        QTest::newRow("no section") << QStringList{"[setup]", "password="} << false << "SQLite-database";
        QTest::newRow("sqlite") << QStringList{"[database]", "driver=SQLite"} << false << "SQLite-database";
        // The section is written with a capital here and in small letters in the other rows: its
        // case must not matter.
        QTest::newRow("server") << QStringList{"[Database]", "driver=postgresql", "host=db.school.nl", "port=6543",
                                               "name=taveno", "user=juf"}
                                << true
                                << "databaseserver \"db.school.nl:6543\" (database \"taveno\", gebruiker \"juf\")";
        // A service can stand in for the database name, so this is no error. The host and port
        // that were left out are described as this computer and 5432.
        QTest::newRow("service only") << QStringList{"[database]", "driver=postgres", "service=taveno"} << true
                                      << "databaseserver \"deze computer:5432\" (database \"\", service \"taveno\")";
        QTest::newRow("unknown driver") << QStringList{"[database]", "driver=mysql"} << false
                                        << "fout:In setup.ini (sectie [database]) staat het onbekende";
        // The chosen back end stays PostgreSQL although the port cannot be used. The settings are
        // refused with an error and do not turn into SQLite.
        QTest::newRow("bad port") << QStringList{"[database]", "driver=postgresql", "name=t", "port=12ab"} << true
                                  << "fout:In setup.ini (sectie [database]) is de poort \"12ab\"";
        QTest::newRow("no database") << QStringList{"[database]", "driver=postgresql", "host=x"} << true
                                     << "fout:In setup.ini (sectie [database]) ontbreekt de naam";
    }
    void serverSettings()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, postgres);
        QFETCH(QString, describe);
        TestInstallation inst;
        inst.writeText("setup.ini", lines);
        const db::TServerSettings s = db::ServerSettings();
        QCOMPARE(s.backend == db::TBackend::PostgreSQL, postgres);
        if (describe.startsWith("fout:")) {
            // mid(5) drops the marker "fout:" of five characters. Only the start of the message is
            // compared, as the rows leave out its end.
            QVERIFY2(s.error.startsWith(describe.mid(5)), qPrintable(s.error));
            // A section that cannot be used opens nothing, not a file instead.
            QString error;
            QVERIFY(!db::Open(db::kCdbqov, &error).isOpen());
            QCOMPARE(error, s.error);
            // Told once, however many uses run into it.
            TestMessages messages;
            Tdm dm;
            QVERIFY(dm.GpError().isEmpty());
            db::ReportError(error);
            // The same fault with a sentence in front of it must be recognised as already told, so
            // comparing whole messages would not be enough.
            db::ReportError(QStringLiteral("De leerlingen kunnen niet worden gelezen: ") + error);
            QCOMPARE(messages.log.size(), 1);
        } else {
            QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
            QCOMPARE(s.Describe(), describe);
        }
        // Written back and read again, the same.
        if (postgres && s.error.isEmpty()) {
            // Only usable server settings are written back. They go to another file, so that the
            // second reading cannot take its values from the setup.ini the row started with.
            QVERIFY(db::WriteServerSettings(s, inst.path("other.ini")));
            const db::TServerSettings again = db::ServerSettings(inst.path("other.ini"));
            QCOMPARE(again.Describe(), s.Describe());
        }
    }

    // A server that is not there: one message naming it and what to check,
    // and the program goes on.
    void serverDownIsToldOnce()
    {
        TestInstallation inst;
        TestMessages messages;
        db::TServerSettings s;
        s.backend = db::TBackend::PostgreSQL;
        s.host = "127.0.0.1";
        s.port = 1; // nothing listens there
        s.name = "taveno";
        s.user = "juf";
        QVERIFY(db::WriteServerSettings(s, inst.path("setup.ini")));
        QString error;
        // A count that failed is -1, which keeps it apart from 0, a database without pupils.
        QCOMPARE(db::CountPupils(&error), -1);
        QVERIFY2(error.contains("databaseserver \"127.0.0.1:1\""), qPrintable(error));
        QVERIFY2(error.contains("niet bereikbaar") && error.contains("Controleer"), qPrintable(error));
        db::ReportError(error);
        QString again;
        QVERIFY(!db::Open(db::kKyv, &again).isOpen());
        // Another call on another database gives the very same text, and so the next report can be
        // matched with the first.
        QCOMPARE(again, error);
        db::ReportError(QStringLiteral("De leerlingen kunnen niet worden gelezen: ") + again);
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("fout: Fout: De databaseserver"));
        // Another fault is still told.
        db::ReportError("iets anders");
        // Only the fault already told is held back; a different text still adds a message.
        QCOMPARE(messages.log.size(), 2);
        // The data module still starts and holds "gp" with a server down.
        Tdm dm;
        QVERIFY(dm.HoldsGp());
        QVERIFY(dm.GpError().isEmpty());
    }

    // The server is up but does not know the login, or the database.
    void serverRefusesTheLogin()
    {
        // SQLite files have no login to refuse, so without a server there is nothing to test here.
        if (!TestInstallation::OnPostgres())
            QSKIP("needs the PostgreSQL server of the second pass");
        TestInstallation inst;
        // Starting from the settings of the test run keeps the host and port right, so that the
        // user name is the one thing wrong.
        db::TServerSettings s = db::ServerSettings();
        s.user = "niet_bestaande_juf";
        QVERIFY(db::WriteServerSettings(s, inst.path("setup.ini")));
        QString error;
        QVERIFY(!db::Open(db::kCdbqov, &error).isOpen());
        QVERIFY2(error.contains("weigert de aanmelding") && error.contains("PGPASSFILE"), qPrintable(error));

        // A database name the server does not know.
        db::Disconnect();
        s = db::ServerSettings(inst.path("setup.ini"));
        // The known user is put back first. With the wrong one the server would refuse the login
        // again, and the unknown database would not be what the message is about.
        s.user = qEnvironmentVariable("PGUSER");
        s.name = "geen_taveno_database";
        QVERIFY(db::WriteServerSettings(s, inst.path("setup.ini")));
        QVERIFY(!db::Open(db::kCdbqov, &error).isOpen());
        QVERIFY2(error.contains("kent de database niet") && error.contains("\"name\""), qPrintable(error));
    }
};

// Makes the main() that runs the slots. The class stands in a .cpp file, so its moc output has to
// be included below for the program to link.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
