/*
 * Reads and changes the groups and pupils through the shared database connection. Input is tidied
 * and checked before the database is opened for a change. Changes of several steps then hold a
 * TChange, do their work on its connection through the private helpers and commit last, so that
 * any earlier return undoes everything. Failures come back as false, a negative number or an empty
 * list, with the reason in errorText. The helpers neither begin nor commit a transaction; that is
 * up to the method that calls them.
 */
#include "cdbqov/pupilstore.h"

#include "core/database.h"
#include "core/pupilsettings.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Also turns tabs and line breaks inside a name into single blanks, so a name taken from a quoted
// CSV field stays on one line.
QString tidy(const QString &s)
{
    return s.simplified();
}

// Call this before the query is used again, since the next statement replaces its last error.
QString dbError(const QString &what, const QSqlQuery &q)
{
    return QStringLiteral("%1: %2").arg(what, q.lastError().text());
}

// Callers may pass null when they do not want the reason, so messages made in this file go through
// here.
void setError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

// Case-insensitive comparison of A-Z, as the program compares names.
QString folded(const QString &s)
{
    // toLower() follows Unicode, so "É" and "é" compare equal just as "A" and "a" do.
    return s.toLower();
}

// Prepares the statement, binds the values in order and runs it; false with
// "failure: the database's reason".
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, const QString &failure, QString *errorText)
{
    // Preparing again on each call drops the values bound before, so one query object can serve a
    // whole loop. The number of values must match the question marks in sql.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    setError(errorText, dbError(failure, q));
    return false;
}

// A change of the database: the connection with a transaction begun on it.
// Ok() is false when either failed, with the reason in errorText. Not
// committed, the transaction is rolled back when the change goes.
class TChange
{
public:
    // Construct it only once the input has been checked, and keep it alive until the work is done:
    // its lifetime is that of the transaction. The caller must test Ok() before using Db().
    TChange(QSqlDatabase d, QString *errorText)
        : m_db(d)
        , m_tx(d)
        , m_errorText(errorText)
    {
        // Only the failure to begin is reported here. When the connection is not open, the reason
        // belongs to database(), which was given the same errorText.
        if (m_db.isOpen() && !m_tx.IsActive())
            setError(errorText, QStringLiteral("De database is bezet: %1").arg(m_tx.Error()));
    }
    bool Ok() const { return m_db.isOpen() && m_tx.IsActive(); }
    QSqlDatabase &Db() { return m_db; }
    // Commits; false with "failure: the reason".
    bool Commit(const QString &failure)
    {
        // The last step of a change; its result must be tested, as the work of the earlier
        // statements is not kept when it fails.
        if (m_tx.Commit())
            return true;
        setError(m_errorText, QStringLiteral("%1: %2").arg(failure, m_tx.Error()));
        return false;
    }

private:
    // Declared before m_tx so that it is destroyed after it: the transaction can still roll back
    // while this handle exists.
    QSqlDatabase m_db;
    db::TTransaction m_tx;
    QString *m_errorText;
};

const QString kGroupGone = QStringLiteral("Die groep bestaat niet meer: een ander heeft hem misschien net "
                                          "verwijderd. Druk op F5 om de lijsten te vernieuwen.");

} // namespace

// PlanImport matches rows with existing pupils on this text in lowercase, so "Jan Smit" and "Jan
// de Smit" count as different pupils.
QString TNames::FullName() const
{
    return PupilFullName(FirstName, InBetween, LastName);
}

// Returns a copy and may be applied twice without further effect, which is why methods can tidy
// names that a check tidies again.
TNames TNames::Tidied() const
{
    return TNames{tidy(FirstName), tidy(InBetween), tidy(LastName)};
}

TNames TNames::Of(const TPupilRecord &pupil)
{
    return TNames{pupil.FirstName, pupil.InBetween, pupil.LastName};
}

