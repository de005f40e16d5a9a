// The card picker, the cell properties dialog and card editing as the program
// wires them: the card panel's open button, the teacher button, a double click
// on a cell, the keys in card edit mode.
#include <QtTest>

#include "authoring/cardeditor.h"
#include "authoring/edcellform.h"
#include "authoring/pickkaartform.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/database.h"
#include "media/pickmapform.h"
#include "core/session.h"
#include "core/teacherpassword.h"
#include "platform/cp1252.h"
#include "shell/teachermode.h"
#include "shell/usersetup.h"
#include "writing/wordcompletion.h"
#include "shell/dialoghosts.h"
#include "shell/help.h"
#include "shell/mainform.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testmainhost.h"

#include <QListWidget>
#include <QMenuBar>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Runs f on the next modal window that opens, from the event loop of that
// window; records its class name.
void onNextModal(QStringList *seen, std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, qApp, [seen, f] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            *seen << "none";
            return;
        }
        *seen << QString::fromLatin1(w->metaObject()->className());
        f(w);
    });
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAuthoringWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { db::Disconnect(); }
    void openButtonAndCellDialog();
    void newCardSpeaksAsANewCard();
    void closingWorkEndsTeacherMode();
    void cellDialogPickersAndHelp();
    void cardEditingInTheMainWindow();
};

void TestAuthoringWiring::openButtonAndCellDialog()
{
    TestInstallation inst;
    TestMessages messages;
    const QString card = inst.path("taalkaarten/dieren/kat.tk");
    inst.writeText("taalkaarten/dieren/kat.tk",
                   {"[algemeen]", "titel=Katten", "[cel 1]", "x=16", "y=16", "w=160", "h=56", "tekst=kat"});
    TestMainHost mainHost;
    TMainFormVuk form(mainHost);
    mainHost.login = [] { return true; };  // no login window in this test
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The open button shows the card picker; a pupil chooses a card in it.
    QStringList seen;
    onNextModal(&seen, [&](QWidget *w) {
        auto *picker = qobject_cast<TPickKaartForm *>(w);
        QVERIFY(picker->SelectPath(inst.path("taalkaarten/dieren")));
        picker->Choose();
        QVERIFY(!picker->btNewMap->isEnabled());
        QVERIFY(picker->SelectPath(card));
        picker->Choose();
    });
    form.CardPanel->btOpen()->click();
    QCOMPARE(seen, QStringList{"TPickKaartForm"});
    QVERIFY(form.CardPanel->CardFileName().endsWith("kat.tk"));
    QCOMPARE(form.Session->LastOpenedCard(), card);

    // Outside card edit mode a double click opens no dialog.
    TWordBankCell *cell = form.CardPanel->FirstCell();
    QVERIFY(cell);
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!QApplication::activeModalWidget());

    // The teacher button: teacher and card edit mode.
    form.btTeacher->click();
    QVERIFY(form.Session->TeacherMode());
    QVERIFY(form.Session->CardEditMode());

    // Cancel leaves the card file as it was.
    const QByteArray before = readAll(card);
    seen.clear();
    onNextModal(&seen, [](QWidget *w) {
        auto *dlg = qobject_cast<TEdCellForm *>(w);
        dlg->edText->setPlainText("hond");
        dlg->btCancel->click();
    });
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, QStringList{"TEdCellForm"});
    QCOMPARE(cell->CellText(), QString("kat"));
    form.CardPanel->SaveCardFiles();
    QCOMPARE(readAll(card), before);

    // OK: the cell on the card changes and the card file is written.
    seen.clear();
    onNextModal(&seen, [&](QWidget *w) {
        auto *dlg = qobject_cast<TEdCellForm *>(w);
        QCOMPARE(dlg->windowTitle(), QString("Katten"));
        dlg->edText->setPlainText("poes");
        dlg->SetBackColour(Qt::yellow);
        // The card field's button: the card picker, starting where the last
        // card was opened, with that card selected.
        onNextModal(&seen, [&](QWidget *w2) {
            auto *picker = qobject_cast<TPickKaartForm *>(w2);
            QVERIFY(picker->SelectedPath().endsWith("kat.tk"));
            picker->Choose();
        });
        dlg->feOpenTaalkaart->Button()->click();
        QCOMPARE(dlg->feOpenTaalkaart->Text(), QDir::toNativeSeparators(card));
        dlg->btOk->click();
    });
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, (QStringList{"TEdCellForm", "TPickKaartForm"}));
    QCOMPARE(cell->CellText(), QString("poes"));
    QCOMPARE(cell->BackColor(), QColor(Qt::yellow));
    QCOMPARE(cell->geometry(), QRect(16, 16, 160, 56));
    const QByteArray after = readAll(card);
    QVERIFY(after.contains("tekst=poes"));
    QVERIFY(after.contains("achtergrond cel=0000FFFF"));
    QVERIFY(after.contains("openen taalkaart=taalkaarten\\dieren\\kat.tk"));

    // Leaving teacher mode through the same button.
    form.btTeacher->click();
    QVERIFY(!form.Session->TeacherMode());
    QVERIFY(!form.Session->CardEditMode());
}

