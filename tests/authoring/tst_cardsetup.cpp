// The card properties dialog, the tab page setup and the new tab page
// command, on a card panel of their own, with every modal window answered
// by the test.
#include <QtTest>

#include "authoring/cardsetup.h"
#include "authoring/edcellform.h"
#include "authoring/pickkaartform.h"
#include "authoring/setuptabsform.h"
#include "authoring/setuptaalkaartform.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/tabbar.h"
#include "core/session.h"
#include "media/pickmapform.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcardhost.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

class FakeHost : public TTestCardHost
{
public:
    FakeHost() { fullHeight = 350; maxHeight = 400; }
};

// Answers the modal windows as they open, one handler each, in order; the
// class names of the windows seen are recorded.
class ModalDriver : public QObject
{
public:
    // Polls for the active modal window, because the code under test blocks in the window's own
    // event loop and the test can act only from inside it. A window gets a handler only once, and
    // a window for which no handler is left stays open, so a test has to pass one for each window
    // it expects.
    explicit ModalDriver(QList<std::function<void(QWidget *)>> handlers)
        : m_handlers(std::move(handlers))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w == m_last || m_handlers.isEmpty())
                return;
            // Remembered before the handler runs, so that later ticks leave the same window alone.
            // The QPointer becomes null when the window is deleted, so a new window at the same
            // address is still seen as new.
            m_last = w;
            seen << QString::fromLatin1(w->metaObject()->className());
            // The handler is taken off the list as it is called, so the next window gets the next
            // one.
            m_handlers.takeFirst()(w);
        });
        m_timer.start();
    }
    QStringList seen;

private:
    QList<std::function<void(QWidget *)>> m_handlers;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Reads the file as it is on disk, apart from what the panel holds in memory. The bytes are taken
// as Latin-1, and a file that cannot be opened gives an empty text.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Compares the last part of the full path kept with each row, not the text shown. If no row
// matches, OK is clicked on the row that was already current.
void selectFolder(TPickMapForm *picker, const QString &folder)
{
    for (int i = 0; i < picker->lbFolders->count(); ++i)
        if (QFileInfo(picker->lbFolders->item(i)->data(Qt::UserRole).toString()).fileName() == folder)
            picker->lbFolders->setCurrentRow(i);
    picker->btOK->click();
}

QColor pixel(const QImage &img, const QPoint &p)
{
    return img.pixelColor(p);
}

// The program's side of the card level, recorded.
class SetupHost : public TCardSetupHost
{
public:
    // Without a pickText function no file is picked and the result is empty.
    QString PickText(const QString &startDir) override { return pickText ? pickText(startDir) : QString(); }
    void RefreshPictureList() override { ++refreshes; }
    void ShowHelp(const QString &topic) override { helpTopics << topic; }
    std::function<QString(const QString &)> pickText;
    int refreshes = 0;
    QStringList helpTopics;
};

} // namespace

// Tests the setup windows both directly, on an ini file in memory, and through the commands of
// TCardSetup, which need a panel. The slots share the members below, which init() and cleanup()
// renew around each of them.
class TestCardSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Otherwise closing the last visible window would make the application quit, and a later
    // window that runs an event loop could end at once.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();

    void cardPropertiesReadAndWrite();
    void cardPropertiesCommand();
    void tabListEditing();
    void tabCardPicker();
    void editTabsCommand();
    void newTabPage();
    void windowsLook();

private:
    void startPanel();
    TCardSetup setup();

    // The first three are made by init(). The host and the panel come only from startPanel(), so
    // they are null in tests that work on a form alone.
    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<TestMessages> messages;
    std::unique_ptr<TSession> session;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TCardPanel> panel;
    QList<QPair<bool, bool>> speechFlags;
    SetupHost setupHost;
    // Short names for fields of setupHost, which has to be declared before them so that it exists
    // when they are bound.
    int &refreshes = setupHost.refreshes;
    QStringList &helpTopics = setupHost.helpTopics;
};

// Lays out the same small library for each test: two cards in dieren, a background picture and an
// empty folder groep3. If a check fails here, the test itself is skipped.
void TestCardSetup::init()
{
    inst = std::make_unique<TestInstallation>();
    QVERIFY(inst->isValid());
    messages = std::make_unique<TestMessages>();
    session = std::make_unique<TSession>();
    // Card edit mode is what the card properties command requires; one test switches it off to see
    // the command do nothing.
    session->SetTeacherMode(true);
    session->SetCardEditMode(true);
    speechFlags.clear();
    // Records each change as a pair, words first and sentences second. A new session is made for
    // each test, so the connection has to be made again too.
    connect(session.get(), &TSession::cardSpeechFlagsChanged, this,
            [this](bool w, bool s) { speechFlags << qMakePair(w, s); });
    // setupHost lives as long as the test class, so what an earlier test left in it has to be
    // cleared by hand.
    setupHost.pickText = nullptr;
    refreshes = 0;
    helpTopics.clear();
    // The remembered page is static and would otherwise carry over from one test to the next.
    TSetUpTaalKaartForm::ActivePage = 0;
    // The stored colour has blue, green and red in that order, so 000000FF is pure red.
    inst->writeText("taalkaarten/dieren/kat.tk", {"[algemeen]", "titel=Katten", "achtergrondkleur=000000FF",
                                                  "achtergrond taalkaart=plaatjes\\achter.png", "[cel 1]", "tekst=kat"});
    inst->writeText("taalkaarten/dieren/hond.tk", {"[algemeen]", "titel=Honden", "[cel 1]", "tekst=hond"});
    inst->writePicture("plaatjes/achter.png", 40, 20, 0x00ff00);
    inst->makeDir("plaatjes/dieren");
    inst->makeDir("taalkaarten/groep3");
}

