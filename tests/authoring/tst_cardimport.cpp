/*
 * Builds zip archives in memory, imports them as cards into a throwaway installation and checks
 * what ends up on disk, in the message log and in the summary. A test puts the bytes in downloads,
 * sets the archive and the folder on a Context and calls Import(), which has run to its end before
 * the checks start. TestMessages records and answers the message windows; the Context collects the
 * summaries. Where an import has to be refused, a snapshot of the card library taken before the
 * call is compared with one taken after it.
 */
#include <QtTest>

#include "authoring/cardtransfer.h"
#include "cards/cardformat.h"
#include "platform/storedpath.h"
#include "support/fixture.h"
#include "support/handzip.h"
#include "support/messagerecorder.h"
#include "transferfixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "media/pickmapform.h"

using namespace transfertest;

namespace {

// A card as a Windows installation packs it: names in code page 850, with
// backslashes, and paths with backslashes inside the card.
QByteArray windowsArchive()
{
    // The card text is Latin-1 (é is E9) while the first two names in the archive are in code page
    // 850 (é is 82), so the import has to decode the two differently. The literal is broken after
    // \xe7 because the a that follows is a hex digit and would be read as part of the escape. @p
    // holds the place of the chosen folder: imported into school, taalkaarten\@p\kréta.tk has to
    // lead to taalkaarten\school\kréta.tk.
    const QByteArray card = "[algemeen]\r\ntitel=c:\\programma\\taalkaarten\\fran\xe7" "ais\\kr\xe9ta.tk\r\n"
                            "[cel 1]\r\ntekst=Kr\xe9ta\r\nplaatje=\"taalkaarten\\@p\\_kr\xe9ta.tkm\\ezel.jpg\"\r\n"
                            "openen taalkaart=\"taalkaarten\\@p\\kr\xe9ta.tk\"\r\n";
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpg;
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    // The third name is UTF-8 and its entry sets one more field, so a single archive mixes both
    // name encodings.
    return handzip::build({
        {QByteArray("kr\x82ta.tk"), card},                 // "kréta.tk" in code page 850
        {QByteArray("_kr\x82ta.tkm\\ezel.jpg"), jpg},      // a backslash between folder and file
        {QStringLiteral("één.tk").toUtf8(), "[cel 1]\r\ntekst=een\r\n", true},
    });
}

} // namespace

