#pragma once
// The two databases of the program, one SQLite file per alias:
//   "KYV"    installation folder\data\kyv.db       tables "gp", "psettings"
//   "CDBQOV" ..\cdbqov\data\cdbqov.db (or ..\demotaveno3_cdbqov\data in a
//            demonstration installation)            tables "pupils", "pmaps", "options"
// Both are opened on first use and get their tables when missing. The central
// pupils-database program uses the CDBQOV file at the same time, hence WAL
// mode and a busy timeout.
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

// Opens (creating folder, file and tables when missing) the database of an
// alias. On failure returns an invalid/closed database and puts a Dutch
// message naming the folder in errorText.
QSqlDatabase Open(const char *alias, QString *errorText = nullptr);

// Closes and forgets both connections (start-up points them at their
// folders again; tests switch installation folders).
void Disconnect();

// Creates the tables of an alias in an open database when they are missing.
bool CreateTables(QSqlDatabase &d, const char *alias, QString *errorText = nullptr);

// Number of pupils in "pupils"; -1 with errorText on failure.
int CountPupils(QString *errorText = nullptr);

} // namespace db

// The data module: holds the exclusive hold on "gp" for the whole run. A
// second copy of the program finds the hold taken and is told so.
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
