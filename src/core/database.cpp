/*
 * Opens the two databases, named by the aliases kKyv and kCdbqov, on SQLite files or a PostgreSQL
 * server as setup.ini says. Opening reads the settings, connects, and lets CreateTables complete
 * the schema before a connection is handed out. Open keeps one shared connection per alias, while
 * Connect opens one under the caller's own name. A mutex guards the last server failure, which
 * spares repeated waits in openPostgres and repeated messages in ReportError. TTransaction hides
 * how the back ends begin and end a transaction, and NewNumber relies on running inside one. Tdm
 * opens the kyv database and holds a lock file that reveals a second running program.
 */
#include "core/database.h"

#include "core/messages.h"
#include "platform/installfolder.h"
#include "platform/xmeminifile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace db {
namespace {

const QString kSection = QStringLiteral("database");

// Column types that differ between the back ends.
struct TDialect
{
    const char *serialKey;   // an auto-numbered primary key
};
const TDialect kSQLiteDialect{"INTEGER PRIMARY KEY AUTOINCREMENT"};
const TDialect kPostgresDialect{"SERIAL PRIMARY KEY"};

// "%KEY%" stands for the dialect's auto-numbered key. Numbers are never
// given out twice, not even after the highest record was deleted: a pupil's
// folder is named after the number and outlives the record.
const char *const kKyvTables[] = {
    "CREATE TABLE IF NOT EXISTS gp (Id INTEGER PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS psettings ("
    " PupilNo %KEY%,"
    " FontColor INTEGER, FontSize INTEGER, FontName VARCHAR(40), FontPitch INTEGER,"
    " FontStyleBold BOOLEAN, FontStyleItalic BOOLEAN, FontStyleUnderLine BOOLEAN,"
    " FontStyleStrikeOut BOOLEAN, SuggestWordsAtLength INTEGER, MaxSuggestions INTEGER,"
    " CheckSpellingOnFly BOOLEAN, SpeakEveryWord BOOLEAN, SpeakEverySentence BOOLEAN,"
    " SpeakRightMouse BOOLEAN, LastOpenedTaalKaart VARCHAR(200), InsertImages BOOLEAN,"
    " UseVoice BOOLEAN, Volume INTEGER DEFAULT 8, Speed INTEGER DEFAULT 3,"
    " UseWinDialogs BOOLEAN, SpellingsControle BOOLEAN, MemoMailAddresses TEXT,"
    " Tag INTEGER, LastMailAddress VARCHAR(150), LastReplyAddress VARCHAR(150))",
};
// CreateTables looks for these names to decide whether anything must be created, so a table added
// to kKyvTables needs its name here too. They are in lower case because the names found are
// lowered before the comparison.
const char *const kKyvNames[] = {"gp", "psettings"};

const char *const kCdbqovTables[] = {
    "CREATE TABLE IF NOT EXISTS pmaps ("
    " PupilMapNo %KEY%, Name VARCHAR(50), OrderNo INTEGER,"
    " EMailAddress VARCHAR(100))",
    "CREATE TABLE IF NOT EXISTS pupils ("
    " PupilNo %KEY%, PupilMapNo INTEGER, FirstName VARCHAR(50),"
    " InBetween VARCHAR(50), LastName VARCHAR(50), BornDate DATE, Address VARCHAR(100),"
    " PostCode VARCHAR(7), City VARCHAR(60), Telephone VARCHAR(10))",
    "CREATE INDEX IF NOT EXISTS pupils_by_map ON pupils (PupilMapNo)",
    "CREATE TABLE IF NOT EXISTS options ("
    " Id INTEGER PRIMARY KEY, VoiceNo INTEGER DEFAULT 0, Volume INTEGER DEFAULT 8,"
    " Pitch INTEGER DEFAULT 5, Speed INTEGER DEFAULT 3)",
};
// The index pupils_by_map is not listed, so its absence alone does not start the creation; it is
// made along with a missing table.
const char *const kCdbqovNames[] = {"pmaps", "pupils", "options"};

// Serialises the creation of the tables between programs on one server.
constexpr qint64 kSchemaLockKey = 0x5441564533; // "TAVE3"

// How long a server that could not be reached is not asked again.
constexpr int kRetryAfterMs = 10000;

QString sharedName(const char *alias)
{
    return QStringLiteral("taveno-") + QLatin1String(alias);
}

// An empty path means the setup.ini in the installation folder; another path lets a caller work on
// a different file.
QString setupPath(const QString &given)
{
    return given.isEmpty() ? InstallPath(QStringLiteral("\\setup.ini")) : given;
}

// The server failure last met: told once, not retried for a while.
struct TServerFailure
{
    QString key;       // which server
    QString message;
    QDeadlineTimer retry;
    bool reported = false;
};
QMutex failureMutex;
TServerFailure lastFailure;

// The separator is a control character that does not normally occur in settings. Without it, port
// 54 with name "32x" and port 543 with name "2x" would give the same key. The timeout is not part
// of the key, so changing it does not make a different server.
QString serverKey(const TServerSettings &s)
{
    return QStringList{s.host, QString::number(s.port), s.name, s.user, s.service}.join(u'\x1f');
}

void rememberFailure(const QString &key, const QString &message, int retryAfterMs)
{
    QMutexLocker lock(&failureMutex);
    // Only another server or another text makes the failure worth telling again. The same failure
    // met after the retry time keeps its reported flag, so the user is not shown it every ten
    // seconds.
    if (lastFailure.key != key || lastFailure.message != message)
        lastFailure.reported = false;
    lastFailure.key = key;
    lastFailure.message = message;
    lastFailure.retry.setRemainingTime(retryAfterMs);
}

QString connectFailureText(const TServerSettings &s, const QString &serverText)
{
    const QString lower = serverText.toLower();
    QString what, check;
    // libpq's texts, in English or in the desktop's language.
    auto has = [&](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (lower.contains(QLatin1String(w)))
                return true;
        return false;
    };
    // The login test goes before the database test because the texts overlap: 'role "jan" does not
    // exist' matches both, and the user name is then the thing to check. A text that matches
    // neither list counts as an unreachable server.
    if (has({"password", "authentication", "role", "wachtwoord", "authenticatie", "rol "})) {
        what = QStringLiteral("weigert de aanmelding");
        check = QStringLiteral(
            "Controleer de gebruikersnaam in setup.ini (sectie [database], sleutel \"user\") en het wachtwoord "
            "in het wachtwoordbestand van PostgreSQL (PGPASSFILE, of ~/.pgpass) of het servicebestand (PGSERVICE).");
    } else if (has({"does not exist", "bestaat niet"})) {
        what = QStringLiteral("kent de database niet");
        check = QStringLiteral(
            "Controleer de naam van de database in setup.ini (sectie [database], sleutel \"name\") en of de "
            "database op de server is aangemaakt.");
    } else {
        what = QStringLiteral("is niet bereikbaar");
        check = QStringLiteral(
            "Controleer of de server aan staat, of hij via het netwerk bereikbaar is en of de servernaam en de "
            "poort in setup.ini (sectie [database], sleutels \"host\" en \"port\") kloppen.");
    }
    // The four values go into one arg() call, which fills the places together. In chained calls, a
    // "%1" inside the server's text could be taken for a place still to be filled.
    return QStringLiteral("De %1 %2.\n%3\nHet programma werkt verder zonder leerlingengegevens.\n\nMelding: %4")
        .arg(s.Describe(), what, check, serverText.trimmed());
}

bool openSqlite(QSqlDatabase &d, const char *alias, const QString &connection, QString *errorText)
{
    const bool kyv = qstrcmp(alias, kKyv) == 0;
    const QString dir = kyv ? KyvDirectory() : CdbqovDirectory();
    // SQLite creates a missing file but not a missing folder. mkpath() also succeeds when the
    // folder is already there.
    if (!QDir().mkpath(dir)) {
        if (errorText)
            *errorText = QStringLiteral("De map \"%1\" voor de database kan niet worden gemaakt.").arg(dir);
        return false;
    }
    // A connection that is already registered is reused, since adding the same name again would
    // replace it under anyone still holding it. The false keeps Qt from opening it before the file
    // name and options are set.
    d = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                           : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    d.setDatabaseName(kyv ? KyvFile() : CdbqovFile());
    // The timeout is in milliseconds: a statement that meets another program's lock waits up to 10
    // seconds before it fails.
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!d.open()) {
        if (errorText)
            *errorText = QStringLiteral("De database in \"%1\" kan niet worden geopend: %2")
                             .arg(dir, d.lastError().text());
        return false;
    }
    QSqlQuery q(d);
    // With a write-ahead log, readers can go on while another program writes. The result is not
    // checked, so a database that cannot switch is still used in its present mode.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.finish();
    return true;
}

