// Labels: db
// The login window, the pupil's set-up, the teacher account and teacher
// mode, the teacher password and stopping the work, on the real main window.
// Runs against whatever database db::Open connects to (SQLite by default).
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/database.h"
#include "core/pupils.h"
#include "core/registrysettings.h"
#include "core/session.h"
#include "core/teacherpassword.h"
#include "platform/editor.h"
#include "shell/dialoghosts.h"
#include "shell/loginform.h"
#include "shell/mainform.h"
#include "shell/pupilsform.h"
#include "shell/teachermode.h"
#include "shell/usersetup.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testmainhost.h"
#include "writing/fakesnrtts.h"
#include "writing/speechengine.h"

#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>
#include <QSqlQuery>
#include <QTimer>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>

namespace {

void exec(const char *alias, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db::Open(alias));
    QVERIFY(q.prepare(sql));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql));
}

void addPupil(int no, int map, const QString &first, const QString &between, const QString &last)
{
    exec(db::kCdbqov, "INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName) VALUES (?, ?, ?, ?, ?)",
         {no, map, first, between, last});
}

// Two groups: 1 "Groep 3" with Jan D'Hondt (1), Sanne van 't Hof (2) and the
// teacher account (9); 2 "Groep 4" with Ünal Çelik (3).
void school()
{
    exec(db::kCdbqov, "INSERT INTO pmaps (PupilMapNo, Name) VALUES (?, ?)", {1, "Groep 3"});
    exec(db::kCdbqov, "INSERT INTO pmaps (PupilMapNo, Name) VALUES (?, ?)", {2, "Groep 4"});
    addPupil(1, 1, "Jan", "", "D'Hondt");
    addPupil(2, 1, "Sanne", "van 't", "Hof");
    addPupil(9, 1, "Leerkracht", "", "");
    addPupil(3, 2, QString::fromUtf8("Ünal"), "", QString::fromUtf8("Çelik"));
}

