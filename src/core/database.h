#pragma once
// The two databases of the program:
//   "KYV"    tables "gp", "psettings" (its record with PupilNo 0 holds the
//            settings new pupils start with, core/pupils.h)
//   "CDBQOV" tables "pupils", "pmaps", "options"
// By default each is one SQLite file:
//   "KYV"    installation folder\data\kyv.db
//   "CDBQOV" ..\cdbqov\data\cdbqov.db (or ..\demotaveno3_cdbqov\data in a
//            demonstration installation)
// The central pupils-database program uses them at the same time, hence WAL
// mode and a busy timeout.
//
// A school can put both on one PostgreSQL server instead, chosen in
// \setup.ini, section "database":
//   driver=postgresql      (sqlite, the default, keeps the files)
//   host=<server>          (empty: libpq's default, a local socket)
//   port=5432
//   name=<database name>
//   user=<login name>
//   service=<libpq service> (optional, from pg_service.conf / PGSERVICE)
// No password is read from any file of ours: libpq takes it from its own
// password file (PGPASSFILE, ~/.pgpass) or service file.
//
// Both back ends get the same tables and columns (PostgreSQL folds the names
// to lower case; Qt finds fields by name without regard to case). Portable
// SQL for both: bound values only, TRUE/FALSE for flags, no SQLite-only or
// PostgreSQL-only syntax ("INSERT ... ON CONFLICT (col) DO NOTHING" works on
// both).
#include <QLockFile>
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace db {

inline constexpr const char *kKyv = "KYV";
inline constexpr const char *kCdbqov = "CDBQOV";

// Folders of the two aliases (native paths, not created here).
QString KyvDirectory();
QString CdbqovDirectory();
QString KyvFile();
QString CdbqovFile();

enum class TBackend { SQLite, PostgreSQL };

// Where the databases of an installation live, as \setup.ini says.
struct TServerSettings
{
    TBackend backend = TBackend::SQLite;
    QString host;
    int port = 5432;
    QString name;
    QString user;
    QString service;
    // Seconds libpq waits for the server before giving up.
    int connectTimeout = 5;
    // Dutch reason when the section cannot be used (unknown driver, bad
    // port); the databases are then not opened at all.
    QString error;

    // "databaseserver "host:port", database "name"" for messages.
    QString Describe() const;
};

// Reads section "database" of the installation's \setup.ini (or of path).
TServerSettings ServerSettings(const QString &setupPath = QString());
// Writes the section (keys driver, host, port, name, user, service) into the
// file, keeping everything else in it. False with the reason on failure.
bool WriteServerSettings(const TServerSettings &settings, const QString &setupPath = QString(),
                         QString *errorText = nullptr);

// Opens (creating folder, file and tables when missing) the database of an
// alias: the one shared connection of the user-interface thread. On failure
// returns an invalid/closed database and puts a Dutch message naming the
// folder or server in errorText. After a server could not be reached, later
// opens within a few seconds fail at once with the same message instead of
// waiting for the server again.
QSqlDatabase Open(const char *alias, QString *errorText = nullptr);

// A connection of its own under connectionName (for another thread, or a
// second user of the same database in a test); used only in the thread that
// makes it. Close it with Close(connectionName) in that thread.
QSqlDatabase Connect(const char *alias, const QString &connectionName, QString *errorText = nullptr);
void Close(const QString &connectionName);

// Closes and forgets both shared connections (start-up points them at their
// folders again; tests switch installation folders) and the remembered
// server failure.
void Disconnect();

// Creates the tables of an alias in an open database when they are missing,
// in one transaction.
bool CreateTables(QSqlDatabase &d, const char *alias, QString *errorText = nullptr);

bool IsPostgres(const QSqlDatabase &d);

// A new number for the auto-numbered key column of table (pmaps.PupilMapNo,
// pupils.PupilNo), inside an active TTransaction: never one that was given
// out before, not even one of a deleted record, and never one that is in use
// (records added with numbers of their own are stepped over). -1 with the
// reason on failure. table and column are the program's own names.
int NewNumber(QSqlDatabase &d, const char *table, const char *column, QString *errorText = nullptr);

// Number of pupils in "pupils"; -1 with errorText on failure.
int CountPupils(QString *errorText = nullptr);

// Shows a database error to the teacher (error box). A server that could not
// be reached is told once, however many callers run into it, until a
// connection succeeds again.
void ReportError(const QString &text);

// One write transaction. On SQLite the write lock is taken at the start
// (BEGIN IMMEDIATE), so two writers wait for each other on the busy timeout
// instead of one failing halfway; on PostgreSQL it is a plain transaction.
// Not committed = rolled back when it goes out of scope.
class TTransaction
{
public:
    explicit TTransaction(QSqlDatabase d);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    bool IsActive() const { return m_active; }
    // Dutch reason when the transaction could not begin or commit.
    QString Error() const { return m_error; }
    bool Commit();
    void Rollback();

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_error;
};

} // namespace db

// The data module: holds the exclusive hold on "gp" for the whole run. A
// second copy of the program on the same installation finds the hold taken
// and is told so. The hold is a lock file in the installation's \data folder
// on both back ends: on a shared server every desktop has its own
// installation, and a hold on the server would keep all but one out.
class Tdm
{
public:
    Tdm();
    ~Tdm();
    // True when this copy holds "gp".
    bool HoldsGp() const { return m_gpHeld; }
    // Dutch message when the hold could not be taken (empty otherwise).
    QString GpError() const { return m_gpError; }

private:
    std::unique_ptr<QLockFile> m_gpLock;
    bool m_gpHeld = false;
    QString m_gpError;
};

namespace db {
// Stores what the program keeps of a pupil at the end of the work in the
// pupil's "psettings" record, when there is one: the last opened card
// (stored form), the voice and picture switches, and the speech speed and
// volume (negative values leave those two as they are). False with a Dutch
// reason when the database cannot be written; a missing record is no fault.
bool SavePupilSettings(int pupilNo, const QString &lastOpenedCard, bool useVoice, bool insertImages,
                       int speed, int volume, QString *errorText = nullptr);
} // namespace db
