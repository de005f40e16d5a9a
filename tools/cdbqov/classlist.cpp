/*
 * Turns the bytes of a class list into rows, then decides row by row what an import of them would
 * do. Reading goes from bytes to text, to a separator guessed from the header line, to records and
 * finally to named columns; a problem with the file as a whole ends it early with Error set.
 * PlanImport runs the rows through several passes that share one rule: an empty Note means the row
 * is still a candidate, so the order of the passes settles which reason a row gets. PupilsToAdd
 * turns the rows that remain into input for TPupilStore::AddMany. Nothing here touches the
 * database.
 */
#include "cdbqov/classlist.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace {

// The values double as indexes into the col array of ParseClassList, so another kind of column
// needs a larger array there.
enum class TColumn { None, First, Between, Last, Group };

// Column names as school administrations write them.
TColumn columnOf(const QString &header)
{
    // The header is compared in lowercase without dots, underscores, hyphens and blanks:
    // "Groeps-naam" and "GROEPS NAAM" both become "groepsnaam". Entries in the lists below must be
    // written in that reduced form or they never match.
    QString h = header.simplified().toLower();
    h.remove(u'.');
    h.remove(u'_');
    h.remove(u'-');
    h.remove(u' ');
    static const QStringList first{"voornaam", "roepnaam", "firstname", "voornamen", "naamleerling"};
    static const QStringList between{"tussenvoegsel", "tussenvoegsels", "tussenv", "voorvoegsel", "inbetween",
                                     "tv"};
    static const QStringList last{"achternaam", "familienaam", "lastname", "geslachtsnaam", "naam"};
    static const QStringList group{"groep", "klas", "group", "stamgroep", "groepsnaam", "pupilmap", "pmap",
                                   "jaargroep"};
    if (first.contains(h))
        return TColumn::First;
    if (between.contains(h))
        return TColumn::Between;
    if (last.contains(h))
        return TColumn::Last;
    if (group.contains(h))
        return TColumn::Group;
    return TColumn::None;
}

// Splits the text into records of fields; a quoted field may hold the
// separator, doubled quotes and line breaks. lines gets the line each
// record begins on.
QList<QStringList> splitRecords(const QString &text, QChar sep, QList<int> *lines)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    // wasQuoted outlives the closing quote until the field ends, so that blanks inside quotes are
    // kept while other fields are trimmed. any records that the current record holds something,
    // even if only a separator or an empty quoted field.
    bool quoted = false, wasQuoted = false, any = false;
    int line = 1, recordLine = 1;
    auto endField = [&] {
        fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    auto endRecord = [&] {
        endField();
        records << fields;
        lines->append(recordLine);
        fields.clear();
        any = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // The second quote of a pair is skipped here, or it would close the field: "a""b"
                // is read as a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                if (c != u'\r')
                    field += c;
            }
            continue;
        }
        // A quote opens a quoted field only when nothing but blanks precede it, and those blanks
        // are dropped. After other text it is an ordinary character.
        if (c == u'"' && field.trimmed().isEmpty()) {
            quoted = true;
            wasQuoted = true;
            field.clear();
            any = true;
        } else if (c == sep) {
            endField();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one break. Taken as two, it would give an empty record after each line and
            // make the line numbers run ahead.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field += c;
            any = true;
        }
    }
    // The last line may lack a line break. Text that does end in one leaves nothing pending here,
    // so no empty record is added.
    if (any || !field.isEmpty() || !fields.isEmpty())
        endRecord();
    return records;
}

QChar guessSeparator(const QString &text)
{
    // Counted in the header line only, outside quotes.
    int semicolons = 0, commas = 0;
    // A doubled quote flips this twice and so leaves the state as it was.
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
    }
    // A tie goes to the semicolon. A header with neither sign gives the comma and is then read as
    // a single column.
    return semicolons >= commas && semicolons > 0 ? u';' : u',';
}

} // namespace

