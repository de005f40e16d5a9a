// The name rule of every name typed for a new file or folder, and the
// working folders no picker offers.
#include "core/names.h"
#include "support/fixture.h"

#include <QDir>
#include <QtTest>

// A slot whose name ends in _data fills the table for the slot of the same name without it, which
// then runs once per row.
class TestNames : public QObject
{
    Q_OBJECT
private slots:
    void typedExtensionGoes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("card") << "dieren.tk" << "dieren";
        QTest::newRow("text file") << " dieren.txt " << "dieren";
        QTest::newRow("tab page upper case") << "Lente.TB" << "Lente";
        // Only endings known as file types go. A number, a surname or a word after the dot belongs
        // to the name, so cutting at the last dot would be wrong.
        QTest::newRow("number") << "groep 3.1" << "groep 3.1";
        QTest::newRow("dot and space") << "meneer. jansen" << "meneer. jansen";
        QTest::newRow("long word after dot") << "de.lente" << "de.lente";
        // Taking the extension off would leave no name at all, so the text stays as typed.
        QTest::newRow("only an extension") << ".tk" << ".tk";
        QTest::newRow("nothing") << "   " << "";
    }
    void typedExtensionGoes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(names::WithoutExtension(typed), name);
    }

    // An empty reason means that the name is accepted.
    void nameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("plain") << "dieren" << "";
        QTest::newRow("accents and digits") << "Één 3.1" << "";
        QTest::newRow("empty") << "" << "Typ een naam.";
        QTest::newRow("space around") << " dieren" << "Een naam mag niet met een spatie beginnen of eindigen.";
        QTest::newRow("slash") << "a/b" << "Een naam mag geen \\ / : * ? \" < > | bevatten.";
        // This name breaks two rules, a forbidden character and two dots in a row. The message for
        // the character is expected, so that check has to come first.
        QTest::newRow("backslash") << "..\\weg" << "Een naam mag geen \\ / : * ? \" < > | bevatten.";
        QTest::newRow("control") << "a\tb" << "Een naam mag geen \\ / : * ? \" < > | bevatten.";
        QTest::newRow("two dots") << "a..b" << "Een naam mag geen twee punten achter elkaar bevatten.";
        QTest::newRow("trailing dot") << "dieren." << "Een naam mag niet met een punt beginnen of eindigen.";
        QTest::newRow("device") << "CON" << "Deze naam kan niet gebruikt worden, kies een andere naam.";
        // The device name counts in small letters and with an extension after it too.
        QTest::newRow("device with extension") << "nul.tk" << "Deze naam kan niet gebruikt worden, kies een andere naam.";
        // Exactly MaxNameLength is still allowed. The next row has its 276 written out, so raising
        // the limit that far makes it fail.
        QTest::newRow("longest") << QString(names::MaxNameLength, u'a') << "";
        QTest::newRow("too long") << QString(276, u'a') << "Deze naam is te lang, kies een kortere naam.";
    }
    void nameRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QCOMPARE(names::CheckName(name), reason);
    }

    void placeAndCase()
    {
        TestInstallation inst;
        const QString folder = inst.path("taalkaarten/dieren");
        inst.writeText("taalkaarten/dieren/Dieren.tk", {"[algemeen]"});
        // The file on disk is "Dieren.tk". Case must not matter, also where the file system itself
        // would allow both names.
        QVERIFY(names::NameTaken(folder, "dieren.tk"));
        QVERIFY(names::NameTaken(folder, "DIEREN.TK"));
        QVERIFY(!names::NameTaken(folder, "dieren.tb"));
        QCOMPARE(names::TakenMessage(), QString("Die naam bestaat al, kies een andere naam."));
        // The last argument tells that the name is for a folder. A folder may not end in ".tkm" in
        // any case, while the file "kaarten.tkm.tk" passes, as the ending is not its last part.
        QCOMPARE(names::CheckNewPath(folder, "kaarten.TKM", true),
                 QString("Een mapnaam mag niet op \".tkm\" eindigen, kies een andere naam."));
        QCOMPARE(names::CheckNewPath(folder, "kaarten.tkm.tk", false), QString());
        // The folder path alone already fills the limit, so even the short "a.tk" goes over it.
        const QString deep = QString(names::MaxPathLength, u'm');
        QCOMPARE(names::CheckNewPath(deep, "a.tk", false),
                 QString("Deze naam is te lang voor deze map, kies een kortere naam."));
        QCOMPARE(names::CheckNewPath(folder, "a.tk", false), QString());
    }

    void workingFolders()
    {
        TestInstallation inst;
        // These paths are working folders in any case and with a slash at the end. Place counts as
        // well as name: "temp" right under taalkaarten is one, but a "temp" deeper down or under
        // plaatjes is not.
        for (const char *own : {"temp", "taalkaarten/temp", "Taalkaarten/TEMP/", "updates", "html", "data",
                                "taalkaarten/_import-x1.tkm"})
            QVERIFY2(names::IsWorkingFolder(inst.path(own)), own);
        for (const char *shown : {"taalkaarten", "taalkaarten/dieren", "taalkaarten/dieren/temp", "plaatjes/temp",
                                  "taalkaarten/leerkracht"})
            QVERIFY2(!names::IsWorkingFolder(inst.path(shown)), shown);
    }
};

QTEST_MAIN(TestNames)
#include "tst_names.moc"
