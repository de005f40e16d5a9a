// Labels: db
// Pupils, groups and settings records, and the users' folders and shortcuts.
// Runs against whatever database db::Open connects to (SQLite by default).
#include "core/database.h"
#include "core/pupils.h"
#include "core/userfolders.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Writes straight to the table, so the functions under test only have to read. The installation
// must exist before the call. A QVERIFY that fails here marks the test as failed but returns from
// this helper only; the test itself goes on.
void addMap(int no, const QString &name)
{
    QSqlQuery q(db::Open(db::kCdbqov));
    q.prepare("INSERT INTO pmaps (PupilMapNo, Name) VALUES (?, ?)");
    q.addBindValue(no);
    q.addBindValue(name);
    QVERIFY(q.exec());
}

// The values are bound in the order of the columns. Nothing checks that the group exists, so tests
// may use a group number without calling addMap() first.
void addPupil(int no, int map, const QString &first, const QString &between, const QString &last)
{
    QSqlQuery q(db::Open(db::kCdbqov));
    q.prepare("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName) VALUES (?, ?, ?, ?, ?)");
    q.addBindValue(no);
    q.addBindValue(map);
    q.addBindValue(first);
    q.addBindValue(between);
    q.addBindValue(last);
    QVERIFY(q.exec());
}

} // namespace

