#pragma once
// The pupils tables as the program uses them: the groups ("pmaps") and
// pupils ("pupils") of the central pupils database, read only, and each
// pupil's settings record ("psettings") in the program's own database. Every
// query binds its values; the SQL runs on SQLite and PostgreSQL alike.
#include "core/pupilsettings.h"

#include <QColor>
#include <QList>
#include <QString>

struct TPupilMap
{
    int PupilMapNo = 0;
    QString Name;
};

struct TPupilRecord
{
    int PupilNo = 0;
    int PupilMapNo = 0;
    QString FirstName;
    QString InBetween;
    QString LastName;

    // "First InBetween Last", or "First Last" when InBetween is empty.
    QString FullName() const;
    // The teacher account: first name "leerkracht", case of A-Z ignored.
    bool IsTeacherAccount() const;
};

QString PupilFullName(const QString &first, const QString &inBetween, const QString &last);
bool IsTeacherFirstName(const QString &firstName);

namespace pupils {

// All groups by name; false with a Dutch reason when the database fails.
bool LoadMaps(QList<TPupilMap> *maps, QString *errorText = nullptr);
// The pupils of one group by full name.
bool LoadPupils(int pupilMapNo, QList<TPupilRecord> *list, QString *errorText = nullptr);
// One pupil by number; *found says whether it exists.
bool FindPupil(int pupilNo, TPupilRecord *pupil, bool *found, QString *errorText = nullptr);

// True when the pupil number still belongs to the same pupil (same first,
// in-between and last name) as at login: a pupil deleted meanwhile, or
// whose number now names somebody else, gives false.
bool SamePupil(const TPupilRecord &atLogin, QString *errorText = nullptr);

} // namespace pupils