// Takes things down in the reverse order of their creation: the panel holds references to the host
// and the session, so it has to go before them.
void TestCardSetup::cleanup()
{
    panel.reset();
    host.reset();
    session.reset();
    messages.reset();
    inst.reset();
}

// The host and the panel need each other: the panel takes the host in its constructor, so the host
// gets its pointer to the panel afterwards.
void TestCardSetup::startPanel()
{
    host = std::make_unique<FakeHost>();
    host->session = session.get();
    panel = std::make_unique<TCardPanel>(*host, *session);
    host->panel = panel.get();
    panel->resize(800, 260);
    panel->show();
}

// Gives a fresh command object for one call. It works on the current panel, so startPanel() has to
// come first.
TCardSetup TestCardSetup::setup()
{
    return TCardSetup(nullptr, panel.get(), session.get(), setupHost);
}

// A card without "algemeen" shows the defaults; OK writes all eight keys in
// their stored forms, and path fields left as read keep their stored text.
void TestCardSetup::cardPropertiesReadAndWrite()
{
    TXMemIniFile file;
    file.SetStrings({"[cel 1]", "tekst=kat"});
    {
        TSetUpTaalKaartForm form(&file, session.get(), setupHost);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Instellingen taalkaart"));
        // This default is stored as 00FE9E83: 83 is red 131, 9E is green 158 and FE is blue 254.
        QCOMPARE(form.BackColour(), QColor(131, 158, 254));
        for (TFileField *f : {form.deInsertImagesDir, form.deOpenImagesDir, form.feStartText2, form.feBackGroundWordBank2})
            QVERIFY(f->Text().isEmpty());
        for (QCheckBox *c : {form.cbTaalKaartUitVullen, form.cbNotSpeakEveryWord, form.cbNotSpeakEverySentence})
            QVERIFY(!c->isChecked());

        const QString below = inst->path("plaatjes/dieren");
        // A path beside the installation, not in it, so that both kinds of path pass through the
        // same OK.
        const QString elsewhere = QDir::toNativeSeparators(inst->base() + "/elders/achter.jpg");
        QDir().mkpath(inst->base() + "/elders");
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(elsewhere));
        form.deInsertImagesDir->SetText(below);
        form.feBackGroundWordBank2->SetText(elsewhere);
        form.cbTaalKaartUitVullen->setChecked(true);
        form.cbNotSpeakEverySentence->setChecked(true);
        form.SetBackColour(QColor(0, 0, 255));
        form.btOk->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // The default "<absent>" tells a missing key from one written without a value, so the
        // checks prove that fields left blank and unchecked boxes are written as well.
        auto key = [&file](const QString &k) { return file.ReadString(card::General, k, "<absent>"); };
        QCOMPARE(key(card::KeyInsertFolder), QStringLiteral("plaatjes\\dieren"));
        QCOMPARE(key(card::KeyBrowseFolder), QString());
        QCOMPARE(key(card::KeyStartText), QString());
        // The file lies outside the installation, so the check asks only that the stored text
        // leads back to the same file, where the folder above has a fixed short form.
        QCOMPARE(key(card::KeyBackPicture), MakeRelative(elsewhere));
        QCOMPARE(QDir::toNativeSeparators(MakeAbsolute(key(card::KeyBackPicture))), elsewhere);
        QCOMPARE(key(card::KeyFill), QStringLiteral("true"));
        // Blue 0, 0, 255 comes out with FF in the blue place, right after the leading 00.
        QCOMPARE(key(card::KeyBackColour), QStringLiteral("00FF0000"));
        QCOMPARE(key(card::KeyNoWordSpeech), QStringLiteral("false"));
        QCOMPARE(key(card::KeyNoSentenceSpeech), QStringLiteral("true"));
    }

    // Read back: a hand-written path stays as written when untouched; the
    // other fields show full paths.
    file.WriteString(card::General, card::KeyStartText, "\"Teksten\\Sjabloon.rtf\"");
    // The fields show full paths, so writing them back blindly would replace the quoted,
    // hand-written text. An OK without changes must keep it, quotes and capitals included.
    TSetUpTaalKaartForm again(&file, session.get(), setupHost);
    again.show();
    QCOMPARE(again.deInsertImagesDir->Text(), inst->path("plaatjes/dieren"));
    QCOMPARE(again.BackColour(), QColor(0, 0, 255));
    QVERIFY(again.cbTaalKaartUitVullen->isChecked());
    QVERIFY(again.cbNotSpeakEverySentence->isChecked());
    again.btOk->click();
    QCOMPARE(file.ReadString(card::General, card::KeyStartText, QString()), QStringLiteral("\"Teksten\\Sjabloon.rtf\""));

    // The start text picker starts in the user's texts when the field's text
    // does not exist, else in its folder.
    TSetUpTaalKaartForm third(&file, session.get(), setupHost);
    third.show();
    // Teksten\Sjabloon.rtf does not exist yet, so the picker falls back on the teacher's own
    // texts. Once the file has been written and set in the field, its folder is used.
    QCOMPARE(third.StartTextStart(), QDir::toNativeSeparators(inst->path("gebruikers/leerkracht") + "/teksten"));
    inst->writeText("teksten/sjabloon.rtf", {"{\\rtf1 }"});
    third.feStartText2->SetText(inst->path("teksten/sjabloon.rtf"));
    QCOMPARE(third.StartTextStart(), inst->path("teksten"));
    QString pickedFrom;
    setupHost.pickText = [&](const QString &start) {
        pickedFrom = start;
        return inst->path("teksten/ander.rtf");
    };
    // The start folder goes out through the host and the chosen file comes back into the field.
    third.BrowseStartText();
    QCOMPARE(pickedFrom, inst->path("teksten"));
    QCOMPARE(third.feStartText2->Text(), inst->path("teksten/ander.rtf"));
}