// Answers the password boxes in order and counts them.
struct Passwords : TestMainHost
{
    QStringList answers;
    QStringList asked;
    Passwords()
    {
        password = [this](const QString &caption, const QString &) {
            asked << caption;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
};

// The group picker answered by the test.
class GroupAnswer : public TLogInFormHost
{
public:
    int PickGroup(const QList<TPupilMap> &maps, int currentMapNo, QWidget *) override
    {
        return pick(maps, currentMapNo);
    }
    std::function<int(const QList<TPupilMap> &maps, int currentMapNo)> pick;
};

int pupilRow(TLogInForm &login, const QString &fullName)
{
    for (int i = 0; i < login.lbPupils->count(); ++i)
        if (login.lbPupils->item(i)->text() == fullName)
            return i;
    return -1;
}

bool loginAs(TMainFormVuk &form, const QString &fullName, int map = 1)
{
    TLogInForm login(form.UserSetup.get(), form.Dialogs->GroupPicker());
    login.ShowGroup(map);
    const int row = pupilRow(login, fullName);
    if (row < 0)
        return false;
    login.lbPupils->setCurrentRow(row);
    login.StartWorkClick();
    return login.result() == QDialog::Accepted;
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { db::Disconnect(); }

    // The window starts on the remembered group and pupil (the first when
    // they are gone), lists full names exactly, and the group picker moves
    // it to another group ("Annuleren" keeps it).
    void listsAndGroups()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        const auto setLast = [&form](int map, int worked) {
            TRegistrySettings registry = form.Session->Registry();
            registry.LastPupilMap = map;
            registry.LastWorked = worked;
            form.Session->SetRegistry(registry);
        };
        setLast(1, 2);
        {
            GroupAnswer groups;
            TLogInForm login(form.UserSetup.get(), groups);
            QCOMPARE(login.CurrentMapNo(), 1);
            QCOMPARE(login.lbPupils->count(), 3);
            QCOMPARE(login.lbPupils->item(0)->text(), QStringLiteral("Jan D'Hondt"));
            QCOMPARE(login.SelectedPupil()->PupilNo, 2);
            QCOMPARE(login.lbPupils->currentItem()->text(), QStringLiteral("Sanne van 't Hof"));
            int offered = 0;
            groups.pick = [&](const QList<TPupilMap> &maps, int current) {
                offered = current;
                return maps.size() == 2 ? -1 : 0;
            };
            login.ChooseGroupClick();
            QCOMPARE(offered, 1);
            QCOMPARE(login.CurrentMapNo(), 1);
            QCOMPARE(form.Session->Registry().LastWorked, 2);
            groups.pick = [](const QList<TPupilMap> &, int) { return 2; };
            login.ChooseGroupClick();
            QCOMPARE(login.CurrentMapNo(), 2);
            QCOMPARE(login.lbPupils->count(), 1);
            QCOMPARE(login.lbPupils->item(0)->text(), QString::fromUtf8("Ünal Çelik"));
            QCOMPARE(form.Session->Registry().LastWorked, 0);
            QCOMPARE(form.Session->Registry().LastPupilMap, 2);
        }
        setLast(77, 77);
        TLogInForm gone(form.UserSetup.get(), form.Dialogs->GroupPicker());
        QCOMPARE(gone.CurrentMapNo(), 1);
        QCOMPARE(gone.lbPupils->currentRow(), 0);
        QVERIFY(messages.log.isEmpty());
    }

    // The three choice cells light up through their own scripts.
    void cellsLightUp()
    {
        TestInstallation inst;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        TLogInForm login(form.UserSetup.get(), form.Dialogs->GroupPicker());
        for (TWordBankCell *cell : {login.ceChooseGroup, login.ceStartWork, login.cellStop}) {
            QCOMPARE(cell->LineColor(), ColourFromWin(0x00FFB111));
            cell->RunScriptEvent("onmouseenter");
            QCOMPARE(cell->LineColor(), ColourFromWin(0x00C08000));
            cell->RunScriptEvent("onmouseleave");
            QCOMPARE(cell->LineColor(), ColourFromWin(0x00FFB111));
        }
        const QPoint before = login.ceStartWork->pos();
        login.ceStartWork->RunScriptEvent("onmousedown");
        QCOMPARE(login.ceStartWork->pos(), before + QPoint(1, 1));
        login.ceStartWork->RunScriptEvent("onmouseup");
        QCOMPARE(login.ceStartWork->pos(), before);
    }

    // A first login: a settings record with the defaults, the folder with
    // its sub-folders and shortcut, the pupil in the session, their pictures
    // shown; the pupil is remembered for the next login.
    void firstLogin()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        QVERIFY(loginAs(form, "Sanne van 't Hof"));
        const TPupil &p = form.Session->Pupil();
        QCOMPARE(p.PupilNo, 2);
        QCOMPARE(p.PupilMapNo, 1);
        QCOMPARE(p.FirstName, QStringLiteral("Sanne"));
        QCOMPARE(p.UserFolder, inst.path("gebruikers/2"));
        QVERIFY(QFileInfo(inst.path("gebruikers/2/plaatjes")).isDir());
        QVERIFY(QFileInfo(inst.path("gebruikers/2/teksten")).isDir());
        QCOMPARE(QFileInfo(inst.path("gebruikers/Sanne van 't Hof.lnk")).symLinkTarget(), inst.path("gebruikers/2"));
        QCOMPARE(form.Session->PictureFolder(), inst.path("gebruikers/2/plaatjes"));
        QCOMPARE(form.lbPlaatjesVan->text(), QStringLiteral("Plaatjes van Sanne"));
        TPSettingsRecord r;
        bool found = false;
        QVERIFY(pupils::LoadSettings(2, &r, &found));
        QVERIFY(found);
        QCOMPARE(r, TPSettingsRecord::NewRecord(2));
        // A new pupil starts with everything off.
        QCOMPARE(form.Session->Settings(), TPupilSettings::NewRecord());
        QCOMPARE(form.Session->LastOpenedCard(), inst.path("taalkaarten/*.tk"));
        QCOMPARE(form.Session->Registry().LastWorked, 2);
        QVERIFY(messages.log.isEmpty());
    }

    // The pupil and group are remembered for the next login, in the
    // background while the pupil starts and for sure when the program ends.
    void loginRemembered()
    {
        TestInstallation inst;
        school();
        {
            TestMainHost mainHost;
            TMainFormVuk form(mainHost);
            QVERIFY(loginAs(form, "Sanne van 't Hof"));
            QTRY_COMPARE(QSettings("Kwintor", "Taveno 3").value("LastWorked").toString(), QStringLiteral("2"));
            QVERIFY(loginAs(form, QString::fromUtf8("Ünal Çelik"), 2));
        }
        QSettings settings("Kwintor", "Taveno 3");
        QCOMPARE(settings.value("LastWorked").toString(), QStringLiteral("3"));
        QCOMPARE(settings.value("LastPupilMap").toString(), QStringLiteral("2"));
    }

