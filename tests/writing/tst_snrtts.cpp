// The real speech module, with its sound going to a file instead of a device.
#include "core/session.h"
#include "writing/speechengine.h"
#include "writing/speechqueue.h"

#include <QFile>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Receives the speech events in place of a window and keeps them in order of arrival, so that a
// test can check the order as well as the count.
class Listener : public QObject
{
public:
    QList<QEvent::Type> events;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == SpeechOpenEvent || e->type() == SpeechDoneEvent || e->type() == SpeechCloseEvent) {
            events << e->type();
            return true;
        }
        return QObject::event(e);
    }
};

// Peak of the samples of a 16-bit mono WAV file, and their count.
bool readWav(const QString &path, int &peak, qint64 &samples)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    // Only the plain layout is accepted, with the samples starting right after a 44-byte header. A
    // file of 1044 bytes then holds 500 samples.
    if (data.size() < 44 || !data.startsWith("RIFF") || data.mid(36, 4) != "data")
        return false;
    peak = 0;
    samples = (data.size() - 44) / 2;
    // Widening to int before abs() matters: the lowest sample, -32768, has no positive counterpart
    // in 16 bits.
    for (qint64 i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(data.constData() + 44 + 2 * i))));
    return true;
}

} // namespace

class TestSnrtts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_wav = m_dir.path() + "/spraak.wav";
        // The module gets the path of its sound file through the environment, so this is set
        // before it is loaded and started.
        qputenv("SNRTTS_CAPTURE", m_wav.toLocal8Bit());
        QVERIFY(SpeechEngineLoad(QStringLiteral(TAVENO_BIN_DIR "/") + SpeechEngineLibraryFileName()));
        QCOMPARE(SNR_Init(SpeechInitConstant), 0);
        SNR_SetTempo(10); // the events are paced by the sound: keep it short
    }

    void cleanupTestCase()
    {
        SpeechEngineShutdown();
    }

    void speaksOneStepPerWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("voice");
        QTest::addColumn<int>("words");
        // A hyphen or apostrophe inside a word does not split it: bal-spel and Zoë's are one step
        // each.
        QTest::newRow("sentence") << QString::fromUtf8("Het bal-spel van Zoë's broer.") << 0 << 5;
        QTest::newRow("two sentences, female voice") << QStringLiteral("Wat?! Ja, 12 katten.") << 1 << 4;
        // Six words and one step for the two dashes together.
        QTest::newRow("lines and a lone dash") << QStringLiteral("Ik ben - zoals je weet -\r\nthuis") << 3 << 7;
    }

    void speaksOneStepPerWord()
    {
        QFETCH(QString, text);
        QFETCH(int, voice);
        QFETCH(int, words);
        // A recording left by an earlier row must not be measured as this one's.
        QFile::remove(m_wav);
        SNR_SetVoice(voice);
        SNR_SetVolume(8);
        Listener listener;
        QCOMPARE(SNR_Say(&listener, text), 0);
        // The wait keeps the event loop running, which delivers the events, and keeps the listener
        // alive until speech has closed.
        QTRY_VERIFY_WITH_TIMEOUT(listener.events.contains(SpeechCloseEvent), 20000);
        QCOMPARE(listener.events.first(), SpeechOpenEvent);
        QCOMPARE(listener.events.last(), SpeechCloseEvent);
        QCOMPARE(listener.events.count(SpeechDoneEvent), words);
        QCOMPARE(listener.events.count(SpeechCloseEvent), 1);

        int peak = 0;
        qint64 samples = 0;
        QVERIFY(readWav(m_wav, peak, samples));
        QVERIFY2(samples > 22050 / 2, qPrintable(QString::number(samples)));
        QVERIFY2(peak > 2000, qPrintable(QString::number(peak)));
    }

    void volumeZeroIsSilent()
    {
        QFile::remove(m_wav);
        SNR_SetVolume(0);
        Listener listener;
        SNR_Say(&listener, QStringLiteral("Stil."));
        QTRY_VERIFY_WITH_TIMEOUT(listener.events.contains(SpeechCloseEvent), 20000);
        // Restored before the checks below, since a failing check leaves the function at once.
        SNR_SetVolume(8);
        // Starts at -1, so the 0 expected below can only come from samples that were read.
        int peak = -1;
        qint64 samples = 0;
        QVERIFY(readWav(m_wav, peak, samples));
        QVERIFY(samples > 0);
        QCOMPARE(peak, 0);
    }

    // Empty text and bare punctuation give a close event alone, without an open or done event, so
    // a caller waiting for the close does not hang.
    void nothingToSayEndsAtOnce()
    {
        for (const QByteArray &text : {QByteArray(), QByteArray("  . ?")}) {
            Listener listener;
            SNR_Say(&listener, text);
            QTRY_COMPARE(listener.events, QList<QEvent::Type>{SpeechCloseEvent});
        }
    }

    void markingFollowsTheVoice()
    {
        QTextEdit editor;
        editor.setPlainText(QString::fromUtf8("Zoë heeft een bal-spel. Wij spelen - nu!\nDan eten we."));
        TSession session;
        TPupilSettings settings;
        settings.UseVoice = true;
        session.SetSettings(settings);
        TSpeechQueue q(&editor, &session);
        QStringList marked;
        connect(&q, &TSpeechQueue::wordStep, this, [&] {
            const auto sel = q.Marking();
            // A step without a marking adds an empty string, so it shows up in the comparison
            // instead of being passed over.
            marked << (sel.isEmpty() ? QString() : sel.first().cursor.selectedText());
        });
        // The spy is connected before the click, so that the end signal cannot be missed.
        QSignalSpy ended(&q, &TSpeechQueue::speechEnded);
        q.Tekst1Click();
        QVERIFY(ended.wait(20000));
        // The loose dash gets its own step, while full stops and the exclamation mark stay outside
        // the marking.
        QCOMPARE(marked, QStringList({QString::fromUtf8("Zoë"), "heeft", "een", "bal-spel", "Wij", "spelen", "-",
                                      "nu", "Dan", "eten", "we"}));
        QVERIFY(q.Marking().isEmpty());
        QVERIFY(!q.SpeechBusy);
    }

private:
    QTemporaryDir m_dir;
    QString m_wav;
};

QTEST_MAIN(TestSnrtts)
#include "tst_snrtts.moc"
