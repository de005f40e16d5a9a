/*
 * Checks an INI file held in memory: which lines survive parsing, how typed reads fall back on a
 * default, how writes and deletions treat duplicates and case, and which bytes reach the disk.
 * Many tests start from parse(), change the object and compare GetStrings(), which gives the
 * complete text including the empty line after a section. Tests that touch the disk work in a
 * temporary TestInstallation and look at the raw bytes or load the file into a second object, so
 * that a value still in memory cannot pass for a saved one.
 */
#include "platform/xmeminifile.h"

#include "platform/cp1252.h"
#include "support/fixture.h"

#include <QFile>
#include <climits>
#include <QtTest>

class TestXMemIniFile : public QObject
{
    Q_OBJECT

private:
    // The object gets no file name, so tests built on it stay in memory.
    static TXMemIniFile parse(const QStringList &lines)
    {
        TXMemIniFile ini;
        ini.SetStrings(lines);
        return ini;
    }

private Q_SLOTS:
    void readingRules()
    {
        // Blanks are trimmed around the brackets, inside them and on both sides of "=". A
        // semicolon starts a comment at the beginning of a line but belongs to the value after
        // "=", and the first "=" is the one that splits: formule gets a=b.
        const TXMemIniFile ini = parse({
            QStringLiteral("vergeten=weg"),          // before the first section: dropped
            QStringLiteral("[kapot"),                // no closing bracket before a section: dropped
            QStringLiteral("  [ algemeen ]  "),
            QStringLiteral("  ; commentaar"),
            QStringLiteral(""),
            QStringLiteral("w  =  120  "),
            QStringLiteral("tekst=;geen commentaar"),
            QStringLiteral("formule=a=b"),
            QStringLiteral("[half"),                 // inside a section: a plain line
            QStringLiteral("\tlosse regel \t"),
        });
        QStringList sections;
        ini.ReadSections(sections);
        QCOMPARE(sections, QStringList{QStringLiteral("algemeen")});
        QStringList lines;
        ini.ReadSectionValues(QStringLiteral("ALGEMEEN"), lines);
        QCOMPARE(lines, (QStringList{"w=120", "tekst=;geen commentaar", "formule=a=b", "[half", "losse regel"}));
        QCOMPARE(ini.ReadString("algemeen", "W", "x"), QStringLiteral("120"));
        QCOMPARE(ini.ReadString("algemeen", "formule", "x"), QStringLiteral("a=b"));
        QCOMPARE(ini.ReadString("algemeen", "ontbreekt", "standaard"), QStringLiteral("standaard"));
        QCOMPARE(ini.ReadString("anders", "w", "standaard"), QStringLiteral("standaard"));
        QStringList keys;
        ini.ReadSection("algemeen", keys);
        // A line without "=" has an empty key yet still takes a place, so five lines give five
        // keys. Code that walks the keys has to expect empty ones.
        QCOMPARE(keys, (QStringList{"w", "tekst", "formule", "", ""}));
        QCOMPARE(ini.SectionKeyCount("algemeen"), 5);
        QCOMPARE(ini.SectionKeyCount("geen"), 0);
        // lines still holds the five values read above, so this shows that an unknown section
        // empties the list instead of leaving old content in it.
        ini.ReadSectionValues("geen", lines);
        QVERIFY(lines.isEmpty());
    }

