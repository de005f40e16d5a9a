/*
 * Checks the suggestion list that accompanies an editor, first by asking for suggestions directly
 * and then through key presses, clicks and double clicks. The word lists are handed over as
 * pointers and the limits come from the session, which init sets back before each test. The
 * expected answers come from a table and from a slow reference search that the indexed search must
 * match. The last tests cover putting a word in the text, speaking it and enlarging the list.
 */
#include "core/session.h"
#include "platform/editor.h"
#include "support/speechrecorder.h"
#include "writing/phonetic.h"
#include "writing/spellingnotebook.h"

#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// An entry has five characters before its word, so "kat" becomes "00000kat". The reference search
// drops them again with mid(5, 50).
QStringList wordLines(const QStringList &words)
{
    QStringList lines;
    for (const QString &w : words)
        lines << QStringLiteral("00000") + w;
    return lines;
}

// Key i belongs to word i, so a shorter list covers the first entries of the word list. A negative
// count means all words; a larger one must not exceed the number of words.
QStringList keysFor(const QStringList &words, int count = -1)
{
    QStringList keys;
    for (int i = 0; i < (count < 0 ? words.size() : count); ++i)
        keys << PhoneticKey(words[i]);
    return keys;
}

// The search as the rules state it, entry by entry from the end: the typed
// word, then words beginning with it, then words sounding like it; names
// (a capital in the list) only when a capital was typed.
QStringList reference(const QStringList &lines, const QStringList &keys, const QStringList &exceptions,
                      bool phonetic, int max, const QString &word)
{
    // One pass fills three lists, each in order from the end, so joining them ranks the kinds of
    // match without sorting.
    QStringList exact, prefix, sounds;
    const QString k = PhoneticKey(word);
    const bool capital = !word.isEmpty() && word[0].isUpper();
    // With the help off this is 0, and the sound test further down can never succeed. The minimum
    // keeps keys[i] within the list while keys are still being added.
    const int keyed = phonetic ? qMin(keys.size(), lines.size()) : 0;
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString cand = lines[i].mid(5, 50);
        // The test for an empty entry must come first, because cand[0] may not be read from an
        // empty string.
        if (cand.isEmpty() || (cand[0].isUpper() && !capital))
            continue;
        // The order of these branches puts an entry in one list at most. Both comparisons count
        // case, so a typed "Ka" does not find "kat" as a prefix.
        if (cand == word)
            exact << cand;
        else if (cand.left(word.size()) == word)
            prefix << cand;
        else if (i < keyed && keys[i].left(k.size()).toLower() == k)
            sounds << cand;
    }
    // The limit applies to the joined list, so exact words are the last to be dropped. A limit of
    // 0 or less still gives one word.
    QStringList out = (exact + prefix + sounds).mid(0, qMax(1, max));
    if (phonetic)
        for (const QString &e : exceptions)
            if (e.section('=', 0, 0).compare(word, Qt::CaseInsensitive) == 0 && e.contains('=')) {
                // Added after the cut, so the result can be one longer than the limit. Everything
                // after the first "=" is offered.
                out << e.section('=', 1);
                // The first exception that fits wins; later ones for the same word are not looked
                // at.
                break;
            }
    return out;
}

} // namespace

// Notebooks are made on the stack after the lists and widgets they point to, so they are destroyed
// before them.
class TestSpellingNotebook : public QObject
{
    Q_OBJECT
private:
    TSession m_session;
    // Serves the notebooks whose speech is not examined; speakSuggestion makes its own recorder to
    // log the calls.
    TSpeechRecorder m_speech;
    // The notebook's two settings in the session.
    void setSettings(int maxSuggestions, int atLength)
    {
        // Starts from a fresh record, so each call also puts the other settings back to their
        // defaults.
        TPupilSettings settings;
        settings.MaxSuggestions = maxSuggestions;
        settings.SuggestWordsAtLength = atLength;
        m_session.SetSettings(settings);
    }

private slots:
    // Qt Test calls this before every test function and every data row, so a limit set by one row
    // does not reach the next.
    void init() { setSettings(10, 1); }

