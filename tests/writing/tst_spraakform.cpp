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
        editor->setGeometry(0, 40, 400, 200);
        main.resize(400, 240);
        main.show();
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

        SNR_SetVolume(6);
        SNR_SetTempo(2);
        form.ShowUnder(button, bar);
        QVERIFY(form.isVisible());
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(form.tbVolume->value(), 6);
        QCOMPARE(form.tbTempo->value(), 2);
        const int centre = button->mapToGlobal(QPoint(18, 0)).x();
        QVERIFY(qAbs(form.frameGeometry().center().x() - centre) <= 1);
        QVERIFY(form.frameGeometry().top() >= bar->mapToGlobal(QPoint(0, 40)).y());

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
        QTRY_VERIFY(!q.SpeechBusy);
        QTRY_VERIFY(editor->hasFocus());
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
        const QImage offPicture = btUseVoice.icon().pixmap(32).toImage();

        btUseVoice.click();
        QVERIFY(session.UseVoice());
        QCOMPARE(btUseVoice.toolTip(), QString("De woorden die ik schrijf NIET uitspreken"));
        QVERIFY(btUseVoice.icon().pixmap(32).toImage() != offPicture);
        btInsertImages.click();
        QVERIFY(session.InsertImages());
        QCOMPARE(btInsertImages.toolTip(), QString("Voeg NIET automatisch plaatjes in van de woorden die ik schrijf"));

        session.SetSettings(TPupilSettings::NewRecord());
        QCOMPARE(btUseVoice.toolTip(), QString("De woorden die ik schrijf uitspreken"));
        QCOMPARE(btInsertImages.toolTip(), QString("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
        QCOMPARE(btUseVoice.icon().pixmap(32).toImage(), offPicture);
    }

private:
    FakeSpeechModule m_fake;
};

QTEST_MAIN(TestSpraakForm)
#include "tst_spraakform.moc"