// The command: nothing outside card edit mode, the refusal on the
// placeholder card, the remembered page, and what follows the dialog.
void TestCardSetup::cardPropertiesCommand()
{
    startPanel();
    QVERIFY(panel->LoadCard(inst->path("taalkaarten/dieren/kat.tk")));
    // 000000FF in kat.tk, read as blue, green, red.
    QCOMPARE(panel->pnWordBanksBottom()->Colour(), QColor(255, 0, 0));
    QVERIFY(panel->pnWordBanksBottom()->HasPicture());

    {
        session->SetCardEditMode(false);
        // No window is expected. The handler is there to close one that does open, so that the
        // test fails on driver.seen and does not hang.
        ModalDriver driver({[](QWidget *w) { static_cast<QDialog *>(w)->reject(); }});
        setup().EditCardProperties();
        QVERIFY(driver.seen.isEmpty());
        session->SetCardEditMode(true);
    }

    // OK: keys written, the area takes the new colour, the missing picture
    // goes, the speech flags and the picture list follow.
    {
        ModalDriver driver({[&](QWidget *w) {
            // A check that fails in here returns from the handler only, not from the test.
            auto *form = qobject_cast<TSetUpTaalKaartForm *>(w);
            QVERIFY(form);
            QCOMPARE(form->pcPages->currentIndex(), 0);
            QCOMPARE(form->feBackGroundWordBank2->Text(), inst->path("plaatjes/achter.png"));
            // weg.jpg does not exist. The path is still stored as typed, but the area below the
            // card then has no picture to show.
            form->feBackGroundWordBank2->SetText(inst->path("plaatjes/weg.jpg"));
            form->SetBackColour(QColor(0, 128, 0));
            form->cbNotSpeakEveryWord->setChecked(true);
            // Help has to leave the window open, since the steps after it still use it.
            form->btHelp->click();
            // The page that is open at OK is the one the next window has to start on.
            form->pcPages->setCurrentIndex(TSetUpTaalKaartForm::pgSpraak);
            form->btOk->click();
        }});
        setup().EditCardProperties();
        QCOMPARE(driver.seen, QStringList{"TSetUpTaalKaartForm"});
    }
    QCOMPARE(helpTopics.size(), 1);
    // 80 in the middle is green 128.
    QCOMPARE(panel->CardFile().ReadString(card::General, card::KeyBackColour, QString()), QStringLiteral("00008000"));
    QCOMPARE(panel->CardFile().ReadString(card::General, card::KeyBackPicture, QString()), QStringLiteral("plaatjes\\weg.jpg"));
    QCOMPARE(panel->pnWordBanksBottom()->Colour(), QColor(0, 128, 0));
    QVERIFY(!panel->pnWordBanksBottom()->HasPicture());
    // One signal for both flags: speech per word is now off, speech per sentence is unchanged.
    QCOMPARE(speechFlags, (QList<QPair<bool, bool>>{{true, false}}));
    QVERIFY(panel->CardNoWordSpeech());
    QCOMPARE(refreshes, 1);
    // Only in memory until the card files are saved.
    QVERIFY(!readFile(inst->path("taalkaarten/dieren/kat.tk")).contains("00008000"));
    QVERIFY(panel->SaveCardFiles());
    QVERIFY(readFile(inst->path("taalkaarten/dieren/kat.tk")).contains("achtergrondkleur=00008000"));

    // Annuleren: opens on the remembered page, writes nothing, runs no OK
    // effects, but the area shows the card's colour and picture again.
    panel->CardFile().WriteString(card::General, card::KeyBackPicture, "plaatjes\\achter.png");
    const QStringList before = panel->CardFile().GetStrings();
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *form = qobject_cast<TSetUpTaalKaartForm *>(w);
            QCOMPARE(form->pcPages->currentIndex(), int(TSetUpTaalKaartForm::pgSpraak));
            QVERIFY(form->cbNotSpeakEveryWord->isChecked());
            form->SetBackColour(QColor(10, 20, 30));
            // The page is remembered on cancel too, unlike the colour set just before.
            form->pcPages->setCurrentIndex(TSetUpTaalKaartForm::pgExtra);
            form->btCancel->click();
        }});
        setup().EditCardProperties();
        QCOMPARE(driver.seen.size(), 1);
    }
    QCOMPARE(panel->CardFile().GetStrings(), before);
    QCOMPARE(TSetUpTaalKaartForm::ActivePage, int(TSetUpTaalKaartForm::pgExtra));
    // Still the one refresh from the OK above.
    QCOMPARE(refreshes, 1);
    QVERIFY(panel->pnWordBanksBottom()->HasPicture());
    QCOMPARE(panel->pnWordBanksBottom()->Colour(), QColor(0, 128, 0));

    // The placeholder card is refused with the message, without a dialog.
    QVERIFY(panel->LoadCard(TCardPanel::PlaceholderCardPath()));
    {
        ModalDriver driver({[](QWidget *w) { static_cast<QDialog *>(w)->reject(); }});
        setup().EditCardProperties();
        QVERIFY(driver.seen.isEmpty());
    }
    QVERIFY(messages->contains("inform: Informatie: Deze taalkaart kunt u niet aanpassen, maak een nieuwe taalkaart "
                               "en koppel deze aan één van de tabs."));
}

