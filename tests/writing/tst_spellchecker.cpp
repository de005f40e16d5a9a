/*
 * Runs a spell checker on an editor and reads back the marks, the popup and the messages that
 * result. The test functions share one session, and those that need a checker build their own
 * installation, editor and checker. Loading and checking go on while the event loop runs, so most
 * tests go through SETTLE before they look at marks. Trimming the popup is tested apart, on
 * hand-made menus.
 */
#include "core/session.h"
#include "support/messagerecorder.h"
#include "platform/editor.h"
#include "support/fixture.h"
#include "writing/spellchecker.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// The words drawn with the wavy underline, in document order.
QStringList markedWords(const QTextDocument *doc)
{
    // Reads the formats laid over each block's layout, not the character formats of the text.
    // Range starts count from the beginning of the block, so they index b.text() directly.
    QStringList words;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << b.text().mid(r.start, r.length);
    return words;
}

// The menu has no parent, so the caller must delete it. The caption "-" gives a separator, and
// "'-'" gives a real action whose text is a dash; trimming has to stop at either one.
QMenu *menuWith(const QStringList &captions)
{
    auto *menu = new QMenu;
    for (const QString &c : captions) {
        if (c == "-")
            menu->addSeparator();
        else if (c == "'-'")
            menu->addAction("-"); // an item whose caption is a dash
        else
            menu->addAction(c);
    }
    return menu;
}

