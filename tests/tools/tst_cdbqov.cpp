// Labels: db
// The central pupils-database program: its store on the databases of the
// test run's back end, and its window driven as a teacher would.
#include "cdbqov/cdbqovform.h"
#include "cdbqov/pupilstore.h"

#include "core/database.h"
#include "core/pupilsettings.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {

// Full names in the order the store returned them, so one comparison checks both content and
// sorting.
QStringList names(const QList<TPupilRecord> &pupils)
{
    QStringList out;
    for (const TPupilRecord &p : pupils)
        out << p.FullName();
    return out;
}

// The texts of the list as shown, top to bottom, including the pupil count behind a group name.
QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Does nothing unless TAVENO_SCREENSHOT_DIR is set. The folder must exist, since saving a pixmap
// does not create it.
void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVENO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + u'/' + name);
}

} // namespace

// Each test makes its own TestInstallation first, so stores and windows opened after it work on
// fresh databases and no test depends on what another left behind.
class TestCdbqov : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without this, closing the last window in one test could ask the application to quit while
    // later tests still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Runs after each test function, when its installation is already gone. The fixture
    // disconnects by itself just for a server database, so this also lets go of the other back
    // end's connections before the next test opens its own.
    void cleanup() { db::Disconnect(); }

    // Follows the store through adding, sorting, renaming, moving and deleting, without a window.
    // Refused calls must return -1 or false and explain why in the error text.
    void groupsAndPupils()
    {
        TestInstallation inst;
        TPupilStore store;
        QString error;
        QVERIFY2(store.Open(&error), qPrintable(error));
        // Outer spaces go and inner runs shrink to one, so this is stored as "Groep 5", as checked
        // further down.
        const int g5 = store.AddGroup("  Groep   5 ", &error);
        QVERIFY2(g5 > 0, qPrintable(error));
        // Group names are compared without regard to case, so this counts as the same group.
        QCOMPARE(store.AddGroup("groep 5", &error), -1);
        QVERIFY(error.contains("al een groep"));
        const int g10 = store.AddGroup("Groep 10");
        // 51 characters are too many, and a name of spaces alone counts as empty.
        QVERIFY(store.AddGroup(QString(51, 'x'), &error) < 0 && error.contains("te lang"));
        QVERIFY(store.AddGroup("   ", &error) < 0 && error.contains("Vul de naam"));

        const int a = store.AddPupil(g5, {"Sem", "", "D'Hondt"});
        const int b = store.AddPupil(g5, {"Ayla", "", "Ünal"});
        const int c = store.AddPupil(g5, {"Lotte", "van 't", "Hof"});
        // Numbers rise in the order of adding, which the later check on reuse builds on.
        QVERIFY(a > 0 && b > a && c > b);
        QVERIFY(store.AddPupil(g5, {"", "", "Smit"}, &error) < 0 && error.contains("voornaam"));
        // Sorted by last name without the part in between: D'Hondt, Hof, Ünal. "van 't" does not
        // put Lotte under the V.
        QCOMPARE(names(store.Pupils(g5)), (QStringList{"Sem D'Hondt", "Lotte van 't Hof", "Ayla Ünal"}));
        const QList<TGroup> groups = store.Groups();
        QCOMPARE(groups.size(), 2);
        // A plain text comparison would put "Groep 10" first, because '1' comes before '5'.
        QCOMPARE(groups.at(0).Name, QStringLiteral("Groep 5")); // "Groep 10" after "Groep 5"
        QCOMPARE(groups.at(0).PupilCount, 3);

        QVERIFY(store.RenamePupil(b, {"Ayla", "", "Ünal-Öztürk"}));
        QVERIFY(store.MovePupils({a, b}, g10));
        QCOMPARE(names(store.Pupils(g10)), (QStringList{"Sem D'Hondt", "Ayla Ünal-Öztürk"}));
        QVERIFY(store.RenameGroup(g10, "Groep 6"));
        // Renaming keeps the same rule as adding: a name that differs from another group's in case
        // alone is refused.
        QVERIFY(!store.RenameGroup(g10, "GROEP 5", &error));

        // Deleting leaves the pupil's folder and texts, and the number is
        // never given again.
        inst.writeText(QStringLiteral("gebruikers/%1/teksten/verhaal.txt").arg(c), {"mijn verhaal"});
        QVERIFY(store.DeletePupils({c}));
        QVERIFY(QFile::exists(inst.path(QStringLiteral("gebruikers/%1/teksten/verhaal.txt").arg(c))));
        // Pupil c had the highest number, so taking the highest remaining number plus one would
        // hand out c again, and with it the folder kept above.
        QVERIFY(store.AddPupil(g5, {"Bram", "", "Jansen"}) > c);
        QVERIFY(store.DeleteGroup(g10));
        QCOMPARE(store.Groups().size(), 1);
        QSqlQuery q(db::Open(db::kCdbqov));
        // Counted in the table itself, past the store. Sem and Ayla were in g10 and went with that
        // group and Lotte was deleted before, which leaves Bram.
        QVERIFY(q.exec("SELECT COUNT(*) FROM pupils") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // A pupil added by hand or by a class list starts with the settings the
    // teacher set for new pupils in Taveno 3; a later change of them does
    // not touch pupils that exist.
    void newPupilsGetTheNewPupilSettings()
    {
        TestInstallation inst;
        TPSettingsRecord start = TPSettingsRecord::NewRecord(0);
        start.SpeakEverySentence = true;
        start.UseVoice = true;
        start.MaxSuggestions = 12;
        start.FontName = "DejaVu Serif";
        QVERIFY(pupils::SaveNewPupilSettings(start));
        TPupilStore store;
        // The store is used without a call to Open here, so AddGroup has to manage without one.
        const int g = store.AddGroup("Groep 3");
        const int a = store.AddPupil(g, {"Noor", "de", "Vries"});
        // An entry holds the names, the group number and the name of a group to make; with a valid
        // number that last one stays empty.
        QVERIFY(store.AddMany({{TNames{"Sem", "", "Visser"}, g, QString()}}));
        int b = 0;
        // AddMany returns no numbers, so Sem's is looked up by first name.
        for (const TPupilRecord &p : store.Pupils(g))
            if (p.FirstName == "Sem")
                b = p.PupilNo;
        QVERIFY(a > 0 && b > a);
        // Changed after both pupils exist: they must still show 12 below, not 3.
        start.MaxSuggestions = 3;
        QVERIFY(pupils::SaveNewPupilSettings(start));
        for (const int no : {a, b}) {
            TPSettingsRecord r;
            bool found = false;
            QVERIFY(pupils::LoadSettings(no, &r, &found) && found);
            // The last two flags were never switched on above, so they must still be off; a copy
            // that sets too much fails here.
            QVERIFY(r.SpeakEverySentence && r.UseVoice && !r.SpeakEveryWord && !r.InsertImages);
            QCOMPARE(r.MaxSuggestions, 12);
            QCOMPARE(r.FontName, QStringLiteral("DejaVu Serif"));
            // Volume and speed were not assigned in this test, so these values have to come
            // through from NewRecord.
            QCOMPARE(r.Volume, 8);
            QCOMPARE(r.Speed, 3);
        }
    }

    // Another program deleted the group meanwhile; an import writes all or nothing.
    void changesOfOthersAndAllOrNothing()
    {
        TestInstallation inst;
        TPupilStore store;
        const int g = store.AddGroup("Groep 3");
        const int p = store.AddPupil(g, {"Noor", "de", "Vries"});
        {
            // A second connection plays the other program, so the store gets no notice of the
            // deletions. The braces make the query and the handle go before the connection is
            // closed by name, as Qt wants no handles left when a connection is removed.
            QSqlDatabase other = db::Connect(db::kCdbqov, "other");
            QSqlQuery q(other);
            q.prepare("DELETE FROM pmaps WHERE PupilMapNo = ?");
            q.addBindValue(g);
            QVERIFY(q.exec());
            q.prepare("DELETE FROM pupils WHERE PupilNo = ?");
            q.addBindValue(p);
            QVERIFY(q.exec());
        }
        db::Close("other");
        QString error;
        // The store still holds the old number g; it must notice that the group is gone and not
        // leave a pupil without a group.
        QCOMPARE(store.AddPupil(g, {"Tim", "", "Bakker"}, &error), -1);
        QVERIFY2(error.contains("bestaat niet meer"), qPrintable(error));
        QVERIFY(!store.RenamePupil(p, {"Noor", "", "Vries"}, &error));
        QVERIFY(error.contains("bestaat niet meer"));

        const int g4 = store.AddGroup("Groep 4");
        QList<TPupilStore::TNewPupil> many;
        // Group number -1 with a name asks for a new group; the next entry uses an existing one.
        many.append({TNames{"Sem", "", "Visser"}, -1, "Groep 7"});
        many.append({TNames{"Ayla", "", "Ünal"}, g4, QString()});
        many.append({TNames{"Tim", "", "Bakker"}, g, QString()}); // group gone
        QVERIFY(!store.AddMany(many, &error));
        // The last entry fails, so the two good ones must be undone as well: Groep 7 is not there,
        // Groep 4 is the one group left, and Ayla is not in it.
        QCOMPARE(store.Groups().size(), 1);
        QVERIFY(store.Pupils(g4).isEmpty());
        many.removeLast();
        QVERIFY2(store.AddMany(many, &error), qPrintable(error));
        // The same list without the bad entry goes through, giving Groep 4 and the new Groep 7.
        QCOMPARE(store.Groups().size(), 2);
    }

    // Drives the form by keys, clicks and a dialog hook, in steps that build on each other: the
    // counts and names expected later depend on the pupils added and deleted earlier.
    void windowAsATeacherUsesIt()
    {
        TestInstallation inst;
        // Made before the form, so that its messages are logged and do not open windows that would
        // wait for a user.
        TestMessages messages;
        TCdbqovForm form;
        form.resize(900, 600);
        form.show();
        QApplication::setActiveWindow(&form);
        // Keyboard shortcuts work in the active window, so the key presses below have to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.lbGroups->count(), 0);
        // A pupil needs a group, so the button stays off while there is none.
        QVERIFY(!form.btNewPupil->isEnabled());

        // A group by hand, then a pupil in it.
        QStringList asked;
        // The hook gets the dialog in place of a user: it fills the fields and returns true to
        // accept, or false to cancel. One hook serves both dialogs, told apart by type, and the
        // titles are kept in order.
        form.DialogHook = [&](QDialog *d) {
            asked << d->windowTitle();
            if (auto *input = qobject_cast<QInputDialog *>(d)) {
                input->setTextValue("Groep 5");
                return true;
            }
            if (auto *pupil = qobject_cast<TPupilNameForm *>(d)) {
                pupil->edFirstName->setText("Lotte");
                pupil->edInBetween->setText("van 't");
                pupil->edLastName->setText("Hof");
                return true;
            }
            return false;
        };
        // Keyboard only: a button's key clicks it a moment later.
        QTest::keyClick(form.lbGroups, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // The retry waits for the delayed click; a plain comparison could run before the dialog
        // was asked for.
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(rows(form.lbGroups), QStringList{"Groep 5  (0)"});
        QTest::keyClick(form.lbGroups, Qt::Key_Insert);
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked, (QStringList{"Nieuwe groep", "Nieuwe leerling in Groep 5"}));
        QCOMPARE(rows(form.lbPupils), QStringList{"Lotte van 't Hof"});
        // The ampersand marks the label's shortcut letter and is part of the text.
        QCOMPARE(form.lbPupilsHeader->text(), QStringLiteral("&Leerlingen van Groep 5"));

        // A class list: the preview shows every row before anything is written.
        const QString csv = inst.path("klas.csv");
        // Byte DC is Ü in Windows-1252 and is not valid UTF-8 here, so the names come out right
        // just when the import reads that encoding. The second row has no first name and must be
        // skipped.
        inst.writeBytes("klas.csv", "Roepnaam;Tussenvoegsel;Achternaam\r\nSem;;D'Hondt\r\n;;Smit\r\nAyla;;\xdcnal\r\n");
        QStringList preview;
        form.DialogHook = [&](QDialog *d) {
            auto *import = qobject_cast<TImportForm *>(d);
            if (!import)
                return false;
            // Column 3 holds the last name and column 5 what will happen to the row.
            for (int r = 0; r < import->tbPreview->rowCount(); ++r)
                preview << import->tbPreview->item(r, 3)->text() + ": " + import->tbPreview->item(r, 5)->text();
            preview << import->lbSummary->text();
            import->resize(820, 360);
            saveShot(import, "cdbqov-import.png");
            // Counted while the dialog is still open: finding 1, which is Lotte, shows that the
            // preview itself wrote nothing.
            QSqlQuery q(db::Open(db::kCdbqov));
            q.exec("SELECT COUNT(*) FROM pupils");
            q.next();
            preview << QStringLiteral("in de database: %1").arg(q.value(0).toInt());
            return true;
        };
        form.ImportClassList(csv);
        QCOMPARE(preview, (QStringList{"D'Hondt: wordt toegevoegd", "Smit: overgeslagen: voornaam ontbreekt",
                                       "Ünal: wordt toegevoegd",
                                       "2 leerling(en) worden toegevoegd; 1 regel(s) worden overgeslagen.",
                                       "in de database: 1"}));
        // One pupil by hand and two from the list, sorted by last name again.
        QCOMPARE(rows(form.lbPupils), (QStringList{"Sem D'Hondt", "Lotte van 't Hof", "Ayla Ünal"}));
        QVERIFY(messages.contains("2 leerling(en) toegevoegd."));
        saveShot(&form, "cdbqov.png");

        // Delete asks first; "Nee" keeps the pupil.
        form.lbPupils->setCurrentRow(0);
        QTest::keyClick(form.lbPupils, Qt::Key_Delete);
        // No answer was queued, so the recorder returns false, which stands for "Nee".
        QTRY_VERIFY(!messages.log.isEmpty() && messages.log.last().startsWith("bevestig"));
        QVERIFY(messages.contains("Wilt u de leerling \"Sem D'Hondt\" uit de leerlingendatabase verwijderen?"));
        QVERIFY(messages.contains("mappen en teksten van de leerlingen blijven bewaard"));
        QCOMPARE(form.lbPupils->count(), 3);
        // One Yes is queued and used up by the next question. Sem is still the selected row, so he
        // is the one deleted.
        messages.answers << TAskAnswer::Yes;
        form.btDeletePupils->click();
        QCOMPARE(rows(form.lbPupils), (QStringList{"Lotte van 't Hof", "Ayla Ünal"}));
        QCOMPARE(rows(form.lbGroups), QStringList{"Groep 5  (2)"});

        // Ayla moves to Groep 6; the same list read again into Groep 5 shows
        // the move and adds only Sem, deleted above.
        TPupilStore store;
        QString error;
        QVERIFY2(store.Open(&error), qPrintable(error));
        const int six = store.AddGroup("Groep 6", &error);
        QVERIFY2(six > 0, qPrintable(error));
        int ayla = -1;
        // Ayla came in through the import, so her number has to be looked up by name in the
        // selected group.
        for (const TPupilRecord &p : store.Pupils(form.SelectedGroup()))
            if (p.FirstName == "Ayla")
                ayla = p.PupilNo;
        QVERIFY(store.MovePupils({ayla}, six, &error));
        // The move went through this test's own store, so the form must read the groups again
        // before it can show them.
        form.Reload();
        // Reload may change the selection, and the list has to go into Groep 5, which sorts first.
        form.SelectGroup(store.Groups().first().No);
        preview.clear();
        form.ImportClassList(csv);
        // The first four entries are the three rows and the summary; the database count after them
        // is left out. Two rows are skipped, Smit and Ayla, and one of those, Ayla, is in another
        // group.
        QCOMPARE(preview.mid(0, 4), (QStringList{"D'Hondt: wordt toegevoegd", "Smit: overgeslagen: voornaam ontbreekt",
                                                 "Ünal: overgeslagen: staat nu in groep Groep 6 (verplaatst); niet opnieuw toegevoegd",
                                                 "1 leerling(en) worden toegevoegd; 2 regel(s) worden overgeslagen, waarvan 1 "
                                                 "leerling(en) die al in een andere groep staan."}));
        // Lotte and the newly added Sem make 2, and Ayla is counted once, in Groep 6.
        QCOMPARE(rows(form.lbGroups), (QStringList{"Groep 5  (2)", "Groep 6  (1)"}));
    }
};

// Makes a main function with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCdbqov)
#include "tst_cdbqov.moc"