// The list of entries: numbering of new tabs, moving, deleting, what OK
// writes.
void TestCardSetup::tabListEditing()
{
    TXMemIniFile file;
    {
        TSetUpTabsForm form(&file, session.get(), setupHost);
        form.show();
        QVERIFY(!form.edTitle->isEnabled());
        form.sbAddTab->click();
        // An entry is number|name|card|colour. The first tab in an empty list gets 002, and a
        // further one gets the number after the last: 003 below, and also 003 after 001 and 002 in
        // editTabsCommand.
        QCOMPARE(form.Entries(), QStringList{"002|naam|standaard\\systeem\\naamloos.tk|00C08000"});
        QCOMPARE(form.Selected(), 0);
        QVERIFY(form.edTitle->isEnabled());
        // The name is selected so that typing replaces it.
        QCOMPARE(form.edTitle->selectedText(), QStringLiteral("naam"));
        form.edTitle->setText("dieren");
        form.sbAddTab->click();   // stores the name first
        QCOMPARE(form.Entries(), (QStringList{"002|dieren|standaard\\systeem\\naamloos.tk|00C08000",
                                              "003|naam|standaard\\systeem\\naamloos.tk|00C08000"}));
        QCOMPARE(form.Selected(), 1);
        QCOMPARE(form.lbTabs->item(0)->text(), QStringLiteral("dieren"));
        form.btOk->click();
        // The keys count the places in the list from 1; they do not follow the numbers inside the
        // entries.
        QCOMPARE(file.ReadString(card::Tabs, "1", QString()), QStringLiteral("002|dieren|standaard\\systeem\\naamloos.tk|00C08000"));
        QCOMPARE(file.ReadString(card::Tabs, "2", QString()), QStringLiteral("003|naam|standaard\\systeem\\naamloos.tk|00C08000"));
    }

    // Sorted by the entry text whatever the key order; Hoger and Lager swap
    // numbers; short entries stay short unless the teacher fills a field.
    file.SetStrings({"[tabs]", "1=003|c", "2=001|a", "3=002|b"});
    {
        TSetUpTabsForm form(&file, session.get(), setupHost);
        form.show();
        QCOMPARE(form.Entries(), (QStringList{"001|a", "002|b", "003|c"}));
        form.Select(0);
        // Called directly, so the check holds whether or not the button is enabled at the top of
        // the list. The same goes for moving the last entry down.
        form.btUpClick();
        QCOMPARE(form.Entries(), (QStringList{"001|a", "002|b", "003|c"}));
        form.Select(2);
        form.btDownClick();
        QCOMPARE(form.Entries(), (QStringList{"001|a", "002|b", "003|c"}));
        form.Select(1);
        // The two entries trade places but the numbers stay in order: 001|a and 002|b become 001|b
        // and 002|a. The selection goes along with the moved entry.
        form.btUp->click();
        QCOMPARE(form.Entries(), (QStringList{"001|b", "002|a", "003|c"}));
        QCOMPARE(form.Selected(), 0);
        QCOMPARE(form.edTitle->text(), QStringLiteral("b"));
        // Two steps from the top to the bottom: b passes a and then c, so it ends as 003.
        form.btDown->click();
        form.btDown->click();
        QCOMPARE(form.Entries(), (QStringList{"001|a", "002|c", "003|b"}));
        QCOMPARE(form.Selected(), 2);
        form.btUp->click();
        QCOMPARE(form.Entries(), (QStringList{"001|a", "002|b", "003|c"}));
        form.Select(1);
        form.btUp->click();
        form.btOk->click();
        QCOMPARE(file.ReadString(card::Tabs, "1", QString()), QStringLiteral("001|b"));
        QCOMPARE(file.ReadString(card::Tabs, "2", QString()), QStringLiteral("002|a"));
        QCOMPARE(file.ReadString(card::Tabs, "3", QString()), QStringLiteral("003|c"));
    }
    {
        TSetUpTabsForm form(&file, session.get(), setupHost);
        form.show();
        form.Select(2);
        // The entry had two fields and gets the third, the card; no colour is added after it.
        form.feOpenTaalkaart->SetText("taalkaarten\\dieren\\kat.tk");
        form.StoreFields();
        QCOMPARE(form.Entries().at(2), QStringLiteral("003|c|taalkaarten\\dieren\\kat.tk"));
    }

    // Deleting: the entry at the same place is selected, or the last one;
    // the only entry leaves an empty list, and OK then removes the section.
    file.SetStrings({"[tabs]", "1=001|a|x.tk|00C08000", "2=002|b|y.tk|00C08000", "3=003|c|z.tk|00C08000"});
    {
        TSetUpTabsForm form(&file, session.get(), setupHost);
        form.show();
        // Without b, c moves up to place 1 and is selected. Deleting c, now the last, selects a at
        // 0, and deleting a leaves no selection, -1.
        form.Select(1);
        form.sbDeleteTab->click();
        QCOMPARE(form.Selected(), 1);
        QCOMPARE(form.edTitle->text(), QStringLiteral("c"));
        form.sbDeleteTab->click();
        QCOMPARE(form.Selected(), 0);
        QCOMPARE(form.feOpenTaalkaart->Text(), QStringLiteral("x.tk"));
        form.sbDeleteTab->click();
        QVERIFY(form.Entries().isEmpty());
        QCOMPARE(form.Selected(), -1);
        QVERIFY(!form.edTitle->isEnabled());
        QVERIFY(form.edTitle->text().isEmpty());
        form.sbDeleteTab->click();   // nothing left to delete
        form.btOk->click();
        // The section goes as a whole, so no old key stays behind to bring a deleted tab back.
        QVERIFY(!file.SectionExists(card::Tabs));
    }

    // A name typed and left by a click in the list is stored in the entry
    // it was typed for.
    file.SetStrings({"[tabs]", "1=001|a|x.tk|00C08000", "2=002|b|y.tk|00C08000"});
    TSetUpTabsForm form(&file, session.get(), setupHost);
    form.show();
    // Keys and focus reach the field only in an active window, so the test waits for that before
    // it types.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Select(0);
    form.edTitle->setFocus();
    QTRY_VERIFY(form.edTitle->hasFocus());
    form.edTitle->selectAll();
    QTest::keyClicks(form.edTitle, "aap");
    // The rectangle is in the coordinates of the viewport, so the click is sent there and not to
    // the list itself.
    const QRect row1 = form.lbTabs->visualItemRect(form.lbTabs->item(1));
    QTest::mouseClick(form.lbTabs->viewport(), Qt::LeftButton, {}, row1.center());
    // The click has moved the selection before the checks, so "aap" must have been stored under
    // the old place, 0, and not under the new one.
    QCOMPARE(form.Selected(), 1);
    QCOMPARE(form.Entries().at(0), QStringLiteral("001|aap|x.tk|00C08000"));
    QCOMPARE(form.lbTabs->item(0)->text(), QStringLiteral("aap"));
    QCOMPARE(form.edTitle->text(), QStringLiteral("b"));

    // A "|" in a name would split the entry: the field does not take it.
    form.sbAddTab->click();
    form.edTitle->clear();
    QTest::keyClicks(form.edTitle, "a|b");
    QCOMPARE(form.edTitle->text(), QStringLiteral("ab"));
    // Only the last three digits are kept, so the number field stays three wide.
    QCOMPARE(tabentry::FormatNumber(1000), QStringLiteral("000"));
    QCOMPARE(tabentry::FormatNumber(1234), QStringLiteral("234"));
}

