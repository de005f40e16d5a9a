#pragma once
// A class list from a CSV file: the first row names the columns, fields are
// separated by semicolons or commas, the file is UTF-8 (with or without a
// byte-order mark) or Windows-1252. Reading it and planning what an import
// adds are pure functions, so the preview shows exactly what will be written.
#include "cdbqov/pupilstore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TClassListRow
{
    int Line = 0;         // line of the file where the row begins (1 = header)
    TNames Names;
    QString Group;        // empty when the list has no group column
};

struct TClassList
{
    QList<TClassListRow> Rows;
    QString Encoding;     // "UTF-8" or "Windows-1252"
    QChar Separator;
    bool HasGroupColumn = false;
    // Dutch reason when the file cannot be used at all (empty otherwise).
    QString Error;
};

// Reads the bytes of a class list.
TClassList ParseClassList(const QByteArray &bytes);
// Reads a file; a file that cannot be read gives an Error naming it.
TClassList ReadClassListFile(const QString &path);

struct TImportItem
{
    TClassListRow Row;
    bool Add = false;
    QString GroupName;    // the group the pupil goes to
    int GroupNo = -1;     // -1: a group this import makes
    QString Note;         // why the row is left out, or "nieuwe groep"
    int MovedToGroupNo = -1;  // the pupil is there already, in this other group
};

struct TImportPlan
{
    QList<TImportItem> Items;
    QStringList NewGroups;
    int AddCount = 0;
    int SkipCount = 0;
    int MovedCount = 0;   // rows whose pupil is there in another group

    // What AddMany writes.
    QList<TPupilStore::TNewPupil> PupilsToAdd() const;
};

// The pupils already there, per group number (their full names).
using TExistingPupils = QHash<int, QStringList>;

// Decides row by row what an import does: rows without a first or last
// name, with names too long, already in their group, already in another
// group (moved there since the list was made) or twice in the list are shown
// and left out; rows without a group (or a list without a group
// column) go to defaultGroupNo (-1 for none: such rows are left out).
TImportPlan PlanImport(const TClassList &list, const QList<TGroup> &groups, const TExistingPupils &existing,
                       int defaultGroupNo);