bool openPostgres(QSqlDatabase &d, const TServerSettings &s, const QString &connection, QString *errorText)
{
    // Tested before a connection is registered, so that the user hears which driver package is
    // needed instead of a general connection error.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        if (errorText)
            *errorText = QStringLiteral(
                "In setup.ini staat dat de leerlingengegevens op een PostgreSQL-server staan (%1), maar het "
                "stuurprogramma voor PostgreSQL ontbreekt op deze computer (Qt-stuurprogramma QPSQL, pakket "
                "libqt6sql6-psql).")
                             .arg(s.Describe());
        return false;
    }
    const QString key = serverKey(s);
    {
        QMutexLocker lock(&failureMutex);
        // The key names the server and not the alias, so a failure met while opening one database
        // also spares the wait for the other. d is left untouched here, and openAs then returns an
        // invalid connection.
        if (lastFailure.key == key && !lastFailure.retry.hasExpired()) {
            if (errorText)
                *errorText = lastFailure.message;
            return false;
        }
    }
    d = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                           : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    d.setHostName(s.host);
    d.setPort(s.port);
    d.setDatabaseName(s.name);
    d.setUserName(s.user);
    // libpq options: never wait long for a server that does not answer.
    QStringList options{QStringLiteral("connect_timeout=%1").arg(s.connectTimeout)};
    if (!s.service.isEmpty())
        options << QStringLiteral("service=%1").arg(s.service);
    // Qt expects the options for the driver separated by semicolons.
    d.setConnectOptions(options.join(u';'));
    if (!d.open()) {
        // The server's own text is preferred because connectFailureText searches it for known
        // words; the driver's general text is the fallback.
        const QString message = connectFailureText(s, d.lastError().databaseText().isEmpty()
                                                          ? d.lastError().text()
                                                          : d.lastError().databaseText());
        rememberFailure(key, message, kRetryAfterMs);
        if (errorText)
            *errorText = message;
        return false;
    }
    {
        QMutexLocker lock(&failureMutex);
        // A successful connection clears the memory, so that a later failure is told again even
        // when its text is the same.
        lastFailure = TServerFailure();
    }
    // "already exists, skipping" notices of the table check stay on the server.
    QSqlQuery q(d);
    q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    q.finish();
    return true;
}