    void suggestions_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("keyed"); // entries with a phonetic key; -1 = all
        QTest::addColumn<QStringList>("exceptions");
        QTest::addColumn<bool>("phonetic");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        const QStringList ka{"kaas", "kat", "katten", "kast", "Kapper"};
        // From the end, "Kapper" is passed over because no capital was typed; then follow "kast",
        // "katten", "kat" and "kaas".
        QTest::newRow("prefix, from the end") << ka << -1 << QStringList() << false << 10 << "ka"
                                              << QStringList{"kast", "katten", "kat", "kaas"};
        QTest::newRow("limit") << ka << -1 << QStringList() << false << 2 << "ka"
                               << QStringList{"kast", "katten"};
        // The limit is raised to 1, so the entry nearest the end, "kast", is still offered.
        QTest::newRow("limit 0 offers one") << ka << -1 << QStringList() << false << 0 << "ka"
                                            << QStringList{"kast"};
        QTest::newRow("case counted") << ka << -1 << QStringList() << false << 10 << "Ka"
                                      << QStringList{"Kapper"};
        QTest::newRow("longer than the index prefix") << ka << -1 << QStringList() << false << 10 << "katt"
                                                      << QStringList{"katten"};
        QTest::newRow("sounds alike") << QStringList{"vrolijk", "kat", "oog"} << -1 << QStringList() << true
                                      << 10 << "vroluk" << QStringList{"vrolijk"};
        // "ogen" begins with "og", while "oog" merely sounds like it and therefore comes second.
        QTest::newRow("oog for og") << QStringList{"oog", "ogen"} << -1 << QStringList() << true << 10 << "og"
                                    << QStringList{"ogen", "oog"};
        // While the keys are still being computed, words that begin with the
        // typed word come from the whole list; sound-alikes only from keyed
        // entries.
        QTest::newRow("whole list for prefixes, keyed entries for sounds")
            << QStringList{"oog", "ogen", "oogje"} << 1 << QStringList() << true << 10 << "og"
            << QStringList{"ogen", "oog"};
        // Just "oog" has a key here. "ogen" is found without one, since a match on the first
        // letters needs no key.
        QTest::newRow("all entries with help off")
            << QStringList{"oog", "ogen"} << 1 << QStringList() << false << 10 << "og" << QStringList{"ogen"};
        // "frietje" differs from the typed word in its capital, so it is found by sound, and the
        // limit of 1 is then used up. "patatje" is added on top of that. Exceptions match without
        // regard to case, but "Frietje=nee" comes second and is not used.
        QTest::newRow("exception at the end, beyond the limit")
            << QStringList{"friet", "frietje"} << -1 << QStringList{"x", "frietje=patatje", "Frietje=nee"} << true
            << 1 << "Frietje" << QStringList{"frietje", "patatje"};
        QTest::newRow("no exceptions with help off")
            << QStringList{"frietje"} << -1 << QStringList{"frietje=patatje"} << false << 5 << "frietje"
            << QStringList{"frietje"};
        // The typed word and the words that begin with it come before words
        // that only sound like it, wherever they stand in the list.
        QTest::newRow("typed word first") << QStringList{"zin", "zinnen", "sinterklaas"} << -1 << QStringList()
                                          << true << 10 << "zin" << QStringList{"zin", "zinnen", "sinterklaas"};
        // "plaatje" and "plaatjes" fill the limit of 2, so "platje" falls off although it stands
        // last in the list.
        QTest::newRow("prefix before sounds") << QStringList{"plaatje", "plaatjes", "platje"} << -1 << QStringList()
                                              << true << 2 << "plaatje" << QStringList{"plaatje", "plaatjes"};
        // A scan from the end meets "kat" last of the four, yet it must come first. One place then
        // remains, and it goes to "kater", the entry nearest the end.
        QTest::newRow("exact beyond the limit of prefixes")
            << QStringList{"kat", "katten", "katje", "kater"} << -1 << QStringList() << false << 2 << "kat"
            << QStringList{"kat", "kater"};
        // Names are offered only for a typed capital.
        QTest::newRow("names left out") << QStringList{"hond", "Honda", "Hondt", "honden"} << -1 << QStringList()
                                        << true << 10 << "hond" << QStringList{"hond", "honden"};
        QTest::newRow("names for a capital") << QStringList{"hond", "Honda", "Hondt"} << -1 << QStringList()
                                             << true << 10 << "Hon" << QStringList{"Hondt", "Honda"};
        // An empty word leaves a line of just the five leading characters.
        QTest::newRow("empty lines skipped") << QStringList{"", "kat", ""} << -1 << QStringList() << false << 5
                                             << "k" << QStringList{"kat"};
    }
    void suggestions()
    {
        QFETCH(QStringList, words);
        QFETCH(int, keyed);
        QFETCH(QStringList, exceptions);
        QFETCH(bool, phonetic);
        QFETCH(int, max);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);

        const QStringList lines = wordLines(words);
        const QStringList keys = keysFor(words, keyed);
        QListWidget list;
        TSpellingNotebook nb(&list, &m_session, m_speech);
        nb.SetLists(&lines, &keys, &exceptions);
        nb.SetPhoneticHelp(phonetic);
        // The limit is changed after the notebook was made; it has to be taken from the session
        // when suggestions are asked for.
        setSettings(max, 1);
        QCOMPARE(nb.Suggestions(typed), expected);
    }

    // The index must give exactly what a plain scan from the end gives, also
    // while the key list is still growing.
    void indexAgreesWithPlainScan()
    {
        // Few and short parts make many words share their first letters or their sound, and the
        // same word turns up more than once. "K" produces names.
        const QStringList parts{"ge", "be", "ver", "kat", "ten", "lijk", "oo", "ig", "en", "s", "ch", "a", "ij", "K"};
        // A fixed seed gives the same words on every run, so a failure can be repeated.
        QRandomGenerator rng(7);
        QStringList words;
        for (int i = 0; i < 3000; ++i) {
            QString w;
            const int n = 1 + rng.bounded(4);
            for (int j = 0; j < n; ++j)
                w += parts[rng.bounded(parts.size())];
            words << w;
        }
        const QStringList lines = wordLines(words);
        // The first 1000 of the 3000 words have a key at the start; the others can be found by
        // their first letters alone.
        QStringList keys = keysFor(words, 1000);
        const QStringList exceptions{"gekat=gekkat"};
        QListWidget list;
        TSpellingNotebook nb(&list, &m_session, m_speech);
        nb.SetLists(&lines, &keys, &exceptions);
        // "kaT" has a capital that is not the first letter, so it does not open the list to names.
        // No part contains an x, so "x" has no word beginning with it.
        const QStringList typed{"g", "ge", "gek", "gekat", "vers", "kaT", "K", "ooch", "beten", "x"};
        // The rounds run with 1000, 2000 and 3000 keys. SetLists is not called again, so the
        // notebook must notice by itself that the key list has grown.
        for (int round = 0; round < 3; ++round) {
            for (const bool phonetic : {true, false}) {
                nb.SetPhoneticHelp(phonetic);
                // 100000 is more than the number of words, so with that limit nothing is cut and
                // the complete order is compared.
                for (const int max : {1, 7, 100000})
                    for (const QString &t : typed) {
                        setSettings(max, 1);
                        QCOMPARE(nb.Suggestions(t), reference(lines, keys, exceptions, phonetic, max, t));
                    }
            }
            // More keys arrive in idle time.
            while (keys.size() < 1000 * (round + 2) && keys.size() < words.size())
                keys << PhoneticKey(words[keys.size()]);
        }
    }

    void updateFromEditor()
    {
        const QStringList lines = wordLines({"kaas", "kat"});
        const QStringList keys = keysFor({"kaas", "kat"});
        const QStringList none;
        QListWidget list;
        QToolButton speak, fonetic;
        TEditor editor;
        TSpellingNotebook nb(&list, &m_session, m_speech);
        nb.SetLists(&lines, &keys, &none);
        nb.SetEditor(&editor);
        nb.SetButtons(&speak, &fonetic);
        // Suggestions start at three letters: "ka" leaves the list empty and the button off, and
        // the next "a" fills it.
        setSettings(10, 3);

        QTest::keyClicks(&editor, "ka");
        QCOMPARE(list.count(), 0);
        QVERIFY(!speak.isEnabled());
        QTest::keyClicks(&editor, "a");
        // "kat" sounds like "kaa" too, after "kaas", which begins with it.
        QCOMPARE(list.count(), 2);
        // The first row becomes current and selected at once, which gives the speak button a word
        // to say.
        QCOMPARE(list.currentItem()->text(), QString("kaas"));
        QCOMPARE(list.item(1)->text(), QString("kat"));
        QVERIFY(list.currentItem()->isSelected());
        QVERIFY(speak.isEnabled());
        // A release with Alt held leaves the list alone.
        editor.clear();
        // The editor is empty by now, so a refill would clear the list. That both rows remain
        // shows that clearing the text and releasing a key with Alt each leave it alone.
        QTest::keyRelease(&editor, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(list.count(), 2);

        // The phonetic help toggle: hint and refill.
        QCOMPARE(fonetic.toolTip(), QString("Extra hulp bij spellingfouten uit"));
        // The hint names what the next click will do, so it says "uit" while the help is on. The
        // click also refills the list from the emptied editor, hence the count of 0.
        fonetic.click();
        QVERIFY(!nb.PhoneticHelp());
        QCOMPARE(fonetic.toolTip(), QString("Extra hulp bij spellingfouten aan"));
        QCOMPARE(list.count(), 0);
    }

    void choose_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor"); // -1 = end
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursorAfter");
        // "ho" is replaced, not completed: the text grows from 10 to 12 characters and the cursor
        // ends behind the new word. One space after the full stop brings the capital.
        QTest::newRow("after full stop and a space") << "De kat. ho" << -1 << "hond" << "De kat. Hond" << 12;
        QTest::newRow("in a sentence") << "De kat ho" << -1 << "hond" << "De kat hond" << 11;
        // With a second space the word is not taken as the start of a sentence and keeps its small
        // letter.
        QTest::newRow("after full stop and two spaces") << "De kat.  ho" << -1 << "hond" << "De kat.  hond" << 13;
        QTest::newRow("start of the text") << "ho" << -1 << "hond" << "Hond" << 4;
        QTest::newRow("after a question mark") << "Wat? ho" << -1 << "hond" << "Wat? Hond" << 9;
        QTest::newRow("start of a paragraph") << "De kat\nho" << -1 << "hond" << "De kat\nHond" << 11;
        // The first letter lies outside a to z and stays small. The cursor counts characters, so
        // it ends at 3.
        QTest::newRow("only a to z capitalised") << "ho" << -1 << QString::fromUtf8("één") << QString::fromUtf8("één") << 3;
        // Position 5 is in the middle of "hxnd". The word from 3 to 7 is replaced as a whole, and
        // the cursor goes to its end.
        QTest::newRow("whole word around the cursor") << "de hxnd is" << 5 << "hond" << "de hond is" << 7;
        // The cursor stands behind the space, so the word before it is meant. The space is kept
        // and the cursor stays behind it, at 8.
        QTest::newRow("word before a typed space") << "de ho " << -1 << "hond" << "de hond " << 8;
    }
    void choose()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QFETCH(int, cursorAfter);
        QListWidget list;
        TEditor editor;
        TSpellingNotebook nb(&list, &m_session, m_speech);
        nb.SetEditor(&editor);
        editor.setPlainText(text);
        QTextCursor c = editor.textCursor();
        c.setPosition(cursor < 0 ? text.size() : cursor);
        // textCursor() returns a copy, so the moved cursor has to be handed back to the editor.
        editor.setTextCursor(c);
        // The entry goes in the second row, so inserting the first row by mistake would be
        // noticed.
        list.addItems({"iets", entry});
        list.setCurrentRow(1);
        emit list.itemDoubleClicked(list.item(1));
        QCOMPARE(editor.toPlainText(), expected);
        QCOMPARE(editor.textCursor().position(), cursorAfter);
    }

    void chooseNeedsSelection()
    {
        QListWidget list;
        TEditor editor;
        TSpellingNotebook nb(&list, &m_session, m_speech);
        nb.SetEditor(&editor);
        editor.setPlainText("ho");
        list.addItem("hond");
        // addItem selects nothing, and without a chosen entry the button must leave the text as it
        // is.
        nb.btWoordenboekClick();
        QCOMPARE(editor.toPlainText(), QString("ho"));
    }

    void speakSuggestion()
    {
        QListWidget list;
        QToolButton speak, fonetic;
        QStringList calls;
        TSpeechRecorder speech;
        // The three callbacks write to one list, so the order between the calls can be checked as
        // well.
        speech.OnAdd = [&](const QString &e) { calls << "add " + e; };
        speech.OnSpeakNext = [&] { calls << "next"; };
        speech.OnStop = [&] { calls << "stop"; };
        TSpellingNotebook nb(&list, &m_session, speech);
        nb.SetButtons(&speak, &fonetic);
        // With an empty list there is no word to speak, and not even the stop call may be made.
        nb.btSpeakWordSpellingSchriftClick();
        QVERIFY(calls.isEmpty());
        list.addItem("kat");
        list.setCurrentRow(0);
        // The list was filled by hand and not by typing, so the button is enabled by hand too;
        // click() does nothing on a disabled button.
        speak.setEnabled(true);
        speak.click();
        QCOMPARE(calls, QStringList({"stop", "add nomarking:kat", "next"}));
    }

    void enlarge()
    {
        QWidget pnHelpWindows;
        pnHelpWindows.resize(200, 400);
        auto *layout = new QVBoxLayout(&pnHelpWindows);
        auto *lbPlaatjes = new QListWidget;
        auto *heading = new QWidget;
        heading->setFixedHeight(30);
        auto *label = new QLabel("Spellingschrift", heading);
        auto *list = new QListWidget;
        layout->addWidget(lbPlaatjes);
        layout->addWidget(heading);
        layout->addWidget(list);
        pnHelpWindows.show();
        TSpellingNotebook nb(list, &m_session, m_speech);
        nb.SetHeading(heading, &pnHelpWindows, lbPlaatjes);
        // The double click lands on the label inside the heading and must count as one on the
        // heading itself.
        QTest::mouseDClick(label, Qt::LeftButton);
        QTRY_COMPARE(lbPlaatjes->height(), 1);
        // The layout follows through the event loop, hence the waiting. The list must become 400 -
        // 60 - 6 = 334 high.
        QTRY_COMPARE(list->height(), 400 - 2 * 30 - 6);
    }

    // In a splitter the picture pane keeps only its heading.
    void enlargeInSplitter()
    {
        QWidget pnHelpWindows;
        pnHelpWindows.resize(200, 400);
        auto *layout = new QVBoxLayout(&pnHelpWindows);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *splitter = new QSplitter(Qt::Vertical);
        layout->addWidget(splitter);
        auto *spellBox = new QWidget;
        auto *sv = new QVBoxLayout(spellBox);
        sv->setContentsMargins(0, 0, 0, 0);
        auto *heading = new QLabel("Spellingschrift");
        heading->setFixedHeight(30);
        auto *list = new QListWidget;
        sv->addWidget(heading);
        sv->addWidget(list);
        auto *picBox = new QWidget;
        auto *pv = new QVBoxLayout(picBox);
        pv->setContentsMargins(0, 0, 0, 0);
        auto *picHeading = new QLabel("Plaatjes");
        picHeading->setFixedHeight(30);
        auto *lbPlaatjes = new QListWidget;
        pv->addWidget(picHeading);
        pv->addWidget(lbPlaatjes);
        splitter->addWidget(spellBox);
        splitter->addWidget(picBox);
        pnHelpWindows.show();
        // The panes must have their normal heights first; otherwise a height of 1 later on would
        // not show that anything shrank.
        QTRY_VERIFY(lbPlaatjes->height() > 50);
        TSpellingNotebook nb(list, &m_session, m_speech);
        nb.SetHeading(heading, &pnHelpWindows, lbPlaatjes);
        QTest::mouseDClick(heading, Qt::LeftButton);
        QTRY_COMPARE(lbPlaatjes->height(), 1);
        QVERIFY(picHeading->isVisible());
        // Two headings of 30 and the 1 pixel of the picture list leave 339 of the 400, less the
        // splitter handle.
        QVERIFY(list->height() > 300);
        QCOMPARE(list->maximumHeight(), QWIDGETSIZE_MAX); // not fixed: the splitter can give it back
    }
};

QTEST_MAIN(TestSpellingNotebook)
#include "tst_spellingnotebook.moc"
