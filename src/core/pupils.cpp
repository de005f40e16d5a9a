/*
 * Reads groups and pupils from one database and reads, creates and updates settings rows in
 * another, asking db::Open for a connection in each operation. Bound queries go through run, which
 * turns a database failure into false plus a reason, and rows come back as plain records. Saving
 * settings first passes through EnsureSettings, which copies the row for new pupils when a pupil
 * has none. The column lists, the placeholders and the numbered value reads depend on the same
 * column order.
 */
#include "core/pupils.h"

#include "core/database.h"

#include <QCollator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

// Must be called before the query is used again, because the reason comes from the query's last
// error.
void fail(QString *errorText, const QString &what, const QSqlQuery &q)
{
    // Callers may pass null when they don't want the reason; the false result still tells them.
    if (errorText)
        *errorText = what + QStringLiteral(": ") + q.lastError().text();
}

// Numeric mode compares digit runs as numbers, so "Groep 2" sorts before "Groep 10". Names that
// differ only in case compare equal, which is why the sorts below need a second key.
QCollator nameCollator()
{
    QCollator c(QLocale(QLocale::Dutch, QLocale::Netherlands));
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// Prepares the statement, binds the values in order and runs it; false with
// "what: the database's reason".
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, const QString &what, QString *errorText)
{
    q.prepare(sql);
    // Values go to the ? marks by position, so the list must follow the order of the marks in the
    // SQL.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    fail(errorText, what, q);
    return false;
}

// readPupil fetches by position in this list: a column added or moved here must be moved there
// too. The callers append their own WHERE clause.
const char kPupilColumns[] = "SELECT PupilNo, PupilMapNo, FirstName, InBetween, LastName FROM pupils";

// The query must already stand on a row. A NULL number reads as 0 and a NULL name as an empty
// string.
TPupilRecord readPupil(const QSqlQuery &q)
{
    TPupilRecord p;
    p.PupilNo = q.value(0).toInt();
    p.PupilMapNo = q.value(1).toInt();
    p.FirstName = q.value(2).toString();
    p.InBetween = q.value(3).toString();
    p.LastName = q.value(4).toString();
    return p;
}

// Shared by the INSERT and by LoadSettings. The 21 names match the 21 placeholders and the
// positions 0 to 20 read there, so a new column is least disruptive at the end and needs all three
// places changed.
const char kSettingsColumns[] =
    "PupilNo, FontColor, FontSize, FontName, FontPitch, FontStyleBold, FontStyleItalic,"
    " FontStyleUnderLine, FontStyleStrikeOut, SuggestWordsAtLength, MaxSuggestions,"
    " CheckSpellingOnFly, SpeakEveryWord, SpeakEverySentence, SpeakRightMouse,"
    " LastOpenedTaalKaart, InsertImages, UseVoice, Volume, Speed, UseWinDialogs";

// Reports no text of its own: the failed statement stays in the caller's query, so that
// EnsureSettings can first check whether the row exists after all and only then use the error.
bool insertNewRecord(QSqlDatabase &d, const TPSettingsRecord &r, QSqlQuery &q)
{
    q = QSqlQuery(d);
    return run(q,
               QStringLiteral("INSERT INTO psettings (") + QLatin1String(kSettingsColumns)
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.PupilNo, qint64(r.FontColor), r.FontSize, r.FontName, r.FontPitch, r.FontStyleBold,
                r.FontStyleItalic, r.FontStyleUnderLine, r.FontStyleStrikeOut, r.SuggestWordsAtLength,
                r.MaxSuggestions, r.CheckSpellingOnFly, r.SpeakEveryWord, r.SpeakEverySentence, r.SpeakRightMouse,
                r.LastOpenedTaalKaart, r.InsertImages, r.UseVoice, r.Volume, r.Speed, r.UseWinDialogs},
               QString(), nullptr);
}

