/*
 * Drives the options window through its own fields and buttons and checks what follows in three
 * places: the widgets, the TOptions object handed to the form, and options.ini on disk. A test
 * first makes its TestInstallation and TestMessages and puts options.ini in the wanted state,
 * since constructing TOptionsForm already reads the file and may report a bad value. Only OK with
 * usable input may change the file; the refusing and cancelling tests compare its bytes before and
 * after.
 */
#include "core/settingsstores.h"
#include "platform/cp1252.h"
#include "shell/optionsform.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/recordinghelp.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Raw bytes also reveal a changed line ending or encoding. An unreadable file gives a marker, so a
// file that vanished differs from one that was read before.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The step is passed as text so that a test can also store something that is no number, such as
// "veel".
void writeOptions(const TestInstallation &inst, const QString &gridStep)
{
    // The [andere] section belongs to no field of the window; it is there to show that saving
    // leaves other lines alone.
    inst.writeText("options.ini", {"[setup]", "StartURL=www.school.nl", "PaintApplication=/usr/bin/kolourpaint",
                                   "GridStep=" + gridStep, "AnimateResizeTaalkaart=true", "[andere]", "Blijft=ja"});
}

} // namespace

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void showsTheFileAndWritesOnOK()
    {
        TestInstallation inst;
        TestMessages messages;
        // 16 differs from the default step of 8, so a form that ignored the file would be noticed.
        writeOptions(inst, "16");
        TOptions shared;
        TOptionsForm form(&shared, help);
        QCOMPARE(form.windowTitle(), QString("Opties"));
        QCOMPARE(form.edStartURL->text(), QString("www.school.nl"));
        QCOMPARE(form.fePaintApplication->text(), QString("/usr/bin/kolourpaint"));
        QCOMPARE(form.edGridStep->text(), QString("16"));
        QVERIFY(form.cbAnimateResizeTaalkaart->isChecked());
        QCOMPARE(shared.GridStep, 16);
        QCOMPARE(shared.StartURL, QString("www.school.nl"));

        form.edStartURL->setText("https://www.kennisnet.nl");
        // The spaces around the number must be dropped: " 4 " is stored as GridStep=4.
        form.edGridStep->setText(" 4 ");
        form.cbAnimateResizeTaalkaart->setChecked(false);
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(messages.log.isEmpty());
        QStringList lines;
        QVERIFY(cp1252::readLines(inst.path("options.ini"), lines));
        QVERIFY(lines.contains("GridStep=4"));
        QVERIFY(lines.contains("AnimateResizeTaalkaart=false"));
        QVERIFY(lines.contains("StartURL=https://www.kennisnet.nl"));
        QVERIFY(lines.contains("Blijft=ja"));
        // The program's options keep what was read until the window is
        // opened again (or the program starts again).
        QCOMPARE(shared.GridStep, 16);
        // Constructing a second form is what refreshes the shared options, here from 16 to 4.
        TOptionsForm again(&shared, help);
        QCOMPARE(shared.GridStep, 4);
        QCOMPARE(LoadOptions().GridStep, 4);
    }

    // A cell step that is no whole number in range is told in Dutch, the
    // window stays open and the file is not touched.
    void badGridStepWritesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc" << "\"abc\" is geen geheel getal";
        // Messages are matched by a part of their text; this row also pins the allowed range, 1 to
        // 100.
        QTest::newRow("negative") << "-5" << "-5 kan niet: cellen worden verplaatst in stappen van 1 tot en met 100";
        QTest::newRow("too large") << "99999" << "99999 kan niet";
        QTest::newRow("zero") << "0" << "0 kan niet";
        // A decimal comma is refused, not cut off to 2.
        QTest::newRow("fraction") << "2,5" << "\"2,5\" is geen geheel getal";
        QTest::newRow("empty") << "" << "een getal in";
    }
    void badGridStepWritesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestInstallation inst;
        TestMessages messages;
        writeOptions(inst, "8");
        const QByteArray before = fileBytes(inst.path("options.ini"));
        // The form also works without shared options to fill.
        TOptionsForm form(nullptr, help);
        // A form that was never shown is not visible, so the isVisible check below needs this.
        form.show();
        // This change is acceptable by itself; it must still not be saved when the step beside it
        // is refused.
        form.edStartURL->setText("www.anders.nl");
        form.edGridStep->setText(typed);
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(messages.log.size(), 1);
        QVERIFY2(messages.log.first().startsWith("fout: Fout: ") && messages.log.first().contains(message),
                 qPrintable(messages.log.first()));
        QCOMPARE(fileBytes(inst.path("options.ini")), before);
    }

    void cancelWritesNothing()
    {
        TestInstallation inst;
        TestMessages messages;
        writeOptions(inst, "8");
        const QByteArray before = fileBytes(inst.path("options.ini"));
        TOptionsForm form(nullptr, help);
        form.show();
        form.edStartURL->setText("www.anders.nl");
        // 12 would be accepted by OK, so only Cancel keeps it out of the file.
        form.edGridStep->setText("12");
        form.cbAnimateResizeTaalkaart->setChecked(false);
        QTest::mouseClick(form.btCancel, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(inst.path("options.ini")), before);
    }

    // A stored value the program cannot use is told once and shown as the
    // default; a text the settings file cannot hold is refused.
    void unusableValues()
    {
        TestInstallation inst;
        TestMessages messages;
        writeOptions(inst, "veel");
        TOptions shared;
        TOptionsForm form(&shared, help);
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("waarschuwing: Waarschuwing: In options.ini staat bij \"GridStep\" de "
                                                "waarde \"veel\""));
        QCOMPARE(form.edGridStep->text(), QString("8"));
        QCOMPARE(shared.GridStep, 8);

        // Drops the warning given on opening, so that the count below covers only the refusal.
        messages.clear();
        const QByteArray before = fileBytes(inst.path("options.ini"));
        form.show();
        // The escaped bytes are UTF-8 for one character that Windows-1252 does not have.
        form.fePaintApplication->setText(QString::fromUtf8("/opt/\xe7\x94\xbb/paint"));
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().contains("Het tekenprogramma bevat tekens"));
        QCOMPARE(fileBytes(inst.path("options.ini")), before);
    }

    void missingFileGivesDefaultsAndIsMadeOnOK()
    {
        TestInstallation inst;
        TestMessages messages;
        QFile::remove(inst.path("options.ini"));
        TOptionsForm form(nullptr, help);
        // Expected values come from a fresh TOptions, so the test follows the defaults when they
        // change.
        QCOMPARE(form.edGridStep->text(), QString::number(TOptions().GridStep));
        QCOMPARE(form.edStartURL->text(), TOptions().StartURL);
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(LoadOptions().GridStep, TOptions().GridStep);
        // Unlike an unusable value, a missing file is no reason for a message.
        QVERIFY(messages.log.isEmpty());
    }

private:
    TRecordingHelp help;
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
