/*
 * Runs the main window and the parts it owns through Qt Test, against a throwaway installation on
 * disk. A typical test builds a TestInstallation, writes the files it needs, constructs a
 * TMainFormVuk with a TestMainHost, acts on the form and then checks widgets, files, stored
 * settings or database rows. The order matters: the form reads its files while it is being
 * constructed, so these must exist by then. The login is a callback on the host that runs later
 * from the event loop, so tests can set it after construction and must wait for loginFinished.
 * Database connections outlive a single test and are dropped between tests.
 */
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/cp1252.h"
#include "platform/xmeminifile.h"
#include "shell/texts.h"
#include "support/messagerecorder.h"
#include "writing/speechqueue.h"
#include "writing/wordcompletion.h"
#include "writing/wordlist.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "core/askforms.h"
#include "core/database.h"
#include "shell/mainform.h"
#include "media/picturelist.h"
#include "media/picturemodel.h"
#include "core/registrysettings.h"
#include "support/fixture.h"
#include "support/testmainhost.h"
#include "writing/phonetic.h"

#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QSqlQuery>
#include <QTextCursor>
#include <QtTest>

namespace {

// Adds one pupil to the database of the current installation, so a TestInstallation must exist
// first. Tests that show the form and want a login call this, because without pupils show() asks a
// question instead, as noPupilsAsks checks.
void addPupil(int no)
{
    QSqlDatabase d = db::Open(db::kCdbqov);
    QSqlQuery q(d);
    q.exec(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, LastName) VALUES (%1, 1, 'Anouk', 'Jansen')").arg(no));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, except for the special names:
// initTestCase once at the start, cleanup after each test, and a slot ending in _data to supply
// rows to the test of the same name.
class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Closing a test's window must not end the application's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Also runs after a failed test and after each data row. The test's local objects are
    // destroyed by then, so no form is still using the connections.
    void cleanup()
    {
        // The next test works in another installation folder; a connection left open would still
        // belong to the database files of the previous one.
        db::Disconnect();
    }

    // Each row gives the text stored in the registry and the number that must be read from it. The
    // conversion takes the whole text or nothing: blanks around a number are accepted, but "12ab"
    // gives 0 and not 12, and "0x10" gives 0 and not 16.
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
        // 99999999999 is larger than the 2147483647 an int can hold; it must become 0, not a
        // clipped or wrapped number.
        QTest::newRow("overflow") << "99999999999" << 0;
    }
    void registryValues()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        TestInstallation inst;
        {
            // The inner block destroys this QSettings before Read() runs, which makes sure the
            // value is written out by then.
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
            // The pupil filter is stored as on while SetFilterOnCreate is off. Read() must then
            // report the filter as off, yet still return the filter number 5.
            s.setValue("SetPupilFilter", "1");
            s.setValue("SetFilterOnCreate", "0");
            s.setValue("PupilFilter", "5");
        }
        TRegistrySettings r;
        r.Read();
        QVERIFY(!r.SetPupilFilter); // forced off without SetFilterOnCreate
        QCOMPARE(r.PupilFilter, 5);
        r.LastWorked = 12;
        // Both switches have to be on here; with this one off, reading back would force
        // SetPupilFilter to false again and the last check would fail.
        r.SetFilterOnCreate = true;
        r.SetPupilFilter = true;
        // 300 characters go in and 255 must come out: an overlong card name is cut, not refused.
        r.LastOpenedTaalKaart = QString(300, u'x');
        r.Write();
        // Looks at the raw stored texts, so the format itself is fixed: numbers as decimal text
        // and a switch that is on as "1".
        QSettings s(QStringLiteral("Kwintor"), QStringLiteral("Taveno 3"));
        QCOMPARE(s.value("LastWorked").toString(), QStringLiteral("12"));
        QCOMPARE(s.value("SetPupilFilter").toString(), QStringLiteral("1"));
        QCOMPARE(s.value("LastOpenedTaalKaart").toString().size(), 255);
        // A fresh object starts without the values set above, so what it holds after Read() comes
        // from the store.
        TRegistrySettings back;
        back.Read();
        QVERIFY(back.SetPupilFilter);
    }

    // Everything checked here is done by the form's constructor: the form is never shown and no
    // event loop runs. The files therefore have to be written before the form is built.
    void creationSteps()
    {
        TestInstallation inst;
        inst.writeText("updates/a.txt", {"x"});
        inst.writeText("updates/b.txt", {"x"});
        inst.writeText("html/page.html", {"x"});
        inst.writeText("showall.txt", {""});
        inst.writeText("exceptions.txt", {"kado=cadeau"});
        inst.writeText("options.ini", {"[setup]", "GridStep=16", "AnimateResizeTaalkaart=TRUE", "StartURL=https://example.org"});
        // The host is declared before the form, so it is destroyed after it. The form reaches the
        // login through the host, which is also why a login set after construction still counts.
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        // Files left in updates and html are removed at start, but the updates folder itself must
        // stay.
        QVERIFY(!QFileInfo::exists(inst.path("updates/a.txt")));
        QVERIFY(!QFileInfo::exists(inst.path("updates/b.txt")));
        QVERIFY(!QFileInfo::exists(inst.path("html/page.html")));
        QVERIFY(QFileInfo::exists(inst.path("updates")));
        QVERIFY(form.ShowAllPictures);
        QCOMPARE(form.Words->Exceptions(), QStringList({"kado=cadeau"}));
        // This test writes no word list, so the three words are those the installation comes with.
        QCOMPARE(form.Words->Words().size(), 3);
        QCOMPARE(form.Session->Options().GridStep, 16);
        // The ini file says TRUE in capitals; the switch must be read without regard to letter
        // case.
        QVERIFY(form.Session->Options().AnimateResizeTaalkaart);
        QCOMPARE(form.Session->Options().StartURL, QStringLiteral("https://example.org"));
        // The writing help looks for automatic pictures in the standard folder
        // from the start, not only after a card names a folder.
        QCOMPARE(form.Session->AutoPictureFolder(), inst.path("plaatjes/standaard"));
        QCOMPARE(form.Editor->MarginLeft(), 1000);
        QCOMPARE(form.Editor->MarginTop(), 800);
        // isHidden() is used because the form is never shown: isVisible() would be false for every
        // child, whatever SetTeacherMode does, while isHidden() tells whether the bar itself was
        // hidden.
        QVERIFY(form.TeacherMenuBar->isHidden());
        QVERIFY(!form.Session->TeacherMode());
        form.SetTeacherMode(true);
        QVERIFY(!form.TeacherMenuBar->isHidden());
        form.SetTeacherMode(false);
        QVERIFY(form.TeacherMenuBar->isHidden());
        QVERIFY(!form.Editor->document()->isModified()); // laying out the page changes no text
    }

    // Before any login the voice and picture switches are on and nothing
    // else: no word or sentence is spoken by itself; the switches of the
    // tool bar show and change them.
    void startSettingsAndSwitches()
    {
        TestInstallation inst;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        const TPupilSettings &s = form.Session->Settings();
        QVERIFY(s.UseVoice && s.InsertImages);
        QVERIFY(!s.SpeakEveryWord && !s.SpeakEverySentence && !s.SpeakRightMouse && !s.UseWindowsDialogs);
        QCOMPARE(s.SuggestWordsAtLength, 0);
        QCOMPARE(s.MaxSuggestions, 0);
        // The tip describes what the next click will do, not the present state: with the voice on
        // it offers to stop speaking the words.
        QCOMPARE(form.btUseVoice->toolTip(), QString("De woorden die ik schrijf NIET uitspreken"));
        // One click has to reach both the session's settings and the speech queue, since each is
        // asked separately whether the voice is on.
        form.btUseVoice->click();
        QVERIFY(!form.Session->UseVoice());
        QVERIFY(!form.Speech->VoiceOn());
        form.btInsertImages->click();
        QVERIFY(!form.Completion->InsertImages());
        // Pictures are now off, so the tip offers to insert them.
        QCOMPARE(form.btInsertImages->toolTip(), QString("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
    }

    // A list line is a five-character prefix followed by the word, and at most 50 characters of
    // the word count for its key. The keys are computed from the event loop, so a long list does
    // not hold up the start.
    void phoneticKeysInIdleTime()
    {
        TestInstallation inst;
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("00000woord%1").arg(i);
        // Edge cases behind the 5000 generated lines: "12345" is all prefix and leaves an empty
        // word, and the 80 letters must be cut to 50. Together with the two ordinary words this
        // makes 5004 lines.
        lines << "00000vrolijk" << "00000oog" << "12345" << QStringLiteral("00000") + QString(80, u'a');
        inst.writeText("woorden.txt", lines);
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        // This is a reference to the list that is being filled, so the later checks see it grow.
        const QStringList &keys = form.Words->PhoneticKeys();
        QVERIFY(keys.size() < lines.size()); // nothing computed during creation
        // The macro keeps processing events while it waits, which is what lets the idle work
        // proceed. The limit is well above the default of five seconds because of the number of
        // words.
        QTRY_VERIFY_WITH_TIMEOUT(form.Words->KeysDone(), 20000);
        QCOMPARE(keys.size(), lines.size());
        // Keys stay parallel to the lines: the key at position i belongs to line i, also for the
        // line without a word.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(keys.at(i), PhoneticKey(lines.at(i).mid(5, 50)));
        // Position 5000 is the first line after the generated ones, "vrolijk". The loop above
        // compares PhoneticKey with itself, so only this literal notices a change in the way keys
        // are made.
        QCOMPARE(keys.at(5000), QStringLiteral("722225"));
        QCOMPARE(form.lbPhoneticKeyCount->text(), QString::number(lines.size()));
    }

    // An empty list and a missing one both leave the form usable, and KeysDone() must become true
    // in both cases, or code waiting for the keys would wait forever.
    void emptyAndMissingWordList()
    {
        {
            TestInstallation inst;
            inst.writeBytes("woorden.txt", QByteArray());
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            mainHost.login = [] { return true; }; // straight on to working
            QTRY_VERIFY(form.Words->KeysDone());
            QCOMPARE(form.lbPhoneticKeyCount->text(), QStringLiteral("0"));
        }
        {
            TestInstallation inst;
            QFile::remove(inst.path("woorden.txt"));
            // The message comes up while the form is being constructed, so the recorder has to
            // exist before the form.
            TestMessages messages;
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            mainHost.login = [] { return true; }; // straight on to working
            QCOMPARE(messages.log.size(), 1);
            // The recorder puts the kind of message in front of its text: "fout: " for an error
            // here, and "zeg: ", "vraag: " and "bevestig: " in other tests.
            QVERIFY2(messages.log.first().startsWith("fout: ") && messages.log.first().contains("woorden.txt"),
                     qPrintable(messages.log.first()));
            QVERIFY(form.Words->Words().isEmpty());
            QTRY_VERIFY(form.Words->KeysDone());
        }
    }

    // Follows the start in order: show() loads the home card at once and only posts the login;
    // when the login has finished, the text named at start is looked for and the title, user
    // folder and picture list are set.
    void firstShowActivationAndLogin()
    {
        TestInstallation inst;
        addPupil(1);
        TestMessages messages;
        int logins = 0;
        TestMainHost mainHost;
        // The $ stands for a space in a name given at start: "/tmp/mijn$verhaal.rtf" is reported
        // below as "/tmp/mijn verhaal.rtf".
        TMainFormVuk form(mainHost, QStringLiteral("/tmp/mijn$verhaal.rtf"));
        mainHost.login = [&] { ++logins; return true; };
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        QCOMPARE(form.CardPanel->CardFileName(), inst.path("taalkaarten/standaard/standaard.tk"));
        QCOMPARE(logins, 0); // the login is posted, not run inside show
        form.activateWindow();
        // wait() only sees signals that arrive after it is called. If the login already finished
        // during activateWindow(), it times out and the count decides.
        QVERIFY(login.wait(5000) || login.count() == 1);
        QCOMPARE(logins, 1);
        QCOMPARE(login.first().first().toBool(), true);
        // The command-line text is not there: the pupil is told once.
        QCOMPARE(messages.log, QStringList({"zeg: Openen: Ik kan het bestand \"/tmp/mijn verhaal.rtf\" niet vinden."}));
        QVERIFY(form.Session->UseWindowsDialogs());
        // The user folder is the folder of the text named at start, even though that text does not
        // exist.
        QCOMPARE(form.Session->UserFolder(), QStringLiteral("/tmp"));
        QVERIFY(form.FirstLoginDone);
        QCOMPARE(form.windowTitle(), QStringLiteral("Taveno 3 | nieuw"));
        // Without a login the standard pictures are listed.
        QCOMPARE(form.Session->PictureFolder(), inst.path("plaatjes/standaard"));
        QCOMPARE(form.lbPlaatjesVan->text(), QStringLiteral("Plaatjes uit de map standaard"));
        // A later activation does not log in again.
        form.StartLogin();
        QTRY_COMPARE(logins, 2);
        // Runs what is still queued, so that a surplus login would show up before the signals are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(login.count(), 2);
    }

    void freshTextIsUnchanged()
    {
        TestInstallation inst;
        addPupil(1);
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        // The count is looked at first because the login may already be over; waiting then would
        // cost the full five seconds and fail.
        QVERIFY(login.count() == 1 || login.wait(5000));
        // Start-up work in idle time has to be over as well, so that the next check covers
        // everything that could touch the text.
        QTRY_VERIFY(form.Words->KeysDone());
        QVERIFY(!form.Editor->document()->isModified());
        QVERIFY(form.close()); // no question for an unchanged text
    }

    void cancelledLoginCloses()
    {
        TestInstallation inst;
        addPupil(1);
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        // Replaces the accepting login set just above before any login has run, so the form only
        // ever meets a refusal.
        mainHost.login = [] { return false; };
        form.show();
        // A refusal closes the form, but not inside show(): the window is there first and
        // disappears when the event loop runs the login.
        QVERIFY(form.isVisible());
        form.StartLogin();
        QTRY_VERIFY(!form.isVisible());
    }

    void noPupilsAsks()
    {
        TestInstallation inst;
        TestMessages messages;
        // The answer is prepared beforehand because the question comes up inside show(), before
        // control returns to the test.
        messages.answers = {TAskAnswer::No};
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        form.show();
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("bevestig: "));
        QVERIFY(messages.log.first().contains("Er zijn nog geen leerlingen ingevoerd."));
        // "Nee": the home card is still shown.
        QCOMPARE(form.CardPanel->CardFileName(), inst.path("taalkaarten/standaard/standaard.tk"));
    }

    // Tries the three answers in turn on the same changed text. Cancel and a failed save must both
    // refuse the close and leave the text marked as changed, which is why the question can come
    // again each time.
    void closeAsksForChangedText()
    {
        TestInstallation inst;
        addPupil(1);
        TestMessages messages;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(5000));
        form.Editor->textCursor().insertText("Mijn verhaal");
        QVERIFY(form.Editor->document()->isModified());
        // Annuleer keeps the program open.
        messages.answers = {TAskAnswer::Cancel};
        QVERIFY(!form.close());
        QCOMPARE(messages.log.value(0), QStringLiteral("vraag: Opslaan: Je werk is gewijzigd. Wil je het opslaan?"));
        // Ja with a failed save keeps it open too, and says why.
        form.Editor->SetFileName(inst.path("geen/map/verhaal.rtf"));
        // Makes the save fail on purpose: a plain file called "geen" takes the place of the folder
        // that the text's path needs.
        QFile::remove(inst.path("geen"));
        inst.writeBytes("geen", "een bestand waar een map hoort");
        messages.clear();
        messages.answers = {TAskAnswer::Yes};
        QVERIFY(!form.close());
        // Two entries: the question whether to save, then the notice that saving failed.
        QCOMPARE(messages.log.size(), 2);
        QVERIFY(messages.log[1].startsWith("zeg: Opslaan: "));
        // Nee drops the changes.
        QSignalSpy closing(&form, &TMainFormVuk::closing);
        QVERIFY(form.Editor->document()->isModified());
        messages.answers = {TAskAnswer::No};
        QVERIFY(form.close());
        // The spy was made after the two refused closes, so it counts only the one that went
        // through.
        QCOMPARE(closing.count(), 1);
    }

    // Saves a text with one form and opens it with a second one. The first form is destroyed at
    // the end of its block, so the text and its card can only come back from what was stored.
    void textSavedAndOpenedWithItsCard()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeText("taalkaarten/dieren/dieren.tk", {"[algemeen]", "hoogte taalkaart=200", ""});
        const QString textPath = inst.path("gebruikers/leerkracht/teksten/verhaal.rtf");
        // The folder for the texts is made here, so that the save below tests the writing and not
        // the creation of folders.
        QDir().mkpath(QFileInfo(textPath).absolutePath());
        {
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            mainHost.login = [] { return true; }; // straight on to working
            form.CardPanel->SetCardLinkedToText(inst.path("taalkaarten/dieren/dieren.tk"));
            // The accented letters check that characters outside ASCII survive the trip through
            // the file.
            form.Editor->textCursor().insertText(QString::fromUtf8("De kat zit op één mat."));
            form.Editor->SetFileName(textPath);
            QVERIFY(form.Texts->SaveText());
            QVERIFY(!form.Editor->document()->isModified());
            QCOMPARE(form.windowTitle(), QStringLiteral("Taveno 3 | ") + textPath);
        }
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        QVERIFY(form.Texts->OpenTextWithCard(textPath));
        QCOMPARE(form.Editor->toPlainText(), QString::fromUtf8("De kat zit op één mat."));
        // The text keeps its card as a path relative to the installation, with backslashes, so it
        // does not depend on where the installation stands.
        QCOMPARE(form.Editor->DocVar("taalkaart"), QStringLiteral("taalkaarten\\dieren\\dieren.tk"));
        QVERIFY(form.CardPanel->CardFileName().endsWith("dieren.tk"));
        // Loading a text and its card must not count as a change, or closing would ask to save a
        // text nobody touched.
        QVERIFY(!form.Editor->document()->isModified());

        // A file that is not there: the pupil is told, the text stays.
        QVERIFY(!form.Texts->OpenTextWithCard(inst.path("weg.rtf")));
        // The recorder lives through both forms, so a single entry also shows that saving and
        // opening before this gave no message.
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().contains(QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(inst.path("weg.rtf"))));
        QCOMPARE(form.Editor->toPlainText(), QString::fromUtf8("De kat zit op één mat."));
    }

    // A text saved while a tab page was open brings the tab page back, with
    // its first card; a text of a plain card closes an open tab page.
    void textReopensItsTabPage()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeText("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
        inst.writeText("taalkaarten/eten.tk", {"[algemeen]", "[cel 1]", "tekst=soep"});
        // In each tab's entry the third part, between the bars, is the card, as a path relative to
        // the installation. The card of entry 1 is the one expected when the page is reopened.
        inst.writeText("taalkaarten/thema.tb", {"[tabs]", "1=001|Dieren|taalkaarten\\dieren.tk|00C08000",
                                                "2=002|Eten|taalkaarten\\eten.tk|00C08000"});
        const QString withTabs = inst.path("gebruikers/leerkracht/teksten/thema.rtf");
        const QString withCard = inst.path("gebruikers/leerkracht/teksten/kaart.rtf");
        QDir().mkpath(QFileInfo(withTabs).absolutePath());
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        form.CardPanel->OpenCardOrTabPage(inst.path("taalkaarten/thema.tb"));
        form.Editor->textCursor().insertText("Over dieren.");
        form.Editor->SetFileName(withTabs);
        QVERIFY(form.Texts->SaveText());
        // While a tab page is open the text remembers the page (.tb) and not the card showing in
        // it; otherwise the tabs could not be restored.
        QCOMPARE(form.Editor->DocVar("taalkaart"), QStringLiteral("taalkaarten\\thema.tb"));
        // This card is also the second tab of the page just open, but opened by its own name it
        // counts as a plain card and the tabs go away.
        form.CardPanel->OpenCardOrTabPage(inst.path("taalkaarten/eten.tk"));
        QVERIFY(!form.CardPanel->TabsVisible());
        form.Texts->NewText();
        form.Editor->textCursor().insertText("Soep.");
        form.Editor->SetFileName(withCard);
        QVERIFY(form.Texts->SaveText());

        QVERIFY(form.Texts->OpenTextWithCard(withTabs));
        QVERIFY(form.CardPanel->TabsVisible());
        QCOMPARE(form.CardPanel->TabPageFileName(), inst.path("taalkaarten/thema.tb"));
        QVERIFY(form.CardPanel->CardFileName().endsWith("dieren.tk"));
        // Reopening selects no cell, although the page and its first card are back.
        QVERIFY(form.CardPanel->CurrentCell() == nullptr);
        QVERIFY(form.Texts->OpenTextWithCard(withCard));
        QVERIFY(!form.CardPanel->TabsVisible());
        QVERIFY(form.CardPanel->CardFileName().endsWith("eten.tk"));
        QVERIFY(messages.log.isEmpty());
    }

    // "Nieuw" leaves nothing of the text before: no page background, white
    // paper, an empty spelling notebook.
    void newTextStartsClean()
    {
        TestInstallation inst;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        form.Editor->SetDocVar("achtergrond", "achtergrond\\zee.jpg");
        form.Editor->SetPageColor(QColor(Qt::yellow));
        form.Editor->textCursor().insertText("kat");
        form.lbSpellingschrift->addItem("kat");
        form.Texts->NewText();
        QCOMPARE(form.Editor->DocVar("achtergrond"), QString());
        // An invalid QColor means the text has no page colour of its own; the white paper is
        // checked separately in the palette.
        QVERIFY(!form.Editor->PageColor().isValid());
        QCOMPARE(form.Editor->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(form.lbSpellingschrift->count(), 0);
        QVERIFY(form.Editor->toPlainText().isEmpty());
        // Clearing everything counts as a starting point, not as an edit, so an empty new text
        // gives no reason to ask about saving.
        QVERIFY(!form.Editor->document()->isModified());
        QCOMPARE(form.Editor->currentCharFormat().fontPointSize(), 14.0);
    }

    // The registry keeps the card the pupil really opened last.
    void lastOpenedCardWritten()
    {
        TestInstallation inst;
        {
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            mainHost.login = [] { return true; }; // straight on to working
            // The form is neither shown nor closed here, only destroyed at the end of the block,
            // so storing the card cannot depend on close().
            form.CardPanel->SetLastOpenedCard(inst.path("taalkaarten/dieren/kat.tk"));
        }
        QSettings settings(QStringLiteral("Kwintor"), QStringLiteral("Taveno 3"));
        QCOMPARE(settings.value("LastOpenedTaalKaart").toString(), inst.path("taalkaarten/dieren/kat.tk"));
    }

    // Closing in teacher mode leaves it and keeps the card edits; closing
    // after a pupil's work stores the pupil's switches and card.
    void closingStoresWork()
    {
        TestInstallation inst;
        addPupil(1);
        inst.writeText("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
        {
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            mainHost.login = [] { return true; }; // straight on to working
            form.CardPanel->LoadCard(inst.path("taalkaarten/dieren.tk"));
            form.SetTeacherMode(true);
            // The test changes the cell but never saves the card itself; "hond" can only reach the
            // file because closing leaves teacher mode.
            form.CardPanel->CardFile().WriteString("cel 1", "tekst", "hond");
            QVERIFY(form.close());
            QVERIFY(!form.Session->TeacherMode());
        }
        QStringList lines;
        QVERIFY(cp1252::readLines(inst.path("taalkaarten/dieren.tk"), lines));
        QVERIFY2(lines.contains("tekst=hond"), qPrintable(lines.join('|')));

        // Gives the pupil a settings row with both switches on, so the row read back shows which
        // values closing has changed.
        QSqlQuery(db::Open(db::kKyv)).exec("INSERT INTO psettings (PupilNo, UseVoice, InsertImages) VALUES (1, 1, 1)");
        {
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            mainHost.login = [] { return true; }; // straight on to working
            TPupil pupil;
            pupil.PupilNo = 1;
            pupil.FirstName = "Anouk";
            // Sets the pupil directly in the session instead of going through a login, which is
            // enough for closing to store that pupil's settings.
            form.Session->SetPupil(pupil);
            form.CardPanel->SetCardLinkedToText(inst.path("taalkaarten/dieren.tk"));
            form.btUseVoice->click(); // off
            QVERIFY(form.close());
        }
        QSqlQuery q(db::Open(db::kKyv));
        // Only the voice was clicked, so UseVoice goes from 1 to 0 while InsertImages stays 1. The
        // card is stored relative with backslashes here, whereas the registry keeps its full path.
        QVERIFY(q.exec("SELECT UseVoice, InsertImages, LastOpenedTaalKaart FROM psettings WHERE PupilNo = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toBool(), false);
        QCOMPARE(q.value(1).toBool(), true);
        QCOMPARE(q.value(2).toString(), QStringLiteral("taalkaarten\\dieren.tk"));
    }

    // A card that fills the writing area leaves no strip of the editor.
    void fillingCardTakesTheWritingArea()
    {
        TestInstallation inst;
        addPupil(1);
        inst.writeText("taalkaarten/vol.tk", {"[algemeen]", "uitvullen taalkaart=true", "[cel 1]", "tekst=kat"});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.resize(1600, 1000);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(5000));
        // The spy is set up before the card is opened, so a slide that ends at once is not missed.
        QSignalSpy slid(form.CardPanel, &TCardPanel::slideFinished);
        form.CardPanel->OpenCardOrTabPage(inst.path("taalkaarten/vol.tk"));
        QVERIFY(slid.count() > 0 || slid.wait(5000));
        QTRY_VERIFY(form.Editor->height() <= 2);
        // The card gets the splitter's height less the handle, with two pixels of slack: in a
        // splitter 900 high with a handle of 5 it must be at least 893 high.
        QVERIFY(form.CardPanel->height() >= form.spEditScreen->height() - form.spEditScreen->handleWidth() - 2);
    }

    // A cell that opens a picture folder makes it the current one: the list
    // shows its pictures (whatever their file's real format) under "Plaatjes uit de map dieren".
    void cellOpensPictureFolder()
    {
        TestInstallation inst;
        addPupil(1);
        inst.writePicture("plaatjes/dieren/kat.jpg", 40, 30);
        inst.writePicture("plaatjes/dieren/hond.png", 40, 30);
        // Renaming changes only the extension; the contents stay PNG, so the picture loads only if
        // its format is taken from the data and not from the name.
        QFile::rename(inst.path("plaatjes/dieren/hond.png"), inst.path("plaatjes/dieren/hond.bmp"));
        // A name that starts with an underscore is left out of the list, as is the text file
        // below. Of the four files in the folder two remain.
        inst.writePicture("plaatjes/dieren/_geheim.bmp", 10, 10);
        inst.writeText("plaatjes/dieren/lees.txt", {"geen plaatje"});
        inst.writeText("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=dieren", "openen plaatjesmap=plaatjes\\dieren",
                                                 "x=0", "y=0", "w=100", "h=40"});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        mainHost.login = [] { return true; }; // straight on to working
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        form.activateWindow();
        QVERIFY(login.count() == 1 || login.wait(5000));
        form.CardPanel->LoadCard(inst.path("taalkaarten/dieren.tk"));
        // value(0) gives a null pointer when the card has no cells, so the next check fails
        // cleanly instead of the test crashing.
        TWordBankCell *cell = form.CardPanel->Cells().value(0);
        QVERIFY(cell);
        QSignalSpy done(form.CellActions, &TCellActions::CellActivated);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QVERIFY(done.count() > 0 || done.wait(5000));
        QCOMPARE(form.Session->PictureFolder(), inst.path("plaatjes/dieren"));
        QCOMPARE(form.lbPlaatjes->count(), 2);
        // The list is in order of name, so "hond" comes before "kat" although it was written
        // later.
        QCOMPARE(QFileInfo(form.Pictures->Model()->PathAt(0)).completeBaseName(), QStringLiteral("hond"));
        // a PNG named .bmp shows
        QTRY_VERIFY(!form.lbPlaatjes->model()->index(0, 0).data(Qt::DecorationRole).value<QImage>().isNull());
        QCOMPARE(QFileInfo(form.Pictures->Model()->PathAt(1)).completeBaseName(), QStringLiteral("kat"));
        QCOMPARE(form.lbPlaatjesVan->text(), QStringLiteral("Plaatjes uit de map dieren"));
    }

    void secondCopyFindsGpHeld()
    {
        TestInstallation inst;
        // This object has to stay alive while the second is made: the hold lasts as long as its
        // owner, and a second one is refused even within the same process.
        Tdm first;
        QVERIFY(first.HoldsGp());
        Tdm second;
        QVERIFY(!second.HoldsGp());
        QVERIFY(second.GpError().contains("al gestart"));
    }

    void databaseFolders()
    {
        // The database folder lies beside the installation folder, not inside it, and its name
        // depends on whether the installation is a demo.
        TestInstallation inst(true, QStringLiteral("Taveno"));
        QCOMPARE(db::CdbqovDirectory(), QDir::toNativeSeparators(inst.base() + "/cdbqov/data"));
        QCOMPARE(db::CountPupils(), 0);
        QVERIFY(QFileInfo::exists(db::CdbqovFile()));
        // The test moves on to another installation, and cleanup() runs only at the end, so the
        // connections to the first one are dropped here.
        db::Disconnect();
        // "DEMO" in capitals and in the middle of a longer folder name must still be recognised as
        // a demo.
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
        // A count of -1 means the database could not be used, which keeps it apart from the 0 of a
        // database without pupils; the error text names the folder concerned.
        QCOMPARE(db::CountPupils(&error), -1);
        QVERIFY2(error.contains("cdbqov"), qPrintable(error));
        // A database file that is not a database.
        db::Disconnect();
        TestInstallation other;
        // The file exists and is not empty but holds no database, so opening it must fail with an
        // error text instead of handing back an open connection.
        other.writeBytes("data/kyv.db", QByteArray(4096, 'z'));
        QString err2;
        QSqlDatabase d = db::Open(db::kKyv, &err2);
        QVERIFY(!d.isOpen());
        QVERIFY(!err2.isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