// The names are checked in their tidied form, so blanks at the ends do not count towards the
// length. The caller must store the tidied names too, or what was checked is not what is written.
QString CheckPupilNames(const TNames &given)
{
    const TNames n = given.Tidied();
    if (n.FirstName.isEmpty())
        return QStringLiteral("Vul de voornaam van de leerling in.");
    // A first name that marks a teacher may stand without a last name. PlanImport is stricter and
    // leaves out any row that lacks one.
    if (n.LastName.isEmpty() && !IsTeacherFirstName(n.FirstName))
        return QStringLiteral("Vul de achternaam van de leerling in.");
    // The entries refer to the strings in n, which therefore has to be a local that outlives the
    // loop.
    const struct
    {
        const QString &value;
        const char *label;
    } fields[] = {{n.FirstName, "voornaam"}, {n.InBetween, "tussenvoegsel"}, {n.LastName, "achternaam"}};
    for (const auto &f : fields)
        if (f.value.size() > kMaxNameLength)
            return QStringLiteral("De %1 \"%2\" is te lang: hoogstens %3 tekens.")
                .arg(QLatin1String(f.label), f.value)
                .arg(kMaxNameLength);
    return QString();
}

QString CheckGroupName(const QString &given)
{
    const QString name = tidy(given);
    if (name.isEmpty())
        return QStringLiteral("Vul de naam van de groep in.");
    // A name of 50 characters passes and one of 51 does not.
    if (name.size() > kMaxNameLength)
        return QStringLiteral("De naam van de groep \"%1\" is te lang: hoogstens %2 tekens.")
            .arg(name)
            .arg(kMaxNameLength);
    return QString();
}

// The single place where this class gets its connection. Methods ask for it at each operation
// instead of keeping it in a member, so the object has no state of its own.
QSqlDatabase TPupilStore::database(QString *errorText)
{
    return db::Open(db::kCdbqov, errorText);
}

bool TPupilStore::Open(QString *errorText)
{
    return database(errorText).isOpen();
}