// The common path behind Open and Connect. On failure it returns an invalid QSqlDatabase, so
// callers test isOpen(), and errorText, which may be null, holds the reason.
QSqlDatabase openAs(const char *alias, const QString &connection, QString *errorText)
{
    const TServerSettings s = ServerSettings();
    if (!s.error.isEmpty()) {
        // Told once, like a server that cannot be reached.
        rememberFailure(QStringLiteral("setup.ini"), s.error, 0);
        if (errorText)
            *errorText = s.error;
        return QSqlDatabase();
    }
    QSqlDatabase d;
    const bool opened = s.backend == TBackend::PostgreSQL ? openPostgres(d, s, connection, errorText)
                                                          : openSqlite(d, alias, connection, errorText);
    if (!opened) {
        if (d.isValid())
            d.close();
        return QSqlDatabase();
    }
    QString err;
    // Runs for each connection opened here, so the tables are there before a caller's first query.
    if (!CreateTables(d, alias, &err)) {
        if (errorText)
            *errorText = err.isEmpty()
                ? QStringLiteral("De database \"%1\" is beschadigd of onleesbaar.").arg(QLatin1String(alias))
                : err;
        // The connection stays registered under its name but closed. Open tests isOpen(), so it
        // will not hand this one out and tries again from the start.
        d.close();
        return QSqlDatabase();
    }
    return d;
}

} // namespace

