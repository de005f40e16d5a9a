#pragma once
// The groups ("pmaps") and pupils ("pupils") of the central pupils database,
// read and changed for the central program. Every change is one transaction
// with bound values only; Taveno 3 reads the same tables on other desktops
// meanwhile. A pupil's folder and texts are never touched here: deleting a
// pupil removes the record only, and its number is never given out again.
#include "core/pupils.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Longest names the tables hold.
inline constexpr int kMaxNameLength = 50;

struct TNames
{
    QString FirstName;
    QString InBetween;
    QString LastName;

    // "FirstName InBetween LastName" (without InBetween when it is empty).
    QString FullName() const;
    // Leading and trailing blanks removed, inner runs of blanks made one.
    TNames Tidied() const;
    // The names of a stored pupil.
    static TNames Of(const TPupilRecord &pupil);
};

struct TGroup
{
    int No = 0;
    QString Name;
    int PupilCount = 0;
};

// Dutch reason why names cannot be stored (empty when they can).
QString CheckPupilNames(const TNames &names);
QString CheckGroupName(const QString &name);

class TPupilStore
{
public:
    // Uses the program's shared CDBQOV connection.
    TPupilStore() = default;

    // Opens the database; false with the reason.
    bool Open(QString *errorText);

    // Groups in name order with their pupil counts.
    QList<TGroup> Groups(QString *errorText = nullptr);
    // Pupils of a group in name order (last name, then first name), their
    // PupilMapNo the group's number.
    QList<TPupilRecord> Pupils(int groupNo, QString *errorText = nullptr);

    // Each returns the new number, or -1 with the reason.
    int AddGroup(const QString &name, QString *errorText = nullptr);
    int AddPupil(int groupNo, const TNames &names, QString *errorText = nullptr);

    bool RenameGroup(int groupNo, const QString &name, QString *errorText = nullptr);
    bool RenamePupil(int pupilNo, const TNames &names, QString *errorText = nullptr);
    bool MovePupils(const QList<int> &pupilNos, int groupNo, QString *errorText = nullptr);
    bool DeletePupils(const QList<int> &pupilNos, QString *errorText = nullptr);
    // Deletes the group and the records of its pupils.
    bool DeleteGroup(int groupNo, QString *errorText = nullptr);

    // Adds groups by name and pupils to them (or to existing groups by
    // number) in one transaction: all of them or, on failure, none.
    struct TNewPupil
    {
        TNames Names;
        int GroupNo = -1;         // an existing group, or
        QString NewGroupName;     // a group made by this same call
    };
    bool AddMany(const QList<TNewPupil> &pupils, QString *errorText = nullptr);

private:
    QSqlDatabase database(QString *errorText);
    bool groupExists(QSqlDatabase &d, int groupNo, QString *errorText);
    int findGroup(QSqlDatabase &d, const QString &name, int exceptNo, QString *errorText);
    int insertGroup(QSqlDatabase &d, const QString &name, QString *errorText);
    int insertPupil(QSqlDatabase &d, int groupNo, const TNames &names, QString *errorText);
};
