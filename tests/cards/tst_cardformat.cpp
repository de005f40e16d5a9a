// Card files, tab pages and clipboard files: the colour rule, the line-break
// marker, tab lines, and the rule that applies a cell section to a cell.
#include "cards/cardformat.h"
#include "cards/colours.h"
#include "cards/picturecache.h"
#include "cards/wordbankcell.h"
#include "platform/cp1252.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"

#include <QFile>
#include <array>
#include <QtTest>

// Checks how card files, tab pages and the cell clipboard are read, applied to a cell and written
// back. Most tests build ini lines in memory or in a TestInstallation, send them through the
// reading functions and compare the result with a literal or with a second reading after a write.
// Functions ending in _data supply the rows that QtTest feeds to the function of the same name
// without that ending. Two rules run through it: unreadable input gives a default, and writing
// back leaves alone what did not change. The demo library is read from the source tree and checked
// against the same readers.
class TestCardFormat : public QObject
{
    Q_OBJECT

private:
    // Writes a card below the installation and loads it as the panel does.
    TXMemIniFile card(TestInstallation &inst, const QStringList &lines,
                      const QString &rel = QStringLiteral("taalkaarten/test.tk"))
    {
        // A second call with the same relative name replaces the file on disk, so a test that
        // needs several cards passes a name of its own for the others.
        inst.writeText(rel, lines);
        return TXMemIniFile(inst.path(rel));
    }

private Q_SLOTS:
    // QtTest calls this before every test function and every data row. The cache is shared by the
    // whole process, while the tests write their pictures in installations of their own, so
    // without this a test could depend on what ran before it.
    void init() { PictureCache::Clear(); }