// The card button of a tab: where the picker starts, what the field and the
// entry receive, and the refusal of a tab page.
void TestCardSetup::tabCardPicker()
{
    inst->writeText("taalkaarten/dieren/boerderij.tb", {"[tabs]"});
    TXMemIniFile file;
    // The first tab holds the placeholder card and the second has no card at all, the two cases
    // without a useful folder of their own.
    file.SetStrings({"[tabs]", "1=001|a|standaard\\systeem\\naamloos.tk|00C08000", "2=002|b||00C08000"});
    TSetUpTabsForm form(&file, session.get(), setupHost);
    form.show();

    form.Select(0);
    // For the placeholder the picker starts in the card library and not in the system folder where
    // that card lies. The checks that follow depend on their order, because each leaves a last
    // opened card in the session for the next.
    QCOMPARE(form.CardPickerStart(), InstallPath(card::CardLibrary));
    QCOMPARE(session->LastOpenedCard(), TCardPanel::PlaceholderCardPath());
    form.feOpenTaalkaart->SetText("taalkaarten\\dieren\\hond.tk");
    // A real card gives its own folder and becomes the last opened card, which the empty second
    // tab then falls back on.
    QCOMPARE(form.CardPickerStart(), inst->path("taalkaarten/dieren"));
    form.Select(1);
    QCOMPARE(form.CardPickerStart(), inst->path("taalkaarten/dieren"));   // the last opened card's folder
    session->SetLastOpenedCard(QString());
    // With neither a card nor a last opened one, the folder leerkracht is used.
    QCOMPARE(form.CardPickerStart(), InstallPath("\\taalkaarten\\leerkracht"));

    session->SetLastOpenedCard(inst->path("taalkaarten/dieren/hond.tk"));
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *picker = qobject_cast<TPickKaartForm *>(w);
            QVERIFY(picker->SelectPath(inst->path("taalkaarten/dieren/kat.tk")));
            picker->Choose();
        }});
        form.BrowseCard();
        QCOMPARE(driver.seen, QStringList{"TPickKaartForm"});
    }
    // The picker works with full paths; the field and the entry get the path relative to the
    // installation. The entry is updated at once, without waiting for OK.
    QCOMPARE(form.feOpenTaalkaart->Text(), QStringLiteral("taalkaarten\\dieren\\kat.tk"));
    QCOMPARE(form.Entries().at(1), QStringLiteral("002|b|taalkaarten\\dieren\\kat.tk|00C08000"));

    {
        ModalDriver driver({[&](QWidget *w) {
            auto *picker = qobject_cast<TPickKaartForm *>(w);
            QVERIFY(picker->SelectPath(inst->path("taalkaarten/dieren/boerderij.tb")));
            picker->Choose();
        }});
        form.BrowseCard();
    }
    QVERIFY(messages->contains("Kies een taalkaart (.tk), geen tabpagina."));
    // The refused choice leaves the card picked before it in place.
    QCOMPARE(form.Entries().at(1), QStringLiteral("002|b|taalkaarten\\dieren\\kat.tk|00C08000"));
}