// A new card made after a card that speaks no words or sentences speaks
// them again, as its own settings say.
void TestAuthoringWiring::newCardSpeaksAsANewCard()
{
    TestInstallation inst;
    TestMessages messages;
    inst.writeText("taalkaarten/dieren/stil.tk",
                   {"[algemeen]", "titel=Stil", "niet ieder woord uitspreken deze kaart=true",
                    "niet iedere zin uitspreken deze kaart=true", "[cel 1]", "x=16", "y=16", "w=160", "h=56"});
    TestMainHost mainHost;
    TMainFormVuk form(mainHost);
    mainHost.login = [] { return true; };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.CardPanel->LoadCard(inst.path("taalkaarten/dieren/stil.tk")));
    QVERIFY(form.Session->CardNoWordSpeech() && form.Session->CardNoSentenceSpeech());
    form.btTeacher->click();
    QVERIFY(form.Session->CardEditMode());
    // The folder picker of the new card: "dieren".
    QStringList seen;
    onNextModal(&seen, [](QWidget *w) {
        auto *folders = qobject_cast<TPickMapForm *>(w);
        QVERIFY(folders);
        for (int i = 0; i < folders->lbFolders->count(); ++i)
            if (folders->lbFolders->item(i)->text() == "dieren")
                folders->lbFolders->setCurrentRow(i);
        folders->btOKClick();
    });
    messages.typedAnswers = {"nieuw"};
    form.CardEditor->MakeNewCard();
    QVERIFY(form.CardPanel->CardFileName().endsWith("nieuw.tk"));
    QVERIFY(!form.Session->CardNoWordSpeech());
    QVERIFY(!form.Session->CardNoSentenceSpeech());
}

// "Sluit je werk af" in teacher mode ends it: whoever picks the teacher
// account next is asked the password again.
void TestAuthoringWiring::closingWorkEndsTeacherMode()
{
    TestInstallation inst;
    TestMessages messages;
    QVERIFY(SetTeacherPassword("geheim"));
    QStringList asked;
    QString typed = "geheim";
    TestMainHost mainHost;
    mainHost.password = [&](const QString &caption, const QString &) {
        asked << caption;
        return typed;
    };
    TMainFormVuk form(mainHost);
    int logins = 0;
    mainHost.login = [&] {
        ++logins;
        return true;
    };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.btTeacher->click();
    QVERIFY(form.Session->TeacherMode());
    QCOMPARE(asked.size(), 1);
    form.btCloseUser->click();
    QTRY_VERIFY(logins >= 2);
    QVERIFY(!form.Session->TeacherMode());
    QVERIFY(!form.Session->CardEditMode());
    QVERIFY(!form.Session->TeacherPasswordGiven());
    QVERIFY(!form.TeacherMenuBar->isVisible());
    // The teacher account after the log-off: the password again, a wrong
    // one keeps the teacher out.
    typed = "fout";
    QVERIFY(!form.UserSetup->LoginTeacherAccount());
    QCOMPARE(asked.size(), 2);
    QVERIFY(messages.contains("Dat is niet het juiste wachtwoord"));
    typed = "geheim";
    QVERIFY(form.UserSetup->LoginTeacherAccount());
    form.btTeacher->click();
    QVERIFY(form.Session->TeacherMode());
    QCOMPARE(asked.size(), 3);
}