TClassList ParseClassList(const QByteArray &bytes)
{
    TClassList list;
    QByteArray data = bytes;
    QString text;
    // The mark settles the encoding, so there is no fallback in this branch. It is cut off to keep
    // it out of the first column name.
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        text = QString::fromUtf8(data);
        list.Encoding = QStringLiteral("UTF-8");
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        // Ask this only after the assignment to text, because that is when the decoding takes
        // place. A Windows-1252 "é" before a semicolon, bytes E9 3B, is not valid UTF-8 and leads
        // to the fallback; plain ASCII passes as UTF-8.
        if (utf8.hasError()) {
            text = cp1252::decode(data);
            list.Encoding = QStringLiteral("Windows-1252");
        } else {
            list.Encoding = QStringLiteral("UTF-8");
        }
    }
    if (text.trimmed().isEmpty()) {
        list.Error = QStringLiteral("Het bestand is leeg.");
        return list;
    }
    list.Separator = guessSeparator(text);
    QList<int> lines;
    const QList<QStringList> records = splitRecords(text, list.Separator, &lines);
    const QStringList header = records.value(0);
    // -1 means that the column was not found.
    int col[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < header.size(); ++i) {
        const TColumn c = columnOf(header.at(i));
        // "naam" next to a first-name column is the last name; the first
        // column of a kind wins.
        if (c != TColumn::None && col[int(c)] < 0)
            col[int(c)] = i;
    }
    const int iFirst = col[int(TColumn::First)], iBetween = col[int(TColumn::Between)],
              iLast = col[int(TColumn::Last)], iGroup = col[int(TColumn::Group)];
    if (iFirst < 0 || iLast < 0) {
        list.Error = QStringLiteral(
            "De eerste regel van het bestand moet de kolommen noemen, met ten minste een kolom voor de voornaam "
            "(\"Voornaam\" of \"Roepnaam\") en een voor de achternaam (\"Achternaam\"). Gevonden: %1")
                         .arg(header.join(QStringLiteral(" | ")));
        return list;
    }
    list.HasGroupColumn = iGroup >= 0;
    for (int r = 1; r < records.size(); ++r) {
        const QStringList &f = records.at(r);
        bool blank = true;
        for (const QString &v : f)
            blank = blank && v.trimmed().isEmpty();
        if (blank)
            continue; // an empty line holds no pupil
        TClassListRow row;
        // splitRecords appends to records and lines together, so one index serves both.
        row.Line = lines.at(r);
        // value() gives an empty string past the end, so a row shorter than the header yields
        // empty names rather than an invalid access. PlanImport then reports what is missing.
        row.Names = TNames{f.value(iFirst), iBetween >= 0 ? f.value(iBetween) : QString(), f.value(iLast)}.Tidied();
        if (iGroup >= 0)
            row.Group = f.value(iGroup).simplified();
        list.Rows << row;
    }
    return list;
}

TClassList ReadClassListFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        TClassList list;
        list.Error = QStringLiteral("Het bestand \"%1\" kan niet worden gelezen: %2").arg(path, f.errorString());
        return list;
    }
    // Checked before readAll() so that a huge file is never loaded; a file of exactly 16 MiB is
    // still read.
    if (f.size() > 16 * 1024 * 1024) {
        TClassList list;
        list.Error = QStringLiteral("Het bestand \"%1\" is te groot voor een klassenlijst.").arg(path);
        return list;
    }
    return ParseClassList(f.readAll());
}

QList<TPupilStore::TNewPupil> TImportPlan::PupilsToAdd() const
{
    QList<TPupilStore::TNewPupil> out;
    for (const TImportItem &item : Items) {
        if (!item.Add)
            continue;
        TPupilStore::TNewPupil p;
        p.Names = item.Row.Names;
        p.GroupNo = item.GroupNo;
        // AddMany lets a group name go before a number, so the name is passed on only for a group
        // that has no number yet.
        if (item.GroupNo < 0)
            p.NewGroupName = item.GroupName;
        out << p;
    }
    return out;
}