// The command on an open tab page: the entry of the current tab selected,
// the tab bar rebuilt and the tab's card shown again whatever the result.
void TestCardSetup::editTabsCommand()
{
    const QString tb = inst->path("taalkaarten/dieren/dieren.tb");
    inst->writeText("taalkaarten/dieren/dieren.tb",
                    {"[tabs]", "1=001|kat|taalkaarten\\dieren\\kat.tk|000000FF",
                     "2=002|hond|taalkaarten\\dieren\\hond.tk|00C08000"});
    startPanel();
    panel->OpenCardOrTabPage(tb);
    panel->nbTabPage()->setCurrentIndex(1);
    QVERIFY(panel->CardFileName().endsWith("hond.tk"));
    // Made after the tab switch, so it counts only the loads caused by the command.
    QSignalSpy loaded(panel.get(), &TCardPanel::cardLoaded);

    // Annuleren.
    const QStringList before = panel->TabFile().GetStrings();
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *form = qobject_cast<TSetUpTabsForm *>(w);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Instellingen tabs"));
            QCOMPARE(form->edName->text(), tb);
            QVERIFY(!form->edName->isEnabled());
            QCOMPARE(form->Selected(), 1);
            QCOMPARE(form->edTitle->text(), QStringLiteral("hond"));
            // Both the new name and the deletion exist only in the window, so cancelling must drop
            // them.
            form->edTitle->setText("honden");
            form->sbDeleteTab->click();
            form->btCancel->click();
        }});
        setup().EditTabs();
        QCOMPARE(driver.seen.size(), 1);
    }
    QCOMPARE(panel->TabFile().GetStrings(), before);
    QCOMPARE(panel->nbTabPage()->count(), 2);
    // Exactly one load: rebuilding the tab bar must not show the first tab's card on the way to
    // the current one.
    QCOMPARE(loaded.count(), 1);
    QVERIFY(panel->CardFileName().endsWith("hond.tk"));

    // OK: renamed, a tab added; the tab switch saves the tab page.
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *form = qobject_cast<TSetUpTabsForm *>(w);
            form->edTitle->setText("honden");
            // Adding a tab first stores "honden" in the entry that was selected; OK then does the
            // same for "paarden".
            form->sbAddTab->click();
            form->edTitle->setText("paarden");
            form->btOk->click();
        }});
        setup().EditTabs();
    }
    QCOMPARE(panel->nbTabPage()->count(), 3);
    // Trimmed because only the name matters here, not the blanks a tab may have around it.
    QCOMPARE(panel->nbTabPage()->tabText(1).trimmed(), QStringLiteral("honden"));
    const QString onDisk = readFile(tb);
    QVERIFY2(onDisk.contains("2=002|honden|taalkaarten\\dieren\\hond.tk|00C08000"), qPrintable(onDisk));
    QVERIFY2(onDisk.contains("3=003|paarden|standaard\\systeem\\naamloos.tk|00C08000"), qPrintable(onDisk));

    // Every tab deleted: no tabs, and the placeholder card shown.
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *form = qobject_cast<TSetUpTabsForm *>(w);
            // Each click deletes the selected entry and selects another, so the loop ends when the
            // list is empty.
            while (!form->Entries().isEmpty())
                form->sbDeleteTab->click();
            form->btOk->click();
        }});
        setup().EditTabs();
    }
    QCOMPARE(panel->nbTabPage()->count(), 0);
    // The tab page is still open, only without tabs, so the row has to stay visible.
    QVERIFY(panel->TabsVisible());
    QCOMPARE(panel->CardFileName(), TCardPanel::PlaceholderCardPath());
    QVERIFY(!panel->TabFile().SectionExists(card::Tabs));

    // With the tab row shown but no tab page open, the teacher is told.
    panel->SetTabPageFileName(QString());
    {
        ModalDriver driver({[](QWidget *w) { static_cast<QDialog *>(w)->reject(); }});
        setup().EditTabs();
        QVERIFY(driver.seen.isEmpty());
    }
    QVERIFY(messages->contains("Er is geen tabpagina geopend."));
}