QList<TGroup> TPupilStore::Groups(QString *errorText)
{
    QList<TGroup> groups;
    QSqlDatabase d = database(errorText);
    if (!d.isOpen())
        return groups;
    QSqlQuery q(d);
    // The left join keeps groups without pupils. COUNT(p.PupilNo) skips the null such a group gets
    // and gives 0, where COUNT(*) would give 1.
    if (!q.exec(QStringLiteral("SELECT m.PupilMapNo, m.Name, COUNT(p.PupilNo) FROM pmaps m"
                               " LEFT JOIN pupils p ON p.PupilMapNo = m.PupilMapNo"
                               " GROUP BY m.PupilMapNo, m.Name"))) {
        // The list is empty both on failure and when there are no groups; only errorText tells the
        // two apart.
        setError(errorText, dbError(QStringLiteral("De groepen kunnen niet worden gelezen"), q));
        return groups;
    }
    while (q.next())
        groups.append(TGroup{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    // Sorted here, the same on both back ends ("Groep 10" after "Groep 9").
    QCollator collator(QLocale(QLocale::Dutch, QLocale::Netherlands));
    // Digits are compared as numbers, so 9 comes before 10; as plain text "10" would come first.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const TGroup &a, const TGroup &b) { return collator.compare(a.Name, b.Name) < 0; });
    return groups;
}

// An unknown group number gives an empty list and no error, since it is not looked up in pmaps.
QList<TPupilRecord> TPupilStore::Pupils(int groupNo, QString *errorText)
{
    QList<TPupilRecord> pupils;
    QSqlDatabase d = database(errorText);
    if (!d.isOpen())
        return pupils;
    QSqlQuery q(d);
    if (!run(q, QStringLiteral("SELECT PupilNo, PupilMapNo, FirstName, InBetween, LastName FROM pupils"
                               " WHERE PupilMapNo = ?"),
             {groupNo}, QStringLiteral("De leerlingen kunnen niet worden gelezen"), errorText))
        return pupils;
    while (q.next()) {
        TPupilRecord p;
        p.PupilNo = q.value(0).toInt();
        p.PupilMapNo = q.value(1).toInt();
        p.FirstName = q.value(2).toString();
        p.InBetween = q.value(3).toString();
        p.LastName = q.value(4).toString();
        pupils.append(p);
    }
    QCollator collator(QLocale(QLocale::Dutch, QLocale::Netherlands));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // InBetween plays no part in the order, so "de Vries" is sorted under the V. Pupils whose last
    // and first names compare equal stay in the order the database gave.
    std::stable_sort(pupils.begin(), pupils.end(), [&](const TPupilRecord &a, const TPupilRecord &b) {
        const int c = collator.compare(a.LastName, b.LastName);
        return c != 0 ? c < 0 : collator.compare(a.FirstName, b.FirstName) < 0;
    });
    return pupils;
}

// False covers both a failed query and a missing group, and errorText is set either way. Changes
// call it inside their transaction, before they write a pupil or a name to that group.
bool TPupilStore::groupExists(QSqlDatabase &d, int groupNo, QString *errorText)
{
    QSqlQuery q(d);
    if (!run(q, QStringLiteral("SELECT 1 FROM pmaps WHERE PupilMapNo = ?"), {groupNo},
             QStringLiteral("De groep kan niet worden gelezen"), errorText))
        return false;
    if (!q.next()) {
        setError(errorText, kGroupGone);
        return false;
    }
    return true;
}

// Returns the number of the group with this name, -1 if there is none and -2 if the query failed.
// Callers must test for -2 separately, or a failure would pass for a free name.
int TPupilStore::findGroup(QSqlDatabase &d, const QString &name, int exceptNo, QString *errorText)
{
    QSqlQuery q(d);
    if (!run(q, QStringLiteral("SELECT PupilMapNo, Name FROM pmaps WHERE PupilMapNo <> ?"), {exceptNo},
             QStringLiteral("De groepen kunnen niet worden gelezen"), errorText))
        return -2;
    // Compared here rather than in SQL, so that stored names with extra blanks or other capitals
    // match as well. Only the stored name is simplified; the caller passes a name that is already
    // tidy.
    while (q.next())
        if (folded(q.value(1).toString().simplified()) == folded(name))
            return q.value(0).toInt();
    return -1;
}

int TPupilStore::insertGroup(QSqlDatabase &d, const QString &name, QString *errorText)
{
    // The exception -1 excludes no group, because group numbers are not negative. The -2 of
    // findGroup becomes -1 here, so callers need only test for a negative result.
    const int existing = findGroup(d, name, -1, errorText);
    if (existing == -2)
        return -1;
    if (existing >= 0) {
        setError(errorText, QStringLiteral("Er is al een groep met de naam \"%1\".").arg(name));
        return -1;
    }
    const int no = db::NewNumber(d, "pmaps", "PupilMapNo", errorText);
    if (no < 0)
        return -1;
    QSqlQuery q(d);
    // OrderNo gets the same value as the group's number.
    if (!run(q, QStringLiteral("INSERT INTO pmaps (PupilMapNo, Name, OrderNo) VALUES (?, ?, ?)"), {no, name, no},
             QStringLiteral("De groep kan niet worden toegevoegd"), errorText))
        return -1;
    return no;
}

// Checks nothing itself: the caller has tidied and checked the names, made sure that the group
// exists and begun the transaction.
int TPupilStore::insertPupil(QSqlDatabase &d, int groupNo, const TNames &n, QString *errorText)
{
    const int no = db::NewNumber(d, "pupils", "PupilNo", errorText);
    if (no < 0)
        return -1;
    QSqlQuery q(d);
    if (!run(q, QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName)"
                               " VALUES (?, ?, ?, ?, ?)"),
             {no, groupNo, n.FirstName, n.InBetween, n.LastName}, QStringLiteral("De leerling kan niet worden toegevoegd"),
             errorText))
        return -1;
    // The pupil starts with the settings the teacher set for new pupils;
    // failing that, Taveno 3 gives them at the first login.
    QString settingsError;
    // A failure here is only logged and the pupil is still added. The separate settingsError keeps
    // the caller's errorText from being filled by a call that succeeds.
    if (!pupils::EnsureSettings(no, &settingsError))
        qWarning("Instellingen voor leerling %d niet gemaakt: %s", no, qPrintable(settingsError));
    return no;
}