// Gives the text that stands for the server in messages. With host "school", port 5432, name
// "taveno" and user "jan" it reads: databaseserver "school:5432" (database "taveno", gebruiker
// "jan"). An empty user or service is left out.
QString TServerSettings::Describe() const
{
    if (backend == TBackend::SQLite)
        return QStringLiteral("SQLite-database");
    QString server = host.isEmpty() ? QStringLiteral("deze computer") : host;
    server += u':' + QString::number(port);
    QString text = QStringLiteral("databaseserver \"%1\" (database \"%2\"").arg(server, name);
    if (!user.isEmpty())
        text += QStringLiteral(", gebruiker \"%1\"").arg(user);
    if (!service.isEmpty())
        text += QStringLiteral(", service \"%1\"").arg(service);
    return text + u')';
}

// Reads the settings afresh from the file on each call. A non-empty error field means the section
// cannot be used, so callers must look at it before they trust the other fields.
TServerSettings ServerSettings(const QString &path)
{
    TServerSettings s;
    const TXMemIniFile ini(setupPath(path));
    const QString driver = ini.ReadString(kSection, QStringLiteral("driver"), QString()).trimmed().toLower();
    // A missing driver key counts as SQLite; the other keys are then not read and keep their
    // initial values.
    if (driver.isEmpty() || driver == QLatin1String("sqlite") || driver == QLatin1String("qsqlite"))
        return s;
    static const QStringList postgres{QStringLiteral("postgresql"), QStringLiteral("postgres"),
                                      QStringLiteral("pgsql"), QStringLiteral("qpsql")};
    if (!postgres.contains(driver)) {
        s.error = QStringLiteral(
            "In setup.ini (sectie [database]) staat het onbekende databasestuurprogramma \"%1\". Gebruik "
            "\"sqlite\" of \"postgresql\".")
                      .arg(driver);
        return s;
    }
    s.backend = TBackend::PostgreSQL;
    s.host = ini.ReadString(kSection, QStringLiteral("host"), QString()).trimmed();
    s.name = ini.ReadString(kSection, QStringLiteral("name"), QString()).trimmed();
    s.user = ini.ReadString(kSection, QStringLiteral("user"), QString()).trimmed();
    s.service = ini.ReadString(kSection, QStringLiteral("service"), QString()).trimmed();
    const QString port = ini.ReadString(kSection, QStringLiteral("port"), QString()).trimmed();
    // Without a port key the initial value of s.port stays. "abc" fails the conversion and "70000"
    // the range, and both end in an error.
    if (!port.isEmpty()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        if (!ok || p < 1 || p > 65535) {
            s.error = QStringLiteral("In setup.ini (sectie [database]) is de poort \"%1\" geen geldig poortnummer.")
                          .arg(port);
            return s;
        }
        s.port = p;
    }
    // One of the two is enough, because a PostgreSQL service entry can itself name the database.
    if (s.name.isEmpty() && s.service.isEmpty())
        s.error = QStringLiteral(
            "In setup.ini (sectie [database]) ontbreekt de naam van de database (sleutel \"name\") of een "
            "service (sleutel \"service\").");
    return s;
}

