/*
 * Checks the queue that hands texts to the speech engine one at a time and marks the sounding word
 * in an editor. The engine is a fake that the test plays by hand: open(), step() and close() stand
 * for the start, the next word and the end of a text, and said() gives the texts received. The
 * queue reacts through the event loop, so checks after such a call wait with the QTRY macros. The
 * fake and the session are shared by all tests; init() clears the first and gives the second fresh
 * settings, while editors and queues are made anew in each test.
 */
#include "core/session.h"
#include "writing/speechengine.h"
#include "writing/speechqueue.h"

#include "fakesnrtts.h"

#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Asks the queue and not the editor, whose extra selections can include those of others. Gives an
// empty string when nothing is marked.
QString markedText(const TSpeechQueue &q)
{
    const auto sel = q.Marking();
    return sel.isEmpty() ? QString() : sel.first().cursor.selectedText();
}

// The parentheses of the call keep the commas of the list inside one macro argument, which bare
// braces in QCOMPARE would not do.
QList<QByteArray> bytes(std::initializer_list<const char *> list)
{
    QList<QByteArray> out;
    for (const char *s : list)
        out << QByteArray(s);
    return out;
}

// textCursor() gives a copy, so moving it has no effect on the editor until it is set back.
void setCaret(QTextEdit &editor, int pos)
{
    QTextCursor c = editor.textCursor();
    c.setPosition(pos);
    editor.setTextCursor(c);
}

} // namespace

