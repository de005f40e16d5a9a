/*
 * Checks the helpers that cut text into words, and count and find them. The notion of a word
 * differs between them: the parser keeps hyphens inside a word and can be given more or fewer word
 * characters, while the functions for spoken text split at a hyphen. Positions and word numbers
 * start at 1, so 0 can mean "not found". The helpers work on plain strings, and each test gives
 * them its own input.
 */
#include "writing/wordutils.h"

#include <QtTest>

class TestWordUtils : public QObject
{
    Q_OBJECT
private slots:
    void wordCharacters()
    {
        for (QChar c : QString::fromUtf8("azAZàÿé_-'"))
            QVERIFY2(IsWordChar(c), qPrintable(QString(c)));
        // Accented small letters are word characters, but accented capitals are not. Digits,
        // punctuation and other alphabets also separate words.
        for (QChar c : QString::fromUtf8("ÀÉ 0.,!?\"€\u0394"))
            QVERIFY2(!IsWordChar(c), qPrintable(QString(c)));
        // The size guards the whole set, so an added or lost character that the samples above miss
        // is still noticed.
        QCOMPARE(WordChars().size(), 55 + 55 + 3);
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QStringList>("tokens");
        const QString zoe = QString::fromUtf8("Het bal-spel van Zoë's broer.");
        QTest::newRow("word characters") << zoe << "" << ""
                                         << QStringList{"Het", "bal-spel", "van", QString::fromUtf8("Zoë's"), "broer"};
        QTest::newRow("hyphen removed") << zoe << "" << "-"
                                        << QStringList{"Het", "bal", "spel", "van", QString::fromUtf8("Zoë's"), "broer"};
        // É is no word character, so it separates and the word starts at the "c".
        QTest::newRow("capital accent") << QString::fromUtf8("École") << "" << "" << QStringList{"cole"};
        QTest::newRow("digits added") << "groep 7a, 12!" << "0123456789" << "" << QStringList{"groep", "7a", "12"};
        QTest::newRow("nothing") << " .,!? " << "" << "" << QStringList{};
        QTest::newRow("empty") << "" << "" << "" << QStringList{};
    }

    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, add);
        QFETCH(QString, remove);
        QFETCH(QStringList, tokens);
        TTextParser parser;
        // The character set has to be ready before SetText, which already looks for the first
        // token.
        parser.AddWordChars(add);
        parser.RemoveWordChars(remove);
        QStringList got;
        for (parser.SetText(text); parser.Found(); parser.NextToken()) {
            // Token positions start at 1 and the end is included. "Het" runs from 1 to 3, which
            // gives mid(0, 3).
            QCOMPARE(text.mid(parser.TokenStart() - 1, parser.TokenEnd() - parser.TokenStart() + 1), parser.Token());
            got << parser.Token();
        }
        QCOMPARE(got, tokens);
        QVERIFY(!parser.Found());
        parser.NextToken(); // past the end stays at the end
        QVERIFY(!parser.Found());
    }

    void wordsOfASpokenText()
    {
        const QString text = QStringLiteral("Een zee-leeuw, twee  katten.");
        // The hyphen splits "zee-leeuw" into two words, and the double space adds no empty one.
        QCOMPARE(WordUtils::CountWords(text), 5);
        QCOMPARE(NthWord(text, 1), QStringLiteral("Een"));
        QCOMPARE(NthWord(text, 3), QStringLiteral("leeuw"));
        QCOMPARE(NthWord(text, 5), QStringLiteral("katten"));
        // A number past the last word, or 0, gives an empty string.
        QCOMPARE(NthWord(text, 6), QString());
        QCOMPARE(NthWord(text, 0), QString());
        // The third argument adds characters that belong to a word, so "1" does not split "a1b".
        QCOMPARE(NthWord(QStringLiteral("a1b"), 1, QStringLiteral("1")), QStringLiteral("a1b"));
        QCOMPARE(SplitWords(text), (QStringList{"Een", "zee", "leeuw", "twee", "katten"}));
        // No 255-word ceiling.
        const QString many = QStringLiteral("kat ").repeated(300) + QStringLiteral("hond");
        QCOMPARE(WordUtils::CountWords(many), 301);
        QCOMPARE(NthWord(many, 301), QStringLiteral("hond"));
    }

    void textCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("sentences");
        QTest::newRow("empty") << "" << "" << 0 << 0;
        // A run such as "?!" ends one sentence, not two.
        QTest::newRow("runs of terminators") << "Wat?! Ja." << "" << 2 << 2;
        // "8" is no word without extra characters, which leaves five words. The second line has no
        // terminator, so it is not counted as a sentence.
        QTest::newRow("lines") << "Ik ben Sam.\nIk ben 8" << "" << 5 << 1;
        QTest::newRow("extra characters") << "Ik ben 8 jaar..." << "0123456789" << 4 << 1;
        QTest::newRow("hyphen joins") << "bal-spel" << "" << 1 << 0;
    }

    void textCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, extra);
        QFETCH(int, words);
        QFETCH(int, sentences);
        TXText t;
        t.SetText(text);
        // The extra characters are set after the text and must still count in WordCount().
        t.ExtraWordChars = extra;
        QCOMPARE(t.WordCount(), words);
        QCOMPARE(t.SentenceCount(), sentences);
    }

    void wholeWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("whole");
        QTest::newRow("apostrophe joins") << "ik" << "ik's" << 1 << false;
        QTest::newRow("comma separates") << "ik" << "ik, jij" << 1 << true;
        // Counting from 1, "jij" starts at 5, after "ik", the comma and the space. The end of the
        // text closes a word.
        QTest::newRow("at the end") << "jij" << "ik, jij" << 5 << true;
        QTest::newRow("inside a word") << "ben" << "bende" << 1 << false;
        QTest::newRow("after a letter") << "de" << "bende" << 4 << false;
        QTest::newRow("text shorter") << "kathond" << "kat" << 1 << false;
        // From position 4 only "ka" is left, so the comparison must stop at the end of the text.
        QTest::newRow("runs past the end") << "kat" << "de ka" << 4 << false;
    }

    void wholeWords()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(bool, whole);
        QCOMPARE(IsWholeWordAt(word, text, pos), whole);
    }

    void searchAndCount()
    {
        // The "de" at position 4 is the tail of "bende" and is passed over. The loose word starts
        // at 7.
        QCOMPARE(FindWholeWord("de", "bende de Dé"), 7);
        QCOMPARE(FindWholeWord("De", "bende de"), 0); // case counted
        QCOMPARE(FindWholeWord("", "de"), 0);
        // Matches do not overlap: "aaaa" holds two and "aaa" one, with a letter left over.
        QCOMPARE(CountOccurrences("aa", "aaaa"), 2);
        QCOMPARE(CountOccurrences("aa", "aaa"), 1);
        QCOMPARE(CountOccurrences("", "aaa"), 0);
        QCOMPARE(CountOccurrences("aaaa", "aa"), 0);
        // The first "de" and the one before the comma count. "bende" and "de's" are other words,
        // just as "en-en" below is a single word.
        QCOMPARE(CountWholeWords("de", "de bende de, de's"), 2);
        QCOMPARE(CountWholeWords("en", "en en-en en"), 2);
    }
};

// Nothing here needs a window, so the tests run without a graphical application object.
QTEST_GUILESS_MAIN(TestWordUtils)
#include "tst_wordutils.moc"