int TPupilStore::AddGroup(const QString &given, QString *errorText)
{
    const QString name = tidy(given);
    const QString problem = CheckGroupName(name);
    if (!problem.isEmpty()) {
        setError(errorText, problem);
        return -1;
    }
    TChange change(database(errorText), errorText);
    if (!change.Ok())
        return -1;
    const int no = insertGroup(change.Db(), name, errorText);
    // Commit is reached only when the insert gave a number; on any other way out change rolls
    // back.
    if (no < 0 || !change.Commit(QStringLiteral("De groep kan niet worden opgeslagen")))
        return -1;
    return no;
}

int TPupilStore::AddPupil(int groupNo, const TNames &given, QString *errorText)
{
    const TNames n = given.Tidied();
    const QString problem = CheckPupilNames(n);
    if (!problem.isEmpty()) {
        setError(errorText, problem);
        return -1;
    }
    TChange change(database(errorText), errorText);
    // The group is looked up inside the transaction, as it may have been deleted on another
    // desktop since the list was shown.
    if (!change.Ok() || !groupExists(change.Db(), groupNo, errorText))
        return -1;
    const int no = insertPupil(change.Db(), groupNo, n, errorText);
    if (no < 0 || !change.Commit(QStringLiteral("De leerling kan niet worden opgeslagen")))
        return -1;
    return no;
}

bool TPupilStore::RenameGroup(int groupNo, const QString &given, QString *errorText)
{
    const QString name = tidy(given);
    const QString problem = CheckGroupName(name);
    if (!problem.isEmpty()) {
        setError(errorText, problem);
        return false;
    }
    TChange change(database(errorText), errorText);
    if (!change.Ok() || !groupExists(change.Db(), groupNo, errorText))
        return false;
    // The group itself is excepted, so that a change of capitals only, "groep 5" to "Groep 5",
    // does not clash with its own old name.
    const int other = findGroup(change.Db(), name, groupNo, errorText);
    if (other == -2)
        return false;
    if (other >= 0) {
        setError(errorText, QStringLiteral("Er is al een groep met de naam \"%1\".").arg(name));
        return false;
    }
    QSqlQuery q(change.Db());
    // The && order matters: the commit is tried only after the update has succeeded.
    return run(q, QStringLiteral("UPDATE pmaps SET Name = ? WHERE PupilMapNo = ?"), {name, groupNo},
               QStringLiteral("De groep kan niet worden hernoemd"), errorText)
        && change.Commit(QStringLiteral("De groep kan niet worden opgeslagen"));
}

