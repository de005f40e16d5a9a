/*
 * Runs the speech wrapper in three settings: with no module, with a fake module that records its
 * calls, and with the real one from TAVENO_BIN_DIR. A Listener passed to SNR_Say collects the
 * open, done and close events, which arrive only while the event loop runs, so the tests wait with
 * QTRY_COMPARE or call processEvents before they judge them. The loaded module is state of the
 * whole process: cleanup() shuts it down after each test, and init() empties the message log that
 * the tests share.
 */
#include "support/messagerecorder.h"
#include "writing/speechengine.h"

#include "fakesnrtts.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records the speech events it receives.
class Listener : public QObject
{
public:
    // Kept in order of arrival, so a test can ask for the first and last event as well as for
    // counts.
    QList<QEvent::Type> events;
    int count(QEvent::Type t) const { return int(events.count(t)); }

protected:
    // Speech events are kept and reported as handled; the rest goes to QObject, which still needs
    // its own events.
    bool event(QEvent *e) override
    {
        if (e->type() == SpeechOpenEvent || e->type() == SpeechDoneEvent || e->type() == SpeechCloseEvent) {
            events << e->type();
            return true;
        }
        return QObject::event(e);
    }
};

QString realModule()
{
    return QStringLiteral(TAVENO_BIN_DIR "/") + SpeechEngineLibraryFileName();
}

} // namespace

