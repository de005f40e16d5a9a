// The lock beside a text: who holds it, and which locks left behind are
// taken over (a crashed program here, another computer gone silent) and
// which are not (a program that still works on the text).
#include "platform/textlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A lock file as another program leaves it, with its note.
void leaveLock(const QString &text, qint64 pid, const QString &host, int minutesAgo, bool note)
{
    QFile lock(TTextLock::LockPath(text));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    lock.write(QByteArray::number(pid) + "\n" + program.toUtf8() + "\n" + host.toUtf8() + "\n");
    QVERIFY(lock.flush());
    const QDateTime when = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    QVERIFY(lock.setFileTime(when, QFileDevice::FileModificationTime));
    lock.close();
    if (!note)
        return;
    QFile n(TTextLock::NotePath(text));
    QVERIFY(n.open(QIODevice::WriteOnly));
    n.write("computer=" + host.toUtf8() + "\ngebruiker=klas\nleerling=Anna\nsinds=2026-12-14T09:00:00\n");
    QVERIFY(n.flush());
    QVERIFY(n.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class TestTextLock : public QObject
{
    Q_OBJECT
private slots:
    void heldUntilReleased()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("verhaal.rtf");
        auto first = std::make_unique<TTextLock>(text, "Bram");
        QCOMPARE(first->Lock(), TTextLock::Result::Locked);
        QVERIFY(first->StillHeld());
        QVERIFY(QFile::exists(TTextLock::LockPath(text)));

        // a second holder (another program on the same text) is refused
        // and learns who has it
        TTextLock second(text, "Anna");
        QCOMPARE(second.Lock(), TTextLock::Result::HeldByOther);
        QCOMPARE(second.Owner().computer, QSysInfo::machineHostName());
        QCOMPARE(second.Owner().pupil, QString("Bram"));
        QVERIFY(TTextLock::Describe(second.Owner()).endsWith("(Bram)"));

        first.reset();
        QVERIFY(!QFile::exists(TTextLock::LockPath(text)));
        QVERIFY(!QFile::exists(TTextLock::NotePath(text)));
        QCOMPARE(second.Lock(), TTextLock::Result::Locked);
    }

    void locksLeftBehind_data()
    {
        QTest::addColumn<bool>("otherComputer");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("crashed here") << false << false << 0 << true << true;
        QTest::newRow("running here, hours") << false << true << 300 << true << false;
        QTest::newRow("other computer, renewed") << true << false << 1 << true << false;
        QTest::newRow("other computer, silent") << true << false << TTextLock::kStaleMinutes + 5 << true << true;
        QTest::newRow("other computer, no note yet") << true << false << 0 << false << false;
    }

    void locksLeftBehind()
    {
        QFETCH(bool, otherComputer);
        QFETCH(bool, running);
        QFETCH(int, minutesAgo);
        QFETCH(bool, note);
        QFETCH(bool, takenOver);
        QTemporaryDir dir;
        const QString text = dir.filePath("verhaal.rtf");
        // a process that is certainly gone: a child that has ended
        qint64 pid = QCoreApplication::applicationPid();
        if (!running) {
            QProcess gone;
            gone.start(QCoreApplication::applicationFilePath(), {"-functions"});
            QVERIFY(gone.waitForStarted());
            pid = gone.processId();
            QVERIFY(gone.waitForFinished(30000));
        }
        leaveLock(text, pid, otherComputer ? QStringLiteral("klas-pc-7") : QSysInfo::machineHostName(), minutesAgo,
                  note);
        TTextLock lock(text, "Bram");
        QCOMPARE(lock.Lock(), takenOver ? TTextLock::Result::Locked : TTextLock::Result::HeldByOther);
        if (!takenOver && otherComputer) {
            QCOMPARE(lock.Owner().computer, QString("klas-pc-7"));
            if (note)
                QCOMPARE(TTextLock::Describe(lock.Owner()), QString("op de computer \"klas-pc-7\" (Anna)"));
        }
        if (takenOver)
            QVERIFY(lock.StillHeld());
    }

    // A lock taken over while this program was away is no longer its own,
    // and letting go of it leaves the new holder's lock in place.
    void takenOverWhileAway()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("verhaal.rtf");
        auto mine = std::make_unique<TTextLock>(text, "Bram");
        QCOMPARE(mine->Lock(), TTextLock::Result::Locked);
        QFile::remove(TTextLock::NotePath(text));
        QFile::remove(TTextLock::LockPath(text));
        leaveLock(text, 4242, QStringLiteral("klas-pc-7"), 0, true);
        QVERIFY(!mine->StillHeld());
        mine.reset();
        QVERIFY(QFile::exists(TTextLock::LockPath(text)));
        QVERIFY(QFile::exists(TTextLock::NotePath(text)));
    }

    void noLockInAFolderThatIsNotThere()
    {
        QTemporaryDir dir;
        TTextLock lock(dir.filePath("weg/verhaal.rtf"), "Bram");
        QCOMPARE(lock.Lock(), TTextLock::Result::NotPossible);
    }
};

QTEST_MAIN(TestTextLock)
#include "tst_textlock.moc"