    // Stored settings reach the session, the editor's start font and the
    // card panel (the last card opened again).
    void storedSettingsApplied()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        inst.writeText("taalkaarten/dieren/kat.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
        TPSettingsRecord r = TPSettingsRecord::NewRecord(1);
        r.SpeakEveryWord = r.SpeakEverySentence = r.SpeakRightMouse = r.UseVoice = r.InsertImages = true;
        r.UseWinDialogs = true;
        r.SuggestWordsAtLength = 2;
        r.MaxSuggestions = 9;
        r.FontSize = 20;
        r.FontColor = 0x000000FF;
        r.FontStyleItalic = true;
        QVERIFY(pupils::SaveSettings(r));
        exec(db::kKyv, "UPDATE psettings SET LastOpenedTaalKaart = ? WHERE PupilNo = 1", {"taalkaarten\\dieren\\kat.tk"});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        const TPupilSettings &s = form.Session->Settings();
        QVERIFY(s.SpeakEveryWord && s.SpeakEverySentence && s.SpeakRightMouse && s.UseVoice && s.InsertImages);
        QVERIFY(s.UseWindowsDialogs);
        QCOMPARE(s.SuggestWordsAtLength, 2);
        QCOMPARE(s.MaxSuggestions, 9);
        QCOMPARE(form.Session->LastOpenedCard(), inst.path("taalkaarten/dieren/kat.tk"));
        QCOMPARE(form.CardPanel->CardFileName(), inst.path("taalkaarten/dieren/kat.tk"));
        form.UserSetup->SetEditorFont();
        const QTextCharFormat f = form.Editor->currentCharFormat();
        QCOMPARE(f.fontPointSize(), 20.0);
        QVERIFY(f.fontItalic());
        QVERIFY(f.fontWeight() != QFont::Bold);
        QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
        // A change the teacher makes in "Leerlingen" counts at once.
        r.SpeakEveryWord = false;
        r.MaxSuggestions = 4;
        QVERIFY(pupils::SaveSettings(r));
        form.UserSetup->ReloadSettings();
        QVERIFY(!form.Session->SpeakEveryWord());
        QCOMPARE(form.Session->MaxSuggestions(), 4);
        QVERIFY(messages.log.isEmpty());
    }

