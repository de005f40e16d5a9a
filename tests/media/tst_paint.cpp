// Starting the paint program: a set program (quotes and spaces allowed), a
// set program that is gone, and with none set the first installed of the
// known paint programs, started in the pupil's picture folder.
#include "media/paint.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QtTest>

class TestPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsTheRightProgram_data()
    {
        QTest::addColumn<QString>("setting");      // {dir} stands for the test folder
        QTest::addColumn<QStringList>("installed"); // programs put on the PATH
        QTest::addColumn<QString>("started");       // file name started, or empty
        QTest::addColumn<QString>("message");

        QTest::newRow("quoted path with spaces") << "\"{dir}/mijn programmas/teken.sh\"" << QStringList{}
                                                 << "teken.sh" << "";
        QTest::newRow("set program gone") << "\"{dir}/weg/teken.exe\"" << QStringList{} << ""
                                          << "waarschuwing: Waarschuwing: Ik kan \"{dir}/weg/teken.exe\" niet vinden.";
        QTest::newRow("none set: first known") << "" << QStringList{"mtpaint", "kolourpaint"} << "kolourpaint" << "";
        // The pupil gets one short line, no list of programs to install.
        QTest::newRow("none set, none installed")
            << "" << QStringList{} << ""
            << "zeg: Tekenen: Er is geen tekenprogramma op deze computer. Vraag het aan je juf of meester.";
        QTest::newRow("program does not start")
            << "{dir}/bin/weigert" << QStringList{"weigert"} << "weigert"
            << "zeg: Tekenen: Er is geen tekenprogramma op deze computer. Vraag het aan je juf of meester.";
    }

    void startsTheRightProgram()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        QFETCH(QString, message);
        TestInstallation inst;
        const QString dir = inst.base();
        inst.makeDir("gebruikers/3/plaatjes");
        QDir().mkpath(dir + "/mijn programmas");
        QDir().mkpath(dir + "/bin");
        for (const QString &file : QStringList{dir + "/mijn programmas/teken.sh"} + [&] {
                 QStringList l;
                 for (const QString &p : installed)
                     l << dir + "/bin/" + p;
                 return l;
             }()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
        }
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", (dir + "/bin").toLocal8Bit());
        setting.replace("{dir}", dir);
        message.replace("{dir}", dir);
        TestMessages messages;
        QStringList runs;
        RunPaintProgram(setting, inst.path("gebruikers/3/plaatjes"), [&](const QString &program, const QString &folder) {
            runs << QFileInfo(program).fileName() + " in " + folder;
            return QFileInfo(program).fileName() != "weigert";
        });
        qputenv("PATH", oldPath);
        if (started.isEmpty())
            QVERIFY(runs.isEmpty());
        else
            QCOMPARE(runs, QStringList{started + " in " + inst.path("gebruikers/3/plaatjes")});
        if (message.isEmpty())
            QVERIFY(messages.log.isEmpty());
        else
            QCOMPARE(messages.log, QStringList{message});
    }
};

QTEST_MAIN(TestPaint)
#include "tst_paint.moc"