class TestSpeechQueue : public QObject
{
    Q_OBJECT
private slots:
    // Loaded once for the whole run. A test that unloads the engine has to load it again, or the
    // check in init() fails for the tests after it.
    void initTestCase()
    {
        QVERIFY(m_fake.isValid());
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));
    }

    void init()
    {
        m_fake.reset();
        // A fresh settings object also undoes what an earlier test switched on, such as
        // SpeakRightMouse.
        TPupilSettings settings;
        settings.UseVoice = true;
        m_session.SetSettings(settings);
        QVERIFY(SpeechEngineAvailable());
    }

    // The prefix "nomarking:" is not spoken. Of the five entries added, the empty one and the one
    // with only white space disappear, so three texts are heard.
    void entriesWaitForTheEndAndEmptyOnesAreDropped()
    {
        QTextEdit editor;
        TSpeechQueue q(&editor, &m_session);
        q.Add("nomarking:een");
        q.SpeakNext();
        q.Add("nomarking:");
        q.Add("nomarking: \r\n ");
        q.Add("nomarking:twee@13drie");
        q.Add("nomarking:" + QString(30000, u'a'));
        // The first text has not ended, so this call must not hand over a second one.
        q.SpeakNext();
        QCOMPARE(m_fake.said(), bytes({"een"}));
        QVERIFY(q.SpeechBusy);

        m_fake.open();
        m_fake.close();
        QTRY_COMPARE(m_fake.said().size(), 2);
        // The code @13 in an entry is spoken as a line break, CR and LF.
        QCOMPARE(m_fake.said().last(), QByteArray("twee\r\ndrie"));
        // The end of a text makes the queue send the next by itself; no further SpeakNext is
        // needed.
        m_fake.close();
        QTRY_COMPARE(m_fake.said().size(), 3);
        // A long text is cut: of the 30000 characters 25500 are passed on.
        QCOMPARE(m_fake.said().last(), QByteArray(25500, 'a'));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
        QVERIFY(q.SpeechQueue.isEmpty());

        // Nothing left to say never reaches the engine nor blocks the queue.
        q.Add("nomarking:");
        q.SpeakNext();
        QVERIFY(!q.SpeechBusy);
        QCOMPARE(m_fake.said().size(), 3);
    }

    void wholeTextIsMarkedWordByWordWithoutChangingTheDocument()
    {
        QTextEdit editor;
        TSpeechQueue q(&editor, &m_session);
        QTextCursor c(editor.document());
        c.insertText("Dit is een ");
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        c.insertText("kat", underlined);
        c.insertText(". En een hond!", QTextCharFormat());
        c.insertBlock();
        c.insertText("Klaar");
        // The state before speaking is kept here: not modified, this HTML and this number of undo
        // steps. Marking a word by changing its format would alter them, so they are compared
        // again at the end.
        editor.document()->setModified(false);
        const QString html = editor.document()->toHtml();
        const int undoSteps = editor.document()->availableUndoSteps();
        setCaret(editor, 5);
        QSignalSpy marks(&q, &TSpeechQueue::markingChanged);

        q.Tekst1Click();
        // A paragraph break is handed over as one line feed, which keeps positions in the spoken
        // text equal to positions in the document.
        QCOMPARE(m_fake.said(), bytes({"Dit is een kat. En een hond!\nKlaar"}));
        // While the text sounds the insertion point is hidden by a width of 0 and moved from 5 to
        // the start.
        QCOMPARE(editor.cursorWidth(), 0);
        QCOMPARE(editor.textCursor().position(), 0);
        m_fake.open();
        // Waits for each mark before the next step, so no word can be passed over unseen. The
        // marks hold bare words: "kat" without its full stop, "hond" without its exclamation mark.
        for (const char *word : {"Dit", "is", "een", "kat", "En", "een", "hond", "Klaar"}) {
            m_fake.step();
            QTRY_COMPARE(markedText(q), QString(word));
            QCOMPARE(editor.extraSelections().size(), 1);
        }
        // The first paragraph takes 28 characters and the break one more, so "Klaar" begins at 29.
        QCOMPARE(q.MarkStart, 29);
        QCOMPARE(q.MarkLength, 5);
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
        QVERIFY(q.Marking().isEmpty());
        QVERIFY(editor.extraSelections().isEmpty());
        // At least one signal for each of the eight words and one for clearing the last mark.
        QVERIFY(marks.count() >= 9);
        // Nothing typed yet: back where the text began to sound.
        QCOMPARE(editor.textCursor().position(), 0);
        QVERIFY(editor.cursorWidth() > 0);
        QCOMPARE(editor.document()->toHtml(), html);
        QVERIFY(!editor.document()->isModified());
        QCOMPARE(editor.document()->availableUndoSteps(), undoSteps);
    }

    void afterTypingTheInsertionPointStaysAfterTheLastMarkedWord()
    {
        QTextEdit editor;
        editor.setPlainText("Een twee drie vier.");
        TSpeechQueue q(&editor, &m_session);
        QVERIFY(!q.EditorTyped);
        // An arrow key already counts as typing, though it changes no text.
        QTest::keyClick(&editor, Qt::Key_Right);
        QVERIFY(q.EditorTyped);
        q.Tekst1Click();
        m_fake.open();
        for (int i = 0; i < 3; ++i)
            m_fake.step();
        QTRY_COMPARE(markedText(q), QString("drie"));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
        // "drie" runs from 9 to 13, so the insertion point stays at 13. In an editor not yet typed
        // in it would go back to 0.
        QCOMPARE(editor.textCursor().position(), 13);
    }

    // The editor has a single list of extra selections. The queue must add its mark to the list
    // and later take out only its own, or the spelling mark on "scrijf", 3 to 9, would be lost.
    void otherExtraSelectionsAreKept()
    {
        QTextEdit editor;
        editor.setPlainText("Ik scrijf.");
        QTextEdit::ExtraSelection spelling;
        spelling.cursor = QTextCursor(editor.document());
        spelling.cursor.setPosition(3);
        spelling.cursor.setPosition(9, QTextCursor::KeepAnchor);
        spelling.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        editor.setExtraSelections({spelling});
        TSpeechQueue q(&editor, &m_session);
        q.Tekst1Click();
        m_fake.open();
        m_fake.step();
        QTRY_COMPARE(editor.extraSelections().size(), 2);
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
        QCOMPARE(editor.extraSelections().size(), 1);
        QCOMPARE(editor.extraSelections().first().format.underlineStyle(), QTextCharFormat::WaveUnderline);
    }

    void stopEndsAtTheEndNotificationAndLaterTextsFollow()
    {
        QTextEdit editor;
        editor.setPlainText("Een lange tekst. Nog meer.");
        TSpeechQueue q(&editor, &m_session);
        q.Tekst1Click();
        m_fake.open();
        m_fake.step();
        QTRY_COMPARE(markedText(q), QString("Een"));
        // From here the fake answers a stop with an end notification, so the test calls no close()
        // itself.
        m_fake.setStopPostsClose(true);
        q.Stop1Click();
        QVERIFY(q.SpeechQueue.isEmpty());
        QVERIFY(m_fake.calls().contains("Stop"));
        // Asked after the stop but before its end: spoken after the end.
        q.Add("nomarking:daarna");
        q.SpeakNext();
        // The queue is empty but the engine's end has not been delivered, so the new text must
        // still wait. The next line runs the event loop, which brings the end.
        QCOMPARE(m_fake.said().size(), 1);
        QTRY_COMPARE(m_fake.said().size(), 2);
        QCOMPARE(m_fake.said().last(), QByteArray("daarna"));
        QVERIFY(q.Marking().isEmpty());
        QCOMPARE(editor.textCursor().position(), 0);
    }

    void voiceSwitchOffSpeaksNothing()
    {
        QTextEdit editor;
        editor.setPlainText("Hallo allemaal.");
        m_session.SetUseVoice(false);
        TSpeechQueue q(&editor, &m_session);
        q.Add("nomarking:kat");
        q.SpeakNext();
        q.Tekst1Click();
        QVERIFY(m_fake.said().isEmpty());
        // With the voice off, entries are thrown away and not saved up: after switching it on only
        // "hond" is heard, not "kat".
        QVERIFY(q.SpeechQueue.isEmpty());
        QVERIFY(!q.SpeechBusy);
        // The command for the whole text must not leave the insertion point hidden when nothing is
        // going to sound.
        QVERIFY(editor.cursorWidth() > 0);

        m_session.SetUseVoice(true);
        q.Add("nomarking:hond");
        q.SpeakNext();
        QCOMPARE(m_fake.said(), bytes({"hond"}));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
    }

    void wholeTextAskedWhileAWordSoundsFollowsIt()
    {
        QTextEdit editor;
        editor.setPlainText("Mijn kat.");
        TSpeechQueue q(&editor, &m_session);
        q.Add("nomarking:woord");
        q.SpeakNext();
        m_fake.open();
        // The command waits its turn behind the word and does not break it off.
        q.Tekst1Click();
        QCOMPARE(m_fake.said(), bytes({"woord"}));
        m_fake.close();
        QTRY_COMPARE(m_fake.said(), bytes({"woord", "Mijn kat."}));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
    }

    void sentenceAtTheInsertionPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("sentence");
        // The start is the place right after the previous terminator, so the space that follows it
        // is included. In the text of two sentences the full stop is at 10 and the second start is
        // 11, although "Ik" begins at 12.
        QTest::addColumn<int>("start");
        const QString two = "Ik ben Sam. Ik ben acht.";
        QTest::newRow("first sentence") << two << 3 << "Ik ben Sam" << 0;
        QTest::newRow("at the start") << two << 0 << "Ik ben Sam" << 0;
        // Right before the full stop, position 10 already belongs to the next sentence.
        QTest::newRow("just before the full stop") << two << 10 << "Ik ben acht" << 11;
        QTest::newRow("in the second") << two << 15 << "Ik ben acht" << 11;
        // Nothing follows the last full stop: the sentence is empty and the start equals the
        // length of the text, 24.
        QTest::newRow("after the last full stop") << two << 24 << "" << 24;
        // The "?" at 3 and the "!" at 4 end one sentence together, so the next starts at 5.
        QTest::newRow("runs of terminators") << "Wat?! Ja" << 7 << "Ja" << 5;
        QTest::newRow("paragraphs do not end it") << "Eerste regel\nTweede regel." << 15
                                                  << "Eerste regel\nTweede regel" << 0;
    }

    void sentenceAtTheInsertionPoint()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(QString, sentence);
        QFETCH(int, start);
        QTextEdit editor;
        editor.setPlainText(text);
        setCaret(editor, pos);
        TSpeechQueue q(&editor, &m_session);

        q.Dezezin1Click();
        const QList<QByteArray> expected = sentence.isEmpty() ? QList<QByteArray>{}
                                                              : QList<QByteArray>{sentence.toLatin1()};
        QCOMPARE(m_fake.said(), expected);
        // Speaking one sentence leaves the insertion point alone; the second half of the test
        // relies on it still being at pos.
        QCOMPARE(editor.textCursor().position(), pos);
        // A row with an empty sentence never made the queue busy, so there is no end to give.
        if (q.SpeechBusy) {
            m_fake.close();
            QTRY_VERIFY(!q.SpeechBusy);
        }

        // "Vanaf hier" speaks from the same sentence start to the end, marked from there.
        m_fake.reset();
        q.Vanafhier1Click();
        if (start >= text.size()) {
            QVERIFY(m_fake.said().isEmpty());
            QVERIFY(!q.SpeechBusy);
            return;
        }
        // Unlike the single sentence, this text is not trimmed: from start 11 it is " Ik ben
        // acht." with its leading space.
        QCOMPARE(m_fake.said(), QList<QByteArray>{text.mid(start).toLatin1()});
        m_fake.open();
        m_fake.step();
        QTRY_VERIFY(q.MarkLength > 0);
        // MarkStart counts from the beginning of the document and not of the spoken part. For
        // start 11 the first word is marked at 12.
        QVERIFY(q.MarkStart >= start);
        QCOMPARE(markedText(q), text.mid(start).split(' ', Qt::SkipEmptyParts).first().split('\n').first());
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
        QCOMPARE(editor.textCursor().position(), start);
    }

    void wordCommandAndRightButtonFollowTheSetting()
    {
        QTextEdit editor;
        editor.resize(400, 200);
        editor.setPlainText("de kat  en de hond");
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        TSpeechQueue q(&editor, &m_session);
        // cursorRect is in viewport coordinates and its centre lies on the left edge of the
        // character, so one pixel to the right falls inside it. The click therefore goes to the
        // viewport.
        const auto pointAt = [&](int pos) {
            QTextCursor c(editor.document());
            c.setPosition(pos);
            return editor.cursorRect(c).center() + QPoint(1, 0);
        };
        setCaret(editor, 4);
        // The setting is off in fresh settings and governs the menu command as well as the right
        // button, so both stay silent.
        q.Ditwoord1Click();
        QTest::mouseClick(editor.viewport(), Qt::RightButton, {}, pointAt(15));
        QVERIFY(m_fake.said().isEmpty());

        TPupilSettings settings = m_session.Settings();
        settings.SpeakRightMouse = true;
        // The queue exists already and must notice the change in the session.
        m_session.SetSettings(settings);
        q.Ditwoord1Click();
        QCOMPARE(m_fake.said(), bytes({"kat"}));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);

        QTest::mouseClick(editor.viewport(), Qt::RightButton, {}, pointAt(15));
        QCOMPARE(m_fake.said(), bytes({"kat", "hond"}));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);

        // Between two spaces there is no word: nothing, and nothing blocks.
        setCaret(editor, 7);
        q.Ditwoord1Click();
        QVERIFY(!q.SpeechBusy);
        QCOMPARE(m_fake.said().size(), 2);
        // A word spoken afterwards shows that the empty request left the queue working.
        q.Add("nomarking:later");
        q.SpeakNext();
        QCOMPARE(m_fake.said().last(), QByteArray("later"));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
    }

    void wordsSpokenSeparately()
    {
        QTextEdit editor;
        TSpeechQueue q(&editor, &m_session);
        q.QueueWordsSeparately("Een zee-leeuw, twee!");
        q.SpeakNext();
        // Four words need three ends to bring out the last one. The hyphen separates words just as
        // spaces and commas do, so "zee-leeuw" gives two.
        for (int i = 0; i < 3; ++i)
            m_fake.close();
        QTRY_COMPARE(m_fake.said(), bytes({"Een", "zee", "leeuw", "twee"}));
        m_fake.close();
        QTRY_VERIFY(!q.SpeechBusy);
    }

    void emptyEditorAndNoEngineLeaveNothingWaiting()
    {
        QTextEdit editor;
        TSpeechQueue q(&editor, &m_session);
        q.Tekst1Click();
        q.Vanafhier1Click();
        q.Dezezin1Click();
        QVERIFY(m_fake.said().isEmpty());
        QVERIFY(q.SpeechQueue.isEmpty());

        // Without an engine the entries must be dropped, since no end notification would ever come
        // to release them.
        SpeechEngineUnload();
        editor.setPlainText("Zonder stem.");
        q.Tekst1Click();
        q.Add("nomarking:kat");
        q.SpeakNext();
        QVERIFY(!q.SpeechBusy);
        QVERIFY(q.SpeechQueue.isEmpty());
        QVERIFY(editor.cursorWidth() > 0);
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));
    }

private:
    FakeSpeechModule m_fake;
    // The queues hold a pointer to this session; as a member it outlives the local queues.
    TSession m_session;
};

QTEST_MAIN(TestSpeechQueue)
#include "tst_speechqueue.moc"
