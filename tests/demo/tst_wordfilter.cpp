#include "wordfilter.h"

#include <QtTest>

class TestWordFilter : public QObject
{
    Q_OBJECT
private slots:
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("kept");
        // Words, also with an accent, a capital first, an apostrophe or a
        // hyphen inside.
        for (const char *w : {"school", "café", "Amsterdam", "auto's", "zo'n", "ex-leerling",
                              "A-akte", "ijs", "ui", "u", "o", "tv", "zzz"})
            QTest::newRow(w) << QString::fromUtf8(w) << true;
        // Codes and abbreviations: digits, capitals after the first letter,
        // no vowel, stray single letters.
        for (const char *w : {"5e", "mp3", "SGP", "SGML", "DC", "dB", "VIZO", "PvdA-minister",
                              "Zuid-Afrika", "iPod", "km", "bdsm", "ggz", "b", "A", "x", "à"})
            QTest::newRow(w) << QString::fromUtf8(w) << false;
        // Other characters, and a hyphen or apostrophe not between letters.
        for (const char *w : {"Wijk aan Zee", "a.s.", "'s", "Leunis'", "ex-", "-achtig",
                              "rock-'n-roll", "dubbel--streep", "e-mail2"})
            QTest::newRow(w) << QString::fromUtf8(w) << false;
    }
    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, kept);
        QCOMPARE(IsDemoWord(entry), kept);
    }
};

QTEST_APPLESS_MAIN(TestWordFilter)
#include "tst_wordfilter.moc"
