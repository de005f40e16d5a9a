/*
 * Checks the conversion between QString and the Windows-1252 bytes of text files, first for single
 * texts, then for lines and whole files. Each row of the data table is both encoded and decoded,
 * so a row must hold in both directions. The file tests write inside an installation of their own,
 * or name a folder that does not exist to see the failures.
 */
#include "platform/cp1252.h"
#include "support/fixture.h"

#include <QFile>
#include <QtTest>

class TestCp1252 : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QString("kat=1") << QByteArray("kat=1");
        QTest::newRow("latin1") << QString::fromUtf8("één café") << QByteArray("\xe9\xe9n caf\xe9");
        // These signs sit at 0x80, 0x84 and 0x94, where Latin-1 has control characters.
        QTest::newRow("euro and quotes") << QString::fromUtf8("€ „ok”") << QByteArray("\x80 \x84ok\x94");
        // The apostrophe of "'s morgens" in cards written on Windows.
        QTest::newRow("right single quote") << QString::fromUtf8("\u2019s morgens") << QByteArray("\x92s morgens");
        QTest::newRow("left single quote") << QString::fromUtf8("\u2018") << QByteArray("\x91");
        // Windows-1252 has no character at 0x81; it goes through as U+0081 and comes back
        // unchanged.
        QTest::newRow("undefined byte") << QString(QChar(0x81)) << QByteArray("\x81");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp1252::encode(text), bytes);
        QCOMPARE(cp1252::decode(bytes), text);
    }
    void outsideBecomesQuestionMark()
    {
        // The emoji is two QChars long but gives one question mark.
        QCOMPARE(cp1252::encode(QString::fromUtf8("a\u0394b\U0001F600c")), QByteArray("a?b?c"));
    }
    void lineEnds()
    {
        QCOMPARE(cp1252::splitLines("a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
        // A line end closes a line and opens no new one: two of them give "a" and one empty line.
        QCOMPARE(cp1252::splitLines("a\r\n\r\n"), QStringList({"a", ""}));
        QCOMPARE(cp1252::splitLines(""), QStringList());
    }
    void writeUsesCrLfAndReadsBack()
    {
        TestInstallation inst(false);
        const QString p = inst.path("x.txt");
        QVERIFY(cp1252::writeLines(p, {QString::fromUtf8("één"), "twee"}));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xe9\xe9n\r\ntwee\r\n"));
        QStringList lines;
        QVERIFY(cp1252::readLines(p, lines));
        QCOMPARE(lines, QStringList({QString::fromUtf8("één"), "twee"}));
    }
    void missingFileAndFolder()
    {
        // Filled beforehand, to see that a failed read empties the list.
        QStringList lines{"x"};
        QString err;
        QVERIFY(!cp1252::readLines("/nonexistent/dir/x.txt", lines, &err));
        QVERIFY(lines.isEmpty());
        QVERIFY(!err.isEmpty());
        QVERIFY(!cp1252::writeLines("/nonexistent/dir/x.txt", {"a"}, &err));
    }
};

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