bool TPupilStore::RenamePupil(int pupilNo, const TNames &given, QString *errorText)
{
    const TNames n = given.Tidied();
    const QString problem = CheckPupilNames(n);
    if (!problem.isEmpty()) {
        setError(errorText, problem);
        return false;
    }
    // No TChange is needed, as one UPDATE of one record either happens or does not.
    QSqlDatabase d = database(errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    if (!run(q, QStringLiteral("UPDATE pupils SET FirstName = ?, InBetween = ?, LastName = ? WHERE PupilNo = ?"),
             {n.FirstName, n.InBetween, n.LastName, pupilNo}, QStringLiteral("De leerling kan niet worden gewijzigd"),
             errorText))
        return false;
    // Only 0 counts as gone. A driver that cannot tell the number returns -1, and that is taken as
    // success.
    if (q.numRowsAffected() == 0) {
        setError(errorText, QStringLiteral("Deze leerling bestaat niet meer: een ander heeft hem misschien net "
                                           "verwijderd. Druk op F5 om de lijsten te vernieuwen."));
        return false;
    }
    return true;
}

bool TPupilStore::MovePupils(const QList<int> &pupilNos, int groupNo, QString *errorText)
{
    TChange change(database(errorText), errorText);
    if (!change.Ok() || !groupExists(change.Db(), groupNo, errorText))
        return false;
    const QString failure = QStringLiteral("De leerlingen kunnen niet worden verplaatst");
    QSqlQuery q(change.Db());
    // A number that no longer exists matches no record and is passed over without an error. A
    // failed statement undoes the moves already made in this call.
    for (int no : pupilNos)
        if (!run(q, QStringLiteral("UPDATE pupils SET PupilMapNo = ? WHERE PupilNo = ?"), {groupNo, no}, failure,
                 errorText))
            return false;
    return change.Commit(failure);
}

bool TPupilStore::DeletePupils(const QList<int> &pupilNos, QString *errorText)
{
    TChange change(database(errorText), errorText);
    if (!change.Ok())
        return false;
    const QString failure = QStringLiteral("De leerlingen kunnen niet worden verwijderd");
    QSqlQuery q(change.Db());
    // Pupils deleted meanwhile by someone else are no error either: the result is what was asked
    // for.
    for (int no : pupilNos)
        if (!run(q, QStringLiteral("DELETE FROM pupils WHERE PupilNo = ?"), {no}, failure, errorText))
            return false;
    return change.Commit(failure);
}

bool TPupilStore::DeleteGroup(int groupNo, QString *errorText)
{
    TChange change(database(errorText), errorText);
    if (!change.Ok())
        return false;
    const QString failure = QStringLiteral("De groep kan niet worden verwijderd");
    QSqlQuery q(change.Db());
    // The pupils go first, so at no step does one of them point to a group that has been removed.
    // If the group is already gone, both statements match nothing and the result is still true.
    return run(q, QStringLiteral("DELETE FROM pupils WHERE PupilMapNo = ?"), {groupNo}, failure, errorText)
        && run(q, QStringLiteral("DELETE FROM pmaps WHERE PupilMapNo = ?"), {groupNo}, failure, errorText)
        && change.Commit(failure);
}

bool TPupilStore::AddMany(const QList<TNewPupil> &pupils, QString *errorText)
{
    // All names are checked before the transaction begins, so a bad name at the end of the list
    // costs no database work. Pupils with the same name are not looked for here; PlanImport does
    // that.
    for (const TNewPupil &p : pupils) {
        const QString problem = CheckPupilNames(p.Names);
        if (!problem.isEmpty()) {
            setError(errorText, problem);
            return false;
        }
    }
    TChange change(database(errorText), errorText);
    if (!change.Ok())
        return false;
    QSqlDatabase &d = change.Db();
    // Also holds groups that turned out to exist already, so each name is looked up only once.
    // "Groep 5" and "groep  5" share the key "groep 5": the first pupil makes the group and the
    // second joins it.
    QHash<QString, int> made; // folded name of a group made here -> number
    for (const TNewPupil &p : pupils) {
        int groupNo = p.GroupNo;
        // A name goes before a number when both are given. A name of blanks only still enters this
        // branch and is refused by CheckGroupName.
        if (!p.NewGroupName.isEmpty()) {
            const QString name = tidy(p.NewGroupName);
            const QString key = folded(name);
            if (made.contains(key)) {
                groupNo = made.value(key);
            } else {
                const QString problem = CheckGroupName(name);
                if (!problem.isEmpty()) {
                    // Groups and pupils inserted earlier in the loop are undone, because change
                    // goes without a commit.
                    setError(errorText, problem);
                    return false;
                }
                // Made meanwhile by someone else: use theirs.
                groupNo = findGroup(d, name, -1, errorText);
                if (groupNo == -2)
                    return false;
                // insertGroup refuses a name that exists, so it is called only when the lookup
                // found none.
                if (groupNo < 0)
                    groupNo = insertGroup(d, name, errorText);
                if (groupNo < 0)
                    return false;
                made.insert(key, groupNo);
            }
        } else if (!groupExists(d, groupNo, errorText)) {
            return false;
        }
        // The check at the top worked on a tidied copy, so the names are tidied again for storing.
        if (insertPupil(d, groupNo, p.Names.Tidied(), errorText) < 0)
            return false;
    }
    return change.Commit(QStringLiteral("De leerlingen kunnen niet worden opgeslagen"));
}