// The cell dialog's folder and text fields open the program's own pickers,
// and its Help the manual's part on cards, in front of the dialog.
void TestAuthoringWiring::cellDialogPickersAndHelp()
{
    TestInstallation inst;
    TestMessages messages;
    inst.writeBytes("handleiding/leerkrachten.html",
                    "<html><body><h1>Leerkrachten</h1><h2 id=\"kaarten\">Taalkaarten wijzigen</h2></body></html>");
    inst.makeDir("plaatjes/dieren");
    inst.writeText("taalkaarten/dieren/kat.tk",
                   {"[algemeen]", "titel=Katten", "[cel 1]", "x=16", "y=16", "w=160", "h=56", "tekst=kat"});
    TestMainHost mainHost;
    TMainFormVuk form(mainHost);
    mainHost.login = [] { return true; };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.CardPanel->LoadCard(inst.path("taalkaarten/dieren/kat.tk")));
    form.btTeacher->click();
    TWordBankCell *cell = form.CardPanel->FirstCell();
    QStringList seen;
    onNextModal(&seen, [&](QWidget *w) {
        auto *dlg = qobject_cast<TEdCellForm *>(w);
        onNextModal(&seen, [&](QWidget *picker) {
            auto *folders = qobject_cast<TPickMapForm *>(picker);
            QVERIFY(folders);
            for (int i = 0; i < folders->lbFolders->count(); ++i)
                if (folders->lbFolders->item(i)->text() == "dieren")
                    folders->lbFolders->setCurrentRow(i);
            folders->btOKClick();
        });
        dlg->deOpenImagesDir->Button()->click();
        QCOMPARE(dlg->deOpenImagesDir->Text(), inst.path("plaatjes/dieren"));
        onNextModal(&seen, [&](QWidget *picker) { qobject_cast<QDialog *>(picker)->reject(); });
        dlg->feOpenSjabloon->Button()->click();
        dlg->btHelp->click();
        auto *help = qobject_cast<QTextBrowser *>(form.Dialogs->Help().Window());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->parentWidget(), dlg);   // over the dialog, not behind it
        QCOMPARE(help->source().fileName(), QString("leerkrachten.html"));
        QCOMPARE(help->source().fragment(), QString("kaarten"));
        help->close();
        dlg->btCancel->click();
    });
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, (QStringList{"TEdCellForm", "TPickMapForm", "TPickTextForm"}));
    QVERIFY2(messages.log.filter("fout:").isEmpty(), qPrintable(messages.log.join("\n")));
}

// Card editing in the main window: the teacher button, the editor's keys,
// Ctrl+L, the cell menu, and the moved cell written on leaving.
void TestAuthoringWiring::cardEditingInTheMainWindow()
{
    TestInstallation inst;
    TestMessages messages;
    const QString card = inst.path("taalkaarten/standaard/standaard.tk");
    inst.writeText("taalkaarten/standaard/standaard.tk",
                   {"[algemeen]", "[cel 1]", "x=16", "y=16", "w=160", "h=56", "tekst=kat"});
    TestMainHost mainHost;
    TMainFormVuk form(mainHost);
    mainHost.login = [] { return true; };
    form.resize(1100, 760);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.CardPanel->FirstCell());
    QVERIFY(form.CardEditor);
    form.btTeacher->click();
    QVERIFY(form.Session->CardEditMode());
    QVERIFY(!form.CardEditor->NewCardButton()->isHidden());
    TWordBankCell *cell = form.CardPanel->FirstCell();
    QCOMPARE(form.CardPanel->CurrentCell(), cell);
    QVERIFY(cell->HasEditFocus());
    if (const QString shots = qEnvironmentVariable("TAVENO_SHOTS"); !shots.isEmpty())
        form.CardPanel->grab().save(QDir(shots).filePath("cardedit-panel.png"));

    // Keys typed into the editor: Ctrl+Right moves the cell, Shift+A is a
    // capital for the text, Ctrl+B does not reach the editor.
    form.Editor->setFocus();
    QTest::keyClick(form.Editor, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(cell->x(), 17);
    QTest::keyClick(form.Editor, 'A', Qt::ShiftModifier);
    QVERIFY(form.Editor->toPlainText().contains("A"));
    // The editor's own Ctrl keys (here select all) do not reach it.
    QTest::keyClick(form.Editor, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!form.Editor->textCursor().hasSelection());
    // Ctrl+L off: the editor has its keys again; on: card editing has them.
    QTest::keyClick(form.Editor, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!form.Session->CardEditMode());
    QVERIFY(form.Session->TeacherMode());
    QTest::keyClick(form.Editor, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(form.Editor->textCursor().hasSelection());
    QTest::keyClick(form.Editor, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(cell->x(), 17);
    QTest::keyClick(form.Editor, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(form.Session->CardEditMode());

    // A right press on a cell opens the cell menu; a right click on the
    // card background as well.
    QTest::mousePress(cell, Qt::RightButton, {}, QPoint(10, 10));
    QTRY_VERIFY(form.CardEditor->CellMenu()->isVisible());
    form.CardEditor->CellMenu()->hide();
    QTest::mouseRelease(cell, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(form.CardPanel->pnWordBanksBottom()->contextMenuPolicy(), Qt::CustomContextMenu);

    // Leaving teacher mode writes the moved cell.
    form.btTeacher->click();
    QVERIFY(!form.Session->TeacherMode());
    QStringList onDisk;
    QVERIFY(cp1252::readLines(card, onDisk));
    QVERIFY(onDisk.contains("x=17"));
    form.close();
}

QTEST_MAIN(TestAuthoringWiring)
#include "tst_authoringwiring.moc"