// Writes *exists only when it returns true; on false the caller's value is unchanged.
bool settingsExist(QSqlDatabase &d, int pupilNo, bool *exists, QString *errorText)
{
    QSqlQuery q(d);
    const QString what = QStringLiteral("De instellingen van de leerling kunnen niet worden gelezen");
    if (!run(q, QStringLiteral("SELECT COUNT(*) FROM psettings WHERE PupilNo = ?"), {pupilNo}, what, errorText))
        return false;
    // A COUNT query gives one row even when nothing matches, so having no row here is a failure
    // and not a count of zero.
    if (!q.next()) {
        fail(errorText, what, q);
        return false;
    }
    *exists = q.value(0).toInt() > 0;
    return true;
}

} // namespace

QString PupilFullName(const QString &first, const QString &inBetween, const QString &last)
{
    // Leaving out an empty middle part avoids a double space: "Jan", "", "Smit" gives "Jan Smit",
    // while "Jan", "de", "Vries" gives "Jan de Vries".
    if (!inBetween.isEmpty())
        return first + u' ' + inBetween + u' ' + last;
    return first + u' ' + last;
}

bool IsTeacherFirstName(const QString &firstName)
{
    // Only A-Z fold: an accented letter never makes a teacher account.
    static const QLatin1String teacher("leerkracht");
    // The lengths must be equal before the loop indexes both strings. It also means that
    // surrounding spaces count: "leerkracht " has 11 characters, not 10, and is refused.
    if (firstName.size() != teacher.size())
        return false;
    for (qsizetype i = 0; i < firstName.size(); ++i) {
        QChar c = firstName.at(i);
        // Capitals lie 32 below their small letters, so 'L' (76) becomes 'l' (108) and
        // "LeerKracht" matches.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
        if (c != QChar(teacher.at(i)))
            return false;
    }
    return true;
}

QString TPupilRecord::FullName() const
{
    return PupilFullName(FirstName, InBetween, LastName);
}

bool TPupilRecord::IsTeacherAccount() const
{
    return IsTeacherFirstName(FirstName);
}

// The other fields keep the initial values of the struct, among them Volume 8 and Speed 3.
TPSettingsRecord TPSettingsRecord::NewRecord(int pupilNo)
{
    TPSettingsRecord r;
    r.PupilNo = pupilNo;
    return r;
}