// Writes the whole section, also when the back end is SQLite, so server details survive a switch
// of driver. No password is stored here.
bool WriteServerSettings(const TServerSettings &s, const QString &path, QString *errorText)
{
    TXMemIniFile ini(setupPath(path));
    ini.WriteString(kSection, QStringLiteral("driver"),
                    s.backend == TBackend::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    ini.WriteString(kSection, QStringLiteral("host"), s.host);
    ini.WriteString(kSection, QStringLiteral("port"), QString::number(s.port));
    ini.WriteString(kSection, QStringLiteral("name"), s.name);
    ini.WriteString(kSection, QStringLiteral("user"), s.user);
    ini.WriteString(kSection, QStringLiteral("service"), s.service);
    return ini.UpdateFile(errorText);
}

QString KyvDirectory()
{
    return InstallPath(QStringLiteral("\\data"));
}

// The folder lies beside the installation folder, not inside it: /opt/taveno gives
// /opt/cdbqov/data, or /opt/demotaveno3_cdbqov/data for a demo.
QString CdbqovDirectory()
{
    const QString rel = IsDemoInstallation() ? QStringLiteral("/../demotaveno3_cdbqov/data")
                                             : QStringLiteral("/../cdbqov/data");
    QString base = InstallFolder();
    // cleanPath() resolves ".." between forward slashes, so the separators are made uniform before
    // the parts are joined.
    base.replace(u'\\', u'/');
    return QDir::toNativeSeparators(QDir::cleanPath(base + rel));
}

QString KyvFile()
{
    return QDir(KyvDirectory()).filePath(QStringLiteral("kyv.db"));
}

QString CdbqovFile()
{
    return QDir(CdbqovDirectory()).filePath(QStringLiteral("cdbqov.db"));
}

// Asks the connection itself rather than setup.ini, so the answer stays right when the settings
// change while a connection is open.
bool IsPostgres(const QSqlDatabase &d)
{
    return d.driver() && d.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// Can be run again on a complete database. The creation and the options record share one
// transaction, so a failure halfway leaves nothing half made.
bool CreateTables(QSqlDatabase &d, const char *alias, QString *errorText)
{
    const bool kyv = qstrcmp(alias, kKyv) == 0;
    const bool pg = IsPostgres(d);
    auto fail = [&](const QString &reason) {
        if (errorText)
            *errorText = QStringLiteral("De database \"%1\" kan niet worden ingericht: %2")
                             .arg(QLatin1String(alias), reason);
        return false;
    };

    // Tables that are there are left alone: a school's server may give the
    // program's login no right to create anything once they exist.
    QStringList present = d.tables();
    for (QString &t : present)
        t = t.toLower();
    bool complete = true;
    if (kyv) {
        for (const char *t : kKyvNames)
            complete = complete && present.contains(QLatin1String(t));
    } else {
        for (const char *t : kCdbqovNames)
            complete = complete && present.contains(QLatin1String(t));
    }

    // Each early return below relies on the destructor of tx to roll back what was done.
    TTransaction tx(d);
    if (!tx.IsActive())
        return fail(tx.Error());
    QSqlQuery q(d);
    auto run = [&](const QString &sql) {
        if (!q.exec(sql)) {
            fail(q.lastError().text());
            return false;
        }
        return true;
    };
    if (!complete) {
        // Two programs that create the same table at once can collide in PostgreSQL despite IF NOT
        // EXISTS. The lock lasts until the transaction ends. The list of tables was read before it
        // was taken, so another program may have created them meanwhile, and IF NOT EXISTS covers
        // that case. SQLite needs no extra lock, as TTransaction already holds its write lock.
        if (pg && !run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLockKey)))
            return false;
        const QLatin1String key((pg ? kPostgresDialect : kSQLiteDialect).serialKey);
        if (kyv) {
            // The placeholder becomes the type of the key column: "PupilNo %KEY%" turns into
            // "PupilNo SERIAL PRIMARY KEY" on PostgreSQL. Statements without it pass unchanged.
            for (const char *sql : kKyvTables)
                if (!run(QString::fromLatin1(sql).replace(QLatin1String("%KEY%"), key)))
                    return false;
        } else {
            for (const char *sql : kCdbqovTables)
                if (!run(QString::fromLatin1(sql).replace(QLatin1String("%KEY%"), key)))
                    return false;
        }
    }
    // Tried on each opening, also when the tables already existed. It inserts only into an empty
    // table, so settings already saved are kept.
    if (!kyv) {
        // The speech settings live in one record.
        if (!run(QStringLiteral("INSERT INTO options (Id, VoiceNo, Volume, Pitch, Speed)"
                                " SELECT 1, 0, 8, 5, 3 WHERE NOT EXISTS (SELECT 1 FROM options)")))
            return false;
    }
    q.finish();
    if (!tx.Commit())
        return fail(tx.Error());
    return true;
}

