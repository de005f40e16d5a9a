/*
 * Tests the small speech window, the choice of its place and the two switch buttons tied to the
 * session. A fake speech module is loaded once as the engine and records the calls that reach it.
 * Buttons work through the speech queue and sliders set the engine, so both can be checked in that
 * record, which has to be reset before a part that compares it.
 */
#include "core/session.h"
#include "writing/speechengine.h"
#include "writing/speechqueue.h"
#include "writing/spraakform.h"
#include "writing/voiceswitch.h"

#include "fakesnrtts.h"

#include <QSlider>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

class TestSpraakForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_fake.isValid());
        // From here on the engine calls of the whole run end up in the fake module, so no sound or
        // real voice is needed.
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));
    }

    void buttonsSpeakAndSlidersSetTheEngine()
    {
        m_fake.reset();
        QWidget main;
        auto *bar = new QWidget(&main);
        bar->setGeometry(0, 0, 400, 40);
        auto *button = new QToolButton(bar);
        button->setGeometry(200, 2, 36, 36);
        auto *editor = new QTextEdit(&main);
        editor->setGeometry(0, 40, 400, 320);
        main.resize(400, 360);
        main.show();
        // The window must be exposed and active before the focus checks below, since a widget in
        // an inactive window does not have the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        TSession session;
        TPupilSettings settings;
        settings.UseVoice = true;
        settings.SpeakRightMouse = true;
        session.SetSettings(settings);
        TSpeechQueue q(editor, &session);
        TSpraakForm form(&q, editor);
        QCOMPARE(form.windowTitle(), QString("Spraak"));
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        const QStringList hints = {form.btSpeakText->toolTip(), form.btSpeakWord->toolTip(),
                                   form.btSpeakSentence->toolTip(), form.btSpeakFromHere->toolTip(),
                                   form.btStopSpeech->toolTip()};
        QCOMPARE(hints, QStringList({"Tekst", "Woord", "Zin", "Vanaf hier", "Stop"}));

        // Set before the window is shown: the sliders have to take over the engine's values when
        // it opens.
        SNR_SetVolume(6);
        SNR_SetTempo(2);
        form.ShowUnder(button, bar);
        QVERIFY(form.isVisible());
        // Showing the window must leave the keyboard with the editor, so that the pupil can go on
        // typing.
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(form.tbVolume->value(), 6);
        QCOMPARE(form.tbTempo->value(), 2);
        // Not over the first lines of the page nor over the insertion point.
        const QRect firstLines(editor->mapToGlobal(QPoint(0, 0)), QSize(400, 60));
        // The strip is the top 60 pixels of the editor, in global coordinates like the window's
        // frame.
        QVERIFY(!form.frameGeometry().intersects(firstLines));
        QVERIFY(QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()).contains(form.frameGeometry()));

        // Its hints show although it is never the active window: Qt shows
        // hints in an inactive window only with this attribute. (The
        // offscreen platform raises no hints at all, so the hint itself is
        // seen in the running program.)
        QVERIFY(form.testAttribute(Qt::WA_AlwaysShowToolTips));

        // Drops the calls made while opening, so the comparison below sees one engine call for
        // each slider change and no others.
        m_fake.reset();
        form.tbVolume->setValue(9);
        form.tbTempo->setValue(4);
        QCOMPARE(m_fake.calls(), QList<QByteArray>({"SetVolume 9", "SetTempo 4"}));
        QTRY_VERIFY(editor->hasFocus());

        // Empty editor: the four speaking buttons do nothing.
        QTest::mouseClick(form.btSpeakText, Qt::LeftButton);
        QVERIFY(m_fake.said().isEmpty());
        editor->setPlainText("Hoi daar.");
        QTest::mouseClick(form.btSpeakText, Qt::LeftButton);
        QCOMPARE(m_fake.said(), QList<QByteArray>{"Hoi daar."});
        m_fake.open();
        QTest::mouseClick(form.btStopSpeech, Qt::LeftButton);
        // Stopping is not finished when the click returns; the busy flag goes down later, through
        // the event loop.
        QTRY_VERIFY(!q.SpeechBusy);
        QTRY_VERIFY(editor->hasFocus());
    }

    // Beside the page when the desk has room; otherwise a lower corner away
    // from the insertion point; the upper right only when both hold it.
    void placeAwayFromText_data()
    {
        QTest::addColumn<QRect>("cursor");
        QTest::addColumn<int>("textLeft");
        QTest::addColumn<int>("textRight");
        QTest::addColumn<QPoint>("expected");
        const QRect top(20, 110, 2, 18), lowRight(900, 560, 2, 18);
        // The window is 230 by 150 and keeps 6 pixels from the text and the edges. Right of the
        // text it starts at 700 + 6 = 706, and its top is 100 + 6 = 106.
        QTest::newRow("desk at the right") << top << 200 << 700 << QPoint(706, 106);
        // At the right just 50 pixels are left, so it goes to the other side: 300 - 230 - 6 = 64.
        QTest::newRow("desk at the left") << top << 300 << 950 << QPoint(64, 106);
        // Neither side has room, so it covers the page in the lower right corner: 1000 - 230 - 6 =
        // 764 and 600 - 150 - 6 = 444.
        QTest::newRow("no desk: lower right") << top << 10 << 990 << QPoint(764, 444);
        QTest::newRow("cursor there: lower left") << lowRight << 10 << 990 << QPoint(6, 444);
        // This cursor rectangle runs from 20 to 980 along the bottom and touches both lower
        // places.
        QTest::newRow("both lower corners: upper right") << QRect(20, 560, 960, 18) << 10 << 990 << QPoint(764, 106);
    }
    void placeAwayFromText()
    {
        QFETCH(QRect, cursor);
        QFETCH(int, textLeft);
        QFETCH(int, textRight);
        QFETCH(QPoint, expected);
        const QRect editorArea(0, 100, 1000, 500);
        QCOMPARE(TSpraakForm::ChoosePlace(QSize(230, 150), editorArea, textLeft, textRight, cursor,
                                          QRect(0, 0, 1280, 800)),
                 expected);
    }

    // The switches show the session's settings and change them; a change
    // made elsewhere (a login) shows on the buttons.
    void switchesFollowTheSession()
    {
        TSession session;
        QToolButton btUseVoice, btInsertImages;
        BindSwitches(&session, &btUseVoice, &btInsertImages);
        QCOMPARE(btUseVoice.toolTip(), QString("De woorden die ik schrijf uitspreken"));
        QCOMPARE(btInsertImages.toolTip(), QString("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
        // Kept from the off state, to show that the picture changes with the switch and comes back
        // afterwards.
        const QImage offPicture = btUseVoice.icon().pixmap(32).toImage();

        btUseVoice.click();
        QVERIFY(session.UseVoice());
        QCOMPARE(btUseVoice.toolTip(), QString("De woorden die ik schrijf NIET uitspreken"));
        QVERIFY(btUseVoice.icon().pixmap(32).toImage() != offPicture);
        btInsertImages.click();
        QVERIFY(session.InsertImages());
        QCOMPARE(btInsertImages.toolTip(), QString("Voeg NIET automatisch plaatjes in van de woorden die ik schrijf"));

        // Replaces the settings without touching the buttons, as a login would. Both switches are
        // off in a new record, so hints and picture must return to the off state.
        session.SetSettings(TPupilSettings::NewRecord());
        QCOMPARE(btUseVoice.toolTip(), QString("De woorden die ik schrijf uitspreken"));
        QCOMPARE(btInsertImages.toolTip(), QString("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
        QCOMPARE(btUseVoice.icon().pixmap(32).toImage(), offPicture);
    }

private:
    // Shared by the tests of this class, because the engine is loaded from it once, in
    // initTestCase.
    FakeSpeechModule m_fake;
};

QTEST_MAIN(TestSpraakForm)
#include "tst_spraakform.moc"
