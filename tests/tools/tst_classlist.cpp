// Reading class lists and planning an import, without a database.
#include "cdbqov/classlist.h"

#include <QtTest>

class TestClassList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("rows"); // "line|first|between|last|group"
        QTest::newRow("semicolons, Windows-1252")
            << QByteArray("Voornaam;Tussenvoegsel;Achternaam;Groep\r\nAyla;;\xdcnal;Groep 5\r\n"
                          "Lotte;van 't;Hof;Groep 5\r\n")
            << "Windows-1252" << QStringList{"2|Ayla||Ünal|Groep 5", "3|Lotte|van 't|Hof|Groep 5"};
        QTest::newRow("commas, UTF-8 with BOM, quotes")
            << QByteArray("\xef\xbb\xbfRoepnaam,Achternaam\n\"Sem\",\"D'Hondt\"\n\"Noor, Anna\",\"de \"\"Bie\"\"\"\n")
            << "UTF-8" << QStringList{"2|Sem||D'Hondt|", "3|Noor, Anna||de \"Bie\"|"};
        QTest::newRow("UTF-8 without BOM, blank lines, line break in quotes")
            << QByteArray("achternaam;VOORNAAM\n\n  Yılmaz ; Zeynep \n\"Jansen\nvan Dijk\";Bram\n;;\n")
            << "UTF-8" << QStringList{"3|Zeynep||Yılmaz|", "4|Bram||Jansen van Dijk|"};
        QTest::newRow("missing names are kept as rows")
            << QByteArray("Voornaam;Achternaam\n;Smit\nTim;\n") << "UTF-8" << QStringList{"2|||Smit|", "3|Tim|||"};
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QStringList, rows);
        const TClassList list = ParseClassList(bytes);
        QVERIFY2(list.Error.isEmpty(), qPrintable(list.Error));
        QCOMPARE(list.Encoding, encoding);
        QStringList got;
        for (const TClassListRow &r : list.Rows)
            got << QStringList{QString::number(r.Line), r.Names.FirstName, r.Names.InBetween, r.Names.LastName,
                               r.Group}
                       .join('|');
        QCOMPARE(got, rows);
    }

    void unusableFiles()
    {
        QVERIFY(ParseClassList("").Error.contains("leeg"));
        const TClassList noNames = ParseClassList("Leerling;Klas\nSem;5\n");
        QVERIFY2(noNames.Error.contains("Voornaam") && noNames.Error.contains("Leerling | Klas"),
                 qPrintable(noNames.Error));
        QVERIFY(ReadClassListFile("/bestaat/niet.csv").Error.contains("/bestaat/niet.csv"));
    }

    // What is added and what is shown as left out, row by row.
    void plan()
    {
        const TClassList list = ParseClassList(
            "Voornaam;Tussenvoegsel;Achternaam;Groep\n"
            "Ayla;;Ünal;Groep 5\n"          // 2: added to the existing group
            "Sem;;D'Hondt;groep 5\n"        // 3: already there (case of the group ignored)
            ";;Smit;Groep 5\n"              // 4: no first name
            "Tim;;;Groep 6\n"               // 5: no last name
            "Lotte;van 't;Hof;Groep 8\n"    // 6: new group
            "Lotte;van 't;Hof;Groep 8\n"    // 7: twice in the list
            "Bram;;Jansen;\n"               // 8: no group: the chosen one
            + QByteArray(51, 'x') + ";;Lang;Groep 5\n"); // 9: too long
        QVERIFY(list.Error.isEmpty());
        const QList<TGroup> groups{{1, "Groep 5", 1}, {2, "Groep 6", 0}};
        const TExistingPupils existing{{1, {"Sem D'Hondt"}}};
        const TImportPlan plan = PlanImport(list, groups, existing, 2);
        QStringList got;
        for (const TImportItem &i : plan.Items)
            got << QStringLiteral("%1 %2 %3 %4").arg(i.Row.Line).arg(i.Add ? "+" : "-", i.GroupName, i.Note);
        QCOMPARE(got, (QStringList{"2 + Groep 5 ", "3 - Groep 5 staat al in deze groep",
                                   "4 - Groep 5 voornaam ontbreekt", "5 - Groep 6 achternaam ontbreekt",
                                   "6 + Groep 8 nieuwe groep", "7 - Groep 8 staat twee keer in de lijst",
                                   "8 + Groep 6 ", "9 - Groep 5 naam langer dan 50 tekens"}));
        QCOMPARE(plan.AddCount, 3);
        QCOMPARE(plan.SkipCount, 5);
        QCOMPARE(plan.NewGroups, QStringList{"Groep 8"});
        const auto add = plan.PupilsToAdd();
        QCOMPARE(add.size(), 3);
        QCOMPARE(add.at(1).NewGroupName, QStringLiteral("Groep 8"));
        QCOMPARE(add.at(1).Names.FullName(), QStringLiteral("Lotte van 't Hof"));
        QCOMPARE(add.at(2).GroupNo, 2);

        // Without a chosen group, rows without one are left out, and shown.
        const TImportPlan none = PlanImport(ParseClassList("Voornaam;Achternaam\nBram;Jansen\n"), groups, {}, -1);
        QCOMPARE(none.AddCount, 0);
        QCOMPARE(none.Items.value(0).Note, QStringLiteral("geen groep gekozen"));
    }

    // The list read again after pupils moved: a pupil is matched by name in
    // any group, once; the move shows and nobody is added twice.
    void pupilsMovedSinceTheList()
    {
        const TClassList list = ParseClassList(
            "Voornaam;Achternaam;Groep\n"
            "Emma;de Vries;Groep 5\n"   // 2: a second Emma: the one there is line 4's
            "Noor;Bakker;Groep 5\n"     // 3: still in Groep 5
            "Emma;de Vries;Groep 6\n"   // 4: the Emma of Groep 6 herself
            "Finn;Smit;Groep 5\n"       // 5: moved to Groep 6 since the list was made
            "Finn;Smit;Groep 7\n");     // 6: a second Finn, in a new group
        QVERIFY(list.Error.isEmpty());
        const QList<TGroup> groups{{1, "Groep 5", 1}, {2, "Groep 6", 2}};
        const TExistingPupils existing{{1, {"Noor Bakker"}}, {2, {"Emma de Vries", "Finn Smit"}}};
        const TImportPlan plan = PlanImport(list, groups, existing, -1);
        QStringList got;
        for (const TImportItem &i : plan.Items)
            got << QStringLiteral("%1 %2 %3").arg(i.Row.Line).arg(i.Add ? "+" : "-", i.Note);
        QCOMPARE(got, (QStringList{"2 + ", "3 - staat al in deze groep", "4 - staat al in deze groep",
                                   "5 - staat nu in groep Groep 6 (verplaatst); niet opnieuw toegevoegd",
                                   "6 + nieuwe groep"}));
        QCOMPARE(plan.Items[3].MovedToGroupNo, 2);
        QCOMPARE(plan.MovedCount, 1);
        QCOMPARE(plan.AddCount, 2);
    }
};

QTEST_MAIN(TestClassList)
#include "tst_classlist.moc"