// Must be called inside a transaction that also inserts the record, because the locks that keep
// two programs from getting the same number end with it. Both names go straight into the SQL and
// must be plain identifiers from the program itself. Returns -1 on failure.
int NewNumber(QSqlDatabase &d, const char *table, const char *column, QString *errorText)
{
    QSqlQuery q(d);
    auto fail = [&] {
        if (errorText)
            *errorText = QStringLiteral("Er kan geen nieuw nummer worden gegeven: %1").arg(q.lastError().text());
        return -1;
    };
    const QString t = QLatin1String(table);
    const QString c = QLatin1String(column);
    if (IsPostgres(d)) {
        // Two programs numbering at once wait for each other here until
        // the end of their transactions.
        q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        // The hash picks one of 1000 keys directly above kSchemaLockKey, so numbering never waits
        // for the schema lock itself. Two tables that share a key merely wait for each other.
        q.addBindValue(kSchemaLockKey + 1 + qHash(t) % 1000);
        if (!q.exec())
            return fail();
        if (!q.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c, t)) || !q.next())
            return fail();
        // MAX gives null on an empty table, which becomes 0 here.
        const qint64 top = q.value(0).toLongLong();
        q.prepare(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"));
        q.addBindValue(t.toLower());
        q.addBindValue(c.toLower());
        if (!q.exec() || !q.next())
            return fail();
        // A column without a sequence gives null, so n becomes 0 and the number falls back to the
        // highest record plus one.
        const bool hasSequence = !q.value(0).isNull();
        qint64 n = q.value(0).toLongLong();
        // The sequence lags behind when records were inserted with explicit numbers. If it gives 5
        // while the highest record is 12, the new number is 13, and setval makes the next call to
        // nextval give 14.
        if (n <= top) {
            n = top + 1;
            if (hasSequence) {
                q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"));
                q.addBindValue(t.toLower());
                q.addBindValue(c.toLower());
                q.addBindValue(n);
                if (!q.exec())
                    return fail();
            }
        }
        return int(n);
    }
    // SQLite: the write lock is held (BEGIN IMMEDIATE); AUTOINCREMENT keeps
    // the highest number ever given in sqlite_sequence.
    if (!q.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c, t)) || !q.next())
        return fail();
    qint64 n = q.value(0).toLongLong() + 1;
    // A failed query or a missing row is no error here: n then stays the highest record plus one.
    // With 7 as the highest record and 9 in seq, the outcome is the larger of 8 and 10, so 10. The
    // name is compared with regard to case, so the table must be spelled as it was created.
    q.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    q.addBindValue(t);
    if (q.exec() && q.next())
        n = std::max(n, q.value(0).toLongLong() + 1);
    return int(n);
}

// Returns the shared connection while it is open and otherwise opens it again under the same name.
// Qt ties a connection to the thread that made it, so other threads need Connect with a name of
// their own.
QSqlDatabase Open(const char *alias, QString *errorText)
{
    const QString name = sharedName(alias);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.isOpen())
            return d;
    }
    return openAs(alias, name, errorText);
}

QSqlDatabase Connect(const char *alias, const QString &connectionName, QString *errorText)
{
    return openAs(alias, connectionName, errorText);
}

// An unknown name is ignored, so closing twice does no harm.
void Close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The inner block ends the life of this copy before removeDatabase(), because Qt warns
        // that a connection is still in use while a copy of it exists.
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        d.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// Closes only the shared connections; those made with Connect are left to their callers. The
// failure is forgotten as well, so the next opening asks the server at once instead of waiting out
// the retry time.
void Disconnect()
{
    for (const char *alias : {kKyv, kCdbqov})
        Close(sharedName(alias));
    QMutexLocker lock(&failureMutex);
    lastFailure = TServerFailure();
}

// Returns -1 when the count cannot be had, which keeps a failure distinct from 0 for an empty
// table.
int CountPupils(QString *errorText)
{
    QSqlDatabase d = Open(kCdbqov, errorText);
    if (!d.isOpen())
        return -1;
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pupils")) || !q.next()) {
        if (errorText)
            *errorText = QStringLiteral("De leerlingen kunnen niet worden gelezen: %1").arg(q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

// Shows an error unless it contains a server failure that was already shown. The test is for
// containment, so it also works when a caller has put its own words around the message. The lock
// is released before ShowError, so code run from there can take failureMutex again.
void ReportError(const QString &text)
{
    {
        QMutexLocker lock(&failureMutex);
        if (!lastFailure.message.isEmpty() && text.contains(lastFailure.message)) {
            if (lastFailure.reported)
                return;
            lastFailure.reported = true;
        }
    }
    ShowError(text);
}

// A constructor cannot return failure, so callers must check IsActive() before they rely on the
// transaction; Error() then gives the reason.
TTransaction::TTransaction(QSqlDatabase d)
    : m_db(std::move(d))
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("de database is niet open");
        return;
    }
    if (IsPostgres(m_db)) {
        m_active = m_db.transaction();
        if (!m_active)
            m_error = m_db.lastError().text();
        return;
    }
    // Qt's transaction() would begin a deferred one, which can fail
    // halfway when another writer got in first.
    QSqlQuery q(m_db);
    m_active = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_active)
        m_error = q.lastError().text();
}

