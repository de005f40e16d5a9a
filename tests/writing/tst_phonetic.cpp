/*
 * Checks PhoneticKey() in two ways: key() runs through the rows of key_data() and compares whole
 * keys character by character, while soundAlikesShareKey() compares the keys of word pairs with
 * each other. A change to one replacement can therefore alter many rows at once. Each row is a
 * separate case, with no state carried over.
 */
#include "writing/phonetic.h"

#include <QtTest>

class TestPhonetic : public QObject
{
    Q_OBJECT
private slots:
    void key_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("key");
        // Examples that must sound alike.
        QTest::newRow("vrolijk") << "vrolijk" << "722225";
        QTest::newRow("oog") << "oog" << "24";
        QTest::newRow("og") << "og" << "24";
        // v gives 7, r 22, o 2, l 18 and luk 25. In vrolijk the 18 is missing, but lijk gives the
        // same 25.
        QTest::newRow("vrolluk (luk ending)") << "vrolluk" << "72221825";
        // Prefixes, compared case-sensitively; a second prefix is not applied.
        QTest::newRow("ge prefix") << "gek" << "1612";
        QTest::newRow("gu prefix") << "guus" << "1638";
        QTest::newRow("be prefix") << "bel" << "1718";
        // Once ge has become 16, the next b and e are spelled out as 13 and 1, not as the prefix
        // 17.
        QTest::newRow("ge then b stays a letter") << "gebed" << "161315";
        QTest::newRow("bu prefix before eau") << "bureau" << "17222";
        QTest::newRow("capital G is no prefix") << "Gek" << "4112";
        QTest::newRow("prefix keeps at most 50 characters")
            << QString("ge" + QString(60, 'x')) << QString("16" + QString(50, 'x'));
        // Endings, only on keys longer than four characters.
        QTest::newRow("ig ending") << "honig" << "h22026";
        QTest::newRow("ig on a short key stays") << "zig" << "864";
        // With its prefix replaced this is 17ig, exactly four characters, so i and g become 6 and
        // 4 instead of the ending's 26.
        QTest::newRow("ig on four characters stays") << "buig" << "1764";
        QTest::newRow("en ending") << "lopen" << "1822127";
        QTest::newRow("en on four characters stays") << "Eten" << "15120";
        QTest::newRow("en ending with ch") << "lachen" << "180427";
        // Replacement order and case.
        QTest::newRow("eer before ee") << "meer" << "1914";
        QTest::newRow("eel") << "heel" << "h15";
        QTest::newRow("il") << "wil" << "w15";
        QTest::newRow("ij") << "tijd" << "5105";
        QTest::newRow("ou") << "oud" << "115";
        QTest::newRow("upper case replaced") << "OOG" << "24";
        QTest::newRow("unnamed letters stay") << "hwxqj" << "hwxqj";
        QTest::newRow("empty") << "" << "";
    }
    void key()
    {
        QFETCH(QString, word);
        QFETCH(QString, key);
        QCOMPARE(PhoneticKey(word), key);
    }

    void soundAlikesShareKey()
    {
        QCOMPARE(PhoneticKey("vrolijk"), PhoneticKey("vroluk"));
        QCOMPARE(PhoneticKey("hijs"), PhoneticKey("heis"));
        QCOMPARE(PhoneticKey("kat"), PhoneticKey("cat"));
        QVERIFY(PhoneticKey("kat") != PhoneticKey("kas"));
    }
};

QTEST_GUILESS_MAIN(TestPhonetic)
#include "tst_phonetic.moc"