    void integers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        // integers() reads with 99 as the default, so a row that expects 99 stands for a value
        // that is refused.
        QTest::newRow("decimal") << "120" << 120;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("0x") << "0x1F" << 31;
        QTest::newRow("0X") << "0X1f" << 31;
        QTest::newRow("dollar") << "$1F" << 31;
        // Eight hex digits are taken as a 32-bit pattern, not as a positive number: with all bits
        // set the signed value is -1.
        QTest::newRow("full 32 bits") << "$FFFFFFFF" << -1;
        // A number is taken whole or not at all; the 12 in front is not used.
        QTest::newRow("digits then letters") << "12ab" << 99;
        QTest::newRow("bare 0x") << "0x" << 99;
        QTest::newRow("bare dollar") << "$" << 99;
        QTest::newRow("empty") << "" << 99;
        QTest::newRow("too big") << "99999999999" << 99;
        QTest::newRow("inner blank") << "1 2" << 99;
        QTest::newRow("lowest decimal") << "-2147483648" << INT_MIN;
        // The negation of the lowest int is taken as the highest.
        QTest::newRow("minus lowest dollar") << "-$80000000" << INT_MAX;
        QTest::newRow("minus lowest 0x") << "-0x80000000" << INT_MAX;
        // The minus sign comes before the prefix and applies to the hex value: $10 is 16, so the
        // result is -16.
        QTest::newRow("minus dollar") << "-$10" << -16;
    }
    void integers()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        TXMemIniFile ini;
        // The key exists in each row, also with an empty value. The default therefore covers
        // unreadable values as well as missing keys.
        ini.WriteString("s", "k", value);
        QCOMPARE(ini.ReadInteger("s", "k", 99), expected);
    }

    void booleans()
    {
        TXMemIniFile ini = parse({"[s]", "a=TRUE", "b=1", "c=yes", "d=", "e=False"});
        QCOMPARE(ini.ReadBool("s", "a", false), true);
        // The default is true here and the answer still false: just the word true, in whatever
        // case, counts as true. "1", "yes" and an empty value are false, and the default serves
        // for a missing key alone. ReadInteger differs, as it gives the default for an empty
        // value.
        QCOMPARE(ini.ReadBool("s", "b", true), false);
        QCOMPARE(ini.ReadBool("s", "c", true), false);
        QCOMPARE(ini.ReadBool("s", "d", true), false);
        QCOMPARE(ini.ReadBool("s", "e", true), false);
        QCOMPARE(ini.ReadBool("s", "ontbreekt", true), true);
        QCOMPARE(ini.ReadBool("s", "ontbreekt", false), false);
        ini.WriteBool("s", "f", true);
        ini.WriteBool("s", "g", false);
        ini.WriteInteger("s", "h", -42);
        // The written words are in lower case and are ones that ReadBool understands.
        QCOMPARE(ini.ReadString("s", "f", ""), QStringLiteral("true"));
        QCOMPARE(ini.ReadString("s", "g", ""), QStringLiteral("false"));
        QCOMPARE(ini.ReadString("s", "h", ""), QStringLiteral("-42"));
    }

    void writeReplacesInPlaceWithNewCase()
    {
        TXMemIniFile ini = parse({"[cel 1]", "tekst=oud", "kleur=00FF0000"});
        // The section is found without regard to case and keeps its header as it was, but the key
        // takes the spelling of the latest write and stays in its place. New keys go to the end of
        // their section, new sections to the end of the text.
        ini.WriteString("CEL 1", "Tekst", "nieuw");
        ini.WriteString("cel 1", "extra", "x");
        ini.WriteString("cel 2", "tekst", "y");
        QCOMPARE(ini.GetStrings(), (QStringList{"[cel 1]", "Tekst=nieuw", "kleur=00FF0000", "extra=x", "",
                                               "[cel 2]", "tekst=y", ""}));
    }

    void sectionMadeAfterLookingForIt()
    {
        TXMemIniFile ini = parse({"[oud]", "x=1"});
        // The section is looked for twice before it exists. A remembered "not there" must not hide
        // it once WriteString has made it, or each write would add another section.
        QVERIFY(!ini.SectionExists("nieuw"));
        QCOMPARE(ini.ReadString("nieuw", "a", "-"), QStringLiteral("-"));
        ini.WriteString("nieuw", "a", "1");
        ini.WriteString("NIEUW", "b", "2");
        ini.WriteString("nieuw", "c", "3");
        QCOMPARE(ini.GetStrings(), (QStringList{"[oud]", "x=1", "", "[nieuw]", "a=1", "b=2", "c=3", ""}));
        // Removing an earlier section shifts the later ones, so a position remembered for "nieuw"
        // must not be used unchanged afterwards.
        ini.EraseSection("oud");
        QCOMPARE(ini.ReadString("nieuw", "b", ""), QStringLiteral("2"));
        ini.EraseSection("nieuw");
        QVERIFY(!ini.SectionExists("nieuw"));
        // The name was erased just before; loading new lines has to make it findable again.
        ini.SetStrings({"[nieuw]", "a=9"});
        QCOMPARE(ini.ReadString("nieuw", "a", ""), QStringLiteral("9"));
    }

    void duplicatesFirstWinsAndAllWrittenBack()
    {
        TXMemIniFile ini = parse({"[cel 1]", "tekst=een", "tekst=twee", "[Cel 1]", "tekst=drie", "[b]", "x=1"});
        QCOMPARE(ini.ReadString("cel 1", "tekst", ""), QStringLiteral("een"));
        // The first key in the first section of that name changes. The second tekst and the
        // section [Cel 1], the same name in another case, are kept and written back.
        ini.WriteString("cel 1", "tekst", "vier");
        QCOMPARE(ini.GetStrings(), (QStringList{"[cel 1]", "tekst=vier", "tekst=twee", "",
                                               "[Cel 1]", "tekst=drie", "", "[b]", "x=1", ""}));
        // One key goes at a time, so the duplicate behind it comes into view: after vier the
        // answer is twee.
        ini.DeleteKey("cel 1", "tekst");
        QCOMPARE(ini.ReadString("cel 1", "tekst", ""), QStringLiteral("twee"));
        // Sections behave likewise. The first call uncovers [Cel 1] with drie, and it takes a
        // second call before the name is gone.
        ini.EraseSection("cel 1");
        QCOMPARE(ini.ReadString("cel 1", "tekst", ""), QStringLiteral("drie"));
        ini.EraseSection("cel 1");
        QVERIFY(!ini.SectionExists("cel 1"));
        QVERIFY(ini.SectionExists("B"));
        QCOMPARE(ini.ReadString("b", "x", ""), QStringLiteral("1"));
    }

    void accentedNamesMatchWithoutCase()
    {
        TXMemIniFile ini = parse({"[Één]", "Ëxtra=ja", "straße=1"});
        QCOMPARE(ini.ReadString("één", "ëXTRA", ""), QStringLiteral("ja"));
        // Case is ignored beyond ASCII too, while ß stands unchanged in both spellings.
        QCOMPARE(ini.ReadString("ÉÉN", "STRAßE", ""), QStringLiteral("1"));
    }

    void fileRoundTrip()
    {
        TestInstallation inst;
        const QString path = inst.path("kaart.tk");
        // The three kinds of line end occur together: CR LF, a lone CR after the name and a lone
        // LF. The byte \xe9 is é in Windows-1252.
        inst.writeBytes("kaart.tk", QByteArray("[algemeen]\r\nnaam = caf\xe9 \rw=1\n\n[cel 1]\r\n"));
        TXMemIniFile ini(path);
        QCOMPARE(ini.FileName(), path);
        QCOMPARE(ini.ReadString("algemeen", "naam", ""), QString::fromUtf8("café"));
        QVERIFY(ini.SectionExists("cel 1"));
        // The euro sign has a place in Windows-1252, byte \x80. The check mark has none and is
        // written as a question mark.
        ini.WriteString("cel 1", "tekst", QString::fromUtf8("€ en ✓"));
        QString err;
        QVERIFY(ini.UpdateFile(&err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Saving normalises the text: line ends become CR LF, blanks around "=" disappear and an
        // empty line follows each section, also the last.
        QCOMPARE(f.readAll(), QByteArray("[algemeen]\r\nnaam=caf\xe9\r\nw=1\r\n\r\n[cel 1]\r\ntekst=\x80 en ?\r\n\r\n"));
    }

    void updateFileFailures()
    {
        TXMemIniFile memoryOnly;
        memoryOnly.WriteString("a", "b", "c");
        QString err;
        QVERIFY(!memoryOnly.UpdateFile(&err));
        QVERIFY(!err.isEmpty());

        TestInstallation inst;
        inst.writeText("bestaand.ini", {"[a]", "b=oud"});
        // Making the object for a path in a missing folder raises no error; the failure shows when
        // saving.
        TXMemIniFile missingFolder(inst.path("bestaat/niet/x.ini"));
        missingFolder.WriteString("a", "b", "c");
        // Without this the message of the previous failure would satisfy the check below.
        err.clear();
        QVERIFY(!missingFolder.UpdateFile(&err));
        QVERIFY(!err.isEmpty());
    }

    void renameAndReload()
    {
        TestInstallation inst;
        inst.writeText("a.tk", {"[algemeen]", "naam=a"});
        TXMemIniFile ini;
        ini.WriteString("x", "y", "z");
        // With true the unsaved section x is dropped and the content of the named file takes its
        // place.
        ini.Rename(inst.path("a.tk"), true);
        QCOMPARE(ini.ReadString("algemeen", "naam", ""), QStringLiteral("a"));
        QVERIFY(!ini.SectionExists("x"));

        // Without reload the content stays and goes to the new name.
        ini.Rename(inst.path("b.tk"), false);
        QVERIFY(ini.UpdateFile());
        QCOMPARE(TXMemIniFile(inst.path("b.tk")).ReadString("algemeen", "naam", ""), QStringLiteral("a"));

        // Reloading a missing file leaves an empty object that creates the file.
        const QString fresh = inst.path("nieuw.tk");
        ini.Rename(fresh, true);
        QCOMPARE(ini.GetStrings(), QStringList());
        QCOMPARE(ini.FileName(), fresh);
        ini.WriteInteger("algemeen", "w", 5);
        QVERIFY(ini.UpdateFile());
        QCOMPARE(TXMemIniFile(fresh).ReadInteger("algemeen", "w", 0), 5);
    }

    void loadSectionFromFile()
    {
        TestInstallation inst;
        inst.writeText("cel.ini", {"tekst=hond", "geen gelijkteken", "plaatje=a=b.jpg"});
        inst.writeText("leeg.ini", {});
        TXMemIniFile ini = parse({"[cel 3]", "tekst=kat", "kleur=1", "[cel 4]", "tekst=vis"});
        // An empty or missing file leaves the section alone, so its two keys are still there.
        ini.LoadSectionFromFile("cel 3", inst.path("leeg.ini"));
        ini.LoadSectionFromFile("cel 3", inst.path("ontbreekt.ini"));
        QCOMPARE(ini.SectionKeyCount("cel 3"), 2);

        // A file with keys replaces the whole section: kleur is gone, not merged. The file needs
        // no section header, and its line without "=" is skipped, unlike in SetStrings, which
        // keeps such lines.
        ini.LoadSectionFromFile("CEL 3", inst.path("cel.ini"));
        QStringList lines;
        ini.ReadSectionValues("cel 3", lines);
        QCOMPARE(lines, (QStringList{"tekst=hond", "plaatje=a=b.jpg"}));
        QCOMPARE(ini.ReadString("cel 4", "tekst", ""), QStringLiteral("vis"));
    }

    void clearAndSetStringsRoundTrip()
    {
        // This is already in the form that GetStrings() gives, with an empty line after both
        // sections, even the one without keys. Other layouts would not come back identical.
        const QStringList text{"[a]", "k=v", "losse", "", "[b]", ""};
        TXMemIniFile ini = parse(text);
        QCOMPARE(ini.GetStrings(), text);
        ini.Clear();
        QVERIFY(!ini.SectionExists("a"));
        QCOMPARE(ini.GetStrings(), QStringList());
        // Writing after Clear() has to make the section anew and not look for the one that was
        // thrown away.
        ini.WriteString("a", "k", "v");
        QCOMPARE(ini.ReadString("a", "k", ""), QStringLiteral("v"));
    }

    // A value from outside (a board, an archive, a hand-edited file) never
    // becomes two lines: a tab name or a sound path with a line break would
    // otherwise add keys, or a whole section, to the file.
    void lineBreaksNeverAddLines()
    {
        TestInstallation inst;
        const QString path = inst.path("pagina.tb");
        TXMemIniFile ini;
        ini.Rename(path, false);
        // A line break becomes the text @13, whether it was CR LF, LF or CR. The digit that
        // follows joins on: a break before 2=002 gives @132=002, and the section cel, break, 1 is
        // saved as cel@131.
        ini.WriteString("tabs", "1", "001|Dieren\r\n2=002|Kwaad|c:\\elders\\kwaad.tk|00C08000");
        ini.WriteString("cel 1", "geluid", "a.wav\r\nopenen sjabloon=c:\\elders\\brief\n[cel 2]\rtekst=x");
        ini.WriteString("cel\n1", "tekst\r\nhint", "ok");
        // The list handed to SetStrings can itself contain an element with a break. It has to stay
        // one line, which lands in the last section, cel@131.
        ini.SetStrings(ini.GetStrings() << QStringLiteral("los\r\nhint=ingevoegd"));
        QVERIFY(ini.UpdateFile());

        const TXMemIniFile back(path);
        QStringList sections;
        back.ReadSections(sections);
        QCOMPARE(sections, (QStringList{"tabs", "cel 1", "cel@131"}));
        QStringList lines;
        back.ReadSectionValues("tabs", lines);
        QCOMPARE(lines, QStringList{"1=001|Dieren@132=002|Kwaad|c:\\elders\\kwaad.tk|00C08000"});
        back.ReadSectionValues("cel 1", lines);
        QCOMPARE(lines, QStringList{"geluid=a.wav@13openen sjabloon=c:\\elders\\brief@13[cel 2]@13tekst=x"});
        back.ReadSectionValues("cel@131", lines);
        QCOMPARE(lines, (QStringList{"tekst@13hint=ok", "los@13hint=ingevoegd"}));
        // The text after the break is part of the value of geluid, so no key of this name came
        // into being.
        QCOMPARE(back.ReadString("cel 1", "openen sjabloon", "-"), QStringLiteral("-"));
    }
};

QTEST_GUILESS_MAIN(TestXMemIniFile)
#include "tst_xmeminifile.moc"