    // Closing "Leerlingen..." changes only what the teacher changed there:
    // the switches the pupil set since the login stay as the pupil left
    // them.
    void pupilsWindowKeepsThePupilsSwitches()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TPSettingsRecord r = TPSettingsRecord::NewRecord(1);
        r.UseVoice = r.InsertImages = r.SpeakEveryWord = true;
        r.MaxSuggestions = 5;
        QVERIFY(pupils::SaveSettings(r));
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        QVERIFY(form.Session->UseVoice() && form.Session->InsertImages());
        // The pupil switches both off on the tool bar.
        form.btUseVoice->click();
        form.btInsertImages->click();
        form.Session->SetUseWindowsDialogs(true); // as a command-line start sets it
        QVERIFY(!form.Session->UseVoice() && !form.Session->InsertImages());
        // The teacher changes the number of suggestions, and nothing else.
        QTimer::singleShot(0, &form, [] {
            auto *pupilsForm = qobject_cast<TBrPupilsForm *>(QApplication::activeModalWidget());
            QVERIFY(pupilsForm);
            QCOMPARE(pupilsForm->ShownPupilNo(), 1);
            pupilsForm->edMaxSuggestions->setValue(9);
            pupilsForm->btClose->click();
        });
        form.ShowPupilSettings();
        QCOMPARE(form.Session->MaxSuggestions(), 9);
        QVERIFY(!form.Session->UseVoice());
        QVERIFY(!form.Session->InsertImages());
        QVERIFY(form.Session->UseWindowsDialogs());
        QVERIFY(form.Session->SpeakEveryWord());
        // A switch the teacher does change there follows.
        QTimer::singleShot(0, &form, [] {
            auto *pupilsForm = qobject_cast<TBrPupilsForm *>(QApplication::activeModalWidget());
            QVERIFY(pupilsForm);
            pupilsForm->cbUseVoice->setChecked(false);
            pupilsForm->cbUseVoice->setChecked(true);
            pupilsForm->cbSpeakEveryWord->setChecked(false);
            pupilsForm->btClose->click();
        });
        form.ShowPupilSettings();
        QVERIFY(!form.Session->SpeakEveryWord());
        QVERIFY(!form.Session->UseVoice()); // unchanged in the end: true before and after
        QVERIFY(messages.log.isEmpty());
    }

    // The installation's speech settings go to the engine at every login.
    void storedSpeechSettingsReachTheEngine()
    {
        FakeSpeechModule fake;
        QVERIFY(fake.isValid());
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));
        const auto unload = qScopeGuard([] { SpeechEngineUnload(); });
        TestInstallation inst;
        TestMessages messages;
        school();
        exec(db::kCdbqov, "UPDATE options SET VoiceNo = ?, Speed = ?, Pitch = ?, Volume = ?", {2, 6, 4, 9});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        fake.reset();
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        const QList<QByteArray> calls = fake.calls();
        for (const char *call : {"SetVoice 2", "SetTempo 6", "SetPitch 4", "SetVolume 9"})
            QVERIFY2(calls.contains(call), qPrintable(QString::fromLatin1(calls.join(", "))));
        QVERIFY(messages.log.isEmpty());
    }

    void lastOpenedCard_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("card");
        QTest::newRow("empty") << "" << "taalkaarten/*.tk";
        QTest::newRow("relative") << "taalkaarten\\dieren\\kat.tk" << "taalkaarten/dieren/kat.tk";
        QTest::newRow("quoted") << "\"taalkaarten\\dieren\\kat.tk\"" << "taalkaarten/dieren/kat.tk";
        QTest::newRow("home card") << "taalkaarten\\standaard\\STANDAARD.TK" << "taalkaarten/*.tk";
    }
    void lastOpenedCard()
    {
        QFETCH(QString, stored);
        QFETCH(QString, card);
        TestInstallation inst;
        QCOMPARE(TUserSetup::LastOpenedCardFor(stored), inst.path(card));
        QCOMPARE(TUserSetup::LastOpenedCardFor("/elders/kat.tk"), QStringLiteral("/elders/kat.tk"));
        QCOMPARE(TUserSetup::StoredCard(inst.path("taalkaarten/dieren/kat.tk")), QStringLiteral("taalkaarten\\dieren\\kat.tk"));
        QCOMPARE(TUserSetup::StoredCard("/elders/kat.tk"), QStringLiteral("\\elders\\kat.tk"));
    }

    // The teacher account: no set-up; a password when one is set, asked once
    // per pupil login.
    void teacherAccount()
    {
        TestInstallation inst;
        TestMessages messages;
        Passwords passwords;
        school();
        TMainFormVuk form(passwords);
        QVERIFY(loginAs(form, "Leerkracht "));
        QVERIFY(passwords.asked.isEmpty());
        QCOMPARE(form.Session->Pupil(), TPupil());
        QVERIFY(!QFileInfo(inst.path("gebruikers/9")).exists());

        QVERIFY(SetTeacherPassword("Geheim"));
        form.Session->SetTeacherPasswordGiven(false);
        passwords.answers = {"fout"};
        QVERIFY(!loginAs(form, "Leerkracht "));
        QCOMPARE(messages.log, QStringList{"fout: Fout: Dat is niet het juiste wachtwoord"});
        passwords.answers = {"GEHEIM"};
        QVERIFY(loginAs(form, "Leerkracht "));
        QVERIFY(form.Session->TeacherPasswordGiven());
        QCOMPARE(passwords.asked.size(), 2);
        // Teacher mode now opens without asking again.
        QVERIFY(form.Teacher->Enter());
        QCOMPARE(passwords.asked.size(), 2);
    }

    // Teacher mode: menu bar, teacher folder, card edit mode; leaving puts
    // the pupil's folder back. A wrong password keeps it off; a pupil login
    // leaves it and asks for the password again next time.
    void teacherMode()
    {
        TestInstallation inst;
        TestMessages messages;
        Passwords passwords;
        school();
        TMainFormVuk form(passwords);
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        form.Teacher->Toggle();
        QVERIFY(form.Session->TeacherMode());
        QVERIFY(form.Session->CardEditMode());
        QVERIFY(!form.TeacherMenuBar->isHidden());
        QVERIFY(!form.CardPanel->lbTips()->isHidden());
        QCOMPARE(form.Session->UserFolder(), inst.path("gebruikers/leerkracht"));
        QCOMPARE(form.Session->PictureFolder(), inst.path("gebruikers/leerkracht/plaatjes"));
        QCOMPARE(form.lbPlaatjesVan->text(), QStringLiteral("Plaatjes van leerkracht"));
        QCOMPARE(form.btTeacher->toolTip(), QStringLiteral("Sluit leerkrachtmenu"));
        form.Teacher->Toggle();
        QVERIFY(!form.Session->TeacherMode());
        QVERIFY(!form.Session->CardEditMode());
        QVERIFY(form.TeacherMenuBar->isHidden());
        QVERIFY(form.CardPanel->lbTips()->isHidden());
        QCOMPARE(form.Session->UserFolder(), inst.path("gebruikers/1"));
        QCOMPARE(form.Session->PictureFolder(), inst.path("gebruikers/1/plaatjes"));
        QCOMPARE(form.lbPlaatjesVan->text(), QStringLiteral("Plaatjes van Jan"));
        QVERIFY(passwords.asked.isEmpty());

        QVERIFY(SetTeacherPassword("Geheim"));
        form.Session->SetTeacherPasswordGiven(false);
        passwords.answers = {"geheim!"};
        form.Teacher->Toggle();
        QVERIFY(!form.Session->TeacherMode());
        QCOMPARE(messages.log.value(0), QStringLiteral("fout: Fout: Dat is niet het juiste wachtwoord"));
        passwords.answers = {"gEhEiM"};
        form.Teacher->Toggle();
        QVERIFY(form.Session->TeacherMode());
        form.Teacher->Toggle();
        form.Teacher->Toggle();
        QVERIFY(form.Session->TeacherMode());
        QCOMPARE(passwords.asked.size(), 2);
        // A pupil logging in leaves teacher mode; their own folder is set.
        QVERIFY(loginAs(form, "Sanne van 't Hof"));
        QVERIFY(!form.Session->TeacherMode());
        QCOMPARE(form.Session->UserFolder(), inst.path("gebruikers/2"));
        QVERIFY(!form.Session->TeacherPasswordGiven());
        form.Teacher->Toggle();
        QCOMPARE(passwords.asked.size(), 3);
    }

    void setPassword()
    {
        TestInstallation inst;
        TestMessages messages;
        Passwords passwords;
        TMainFormVuk form(passwords);
        passwords.answers = {"Appel", "appel2"};
        form.Teacher->SetPassword();
        QCOMPARE(messages.log, QStringList{"informatie: Informatie: Het wachtwoord komt niet overeen."});
        QVERIFY(!TeacherPasswordSet());
        passwords.answers = {"Appel"}; // the second box cancelled
        form.Teacher->SetPassword();
        QVERIFY(!TeacherPasswordSet());
        passwords.answers = {QString::fromUtf8("Äppel"), QString::fromUtf8("Äppel")};
        form.Teacher->SetPassword();
        QVERIFY(TeacherPasswordSet());
        QVERIFY(!StoredTeacherPassword().contains(QString::fromUtf8("ppel"))); // never in the clear
        QVERIFY(CheckTeacherPassword(QString::fromUtf8("ÄPPEL")));
        QVERIFY(!CheckTeacherPassword(QString::fromUtf8("äppel")));
        passwords.answers = {"", ""};
        form.Teacher->SetPassword();
        QVERIFY(!TeacherPasswordSet());
    }

    // Stopping the work stores the pupil's switches and card, shows the home
    // card and the login again.
    void closeUserStoresSettings()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        inst.writeText("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        int logins = 0;
        mainHost.login = [&] { ++logins; return true; };
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        form.CardPanel->OpenCardOrTabPage(inst.path("taalkaarten/dieren.tk"));
        form.Session->SetUseVoice(true);
        form.Session->SetInsertImages(true);
        form.UserSetup->CloseUser();
        TPSettingsRecord r;
        bool found = false;
        QVERIFY(pupils::LoadSettings(1, &r, &found));
        QCOMPARE(r.LastOpenedTaalKaart, QStringLiteral("taalkaarten\\dieren.tk"));
        QVERIFY(r.UseVoice && r.InsertImages);
        QCOMPARE(form.CardPanel->CardFileName(), TCardPanel::HomeCardPath());
        QCOMPARE(form.Session->PictureFolder(), inst.path("plaatjes/standaard"));
        QCOMPARE(form.lbPlaatjesVan->text(), QStringLiteral("Plaatjes uit de map standaard"));
        QTRY_COMPARE(logins, 1);
        // Back again: the card comes back.
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        QCOMPARE(form.CardPanel->CardFileName(), inst.path("taalkaarten/dieren.tk"));
        QVERIFY(form.Session->UseVoice());
        QVERIFY(messages.log.isEmpty());
    }

    // The pupil deleted, or their number given to somebody else, while they
    // worked: nothing is written into anybody's record.
    void savingAfterPupilDeleted()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        QVERIFY(loginAs(form, "Jan D'Hondt"));
        exec(db::kCdbqov, "DELETE FROM pupils WHERE PupilNo = ?", {1});
        form.Session->SetUseVoice(true);
        form.UserSetup->SavePupilSettings();
        TPSettingsRecord r;
        bool found = false;
        QVERIFY(pupils::LoadSettings(1, &r, &found));
        QVERIFY(!r.UseVoice);
        addPupil(1, 2, "Kees", "", "Ander");
        form.UserSetup->SavePupilSettings();
        QVERIFY(pupils::LoadSettings(1, &r, &found));
        QVERIFY(!r.UseVoice);
        // The record deleted instead: nothing stored, no new record.
        exec(db::kCdbqov, "DELETE FROM pupils WHERE PupilNo = ?", {1});
        addPupil(1, 1, "Jan", "", "D'Hondt");
        exec(db::kKyv, "DELETE FROM psettings WHERE PupilNo = ?", {1});
        form.UserSetup->SavePupilSettings();
        QVERIFY(pupils::LoadSettings(1, &r, &found));
        QVERIFY(!found);
        QVERIFY(messages.log.isEmpty());
    }

    // A pupil deleted after the list was shown: said so, the list is
    // refreshed, nobody logs in and no record is made.
    void pupilGoneFromList()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        TLogInForm login(form.UserSetup.get(), form.Dialogs->GroupPicker());
        login.ShowGroup(1);
        login.lbPupils->setCurrentRow(pupilRow(login, QStringLiteral("Jan D'Hondt")));
        exec(db::kCdbqov, "DELETE FROM pupils WHERE PupilNo = ?", {1});
        login.StartWorkClick();
        QVERIFY(login.result() != QDialog::Accepted);
        QCOMPARE(messages.log, QStringList{"fout: Fout: Jan D'Hondt staat niet meer in de leerlingenlijst."});
        QCOMPARE(login.lbPupils->count(), 2);
        QCOMPARE(form.Session->Pupil(), TPupil());
        TPSettingsRecord r;
        bool found = true;
        QVERIFY(pupils::LoadSettings(1, &r, &found));
        QVERIFY(!found);
    }

    // A folder that cannot be made: the error is shown and nobody logs in.
    void folderCannotBeMade()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        inst.writeText("gebruikers", {"een bestand waar een map hoort"});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        QVERIFY(!loginAs(form, "Jan D'Hondt"));
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("fout: "));
        QCOMPARE(form.Session->Pupil(), TPupil());
    }

    // The program's own login: the window comes up on the first activation,
    // "Aan het werk." lets the pupil in, "Stop met Taveno" ends the program.
    void realLoginWindow()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TestMainHost mainHost;
        TMainFormVuk form(mainHost);
        QSignalSpy finished(&form, &TMainFormVuk::loginFinished);
        // Acts on the login window once it is up (it runs its own event loop).
        std::function<void(TLogInForm *)> act;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &form, [&] {
            if (auto *login = qobject_cast<TLogInForm *>(QApplication::activeModalWidget())) {
                poll.stop();
                act(login);
            }
        });
        act = [](TLogInForm *login) {
            login->lbPupils->setCurrentRow(pupilRow(*login, QStringLiteral("Jan D'Hondt")));
            QTest::mouseClick(login->ceStartWork, Qt::LeftButton, {}, login->ceStartWork->rect().center());
        };
        poll.start();
        form.StartLogin();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(form.Session->Pupil().PupilNo, 1);

        act = [](TLogInForm *login) {
            QCOMPARE(login->SelectedPupil()->PupilNo, 1); // the pupil of last time
            QTest::mouseClick(login->cellStop, Qt::LeftButton, {}, login->cellStop->rect().center());
        };
        poll.start();
        form.StartLogin();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.last().first().toBool(), false);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