// A new tab page: the folder, the name (extension removed, existing names
// and names that are no file name refused), then the empty tab page with the
// placeholder card, written by the next save.
void TestCardSetup::newTabPage()
{
    // The capital matters: "dieren.tb" typed further on has to count as the same name.
    inst->writeText("taalkaarten/groep3/Dieren.tb", {"[tabs]"});
    startPanel();
    QVERIFY(panel->LoadCard(inst->path("taalkaarten/dieren/kat.tk")));
    // Changed in memory only, so finding it on disk after the cancel proves that the card is saved
    // before the folder is asked.
    panel->CardFile().WriteString("cel 1", "tekst", "poes");

    // Cancel in the folder picker: the card files were saved, nothing else.
    {
        ModalDriver driver({[](QWidget *w) { static_cast<QDialog *>(w)->reject(); }});
        setup().NewTabPage();
        QCOMPARE(driver.seen, QStringList{"TPickMapForm"});
    }
    QVERIFY(readFile(inst->path("taalkaarten/dieren/kat.tk")).contains("tekst=poes"));
    QVERIFY(panel->CardFileName().endsWith("kat.tk"));
    QVERIFY(!panel->TabsVisible());

    // The question cancelled.
    messages->typedAnswers = {"-"};
    {
        ModalDriver driver({[](QWidget *w) { selectFolder(qobject_cast<TPickMapForm *>(w), "groep3"); }});
        setup().NewTabPage();
    }
    QVERIFY(panel->TabPageFileName().isEmpty());

    messages->clear();
    // The first name exists already and the second has a slash, so both are refused. The third
    // loses its outer blanks and its extension, then gets .tb again: "groep 3.tb".
    messages->typedAnswers = {"dieren.tb", "a/b", "  groep 3.tb "};
    QString startFolder;
    {
        ModalDriver driver({[&](QWidget *w) {
                                auto *picker = qobject_cast<TPickMapForm *>(w);
                                startFolder = picker->StartFolder();
                                selectFolder(picker, "groep3");
                            },
                            [](QWidget *w) { selectFolder(qobject_cast<TPickMapForm *>(w), "groep3"); }});
        setup().NewTabPage();
        // Three names are asked for but the folder picker opens twice, so one of the two refusals
        // goes back to the choice of folder.
        QCOMPARE(driver.seen, (QStringList{"TPickMapForm", "TPickMapForm"}));
    }
    QCOMPARE(startFolder, inst->path("taalkaarten"));
    QCOMPARE(messages->log,
             (QStringList{"antwoord: Naam tabpagina: Wat wordt de naam voor de tabpagina?",
                          "zeg: Nieuwe tabpagina: Die naam bestaat al, kies een andere naam.",
                          "antwoord: Naam tabpagina: Wat wordt de naam voor de tabpagina?",
                          "zeg: Nieuwe tabpagina: Een naam mag geen \\ / : * ? \" < > | bevatten.",
                          "antwoord: Naam tabpagina: Wat wordt de naam voor de tabpagina?"}));
    const QString tb = inst->path("taalkaarten/groep3/groep 3.tb");
    // The name is set and the placeholder is shown at once; the file is looked for only after the
    // save below.
    QCOMPARE(panel->TabPageFileName(), tb);
    QVERIFY(panel->TabsVisible());
    QCOMPARE(panel->nbTabPage()->count(), 0);
    QCOMPARE(panel->CardFileName(), TCardPanel::PlaceholderCardPath());
    QCOMPARE(panel->CardLinkedToText(), TCardPanel::PlaceholderCardPath());
    QVERIFY(panel->SaveCardFiles());
    QVERIFY(QFileInfo::exists(tb));
    QVERIFY(readFile(tb).contains("[tabs]"));

    // Three tabs on it, saved by the tab switch that follows the setup.
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *form = qobject_cast<TSetUpTabsForm *>(w);
            // Each new tab starts with a name of its own; the typed one is stored by the next
            // click on add, and the last one by OK.
            for (const char *name : {"een", "twee", "drie"}) {
                form->sbAddTab->click();
                form->edTitle->setText(QString::fromLatin1(name));
            }
            form->btOk->click();
        }});
        setup().EditTabs();
    }
    QCOMPARE(panel->nbTabPage()->count(), 3);
    // The first tab on an empty page is 002, so the third is 004 while its key is 3.
    QVERIFY(readFile(tb).contains("3=004|drie|standaard\\systeem\\naamloos.tk|00C08000"));
}

