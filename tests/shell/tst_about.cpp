/*
 * Runs Qt Test cases against the about box, the version file reader, the maker's addresses, the
 * start page scheme and the manual, with the desktop replaced by a recorder. The forms and help
 * under test share one opener, which passes each target to recordOpen, so a test reads what would
 * have been opened from g_opened and steers the answer through g_desktopTakes. Tests that need
 * files create a TestInstallation first, write into it, and only then build the form or call the
 * function that reads them.
 */
#include "platform/installfolder.h"
#include "shell/aboutform.h"
#include "shell/help.h"
#include "support/testopener.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>
#include <QDialog>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

QStringList g_opened;
// The answer given for every opened target; false makes help fall back to its own window.
bool g_desktopTakes = true;
bool recordOpen(const QString &target)
{
    g_opened << target;
    return g_desktopTakes;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. It is needed because
    // manualOpens leaves g_desktopTakes false, and the link checks compare the whole of g_opened.
    void init()
    {
        g_opened.clear();
        g_desktopTakes = true;
    }

    // Supplies the rows for versionFile, paired by name. Every unusable file gives 0.0.0, so only
    // the fault column separates an absent file from a damaged one; an empty file counts as
    // damaged.
    void versionFile_data()
    {
        QTest::addColumn<QByteArray>("contents");   // "-" : no file
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("fault");
        const QByteArray good = VersionFileContents("3.1.4");
        QTest::newRow("written") << good << "3.1.4" << int(TVersionFault::None);
        QTest::newRow("missing") << QByteArray("-") << "0.0.0" << int(TVersionFault::Missing);
        QTest::newRow("empty") << QByteArray() << "0.0.0" << int(TVersionFault::Damaged);
        QTest::newRow("cut short") << good.left(good.size() - 12) << "0.0.0" << int(TVersionFault::Damaged);
        QByteArray changed = good;
        // Alters only the code and leaves the rest intact, so the reader must notice that the
        // contents no longer agree. The row depends on the text "code=34" occurring in what
        // VersionFileContents writes for 3.1.4; otherwise nothing would change.
        changed.replace("code=34", "code=35");
        QTest::newRow("code changed") << changed << "0.0.0" << int(TVersionFault::Damaged);
        QTest::newRow("not hex") << QByteArray("[versie]\r\ncode=zz\r\ncontrole=00\r\n") << "0.0.0"
                                 << int(TVersionFault::Damaged);
        // The explicit length is needed because the data starts with a zero byte: measured as a C
        // string it would be empty and repeat the "empty" row. Three escaped bytes plus the seven
        // letters make 10.
        QTest::newRow("binary") << QByteArray("\x00\xff\x10garbage", 10) << "0.0.0" << int(TVersionFault::Damaged);
    }
    void versionFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, version);
        QFETCH(int, fault);
        TestInstallation inst;
        if (contents != "-")
            inst.writeBytes("updates.cfg", contents);
        // Starting at Missing means the rows that expect None or Damaged pass only if the reader
        // really sets the fault.
        TVersionFault f = TVersionFault::Missing;
        QCOMPARE(ReadVersionFile(VersionFilePath(), &f), version);
        QCOMPARE(int(f), fault);
    }

    // The build writes the file with the project's version.
    void buildWritesTheVersionFile()
    {
        TVersionFault f = TVersionFault::Missing;
        const QString v = ReadVersionFile(QStringLiteral(TAVENO_BIN_DIR "/updates.cfg"), &f);
        QCOMPARE(int(f), int(TVersionFault::None));
        // Accepts exactly three groups of digits, so 3.1.4 passes and 3.1 does not. The fallback
        // 0.0.0 would match as well, which is why the fault is checked first.
        QVERIFY2(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(v).hasMatch(), qPrintable(v));
    }

    void aboutBoxShowsVersionAndOpensLinks()
    {
        TestInstallation inst;
        TestMessages messages;
        inst.writeBytes("updates.cfg", VersionFileContents("3.0.0"));
        TAboutVukForm form(help);
        QCOMPARE(form.windowTitle(), QString("Over Taveno"));
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(form.lbVersion->text(), QString("Versie: 3.0.0"));
        QCOMPARE(form.lbProgram->text(), form.lbProgram->text().toLower());
        QCOMPARE(form.lbProgram->toolTip(), form.lbProgram->text());
        QVERIFY(messages.log.isEmpty());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Emitting the signal tests the route from label to opener without having to find the
        // link's position inside the label.
        Q_EMIT form.lbHomepage->linkActivated("https://www.kwintor.nl");
        Q_EMIT form.lbMail->linkActivated("mailto:info@kwintor.nl");
        QTest::mouseClick(form.lbProgram, Qt::LeftButton);
        // Order counts in this comparison: site, mail, then the installation folder opened by
        // clicking the program label.
        QCOMPARE(g_opened, QStringList({"https://www.kwintor.nl", "mailto:info@kwintor.nl", InstallFolder()}));
        QVERIFY(form.lbHomepage->text().contains("https://www.kwintor.nl"));
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void aboutBoxTellsAMissingOrDamagedFile()
    {
        TestInstallation inst;
        TestMessages messages;
        {
            TAboutVukForm form(help);
            QCOMPARE(form.lbVersion->text(), QString("Versie: 0.0.0"));
            QCOMPARE(messages.log, QStringList("fout: Fout: Ik kan geen informatie over het versienummer vinden."));
        }
        // Drops the message of the first form, so the count of 1 below belongs to the second form
        // alone.
        messages.clear();
        inst.writeBytes("updates.cfg", "[versie]\r\ncode=3\r\n");
        TAboutVukForm form(help);
        QCOMPARE(form.Version(), QString("0.0.0"));
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().contains("is beschadigd"));
    }

    // The maker's addresses follow one setting of the installation.
    void makerAddressesFollowTheSetting()
    {
        TestInstallation inst;
        QCOMPARE(MakerSite(), QString("https://www.kwintor.nl"));
        QCOMPARE(HelpdeskMailto(), QString("mailto:helpdesk@kwintor.nl?subject=Vraag%20over%20Taveno%203"));
        // The value has no scheme and ends in a slash: http is put in front and the slash is
        // dropped, so MakerPage joins without a double slash. MakerMail keeps only the host, not
        // the path. The setting must take effect in the running process, after MakerSite has
        // already answered with the default.
        inst.writeText("options.ini", {"[internet]", "Website=onzeschool.nl/taveno/"});
        QCOMPARE(MakerSite(), QString("http://onzeschool.nl/taveno"));
        QCOMPARE(MakerPage("/producten/kyv"), QString("http://onzeschool.nl/taveno/producten/kyv"));
        QCOMPARE(MakerMail("info"), QString("info@onzeschool.nl"));
    }

    void startPageScheme_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no scheme") << "www.school.nl" << "http://www.school.nl";
        QTest::newRow("http") << "http://www.school.nl" << "http://www.school.nl";
        QTest::newRow("https kept") << "https://www.school.nl" << "https://www.school.nl";
        // The scheme is recognised whatever its case, and the typed capitals are kept.
        QTest::newRow("capitals") << "HTTPS://School.nl" << "HTTPS://School.nl";
        // Only http and https count as a scheme; anything else is treated as a bare address and
        // gets http in front.
        QTest::newRow("other scheme") << "file:///etc/passwd" << "http://file:///etc/passwd";
    }
    void startPageScheme()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        QCOMPARE(WithWebScheme(typed), opened);
    }

    // The manual: HTML in the desktop's browser, else in a window of our own;
    // the PDF for the contents; a missing manual is told.
    void manualOpens()
    {
        TestInstallation inst;
        TestMessages messages;
        help.ShowHelp();
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().contains("De handleiding is niet gevonden"));
        QVERIFY(g_opened.isEmpty());

        messages.clear();
        inst.writeBytes("handleiding/index.html", "<html><body><h1>Inhoud</h1></body></html>");
        inst.writeBytes("handleiding/opties.html", "<html><body><h1>Opties</h1></body></html>");
        // A topic name leads to the page of that name in the manual's folder; an unknown topic
        // falls back to the index page instead of giving a message.
        help.ShowHelp("opties");
        help.ShowHelp("bestaatniet");
        QCOMPARE(g_opened, QStringList({inst.path("handleiding/opties.html"), inst.path("handleiding/index.html")}));

        g_opened.clear();
        help.OpenManual();
        QCOMPARE(g_opened, QStringList(inst.path("handleiding/index.html")));
        inst.writeBytes("Handleiding Taveno 3.pdf", "%PDF-1.4\n");
        g_opened.clear();
        help.OpenManual();
        QCOMPARE(g_opened, QStringList(inst.path("Handleiding Taveno 3.pdf")));

        // No program on the desktop: the program's own window.
        g_desktopTakes = false;
        // The PDF still exists here, but the fallback window shows the HTML index, as the check on
        // "Inhoud" proves.
        help.OpenManual();
        auto *window = qobject_cast<QTextBrowser *>(help.Window());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->toPlainText().contains("Inhoud"));
        help.ShowHelp("opties");
        // A second request reuses the open window and replaces its page.
        QCOMPARE(help.Window(), window);
        QVERIFY(window->toPlainText().contains("Opties"));
        QVERIFY(messages.log.isEmpty());
        window->close();
    }

    // Help asked from a modal dialog (options, speech, the cell dialog)
    // stands in front of it and can be used, at the part asked for, and
    // stays when the dialog closes.
    void helpOverADialogIsInFront()
    {
        TestInstallation inst;
        TestMessages messages;
        QByteArray page = "<html><body><h1>Leerkrachten</h1>";
        // The filler before the heading pushes it below the first screen, so a scroll position
        // above 0 proves the jump to the anchor; the filler after it leaves room to scroll.
        for (int i = 0; i < 200; ++i)
            page += "<p>regel</p>";
        page += "<h2 id=\"kaarten\">Taalkaarten wijzigen</h2>";
        for (int i = 0; i < 200; ++i)
            page += "<p>regel</p>";
        page += "</body></html>";
        inst.writeBytes("handleiding/leerkrachten.html", page);
        QWidget main;
        main.show();
        auto *dialog = new QDialog(&main);
        // A QPointer turns null when its object is destroyed, so the checks after the dialog is
        // deleted can tell whether the window survived.
        QPointer<QTextBrowser> window;
        // Queued before exec(), which blocks until the dialog closes; the steps then run inside
        // the modal loop, and reject() ends it. Capturing by reference works because this function
        // is still waiting in exec().
        QTimer::singleShot(0, dialog, [&] {
            help.ShowHelp("leerkrachten#kaarten");
            window = qobject_cast<QTextBrowser *>(help.Window());
            QVERIFY(window);
            QVERIFY(window->isVisible());
            // A window of the dialog (a modal dialog blocks all others).
            QCOMPARE(window->parentWidget(), dialog);
            QVERIFY(window->isWindow());
            QCOMPARE(window->source().fragment(), QString("kaarten"));
            QVERIFY(window->verticalScrollBar()->value() > 0);
            dialog->reject();
        });
        dialog->exec();
        // init() left g_desktopTakes true, so the desktop would have accepted the page; the empty
        // list shows it was not asked.
        QVERIFY(g_opened.isEmpty());   // not a browser that may open behind
        // Deleting a widget deletes its children too, so the window lives on only if it was
        // detached from the dialog beforehand, hence the check for no parent.
        delete dialog;
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->parentWidget());
        QVERIFY(messages.log.isEmpty());
        window->close();
    }

private:
    // Must stay above help, which is constructed from it: members are initialised in order of
    // declaration.
    TTestOpener opener{&recordOpen};
    THelp help{opener};
};

// Provides main() and runs the private slots in order of declaration. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
