/*
 * Checks the remarks that the text check makes on a pupil's Dutch text, and the window that shows
 * them. The helpers for splitting sentences and averaging are tested on their own first. CheckText
 * then turns a text into a result with one string for each kind of remark, and the expected
 * strings are put together from the highlight marks, the lead-in and an example sentence. The last
 * tests pass a text to the form, which makes the remarks itself and puts them in its labels. No
 * test shares state with another.
 */
#include "writing/textcheck.h"
#include "writing/textcheckform.h"

#include <QFrame>
#include <QLabel>
#include <QtTest>

namespace {

// Wraps a word in the check's own highlight constants, so the expectations follow the markup when
// it changes.
QString open(const QString &w)
{
    return TextCheck::kHighlightOpen + w + TextCheck::kHighlightClose;
}

// Stands between a remark and its example sentence. A remark without an example ends before it.
const QString kLead = QStringLiteral("<br><br><b>Bijvoorbeeld:</b><br>");

// n words, the first capitalised, ending in a full stop.
QString sentence(int words)
{
    // Words are joined by single spaces, so a sentence of n words has n - 1 spaces: sentence(2) is
    // "Hond hond."
    QStringList w;
    for (int i = 0; i < words; ++i)
        w << (i == 0 ? QStringLiteral("Hond") : QStringLiteral("hond"));
    return w.join(u' ') + u'.';
}

} // namespace