namespace pupils {

bool LoadMaps(QList<TPupilMap> *maps, QString *errorText)
{
    // Emptied before the database is opened, so a failure leaves an empty list rather than the
    // previous groups.
    maps->clear();
    QSqlDatabase d = db::Open(db::kCdbqov, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    // The rows are read once from first to last, so the driver need not keep earlier ones.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT PupilMapNo, Name FROM pmaps"))) {
        fail(errorText, QStringLiteral("De groepen kunnen niet worden gelezen"), q);
        return false;
    }
    while (q.next())
        maps->append({q.value(0).toInt(), q.value(1).toString()});
    const QCollator c = nameCollator();
    // Sorted here and not in SQL, so the order follows the Dutch collator whatever database is
    // used. Groups with equal names fall back on their number, which keeps the order the same
    // between loads.
    std::stable_sort(maps->begin(), maps->end(), [&c](const TPupilMap &a, const TPupilMap &b) {
        const int r = c.compare(a.Name, b.Name);
        return r != 0 ? r < 0 : a.PupilMapNo < b.PupilMapNo;
    });
    return true;
}

bool LoadPupils(int pupilMapNo, QList<TPupilRecord> *list, QString *errorText)
{
    list->clear();
    QSqlDatabase d = db::Open(db::kCdbqov, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    q.setForwardOnly(true);
    // A group without pupils is no error: the list stays empty and the result is true.
    if (!run(q, QLatin1String(kPupilColumns) + QStringLiteral(" WHERE PupilMapNo = ?"), {pupilMapNo},
             QStringLiteral("De leerlingen kunnen niet worden gelezen"), errorText))
        return false;
    while (q.next())
        list->append(readPupil(q));
    const QCollator c = nameCollator();
    // Compares the full name as shown, so pupils are ordered by first name before last name; the
    // pupil number decides between namesakes.
    std::stable_sort(list->begin(), list->end(), [&c](const TPupilRecord &a, const TPupilRecord &b) {
        const int r = c.compare(a.FullName(), b.FullName());
        return r != 0 ? r < 0 : a.PupilNo < b.PupilNo;
    });
    return true;
}

bool FindPupil(int pupilNo, TPupilRecord *pupil, bool *found, QString *errorText)
{
    *found = false;
    QSqlDatabase d = db::Open(db::kCdbqov, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    if (!run(q, QLatin1String(kPupilColumns) + QStringLiteral(" WHERE PupilNo = ?"), {pupilNo},
             QStringLiteral("De leerling kan niet worden gelezen"), errorText))
        return false;
    // *pupil is written only when a row comes back. Without one the call still succeeds, so
    // callers must look at *found before using the record.
    if (q.next()) {
        *pupil = readPupil(q);
        *found = true;
    }
    return true;
}

bool LoadSettings(int pupilNo, TPSettingsRecord *record, bool *found, QString *errorText)
{
    *found = false;
    *record = TPSettingsRecord::NewRecord(pupilNo);
    QSqlDatabase d = db::Open(db::kKyv, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    if (!run(q, QStringLiteral("SELECT ") + QLatin1String(kSettingsColumns) + QStringLiteral(" FROM psettings WHERE PupilNo = ?"),
             {pupilNo}, QStringLiteral("De instellingen van de leerling kunnen niet worden gelezen"), errorText))
        return false;
    // No row is a success: *found stays false and *record keeps the new-record values set at the
    // start, as it also does when the database fails.
    if (!q.next())
        return true;
    *found = true;
    // From here the stored row replaces those values, except PupilNo, which keeps the number asked
    // for. Of the colour only the low 24 bits are kept: a stored -1 becomes 0x00FFFFFF.
    TPSettingsRecord &r = *record;
    // Empty fields read as false, 0 or empty, Volume and Speed included.
    r.FontColor = quint32(q.value(1).toLongLong()) & 0x00FFFFFFu;
    r.FontSize = q.value(2).toInt();
    r.FontName = q.value(3).toString();
    r.FontPitch = q.value(4).toInt();
    r.FontStyleBold = q.value(5).toBool();
    r.FontStyleItalic = q.value(6).toBool();
    r.FontStyleUnderLine = q.value(7).toBool();
    r.FontStyleStrikeOut = q.value(8).toBool();
    r.SuggestWordsAtLength = q.value(9).toInt();
    r.MaxSuggestions = q.value(10).toInt();
    r.CheckSpellingOnFly = q.value(11).toBool();
    r.SpeakEveryWord = q.value(12).toBool();
    r.SpeakEverySentence = q.value(13).toBool();
    r.SpeakRightMouse = q.value(14).toBool();
    r.LastOpenedTaalKaart = q.value(15).toString();
    r.InsertImages = q.value(16).toBool();
    r.UseVoice = q.value(17).toBool();
    r.Volume = q.value(18).toInt();
    r.Speed = q.value(19).toInt();
    r.UseWinDialogs = q.value(20).toBool();
    return true;
}

bool EnsureSettings(int pupilNo, QString *errorText)
{
    QSqlDatabase d = db::Open(db::kKyv, errorText);
    if (!d.isOpen())
        return false;
    bool exists = false;
    if (!settingsExist(d, pupilNo, &exists, errorText))
        return false;
    if (exists)
        return true;
    // A pupil starts with the settings the teacher set for new pupils.
    TPSettingsRecord start = TPSettingsRecord::NewRecord(pupilNo);
    // The row for new pupils can't be copied from itself, so when that one is missing it gets
    // plain new-record values.
    if (pupilNo != kNewPupilSettingsNo) {
        bool found = false;
        QString ignored;
        // A failure to read the starting settings doesn't stop the pupil from getting a row. Its
        // reason goes to a local string, so the caller sees no error text for a call that may
        // still succeed.
        if (LoadSettings(kNewPupilSettingsNo, &start, &found, &ignored) && found) {
            start.PupilNo = pupilNo;
            // The last opened card belongs to whoever opened it and isn't handed on to a new
            // pupil.
            start.LastOpenedTaalKaart.clear();
        } else {
            // LoadSettings has filled start with number kNewPupilSettingsNo. Without this reset
            // the row would be inserted under that number instead of the pupil's.
            start = TPSettingsRecord::NewRecord(pupilNo);
        }
    }
    QSqlQuery q(d);
    if (insertNewRecord(d, start, q))
        return true;
    // Another desktop may have added it in between: that is as good.
    const QString insertError = q.lastError().text();
    // The second check may put its own reason in errorText; when the row is still absent, the
    // insert error saved above replaces it, since that is the actual cause.
    if (settingsExist(d, pupilNo, &exists, errorText) && exists)
        return true;
    if (errorText)
        *errorText = QStringLiteral("De instellingen van de leerling kunnen niet worden aangemaakt: ") + insertError;
    return false;
}

bool SaveSettings(const TPSettingsRecord &r, QString *errorText)
{
    // An UPDATE that matches no row still counts as success, so without this step the settings of
    // a pupil without a row would be lost unnoticed.
    if (!EnsureSettings(r.PupilNo, errorText))
        return false;
    QSqlDatabase d = db::Open(db::kKyv, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    // The values follow the order of this statement, not of kSettingsColumns: UseVoice comes
    // before InsertImages and PupilNo moves to the end for the WHERE. The font name is cut to 40
    // characters and the colour to 24 bits.
    return run(q,
               QStringLiteral("UPDATE psettings SET FontColor = ?, FontSize = ?, FontName = ?, FontPitch = ?,"
                              " FontStyleBold = ?, FontStyleItalic = ?, FontStyleUnderLine = ?, FontStyleStrikeOut = ?,"
                              " SuggestWordsAtLength = ?, MaxSuggestions = ?, CheckSpellingOnFly = ?,"
                              " SpeakEveryWord = ?, SpeakEverySentence = ?, SpeakRightMouse = ?, UseVoice = ?,"
                              " InsertImages = ?, UseWinDialogs = ? WHERE PupilNo = ?"),
               {qint64(r.FontColor & 0x00FFFFFFu), r.FontSize, r.FontName.left(40), r.FontPitch, r.FontStyleBold,
                r.FontStyleItalic, r.FontStyleUnderLine, r.FontStyleStrikeOut, r.SuggestWordsAtLength,
                r.MaxSuggestions, r.CheckSpellingOnFly, r.SpeakEveryWord, r.SpeakEverySentence, r.SpeakRightMouse,
                r.UseVoice, r.InsertImages, r.UseWinDialogs, r.PupilNo},
               QStringLiteral("De instellingen van de leerling kunnen niet worden opgeslagen"), errorText);
}

// Doesn't pass on whether the row exists: a missing one gives true with new-record values.
bool LoadNewPupilSettings(TPSettingsRecord *record, QString *errorText)
{
    bool found = false;
    const bool ok = LoadSettings(kNewPupilSettingsNo, record, &found, errorText);
    record->PupilNo = kNewPupilSettingsNo;
    return ok;
}

// Works on a copy, so the caller's record keeps its number while the values go to the row for new
// pupils.
bool SaveNewPupilSettings(const TPSettingsRecord &record, QString *errorText)
{
    TPSettingsRecord r = record;
    r.PupilNo = kNewPupilSettingsNo;
    return SaveSettings(r, errorText);
}

bool SamePupil(const TPupilRecord &atLogin, QString *errorText)
{
    TPupilRecord now;
    bool found = false;
    if (!FindPupil(atLogin.PupilNo, &now, &found, errorText))
        return false;
    // The names must match exactly, case included. The group isn't compared, so a pupil moved to
    // another group is still the same one. False also covers a failed lookup.
    return found && now.FirstName == atLogin.FirstName && now.InBetween == atLogin.InBetween
        && now.LastName == atLogin.LastName;
}

} // namespace pupils