    // Stored hex colours have the order blue, green, red from left to right, the reverse of
    // QColor's arguments. The rows cover names, hex with and without its leading byte, and text
    // that must fall back to the given default.
    void cellColour_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("expected");
        // No readable row yields this colour, so a result equal to it proves that the fallback was
        // taken. It must stay equal to the default passed in cellColour().
        const QColor def(1, 2, 3);
        QTest::newRow("name") << "clRed" << QColor(255, 0, 0);
        QTest::newRow("name any case") << "CLNAVY" << QColor(0, 0, 128);
        QTest::newRow("extra name") << "clMoneyGreen" << QColor(192, 220, 192);
        QTest::newRow("system name") << "clBtnFace" << QColor(240, 240, 240);
        QTest::newRow("hex red") << "000000FF" << QColor(255, 0, 0);
        QTest::newRow("hex blue") << "00FF0000" << QColor(0, 0, 255);
        // Six digits are accepted as well as eight: the missing leading byte counts as 00.
        QTest::newRow("short white") << "FFFFFF" << QColor(255, 255, 255);
        QTest::newRow("short black") << "000000" << QColor(0, 0, 0);
        // C0 is blue 192, 80 is green 128 and 00 is red, which gives QColor(0, 128, 192).
        QTest::newRow("lower case hex") << "00c08000" << QColor(0, 128, 192);
        QTest::newRow("dollar") << "$00FFB111" << QColor(0x11, 0xB1, 0xFF);
        // The high byte 80 marks a system colour, so the rest is an index and not a colour. Read
        // as blue, green, red it would give the nearly black (15, 0, 0) instead of the same grey
        // as clBtnFace.
        QTest::newRow("system value") << "8000000F" << QColor(240, 240, 240);
        QTest::newRow("blanks") << "  clLime " << QColor(0, 255, 0);
        QTest::newRow("unknown name") << "clBanana" << def;
        QTest::newRow("clNone") << "clNone" << def;
        QTest::newRow("not hex") << "groen" << def;
        QTest::newRow("empty") << "" << def;
        // Nine digits are refused as a whole; cutting the text to eight would give a wrong colour
        // without notice.
        QTest::newRow("too long") << "000000FFF" << def;
        // This word is no colour to the reader. It takes the same path as an unknown name and ends
        // at the default.
        QTest::newRow("old transparent") << "[doorzichtig]" << def;
    }
    void cellColour()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, expected);
        QCOMPARE(ReadCellColour(stored, QColor(1, 2, 3)), expected);
    }

    void hexOnlyColours()
    {
        // Card background and tab colours know no names.
        QCOMPARE(ReadHexColour("clRed", Qt::green), QColor(Qt::green));
        // The same digits as in the cell rule, so both readers agree on the byte order and differ
        // in whether names are known.
        QCOMPARE(ReadHexColour("000000FF", Qt::green), QColor(Qt::red));
        // The fourth field is empty here. tabColour() then gives (0, 128, 192), the colour that a
        // tab line stores as 00C08000.
        TTabLine t = ParseTabLine("001|A|x.tk|");
        QCOMPARE(t.tabColour(), QColor(0, 128, 192));
        // Text that is not hex leads to the same default as an empty field, so a damaged colour
        // never leaves a tab without one.
        t.colour = "onzin";
        QCOMPARE(t.tabColour(), QColor(0, 128, 192));
    }

    void writtenColours()
    {
        QCOMPARE(ColourToHex(Qt::white), QString("00FFFFFF"));
        QCOMPARE(ColourToHex(QColor(255, 0, 0)), QString("000000FF"));
        QCOMPARE(ColourToHex(QColor(0, 0, 255)), QString("00FF0000"));
        // Three different components show a swapped order: 254 is FE, 158 is 9E and 131 is 83,
        // written blue first.
        QCOMPARE(ColourToHex(QColor(131, 158, 254)), QString("00FE9E83"));
        // A colour with one of the sixteen basic names is stored under that name, unlike
        // ColourToHex, which gives digits for every colour.
        QCOMPARE(CellColourToStored(QColor(0, 0, 128)), QString("clNavy"));
        // Colours outside the sixteen are stored in a form read back the same.
        const QColor odd(12, 34, 56);
        // 56 is 38, 34 is 22 and 12 is 0C in hex, again with blue first after the leading 00.
        QCOMPARE(CellColourToStored(odd), QString("0038220C"));
        QCOMPARE(ReadCellColour(CellColourToStored(odd)), odd);
        // Every table name is read back.
        for (const QString &n : ColourNames()) {
            QColor c;
            QVERIFY2(ColourFromName(n, &c), qPrintable(n));
        }
        // The loop above would also pass on an empty table; this lower bound makes sure that it
        // had names to check.
        QVERIFY(ColourNames().size() >= 50);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // A carriage return followed by a line feed is one break and gives one marker. Treating
        // the two characters apart would store "een@13@13twee".
        QTest::newRow("crlf") << "een\r\ntwee" << "een@13twee";
        QTest::newRow("lone cr") << "een\rtwee" << "een@13twee";
        QTest::newRow("lone lf") << "een\ntwee" << "een@13twee";
        // Breaks that follow each other are kept one by one, so an empty line in a cell's text
        // survives storing.
        QTest::newRow("two") << "a\r\n\r\nb" << "a@13@13b";
        QTest::newRow("none") << "een twee" << "een twee";
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(EncodeLineBreaks(text), stored);
        QString back = text;
        // The pair must be replaced before the single carriage return, or "\r\n" would turn into
        // two line feeds. The marker does not record which kind of break it came from, so the
        // comparison is made with all breaks reduced to "\n".
        back.replace("\r\n", "\n").replace('\r', '\n');
        QCOMPARE(DecodeLineBreaks(stored, "\n"), back);
        // Without a second argument the marker becomes "\r\n", the form that the cell control uses
        // for its text.
        QCOMPARE(DecodeLineBreaks("x@13y"), QString("x\r\ny"));
    }

    void tabLines_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("full") << "001|Dieren|taalkaarten\\dieren\\dieren.tk|00C08000"
                              << QStringList{"001", "Dieren", "taalkaarten\\dieren\\dieren.tk", "00C08000"};
        QTest::newRow("no card") << "002|Rekenen||00C08000" << QStringList{"002", "Rekenen", "", "00C08000"};
        // Fields that the line does not have are read as empty strings, so a short line is still a
        // usable tab.
        QTest::newRow("missing fields") << "003|Los" << QStringList{"003", "Los", "", ""};
        QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
        // Text after the fourth field is dropped when the line is parsed, and so it is lost once
        // the tab is written again.
        QTest::newRow("extra field") << "004|A|b.tk|00FF0000|rest" << QStringList{"004", "A", "b.tk", "00FF0000"};
    }
    void tabLines()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, fields);
        const TTabLine t = ParseTabLine(value);
        // The extra parentheses are needed because QCOMPARE is a macro: the preprocessor does not
        // see braces as a group and would split the list at its commas.
        QCOMPARE((QStringList{t.id, t.title, t.card, t.colour}), fields);
        // A formatted line must parse to the same card path, also when that path is empty and two
        // separators stand side by side.
        QCOMPARE(ParseTabLine(FormatTabLine(t)).card, t.card);
    }

    void tabPageFile()
    {
        TestInstallation inst;
        const QString path = inst.path("taalkaarten/thema.tb");
        QVERIFY(WriteEmptyTabPage(path));
        TXMemIniFile tb(path);
        // A page without tabs still has its section, which is how an empty page differs from a
        // file that is no tab page.
        QVERIFY(tb.SectionExists("tabs"));
        QCOMPARE(TabCount(tb), 0);

        inst.writeText("taalkaarten/thema.tb",
                       {"[tabs]", "1=001|Dieren|taalkaarten\\dieren\\dieren.tk|00C08000",
                        "2=002|Rekenen||00C08000", "3=003|Weg"});
        // The object still holds the lines it loaded before the file was replaced. Renaming it to
        // its own path with true as second argument makes it load the new contents.
        tb.Rename(path, true);
        QCOMPARE(TabCount(tb), 3);
        const QList<TTabLine> tabs = ReadTabLines(tb);
        QCOMPARE(tabs.size(), 3);
        QCOMPARE(tabs[1].title, QString("Rekenen"));
        QVERIFY(tabs[1].cardPath().isEmpty());
        // ReadTabLine counts from 1, as the keys in the file do, while the list counts from 0. So
        // number 1 is "Dieren" here and tabs[1] above is "Rekenen". The stored path is relative
        // and cardPath() completes it from the installation's root.
        QCOMPARE(ReadTabLine(tb, 1).cardPath(),
                 QDir::toNativeSeparators(inst.root() + "/taalkaarten/dieren/dieren.tk"));
        // A number beyond the last tab gives an empty tab line and no failure, so callers can tell
        // it by its empty fields.
        QCOMPARE(ReadTabLine(tb, 7).title, QString());

        // Rewriting numbers the keys in the given order.
        WriteTabLines(tb, {tabs[2], tabs[0]});
        QStringList lines;
        tb.ReadSectionValues("tabs", lines);
        // The keys are renumbered from 1, but the id inside each value stays with its tab: 003 now
        // stands under key 1. The short line "003|Weg" comes back with all four fields, hence its
        // two closing separators.
        QCOMPARE(lines, (QStringList{"1=003|Weg||", "2=001|Dieren|taalkaarten\\dieren\\dieren.tk|00C08000"}));
        // Removing the last tab must empty the section and not delete it, so that the file can
        // still be told to be a tab page.
        WriteTabLines(tb, {});
        QVERIFY(tb.SectionExists("tabs"));
        QCOMPARE(TabCount(tb), 0);
    }

    // A hand-edited page with the section twice is read as its first one;
    // after a save it holds exactly the tabs that were read.
    void tabPageWithTwoTabSections()
    {
        TestInstallation inst;
        const QString path = inst.path("taalkaarten/thema.tb");
        inst.writeText("taalkaarten/thema.tb",
                       {"[tabs]", "1=001|Dieren|taalkaarten\\dieren\\dieren.tk|00C08000", "[tabs]",
                        "1=009|Oud||00C08000", "2=010|Nog ouder||00C08000"});
        TXMemIniFile tb(path);
        const QList<TTabLine> tabs = ReadTabLines(tb);
        QCOMPARE(tabs.size(), 1);
        WriteTabLines(tb, tabs);
        QVERIFY(tb.UpdateFile());
        // Loaded afresh from disk, so that the checks below see what was written and not what the
        // first object still has in memory.
        const TXMemIniFile saved(path);
        QCOMPARE(TabCount(saved), 1);
        QCOMPARE(ReadTabLines(saved).value(0).title, QString("Dieren"));
        QStringList sections;
        saved.ReadSections(sections);
        // If the second section stayed in the file, its old tabs could come to light after a later
        // edit of the first one.
        QCOMPARE(sections, QStringList{"tabs"});
    }

    // A colour field with control characters before a further field: the
    // tab reads the same after a save, where the line's end is trimmed.
    void tabColourWithControlCharacters()
    {
        TXMemIniFile tb;
        // The two control characters stand in front of the last separator, so trimming the line's
        // end does not reach them. Once "|rest" is dropped they would be at the end of the written
        // line, and the next load would read another colour than this one.
        tb.SetStrings({"[tabs]", QStringLiteral("1=001|Dieren|d.tk|00C08000") + QChar(0) + QChar(9) + "|rest"});
        const QList<TTabLine> tabs = ReadTabLines(tb);
        QCOMPARE(tabs.value(0).colour, QString("00C08000"));
        TXMemIniFile saved;
        WriteTabLines(saved, tabs);
        TXMemIniFile again;
        // Passing the lines through SetStrings repeats what loading a file does to them, without
        // needing a file.
        again.SetStrings(saved.GetStrings());
        QCOMPARE(ReadTabLines(again).value(0).colour, tabs.value(0).colour);
    }

    // The lowest number as a font height has no positive counterpart: it is
    // the largest height, as any height beyond it is.
    void extremeFontHeights_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("pixels");
        // Changing the sign of this number overflows a 32-bit int, whose highest value is
        // 2147483647. The reader has to limit it to 2000 before or instead of negating it.
        QTest::newRow("lowest int") << "-2147483648" << 2000;
        QTest::newRow("minus lowest hex") << "-$80000000" << -1;
        QTest::newRow("highest int") << "2147483647" << -1;
        // An ordinary negative value passes unchanged but for its sign: -20 gives 20 pixels.
        QTest::newRow("ordinary") << "-20" << 20;
    }
    void extremeFontHeights()
    {
        QFETCH(QString, stored);
        QFETCH(int, pixels);
        TXMemIniFile ini;
        ini.WriteString("cel 1", "celfont grootte", stored);
        const QFont f = ReadCellValues(ini, 1).font();
        if (pixels > 0)
            QCOMPARE(f.pixelSize(), pixels);
        else
            QVERIFY(f.pixelSize() > 0 && f.pixelSize() <= 2000);
    }

    // The number 0 stands for "not a cell section". Letter case is ignored, but the form is
    // otherwise strict: one blank and a number without sign, leading zero or further characters.
    void sectionNames_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "cel 7" << 7;
        QTest::newRow("capitals") << "CEL 12" << 12;
        QTest::newRow("high") << "cel 151" << 151;
        // If "cel 07" were accepted it would be the same cell as "cel 7", although
        // CellSectionName(7) could never lead back to that section.
        QTest::newRow("leading zero") << "cel 07" << 0;
        QTest::newRow("letters") << "cel 7a" << 0;
        QTest::newRow("negative") << "cel -1" << 0;
        QTest::newRow("no number") << "cel " << 0;
        QTest::newRow("other") << "algemeen" << 0;
        QTest::newRow("no blank") << "cel7" << 0;
    }
    void sectionNames()
    {
        QFETCH(QString, section);
        QFETCH(int, number);
        QCOMPARE(CellNumberOfSection(section), number);
        // For real cells the name made from the number must be recognised again; for 0 there is no
        // name to test.
        if (number > 0)
            QCOMPARE(CellNumberOfSection(CellSectionName(number)), number);
    }

    void highCellsStayInFile()
    {
        TestInstallation inst;
        const QStringList lines{"[algemeen]", "titel=x", "[cel 151]", "tekst=verborgen", "x=5",
                                "[Cel 3]", "tekst=drie", "[cel 3]", "tekst=dubbel", "[cel 0]", "tekst=nul"};
        TXMemIniFile ini = card(inst, lines);
        // Cell 151 lies above the numbers that are shown, cell 0 is no cell, and the two sections
        // for cell 3 differ in letter case alone and are listed once.
        QCOMPARE(ShownCellNumbers(ini), QList<int>{3});
        // The first of two equal sections counts; the file is not changed by reading.
        TWordBankCell cell;
        // The tag chooses the section: ApplyCellSection receives no number and takes it from the
        // cell, so the tag must be set before the call.
        cell.setTag(3);
        ApplyCellSection(ini, &cell);
        QCOMPARE(cell.CellText(), QString("drie"));
        // Writing the card back keeps every section, the hidden and the
        // doubled ones included.
        QVERIFY(ini.UpdateFile());
        QStringList after;
        QVERIFY(cp1252::readLines(inst.path("taalkaarten/test.tk"), after));
        // Blank lines between sections are no part of what has to be kept, so they are removed
        // before the comparison. A null QString equals an empty one, which makes this call match
        // them.
        after.removeAll(QString());
        QCOMPARE(after, lines);
    }

    void cellDefaults()
    {
        TestInstallation inst;
        // The second section is there but has no keys, so everything that its cell shows comes
        // from the defaults, its place and size included.
        TXMemIniFile ini = card(inst, {"[cel 1]", "x=10", "y=20", "w=80", "h=30", "[cel 2]"});
        TWordBankCell c1, c2;
        c1.setTag(1);
        c2.setTag(2);
        ApplyCellSection(ini, &c1);
        ApplyCellSection(ini, &c2);
        QCOMPARE(c1.geometry(), QRect(10, 20, 80, 30));
        QCOMPARE(c2.geometry(), QRect(24, 24, 120, 48));
        QCOMPARE(c1.LineStyle(), 0);
        QCOMPARE(c1.LineWidth(), 1);
        QCOMPARE(c1.LineColor(), QColor(Qt::black));
        QCOMPARE(c1.BackColor(), QColor(Qt::white));
        QVERIFY(!c1.TransparentBackColor());
        QCOMPARE(c1.FontColor(), QColor(Qt::black));
        // Both sides go through QFont and lower case, so the check does not depend on how the
        // family name is spelled.
        QCOMPARE(c1.Font().family().toLower(), QFont("arial").family().toLower());
        QCOMPARE(c1.TextAlign(), taTopLeft);
        QCOMPARE(c1.ImageAlign(), iaCenterCenter);
        QVERIFY(c1.Picture().isNull());
        QVERIFY(c1.ImageFileName().isEmpty());
        QCOMPARE(c1.Role(), rlNormal);
        QVERIFY(!c1.ShowHint());
        // Height 14 is the character-cell height.
        QVERIFY(qAbs(QFontMetrics(c1.Font()).height() - 14) <= 1);
    }

    void cellKeys()
    {
        TestInstallation inst;
        // The file on disk has an underscore in front of its name while the card asks for
        // "kat.jpg"; cell 1 has to find it all the same.
        inst.writePicture("plaatjes/dieren/_kat.jpg", 40, 30);
        inst.writePicture("Beelden/Dieren/Hond.BMP", 20, 10);
        // The name says picture but the contents are plain text, so finding the file succeeds and
        // decoding it fails.
        inst.writeBytes("plaatjes/stuk.jpg", "dit is geen plaatje");
        TXMemIniFile ini = card(inst, {
            "[CEL 1]", "TEKST=een@13twee", "Uitlijnen Tekst=5", "uitlijnen plaatje=9",
            "plaatje=plaatjes\\dieren\\kat.jpg", "cel aanpassen=false", "plaatje aanpassen=TRUE",
            "achtergrond cel=clRed", "lijnkleur=000000FF", "celfont kleur=clNavy", "lijnstijl=2",
            "lijndikte=3", "rol=2", "hint=Klik@13hier", "celfont vet=true", "celfont grootte=-20",
            "x=8", "y=16", "w=100", "h=50",
            "[cel 2]", "plaatje=\"beelden\\dieren\\hond.bmp\"", "achtergrond cel=[doorzichtig]",
            "lijnkleur=paars", "x=12abc", "rol=9", "uitlijnen tekst=12",
            "[cel 3]", "plaatje=plaatjes\\stuk.jpg", "achtergrond doorzichtig=true", "achtergrond cel=clRed",
            "[cel 4]", "plaatje=plaatjes\\weg.jpg", "tekst=  de [hond]  "});
        // Index 0 is left unused so that the index, the tag and the section number are the same.
        TWordBankCell c[5];
        for (int i = 1; i <= 4; ++i) {
            c[i].setTag(i);
            ApplyCellSection(ini, &c[i]);
        }
        QCOMPARE(c[1].CellText(), QString("een\r\ntwee"));
        QCOMPARE(c[1].TextAlign(), taCenterCenter);
        // The nine positions run row by row from 1 at the top left through 5 in the centre to 9 at
        // the bottom right, for text and picture alike.
        QCOMPARE(c[1].ImageAlign(), iaBottomRight);
        QVERIFY(c[1].ImageFileName().endsWith("_kat.jpg"));
        QCOMPARE(c[1].Picture().size(), QSize(40, 30));
        // This also shows that "TRUE" in capitals is read as true.
        QVERIFY(c[1].StretchPicture());
        QVERIFY(!c[1].StretchCell());
        QCOMPARE(c[1].BackColor(), QColor(Qt::red));
        QCOMPARE(c[1].LineColor(), QColor(Qt::red));
        QCOMPARE(c[1].FontColor(), QColor(0, 0, 128));
        QCOMPARE(c[1].LineStyle(), 2);
        QCOMPARE(c[1].LineWidth(), 3);
        QCOMPARE(c[1].Role(), rlWordCounter);
        // A hint gets plain line feeds, while the cell's text above gets "\r\n" from the same
        // marker.
        QCOMPARE(c[1].Hint(), QString("Klik\nhier"));
        QCOMPARE(c[1].toolTip(), QString("Klik\nhier"));
        QVERIFY(c[1].Font().bold());
        QCOMPARE(c[1].Font().pixelSize(), 20);
        // The cell keeps the stored 100 by 50 although its picture is 40 by 30, because "cel
        // aanpassen" is false.
        QCOMPARE(c[1].geometry(), QRect(8, 16, 100, 50));

        // Quotes removed, other letter case found; StretchCell by default.
        QCOMPARE(c[2].Picture().size(), QSize(20, 10));
        QVERIFY(c[2].StretchCell());
        // With cell fitting on, the size follows the picture and not the default 120 by 48: 20 by
        // 10 plus two pixels each way, which agrees with the default line width of 1 on both
        // sides.
        QCOMPARE(c[2].size(), QSize(22, 12));
        QCOMPARE(c[2].BackColor(), QColor(Qt::white));
        QCOMPARE(c[2].LineColor(), QColor(Qt::black));
        // "12abc" is not read as 12. A number with anything behind it is refused as a whole, which
        // gives the default 24.
        QCOMPARE(c[2].x(), 24);
        QCOMPARE(c[2].Role(), rlNormal);
        QVERIFY(c[2].CellText().isEmpty());

        // A file that is not a picture: the cell shows without one.
        QVERIFY(c[3].Picture().isNull());
        QVERIFY(c[3].TransparentBackColor());
        // The key for a transparent background wins over "achtergrond cel": the red is not taken,
        // and the cell reports the default white.
        QCOMPARE(c[3].BackColor(), QColor(Qt::white));
        QVERIFY(c[4].Picture().isNull());
        QVERIFY(c[4].ImageFileName().isEmpty());
        // The blanks around the value and the part in square brackets are gone; the blank between
        // "de" and the bracket stays, hence the one at the end.
        QCOMPARE(c[4].ShownText(), QString("de "));
    }

    void reapplyKeepsAndClears()
    {
        TestInstallation inst;
        inst.writePicture("plaatjes/kat.bmp", 16, 16);
        TXMemIniFile ini = card(inst, {"[cel 5]", "plaatje=plaatjes\\kat.bmp", "x=0", "y=0"});
        TWordBankCell cell;
        cell.setTag(5);
        // With this set, the place and size in the section are ignored. Neither x=0 and y=0 nor
        // fitting the cell to its 16 by 16 picture may move or resize it.
        cell.setIgnoreXYWH(true);
        cell.setGeometry(1, 2, 30, 40);
        cell.setCellID("blijft");
        ApplyCellSection(ini, &cell);
        QCOMPARE(cell.geometry(), QRect(1, 2, 30, 40));
        QVERIFY(!cell.Picture().isNull());
        // Applying a section again has to clear what it no longer names; otherwise the cell would
        // go on showing the old picture.
        ini.WriteString("cel 5", "plaatje", "");
        ApplyCellSection(ini, &cell);
        QVERIFY(cell.Picture().isNull());
        // The cell's ID does not come from the section, so loading must leave it as the caller set
        // it.
        QCOMPARE(cell.CellID(), QString("blijft"));
    }

    void cardSettings()
    {
        TestInstallation inst;
        TXMemIniFile empty = card(inst, {"[algemeen]"});
        TXMemIniFile given = card(inst, {"[algemeen]", "achtergrondkleur=00FE9E83", "hoogte taalkaart=0",
                                         "uitvullen taalkaart=True", "starttekst=teksten\\begin.rtf",
                                         "plaatjes bladeren in map=D:\\foto"},
                                  "taalkaarten/b.tk");
        TXMemIniFile bad = card(inst, {"[ALGEMEEN]", "achtergrondkleur=blauw", "hoogte taalkaart=2x0"},
                                "taalkaarten/c.tk");
        const TCardSettings e = ReadCardSettings(empty), g = ReadCardSettings(given), b = ReadCardSettings(bad);
        // The default in stored form is 00FE9E83: blue 254, green 158, red 131.
        QCOMPARE(e.backColour, QColor(131, 158, 254));
        QCOMPARE(g.backColour, e.backColour);
        QCOMPARE(b.backColour, e.backColour);
        QCOMPARE(e.height, 209);
        // A stored height of 0 is readable and is raised to 1, while "2x0" below is unreadable and
        // gives the default 209.
        QCOMPARE(g.height, 1);
        QCOMPARE(b.height, 209);
        QVERIFY(!e.fill);
        QVERIFY(g.fill);
        QCOMPARE(g.startText, QDir::toNativeSeparators(inst.root() + "/teksten/begin.rtf"));
        // A path with a drive letter is complete and is kept, unlike the relative start text
        // above, which is placed under the installation's root.
        QCOMPARE(g.browseFolder, QDir::toNativeSeparators("D:/foto"));
        QVERIFY(e.startText.isEmpty());
        QVERIFY(ShownCellNumbers(empty).isEmpty());

        // ReadStartText gives the text as it stands in the file, with its backslashes and without
        // the root that ReadCardSettings puts in front. A card that does not exist gives an empty
        // string.
        QCOMPARE(ReadStartText(inst.path("taalkaarten/b.tk")), QString("teksten\\begin.rtf"));
        QCOMPARE(ReadStartText(inst.path("taalkaarten/weg.tk")), QString());
    }

    void emptyCard()
    {
        TestInstallation inst;
        const QString path = inst.path("taalkaarten/nieuw/leeg.tk");
        QString error;
        QVERIFY2(WriteEmptyCard(path, &error), qPrintable(error));
        TXMemIniFile ini(path);
        // A new card takes its own full path as its title.
        QCOMPARE(ini.ReadString("algemeen", "titel", ""), path);
        QVERIFY(ShownCellNumbers(ini).isEmpty());
        // This path uses "woorden.txt" as if it were a folder. Writing has to report the failure
        // through its result and also fill in the message.
        QVERIFY(!WriteEmptyCard(inst.path("woorden.txt/x.tk"), &error));
        QVERIFY(!error.isEmpty());
    }

    void demoCards()
    {
        // The demo library: every cell lies on its card, every link and
        // picture names something the demo installation has.
        const QDir demo(QStringLiteral(TAVENO_TEST_DATA "/../demo"));
        const QStringList words = QStringLiteral(
            "kat hond koe paard varken schaap kip eend vis vogel konijn muis olifant leeuw aap appel "
            "banaan peer brood kaas melk ei taart ijs soep wortel aardbei druif pizza koekje school boek "
            "pen potlood schaar tas juf meester klok schrift stoel huis zon maan boom bloem auto fiets "
            "bal regen sneeuw ster").split(' ');
        const QStringList icons{"map", "harddisk", "tabblad", "terug", "werkkaart1"};
        // Cards store paths relative to the installation with backslashes; here they are turned
        // round and looked up below the demo folder instead.
        auto source = [&](const QString &stored) {
            QString rel = stored;
            rel.replace('\\', '/');
            return demo.filePath(rel);
        };
        const QStringList cards{"taalkaarten/standaard/standaard.tk", "taalkaarten/dieren/dieren.tk",
                                "taalkaarten/eten/eten.tk", "taalkaarten/school/school.tk",
                                "standaard/systeem/naamloos.tk"};
        // The card panel's height holds its top bar (30 pixels) and, on a
        // tab page, the tab row (33 pixels) above the card area.
        const TXMemIniFile tb(demo.filePath("taalkaarten/thema/thema.tb"));
        QStringList onTabs;
        for (const TTabLine &t : ReadTabLines(tb))
            onTabs << QFileInfo(source(t.card)).canonicalFilePath();
        for (const QString &rel : cards) {
            QVERIFY2(QFileInfo(demo.filePath(rel)).isFile(), qPrintable(rel));
            const TXMemIniFile ini(demo.filePath(rel));
            QVERIFY(ini.SectionExists("algemeen"));
            const TCardSettings settings = ReadCardSettings(ini);
            const bool tabbed = onTabs.contains(QFileInfo(demo.filePath(rel)).canonicalFilePath())
                                || rel.contains("naamloos");
            // The last 2 pixels come off in both cases. A card of height 209 leaves 209 - 30 - 2 =
            // 177 pixels, and 144 when it stands on a tab page.
            const int areaHeight = settings.height - 30 - (tabbed ? 33 : 0) - 2;
            const QList<int> cells = ShownCellNumbers(ini);
            QVERIFY(!cells.isEmpty());
            for (int n : cells) {
                const QString sec = CellSectionName(n), where = rel + " " + sec;
                // A missing key gives -1, which puts the rectangle outside the card or makes it
                // invalid. So the check below also demands that all four keys are written out.
                const QRect r(ini.ReadInteger(sec, "x", -1), ini.ReadInteger(sec, "y", -1),
                              ini.ReadInteger(sec, "w", -1), ini.ReadInteger(sec, "h", -1));
                // QRect counts its last row as inside: in an area of 177 a cell of height 48 fits
                // at y=129, and at y=130 it does not.
                QVERIFY2(QRect(0, 0, 600, areaHeight).contains(r), qPrintable(where));
                const QString link = ini.ReadString(sec, "openen taalkaart", "");
                if (!link.isEmpty())
                    QVERIFY2(QFileInfo(source(link)).isFile(), qPrintable(where + " " + link));
                const QString picture = ini.ReadString(sec, "plaatje", "");
                // A demo picture comes from one of two folders, each with its own list of names.
                // The base name is compared, so the lists need no extensions.
                if (picture.startsWith("plaatjes\\standaard\\"))
                    QVERIFY2(words.contains(QFileInfo(source(picture)).completeBaseName()), qPrintable(where));
                else if (!picture.isEmpty())
                    QVERIFY2(picture.startsWith("standaard\\systeem\\")
                                 && icons.contains(QFileInfo(source(picture)).completeBaseName()),
                             qPrintable(where));
            }
        }
        QCOMPARE(TabCount(tb), 4);
        // Tab numbers start at 1 and include the last one, as in ReadTabLine.
        for (int i = 1; i <= TabCount(tb); ++i)
            QVERIFY(QFileInfo(source(ReadTabLine(tb, i).card)).isFile());
        const TXMemIniFile empty(demo.filePath("standaard/systeem/naamloos.tb"));
        QVERIFY(empty.SectionExists("tabs"));
        QCOMPARE(TabCount(empty), 0);
    }

    void countActions_data()
    {
        QTest::addColumn<QStringList>("cell");
        QTest::addColumn<int>("count");
        // A sound, spoken text and the right mouse button do not count as actions of the cell.
        QTest::newRow("only a sound") << QStringList{"geluid=a.wav", "tekst uitspreken=true", "rechter muisknop=2"} << 0;
        QTest::newRow("picture key absent counts as off") << QStringList{"plaatje=a.bmp"} << 0;
        // One value for each key that counts. A new kind of action in CountCellActions needs its
        // key here and a higher number.
        QTest::newRow("all nine")
            << QStringList{"openen sjabloon=a", "openen taalkaart=b", "openen plaatjesmap=c", "video=d",
                           "nieuwe tekst=true", "invoegen cursor=true", "hyperlink=e",
                           "invoegen plaatje vanuit cel=true", "linker muisknop=2"}
            << 9;
        // A left button value below zero counts as no action, so testing it for being different
        // from 0 would not be enough.
        QTest::newRow("negative left button") << QStringList{"linker muisknop=-1"} << 0;
    }
    void countActions()
    {
        QFETCH(QStringList, cell);
        QFETCH(int, count);
        TXMemIniFile f;
        f.SetStrings(QStringList{"[cel 3]"} + cell);
        QCOMPARE(CountCellActions(f, 3), count);
        // The hand shows that a click does something: it appears from the first action on, and the
        // number beyond that makes no difference.
        QCOMPARE(CellCursor(count), count ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    // Every key of a cell section: the stored text is read into its own
    // field (and nowhere else), and that field alone is written back under
    // its key in the written form.
    void cellValueKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        // The columns are the key, the text in the file and the text written back. Each stored
        // value must differ from that key's default, or cellValueKeys() could not tell that it was
        // read. That is why "extra spatie na woord" is switched off and "rechter muisknop" is 0.
        const QList<std::array<const char *, 3>> rows{
            {"rol", "2", "2"},
            {"tekst", "een@13twee", "een@13twee"},
            {"tekst uitspreken", "TRUE", "true"},
            {"hint", "kijk@13hier", "kijk@13hier"},
            {"plaatje", "\"plaatjes\\kat.jpg\"", "\"plaatjes\\kat.jpg\""},
            {"geluid", "geluid\\miauw.wav", "geluid\\miauw.wav"},
            {"openen sjabloon", "teksten\\brief.rtf", "teksten\\brief.rtf"},
            {"openen taalkaart", "taalkaarten\\b.tk", "taalkaarten\\b.tk"},
            {"openen plaatjesmap", "plaatjes\\dieren", "plaatjes\\dieren"},
            {"video", "film.mpg", "film.mpg"},
            {"nieuwe tekst", "true", "true"},
            {"invoegen cursor", "True", "true"},
            {"extra spatie na woord", "nee", "false"},
            {"extra spatie na plaatje", "false", "false"},
            {"nieuwe regel na woord", "true", "true"},
            {"nieuwe regel na plaatje", "true", "true"},
            {"alternatieve tekst", "poes", "poes"},
            {"hyperlink", "www.example.org", "www.example.org"},
            {"plaatje aanpassen", "true", "true"},
            {"cel aanpassen", "false", "false"},
            {"uitlijnen plaatje", "9", "9"},
            {"invoegen plaatje vanuit cel", "false", "false"},
            {"uitlijnen tekst", "$5", "5"},
            {"achtergrond doorzichtig", "true", "true"},
            {"achtergrond cel", "clRed", "000000FF"},
            {"lijnstijl", "6", "6"},
            {"celfont naam", "Verdana", "Verdana"},
            {"celfont kleur", "800000", "clNavy"},
            {"celfont grootte", "-20", "-20"},
            {"celfont pitch", "2", "2"},
            {"celfont vet", "true", "true"},
            {"celfont schuin", "true", "true"},
            {"celfont onderstreept", "true", "true"},
            {"celfont doorgestreept", "true", "true"},
            {"tekenstijl tekst onderstreept", "true", "true"},
            {"tekenstijl tekst vet", "true", "true"},
            {"tekenstijl tekst schuin", "true", "true"},
            {"linker muisknop", "5", "5"},
            {"rechter muisknop", "0", "0"},
            {"lijndikte", "0x3", "3"},
            {"lijnkleur", "clBlue", "00FF0000"},
            {"als losse woorden uitspreken", "true", "true"},
            {"tekst openen in voorbeeldvenster", "true", "true"},
            {"x", "8", "8"},
            {"y", "16", "16"},
            {"w", "200", "200"},
            {"h", "96", "96"},
        };
        // The key itself names the row, so a failure shows at once which key is concerned.
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString(r[0]) << QString(r[1]) << QString(r[2]);
    }
    void cellValueKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        TXMemIniFile source;
        // The key is put in capitals to show that reading ignores letter case; the check at the
        // end also relies on it to recognise the untouched line.
        source.SetStrings({"[cel 4]", key.toUpper() + "=" + stored});
        const TCellValues v = ReadCellValues(source, 4);
        // Values equal to the defaults would mean that the key was skipped, and the rest of the
        // test would then prove nothing.
        QVERIFY2(v != TCellValues(), "the key is read into no field");

        // Into a new section: the key and the position keys, nothing else.
        TXMemIniFile target;
        WriteCellValues(target, 4, v);
        QStringList lines;
        target.ReadSectionValues("cel 4", lines);
        QVERIFY2(lines.contains(key + "=" + written), qPrintable(lines.join(" | ")));
        const bool position = QStringList{"x", "y", "w", "h"}.contains(key);
        // The four position keys are always written, other keys when they differ from their
        // default. So a row for x gives 4 lines and a row for "tekst" gives 4 + 1 = 5.
        QCOMPARE(lines.size(), position ? 4 : 5);
        // Reading back and comparing the whole structure shows that the value did not end up in a
        // second field as well.
        QCOMPARE(ReadCellValues(target, 4), v);

        // Over the hand-written section: its line stays as written.
        WriteCellValues(source, 4, v);
        source.ReadSectionValues("cel 4", lines);
        QVERIFY(lines.contains(key.toUpper() + "=" + stored));
    }

    void cellValueDefaults()
    {
        TXMemIniFile ini;
        ini.SetStrings({"[cel 1]", "[cel 2]", "achtergrond cel=[doorzichtig]", "lijnkleur=paars", "x=12abc",
                        "uitlijnen plaatje=", "celfont naam="});
        const TCellValues none = ReadCellValues(ini, 1);
        QCOMPARE(none, TCellValues());
        // A section that does not exist reads the same as an empty one; callers cannot tell the
        // two apart by the values.
        QCOMPARE(ReadCellValues(ini, 9), TCellValues());
        QCOMPARE(none.rightButton, 1);
        QVERIFY(none.spaceAfterWord && none.spaceAfterPicture && none.stretchCell);
        // This value has three states: true, false and not stored. The last one must stay
        // distinct, because it decides whether the key is written at all.
        QVERIFY(!none.insertPicture.has_value());
        QCOMPARE(none.imageAlign, 5);
        QCOMPARE(none.textAlign, 1);
        QCOMPARE(none.fontName, QString("arial"));
        QCOMPARE(QRect(none.x, none.y, none.w, none.h), QRect(24, 24, 120, 48));
        QCOMPARE(none.cellColour, QColor(Qt::white));
        QCOMPARE(none.lineColour, QColor(Qt::black));
        QCOMPARE(none.fontColour, QColor(Qt::black));

        // Unreadable values give the defaults; an empty font name stays empty.
        const TCellValues odd = ReadCellValues(ini, 2);
        QCOMPARE(odd.cellColour, QColor(Qt::white));
        QCOMPARE(odd.lineColour, QColor(Qt::black));
        QCOMPARE(odd.x, 24);
        // An empty number counts as unreadable and gives the default, whereas the empty font name
        // below is taken as it is.
        QCOMPARE(odd.imageAlign, 5);
        QVERIFY(odd.fontName.isEmpty());

        // A section of defaults only is written as its position, so that the
        // cell keeps its place and its section exists.
        TXMemIniFile fresh;
        WriteCellValues(fresh, 3, TCellValues());
        QStringList written;
        fresh.ReadSectionValues("cel 3", written);
        QCOMPARE(written, (QStringList{"x=24", "y=24", "w=120", "h=48"}));
    }

    void cellValuesKeepHandWrittenForm()
    {
        const QStringList lines{"[Cel 7]", "TEKST=een@13twee", "plaatje aanpassen=TRUE",
                                "achtergrond cel=[doorzichtig]", "lijnkleur=clBlack", "celfont kleur=0",
                                "lijndikte=$2", "eigen sleutel=blijft", "invoegen plaatje vanuit cel=ja",
                                "x=08", "y=16", "w=100", "h=50", "[algemeen]", "titel=t"};
        TXMemIniFile ini;
        ini.SetStrings(lines);
        // Taken after loading, so that the comparison below concerns the effect of writing and not
        // what loading itself does to the lines.
        const QStringList held = ini.GetStrings();
        TCellValues v = ReadCellValues(ini, 7);
        QCOMPARE(v.text, QString("een\ntwee"));
        QCOMPARE(v.lineWidth, 2);
        // The leading zero does not make the number octal or unreadable: "08" is 8.
        QCOMPARE(v.x, 8);
        // "ja" is not a word for true, so the value is false, but it is present. An absent key
        // would leave the optional empty.
        QCOMPARE(v.insertPicture, std::optional<bool>(false));
        WriteCellValues(ini, 7, v);
        // Each line is compared by its meaning: "$2" is still 2, "08" is still 8 and "clBlack" is
        // still black, so nothing is rewritten.
        QCOMPARE(ini.GetStrings(), held);

        // Changed values replace their own lines in the written form; a new
        // key follows the others; an unset "invoegen plaatje vanuit cel" goes.
        v.text = "drie";
        v.cellColour = QColor(0, 0, 255);
        v.x = 16;
        v.speakText = true;
        v.insertPicture.reset();
        WriteCellValues(ini, 7, v);
        QStringList section;
        ini.ReadSectionValues("cel 7", section);
        // A changed line keeps its place but gets the key in its written form, so "TEKST" becomes
        // "tekst". The unknown "eigen sleutel" and the untouched "lijndikte=$2" stay, and the new
        // key comes after h.
        QCOMPARE(section, (QStringList{"tekst=drie", "plaatje aanpassen=TRUE", "achtergrond cel=00FF0000",
                                       "lijnkleur=clBlack", "celfont kleur=0", "lijndikte=$2",
                                       "eigen sleutel=blijft", "x=16", "y=16", "w=100", "h=50",
                                       "tekst uitspreken=true"}));
        QCOMPARE(ReadCellValues(ini, 7), v);
        // The new key is added at the end of the cell's own section and must not run over into the
        // one that follows it.
        QCOMPARE(ini.ReadString("algemeen", "titel", ""), QString("t"));
    }

    void cellValuesEveryKey()
    {
        TXMemIniFile ini;
        ini.SetStrings({"[cel 1]", "achtergrond cel=[doorzichtig]", "lijnkleur=clRed", "tekst=a"});
        TCellValues v = ReadCellValues(ini, 1);
        v.fontColour = QColor(0, 0, 128);
        // In this mode keys with default values are written too, and existing lines are brought
        // into the written form even when their value did not change.
        WriteCellValues(ini, 1, v, TCellWrite::EveryKey);
        QStringList keys;
        ini.ReadSection("cel 1", keys);
        // Every key once, the absent "invoegen plaatje vanuit cel" left out.
        QCOMPARE(keys.size(), 46);
        QVERIFY(!keys.contains("invoegen plaatje vanuit cel"));
        QCOMPARE(keys.first(), QString("achtergrond cel"));
        // The three keys already in the section keep places 0 to 2; the missing ones follow in
        // writing order, which begins with "rol" and ends with h.
        QCOMPARE(keys.at(3), QString("rol"));
        QCOMPARE(keys.last(), QString("h"));
        // The unreadable "[doorzichtig]" was read as the default white and is now replaced by it,
        // whereas the default way of writing would have kept the old line.
        QCOMPARE(ini.ReadString("cel 1", "achtergrond cel", ""), QString("00FFFFFF"));
        QCOMPARE(ini.ReadString("cel 1", "lijnkleur", ""), QString("000000FF"));
        QCOMPARE(ini.ReadString("cel 1", "celfont kleur", ""), QString("clNavy"));
        QCOMPARE(ini.ReadString("cel 1", "extra spatie na woord", ""), QString("true"));
        QCOMPARE(ReadCellValues(ini, 1), v);
    }

    // The cell control takes the values by the loading rule and gives back
    // what it changes on the card: its place and its font.
    void cellLoadsAndStoresValues()
    {
        TestInstallation inst;
        TXMemIniFile ini = card(inst, {"[cel 2]", "tekst=een@13twee", "celfont grootte=14", "celfont naam=arial",
                                       "plaatje=plaatjes\\weg.jpg", "uitlijnen plaatje=3", "x=8", "y=8", "w=80",
                                       "h=40"});
        const QStringList before = ini.GetStrings();
        TWordBankCell cell;
        cell.setTag(2);
        TCellValues v = ReadCellValues(ini, 2);
        cell.LoadValues(v);
        QCOMPARE(cell.CellText(), QString("een\r\ntwee"));
        QCOMPARE(cell.geometry(), QRect(8, 8, 80, 40));

        // Unchanged: the section stays as it was, the missing picture too.
        cell.StoreValues(v);
        WriteCellValues(ini, 2, v);
        QCOMPARE(ini.GetStrings(), before);

        // Moved and made bold: only those keys change.
        cell.SetBounds(24, 32, 80, 40);
        QFont f = cell.font();
        f.setBold(true);
        cell.setFont(f);
        cell.StoreValues(v);
        WriteCellValues(ini, 2, v);
        QStringList section;
        ini.ReadSectionValues("cel 2", section);
        // The height stays 14 although the control works with a pixel size: the font still matches
        // what the stored height gives, so the positive form is kept. The bold key is new and goes
        // to the end.
        QCOMPARE(section, (QStringList{"tekst=een@13twee", "celfont grootte=14", "celfont naam=arial",
                                       "plaatje=plaatjes\\weg.jpg", "uitlijnen plaatje=3", "x=24", "y=32",
                                       "w=80", "h=40", "celfont vet=true"}));

        // A bigger font is stored as its character height.
        f.setPixelSize(30);
        cell.setFont(f);
        cell.StoreValues(v);
        // A changed size is written as a negative number, which gives exactly 30 pixels again on
        // reading; a positive one would be taken as the height of the character cell.
        QCOMPARE(v.fontSize, -30);
        // A second control that has seen none of the changes shows that the values alone carry the
        // font.
        TWordBankCell again;
        again.LoadValues(v);
        QCOMPARE(again.font().pixelSize(), 30);
        QVERIFY(again.font().bold());
    }

    void cellClipboard()
    {
        TestInstallation inst;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // On Unix Qt takes its temporary folder from this variable, so the clipboard file lands in
        // the test's own folder and does not touch one that is in use.
        qputenv("TMPDIR", inst.base().toLocal8Bit());
        QCOMPARE(CellClipboardPath(), QDir(inst.base()).filePath("cel.ini"));
        TXMemIniFile ini = card(inst, {"[cel 1]", "tekst=a=b", "x=5", "", "[cel 2]", "tekst=twee"});
        QVERIFY(WriteCellClipboard(ini, "cel 1"));
        // The result is the number of keys pasted: the two lines of the section, without the blank
        // line after it.
        QCOMPARE(PasteCellClipboard(ini, "cel 9"), 2);
        // The value itself contains an equals sign, so a line may be split at its first one only.
        QCOMPARE(ini.ReadString("cel 9", "tekst", ""), QString("a=b"));
        QCOMPARE(ini.ReadInteger("cel 9", "x", 0), 5);
        // A cell without a section copies as an empty file.
        QVERIFY(WriteCellClipboard(ini, "cel 40"));
        QCOMPARE(QFileInfo(CellClipboardPath()).size(), 0);
        // An empty file is a valid copy and pastes 0 keys. A missing file gives -1 further on, so
        // a caller can tell an empty cell from nothing copied.
        QCOMPARE(PasteCellClipboard(ini, "cel 10"), 0);
        QFile::remove(CellClipboardPath());
        QCOMPARE(PasteCellClipboard(ini, "cel 11"), -1);
        qputenv("TMPDIR", oldTmp);
    }
};

// The macro supplies main() and the application object that the cell controls need. As the class
// is declared in this source file, its moc file has to be included after it, or the parts that
// Q_OBJECT declares would have no definition.
QTEST_MAIN(TestCardFormat)
#include "tst_cardformat.moc"