// The test runner calls the private slots one by one, and badArchives once for each row of
// badArchives_data. A failing QCOMPARE or QVERIFY returns from the slot, which is why the size of
// a list is checked before its elements are used.
class TestCardImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsArchiveImports()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        inst.writeBytes(QStringLiteral("downloads/krata.tkz"), windowsArchive());
        TestMessages messages;
        Context ctx;
        ctx.archive = inst.path(QStringLiteral("downloads/krata.tkz"));
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        // While the teacher reads the summary, the temporary folder is gone.
        QStringList leftAtSummary{QStringLiteral("not shown")};
        // leftAtSummary starts with a marker, so the comparison with an empty list fails both when
        // this function is not called and when an _import- folder is still there. The function
        // adds the summary to ctx.summaries itself, because the checks below count on it.
        ctx.host.ShowSummaryFn = [&](const TTransferSummary &s) {
            ctx.summaries << s;
            leftAtSummary = QDir(inst.path(QStringLiteral("taalkaarten"))).entryList({QStringLiteral("_import-*")}, QDir::Dirs);
        };
        ctx.transfer.Import();
        QCOMPARE(messages.log, QStringList());
        QCOMPARE(ctx.summaries.size(), 1);
        QCOMPARE(leftAtSummary, QStringList());
        const QString card = inst.path(QStringLiteral("taalkaarten/school/kréta.tk"));
        QVERIFY(QFileInfo(card).isFile());
        QVERIFY(QFileInfo(inst.path(QStringLiteral("taalkaarten/school/_kréta.tkm/ezel.jpg"))).isFile());
        QVERIFY(QFileInfo(inst.path(QStringLiteral("taalkaarten/school/één.tk"))).isFile());
        TXMemIniFile f(card);
        // The stored picture path keeps its quotes and backslashes; only @p has become school. The
        // next two checks follow the rewritten paths back to real files, so a path that merely
        // looks right does not pass.
        QCOMPARE(f.ReadString("cel 1", card::KeyPicture, QString()),
                 QStringLiteral("\"taalkaarten\\school\\_kréta.tkm\\ezel.jpg\""));
        QVERIFY(!FindCellPicture(f.ReadString("cel 1", card::KeyPicture, QString())).isEmpty());
        QCOMPARE(MakeAbsolute(f.ReadString("cel 1", card::KeyOpenCard, QString())), card);
    }

    // Archives that must stop the import with a clear message and leave the
    // library exactly as it was.
    void badArchives_data()
    {
        // Each row holds the bytes of an archive and a piece of text that the error message has to
        // contain.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = windowsArchive();
        QTest::newRow("not zip") << QByteArray("[algemeen]\r\ntitel=geen zip\r\n") << "geen zip-archief";
        // A plain zip end record is 22 bytes long, so cutting 30 takes away the record that
        // readers start from as well as the tail of the directory before it.
        QTest::newRow("truncated") << good.left(good.size() - 30) << "";
        QTest::newRow("empty") << QByteArray() << "";
        // In this row and the ones built like it, a good b.tk comes before the bad entry. An
        // import that installed entries as it went would already have replaced the school's own
        // b.tk when it reached the bad one, and the snapshot would show it.
        handzip::Entry locked{"a.tk", "[cel 1]"};
        locked.encrypted = true;
        QTest::newRow("encrypted") << handzip::build({{"b.tk", "x"}, locked}) << "wachtwoord";
        handzip::Entry liar{"a.tk", QByteArray(3000, 'x')};
        // The entry states 100 bytes but holds 3000.
        liar.declaredSize = 100;
        QTest::newRow("bogus size") << handzip::build({{"b.tk", "x"}, liar}) << "";
        handzip::Entry crc{"a.tk", QByteArray(3000, 'x')};
        crc.badCrc = true;
        // The reason includes the entry's name: the message has to point at a.tk, not at the sound
        // b.tk before it.
        QTest::newRow("bad checksum") << handzip::build({{"b.tk", "x"}, crc}) << "Bij \"a.tk\": Het archief is beschadigd";
        // Three gigabytes stated for a few bytes: a zip bomb.
        handzip::Entry bomb{"a.tk", QByteArray(1000, '\0')};
        // The first factor is a qint64 so that the product is computed in 64 bits: 3221225472 does
        // not fit in a 32-bit int.
        bomb.declaredSize = qint64(3) * 1024 * 1024 * 1024;
        QTest::newRow("zip bomb") << handzip::build({{"b.tk", "x"}, bomb}) << "zip-bom";
        // When every name is refused there is nothing left to install, and that has to be an error
        // instead of an empty success.
        QTest::newRow("only unsafe names") << handzip::build({{"../a.tk", "x"}, {"/b.tk", "y"}})
                                           << "geen bestanden";
    }
    void badArchives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TestInstallation inst;
        // This b.tk has the same name as an entry in several of the archives, with different
        // content, so both an overwrite and an overwrite question would be noticed.
        inst.writeText(QStringLiteral("taalkaarten/school/b.tk"), {"[cel 1]", "tekst=van de school"});
        inst.writeBytes(QStringLiteral("downloads/bad.tkz"), bytes);
        const auto before = snapshot(inst.path(QStringLiteral("taalkaarten")));
        TestMessages messages;
        // Yes is ready for any question, so a refusal cannot come from the answer. Questions are
        // logged too, and the log may hold only the error: a bad archive has to be turned down
        // before the teacher is asked about replacing files.
        messages.answers = {TAskAnswer::Yes, TAskAnswer::Yes};
        Context ctx;
        ctx.archive = inst.path(QStringLiteral("downloads/bad.tkz"));
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        ctx.transfer.Import();
        QCOMPARE(messages.log.size(), 1);
        QVERIFY2(messages.log.first().startsWith(QStringLiteral("fout: Fout: Ik kan \"bad.tkz\" niet installeren.")),
                 qPrintable(messages.log.first()));
        QVERIFY(messages.log.first().endsWith(QStringLiteral("De taalkaart is niet geïnstalleerd.")));
        QVERIFY2(messages.log.first().contains(reason), qPrintable(messages.log.first()));
        QVERIFY(ctx.summaries.isEmpty());
        QCOMPARE(snapshot(inst.path(QStringLiteral("taalkaarten"))), before);
    }

    // Entries that would land outside the chosen folder are refused and
    // named in the summary; the others are installed.
    // An archive as other zip tools leave it: a trailer after the end record,
    // a name in a Unicode path field, a name twice and a name too long for
    // any disk. It installs; the summary names what was left out, in Dutch,
    // shortened, and never the temporary folder.
    void oddArchiveImports()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        // The plain name has lost its é; the real name is in the extra field. That zip field also
        // carries a checksum of the plain name, so it is built from the same "?n.tk" as the entry.
        handzip::Entry unicode{"?n.tk", "[cel 1]\r\ntekst=een\r\n"};
        unicode.extra = handzip::unicodePathField("?n.tk", QStringLiteral("één.tk"));
        // The name is 32003 bytes long, which still fits the 16-bit length field of a zip entry,
        // so the archive itself is valid.
        const QByteArray longName = QByteArray(32000, 'l') + ".tk";
        // dieren.tk and Dieren.tk differ in case only and count as the same file, as they would on
        // a Windows disk. The trailer is given its length, 4 zero bytes and 12 letters, because
        // without it the text would end at the first zero.
        const QByteArray bytes = handzip::build({
            {"dieren.tk", "[cel 1]\r\ntekst=eerste\r\n"},
            unicode,
            {"Dieren.tk", "[cel 1]\r\ntekst=tweede\r\n"},
            {longName, "[cel 1]\r\n"},
        }) + QByteArray("\0\0\0\0handtekening", 16);
        inst.writeBytes(QStringLiteral("downloads/oud.tkz"), bytes);
        TestMessages messages;
        Context ctx;
        ctx.archive = inst.path(QStringLiteral("downloads/oud.tkz"));
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        ctx.transfer.Import();
        QCOMPARE(messages.log, QStringList());
        QCOMPARE(ctx.summaries.size(), 1);
        const QString school = inst.path(QStringLiteral("taalkaarten/school"));
        QCOMPARE(QDir(school).entryList(QDir::Files), (QStringList{"dieren.tk", "één.tk"}));
        QCOMPARE(TXMemIniFile(school + "/dieren.tk").ReadString("cel 1", card::KeyText, QString()),
                 QStringLiteral("eerste"));
        const QList<cardarchive::TSkipped> &skipped = ctx.summaries[0].skipped;
        // The skipped entries are listed in archive order: first the double name, then the long
        // one.
        QCOMPARE(skipped.size(), 2);
        QCOMPARE(skipped[0].name, QStringLiteral("Dieren.tk"));
        QCOMPARE(skipped[0].reason, QStringLiteral("staat twee keer in het archief; het eerste is genomen"));
        // The shortened name keeps its extension, so the teacher can still see what kind of file
        // was left out.
        QVERIFY2(skipped[1].name.size() <= 60 && skipped[1].name.endsWith(".tk"), qPrintable(skipped[1].name));
        QCOMPARE(skipped[1].reason, QStringLiteral("de naam is te lang"));
        const QString text = SummaryText(ctx.summaries[0]);
        // The full name alone would make the text longer than 32000 characters.
        QVERIFY2(text.size() < 2000, qPrintable(QString::number(text.size())));
        QVERIFY(!text.contains(QDir::tempPath()));
    }

    // Mixes one good card with a symbolic link and with names that climb out of the folder, start
    // at the root or name a drive, written with either slash. The bad names all contain "uit",
    // which the check around the installation searches for.
    void unsafeEntriesAreRefused()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        // The content of a link entry is the path it points to. For an archive made on Unix (3)
        // the upper 16 bits of the attributes hold the file mode, and 0120777 marks a symbolic
        // link. The u suffix keeps the shifted value, 2717843456, out of the sign bit of an int.
        handzip::Entry link{"link.tk", inst.path(QStringLiteral("options.ini")).toUtf8()};
        link.opsys = 3;
        link.attributes = 0120777u << 16;
        // In sub/../../uit3.tk the path goes down one folder and up two, so a check of the first
        // part alone would miss it. C:uit8.tk has a drive but no slash.
        const QList<QByteArray> bad = {"../uit1.tk", "..\\uit2.tk", "sub/../../uit3.tk", "sub\\..\\..\\uit4.tk",
                                       "/tmp/uit5.tk", "\\uit6.tk", "c:\\uit7.tk", "C:uit8.tk", "...\\uit9.tk"};
        QList<handzip::Entry> entries{{"goed.tk", "[cel 1]\r\ntekst=goed\r\n"}, link};
        for (const QByteArray &name : bad)
            entries.append({name, "[cel 1]\r\ntekst=kwaad\r\n"});
        inst.writeBytes(QStringLiteral("downloads/list.tkz"), handzip::build(entries));
        // Taken after the archive is written, so the archive itself does not count as a change.
        const auto outside = snapshot(inst.root());
        TestMessages messages;
        Context ctx;
        ctx.archive = inst.path(QStringLiteral("downloads/list.tkz"));
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        ctx.transfer.Import();
        QCOMPARE(ctx.summaries.size(), 1);
        // Nine bad names and the link: ten entries.
        QCOMPARE(ctx.summaries[0].skipped.size(), bad.size() + 1);
        // Only goed.tk arrived; nothing else anywhere changed (the temporary
        // folder is gone as well), and nothing was written next to the installation.
        auto now = snapshot(inst.root());
        // remove() returns how many keys it took out, so this both proves that goed.tk arrived and
        // drops it, leaving a list that can be compared with the one from before.
        QVERIFY(now.remove(inst.path(QStringLiteral("taalkaarten/school/goed.tk"))) == 1);
        QCOMPARE(now, outside);
        const QStringList around = QDir(inst.base()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(!around.join(' ').contains(QStringLiteral("uit")), qPrintable(around.join(' ')));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/uit5.tk")));
    }

    // A link inside the chosen folder that leads elsewhere is never written through.
    void linkInTargetFolderIsRefused()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        inst.makeDir(QStringLiteral("elders"));
        // _kréta.tkm is the folder that the picture in the archive belongs in; here it is a link
        // to elders, outside the card library.
        QVERIFY(QFile::link(inst.path(QStringLiteral("elders")), inst.path(QStringLiteral("taalkaarten/school/_kréta.tkm"))));
        inst.writeBytes(QStringLiteral("downloads/krata.tkz"), windowsArchive());
        const auto before = snapshot(inst.path(QStringLiteral("taalkaarten")));
        TestMessages messages;
        Context ctx;
        ctx.archive = inst.path(QStringLiteral("downloads/krata.tkz"));
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        ctx.transfer.Import();
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().contains(QStringLiteral("koppeling")));
        // elders is outside the snapshot below, so it is checked on its own. The unchanged
        // snapshot means the whole import was refused: the two cards, which do not pass through
        // the link, were not installed either.
        QCOMPARE(QDir(inst.path(QStringLiteral("elders"))).entryList(QDir::Files), QStringList());
        QCOMPARE(snapshot(inst.path(QStringLiteral("taalkaarten"))), before);
    }

    // Cards of the same name: asked first; "Nee" leaves every file as it was.
    void overwriteAsksFirst()
    {
        TestInstallation inst;
        // The existing card differs from kréta.tk in the archive only by its capital. It has to be
        // recognised as the same file, while the question shows the name from the archive.
        inst.writeText(QStringLiteral("taalkaarten/school/Kréta.tk"), {"[cel 1]", "tekst=eigen kaart"});
        inst.writeBytes(QStringLiteral("downloads/krata.tkz"), windowsArchive());
        const auto before = snapshot(inst.path(QStringLiteral("taalkaarten")));
        TestMessages messages;
        Panel p;   // the card is shown while it is replaced
        QVERIFY(p.panel.LoadCard(inst.path(QStringLiteral("taalkaarten/school/Kréta.tk"))));
        Context ctx(&p);
        ctx.archive = inst.path(QStringLiteral("downloads/krata.tkz"));
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        messages.answers = {TAskAnswer::No};
        ctx.transfer.Import();
        QCOMPARE(messages.log.size(), 2);
        QVERIFY(messages.log[0].startsWith(QStringLiteral("bevestig: Bevestig: In de map \"school\" staan al bestanden "
                                                          "met dezelfde naam:\r\n\r\nkréta.tk\r\n\r\nWilt u ze vervangen?")));
        QCOMPARE(messages.log[1], QStringLiteral("inform: Informatie: De taalkaart is niet geïnstalleerd."));
        QCOMPARE(snapshot(inst.path(QStringLiteral("taalkaarten"))), before);

        // The same Context imports again with the other answer; the log is emptied first so that
        // its size counts this import alone.
        messages.clear();
        messages.answers = {TAskAnswer::Yes};
        ctx.transfer.Import();
        QCOMPARE(messages.log.size(), 1);
        // The card kept its name as it was; its content is the archive's.
        QCOMPARE(QDir(inst.path(QStringLiteral("taalkaarten/school"))).entryList(QDir::Files),
                 (QStringList{"Kréta.tk", "één.tk"}));
        QVERIFY(readAll(inst.path(QStringLiteral("taalkaarten/school/Kréta.tk"))).contains("tekst=Kr\xe9ta"));
        // één.tk and the picture are new, so only the card counts as replaced.
        QVERIFY(ctx.summaries.last().counts.contains(QStringLiteral("1 bestand vervangen")));
        // The shown card shows the imported one.
        QCOMPARE(p.panel.Cells().size(), 1);
        QCOMPARE(p.panel.Cells().first()->CellText(), QStringLiteral("Kréta"));
    }

    // The program's own dialogs: the open dialog, then the folder picker
    // captioned "importeren in map" offering the folders of the card library.
    void programDialogs()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        inst.writeBytes(QStringLiteral("downloads/krata.tkz"), windowsArchive());
        TestMessages messages;
        Context ctx;
        // Without these two functions the import falls back on the program's own windows.
        ctx.host.ChooseArchiveFn = nullptr;
        ctx.host.ChooseImportFolderFn = nullptr;
        const QString archive = inst.path(QStringLiteral("downloads/krata.tkz"));
        QString caption;
        QStringList offered;
        // Answers each modal dialog as it comes up.
        QTimer answer;
        answer.setInterval(20);
        // Import() blocks while a dialog is open, but the dialog's event loop keeps firing this
        // timer. When no window is open, or one of another type, both casts give null and nothing
        // happens until the next tick.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *open = qobject_cast<QFileDialog *>(modal)) {
                // Typed as a teacher would: selectFile() leaves the name
                // field alone while it has the focus, which depends on when
                // the window got activated.
                if (auto *name = open->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(archive);
                else
                    open->selectFile(archive);
                // accept() is protected in QFileDialog and public in QDialog. The call through the
                // base class is virtual, so the file dialog's own version still runs.
                static_cast<QDialog *>(open)->accept();
            } else if (auto *pick = qobject_cast<TPickMapForm *>(modal)) {
                caption = pick->findChild<QLabel *>(QStringLiteral("lbTitle"))->text();
                for (int i = 0; i < pick->lbFolders->count(); ++i)
                    offered << pick->lbFolders->item(i)->text();
                if (!qEnvironmentVariable("TAVENO_SHOTS").isEmpty())
                    pick->grab().save(qEnvironmentVariable("TAVENO_SHOTS") + "/import-folder.png");
                // The row is looked up by its text, so the choice does not depend on the order of
                // the folders.
                pick->lbFolders->setCurrentRow(int(offered.indexOf(QStringLiteral("school"))));
                pick->btOK->click();
            }
        });
        // The name field and the cast above exist only for the dialog drawn by Qt, so this has to
        // be set before Import() opens it.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        answer.start();
        ctx.transfer.Import();
        answer.stop();
        QCOMPARE(caption, QStringLiteral("importeren in map"));
        // This test made only school; standaard comes with the test installation.
        QCOMPARE(offered, (QStringList{"school", "standaard"}));
        QVERIFY(QFileInfo(inst.path(QStringLiteral("taalkaarten/school/kréta.tk"))).isFile());
        QCOMPARE(messages.log, QStringList());
    }

    // Goes through the points where an import can end early, with one Context that gets further
    // each time. The library has to be unchanged at the end and no summary shown.
    void choicesCancelled()
    {
        TestInstallation inst;
        inst.writeBytes(QStringLiteral("downloads/krata.tkz"), windowsArchive());
        const auto before = snapshot(inst.path(QStringLiteral("taalkaarten")));
        TestMessages messages;
        Context ctx;
        ctx.transfer.Import();                 // no file chosen
        QCOMPARE(messages.log, QStringList());
        // This file was never written, so the import stops before it asks for a folder.
        ctx.archive = inst.path(QStringLiteral("downloads/weg.tkz"));
        ctx.transfer.Import();
        QCOMPARE(messages.log, QStringList{QStringLiteral("inform: Informatie: Ik kan het bestand \"%1\" niet openen.")
                                               .arg(QDir::toNativeSeparators(ctx.archive))});
        messages.clear();
        ctx.archive = inst.path(QStringLiteral("downloads/krata.tkz"));
        ctx.transfer.Import();                 // no folder chosen
        QCOMPARE(messages.log, QStringList{QStringLiteral("inform: Informatie: De taalkaart is niet geïnstalleerd.")});
        // Cancelled on the progress window.
        messages.clear();
        ctx.folder = inst.path(QStringLiteral("taalkaarten/standaard"));
        // With no delay the progress window comes up even for this tiny archive, and its cancel
        // button is clicked as soon as the window is handed over.
        ctx.transfer.ProgressAfterMs = 0;
        ctx.host.OnProgressWindow = [](TTransferProgressForm *f) { f->btCancel->click(); };
        ctx.transfer.Import();
        QCOMPARE(messages.log, QStringList{QStringLiteral("inform: Informatie: De taalkaart is niet geïnstalleerd.")});
        QCOMPARE(snapshot(inst.path(QStringLiteral("taalkaarten"))), before);
        QVERIFY(ctx.summaries.isEmpty());
    }
};

// The class is declared in a source file, so the output of moc has to be included here, after it.
QTEST_MAIN(TestCardImport)
#include "tst_cardimport.moc"
