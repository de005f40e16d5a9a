#include "cards/cardpanel.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "shell/askforms.h"
#include "shell/database.h"
#include "shell/mainform.h"
#include "shell/registrysettings.h"
#include "support/fixture.h"
#include "writing/phonetic.h"

#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextCursor>
#include <QtTest>

namespace {

// Answers the next modal window: a message box gets its default button, a
// pupil question the button whose text is given.
void answerNextModal(const QString &buttonText = QString(), QStringList *seen = nullptr, int tries = 2000)
{
    QTimer::singleShot(0, [buttonText, seen, tries] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            if (tries > 0)
                answerNextModal(buttonText, seen, tries - 1);
            else
                qWarning("answerNextModal: no modal window came (%s)", qPrintable(buttonText));
            return;
        }
        if (seen) {
            QStringList texts;
            for (QLabel *l : w->findChildren<QLabel *>())
                texts << l->text();
            seen->append(texts.join(u'|'));
        }
        if (!buttonText.isEmpty()) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == buttonText) {
                    b->click();
                    return;
                }
        }
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            box->accept();
            return;
        }
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
}

void addPupil(int no)
{
    QSqlDatabase d = db::Open(db::kCdbqov);
    QSqlQuery q(d);
    q.exec(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, LastName) VALUES (%1, 1, 'Anouk', 'Jansen')").arg(no));
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Closing a test's window must not end the application's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanup()
    {
        db::Disconnect();
    }

    void registryValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("blanks") << " 7 " << 7;
        QTest::newRow("letters") << "12ab" << 0;
        QTest::newRow("hex") << "0x10" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("overflow") << "99999999999" << 0;
    }
    void registryValues()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        TestInstallation inst;
        {
            QSettings s(QStringLiteral("Kwintor"), QStringLiteral("Taveno 3"));
            s.setValue("LastPupilMap", stored);
        }
        TRegistrySettings r;
        r.Read();
        QCOMPARE(r.LastPupilMap, expected);
    }

    void registryFilterAndRoundTrip()
    {
        TestInstallation inst;
        {
            QSettings s(QStringLiteral("Kwintor"), QStringLiteral("Taveno 3"));
            s.setValue("SetPupilFilter", "1");
            s.setValue("SetFilterOnCreate", "0");
            s.setValue("PupilFilter", "5");
        }
        TRegistrySettings r;
        r.Read();
        QVERIFY(!r.SetPupilFilter); // forced off without SetFilterOnCreate
        QCOMPARE(r.PupilFilter, 5);
        r.LastWorked = 12;
        r.SetFilterOnCreate = true;
        r.SetPupilFilter = true;
        r.LastOpenedTaalKaart = QString(300, u'x');
        r.Write();
        QSettings s(QStringLiteral("Kwintor"), QStringLiteral("Taveno 3"));
        QCOMPARE(s.value("LastWorked").toString(), QStringLiteral("12"));
        QCOMPARE(s.value("SetPupilFilter").toString(), QStringLiteral("1"));
        QCOMPARE(s.value("LastOpenedTaalKaart").toString().size(), 255);
        TRegistrySettings back;
        back.Read();
        QVERIFY(back.SetPupilFilter);
    }

    void creationSteps()
    {
        TestInstallation inst;
        inst.writeText("updates/a.txt", {"x"});
        inst.writeText("updates/b.txt", {"x"});
        inst.writeText("html/page.html", {"x"});
        inst.writeText("showall.txt", {""});
        inst.writeText("exceptions.txt", {"kado=cadeau"});
        inst.writeText("options.ini", {"[setup]", "GridStep=16", "AnimateResizeTaalkaart=TRUE", "StartURL=https://example.org"});
        TMainFormVuk form;
        QVERIFY(!QFileInfo::exists(inst.path("updates/a.txt")));
        QVERIFY(!QFileInfo::exists(inst.path("updates/b.txt")));
        QVERIFY(!QFileInfo::exists(inst.path("html/page.html")));
        QVERIFY(QFileInfo::exists(inst.path("updates")));
        QVERIFY(form.ShowAllPictures);
        QCOMPARE(form.ExceptionsList, QStringList({"kado=cadeau"}));
        QCOMPARE(form.WordList.size(), 3);
        QCOMPARE(form.Options.GridStep, 16);
        QVERIFY(form.Options.AnimateResizeTaalkaart);
        QCOMPARE(form.Options.StartURL, QStringLiteral("https://example.org"));
        QCOMPARE(form.AutoPicturesFolder, inst.path("plaatjes/standaard"));
        QCOMPARE(form.BackgroundsFolder, inst.path("achtergrond"));
        QCOMPARE(form.PictureInsertFolder, inst.root());
        QCOMPARE(form.Editor->MarginLeft(), 1000);
        QCOMPARE(form.Editor->MarginTop(), 800);
        QVERIFY(form.MainMenu1->isHidden());
        QVERIFY(!form.TeacherMode);
        form.SetTeacherMode(true);
        QVERIFY(!form.MainMenu1->isHidden());
        form.SetTeacherMode(false);
        QVERIFY(form.MainMenu1->isHidden());
        QVERIFY(!form.Editor->document()->isModified()); // laying out the page changes no text
    }

    void phoneticKeysInIdleTime()
    {
        TestInstallation inst;
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("00000woord%1").arg(i);
        lines << "00000vrolijk" << "00000oog" << "12345" << QStringLiteral("00000") + QString(80, u'a');
        inst.writeText("woorden.txt", lines);
        TMainFormVuk form;
        QVERIFY(form.PhoneticKeys.size() < lines.size()); // nothing computed during creation
        QTRY_VERIFY_WITH_TIMEOUT(form.PhoneticKeysDone(), 20000);
        QCOMPARE(form.PhoneticKeys.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(form.PhoneticKeys.at(i), PhoneticKey(lines.at(i).mid(5, 50)));
        QCOMPARE(form.PhoneticKeys.at(5000), QStringLiteral("722225"));
        QCOMPARE(form.Label1Text(), QString::number(lines.size()));
    }

    void emptyAndMissingWordList()
    {
        {
            TestInstallation inst;
            inst.writeBytes("woorden.txt", QByteArray());
            TMainFormVuk form;
            QTRY_VERIFY(form.PhoneticKeysDone());
            QCOMPARE(form.Label1Text(), QStringLiteral("0"));
        }
        {
            TestInstallation inst;
            QFile::remove(inst.path("woorden.txt"));
            QStringList seen;
            answerNextModal(QString(), &seen);
            TMainFormVuk form;
            QCOMPARE(seen.size(), 1);
            QVERIFY2(seen.first().contains("woorden.txt"), qPrintable(seen.first()));
            QVERIFY(form.WordList.isEmpty());
            QTRY_VERIFY(form.PhoneticKeysDone());
        }
    }

    void firstShowActivationAndLogin()
    {
        TestInstallation inst;
        addPupil(1);
        QStringList loaded;
        int logins = 0;
        TMainFormVuk form(QStringLiteral("/tmp/mijn$verhaal.rtf"));
        QStringList opened;
        form.LoadCardHook = [&](const QString &p) { loaded << p; };
        form.LoginHook = [&] { ++logins; return true; };
        form.OpenTextWithCardHook = [&](const QString &p) { opened << p; };
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        QCOMPARE(loaded, QStringList({inst.path("taalkaarten/standaard/standaard.tk")}));
        QCOMPARE(logins, 0); // the login is posted, not run inside show
        form.activateWindow();
        QVERIFY(login.wait(5000) || login.count() == 1);
        QCOMPARE(logins, 1);
        QCOMPARE(login.first().first().toBool(), true);
        QCOMPARE(opened.value(0), QStringLiteral("/tmp/mijn verhaal.rtf"));
        QVERIFY(form.UseWindowsDialogs);
        QCOMPARE(form.UserFolder, QStringLiteral("/tmp"));
        QVERIFY(form.FirstLoginDone);
        QCOMPARE(form.windowTitle(), QStringLiteral("Taveno 3 |  | nieuw"));
        // A later activation does not log in again.
        form.StartLogin();
        QTRY_COMPARE(logins, 2);
        QCoreApplication::processEvents();
        QCOMPARE(login.count(), 2);
    }

    void freshTextIsUnchanged()
    {
        TestInstallation inst;
        addPupil(1);
        TMainFormVuk form;
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(5000));
        QTRY_VERIFY(form.PhoneticKeysDone());
        QVERIFY(!form.Editor->document()->isModified());
        QVERIFY(form.close()); // no question for an unchanged text
    }

    void cancelledLoginCloses()
    {
        TestInstallation inst;
        addPupil(1);
        TMainFormVuk form;
        form.LoginHook = [] { return false; };
        form.show();
        QVERIFY(form.isVisible());
        form.StartLogin();
        QTRY_VERIFY(!form.isVisible());
    }

    void noPupilsAsks()
    {
        TestInstallation inst;
        QStringList seen;
        answerNextModal(QStringLiteral("&Nee"), &seen);
        QStringList loaded;
        TMainFormVuk form;
        form.LoadCardHook = [&](const QString &p) { loaded << p; };
        form.show();
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen.first().contains("Er zijn nog geen leerlingen ingevoerd."));
        QCOMPARE(loaded.size(), 1); // "No": the home card is still shown
    }

    void closeAsksForChangedText()
    {
        TestInstallation inst;
        addPupil(1);
        TMainFormVuk form;
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(5000));
        form.Editor->textCursor().insertText("Mijn verhaal");
        QVERIFY(form.Editor->document()->isModified());
        int saves = 0;
        form.SaveTextHook = [&] { ++saves; return false; };
        // Annuleer keeps the program open.
        QStringList seen;
        answerNextModal(QStringLiteral("&Annuleer"), &seen);
        QVERIFY(!form.close());
        QVERIFY(seen.value(0).contains("Je werk is gewijzigd. Wil je het opslaan?"));
        // Ja with a failed save keeps it open too.
        answerNextModal(QStringLiteral("&Ja"));
        QVERIFY(!form.close());
        QCOMPARE(saves, 1);
        // Nee drops the changes.
        QSignalSpy closing(&form, &TMainFormVuk::closing);
        QVERIFY(form.Editor->document()->isModified());
        answerNextModal(QStringLiteral("&Nee"));
        QVERIFY(form.close());
        QCOMPARE(closing.count(), 1);
    }

    void textSavedAndOpenedWithItsCard()
    {
        TestInstallation inst;
        inst.writeText("taalkaarten/dieren/dieren.tk", {"[algemeen]", "hoogte taalkaart=200", ""});
        const QString textPath = inst.path("gebruikers/leerkracht/teksten/verhaal.rtf");
        QDir().mkpath(QFileInfo(textPath).absolutePath());
        {
            TMainFormVuk form;
            form.CardPanel->SetCardLinkedToText(inst.path("taalkaarten/dieren/dieren.tk"));
            form.Editor->textCursor().insertText(QString::fromUtf8("De kat zit op één mat."));
            form.Editor->SetFileName(textPath);
            QVERIFY(form.SaveText());
            QVERIFY(!form.Editor->document()->isModified());
            QCOMPARE(form.windowTitle(), QStringLiteral("Taveno 3 |  | ") + textPath);
        }
        TMainFormVuk form;
        QVERIFY(form.OpenTextWithCard(textPath));
        QCOMPARE(form.Editor->toPlainText(), QString::fromUtf8("De kat zit op één mat."));
        QCOMPARE(form.Editor->DocVar("taalkaart"), QStringLiteral("taalkaarten\\dieren\\dieren.tk"));
        QVERIFY(form.CardPanel->CardFileName().endsWith("dieren.tk"));
        QVERIFY(!form.Editor->document()->isModified());

        // A file that is not there: the pupil is told, the text stays.
        QStringList seen;
        answerNextModal(QString(), &seen);
        QVERIFY(!form.OpenTextWithCard(inst.path("weg.rtf")));
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().contains(QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(inst.path("weg.rtf"))));
        QCOMPARE(form.Editor->toPlainText(), QString::fromUtf8("De kat zit op één mat."));
    }

    void secondCopyFindsGpHeld()
    {
        TestInstallation inst;
        Tdm first;
        QVERIFY(first.HoldsGp());
        Tdm second;
        QVERIFY(!second.HoldsGp());
        QVERIFY(second.GpError().contains("al gestart"));
    }

    void databaseFolders()
    {
        TestInstallation inst(true, QStringLiteral("Taveno"));
        QCOMPARE(db::CdbqovDirectory(), QDir::toNativeSeparators(inst.base() + "/cdbqov/data"));
        QCOMPARE(db::CountPupils(), 0);
        QVERIFY(QFileInfo::exists(db::CdbqovFile()));
        db::Disconnect();
        TestInstallation demo(true, QStringLiteral("Mijn DEMOs"));
        QVERIFY(IsDemoInstallation());
        QCOMPARE(db::CdbqovDirectory(), QDir::toNativeSeparators(demo.base() + "/demotaveno3_cdbqov/data"));
        QVERIFY(demo.root().endsWith("Mijn DEMOs")); // real letter case kept
    }

    void unusableDatabaseFolder()
    {
        TestInstallation inst;
        // A file where the database folder should be.
        inst.writeBytes("../cdbqov", "x");
        QString error;
        QCOMPARE(db::CountPupils(&error), -1);
        QVERIFY2(error.contains("cdbqov"), qPrintable(error));
        // A database file that is not a database.
        db::Disconnect();
        TestInstallation other;
        other.writeBytes("data/kyv.db", QByteArray(4096, 'z'));
        QString err2;
        QSqlDatabase d = db::Open(db::kKyv, &err2);
        QVERIFY(!d.isOpen());
        QVERIFY(!err2.isEmpty());
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
