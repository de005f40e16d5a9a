// The recovery copy, tried the hard way: a child process (this program,
// started again) writes a text and is killed between edits; the next start
// offers the text back.
#include "cards/cardpanel.h"
#include "core/database.h"
#include "core/session.h"
#include "platform/editor.h"
#include "platform/rtf/rtf.h"
#include "shell/mainform.h"
#include "shell/recovery.h"
#include "shell/texts.h"
#include "support/fixture.h"
#include "support/testtexts.h"
#include "support/messagerecorder.h"
#include "support/testmainhost.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextDocument>
#include <QtTest>

#include <cstdio>

namespace {

const char *const kChildVar = "TAVENO_RECOVERY_CHILD";

// A pupil in the pupils database, so that the start asks nothing.
void addPupil()
{
    QSqlQuery q(db::Open(db::kCdbqov));
    q.exec(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, LastName) VALUES (1, 1, 'Anouk', 'Jansen')"));
    db::Disconnect();
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The child: starts the program, types, and reports each copy written.
// It never ends by itself; the test kills it.
int runChild()
{
    QApplication::setQuitOnLastWindowClosed(false);
    TestMessages messages;
    TTestTexts texts;
    TestMainHost mainHost;
    TMainFormVuk form(mainHost, texts.desktop, &texts);
    mainHost.login = [] { return true; };  // no login window in this test
    QSignalSpy login(&form, &TMainFormVuk::loginFinished);
    form.show();
    form.activateWindow();
    if (!(login.count() == 1 || login.wait(10000)))
        return 2;
    QSignalSpy written(form.Recovery, &TRecovery::written);
    QTest::keyClicks(form.Editor, "Eerste zin.");
    if (!written.wait(10000))
        return 3;
    say("kopie 1");
    QTest::keyClicks(form.Editor, " Tweede zin.");
    // Typing on right after a copy: the next one is on its way at once,
    // and comes sooner when another card shows.
    // (On a slow machine the wait may be over already: -1. The timer may
    // run a little over its interval, never over the bound.)
    if (form.Recovery->PendingWriteMs() > TRecovery::kMaxBehindMs)
        return 4;
    form.CardPanel->LoadCard(TCardPanel::HomeCardPath());
    if (written.count() < 2 || form.Recovery->PendingWriteMs() != -1)
        return 5;
    say("kopie 2");
    QTest::keyClicks(form.Editor, " Derde zin.");
    // Until the copy on disk holds it (an earlier copy may report late).
    const auto copyHolds = [&form](const QString &part) {
        QTextDocument doc;
        return LoadRtfFile(TRecovery::CopyPath(form.Recovery->Folder()), &doc) && doc.toPlainText().contains(part);
    };
    while (!copyHolds(QStringLiteral("Derde zin."))) {
        if (!written.wait(10000))
            return 6;
    }
    say("kopie 3");
    // Killed before the wait after this change has ended.
    QTest::keyClicks(form.Editor, " Vierde");
    say("klaar");
    return QCoreApplication::exec();
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
private:
    // Runs the child in inst and kills it once it has typed its third sentence.
    void crashChild()
    {
        addPupil();
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVar, "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY(child.waitForStarted());
        QByteArray out;
        while (!out.contains("klaar")) {
            QVERIFY2(child.state() == QProcess::Running || child.bytesAvailable() > 0,
                     qPrintable("child ended: " + QString::number(child.exitCode()) + " " + out));
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        QVERIFY(out.contains("kopie 1\nkopie 2\nkopie 3\n"));
        child.kill();
        QVERIFY(child.waitForFinished());
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { db::Disconnect(); }

    // "Ja" brings back the text as it was at the last copy, changed and
    // unnamed; saving it removes the copy.
    void crashThenGoOn()
    {
        TestInstallation inst;
        crashChild();
        const QString folder = inst.path("gebruikers/leerkracht");
        QVERIFY(QFileInfo::exists(TRecovery::CopyPath(folder)));

        TestMessages messages;
        messages.answers = {TAskAnswer::Yes};
        TTestTexts texts;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, texts.desktop, &texts);
        mainHost.login = [] { return true; };  // no login window in this test
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(10000));
        QVERIFY2(messages.log.size() == 1, qPrintable(messages.log.join('\n')));
        QVERIFY(messages.log[0].startsWith("vraag: Tekst terughalen: Je tekst van "));
        QVERIFY(messages.log[0].endsWith(" is niet opgeslagen. Wil je verder werken aan deze tekst?"));
        QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Eerste zin. Tweede zin. Derde zin."));
        QVERIFY(form.Editor->document()->isModified());
        QCOMPARE(form.Editor->FileName(), QString());
        // It came back with the card that was shown.
        QCOMPARE(form.CardPanel->CardFileName(), TCardPanel::HomeCardPath());

        texts.AskTextNameFn = [](const QString &, const QString &) { return QStringLiteral("gered"); };
        QVERIFY(form.Texts->SaveText());
        QVERIFY(!QFileInfo::exists(TRecovery::CopyPath(folder)));
        QVERIFY(!QFileInfo::exists(TRecovery::NotePath(folder)));
        QVERIFY(QFileInfo::exists(folder + "/teksten/gered.rtf"));
        QVERIFY(form.close());
    }

    // A copy still on its way to the disk when the text is saved: none is
    // left behind, also not once the writer thread is done.
    void savedWhileACopyIsOnItsWay()
    {
        TestInstallation inst;
        addPupil();
        TestMessages messages;
        TTestTexts texts;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, texts.desktop, &texts);
        mainHost.login = [] { return true; };  // no login window in this test
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        QVERIFY(login.count() == 1 || login.wait(10000));
        const QString folder = inst.path("gebruikers/leerkracht");
        QTest::keyClicks(form.Editor, "Hallo daar.");
        QVERIFY(form.Recovery->PendingWriteMs() >= 0);
        form.Recovery->WriteSoon();
        texts.AskTextNameFn = [](const QString &, const QString &) { return QStringLiteral("bewaard"); };
        QVERIFY(form.Texts->SaveText());
        QCoreApplication::processEvents();
        form.Recovery->WaitForWrites();
        QCoreApplication::processEvents();
        QVERIFY(!QFileInfo::exists(TRecovery::CopyPath(folder)));
        QVERIFY(!QFileInfo::exists(TRecovery::NotePath(folder)));
        QVERIFY(form.close());
    }

    // "Nee" removes the copy: the next start asks nothing. Closing normally
    // after dropping changes leaves no copy either.
    void crashThenDrop()
    {
        TestInstallation inst;
        crashChild();
        const QString folder = inst.path("gebruikers/leerkracht");
        {
            TestMessages messages;
            messages.answers = {TAskAnswer::No};
            TTestTexts texts;
            TestMainHost mainHost;
            TMainFormVuk form(mainHost, texts.desktop, &texts);
            mainHost.login = [] { return true; };  // no login window in this test
            QSignalSpy login(&form, &TMainFormVuk::loginFinished);
            form.show();
            form.activateWindow();
            QVERIFY(login.count() == 1 || login.wait(10000));
            QCOMPARE(messages.log.size(), 1);
            QVERIFY(form.Editor->toPlainText().isEmpty());
            QVERIFY(!QFileInfo::exists(TRecovery::CopyPath(folder)));

            QSignalSpy written(form.Recovery, &TRecovery::written);
            QTest::keyClicks(form.Editor, "Nog iets.");
            QVERIFY(written.wait(5000));
            QVERIFY(QFileInfo::exists(TRecovery::CopyPath(folder)));
            messages.answers = {TAskAnswer::No};
            QVERIFY(form.close());
            QVERIFY(!QFileInfo::exists(TRecovery::CopyPath(folder)));
        }
        TestMessages messages;
        TTestTexts texts;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, texts.desktop, &texts);
        mainHost.login = [] { return true; };  // no login window in this test
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(10000));
        QVERIFY(messages.log.isEmpty());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVar))
        return runChild();
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