class TestTextCheck : public QObject
{
    Q_OBJECT
private slots:
    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("terminators") << "Ja. Nee?  Wel!" << QStringList{"Ja.", "Nee?", "Wel!"};
        // What follows the last full stop is trimmed and kept even when nothing is left, which
        // gives the empty last entry. The line break inside the sentence stays. An empty text, by
        // contrast, gives an empty list.
        QTest::newRow("line break inside") << "Een\nlange zin.\r\n" << QStringList{"Een\nlange zin.", ""};
        QTest::newRow("no terminator") << "  zomaar wat  " << QStringList{"zomaar wat"};
        // Each terminator closes a sentence, so the second full stop becomes a sentence of its
        // own.
        QTest::newRow("empty kept") << "Hoi.. Dag" << QStringList{"Hoi.", ".", "Dag"};
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, sentences);
        QCOMPARE(TextCheck::SplitSentences(text), sentences);
    }

    void rounding_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("sentences");
        QTest::addColumn<int>("rounded");
        QTest::newRow("21.67") << 65 << 3 << 22;
        // Halves go to the even neighbour: 43 / 2 = 21.5 and 45 / 2 = 22.5 both give 22, while 47
        // / 2 = 23.5 gives 24. Ordinary rounding would make 23 of 22.5.
        QTest::newRow("21.5 to even") << 43 << 2 << 22;
        QTest::newRow("22.5 to even") << 45 << 2 << 22;
        QTest::newRow("23.5 to even") << 47 << 2 << 24;
        QTest::newRow("21.4") << 107 << 5 << 21;
        // Zero sentences must give 0 and not a division by zero.
        QTest::newRow("no sentences") << 10 << 0 << 0;
    }
    void rounding()
    {
        QFETCH(int, words);
        QFETCH(int, sentences);
        QFETCH(int, rounded);
        QCOMPARE(TextCheck::RoundedAverage(words, sentences), rounded);
    }

    // "en toen" beats "leuk"; two sentences without a capital, the last as
    // the example; nothing else.
    void enToenAndCapitals()
    {
        // "leuk" occurs three times here against two for "en toen", yet only "en toen" is
        // reported. The example marks just its first occurrence; the second one in the same
        // sentence stays plain.
        const TTextCheckResult r = CheckText("en toen we gingen en toen was het leuk. het was leuk en leuk.");
        QCOMPARE(r.Remarks, 2);
        QCOMPARE(r.EnToen, "<FONT size=\"12\">Je gebruikt 2 keer " + open("en toen")
                     + " <FONT size=\"12\">in je tekst. Kijk het maar eens na.</font> " + kLead + open("en toen")
                     + " we gingen en toen was het leuk.");
        QCOMPARE(r.HoofdLetters, "<FONT size=\"12\">Ik zie 2 zinnen die niet met een hoofdletter beginnen. Kijk "
                                 "het na.</FONT> " + kLead + "het was leuk en leuk.");
        QVERIFY(r.Ik.isEmpty());
        QVERIFY(r.ZinsLengte.isEmpty());
        QVERIFY(r.NoRemarks.isEmpty());
    }

    // "leuk" counts inside "leuke"; the highlight then takes the whole word.
    void leukInsideLongerWord()
    {
        // Capitals do not matter for the count, so "Leuke" and "leuke" make 2. The message names
        // the bare word "leuk", while the example keeps the pupil's own spelling.
        const TTextCheckResult r = CheckText("Wat een Leuke dag. Een leuke kat.");
        QCOMPARE(r.Remarks, 1);
        QVERIFY(r.EnToen.startsWith("<FONT size=\"12\">Je gebruikt 2 keer " + open("leuk")));
        QVERIFY(r.EnToen.endsWith(kLead + "Wat een " + open("Leuke") + " dag."));
    }

    void ikWholeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ik");
        // The "ik" in "kikker" and "ikke" does not count. That leaves one whole word, which is too
        // few for a remark.
        QTest::newRow("inside words") << "De kikker zegt ikke. Ik niet." << QString();
        // "Ik" and "ik" are counted together. The message shows the small letter, the example the
        // word as written.
        QTest::newRow("capital at start") << "Ik zwem. Dan ga ik weg." << "<FONT size=\"12\">In je tekst schrijf je 2 keer "
                + open("ik") + " <FONT size=\"12\">. Kijk dat na.</font> " + kLead + open("Ik") + " zwem.";
        // The sentence holding the first "ik" has no full stop: no example.
        QTest::newRow("no terminator") << "Ik en ik" << "<FONT size=\"12\">In je tekst schrijf je 2 keer "
                + open("ik") + " <FONT size=\"12\">. Kijk dat na.</font> ";
    }
    void ikWholeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, ik);
        QCOMPARE(CheckText(text).Ik, ik);
    }

    void sentenceLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("remark");
        // The rounded average decides. 65 / 3, 43 / 2 and 45 / 2 all round to 22 and bring the
        // remark; 107 / 5 = 21.4 rounds to 21 and does not.
        QTest::newRow("21, 22, 22") << sentence(21) + ' ' + sentence(22) + ' ' + sentence(22) << true;
        QTest::newRow("21.5") << sentence(21) + ' ' + sentence(22) << true;
        QTest::newRow("22.5") << sentence(22) + ' ' + sentence(23) << true;
        QTest::newRow("21.4") << sentence(21) + ' ' + sentence(21) + ' ' + sentence(21) + ' ' + sentence(22) + ' '
                + sentence(22) << false;
        // Without its full stop even a sentence of 40 words brings no remark.
        QTest::newRow("no terminator") << sentence(40).chopped(1) << false;
    }
    void sentenceLength()
    {
        QFETCH(QString, text);
        QFETCH(bool, remark);
        const TTextCheckResult r = CheckText(text);
        QCOMPARE(!r.ZinsLengte.isEmpty(), remark);
        if (remark) {
            // The example is the sentence with the most spaces, the first on a tie.
            const QStringList s = TextCheck::SplitSentences(text);
            QString longest = s.first();
            // Only a strictly higher count replaces the choice. Sentences of 21, 22 and 22 words
            // have 20, 21 and 21 spaces, so the second is the example.
            for (const QString &x : s)
                if (x.count(' ') > longest.count(' '))
                    longest = x;
            QCOMPARE(r.ZinsLengte, "<FONT size=\"12\">Je zinnen zijn te lang, dat maakt je tekst moeilijk leesbaar. "
                                   "Kijk het na.</font> " + kLead + longest);
        }
    }

    void noRemarks_data()
    {
        QTest::addColumn<QString>("text");
        // One "Ik", one "En toen" and one "leuk" stay below the number that brings a remark, and
        // each sentence is short and starts with a capital.
        QTest::newRow("clean") << "Ik ging naar zee. En toen was het leuk! Wat een dag?";
        QTest::newRow("empty") << "";
        // A first character that is no letter is not taken for a missing capital, and the accented
        // É passes as one.
        QTest::newRow("starts with digit or quote") << "3 katten. \"hallo\" zei hij. Émile lacht.";
    }
    void noRemarks()
    {
        QFETCH(QString, text);
        const TTextCheckResult r = CheckText(text);
        QCOMPARE(r.Remarks, 0);
        QCOMPARE(r.NoRemarks, "Ik heb geen opmerkingen over je werk. ");
    }

    // A text far beyond 65,535 characters is checked whole: the counts and
    // the example come from its end.
    void longText()
    {
        QString text;
        // The filler has no "ik", so both counted words must come from the text added after it.
        while (text.size() < 200000)
            text += "De hond rent naar huis. ";
        text += "Toen zag ik een kat. Ik was blij.";
        const TTextCheckResult r = CheckText(text);
        QCOMPARE(r.Remarks, 1);
        QVERIFY(r.Ik.contains(" 2 keer "));
        QVERIFY(r.Ik.endsWith(kLead + "Toen zag " + open("ik") + " een kat."));
    }

    // Pictures in the editor's text are left out; paragraph breaks are line breaks.
    void editorText()
    {
        // The literal is cut in two because "d" and "e" are hexadecimal digits and would otherwise
        // be read as part of the last escape.
        const TTextCheckResult r = CheckText(QString::fromUtf8("\xEF\xBF\xBC" "de kat.\u2029en toen. en toen."));
        QVERIFY(r.HoofdLetters.endsWith(kLead + "en toen."));
        QVERIFY(r.EnToen.endsWith(kLead + open("en toen") + "."));
        // The count of 3 includes "de kat.", so what stands before it must not hide its small
        // first letter.
        QVERIFY(r.HoofdLetters.startsWith("<FONT size=\"12\">Ik zie 3 zinnen"));
    }

    // The window shows the remarks made, in their panels, and hides the rest.
    void window()
    {
        TTeacherCheckTextForm form("Ik en ik. Dat was het.");
        QCOMPARE(form.windowTitle(), QStringLiteral("Je werk nakijken"));
        // The form is never shown, so isVisible() would be false for every panel. isHidden() tells
        // which panels were hidden on purpose.
        QVERIFY(!form.pnIk->isHidden());
        QVERIFY(form.pnEnToen->isHidden() && form.pnHoofdLetters->isHidden() && form.pnZinsLengte->isHidden());
        QVERIFY(form.lbIk->text().contains("style=\"font-size:12pt\" color=\"#FFFF00\""));
        QVERIFY(form.lbNoRemarks->text().isEmpty());
        TTeacherCheckTextForm clean("Dat was het.");
        QVERIFY(clean.pnIk->isHidden());
        QCOMPARE(clean.lbNoRemarks->text(), QStringLiteral("Ik heb geen opmerkingen over je werk. "));
    }

    // The pupil's own text is shown as text: "<b>" and "&" stay what they are.
    void pupilTextEscaped()
    {
        const TTextCheckResult r = CheckText("ik vind a<b leuk & ik ook. en <i>dit ook.");
        // The labels show rich text, so an unescaped "<b" would be read as a tag and swallow
        // words. The check's own highlight tags must stay unescaped around it.
        QVERIFY2(r.Ik.endsWith(kLead + open("ik") + " vind a&lt;b leuk &amp; ik ook."), qPrintable(r.Ik));
        QVERIFY2(r.HoofdLetters.endsWith(kLead + "en &lt;i&gt;dit ook."), qPrintable(r.HoofdLetters));
        TTeacherCheckTextForm form("ik vind a<b leuk & ik ook.");
        QVERIFY(form.lbIk->text().contains("a&lt;b leuk &amp;"));
    }

    // A 200-letter word wraps: the window stays narrower than the screen
    // and its buttons are on it.
    void longWordWraps()
    {
        const QString word(200, u'a');
        QWidget parent;
        parent.show();
        TTeacherCheckTextForm form("ik " + word + " en ik.", &parent);
        form.show();
        // The frame and the layout have their final sizes only once the window is on the screen,
        // so measuring has to wait.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY2(form.frameGeometry().width() <= screen.width(), qPrintable(QString::number(form.width())));
        // On a very wide screen the comparison above would pass even without wrapping, so a fixed
        // limit is tested too.
        QVERIFY2(form.width() < 1000, qPrintable(QString::number(form.width())));
        const auto *ok = form.findChild<QWidget *>("btOk");
        // The button's place is converted to the form's coordinates, and the whole button must lie
        // within the form.
        QVERIFY(form.rect().contains(QRect(ok->mapTo(&form, QPoint(0, 0)), ok->size())));
        // The word is all there, with places to break in it.
        QString shown = form.lbIk->text();
        QVERIFY(shown.contains(QChar(0x200B)));
        // Removing the zero-width spaces, which changes the local copy, must give back the 200
        // letters unbroken.
        QVERIFY(shown.remove(QChar(0x200B)).contains(word));
        // With a limit of 3, "abcdef" is cut after "abc". Tags do not count, and an entity counts
        // as one character and stays whole, so three of them reach the limit. "ab" is too short
        // for a break.
        QCOMPARE(TTeacherCheckTextForm::BreakLongWords("<b>abcdef</b> &amp;&amp;&amp; ab", 3),
                 QString::fromUtf8("<b>abc\u200Bdef</b> &amp;&amp;&amp;\u200B ab"));
    }
};

QTEST_MAIN(TestTextCheck)
#include "tst_textcheck.moc"