// A transaction that was not committed is undone, which is what makes early returns in the calling
// code possible.
TTransaction::~TTransaction()
{
    if (m_active)
        Rollback();
}

// After this call the transaction is over either way, because a failed commit is rolled back. The
// error text is taken before that rollback, which could otherwise replace it.
bool TTransaction::Commit()
{
    if (!m_active)
        return false;
    bool ok;
    if (IsPostgres(m_db)) {
        ok = m_db.commit();
        if (!ok)
            m_error = m_db.lastError().text();
    } else {
        QSqlQuery q(m_db);
        ok = q.exec(QStringLiteral("COMMIT"));
        if (!ok)
            m_error = q.lastError().text();
    }
    if (ok)
        m_active = false;
    else
        Rollback();
    return ok;
}

void TTransaction::Rollback()
{
    if (!m_active)
        return;
    // Cleared first, so that a second call or the destructor does not roll back again.
    m_active = false;
    if (IsPostgres(m_db)) {
        m_db.rollback();
    } else {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

} // namespace db

// Opens the kyv database and then tries to claim the lock file. Neither failure stops the program;
// m_gpError keeps the text. The message about a second program takes precedence over an error from
// the database.
Tdm::Tdm()
{
    const QString dir = db::KyvDirectory();
    if (!QDir().mkpath(dir)) {
        m_gpError = QStringLiteral("De map \"%1\" voor de database kan niet worden gemaakt.").arg(dir);
        return;
    }
    QString err;
    const db::TServerSettings settings = db::ServerSettings();
    // A faulty section counts as a server as well, so its error is not put in m_gpError here.
    const bool onServer = settings.backend == db::TBackend::PostgreSQL || !settings.error.isEmpty();
    db::Open(db::kKyv, &err);
    m_gpLock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("gp.lock")));
    // Zero means the lock never goes stale through age alone. Otherwise a program that has been
    // running for a while could lose its lock to a second one.
    m_gpLock->setStaleLockTime(0);
    if (m_gpLock->tryLock(0)) {
        m_gpHeld = true;
    } else {
        m_gpError = QStringLiteral(
            "Taveno 3 is op deze computer al gestart (de tabel \"gp\" is in gebruik).\n"
            "Dit tweede programma werkt gewoon verder.");
    }
    // A server that cannot be reached, or a database section that cannot be
    // used, is told by the first use of the pupils (db::ReportError), once.
    if (!err.isEmpty() && m_gpError.isEmpty() && !onServer)
        m_gpError = err;
}

Tdm::~Tdm()
{
    if (m_gpHeld)
        m_gpLock->unlock();
}

// A negative speed or volume leaves the stored value as it is. An update that matches no record
// still counts as success, since only a failing statement returns false.
bool db::SavePupilSettings(int pupilNo, const QString &lastOpenedCard, bool useVoice, bool insertImages,
                           int speed, int volume, QString *errorText)
{
    QSqlDatabase d = Open(kKyv, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    q.prepare(QStringLiteral("UPDATE psettings SET LastOpenedTaalKaart = ?, UseVoice = ?, InsertImages = ?,"
                             " Speed = CASE WHEN ? < 0 THEN Speed ELSE ? END,"
                             " Volume = CASE WHEN ? < 0 THEN Volume ELSE ? END WHERE PupilNo = ?"));
    // Cut to the width of the column, VARCHAR(200), because PostgreSQL refuses a longer text and
    // the whole update would fail.
    q.addBindValue(lastOpenedCard.left(200));
    q.addBindValue(useVoice);
    q.addBindValue(insertImages);
    // Bound twice, once for the test and once for the value, since the places are filled by
    // position. A speed of -1 keeps the old Speed, and 4 stores 4; the volume works the same way.
    q.addBindValue(speed);
    q.addBindValue(speed);
    q.addBindValue(volume);
    q.addBindValue(volume);
    q.addBindValue(pupilNo);
    if (!q.exec()) {
        if (errorText)
            *errorText = QStringLiteral("De instellingen van de leerling kunnen niet worden opgeslagen: %1")
                             .arg(q.lastError().text());
        return false;
    }
    return true;
}
