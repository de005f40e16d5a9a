/*
 * Reads damaged, truncated and extreme RTF and checks that ReadRtf keeps the readable text,
 * reports damage through its result and leaves a document that can be written and read again. A
 * table of small inputs drives one test once per row, while separate tests build very deep nesting
 * and a very large table to check that the reader's work stays bounded. The last test replays kept
 * files from disk. The tests share no state: each starts from a fresh QTextDocument.
 */
#include "platform/rtf/rtf.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

class TestRtfBadInput : public QObject
{
    Q_OBJECT
private slots:
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");     // what must still be read
        QTest::addColumn<bool>("complete");

        const QByteArray good = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hallo {\\b vet} einde\\par}";
        QTest::newRow("whole") << good << QString("Hallo vet einde") << true;
        // indexOf gives the start of "einde" and + 3 keeps "ein", so the cut falls inside a word
        // and the letters before it must still arrive.
        QTest::newRow("cut off in a word") << good.left(good.indexOf("einde") + 3) << QString("Hallo vet ein") << false;
        QTest::newRow("cut off after a backslash") << QByteArray("{\\rtf1 tekst\\") << QString("tekst") << false;
        QTest::newRow("cut off in hex") << QByteArray("{\\rtf1 tekst\\'e") << QString("tekst") << false;
        QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 een {\\i twee {\\b drie") << QString("een twee drie") << false;
        QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 een}}}} rommel") << QString("een") << true;
        QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999\\cf4294967296\\f-2147483649\\uc999999 groot}")
                                      << QString("groot") << true;
        QTest::newRow("huge paper") << QByteArray("{\\rtf1\\paperw2147483647\\margl-5 x}") << QString("x") << true;
        QTest::newRow("invalid unicode") << QByteArray("{\\rtf1 a\\u99999999?b\\u-99999?c}") << QString("abc") << false;
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 a\\u-10179?b}") << QString("a") + QChar(0xD83D) + "b" << true;
        QTest::newRow("bin beyond the end") << QByteArray("{\\rtf1 voor{\\pict\\pngblip\\bin999999999 abc") << QString("voor") << false;
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 voor\\bin-5 na}") << QString("voorna") << true;
        // The picture is lost and reported, but "voorna" in one piece means that not even an image
        // placeholder character may stay between the words.
        QTest::newRow("bogus png") << QByteArray("{\\rtf1 voor{\\pict\\pngblip 0102030405060708}na}") << QString("voorna") << false;
        QTest::newRow("png header only") << QByteArray("{\\rtf1 voor{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452}na}")
                                         << QString("voorna") << false;
        QTest::newRow("bogus dib") << QByteArray("{\\rtf1 voor{\\pict\\dibitmap0 28000000ffffff7fffffff7f010018000000}na}")
                                   << QString("voorna") << false;
        QTest::newRow("odd hex digits") << QByteArray("{\\rtf1 a{\\pict\\jpegblip 0xyz}b}") << QString("ab") << false;
        QTest::newRow("not rtf") << QByteArray("Gewone tekst") << QString() << false;
        QTest::newRow("empty") << QByteArray() << QString() << false;
        QTest::newRow("only the start") << QByteArray("{\\rtf") << QString() << false;
        QTest::newRow("unknown star group never closed") << QByteArray("{\\rtf1 a{\\*\\onbekend {{{") << QString("a") << false;
        // Outside a table \cell and \row act as paragraph ends, so the three letters land in three
        // blocks.
        QTest::newRow("cell and row without table") << QByteArray("{\\rtf1 a\\cell b\\row c\\par}") << QString("a\nb\nc") << true;
        QTest::newRow("cellx without cells") << QByteArray("{\\rtf1\\trowd\\cellx-5\\cellx-10\\cellx99999999 tekst\\par}")
                                             << QString("tekst") << true;
        QTest::newRow("merge flags everywhere") << QByteArray("{\\rtf1\\trowd\\clvmrg\\clmrg\\cellx100\\clmrg\\cellx200 \\intbl a\\cell b\\cell\\row "
                                                              "\\trowd\\clvmrg\\cellx50\\clvmgf\\clmgf\\cellx60\\intbl c\\cell d\\cell e\\cell\\row}")
                                                << QString("a") << true;
        QTest::newRow("note never closed") << QByteArray("{\\rtf1 tekst{\\super\\chftn}{\\footnote\\chftn noot {\\b vet")
                                           << QString("tekst1") << false;
        // Forty footnotes with a header in each open 80 groups, and 80 braces close them. That
        // depth still counts as complete, and "ab" stays joined because side texts stay out of the
        // running text.
        QTest::newRow("side texts nested deep") << QByteArray("{\\rtf1 a") + QByteArray("{\\footnote{\\header x").repeated(40)
                                                       + QByteArray("}").repeated(80) + "b}"
                                                << QString("ab") << true;
        QTest::newRow("note in the document group") << QByteArray("{\\rtf1 a\\footnote b\\par}") << QString("a") << true;
        QTest::newRow("text box outside a shape") << QByteArray("{\\rtf1 a{\\shptxt b}{\\dptxbxtext c}d}") << QString("ad") << true;
        QTest::newRow("header in a cell") << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a{\\header kop\\cell\\row\\page}\\cell\\row}")
                                          << QString("a") << true;
        QTest::newRow("box in a note in a box") << QByteArray("{\\rtf1 {\\shp{\\*\\shpinst{\\shptxt x{\\footnote y{\\shp{\\*\\shpinst{\\shptxt z}}}}}}}a\\par}")
                                                << QString("a\nx\ny\nz") << true;
        QTest::newRow("metafile cut off") << QByteArray("{\\rtf1 voor{\\pict\\wmetafile8\\picwgoal99999999 0100") << QString("voor") << false;
        QTest::newRow("metafile of absurd size") << QByteArray("{\\rtf1 a{\\pict\\emfblip\\picw2000000000\\pich-5\\picscalex99999 00}b}")
                                                 << QString("a") << true;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QFETCH(bool, complete);
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(rtf, &doc);
        QCOMPARE(r.complete, complete);
        // An error text exists exactly when the result is incomplete, so a caller may test either
        // one.
        QCOMPARE(r.errorText.isEmpty(), complete);
        if (!complete)
            QVERIFY(r.errorText.startsWith("Ik kan deze tekst niet"));
        const QString got = doc.toPlainText();
        // A substring is enough here, since notes, boxes and table cells may add text around the
        // part a row asks for.
        QVERIFY2(got.contains(text), qPrintable(got));
        // what was read can be written and read again
        QTextDocument again;
        QVERIFY(ReadRtf(WriteRtf(&doc), &again).complete);
    }

    // The braces balance, so only the depth of 100000 groups can make the result incomplete. The
    // text inside and after the nesting must still arrive, in order and without extras.
    void deepNesting()
    {
        QByteArray rtf = "{\\rtf1 begin ";
        rtf += QByteArray(100000, '{');
        rtf += "\\b diep";
        rtf += QByteArray(100000, '}');
        rtf += " eind}";
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(rtf, &doc);
        QVERIFY(!r.complete);
        QCOMPARE(doc.toPlainText(), QString("begin diep eind"));
    }

    void manyTableCellsAreBounded()
    {
        // one row definition of 63 cells, repeated for many rows by a few bytes each
        QByteArray rtf = "{\\rtf1\\trowd";
        for (int i = 1; i <= 63; ++i)
            rtf += "\\cellx" + QByteArray::number(i * 100);
        // Ten bytes per row ask for 63 cells, so the whole input would make 40000 * 63 = 2520000
        // cells. Each cell takes at least one character in a QTextDocument, so staying under
        // 1000000 shows that the reader stopped early and said so.
        for (int i = 0; i < 40000; ++i)
            rtf += "\\intbl\\row";
        rtf += "}";
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(rtf, &doc);
        QVERIFY(!r.complete);
        QVERIFY(doc.characterCount() < 1000000);
    }

    void keptFuzzFindings()
    {
        // every file the fuzzer once tripped over must be read without harm
        const QDir dir(QStringLiteral(TAVENO_TEST_DATA "/rtf/fixtures/fuzz"));
        const QStringList files = dir.entryList(QDir::Files);
        // An empty or misplaced folder would otherwise let the loop pass without testing a file.
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTextDocument doc;
            // The result is ignored on purpose: these files may be damaged, and only the second
            // reading has to be complete.
            ReadRtf(f.readAll(), &doc);
            // and what was read must come back whole from our own file
            QTextDocument again;
            QVERIFY2(ReadRtf(WriteRtf(&doc), &again).complete, qPrintable(name));
            QCOMPARE(again.toPlainText(), doc.toPlainText());
        }
    }
};

QTEST_MAIN(TestRtfBadInput)
#include "tst_rtfbadinput.moc"