// The page tabs and backgrounds as drawn; with TAVENO_SHOTS set the windows
// are also written there as pictures.
void TestCardSetup::windowsLook()
{
    const QString shots = qEnvironmentVariable("TAVENO_SHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    TXMemIniFile file;
    file.SetStrings({"[algemeen]", "achtergrondkleur=00FE9E83", "plaatjes invoegen uit map=plaatjes\\dieren"});
    TSetUpTaalKaartForm form(&file, session.get(), setupHost);
    form.show();
    // The colours are read from a picture of the window, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const char *names[] = {"mappen", "extra", "spraak"};
    for (int i = 0; i < 3; ++i) {
        form.pcPages->setCurrentIndex(i);
        const QImage img = form.grab().toImage();
        if (!shots.isEmpty())
            img.save(shots + QStringLiteral("/kaart-%1.png").arg(QLatin1String(names[i])));
        QTabBar *bar = form.pcPages->tabBar();
        // The middle tab is measured on all three pages, so it is seen both as the current tab and
        // as one behind it, with the same size and colour each time.
        const QRect tab = bar->tabRect(1);
        QCOMPARE(tab.size(), QSize(70, 25));
        // The rectangle belongs to the tab bar, so the point is converted to the window before it
        // is looked up. At 4 pixels from the left it lies before the caption and hits only
        // background.
        const QPoint inTab = bar->mapTo(&form, tab.topLeft() + QPoint(4, 20));
        QCOMPARE(pixel(img, inTab), QColor(111, 183, 255));
        QCOMPARE(pixel(img, QPoint(2, form.height() - 3)), QColor(223, 239, 255));
    }
    // The caption is white, to the right of 14 pixels in.
    QTabBar *bar = form.pcPages->tabBar();
    const QImage barImg = bar->grab().toImage();
    bool white = false;
    const QRect t = bar->tabRect(0);
    // One pixel of pure white is enough, because the edges of letters may be blended with the
    // background; both loops stop when it is found.
    for (int x = t.left() + 14; x < t.right() && !white; ++x)
        for (int y = t.top() + 6; y < t.bottom() && !white; ++y)
            white = barImg.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY(white);
    // The column at 12 pixels has no white over the full height of the tab, so the caption cannot
    // start before it.
    for (int y = t.top(); y < t.bottom(); ++y)
        QVERIFY(barImg.pixelColor(t.left() + 12, y) != QColor(Qt::white));

    TXMemIniFile tabs;
    tabs.SetStrings({"[tabs]", "1=001|dieren|taalkaarten\\dieren\\kat.tk|000000FF",
                     "2=002|huis|taalkaarten\\huis.tk|00C08000", "3=003|school|standaard\\systeem\\naamloos.tk|0000C000"});
    TSetUpTabsForm tabForm(&tabs, session.get(), setupHost);
    // The second tab is selected before the window is shown, so the picture already has its
    // colour.
    tabForm.Select(1);
    tabForm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabForm));
    const QImage tabImg = tabForm.grab().toImage();
    if (!shots.isEmpty())
        tabImg.save(shots + QStringLiteral("/tabs.png"));
    QCOMPARE(pixel(tabImg, QPoint(2, tabForm.height() - 3)), QColor(223, 239, 255));
    // 00C08000 from the second entry: C0 is blue 192, 80 is green 128 and the last 00 is red. The
    // swatch is then checked in the picture itself, so the stored value and the drawn one have to
    // agree.
    QCOMPARE(tabForm.TabColour(), QColor(0, 128, 192));
    const QPoint swatch = tabForm.pnBackColor->mapTo(&tabForm, QPoint(10, 10));
    QCOMPARE(pixel(tabImg, swatch), QColor(0, 128, 192));
}

// The program needs a full application with widgets, which this macro sets up before it runs the
// slots.
QTEST_MAIN(TestCardSetup)
#include "tst_cardsetup.moc"