// Captions of the menu's items; a separator line reads "-".
QStringList captions(const QMenu *menu)
{
    // A separator and an action captioned "-" read the same here, so a result cannot tell which of
    // the two was left.
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

// Waits until the dictionary is loaded and every word is checked.
#define SETTLE(sc)                                                                                 \
    do {                                                                                           \
        QTRY_VERIFY_WITH_TIMEOUT((sc).IsReady() || !(sc).ErrorText().isEmpty(), 60000);            \
        QVERIFY2((sc).IsReady(), qPrintable((sc).ErrorText()));                                    \
        QTRY_VERIFY_WITH_TIMEOUT((sc).IsIdle(), 10000);                                            \
    } while (false)

class TestSpellChecker : public QObject
{
    Q_OBJECT

private:
    TSession m_session;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip every test function, so an absent
        // dictionary gives one plain message instead of a timeout in each test.
        if (!QFileInfo::exists(TSpellChecker::DefaultDictionary()))
            QFAIL("The Dutch hunspell dictionary (hunspell-nl) is not installed.");
    }

    void marksUnknownWords()
    {
        TestInstallation inst;
        TEditor editor;
        TestMessages messages;
        TSpellChecker sc(&editor, &m_session);
        // The third line holds forms that must stay unmarked: apostrophes, a hyphen, a word with a
        // digit and a name.
        editor.setPlainText("De kat zit op de mat.\nIk heb een hnod en een vsi.\n"
                            "Zo'n auto's e-mail groep8 Amsterdam.");
        editor.document()->setModified(false);
        SETTLE(sc);
        QCOMPARE(markedWords(editor.document()), QStringList({"hnod", "vsi"}));
        // Marks are drawn over the text, not stored in it.
        QVERIFY(!editor.document()->isModified());
        QVERIFY(!editor.document()->toHtml().contains("spellcheck", Qt::CaseInsensitive));
        // Walks the stored fragments, which markedWords does not look at. An underline found here
        // would be part of the text itself and could be saved with it.
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                QCOMPARE(it.fragment().charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
    }

    void typingMarksTheChangedParagraph()
    {
        TestInstallation inst;
        TEditor editor;
        TSpellChecker sc(&editor, &m_session);
        // Without a loaded dictionary the missing mark further down would prove nothing.
        SETTLE(sc);
        QTest::keyClicks(&editor, "ik zie een vsi");
        // The word being typed is not marked yet.
        QTRY_VERIFY(sc.IsIdle());
        QVERIFY(markedWords(editor.document()).isEmpty());
        // Moving the cursor out of "vsi" is what ends the typing of it; the text itself does not
        // change.
        QTest::keyClick(&editor, Qt::Key_Home);
        QTRY_COMPARE(markedWords(editor.document()), QStringList({"vsi"}));
        QTest::keyClick(&editor, Qt::Key_End);
        QTest::keyClick(&editor, Qt::Key_Return);
        // The space after "hnod" ends the word, so this time the mark comes without moving the
        // cursor away.
        QTest::keyClicks(&editor, "de hnod ");
        QTRY_COMPARE(markedWords(editor.document()), QStringList({"vsi", "hnod"}));
        // Mending the word takes its mark away.
        QTextCursor c = editor.textCursor();
        // The first line and its break take 15 positions, so the end is 23. PreviousWord goes to
        // 18, the start of "hnod", and EndOfWord selects up to 22, leaving the space in place.
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::PreviousWord, QTextCursor::MoveAnchor, 1);
        c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        c.insertText("hond");
        QTRY_COMPARE(markedWords(editor.document()), QStringList({"vsi"}));
    }

    void popupOffersSuggestions()
    {
        TestInstallation inst;
        TEditor editor;
        editor.resize(600, 400);
        TSpellChecker sc(&editor, &m_session);
        editor.setPlainText("de hnod blaft");
        SETTLE(sc);
        QTextCursor at(editor.document());
        // Position 5 lies between the n and the o of "hnod", well inside the word.
        at.setPosition(5);
        const QPoint pos = editor.cursorRect(at).center();
        std::unique_ptr<QMenu> menu(sc.CreatePopup(pos));
        QVERIFY(menu);
        const QStringList items = captions(menu.get());
        QVERIFY(items.contains("hond"));
        // The number of suggestions depends on the dictionary, so just the last two entries are
        // compared in full.
        QCOMPARE(items.mid(items.size() - 2), QStringList({"-", "Alles negeren"}));
        for (QAction *a : menu->actions())
            if (a->text() == "hond")
                a->trigger();
        QCOMPARE(editor.toPlainText(), QString("de hond blaft"));

        // A correct word has no popup of its own.
        at.setPosition(1);
        // Position 1 is inside "de". Null tells the caller that there is nothing to show for this
        // word.
        QVERIFY(!sc.CreatePopup(editor.cursorRect(at).center()));
    }

    void ignoreAll()
    {
        TestInstallation inst;
        TEditor editor;
        TSpellChecker sc(&editor, &m_session);
        editor.setPlainText("Taveno hnod");
        SETTLE(sc);
        // Asks about "hnod" alone, so it does not matter whether the dictionary knows "Taveno".
        QVERIFY(markedWords(editor.document()).contains("hnod"));
        sc.IgnoreWord("hnod");
        // There is no waiting here: the mark must be gone by the time IgnoreWord returns.
        QVERIFY(!markedWords(editor.document()).contains("hnod"));
    }

    void trimPopup_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("cardEditMode");
        QTest::addColumn<QStringList>("remaining");
        // For a pupil the menu is cut at the marker, marker included: from these four items the
        // two suggestions remain. Card edit mode leaves the menu as it was.
        const QStringList full{"hond", "hoed", "-", "Alles negeren"};
        QTest::newRow("pupil") << full << false << QStringList{"hond", "hoed"};
        QTest::newRow("card edit mode keeps all") << full << true << full;
        QTest::newRow("no suggestions") << QStringList{"-", "Alles negeren"} << false << QStringList();
        QTest::newRow("dash caption") << QStringList{"hond", "'-'", "x"} << false << QStringList{"hond"};
        QTest::newRow("dots item") << QStringList{"hond", "...", "x"} << false << QStringList{"hond"};
        // The dots are the last of two items and stay. In the row above, "x" follows them, so they
        // are tested and both go.
        QTest::newRow("last item is not tested") << QStringList{"hond", "..."} << false
                                                 << QStringList{"hond", "..."};
    }
    void trimPopup()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, cardEditMode);
        QFETCH(QStringList, remaining);
        std::unique_ptr<QMenu> menu(menuWith(items));
        // The return value says whether anything is left to show. With just a separator and "Alles
        // negeren" the menu ends up empty and the result is false.
        QCOMPARE(TSpellChecker::DoAfterCreatePopup(menu.get(), cardEditMode), !remaining.isEmpty());
        QCOMPARE(captions(menu.get()), remaining);
    }

    void rightClickWithoutSuggestions()
    {
        TestInstallation inst;
        TEditor editor;
        editor.resize(600, 400);
        TestMessages messages;
        TSpellChecker sc(&editor, &m_session);
        editor.setPlainText("de qxzqxwqzqx");
        SETTLE(sc);
        // The rest of the test depends on this: with a suggestion for the word there would be a
        // menu to show instead of a message.
        QVERIFY(sc.Suggest("qxzqxwqzqx").isEmpty());

        QTextCursor at(editor.document());
        at.setPosition(6);
        const QPoint pos = editor.cursorRect(at).center();
        // A text edit gets its context menu events through the viewport, and cursorRect gives
        // viewport coordinates, so pos fits both without conversion.
        QContextMenuEvent onWord(QContextMenuEvent::Mouse, pos, editor.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(editor.viewport(), &onWord);
        QVERIFY(onWord.isAccepted());
        QCOMPARE(messages.log, QStringList({"zeg: Spelling: Ik herken dit woord niet."}));
    }

    void missingDictionary()
    {
        TestInstallation inst;
        TEditor editor;
        TestMessages messages;
        QStringList &errors = messages.log;
        TSpellChecker sc(&editor, &m_session);
        // A failed load returns false, leaves the checker not ready and reports exactly one
        // message.
        QVERIFY(!sc.LoadDictionaryNow(inst.path("geen/nl.aff")));
        QVERIFY(!sc.IsReady());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains("woordenboek"));
        editor.setPlainText("hnod");
        QVERIFY(markedWords(editor.document()).isEmpty());
        // A broken dictionary file is reported too.
        inst.writeText("kapot/nl.aff", {"SET UTF-8"});
        // The affix file has a valid line but the word list is empty, so this load must fail on
        // the contents and not on an absent file.
        inst.writeBytes("kapot/nl.dic", "");
        errors.clear();
        QVERIFY(!sc.LoadDictionaryNow(inst.path("kapot/nl.aff")));
        QCOMPARE(errors.size(), 1);
        QVERIFY(markedWords(editor.document()).isEmpty());
    }
};

QTEST_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