TImportPlan PlanImport(const TClassList &list, const QList<TGroup> &groups, const TExistingPupils &existing,
                       int defaultGroupNo)
{
    TImportPlan plan;
    QHash<QString, const TGroup *> byName;
    QHash<int, QString> groupNames;
    const TGroup *defaultGroup = nullptr;
    for (const TGroup &g : groups) {
        // The map points into groups, which must stay unchanged while the plan is made. If two
        // groups have the same folded name, the later one is used.
        byName.insert(g.Name.simplified().toLower(), &g);
        groupNames.insert(g.No, g.Name);
        if (g.No == defaultGroupNo)
            defaultGroup = &g;
    }

    // Where each row goes, and what is wrong with it on its own.
    for (const TClassListRow &row : list.Rows) {
        TImportItem item;
        item.Row = row;
        const TNames &n = row.Names;
        // Holds one reason only: the first test that applies, with names tested before the group.
        QString note;
        if (n.FirstName.isEmpty() && n.LastName.isEmpty())
            note = QStringLiteral("voornaam en achternaam ontbreken");
        else if (n.FirstName.isEmpty())
            note = QStringLiteral("voornaam ontbreekt");
        else if (n.LastName.isEmpty())
            note = QStringLiteral("achternaam ontbreekt");
        else if (n.FirstName.size() > kMaxNameLength || n.InBetween.size() > kMaxNameLength
                 || n.LastName.size() > kMaxNameLength)
            note = QStringLiteral("naam langer dan %1 tekens").arg(kMaxNameLength);
        else if (row.Group.size() > kMaxNameLength)
            note = QStringLiteral("groepsnaam langer dan %1 tekens").arg(kMaxNameLength);

        // The group is settled even for a row that already has a note, so the item still shows
        // where the pupil would have gone.
        if (!row.Group.isEmpty()) {
            if (const TGroup *g = byName.value(row.Group.toLower())) {
                item.GroupNo = g->No;
                item.GroupName = g->Name;
            } else {
                item.GroupName = row.Group;
            }
        } else if (defaultGroup) {
            item.GroupNo = defaultGroup->No;
            item.GroupName = defaultGroup->Name;
        } else if (note.isEmpty()) {
            note = QStringLiteral("geen groep gekozen");
        }
        item.Note = note;
        plan.Items << item;
    }

    // The pupils there, by folded full name; each answers one row at most.
    // A row takes a pupil of its own group first; a pupil left over in
    // another group is the same child, moved there since the list was made,
    // and is not added again.
    struct TThere
    {
        int GroupNo;
        bool Taken = false;
    };
    QHash<QString, QList<TThere>> there;
    for (auto it = existing.cbegin(); it != existing.cend(); ++it)
        for (const QString &e : it.value())
            there[e.simplified().toLower()].append(TThere{it.key()});
    auto take = [&there](const QString &full, int groupNo, bool sameGroup) -> int {
        auto it = there.find(full);
        if (it == there.end())
            return -1;
        // With sameGroup true this looks in groupNo itself, with false in the other groups. A
        // group still to be made has number -1, so pupils of existing groups then count as being
        // elsewhere.
        for (TThere &t : *it)
            if (!t.Taken && (t.GroupNo == groupNo) == sameGroup) {
                t.Taken = true;
                return t.GroupNo;
            }
        return -1;
    };
    // This pass must finish for all rows before moves are sought. Say one Jan Smit is in group 3
    // and the list has him in group 4 and then in group 3: the second row claims him here, and the
    // first is added as another pupil. In a single pass the first row would take him as moved and
    // the second would be added.
    for (TImportItem &item : plan.Items)
        if (item.Note.isEmpty() && item.GroupNo >= 0 && take(item.Row.Names.FullName().toLower(), item.GroupNo, true) >= 0)
            item.Note = QStringLiteral("staat al in deze groep");
    for (TImportItem &item : plan.Items) {
        if (!item.Note.isEmpty())
            continue;
        const int now = take(item.Row.Names.FullName().toLower(), item.GroupNo, false);
        if (now >= 0) {
            item.MovedToGroupNo = now;
            item.Note = QStringLiteral("staat nu in groep %1 (verplaatst); niet opnieuw toegevoegd")
                            .arg(groupNames.value(now));
            // These rows are counted in SkipCount as well, in the last pass.
            ++plan.MovedCount;
        }
    }

    QSet<QString> seen; // group + folded full name of rows in the list so far
    for (TImportItem &item : plan.Items) {
        // The control character keeps group and name apart, so that different pairs cannot run
        // together into the same key.
        const QString key = item.GroupName.toLower() + u'\x1f' + item.Row.Names.FullName().toLower();
        if (item.Note.isEmpty() && seen.contains(key))
            item.Note = QStringLiteral("staat twee keer in de lijst");
        // Rows already left out are entered too: if a pupil is in the group and twice in the list,
        // the first row says so and the second is marked as a repeat.
        seen.insert(key);
        if (item.Note.isEmpty()) {
            item.Add = true;
            ++plan.AddCount;
            if (item.GroupNo < 0) {
                if (!plan.NewGroups.contains(item.GroupName, Qt::CaseInsensitive))
                    plan.NewGroups << item.GroupName;
                // From here on a note no longer means that the row is left out; Add tells that.
                item.Note = QStringLiteral("nieuwe groep");
            }
        } else {
            ++plan.SkipCount;
        }
    }
    return plan;
}
