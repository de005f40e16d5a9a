#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "core/session.h"
#include "platform/editor.h"
#include "platform/rtf/rtf.h"
#include "platform/textlock.h"
#include "shell/mainform.h"
#include "shell/picktextform.h"
#include "shell/textnameform.h"
#include "shell/texts.h"
#include "support/fixture.h"
#include "support/testtexts.h"
#include "support/messagerecorder.h"
#include "support/testmainhost.h"
#include "writing/pdfexport.h"
#include "writing/textcheckform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSysInfo>
#include <QToolButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A pupil logged in with their own folder under gebruikers.
void logIn(TMainFormVuk &form, const TestInstallation &inst, int no = 7)
{
    TPupil pupil;
    pupil.PupilNo = no;
    pupil.FirstName = QStringLiteral("Anouk");
    pupil.UserFolder = inst.path(QStringLiteral("gebruikers/%1").arg(no));
    QDir().mkpath(pupil.UserFolder + QStringLiteral("/teksten"));
    form.Session->SetPupil(pupil);
}

// Runs action when the next modal window is up.
template <typename F>
void whenModal(F action)
{
    QTimer::singleShot(0, qApp, [action] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        action(QApplication::activeModalWidget());
    });
}

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "verhaal" << "verhaal.rtf";
        QTest::newRow("other extension") << "verhaal.txt" << "verhaal.rtf";
        QTest::newRow("blanks") << "  mijn verhaal " << "mijn verhaal.rtf";
        QTest::newRow("last extension") << "ik.en.jij" << "ik.en.rtf";
        QTest::newRow("slash") << "../verhaal" << "";
        QTest::newRow("backslash") << "..\\..\\verhaal" << "";
        QTest::newRow("colon") << "c:verhaal" << "";
        QTest::newRow("dots") << ".." << "";
        QTest::newRow("extension only") << ".rtf" << "";
        QTest::newRow("empty") << "  " << "";
    }
    void fileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QString problem;
        QCOMPARE(TextFileNameFor(typed, &problem), file);
        QCOMPARE(problem.isEmpty(), !file.isEmpty());
    }

    // A new text gets its name in the name window and lands in the pupil's
    // texts folder; "Opslaan als" proposes that name and overwrites with
    // it; a cancelled or unusable name saves nothing.
    void savingNamesTheText()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        const QString texts = inst.path("gebruikers/7/teksten");
        QStringList proposals;
        QStringList names{"verhaal.txt", "verhaal", "-", "", "../../weg"};
        answers.AskTextNameFn = [&](const QString &caption, const QString &proposed) {
            proposals << caption + '|' + proposed;
            return names.takeFirst();
        };
        form.Editor->textCursor().insertText("De kat.");
        QVERIFY(form.Texts->SaveText());
        QCOMPARE(form.Editor->FileName(), QDir::toNativeSeparators(texts + "/verhaal.rtf"));
        QVERIFY(!form.Editor->document()->isModified());
        QCOMPARE(form.windowTitle(), "Taveno 3 | Anouk | " + QDir::toNativeSeparators(texts + "/verhaal.rtf"));

        form.Editor->textCursor().insertText(" En de hond.");
        QVERIFY(form.Texts->SaveText(true));
        QCOMPARE(proposals, QStringList({"Opslaan tekst|", "Opslaan tekst|verhaal"}));
        QVERIFY(readAll(texts + "/verhaal.rtf").contains("En de hond."));
        QCOMPARE(QDir(texts).entryList(QDir::Files), QStringList{"verhaal.rtf"});

        // Annuleren, an empty name, a name that climbs out of the folder.
        form.Editor->textCursor().insertText(" Klaar.");
        for (int i = 0; i < 3; ++i)
            QVERIFY(!form.Texts->SaveText(true));
        QCOMPARE(messages.log, QStringList({"zeg: Naam tekst: Je moet de tekst een naam geven, probeer opnieuw.",
                                            "zeg: Naam tekst: In een naam mag geen / of \\ of : staan. Kies een "
                                            "andere naam."}));
        QVERIFY(form.Editor->document()->isModified());
        QVERIFY(!readAll(texts + "/verhaal.rtf").contains("Klaar."));
        QVERIFY(!QFileInfo::exists(inst.path("gebruikers/weg.rtf")));
        QVERIFY(!QFileInfo::exists(inst.path("weg.rtf")));
    }

    // A save that cannot be written is told as failed; the text, its name
    // and the file on disk stay as they were, and the save question keeps
    // the work.
    void failedSaveKeepsEverything()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        const QString path = inst.path("gebruikers/7/teksten/verhaal.rtf");
        inst.writeBytes("gebruikers/7/teksten/verhaal.rtf", "{\\rtf1 oud}");
        if (geteuid() != 0) {
            QFile::setPermissions(path, QFile::ReadOwner);
            QVERIFY(form.Texts->OpenTextWithCard(path));
            form.Editor->textCursor().insertText("nieuw ");
            QVERIFY(!form.Texts->SaveText());
            QVERIFY(messages.log.last().startsWith("zeg: Opslaan: Je tekst is niet opgeslagen. Het bestand"));
            QCOMPARE(readAll(path), QByteArray("{\\rtf1 oud}"));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        // A disk that fills up while writing: the old file stays whole.
        {
            QVERIFY(form.Texts->OpenTextWithCard(path));
            form.Editor->textCursor().insertText(QString(20000, u'x'));
            messages.clear();
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
            const bool saved = form.Texts->SaveText();
            setrlimit(RLIMIT_FSIZE, &old);
            QVERIFY(!saved);
            QVERIFY(messages.log.value(0).startsWith("zeg: Opslaan: Je tekst is niet opgeslagen. "));
            QCOMPARE(readAll(path), QByteArray("{\\rtf1 oud}"));
            QVERIFY(form.Editor->document()->isModified());
        }
        // The folder is gone and a file sits in its place.
        form.Texts->NewText();
        form.Editor->textCursor().insertText("Mijn werk");
        form.Editor->SetFileName(inst.path("gebruikers/7/geen/verhaal.rtf"));
        inst.writeBytes("gebruikers/7/geen", "een bestand waar een map hoort");
        messages.clear();
        messages.answers = {TAskAnswer::Yes};
        QVERIFY(!form.Texts->AskSaveText());
        QCOMPARE(messages.log.size(), 2);
        QVERIFY(messages.log[1].startsWith("zeg: Opslaan: Je tekst is niet opgeslagen. "));
        QCOMPARE(form.Editor->FileName(), inst.path("gebruikers/7/geen/verhaal.rtf"));
        QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Mijn werk"));
        QVERIFY(form.Editor->document()->isModified());
    }

    void badFilesKeepTheText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("missing") << QByteArray() << "zeg: Openen: Ik kan het bestand \"%1\" niet vinden." << false;
        QTest::newRow("not rtf") << QByteArray("Dit is gewoon tekst.") << "zeg: Openen: Ik kan \"%1\" niet openen: het is geen RTF-tekst." << false;
        QTest::newRow("empty") << QByteArray("") << "zeg: Openen: Ik kan \"%1\" niet openen: het is geen RTF-tekst." << false;
        QTest::newRow("cut off") << QByteArray("{\\rtf1\\ansi {\\b Half") << "" << true;
    }
    void badFilesKeepTheText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        const QString before = inst.path("voor.rtf");
        form.Editor->textCursor().insertText("Mijn werk");
        form.Editor->SetFileName(before);
        const QString path = inst.path("slecht.rtf");
        if (QTest::currentDataTag() != QLatin1String("missing"))
            inst.writeBytes("slecht.rtf", content);
        QVERIFY(!form.Texts->OpenTextWithCard(path));
        QCOMPARE(messages.log.size(), 1);
        if (!replaced) {
            QCOMPARE(messages.log.first(), message.arg(path));
            QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Mijn werk"));
            QCOMPARE(form.Editor->FileName(), before);
            // A card's start text that cannot be read leaves the text too.
            form.Texts->LoadStartText(path);
            QCOMPARE(messages.log.size(), 2);
            QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Mijn werk"));
        } else {
            // What could be read opens as a new text: saving cannot
            // overwrite the damaged original.
            QVERIFY(form.Editor->toPlainText().startsWith("Half"));
            QCOMPARE(form.Editor->FileName(), QString());
            QVERIFY(messages.log.first().startsWith("zeg: Openen: "));
        }
        QCOMPARE(readAll(path), content);
    }

    // The picker lists folders and texts (shortcuts by their target), lets
    // a pupil go into sub-folders but never out of the texts folder, and
    // asks before deleting; a deleted link leaves its target alone.
    void pupilPicker()
    {
        TestInstallation inst;
        TestMessages messages;
        const QString root = inst.path("gebruikers/7/teksten");
        inst.writeBytes("gebruikers/7/teksten/a.rtf", "{\\rtf1 a}");
        inst.writeBytes("gebruikers/7/teksten/B.RTF", "{\\rtf1 b}");
        inst.writeBytes("gebruikers/7/teksten/notities.txt", "x");
        inst.writeBytes("gebruikers/7/teksten/oud/c.rtf", "{\\rtf1 c}");
        inst.writeBytes("elders/ver.rtf", "{\\rtf1 ver}");
        inst.writeBytes("elders/geheim.rtf", "{\\rtf1 geheim}");
        QVERIFY(QFile::link(inst.path("elders/ver.rtf"), root + "/ver.rtf.lnk"));
        QVERIFY(QFile::link(inst.path("elders"), root + "/uit"));

        TPickTextForm picker("Anouk", false);
        QCOMPARE(picker.windowTitle(), QStringLiteral("teksten van Anouk"));
        QVERIFY(picker.SetStartFolder(root));
        QStringList shown;
        for (int i = 0; i < picker.lbTexts->count(); ++i)
            shown << picker.lbTexts->item(i)->text();
        QCOMPARE(shown, QStringList({"oud", "uit", "a.rtf", "B.RTF", "ver.rtf"}));
        QVERIFY(!picker.btHome->isEnabled());
        QVERIFY(!picker.btBack->isEnabled());
        QVERIFY(picker.btDelete->isEnabled());
        QCOMPARE(picker.lbTexts->sizeHintForRow(0), 24);

        // A linked folder outside the texts stays closed.
        QVERIFY(picker.SelectName("uit"));
        picker.Choose();
        QCOMPARE(picker.CurrentFolder(), QDir::cleanPath(root));
        QCOMPARE(messages.log.last(), QStringLiteral("zeg: Openen: Deze map kun je niet openen."));

        // Into a sub-folder; no way up.
        QVERIFY(picker.SelectName("oud"));
        picker.Choose();
        QCOMPARE(picker.CurrentFolder(), QDir::cleanPath(root + "/oud"));
        QVERIFY(!picker.btBack->isEnabled());
        picker.GoBack();
        picker.GoHome();
        QCOMPARE(picker.CurrentFolder(), QDir::cleanPath(root + "/oud"));

        // No choice made.
        picker.lbTexts->clearSelection();
        messages.clear();
        picker.Choose();
        QCOMPARE(messages.log, QStringList{"informatie: Informatie: Maak een keuze of klik op Annuleren."});

        // Deleting asks; "Nee" keeps the text.
        TPickTextForm again("Anouk", false);
        QVERIFY(again.SetStartFolder(root));
        QVERIFY(again.SelectName("a.rtf"));
        messages.clear();
        messages.answers = {TAskAnswer::No};
        again.DeleteSelected();
        QCOMPARE(messages.log, QStringList{"vraag: Verwijderen: Wilt u deze tekst verwijderen?"});
        QVERIFY(QFileInfo::exists(root + "/a.rtf"));
        // The last entry deleted: the one before it is selected.
        QVERIFY(again.SelectName("ver.rtf"));
        messages.answers = {TAskAnswer::Yes};
        again.DeleteSelected();
        QVERIFY(!QFileInfo::exists(root + "/ver.rtf.lnk"));
        QVERIFY(QFileInfo::exists(inst.path("elders/ver.rtf")));
        QCOMPARE(again.lbTexts->currentItem()->text(), QStringLiteral("B.RTF"));
        // A linked folder: the link goes, not what it points to.
        QVERIFY(again.SelectName("uit"));
        messages.clear();
        messages.answers = {TAskAnswer::Yes};
        again.DeleteSelected();
        QCOMPARE(messages.log, QStringList{"vraag: Verwijderen: Wilt u deze map verwijderen?"});
        QVERIFY(QFileInfo::exists(inst.path("elders/geheim.rtf")));
        QCOMPARE(again.lbTexts->currentItem()->text(), QStringLiteral("a.rtf"));
        QVERIFY(again.SelectName("oud"));
        messages.answers = {TAskAnswer::Yes};
        again.DeleteSelected();
        QVERIFY(!QFileInfo::exists(root + "/oud"));

        // A shortcut gives its target.
        QVERIFY(QFile::link(inst.path("elders/ver.rtf"), root + "/ver.rtf.lnk"));
        TPickTextForm third("Anouk", false);
        QVERIFY(third.SetStartFolder(root));
        QVERIFY(third.SelectName("ver.rtf"));
        third.Choose();
        QCOMPARE(third.result(), int(QDialog::Accepted));
        QCOMPARE(third.ChosenFile(), inst.path("elders/ver.rtf"));
    }

    // In teacher mode the picker goes up to the users' folder and no further.
    void teacherPicker()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.makeDir("gebruikers/leerkracht/teksten");
        TPickTextForm picker(QString(), true);
        QVERIFY(picker.SetStartFolder(inst.path("gebruikers/leerkracht/teksten")));
        QVERIFY(picker.btHome->isEnabled());
        QVERIFY(picker.btBack->isEnabled());
        picker.GoBack();
        picker.GoBack();
        QCOMPARE(QDir::toNativeSeparators(picker.CurrentFolder()), inst.path("gebruikers"));
        QVERIFY(!picker.btBack->isEnabled());
        picker.GoHome();
        QCOMPARE(QDir::toNativeSeparators(picker.CurrentFolder()), inst.path("gebruikers/leerkracht/teksten"));
        QVERIFY(!picker.btDelete->isEnabled());
        TPickTextForm missing(QString(), true);
        QVERIFY(!missing.SetStartFolder(inst.path("nergens")));
        QVERIFY(messages.log.last().startsWith("zeg: Openen: Ik kan de map"));
    }

    // "Openen" with the picker: the text comes back with its card and the
    // insertion point at its start.
    void openWithPickerBringsTheCard()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeText("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        form.CardPanel->OpenCardOrTabPage(inst.path("taalkaarten/dieren.tk"));
        form.CardPanel->SetCardLinkedToText(inst.path("taalkaarten/dieren.tk"));
        answers.AskTextNameFn = [](const QString &, const QString &) { return QStringLiteral("dieren"); };
        form.Editor->textCursor().insertText("De kat en de hond.");
        QVERIFY(form.Texts->SaveText());
        form.CardPanel->LoadCard(TCardPanel::HomeCardPath());
        form.Texts->NewText();

        whenModal([](QWidget *w) {
            auto *picker = qobject_cast<TPickTextForm *>(w);
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), QStringLiteral("teksten van Anouk"));
            QVERIFY(picker->SelectName("dieren.rtf"));
            picker->btOk->click();
        });
        form.Texts->OpenTextClick();
        QCOMPARE(form.Editor->toPlainText(), QStringLiteral("De kat en de hond."));
        QVERIFY(form.CardPanel->CardFileName().endsWith("dieren.tk"));
        QCOMPARE(form.Editor->textCursor().position(), 0);
        QVERIFY(messages.log.isEmpty());
    }

    // A text written on a card with a start text comes back as it was
    // written, with its card, when it is opened, restored from a copy, or
    // opened as the template of a cell: the card's start text is for a new
    // text only.
    void openingNeverLoadsTheStartText()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeBytes("sjablonen/start.rtf", "{\\rtf1\\ansi Schrijf over je huisdier.\\par}");
        inst.writeText("taalkaarten/huisdier.tk", {"[algemeen]", "starttekst=sjablonen\\start.rtf", "[cel 1]",
                                                   "tekst=kat", "invoegen cursor=true"});
        inst.writeText("taalkaarten/sjabloon.tk",
                       {"[algemeen]", "[cel 1]", "openen sjabloon=gebruikers\\7\\teksten\\poes.rtf"});
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        // chosen in the picker, the card starts a text with its start text
        form.CardPanel->OpenCardOrTabPage(inst.path("taalkaarten/huisdier.tk"));
        QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Schrijf over je huisdier."));
        form.Editor->selectAll();
        form.Editor->InsertAsTyped("Mijn poes heet Mies.");
        answers.AskTextNameFn = [](const QString &, const QString &) { return QStringLiteral("poes"); };
        QVERIFY(form.Texts->SaveText());
        const QString file = inst.path("gebruikers/7/teksten/poes.rtf");
        QCOMPARE(form.Editor->DocVar("taalkaart"), QStringLiteral("taalkaarten\\huisdier.tk"));
        form.CardPanel->LoadCard(TCardPanel::HomeCardPath());
        form.CardPanel->SetCardLinkedToText(QString());
        form.Texts->NewText();

        const auto isTheText = [&](const QString &name) {
            QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Mijn poes heet Mies."));
            QCOMPARE(form.Editor->FileName(), name);
            QCOMPARE(form.CardPanel->CardFileName(), inst.path("taalkaarten/huisdier.tk"));
            QCOMPARE(form.CardPanel->CardLinkedToText(), inst.path("taalkaarten/huisdier.tk"));
        };
        QVERIFY(form.Texts->OpenTextWithCard(file));
        isTheText(QDir::toNativeSeparators(file));
        QVERIFY(!form.Editor->document()->isModified());

        form.CardPanel->LoadCard(TCardPanel::HomeCardPath());
        form.Texts->NewText();
        QVERIFY(form.Texts->RestoreText(file, QDir::toNativeSeparators(file)));
        isTheText(QDir::toNativeSeparators(file));
        QVERIFY(form.Editor->document()->isModified());

        form.Editor->document()->setModified(false);
        form.CardPanel->LoadCard(inst.path("taalkaarten/sjabloon.tk"));
        form.CardPanel->SetCurrentCell(form.CardPanel->CellByNumber(1));
        form.CellActions->ActivateCell();
        isTheText(QString());
        QVERIFY(messages.log.isEmpty());
    }

    // When the texts folder cannot be made the pupil is told, and no text
    // is saved or looked for anywhere else.
    void noTextsFolderSaysSo()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        TPupil pupil;
        pupil.PupilNo = 8;
        pupil.FirstName = QStringLiteral("Sem");
        pupil.UserFolder = inst.path("gebruikers/8");
        form.Session->SetPupil(pupil);
        inst.writeText("gebruikers/8/teksten", {"geen map"}); // a file where the folder belongs
        const QString told = QStringLiteral("zeg: Teksten: Ik kan de map voor je teksten niet maken (%1). Vraag de "
                                            "juf of meester om hulp.")
                                 .arg(inst.path("gebruikers/8/teksten"));
        bool asked = false;
        answers.AskTextNameFn = [&](const QString &, const QString &) {
            asked = true;
            return QStringLiteral("weg");
        };
        answers.PickTextFn = [&](const QString &) {
            asked = true;
            return QString();
        };
        const QStringList homeBefore = QDir::home().entryList(QDir::Files);
        form.Editor->textCursor().insertText("De kat.");
        QVERIFY(!form.Texts->SaveText());
        QCOMPARE(messages.log, QStringList{told});
        QVERIFY(form.Editor->document()->isModified());
        form.Editor->document()->setModified(false);
        form.Texts->OpenTextClick();
        QCOMPARE(messages.log, QStringList({told, told}));
        QVERIFY(!asked);
        QCOMPARE(QDir::home().entryList(QDir::Files), homeBefore);
    }

    // With the system's dialogs a text saved elsewhere moves the user
    // folder there and gets a shortcut in the pupil's own texts.
    void systemDialogsAndShortcut()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        form.Session->SetUseWindowsDialogs(true);
        inst.makeDir("usb");
        QString proposedSeen;
        answers.SaveFileDialogFn = [&](const QString &proposed, const QString &filter) {
            proposedSeen = proposed;
            return filter.contains("*.rtf") ? inst.path("usb/reis.txt") : QString();
        };
        form.Editor->textCursor().insertText("Op reis.");
        QVERIFY(form.Texts->SaveText());
        QVERIFY(QDir::toNativeSeparators(proposedSeen).startsWith(inst.path("gebruikers/7")));
        QCOMPARE(form.Editor->FileName(), inst.path("usb/reis.rtf"));
        QCOMPARE(form.Session->Pupil().UserFolder, inst.path("usb"));
        const QString link = inst.path("gebruikers/7/teksten/reis.rtf.lnk");
        QCOMPARE(QFileInfo(link).symLinkTarget(), inst.path("usb/reis.rtf"));

        form.Texts->NewText();
        answers.OpenFileDialogFn = [&](const QString &, const QString &) { return inst.path("usb/reis.rtf"); };
        form.Texts->ChooseAndOpenText();
        QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Op reis."));
        QVERIFY(messages.log.isEmpty());
    }

    // Printing to a file proposes the text's own name in the pupil's texts;
    // "Opslaan als PDF" writes the text with its table, picture and paper
    // colour, named as texts are named.
    void printAndPdf()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        const QString texts = inst.path("gebruikers/7/teksten");
        QTextCursor c = form.Editor->textCursor();
        c.insertText("Mijn huis.");
        QTextTable *table = c.insertTable(2, 2);
        table->cellAt(0, 0).firstCursorPosition().insertText("kamer");
        c.movePosition(QTextCursor::End);
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QTextImageFormat image;
        image.setName(AddRtfPicture(form.Editor->document(), red));
        image.setWidth(40);
        image.setHeight(30);
        c.insertImage(image);
        for (int i = 0; i < 80; ++i)
            c.insertText("\nNog een regel over mijn huis.");
        form.Editor->SetPageColor(QColor(255, 255, 200));
        form.Editor->SetFileName(texts + "/huis.rtf");

        QString proposed;
        answers.PrintDialogFn = [&](QPrinter *printer) {
            proposed = printer->outputFileName();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(texts + "/afdruk.pdf");
            return true;
        };
        form.Texts->Print();
        if (!proposed.isEmpty())
            QCOMPARE(proposed, QDir(texts).filePath("huis.pdf"));
        QCOMPARE(form.Texts->Printer()->docName(), QStringLiteral("huis"));
        QVERIFY(readAll(texts + "/afdruk.pdf").startsWith("%PDF-"));

        QStringList asked;
        answers.AskTextNameFn = [&](const QString &caption, const QString &p) {
            asked << caption + '|' + p;
            return p;
        };
        QVERIFY(form.Texts->SaveAsPdf());
        QCOMPARE(asked, QStringList{"Opslaan als PDF|huis"});
        const QByteArray pdf = readAll(texts + "/huis.pdf");
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(pdf.count("/Type /Page\n"), 2);
        QVERIFY(pdf.contains("/Subtype /Image"));
        QCOMPARE(messages.log, QStringList{"zeg: Opslaan als PDF: Je tekst staat nu in \"huis.pdf\"."});
        // A PDF that cannot be written is told.
        messages.clear();
        inst.writeBytes("gebruikers/7/teksten/kapot.pdf/x", "map in de weg");
        answers.AskTextNameFn = [](const QString &, const QString &) { return QStringLiteral("kapot"); };
        QVERIFY(!form.Texts->SaveAsPdf());
        QVERIFY(messages.log.value(0).startsWith("zeg: Opslaan als PDF: Er is geen PDF gemaakt. "));
    }

    // The tool bar's "Kijk mijn werk na" checks the editor's text and
    // "Opslaan als PDF" writes the PDF, both as the pupil clicks them.
    void toolBarButtons()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        QCOMPARE(form.btSavePdf->toolTip(), QStringLiteral("Opslaan als PDF"));
        form.Editor->textCursor().insertText("ik ging weg. ik kwam terug.");
        bool checked = false;
        whenModal([&checked](QWidget *w) {
            auto *check = qobject_cast<TTeacherCheckTextForm *>(w);
            QVERIFY(check);
            QCOMPARE(check->Result().Remarks, 2);
            QVERIFY(!check->pnIk->isHidden() && !check->pnHoofdLetters->isHidden());
            checked = true;
            check->accept();
        });
        form.btTeacherCheckText->click();
        QVERIFY(checked);
        QVERIFY(form.Editor->document()->isModified());

        answers.AskTextNameFn = [](const QString &, const QString &) { return QStringLiteral("weg"); };
        form.btSavePdf->click();
        QVERIFY(readAll(inst.path("gebruikers/7/teksten/weg.pdf")).startsWith("%PDF-"));
    }

    // A text open on another desktop (a second lock on the file stands in
    // for it) is never written over: it opens as a new text with a message
    // naming the other computer and pupil, and saving under its name is
    // refused. A text open here is locked until it is closed or saved under
    // another name.
    void textOpenOnAnotherDesktop()
    {
        TestInstallation inst;
        TestMessages messages;
        TTestTexts answers;
        TestMainHost mainHost;
        TMainFormVuk form(mainHost, answers.desktop, &answers);
        mainHost.login = [] { return true; };  // no login window in this test
        logIn(form, inst);
        const QString texts = inst.path("gebruikers/7/teksten");
        const QString story = texts + "/verhaal.rtf";
        inst.writeBytes("gebruikers/7/teksten/verhaal.rtf", "{\\rtf1\\ansi Het werk van Bram.\\par}");
        auto other = std::make_unique<TTextLock>(story, QStringLiteral("Bram"));
        QCOMPARE(other->Lock(), TTextLock::Result::Locked);

        QVERIFY(form.Texts->OpenTextWithCard(story));
        QCOMPARE(form.Editor->toPlainText(), QStringLiteral("Het werk van Bram."));
        QCOMPARE(form.Editor->FileName(), QString());
        QVERIFY(form.windowTitle().endsWith("| nieuw"));
        QCOMPARE(messages.log.size(), 1);
        QVERIFY2(messages.log.at(0).startsWith("zeg: Openen: De tekst \"verhaal\" is al open op de computer \""
                                               + QSysInfo::machineHostName() + "\" (Bram)."),
                 qPrintable(messages.log.at(0)));

        // saving under the same name is refused; the other's file stays
        messages.clear();
        form.Editor->textCursor().insertText("Mijn zin. ");
        QStringList names{"verhaal", "verhaal van Anouk"};
        answers.AskTextNameFn = [&](const QString &, const QString &) { return names.takeFirst(); };
        QVERIFY(!form.Texts->SaveText());
        QVERIFY(messages.log.value(0).startsWith("zeg: Opslaan: Je tekst is niet opgeslagen. De tekst \"verhaal\" is open"));
        QVERIFY(form.Editor->document()->isModified());
        QCOMPARE(readAll(story), QByteArray("{\\rtf1\\ansi Het werk van Bram.\\par}"));

        // under another name it is saved, and that text is now held here
        messages.clear();
        names = QStringList{"verhaal van Anouk"};
        QVERIFY(form.Texts->SaveText());
        QVERIFY(messages.log.isEmpty());
        const QString mine = texts + "/verhaal van Anouk.rtf";
        TTextLock probe(mine, QStringLiteral("Bram"));
        QCOMPARE(probe.Lock(), TTextLock::Result::HeldByOther);
        QCOMPARE(probe.Owner().pupil, QStringLiteral("Anouk"));

        // the other desktop closes its text: opened here it is held here,
        // until it is saved under another name or a new text starts
        other.reset();
        QVERIFY(form.Texts->OpenTextWithCard(story));
        QCOMPARE(form.Editor->FileName(), QDir::toNativeSeparators(story));
        QVERIFY(QFileInfo::exists(TTextLock::LockPath(story)));
        QVERIFY(!QFileInfo::exists(TTextLock::LockPath(mine)));
        form.Editor->textCursor().insertText("Samen. ");
        QVERIFY(form.Texts->SaveText());
        QVERIFY(readAll(story).contains("Samen."));
        names = QStringList{"samen"};
        QVERIFY(form.Texts->SaveText(true));
        QVERIFY(!QFileInfo::exists(TTextLock::LockPath(story)));
        QVERIFY(QFileInfo::exists(TTextLock::LockPath(texts + "/samen.rtf")));
        form.Texts->NewText();
        QVERIFY(!QFileInfo::exists(TTextLock::LockPath(texts + "/samen.rtf")));
        QCOMPARE(QDir(texts).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"samen.rtf", "verhaal van Anouk.rtf", "verhaal.rtf"}));
    }

    // The name window says at once when a name cannot be used.
    void nameWindow()
    {
        TTextNameForm form("verhaal");
        QCOMPARE(form.windowTitle(), QStringLiteral("Opslaan tekst"));
        QCOMPARE(form.lbPrompt->text(), QStringLiteral("Geef de tekst een nieuwe naam"));
        QCOMPARE(form.edText->selectedText(), QStringLiteral("verhaal"));
        QVERIFY(form.btOk->isEnabled());
        form.edText->setText("../verhaal");
        QVERIFY(!form.btOk->isEnabled());
        QVERIFY(!form.lbHint->isHidden());
        form.edText->setText("mijn verhaal");
        QVERIFY(form.btOk->isEnabled());
        QVERIFY(form.lbHint->isHidden());
        QCOMPARE(form.Name(), QStringLiteral("mijn verhaal"));
    }
};

QTEST_MAIN(TestTexts)
#include "tst_texts.moc"
