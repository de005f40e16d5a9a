/*
 * Runs the export and import of word cards end to end against a temporary installation, and checks
 * the archive, the messages and the summaries that come out. A test writes cards and pictures as
 * small text and image files, opens a card or tab page in a panel, queues the answer to the
 * question and then calls the transfer object. The context around that object records what was
 * offered and summarised, so the order matters: files first, then the panel, then answers and
 * hooks, then the call. Two tests leave out the panel and check the list window and the folder
 * naming directly.
 */
#include <QtTest>

#include "authoring/cardarchive.h"
#include "authoring/cardtransfer.h"
#include "cards/cardformat.h"
#include "platform/storedpath.h"
#include "support/recordinghelp.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "transferfixture.h"

#include <QListWidget>
#include <QPushButton>

using namespace transfertest;

// Qt Test runs the private slots one by one as separate tests. A failed QVERIFY or QCOMPARE
// returns from its slot at once, so later checks there don't run, but the local fixtures are still
// destroyed. No state is kept in the class itself; a test builds what it needs.
class TestCardExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A card with a picture, a link to itself, a circle of two cards, a
    // missing card, a missing sound and a picture folder; exported, deleted
    // and imported into another folder, where every picture and link works.
    void exportAndImportRoundTrip()
    {
        // Declared before the panel and the context, so it is destroyed after them. The folder
        // "standaard" that later listings expect is not written by this test.
        TestInstallation inst;
        inst.writePicture(QStringLiteral("plaatjes/Kat.jpg"), 40, 30, 0x00c000);
        inst.writePicture(QStringLiteral("plaatjes/boerderij/koe.png"));
        // Lies one level below the linked picture folder. It must stay out of the archive, which
        // shows that a picture folder is packed without its subfolders.
        inst.writePicture(QStringLiteral("plaatjes/boerderij/stal/paard.png"));
        // The spellings differ on purpose: "Dieren.tk" against "dieren.tk", "Openen Taalkaart"
        // against "openen taalkaart", values with and without quotes. The "@p" in the cell text is
        // the same mark the archive uses for the target folder, and "geluiden\weg.wav" is never
        // written.
        inst.writeText(QStringLiteral("taalkaarten/dieren/Dieren.tk"),
                       {"[algemeen]", "titel=dieren", "[cel 1]", "tekst=kat in @p",
                        "plaatje=plaatjes\\Kat.jpg", "openen taalkaart=taalkaarten\\dieren\\Dieren.tk",
                        "x=10", "y=10", "w=100", "h=80", "cel aanpassen=false",
                        "[cel 2]", "tekst=vogels", "Openen Taalkaart=\"taalkaarten\\dieren\\vogels.tk\"",
                        "geluid=geluiden\\weg.wav", "openen plaatjesmap=plaatjes\\boerderij"});
        // The first cell closes the circle back to the start card, so following links has to stop
        // at a card already seen. The second points to a card that does not exist.
        inst.writeText(QStringLiteral("taalkaarten/dieren/vogels.tk"),
                       {"[algemeen]", "[cel 1]", "openen taalkaart=taalkaarten\\dieren\\dieren.tk",
                        "[cel 2]", "openen taalkaart=taalkaarten\\weg\\kwijt.tk"});
        Panel p;
        QVERIFY(p.panel.LoadCard(inst.path(QStringLiteral("taalkaarten/dieren/Dieren.tk"))));
        TestMessages messages;
        // Takes a pointer to the panel, so it is declared after it and goes first at the end of
        // the test.
        Context ctx(&p);

        // The answer has to be ready before the call, because the export asks its question while
        // it runs.
        messages.answers = {TAskAnswer::Yes};
        ctx.transfer.ExportShown();
        QCOMPARE(messages.log, QStringList{QStringLiteral("bevestig: Bevestig: Wilt u deze taalkaart exporteren?")});
        const QString archive = inst.path(QStringLiteral("export/dieren.tkz"));
        QVERIFY(QFileInfo::exists(archive));
        // The exact listing checks two things at once: the archive name is in lower case though
        // the card is "Dieren.tk", and no second file stands beside it.
        QCOMPARE(QDir(inst.path(QStringLiteral("export"))).entryList(QDir::Files), QStringList{"dieren.tkz"});
        // Nothing of the work is left in the card library.
        QCOMPARE(QDir(inst.path(QStringLiteral("taalkaarten"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"dieren", "standaard"}));

        const auto content = archiveContent(archive);
        // Names are lower case and the cards lie at the top, without their "dieren" folder. The
        // card's own picture goes into a media folder named after the card, while the picture
        // folder keeps its name. "paard.png" is absent, and so is the missing sound.
        QCOMPARE(content.keys(), (QStringList{"_dieren.tkm/kat.jpg", "boerderij/koe.png", "dieren.tk", "vogels.tk"}));
        // The picture has to arrive byte for byte, so a re-encoded image would fail here.
        QCOMPARE(content.value("_dieren.tkm/kat.jpg"), readAll(inst.path(QStringLiteral("plaatjes/Kat.jpg"))));
        const QStringList dieren = lines(content.value("dieren.tk"));
        // A rewritten path gets "@p" where the name of the target folder will come, and is put in
        // quotes even if the source had none. Import later turns taalkaarten\@p\dieren.tk into
        // taalkaarten\school\dieren.tk.
        QVERIFY(dieren.contains("plaatje=\"taalkaarten\\@p\\_dieren.tkm\\kat.jpg\""));
        QVERIFY(dieren.contains("openen taalkaart=\"taalkaarten\\@p\\dieren.tk\""));
        QVERIFY(dieren.contains("openen taalkaart=\"taalkaarten\\@p\\vogels.tk\""));
        QVERIFY(dieren.contains("openen plaatjesmap=\"taalkaarten\\@p\\boerderij\""));
        QVERIFY(dieren.contains("geluid=geluiden\\weg.wav"));   // missing: kept as it was
        QVERIFY(dieren.contains("tekst=kat in @p"));
        // Unlike the missing sound, a link to a missing card is rewritten:
        // taalkaarten\weg\kwijt.tk loses its folder "weg" and points beside the other cards.
        QVERIFY(lines(content.value("vogels.tk")).contains("openen taalkaart=\"taalkaarten\\@p\\kwijt.tk\""));

        QCOMPARE(ctx.summaries.size(), 1);
        // A reference into the list of summaries. The import further on adds another one, which
        // may move the elements, so use it only before that call.
        const TTransferSummary &s = ctx.summaries.first();
        // The full text is compared, including the line ends and the space after the path. The
        // path is in native separators, so the expected one is converted too.
        const QString expected = QStringLiteral(
            "De taalkaart is geëxporteerd. U kunt de taalkaart vinden in:\r\n\r\n%1 \r\n\r\n"
            "Dit bestand kunt u op uw eigen website plaatsen. Geef de pagina van uw site door aan Qov Software "
            "(kaarten@example.nl) zodat wij naar uw taalkaart kunnen verwijzen en andere scholen hiervan gebruik "
            "kunnen maken.\r\n\r\nU kunt het bestand ook per e-mail opsturen naar Qov Software (kaarten@example.nl). "
            "Wij zetten de taalkaart dan op het Marktplein van Qov Software, zodat andere scholen van uw kaart "
            "gebruik kunnen gaan maken. Vergeet niet de naam van de kaart en de naam van uw school te vermelden.")
                                     .arg(QDir::toNativeSeparators(archive));
        QCOMPARE(s.message, expected);
        // The pictures are kat.jpg from the cell and koe.png from the folder. Without a tab page
        // there is no line for tabs.
        QCOMPARE(s.counts, (QStringList{"2 taalkaarten", "2 plaatjes"}));
        QCOMPARE(s.skipped.size(), 2);
        // The missing card is reported as a sentence with its full path, the missing sound as the
        // bare text from the card.
        QCOMPARE(s.skipped[0].name, QStringLiteral("Ik kan de kaart \"%1\" niet vinden.")
                                        .arg(QDir::toNativeSeparators(inst.path(QStringLiteral("taalkaarten/weg/kwijt.tk")))));
        QCOMPARE(s.skipped[1].name, QStringLiteral("geluiden\\weg.wav"));

        // Another installation: the cards and pictures are gone, the archive
        // goes into the folder "school".
        QVERIFY(QDir(inst.path(QStringLiteral("taalkaarten/dieren"))).removeRecursively());
        // With the originals gone, the checks after the import can only succeed on files that came
        // out of the archive. The archive itself lies under "export" and survives.
        QVERIFY(QDir(inst.path(QStringLiteral("plaatjes"))).removeRecursively());
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        // Drops the export question from the log, so the empty log after the import proves that it
        // showed no message.
        messages.clear();
        ctx.archive = archive;
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        ctx.transfer.Import();
        QCOMPARE(messages.log, QStringList());
        // Summaries add up over calls: index 0 is the export, index 1 the import.
        QCOMPARE(ctx.summaries.size(), 2);
        QCOMPARE(ctx.summaries[1].message,
                 QStringLiteral("De taalkaart is geïnstalleerd in Taveno en is nu beschikbaar voor alle gebruikers."));
        QCOMPARE(ctx.summaries[1].counts.first(), QStringLiteral("In de map \"school\": 2 taalkaarten"));
        const QString card = inst.path(QStringLiteral("taalkaarten/school/dieren.tk"));
        const QStringList imported = lines(readAll(card));
        // The whole path is checked as text, with "@p" replaced by the chosen folder; the files on
        // disk are checked separately below.
        QVERIFY(imported.contains("plaatje=\"taalkaarten\\school\\_dieren.tkm\\kat.jpg\""));
        QVERIFY(imported.contains("tekst=kat in school"));   // every "@p", cell texts too
        QVERIFY(QFileInfo::exists(inst.path(QStringLiteral("taalkaarten/school/_dieren.tkm/kat.jpg"))));
        QVERIFY(QFileInfo::exists(inst.path(QStringLiteral("taalkaarten/school/boerderij/koe.png"))));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("taalkaarten/school/boerderij/stal"))));
        // No staging folder is left behind.
        QCOMPARE(QDir(inst.path(QStringLiteral("taalkaarten"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"school", "standaard"}));

        // The imported card shows its picture and its links lead to the imported cards.
        QVERIFY(p.panel.LoadCard(card));
        // Cells are found by their tag, here 1 for the section "[cel 1]", which holds the picture.
        TWordBankCell *first = nullptr;
        for (TWordBankCell *c : p.panel.Cells())
            if (c->Tag() == 1)
                first = c;
        QVERIFY(first);
        QVERIFY(!first->Picture().isNull());
        // Reads the links from the imported file itself. Cell 1 leads to the card itself and cell
        // 2 to "vogels.tk"; both must resolve to a real file, not just to a well-formed path.
        TXMemIniFile f(card);
        for (const QString &cell : {QStringLiteral("cel 1"), QStringLiteral("cel 2")})
            QVERIFY(QFileInfo(MakeAbsolute(f.ReadString(cell, card::KeyOpenCard, QString()))).isFile());
        QVERIFY(QFileInfo(MakeAbsolute(f.ReadString("cel 2", card::KeyOpenPictureFolder, QString()))).isDir());
    }

    // A tab page with three tabs and an empty one; two linked cards of the
    // same name in different folders become one; a second export replaces
    // the first.
    void tabPageAndSameNames()
    {
        TestInstallation inst;
        // The third tab has an empty path. It must neither count as a missing card nor disappear
        // from the exported page.
        inst.writeText(QStringLiteral("taalkaarten/thema/thema.tb"),
                       {"[tabs]", "1=001|Een|taalkaarten\\thema\\a.tk|00C08000",
                        "2=002|Twee|taalkaarten\\thema\\B.tk|00C08000", "3=003|Leeg||00C08000",
                        "4=004|Drie|taalkaarten\\thema\\c.tk|00C08000"});
        // This card and the next link to different cards that are both called "les.tk". In the
        // archive the cards share one level, so the names collide.
        inst.writeText(QStringLiteral("taalkaarten/thema/a.tk"),
                       {"[cel 1]", "openen taalkaart=taalkaarten\\x\\les.tk"});
        inst.writeText(QStringLiteral("taalkaarten/thema/B.tk"),
                       {"[cel 1]", "openen taalkaart=taalkaarten\\y\\les.tk"});
        inst.writeText(QStringLiteral("taalkaarten/thema/c.tk"), {"[cel 1]", "tekst=c"});
        inst.writeText(QStringLiteral("taalkaarten/x/les.tk"), {"[cel 1]", "tekst=uit x"});
        inst.writeText(QStringLiteral("taalkaarten/y/les.tk"), {"[cel 1]", "tekst=uit y"});
        Panel p;
        p.panel.OpenTabPage(inst.path(QStringLiteral("taalkaarten/thema/thema.tb")));
        // Makes sure a tab page is really open; otherwise the export would be tested on something
        // else.
        QVERIFY(!p.panel.TabPageFileName().isEmpty());
        TestMessages messages;
        Context ctx(&p);
        messages.answers = {TAskAnswer::Yes};
        ctx.transfer.ExportShown();
        const QString archive = inst.path(QStringLiteral("export/thema.tkz"));
        auto content = archiveContent(archive);
        QCOMPARE(content.keys(), (QStringList{"a.tk", "b.tk", "c.tk", "les.tk", "thema.tb"}));
        // The complete page is compared: only the paths change, without quotes here, and the empty
        // tab stays as it was.
        QCOMPARE(lines(content.value("thema.tb")),
                 (QStringList{"[tabs]", "1=001|Een|taalkaarten\\@p\\a.tk|00C08000",
                              "2=002|Twee|taalkaarten\\@p\\b.tk|00C08000", "3=003|Leeg||00C08000",
                              "4=004|Drie|taalkaarten\\@p\\c.tk|00C08000"}));
        // Of the two cards named "les.tk" the one reached through the second tab is kept.
        QVERIFY(lines(content.value("les.tk")).contains("tekst=uit y"));
        // The four cards are a, b, c and the single les; the tab page is counted apart. Pictures
        // are listed even when there are none.
        QCOMPARE(ctx.summaries.last().counts, (QStringList{"4 taalkaarten", "1 tabblad", "0 plaatjes"}));

        // Asked again and answered no: nothing happens. Then a second export
        // after a change replaces the first archive.
        messages.answers = {TAskAnswer::No};
        // Changed before the refused export, so that an archive written in spite of the answer
        // would show the new text.
        inst.writeText(QStringLiteral("taalkaarten/thema/c.tk"), {"[cel 1]", "tekst=c nieuw"});
        ctx.transfer.ExportShown();
        // Still the one summary of the first export; a refusal adds none.
        QCOMPARE(ctx.summaries.size(), 1);
        // Compares whole lines, so "tekst=c" does not match "tekst=c nieuw" and the old content is
        // really proven.
        QVERIFY(lines(archiveContent(archive).value("c.tk")).contains("tekst=c"));
        messages.answers = {TAskAnswer::Yes};
        ctx.transfer.ExportShown();
        QVERIFY(lines(archiveContent(archive).value("c.tk")).contains("tekst=c nieuw"));
        // The new archive takes the place of the old one, with no numbered copy or leftover beside
        // it.
        QCOMPARE(QDir(inst.path(QStringLiteral("export"))).entryList(QDir::Files), QStringList{"thema.tkz"});
    }

    // A tab page whose card leads back to the home card, which leads on
    // to the rest of the library: the list offers what goes, the home card
    // and what only it leads to unticked; the teacher may tick one back; the
    // summary names what went. After the home button the card on screen
    // is the one packed, not the hidden tab page.
    void exportListLeavesTheLibraryHome()
    {
        TestInstallation inst;
        inst.writeText(QStringLiteral("taalkaarten/thema/thema.tb"),
                       {"[tabs]", "1=001|Een|taalkaarten\\thema\\a.tk|00C08000",
                        "2=002|Twee|taalkaarten\\thema\\b.tk|00C08000"});
        inst.writeText(QStringLiteral("taalkaarten/thema/a.tk"),
                       {"[cel 1]", "tekst=Terug", "openen taalkaart=taalkaarten\\standaard\\standaard.tk"});
        inst.writeText(QStringLiteral("taalkaarten/thema/b.tk"), {"[cel 1]", "openen taalkaart=taalkaarten\\thema\\a.tk"});
        // Links on to the school card and back to the tab page. The way back must not put the
        // start in the list a second time.
        inst.writeText(QStringLiteral("taalkaarten/standaard/standaard.tk"),
                       {"[cel 1]", "openen taalkaart=taalkaarten\\school\\school.tk", "[cel 2]",
                        "openen taalkaart=taalkaarten\\thema\\thema.tb"});
        inst.writeText(QStringLiteral("taalkaarten/school/school.tk"), {"[cel 1]", "tekst=school"});
        Panel p;
        p.panel.OpenTabPage(inst.path(QStringLiteral("taalkaarten/thema/thema.tb")));
        TestMessages messages;
        Context ctx(&p);
        messages.answers = {TAskAnswer::Yes};
        // The hook may change the ticks in place before the export goes on. Here it adds a tick
        // instead of removing one.
        ctx.untick = [](QList<cardarchive::TExportCard> &cards) {
            for (auto &c : cards)
                if (c.name.endsWith("school.tk"))
                    c.ticked = true;   // the teacher wants this one along
        };
        ctx.transfer.ExportShown();
        // The question names a tab page here and a card in the other tests, following what is on
        // screen.
        QCOMPARE(messages.log, QStringList{"bevestig: Bevestig: Wilt u deze tabpagina exporteren?"});
        QStringList offered;
        for (const auto &c : ctx.offered)
            offered << QDir::fromNativeSeparators(c.name) + (c.ticked ? " +" : " -");
        // The order goes outward by links: the start, its tabs, then what those lead to. The
        // school card still shows "-" although the hook ticked it, so the recorded list is the one
        // from before the hook.
        QCOMPARE(offered, (QStringList{"thema/thema.tb +", "thema/a.tk +", "thema/b.tk +",
                                       "standaard/standaard.tk -", "school/school.tk -"}));
        auto content = archiveContent(inst.path(QStringLiteral("export/thema.tkz")));
        // The school card goes along though the home card that links to it stays behind: a tick
        // counts for its own card only.
        QCOMPARE(content.keys(), (QStringList{"a.tk", "b.tk", "school.tk", "thema.tb"}));
        // The link to the home card that stayed home keeps its path.
        QVERIFY(lines(content.value("a.tk")).contains("openen taalkaart=taalkaarten\\standaard\\standaard.tk"));
        const TTransferSummary &s = ctx.summaries.last();
        QCOMPARE(s.counts, (QStringList{"3 taalkaarten", "1 tabblad", "0 plaatjes"}));
        // The separators are made uniform so the same text holds on every platform. The names
        // appear without extension, with the kind in brackets.
        QCOMPARE(QDir::fromNativeSeparators(s.details.join("\n")),
                 QString("Meegegaan: thema/thema (tabpagina), thema/a (taalkaart), thema/b (taalkaart), "
                         "school/school (taalkaart)\n"
                         "Niet meegegaan: standaard/standaard (taalkaart)"));

        // The home button: the home card on screen, the tab page hidden.
        p.panel.btHomeWordBank();
        // The log has to be empty for the comparison below, which expects just the second
        // question.
        messages.clear();
        messages.answers = {TAskAnswer::No};
        ctx.transfer.ExportShown();
        QCOMPARE(messages.log, QStringList{"bevestig: Bevestig: Wilt u deze taalkaart exporteren?"});
        // The list is recorded even though the answer is no. The home card is ticked here because
        // it is now the start, while the same card was unticked when reached through a link.
        QCOMPARE(QDir::fromNativeSeparators(ctx.offered.first().name), QString("standaard/standaard.tk"));
        QVERIFY(ctx.offered.first().ticked);
    }

    // The export list window: the start always goes, a missing card cannot,
    // the others follow their ticks.
    void exportListWindow()
    {
        // The last three values of an entry say, as the checks below show, whether it is a tab
        // page, whether it was found, and whether it is ticked. These paths need not exist: the
        // window goes by the entry and not by the disk.
        QList<cardarchive::TExportCard> cards(3);
        cards[0] = {"/x/a.tk", "a.tk", false, true, true};
        cards[1] = {"/x/t.tb", "t.tb", true, true, false};
        cards[2] = {"/x/weg.tk", "weg.tk", false, false, true};
        // Handed to the window, so it is declared first and outlives it.
        TRecordingHelp help;
        TExportListForm form("Wilt u deze taalkaart exporteren?", cards, help);
        QCOMPARE(form.lbCards->count(), 3);
        QCOMPARE(form.lbCards->item(0)->text(), QString("a (taalkaart)"));
        QCOMPARE(form.lbCards->item(1)->text(), QString("t (tabpagina)"));
        QCOMPARE(form.lbCards->item(2)->text(), QString("weg (taalkaart) - niet gevonden"));
        // The first entry is the start, so it gets no box to untick. The third has none because it
        // was not found.
        QVERIFY(!(form.lbCards->item(0)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!(form.lbCards->item(2)->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(form.lbCards->item(1)->checkState(), Qt::Unchecked);
        // Stands in for the teacher ticking the box.
        form.lbCards->item(1)->setCheckState(Qt::Checked);
        const auto chosen = form.Cards();
        QVERIFY(chosen[0].ticked && chosen[1].ticked);
        // This entry came in ticked, but being missing outweighs the tick, so it does not come
        // back as chosen.
        QVERIFY(!chosen[2].ticked);
    }

    void mediaFolderNames()
    {
        // The folder is the file name with an underscore in front and an "m" after the extension.
        // An underscore already there is not doubled, the directory is dropped, and dots inside
        // the name stay, as in "Mijn.kaart.tk".
        QCOMPARE(cardarchive::MediaFolderName("dieren.tk"), QStringLiteral("_dieren.tkm"));
        QCOMPARE(cardarchive::MediaFolderName("_oud.tk"), QStringLiteral("_oud.tkm"));
        QCOMPARE(cardarchive::MediaFolderName("C:/x/Mijn.kaart.tk"), QStringLiteral("_Mijn.kaart.tkm"));
    }

    // A picture found only under its hidden name ("_kat.jpg") is packed as
    // the card shows it; a cancelled export leaves no archive.
    void hiddenPictureAndCancel()
    {
        TestInstallation inst;
        inst.writePicture(QStringLiteral("plaatjes/_kat.jpg"));
        inst.writeText(QStringLiteral("taalkaarten/d/kat.tk"), {"[cel 1]", "plaatje=plaatjes\\kat.jpg"});
        // Makes the plan without a panel or a question, so the names can be checked before
        // anything is packed.
        const auto plan = cardarchive::PlanExport(inst.path(QStringLiteral("taalkaarten/d/kat.tk")));
        // One picture and one card, with the picture first. The underscore of the file on disk
        // stays in the archive name, though the card writes "kat.jpg".
        QCOMPARE(plan.entries.size(), 2);
        QCOMPARE(plan.entries[0].name, QStringLiteral("_kat.tkm/_kat.jpg"));

        Panel p;
        QVERIFY(p.panel.LoadCard(inst.path(QStringLiteral("taalkaarten/d/kat.tk"))));
        TestMessages messages;
        Context ctx(&p);
        // This export is tiny and could be done before a delayed progress window appears; without
        // the delay there is a window to cancel in.
        ctx.transfer.ProgressAfterMs = 0;
        // Clicks cancel as soon as the window is handed over. It must be set before the export
        // starts, since the call only returns when the export has ended.
        ctx.host.OnProgressWindow = [](TTransferProgressForm *f) { f->btCancel->click(); };
        messages.answers = {TAskAnswer::Yes};
        ctx.transfer.ExportShown();
        QVERIFY(messages.contains("Het exporteren is afgebroken; er is geen archief gemaakt."));
        // A cancelled export must not leave a partial archive under the final name, and no summary
        // may claim success.
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("export/kat.tkz"))));
        QVERIFY(ctx.summaries.isEmpty());
    }
};

// Supplies the main function with the application object that the widgets need. The class is
// declared in a source file, so the generated moc code has to be included below it.
QTEST_MAIN(TestCardExport)
#include "tst_cardexport.moc"
