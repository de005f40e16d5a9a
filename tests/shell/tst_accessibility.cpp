#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/database.h"
#include "core/session.h"
#include "platform/editor.h"
#include "shell/dialoghosts.h"
#include "shell/help.h"
#include "support/testopener.h"
#include "shell/loginform.h"
#include "shell/mainform.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testmainhost.h"
#include "media/pickmapform.h"
#include "media/picturelist.h"

#include <QAccessible>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

QStringList g_opened;
bool recordOpen(const QString &target)
{
    g_opened << target;
    return true;
}

// Every control in the accessibility tree below iface that a user can
// press, pick from or type in, and has no name: "<class> <objectName>".
void findUnnamed(QAccessibleInterface *iface, QStringList &unnamed, int depth = 0)
{
    if (!iface || depth > 40)
        return;
    const QAccessible::Role role = iface->role();
    static const QList<QAccessible::Role> controls{
        QAccessible::PushButton, QAccessible::Button,  QAccessible::CheckBox,   QAccessible::RadioButton,
        QAccessible::List,       QAccessible::Slider,  QAccessible::EditableText, QAccessible::ComboBox,
        QAccessible::ButtonMenu, QAccessible::PageTab, QAccessible::SpinBox};
    QWidget *w = qobject_cast<QWidget *>(iface->object());
    const bool shown = !w || w->isVisible();
    if (shown && (controls.contains(role) || qobject_cast<TWordBankCell *>(iface->object()))
        && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject *o = iface->object();
        unnamed << QStringLiteral("%1 %2").arg(o ? o->metaObject()->className() : "?", o ? o->objectName() : "?");
    }
    for (int i = 0; i < iface->childCount(); ++i)
        findUnnamed(iface->child(i), unnamed, depth + 1);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void cleanup() { db::Disconnect(); }

    // Every control of the main window has a name and the buttons and cells
    // a description; the cells are reached and used with the keyboard.
    void mainWindowIsNamedAndKeyboardReachable()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeText("taalkaarten/standaard/standaard.tk",
                       {"[algemeen]", "kleur=00FFFFFF", "[cel 1]", "tekst=appel", "x=10", "y=10", "w=100", "h=40",
                        "[cel 2]", "tekst=peer", "x=130", "y=10", "w=100", "h=40", "[cel 3]", "tekst=kers", "invoegen cursor=true",
                        "x=10", "y=70", "w=100", "h=40"});
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, opener);
        mainHost.login = [] { return true; };  // no login window in this test
        form.resize(1000, 700);
        QSignalSpy login(&form, &TMainFormVuk::loginFinished);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(login.wait(5000) || login.size() == 1);
        form.SetTeacherMode(true);   // the menu bar too

        QStringList unnamed;
        findUnnamed(QAccessible::queryAccessibleInterface(&form), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        for (QToolButton *b : form.pnMainButtons->findChildren<QToolButton *>()) {
            QVERIFY2(!b->accessibleDescription().isEmpty(), qPrintable(b->objectName()));
            QCOMPARE(b->accessibleDescription(), b->toolTip());
        }
        // A two-state button's name follows its hint.
        form.btUseVoice->click();
        QCOMPARE(form.btUseVoice->accessibleName(), form.btUseVoice->toolTip());
        form.SetTeacherMode(false);

        QList<TWordBankCell *> cells = form.CardPanel->findChildren<TWordBankCell *>();
        cells.erase(std::remove_if(cells.begin(), cells.end(), [](TWordBankCell *c) { return !c->isVisible(); }),
                    cells.end());
        QCOMPARE(cells.size(), 3);
        TWordBankCell *appel = nullptr, *peer = nullptr, *kers = nullptr;
        for (TWordBankCell *c : cells) {
            QVERIFY(!c->accessibleDescription().isEmpty());
            if (c->accessibleName() == "appel")
                appel = c;
            else if (c->accessibleName() == "peer")
                peer = c;
            else if (c->accessibleName() == "kers")
                kers = c;
        }
        QVERIFY(appel && peer && kers);

        // F6 goes from the text to the card, the arrows go from cell to cell,
        // Enter and Space click the cell.
        form.activateWindow();
        form.Editor->setFocus();
        QTRY_VERIFY(form.Editor->hasFocus());
        QTest::keyClick(form.Editor, Qt::Key_F6);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(appel));   // the top left cell
        QTest::keyClick(appel, Qt::Key_Right);
        QVERIFY(peer->hasFocus());
        QTest::keyClick(peer, Qt::Key_Left);
        QVERIFY(appel->hasFocus());
        QTest::keyClick(appel, Qt::Key_Down);
        QVERIFY(kers->hasFocus());
        QSignalSpy clicks(kers, &TWordBankCell::OnClick);
        QTest::keyClick(kers, Qt::Key_Return);
        QTest::keyClick(kers, Qt::Key_Space);
        QCOMPARE(clicks.size(), 2);
        // The click does what a mouse click does: the word goes into the text.
        QTRY_VERIFY(form.Editor->toPlainText().contains("kers"));
        // A mouse click on a cell leaves the focus where it is.
        form.Editor->setFocus();
        QTest::mouseClick(appel, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(form.Editor->hasFocus());
        // Shift+F6 goes back to the tool bar.
        QTest::keyClick(form.Editor, Qt::Key_F6, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.btQuit));

        // A double click on the picture header gives the picture list the
        // right-hand panel; the notebook keeps its heading.
        for (int i = 0; i < 9; ++i)
            inst.writePicture(QStringLiteral("plaatjes/proef/p%1.jpg").arg(i), 120, 90, 0x3060c0 + i * 0x140000);
        form.Session->SetPictureFolder(inst.path("plaatjes/proef"));
        const int before = form.lbPlaatjes->height();
        QTest::mouseDClick(form.pnPlaatjes, Qt::LeftButton, {}, QPoint(form.pnPlaatjes->width() - 4, 6));
        QTRY_COMPARE(form.lbSpellingschrift->height(), 1);
        QVERIFY(form.lbPlaatjes->height() > before);
        QVERIFY(form.lbPlaatjes->height() <= form.pnWoordenboek->height() - 2 * form.pnSpellingsSchrift->height() - 8);
        QTRY_VERIFY(!form.Pictures->Model()->Loader()->Busy());
        if (const QString shots = qEnvironmentVariable("TAVENO_SHOTS"); !shots.isEmpty())
            form.grab().save(QDir(shots).filePath(QStringLiteral("hoofdvenster-plaatjes.png")));
    }

    // The login window: the pupil list and every cell are named for
    // assistive technology, the cells described; the keyboard picks a pupil.
    void loginWindowIsNamed()
    {
        TestInstallation inst;
        TestMessages messages;
        QSqlQuery q(db::Open(db::kCdbqov));
        QVERIFY(q.exec("INSERT INTO pmaps (PupilMapNo, Name) VALUES (1, 'Groep 3')"));
        QVERIFY(q.exec("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName)"
                       " VALUES (1, 1, 'Jan', '', 'Smit'), (2, 1, 'Sanne', '', 'Hof')"));
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, opener);
        mainHost.login = [] { return true; };  // the login window is made here
        TLogInForm login(form.UserSetup.get(), form.Dialogs->GroupPicker());
        login.show();
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));

        QStringList unnamed;
        findUnnamed(QAccessible::queryAccessibleInterface(&login), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY(!login.lbPupils->accessibleDescription().isEmpty());
        const QList<TWordBankCell *> cells = login.findChildren<TWordBankCell *>();
        QCOMPARE(cells.size(), 4);
        for (TWordBankCell *c : cells)
            QVERIFY2(!c->accessibleDescription().isEmpty(), qPrintable(c->objectName()));
        QCOMPARE(login.ceStartWork->accessibleName(), QStringLiteral("Aan het werk."));
        if (const QString shots = qEnvironmentVariable("TAVENO_SHOTS"); !shots.isEmpty())
            login.grab().save(QDir(shots).filePath(QStringLiteral("login.png")));
        // The list has the focus: the arrows pick a pupil.
        QTRY_VERIFY(login.lbPupils->hasFocus());
        const int row = login.lbPupils->currentRow();
        QTest::keyClick(login.lbPupils, Qt::Key_Down);
        QCOMPARE(login.lbPupils->currentRow(), row + 1);
        QVERIFY(messages.log.isEmpty());
    }

    // The menu bar's links, the internet button and the help button.
    void menuLinksAndButtons()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeText("options.ini", {"[setup]", "StartURL=www.school.nl"});
        inst.writeBytes("handleiding/index.html", "<html><body>Inhoud</body></html>");
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, opener);
        mainHost.login = [] { return true; };  // no login window in this test
        g_opened.clear();
        form.btToInternet->click();
        QCOMPARE(form.Session->Options().StartURL, QString("http://www.school.nl"));
        form.btHelp->click();
        QStringList items;
        for (QAction *menu : form.TeacherMenuBar->actions()) {
            if (!menu->menu())
                continue;
            for (QAction *a : menu->menu()->actions()) {
                items << menu->text().remove(u'&') + u'/' + a->text();
                const QString t = a->text();
                if (t == "Taveno 3 homepage..." || t == "Marktplein taalkaarten..." || t == "Helpdesk"
                    || t == "Taveno op internet" || t == "Inhoudsopgave...")
                    a->trigger();
            }
        }
        for (const char *expected : {"Instellingen/Spraak...", "Instellingen/Opties...", "Internet/Helpdesk",
                                     "Help/Inhoudsopgave...", "Help/Info..."})
            QVERIFY2(items.contains(expected), qPrintable(items.join(", ")));
        QCOMPARE(g_opened, QStringList({"http://www.school.nl", inst.path("handleiding/index.html"),
                                        "https://www.kwintor.nl/producten/kyv",
                                        "https://www.kwintor.nl/producten/kyv/markt/plein.html",
                                        "mailto:helpdesk@kwintor.nl?subject=Vraag%20over%20Taveno%203",
                                        inst.path("handleiding/index.html"),
                                        "https://www.kwintor.nl/producten/kyv/index.html"}));
        QVERIFY(messages.log.isEmpty());

        // The folder picker's Help, reached from the picture header.
        // Over the modal picker the manual opens in the program's own window,
        // in front of the picker and named for assistive technology.
        g_opened.clear();
        bool helped = false;
        QString shown, name;
        QTimer::singleShot(0, &form, [&] {
            auto *picker = qobject_cast<TPickMapForm *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            picker->btHelp->click();
            helped = true;
            if (auto *help = qobject_cast<QTextBrowser *>(form.Dialogs->Help().Window()); help && help->isVisible()) {
                shown = help->source().toLocalFile();
                name = help->accessibleName();
            }
            picker->reject();
        });
        form.Pictures->btOpenPictureMap->click();
        QVERIFY(helped);
        QVERIFY(g_opened.isEmpty());
        QCOMPARE(shown, inst.path("handleiding/index.html"));
        QCOMPARE(name, QStringLiteral("Handleiding"));
        QVERIFY(messages.log.isEmpty());
    }

private:
    TTestOpener opener{&recordOpen};
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
