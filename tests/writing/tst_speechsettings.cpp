// Labels: db
#include "core/database.h"
#include "support/fixture.h"
#include "support/helprecorder.h"
#include "support/messagerecorder.h"
#include "writing/speechengine.h"
#include "writing/speechsettings.h"

#include "fakesnrtts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

namespace {

// The stored record, or {-9,...} when there is none.
QList<int> storedRecord()
{
    // The order is VoiceNo, Volume, Pitch, Speed. The engine is set in another order, so lists
    // from the two cannot be compared directly.
    QSqlQuery q(db::Open(db::kCdbqov));
    if (!q.exec(QStringLiteral("SELECT VoiceNo, Volume, Pitch, Speed FROM options")) || !q.next())
        return {-9, -9, -9, -9};
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

// Gives -1 when the query fails, which keeps a failure apart from an empty table.
int recordCount()
{
    QSqlQuery q(db::Open(db::kCdbqov));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM options"));
    return q.next() ? q.value(0).toInt() : -1;
}

// Takes the text of a SET clause and applies it to every row. A failed QVERIFY returns from this
// helper only: the test is marked as failed but runs on.
void setRecord(const QString &values)
{
    QSqlQuery q(db::Open(db::kCdbqov));
    QVERIFY(q.exec(QStringLiteral("UPDATE options SET ") + values));
}

// Median fundamental frequency (Hz) of the loud frames of a 16-bit mono WAV,
// by autocorrelation over 60..400 Hz; 0 when the file holds no sound.
double medianPitch(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = f.readAll();
    // A plain WAV header takes 44 bytes, so a shorter file cannot hold samples.
    if (data.size() < 44 || !data.startsWith("RIFF"))
        return 0;
    // The header keeps the sample rate as a little-endian number at byte 24.
    const int rate = qFromLittleEndian<qint32>(data.constData() + 24);
    const qint64 n = (data.size() - 44) / 2;
    std::vector<double> x(n);
    for (qint64 i = 0; i < n; ++i)
        x[i] = qFromLittleEndian<qint16>(data.constData() + 44 + 2 * i);
    // Frames last 40 ms, and the lags are the periods of 400 and 60 Hz in samples. At a rate of
    // 22050 this gives a frame of 882 and lags from 55 to 367.
    const int frame = rate / 25, minLag = rate / 400, maxLag = rate / 60;
    std::vector<double> pitches;
    // The room kept for maxLag makes sure that x[start + i + lag] stays inside the samples, even
    // for the last i and the longest lag.
    for (qint64 start = 0; start + frame + maxLag < n; start += frame) {
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += x[start + i] * x[start + i];
        // Compares mean squares, so frames with an effective amplitude below 1000 are passed over.
        // Silence and soft transitions would give accidental pitches.
        if (energy / frame < 1000.0 * 1000.0)
            continue;
        int best = 0;
        double bestCorr = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double c = 0;
            for (int i = 0; i < frame; ++i)
                c += x[start + i] * x[start + i + lag];
            // A strict comparison keeps the shorter lag when two are equal, as a multiple of the
            // period can match just as well and would give too low a pitch.
            if (c > bestCorr) {
                bestCorr = c;
                best = lag;
            }
        }
        // The frame must resemble its shifted copy by at least half its energy, which leaves out
        // noise such as an "s". The lag then gives the pitch: 100 samples at 22050 is 220.5 Hz.
        if (best && bestCorr > 0.5 * energy)
            pitches.push_back(double(rate) / best);
    }
    // Fewer than five usable frames, 0.2 seconds in all, is too little to judge and counts as no
    // sound.
    if (pitches.size() < 5)
        return 0;
    std::sort(pitches.begin(), pitches.end());
    // The middle value is little affected by a few frames in which a wrong lag won.
    return pitches[pitches.size() / 2];
}

} // namespace

class TestSpeechSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_fake.isValid());
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));
    }
    // Every test makes its own installation, so the connections to the old databases must be gone
    // before the next one.
    void cleanup() { db::Disconnect(); }

    // A missing record or values the engine cannot take: safe values, and a
    // login writes the record back sound.
    void unsoundRecordGivesSafeValuesAndIsRepaired_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("expected");   // VoiceNo, Volume, Pitch, Speed
        QTest::newRow("missing record") << QString("DELETE FROM options") << QList<int>{0, 8, 5, 3};
        // A value out of range is replaced by its default and not by the nearest limit: Volume 15
        // becomes 8, not 10. Speed 10 is the highest allowed value and stays, so each field is
        // judged on its own.
        QTest::newRow("out of range") << QString("UPDATE options SET VoiceNo = 7, Volume = 15, Pitch = -1, Speed = 10")
                                      << QList<int>{0, 8, 5, 10};
        // SQLite keeps text in a number column; a server refuses it, so there
        // the empty value alone.
        QTest::newRow("empty values") << (TestInstallation::OnPostgres()
                                              ? QString("UPDATE options SET VoiceNo = NULL, Volume = NULL, Speed = 2")
                                              : QString("UPDATE options SET VoiceNo = NULL, Volume = 'hard', Speed = 2"))
                                      << QList<int>{0, 8, 5, 2};
    }
    void unsoundRecordGivesSafeValuesAndIsRepaired()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, expected);
        TestInstallation inst;
        TestMessages messages;
        QSqlQuery q(db::Open(db::kCdbqov));
        QVERIFY(q.exec(change));

        TSpeechSettings s;
        // Starts as true, so the false checked below must have been written by the loading.
        bool sound = true;
        QVERIFY(LoadSpeechSettings(&s, nullptr, &sound));
        QVERIFY(!sound);
        QCOMPARE((QList<int>{s.VoiceNo, s.Volume, s.Pitch, s.Speed}), expected);

        m_fake.reset();
        QVERIFY(ApplyStoredSpeechSettings());
        // The engine is set in the order voice, tempo, pitch, volume, hence the indices 0, 3, 2, 1
        // into the record's order.
        QCOMPARE(m_fake.calls(), (QList<QByteArray>{"SetVoice " + QByteArray::number(expected[0]),
                                                    "SetTempo " + QByteArray::number(expected[3]),
                                                    "SetPitch " + QByteArray::number(expected[2]),
                                                    "SetVolume " + QByteArray::number(expected[1])}));
        QCOMPARE(storedRecord(), expected);
        // A missing record is added and an unsound one is changed in place, so in each case
        // exactly one remains.
        QCOMPARE(recordCount(), 1);
        QVERIFY(messages.log.isEmpty());
    }

    void unreadableDatabaseIsToldAndLeavesTheEngine()
    {
        if (TestInstallation::OnPostgres())
            QSKIP("a database folder that cannot be made is a matter of the SQLite files; an unreachable server is tested with the databases");
        TestInstallation inst;
        TestMessages messages;
        // The database's folder is a file: nothing can be opened there.
        QDir().mkpath(QFileInfo(db::CdbqovDirectory()).absolutePath());
        // The parent folder is made first, or this file could not be created in it.
        QFile blocker(db::CdbqovDirectory());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_fake.reset();
        QVERIFY(!ApplyStoredSpeechSettings());
        // A database that cannot be read differs from a missing record: no defaults are sent, so
        // the engine keeps what it has.
        QVERIFY(m_fake.calls().isEmpty());
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("fout: Fout: De spraakinstellingen kunnen niet worden gelezen"));
    }

    // The dialog shows the record, follows every change in the engine at
    // once, speaks the test sentence outside the queue and stores on OK.
    void dialogSetsTheEngineAndStoresOnOK()
    {
        TestInstallation inst;
        TestMessages messages;
        // Four different values, so a slider or label tied to the wrong field shows up.
        setRecord("VoiceNo = 1, Volume = 0, Pitch = 4, Speed = 6");
        m_fake.reset();
        auto *form = new TSetSpeechForm(m_help);
        QCOMPARE(form->windowTitle(), QString("Spraakinstellingen"));
        QCOMPARE(form->lbNote->text(), QString("De leerlingen kunnen de instellingen individueel aanpassen."));
        QStringList voices;
        for (int i = 0; i < form->lbVoices->count(); ++i)
            voices << form->lbVoices->item(i)->text();
        QCOMPARE(voices, QStringList({"Bram", "Eva", "Kees", "Lotte"}));
        QCOMPARE(form->edTestText->text(), QString("Vezevaz deelt de schriften uit."));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->lbVoices->currentRow(), 1);
        QCOMPARE((QList<int>{form->tbVolume->value(), form->tbPitch->value(), form->tbSpeed->value()}),
                 (QList<int>{0, 4, 6}));
        // Every label shows its position, a stored 0 too.
        QCOMPARE((QStringList{form->lbVolumeValue->text(), form->lbPitchValue->text(), form->lbSpeedValue->text()}), QStringList({"0", "4", "6"}));
        // Passes over the one call made before the settings are sent.
        QCOMPARE(m_fake.calls().mid(1), (QList<QByteArray>{"SetVoice 1", "SetTempo 6", "SetPitch 4", "SetVolume 0"}));

        m_fake.reset();
        // Each new value differs from the one shown, because a slider or list gives no signal when
        // nothing changes. The calls appear in the order of these lines.
        form->tbSpeed->setValue(7);
        form->tbVolume->setValue(9);
        form->lbVoices->setCurrentRow(3);
        QTest::mouseClick(form->btSayTest, Qt::LeftButton);
        QCOMPARE(m_fake.calls(), (QList<QByteArray>{"SetTempo 7", "SetVolume 9", "SetVoice 3",
                                                    "Say Vezevaz deelt de schriften uit."}));
        QCOMPARE(form->lbSpeedValue->text(), QString("7"));
        // The engine's notifications for the test sentence change nothing.
        m_fake.open();
        m_fake.close();
        QCoreApplication::processEvents();
        // The changes have reached the engine but the record still holds the old values; only OK
        // stores them.
        QCOMPARE(storedRecord(), (QList<int>{1, 0, 4, 6}));

        m_fake.reset();
        QTest::mouseClick(form->btOK, Qt::LeftButton);
        // OK hides the dialog without deleting it, so its result can still be read and the test
        // deletes it itself.
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(m_fake.calls().first(), QByteArray("Stop"));
        // Pitch was not moved and keeps its 4.
        QCOMPARE(storedRecord(), (QList<int>{3, 9, 4, 7}));
        delete form;
        QVERIFY(messages.log.isEmpty());
    }

    // "Annuleren" stores nothing and gives the engine back what it had; a
    // dialog closed while it speaks stops the speech.
    void cancelRestoresTheEngineAndStoresNothing()
    {
        TestInstallation inst;
        TestMessages messages;
        setRecord("VoiceNo = 2, Volume = 5, Pitch = 5, Speed = 5");
        // The engine gets other values than the record, so putting back the record instead of the
        // engine's own settings would be noticed.
        SNR_SetVoice(0);
        SNR_SetTempo(3);
        SNR_SetPitch(6);
        SNR_SetVolume(8);
        {
            TSetSpeechForm form(m_help);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.tbSpeed->setValue(9);
            QTest::mouseClick(form.btSayTest, Qt::LeftButton);
            // Forgets the calls made so far, so the list below holds only what the cancel button
            // causes. The speech must stop before the old values return.
            m_fake.reset();
            QTest::mouseClick(form.btCancel, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QCOMPARE(m_fake.calls(), (QList<QByteArray>{"Stop", "SetVoice 0", "SetTempo 3", "SetPitch 6", "SetVolume 8"}));
            m_fake.reset();
        }
        // The end of the block destroyed the form, and that alone gives one more stop, even after
        // a cancel.
        QCOMPARE(m_fake.calls(), QList<QByteArray>{"Stop"});
        QCOMPARE(storedRecord(), (QList<int>{2, 5, 5, 5}));
    }

    // With the real module (keep this the last test): the four voices of the list sound different,
    // "Eva" and "Lotte" higher than "Bram" and "Kees".
    void theFourVoicesDiffer()
    {
        TestInstallation inst;
        TestMessages messages;
        QTemporaryDir dir;
        const QString wav = dir.filePath("test.wav");
        qputenv("SNRTTS_CAPTURE", QFile::encodeName(wav));
        // Takes the place of the fake, whose record gets no calls from here on. The capture file
        // is named before this load.
        QVERIFY(SpeechEngineLoad(QStringLiteral(TAVENO_BIN_DIR "/") + SpeechEngineLibraryFileName()));
        QCOMPARE(SNR_Init(SpeechInitConstant), 0);
        QList<double> pitch;
        {
            TSetSpeechForm form(m_help);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Speed and pitch are the same for the four recordings, so a difference in sound comes
            // from the voice alone.
            form.tbSpeed->setValue(10);
            form.tbPitch->setValue(5);
            form.edTestText->setText("Vezevaz deelt de schriften uit.");
            for (int voice = 0; voice < 4; ++voice) {
                // Without this the file of the previous voice would satisfy the wait below at once
                // and be measured again.
                QFile::remove(wav);
                form.lbVoices->setCurrentRow(voice);
                QTest::mouseClick(form.btSayTest, Qt::LeftButton);
                // More than 44 bytes means there are samples after the header. The longer limit
                // leaves the synthesis time to deliver them.
                QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wav).size() > 44, 20000);
                pitch << medianPitch(wav);
            }
            form.reject();
        }
        // Closed but left loaded (this is the last test): espeak-ng keeps a
        // few blocks in its globals, which stay reachable that way.
        SNR_Stop();
        SNR_Close();
        qunsetenv("SNRTTS_CAPTURE");
        qInfo() << "Bram, Eva, Kees, Lotte (Hz):" << pitch;
        // A pitch of 0 means that no usable sound was found; this comes first so that the
        // comparisons below work with real values.
        for (double p : pitch)
            QVERIFY(p > 0);
        // The lower of the two high voices must lie more than 40 percent above the higher of the
        // two low ones: with 100 and 120 Hz for Bram and Kees, above 168.
        QVERIFY(std::min(pitch[1], pitch[3]) > 1.4 * std::max(pitch[0], pitch[2]));
        // Voices of the same kind must differ by more than 8 percent of the lower one: 100 and 110
        // Hz pass, 100 and 107 do not.
        QVERIFY(std::abs(pitch[0] - pitch[2]) > 0.08 * std::min(pitch[0], pitch[2]));
        QVERIFY(std::abs(pitch[1] - pitch[3]) > 0.08 * std::min(pitch[1], pitch[3]));
    }

private:
    FakeSpeechModule m_fake;
    THelpRecorder m_help;
};

QTEST_MAIN(TestSpeechSettings)
#include "tst_speechsettings.moc"