// Tests that reach a database or a folder make a TestInstallation first; the helpers above and the
// functions under test then work inside it.
class TestPupils : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and data row, so that the next installation is not served by a
    // connection to the last one.
    void cleanup() { db::Disconnect(); }

    void fullNameAndTeacher_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("between");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("full");
        QTest::addColumn<bool>("teacher");
        QTest::newRow("particle") << "A" << "van" << "B" << "A van B" << false;
        // An empty particle brings no space of its own: "A B" and not two spaces between the
        // names.
        QTest::newRow("no particle") << "A" << "" << "B" << "A B" << false;
        // The space after the first name stays when there is no last name, so the full name is
        // "Leerkracht " with a space at the end.
        QTest::newRow("teacher") << "Leerkracht" << "" << "" << "Leerkracht " << true;
        // The first name alone decides, in any case; having a last name changes nothing. It has to
        // match as a whole and with its plain letters, as the next two rows show.
        QTest::newRow("teacher capitals") << "LEERKRACHT" << "" << "Jansen" << "LEERKRACHT Jansen" << true;
        QTest::newRow("accented is no teacher") << QString::fromUtf8("Leerkrächt") << "" << "" << QString::fromUtf8("Leerkrächt ") << false;
        QTest::newRow("longer is no teacher") << "leerkrachten" << "" << "" << "leerkrachten " << false;
    }
    void fullNameAndTeacher()
    {
        QFETCH(QString, first);
        QFETCH(QString, between);
        QFETCH(QString, last);
        QFETCH(QString, full);
        QFETCH(bool, teacher);
        TPupilRecord p;
        p.FirstName = first;
        p.InBetween = between;
        p.LastName = last;
        QCOMPARE(p.FullName(), full);
        QCOMPARE(p.IsTeacherAccount(), teacher);
    }

    // Names with quotes, apostrophes and accents come back exactly, and the
    // lists are sorted as a Dutch reader expects ("Groep 4" before "Groep 10").
    void namesStoredExactly()
    {
        TestInstallation inst;
        // The numbers run against the expected order on purpose: group 1 is "Groep 10" and group 2
        // is "Groep 4". Sorting by number or letter by letter would put 10 before 4 and fail
        // below.
        addMap(1, "Groep 10");
        addMap(2, "Groep 4");
        addMap(3, QString::fromUtf8("Groep \"'; DROP TABLE pupils; --"));
        addPupil(1, 2, "Jan", "", "D'Hondt");
        addPupil(2, 2, QString::fromUtf8("Ünal"), "", QString::fromUtf8("Çelik"));
        addPupil(3, 2, "Sanne", "van 't", "Hof");
        // This pupil is in group 1 and must stay out of the list of group 2 that is loaded below.
        addPupil(4, 1, "Piet", "", "Ander");
        QList<TPupilMap> maps;
        QString error;
        QVERIFY2(pupils::LoadMaps(&maps, &error), qPrintable(error));
        QCOMPARE(maps.size(), 3);
        QCOMPARE(maps.at(0).Name, QString::fromUtf8("Groep \"'; DROP TABLE pupils; --"));
        QCOMPARE(maps.at(1).PupilMapNo, 2);
        QCOMPARE(maps.at(2).PupilMapNo, 1);
        QList<TPupilRecord> list;
        QVERIFY(pupils::LoadPupils(2, &list, &error));
        QStringList names;
        for (const TPupilRecord &p : list)
            names << p.FullName();
        // The list follows the first names: Jan, Sanne, Ünal.
        QCOMPARE(names, (QStringList{"Jan D'Hondt", "Sanne van 't Hof", QString::fromUtf8("Ünal Çelik")}));
        TPupilRecord found;
        bool exists = false;
        QVERIFY(pupils::FindPupil(3, &found, &exists));
        QVERIFY(exists);
        QCOMPARE(found.InBetween, QStringLiteral("van 't"));
        // The return value tells whether the search worked, and exists whether there is such a
        // pupil. Number 99 is therefore a success with exists false.
        QVERIFY(pupils::FindPupil(99, &found, &exists));
        QVERIFY(!exists);
    }

    // A new record has the defaults; every flag and number round-trips; a
    // record made by another program in between is no fault.
    void settingsRecords()
    {
        TestInstallation inst;
        TPSettingsRecord r;
        // Starts as true, so that the false checked below must have been set by LoadSettings().
        bool found = true;
        QVERIFY(pupils::LoadSettings(7, &r, &found));
        QVERIFY(!found);
        QVERIFY(pupils::EnsureSettings(7));
        // The second call finds the record already there. It has to succeed without adding one,
        // which the count of 1 below confirms.
        QVERIFY(pupils::EnsureSettings(7));
        QVERIFY(pupils::LoadSettings(7, &r, &found));
        QVERIFY(found);
        // The record was made in the database and NewRecord() makes its own in memory, so this
        // holds the two sets of defaults to each other. A default changed on one side alone fails
        // here.
        QCOMPARE(r, TPSettingsRecord::NewRecord(7));
        QCOMPARE(r.Volume, 8);
        QCOMPARE(r.Speed, 3);
        QSqlQuery count(db::Open(db::kKyv));
        QVERIFY(count.exec("SELECT COUNT(*) FROM psettings") && count.next());
        QCOMPARE(count.value(0).toInt(), 1);

        // There is no EnsureSettings() for pupil 8, so SaveSettings() has to make the record
        // itself.
        TPSettingsRecord edited = TPSettingsRecord::NewRecord(8); // no record yet: made by the save
        edited.FontName = QString::fromUtf8("Comic 'Sans' \"Ü\"");
        edited.FontSize = 18;
        edited.FontColor = 0x00FF8000;
        edited.FontStyleBold = edited.FontStyleStrikeOut = true;
        edited.SuggestWordsAtLength = 2;
        edited.MaxSuggestions = 12;
        edited.CheckSpellingOnFly = edited.SpeakEveryWord = edited.SpeakRightMouse = true;
        edited.UseVoice = edited.UseWinDialogs = true;
        QString error;
        QVERIFY2(pupils::SaveSettings(edited, &error), qPrintable(error));
        QVERIFY(pupils::LoadSettings(8, &r, &found));
        QVERIFY(found);
        // Whole records are compared, so the fields not set above must come back unchanged too.
        QCOMPARE(r, edited);
        // Pupil 7's record is untouched.
        QVERIFY(pupils::LoadSettings(7, &r, &found));
        QCOMPARE(r, TPSettingsRecord::NewRecord(7));

        // Fields without a value read as false, 0 or empty.
        QVERIFY(QSqlQuery(db::Open(db::kKyv)).exec("INSERT INTO psettings (PupilNo, Volume, Speed) VALUES (9, NULL, NULL)"));
        QVERIFY(pupils::LoadSettings(9, &r, &found));
        // A NULL given in the INSERT keeps the column's default from being filled in, so the
        // volume reads 0 and not the 8 of a new record.
        QCOMPARE(r.Volume, 0);
        QCOMPARE(r.SpeakEveryWord, false);
        QCOMPARE(r.FontName, QString());
    }

    // The record saved at the end of the work must still be this pupil's.
    void samePupil()
    {
        TestInstallation inst;
        addPupil(1, 1, "Jan", "", "D'Hondt");
        // A copy as taken at login, in the order number, group, first name, particle, last name.
        // It stays the same while the record in the database is replaced under the same number.
        TPupilRecord atLogin{1, 1, "Jan", "", "D'Hondt"};
        QVERIFY(pupils::SamePupil(atLogin));
        QVERIFY(QSqlQuery(db::Open(db::kCdbqov)).exec("DELETE FROM pupils WHERE PupilNo = 1"));
        QVERIFY(!pupils::SamePupil(atLogin));
        // Number 1 exists again but belongs to somebody else. A check on the number alone would
        // save Jan's work under Kees.
        addPupil(1, 1, "Kees", "", "Ander");
        QVERIFY(!pupils::SamePupil(atLogin));
        // The number given to another pupil with the same first name.
        QVERIFY(QSqlQuery(db::Open(db::kCdbqov)).exec("DELETE FROM pupils WHERE PupilNo = 1"));
        addPupil(1, 1, "Jan", "", "Jansen");
        QVERIFY(!pupils::SamePupil(atLogin));
        QVERIFY(QSqlQuery(db::Open(db::kCdbqov)).exec("DELETE FROM pupils WHERE PupilNo = 1"));
        addPupil(1, 1, "Jan", "de", "D'Hondt");
        // Only the particle differs from the copy, so it has to be part of the comparison too.
        QVERIFY(!pupils::SamePupil(atLogin));
    }

    void shortcutNames_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Jan D'Hondt" << "Jan D'Hondt";
        QTest::newRow("accents") << QString::fromUtf8("Ünal Çelik") << QString::fromUtf8("Ünal Çelik");
        // Nine characters that a file name cannot hold each become an underscore, so the letters
        // keep their places.
        QTest::newRow("forbidden") << "a:b/c\\d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("trailing dot") << "Jan Jansen." << "Jan Jansen";
        // When taking off dots and spaces leaves nothing, the shortcut is named "leerling", as a
        // file needs some name.
        QTest::newRow("only dots") << ".." << "leerling";
        QTest::newRow("empty") << " " << "leerling";
    }
    void shortcutNames()
    {
        QFETCH(QString, full);
        QFETCH(QString, name);
        QCOMPARE(SafeShortcutBaseName(full), name);
    }

    // Two pupils with the same name get "(2)"; a third "(3)"; the first free
    // number is used again; a pupil whose folder exists gets no shortcut.
    void pupilFoldersAndShortcuts()
    {
        TestInstallation inst;
        const QString users = inst.path("gebruikers");
        bool created = false;
        QString error;
        QVERIFY2(MakePupilFolder(1, "Jan van 't Hof", &created, &error), qPrintable(error));
        QVERIFY(created);
        QVERIFY(QFileInfo(inst.path("gebruikers/1")).isDir());
        QVERIFY(MakePupilFolder(2, "Jan van 't Hof", &created));
        QVERIFY(MakePupilFolder(3, "Jan van 't Hof", &created));
        // isSymLink() looks at the shortcut itself and not at the folder it points to.
        QVERIFY(QFileInfo(users + "/Jan van 't Hof.lnk").isSymLink());
        QCOMPARE(QFileInfo(users + "/Jan van 't Hof(2).lnk").symLinkTarget(), inst.path("gebruikers/2"));
        QCOMPARE(QFileInfo(users + "/Jan van 't Hof(3).lnk").symLinkTarget(), inst.path("gebruikers/3"));
        // Frees the "(2)" while "(3)" is still in use. Pupil 4 then gets "(2)", so the number in a
        // shortcut's name says nothing about the pupil's number; only its target does.
        QVERIFY(QFile::remove(users + "/Jan van 't Hof(2).lnk"));
        QVERIFY(MakePupilFolder(4, "Jan van 't Hof", &created));
        QCOMPARE(QFileInfo(users + "/Jan van 't Hof(2).lnk").symLinkTarget(), inst.path("gebruikers/4"));
        // An existing folder: no new shortcut.
        inst.makeDir("gebruikers/5");
        // A folder that is already there counts as success. That no folder was made is told by
        // created alone, and the shortcut is left out with it.
        QVERIFY(MakePupilFolder(5, "Piet", &created));
        QVERIFY(!created);
        QVERIFY(!QFileInfo(users + "/Piet.lnk").isSymLink());
        // A name with characters a file name cannot hold still gets its shortcut.
        QVERIFY(MakePupilFolder(6, "Kees/Klaas: *", &created));
        // The slash, the colon and the asterisk each become an underscore and the space stays:
        // "Kees/Klaas: *" gives "Kees_Klaas_ _".
        QVERIFY(QFileInfo(users + "/Kees_Klaas_ _.lnk").isSymLink());
        QVERIFY(MakeUserSubFolders(inst.path("gebruikers/6")));
        QVERIFY(QFileInfo(inst.path("gebruikers/6/plaatjes")).isDir());
        QVERIFY(QFileInfo(inst.path("gebruikers/6/teksten")).isDir());
    }

    void folderThatCannotBeMade()
    {
        TestInstallation inst;
        // A file with the name of the users' folder stands in the way, so no folder can be made
        // below it, whatever rights the test runs with.
        inst.writeText("gebruikers", {"een bestand waar een map hoort"});
        // Starts as true, so the check below shows that a failed call sets it to false and does
        // not just leave it alone.
        bool created = true;
        QString error;
        QVERIFY(!MakePupilFolder(1, "Jan", &created, &error));
        QVERIFY(!created);
        QVERIFY(error.contains("kan niet worden gemaakt"));
    }
};

QTEST_MAIN(TestPupils)
#include "tst_pupils.moc"