class TestSpeechEngine : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_messages.clear();
    }

    // Runs after a failed check too, since QVERIFY and QCOMPARE only return from the test
    // function. Some tests have already shut down or never got a module loaded, so the shutdown
    // must bear being called with nothing loaded.
    void cleanup()
    {
        SpeechEngineShutdown();
    }

    void absentModuleIsSilent()
    {
        QVERIFY(!SpeechEngineLoad(QStringLiteral("/nonexistent/libsnrtts.so")));
        QVERIFY(!SpeechEngineAvailable());
        Listener listener;
        // The value -7 lies outside the range of settings used here, so a write by SNR_GetSettings
        // would show.
        int v = -7, t = -7, p = -7, l = -7;
        // Without a module each of the nine calls must answer 1, where 0 means success.
        const QList<int> results = {SNR_Init(SpeechInitConstant), SNR_Say(&listener, QStringLiteral("Hallo")),
                                    SNR_Stop(), SNR_GetSettings(&v, &t, &p, &l), SNR_SetVoice(1),
                                    SNR_SetTempo(2), SNR_SetPitch(3), SNR_SetVolume(4), SNR_Close()};
        for (int r : results)
            QCOMPARE(r, 1);
        QCOMPARE(v, -7); // out-arguments untouched
        // Delivers whatever might have been posted to the listener; without it the empty list
        // would prove nothing.
        QCoreApplication::processEvents();
        QVERIFY(listener.events.isEmpty());
        QVERIFY(m_messages.log.isEmpty());
    }

    // Loads the fake in its variant without some functions. The load still succeeds, and a call
    // whose function is absent answers 1 by itself while the others keep working.
    void missingFunctionsAreGuarded()
    {
        FakeSpeechModule fake(true);
        QVERIFY(fake.isValid());
        fake.reset();
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path(true)));
        QVERIFY(SpeechEngineAvailable());
        Listener listener;
        QCOMPARE(SNR_Init(SpeechInitConstant), 0);
        QCOMPARE(SNR_Say(&listener, QString::fromUtf8("één kat")), 0);
        QCOMPARE(SNR_Stop(), 1);
        QCOMPARE(SNR_SetTempo(4), 1);
        QCOMPARE(SNR_SetVolume(4), 1);
        int v = 0, t = 0, p = 0, l = 0;
        QCOMPARE(SNR_GetSettings(&v, &t, &p, &l), 0);
        QCOMPARE(t, 5);
        QCOMPARE(l, 8);
        // The three refused calls leave no trace in the module. The text reaches it as Latin-1,
        // one byte E9 for each é, not as the two bytes of UTF-8.
        QCOMPARE(fake.calls(), (QList<QByteArray>{"Init 1", "Say \xe9\xe9n kat", "GetSettings"}));
    }

    void startupLooksInSettingThenInstallationThenProgramFolder()
    {
        TestInstallation inst;
        QTemporaryDir system;
        // Points the system-wide settings at a temporary folder, so the machine's own are neither
        // read nor changed. This has to come before a QSettings object is made, because existing
        // objects keep their path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system.path());
        FakeSpeechModule module;
        QVERIFY(module.isValid());
        const QString fake = module.fileName();
        const QString name = SpeechEngineLibraryFileName();
        QDir(system.path()).mkpath("sonaro");
        const QString sonaro = system.path() + "/sonaro";
        // The QSettings object lives only inside the lambda; its destructor writes the value out,
        // so the next startup can read it.
        auto setPath = [&](const QVariant &value) {
            QSettings s(QSettings::SystemScope, "Kwintor", "Sonaro");
            s.setValue("Path", value);
        };

        // Nothing in the setting's folder nor the installation: the program's folder.
        setPath(sonaro);
        SpeechEngineStartup();
        // This step needs a module lying beside the test program, as the other two folders are
        // still empty.
        QCOMPARE(QFileInfo(SpeechEngineLibraryPath()).absolutePath(), QCoreApplication::applicationDirPath());
        SpeechEngineShutdown();

        // The installation folder comes before the program's folder.
        QVERIFY(QFile::copy(fake, inst.path(name)));
        SpeechEngineStartup();
        QCOMPARE(SpeechEngineLibraryPath(), inst.path(name));
        SpeechEngineShutdown();

        // The folder of the setting comes first.
        QVERIFY(QFile::copy(fake, sonaro + "/" + name));
        SpeechEngineStartup();
        // Compared as files, so a different spelling of the same path does not matter.
        QCOMPARE(QFileInfo(SpeechEngineLibraryPath()), QFileInfo(sonaro + "/" + name));
        SpeechEngineShutdown();
        QVERIFY(m_messages.log.isEmpty());

        // A setting that is not a folder name: the message, and no module.
        setPath(QStringList{"a", "b"});
        SpeechEngineStartup();
        QCOMPARE(m_messages.log, QStringList{"informatie: " + QCoreApplication::applicationName()
                                             + ": Kan Sonaro API niet initialiseren!"});
        QVERIFY(!SpeechEngineAvailable());
    }

    // Values outside the range are brought to the nearest limit: voice 0 to 3, the others 0 to 10.
    // In the last case 5, 15, -1 and 11 come back as 3, 10, 0 and 10.
    void settingsRoundTrip()
    {
        QVERIFY(SpeechEngineLoad(realModule()));
        QCOMPARE(SNR_Init(SpeechInitConstant), 0);
        struct Case { int voice, tempo, pitch, volume, eVoice, eTempo, ePitch, eVolume; };
        const Case cases[] = {{2, 7, 4, 9, 2, 7, 4, 9}, {0, 0, 0, 0, 0, 0, 0, 0}, {5, 15, -1, 11, 3, 10, 0, 10}};
        for (const Case &c : cases) {
            SNR_SetVoice(c.voice);
            SNR_SetTempo(c.tempo);
            SNR_SetPitch(c.pitch);
            SNR_SetVolume(c.volume);
            int v = -1, t = -1, p = -1, l = -1;
            QCOMPARE(SNR_GetSettings(&v, &t, &p, &l), 0);
            QCOMPARE(QList<int>({v, t, p, l}), QList<int>({c.eVoice, c.eTempo, c.ePitch, c.eVolume}));
        }
        // The last case left volume and tempo at 10; these calls put moderate values back.
        SNR_SetVolume(8);
        SNR_SetTempo(5);
    }

    void stopStillYieldsTheEndAndTheNextTextSpeaks()
    {
        QTemporaryDir dir;
        // Set before the module is loaded and removed at the end, because the environment belongs
        // to the whole process.
        qputenv("SNRTTS_CAPTURE", (dir.path() + "/out.wav").toLocal8Bit());
        QVERIFY(SpeechEngineLoad(realModule()));
        SNR_Init(SpeechInitConstant);
        Listener first;
        SNR_Say(&first, QStringLiteral("Dit is een lange zin die nooit helemaal wordt uitgesproken, "
                                       "want hij wordt halverwege gestopt door de leerling."));
        // The stop must fall while the text sounds, so the test first waits for the open event.
        QTRY_COMPARE(first.count(SpeechOpenEvent), 1);
        SNR_Stop();
        QTRY_COMPARE(first.count(SpeechCloseEvent), 1);
        QCOMPARE(first.events.last(), SpeechCloseEvent);

        // A stop with nothing sounding sends nothing.
        SNR_Stop();
        Listener second;
        SNR_Say(&second, QStringLiteral("Ja."));
        QTRY_COMPARE(second.count(SpeechCloseEvent), 1);
        QCOMPARE(second.events.first(), SpeechOpenEvent);
        // Still one close: the idle stop did not send the first listener a second one.
        QCOMPARE(first.count(SpeechCloseEvent), 1);

        // A new text while one sounds ends the first one.
        Listener third, fourth;
        SNR_Say(&third, QStringLiteral("Een heel lange tekst die doorgaat en doorgaat en doorgaat."));
        // Asked without running the event loop in between. The third listener's close must have
        // come by the time the fourth has its own, so the check on it needs no waiting.
        SNR_Say(&fourth, QStringLiteral("Nee."));
        QTRY_COMPARE(fourth.count(SpeechCloseEvent), 1);
        QCOMPARE(third.count(SpeechCloseEvent), 1);
        qunsetenv("SNRTTS_CAPTURE");
    }

    void shutdownWhileSpeaking()
    {
        QTemporaryDir dir;
        qputenv("SNRTTS_CAPTURE", (dir.path() + "/out.wav").toLocal8Bit());
        QVERIFY(SpeechEngineLoad(realModule()));
        SNR_Init(SpeechInitConstant);
        Listener listener;
        SNR_Say(&listener, QStringLiteral("Dit wordt niet afgemaakt, want het programma stopt."));
        QTRY_COMPARE(listener.count(SpeechOpenEvent), 1);
        // Here the module goes away in the middle of a sentence. Afterwards SNR_Say must answer 1
        // as it does when no module was ever loaded.
        SpeechEngineShutdown();
        QVERIFY(!SpeechEngineAvailable());
        QCOMPARE(SNR_Say(&listener, QStringLiteral("Hallo")), 1);
        qunsetenv("SNRTTS_CAPTURE");
    }

private:
    TestMessages m_messages;
};

QTEST_MAIN(TestSpeechEngine)
#include "tst_speechengine.moc"
