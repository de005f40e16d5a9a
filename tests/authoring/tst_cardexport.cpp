#include <QtTest>

#include "authoring/cardarchive.h"
#include "authoring/cardtransfer.h"
#include "cards/cardformat.h"
#include "platform/storedpath.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "transferfixture.h"

#include <QPushButton>

using namespace transfertest;

class TestCardExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A card with a picture, a link to itself, a circle of two cards, a
    // missing card, a missing sound and a picture folder; exported, deleted
    // and imported into another folder, where every picture and link works.
    void exportAndImportRoundTrip()
    {
        TestInstallation inst;
        inst.writePicture(QStringLiteral("plaatjes/Kat.jpg"), 40, 30, 0x00c000);
        inst.writePicture(QStringLiteral("plaatjes/boerderij/koe.png"));
        inst.writePicture(QStringLiteral("plaatjes/boerderij/stal/paard.png"));
        inst.writeText(QStringLiteral("taalkaarten/dieren/Dieren.tk"),
                       {"[algemeen]", "titel=dieren", "[cel 1]", "tekst=kat in @p",
                        "plaatje=plaatjes\\Kat.jpg", "openen taalkaart=taalkaarten\\dieren\\Dieren.tk",
                        "x=10", "y=10", "w=100", "h=80", "cel aanpassen=false",
                        "[cel 2]", "tekst=vogels", "Openen Taalkaart=\"taalkaarten\\dieren\\vogels.tk\"",
                        "geluid=geluiden\\weg.wav", "openen plaatjesmap=plaatjes\\boerderij"});
        inst.writeText(QStringLiteral("taalkaarten/dieren/vogels.tk"),
                       {"[algemeen]", "[cel 1]", "openen taalkaart=taalkaarten\\dieren\\dieren.tk",
                        "[cel 2]", "openen taalkaart=taalkaarten\\weg\\kwijt.tk"});
        Panel p;
        QVERIFY(p.panel.LoadCard(inst.path(QStringLiteral("taalkaarten/dieren/Dieren.tk"))));
        TestMessages messages;
        Context ctx(&p);

        messages.answers = {TAskAnswer::Yes};
        cardtransfer::ExportShown(ctx.c);
        QCOMPARE(messages.log, QStringList{QStringLiteral("bevestig: Bevestig: Wilt u deze taalkaart exporteren?")});
        const QString archive = inst.path(QStringLiteral("export/dieren.tkz"));
        QVERIFY(QFileInfo::exists(archive));
        QCOMPARE(QDir(inst.path(QStringLiteral("export"))).entryList(QDir::Files), QStringList{"dieren.tkz"});
        // Nothing of the work is left in the card library.
        QCOMPARE(QDir(inst.path(QStringLiteral("taalkaarten"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"dieren", "standaard"}));

        const auto content = archiveContent(archive);
        QCOMPARE(content.keys(), (QStringList{"_dieren.tkm/kat.jpg", "boerderij/koe.png", "dieren.tk", "vogels.tk"}));
        QCOMPARE(content.value("_dieren.tkm/kat.jpg"), readAll(inst.path(QStringLiteral("plaatjes/Kat.jpg"))));
        const QStringList dieren = lines(content.value("dieren.tk"));
        QVERIFY(dieren.contains("plaatje=\"taalkaarten\\@p\\_dieren.tkm\\kat.jpg\""));
        QVERIFY(dieren.contains("openen taalkaart=\"taalkaarten\\@p\\dieren.tk\""));
        QVERIFY(dieren.contains("openen taalkaart=\"taalkaarten\\@p\\vogels.tk\""));
        QVERIFY(dieren.contains("openen plaatjesmap=\"taalkaarten\\@p\\boerderij\""));
        QVERIFY(dieren.contains("geluid=geluiden\\weg.wav"));   // missing: kept as it was
        QVERIFY(dieren.contains("tekst=kat in @p"));
        QVERIFY(lines(content.value("vogels.tk")).contains("openen taalkaart=\"taalkaarten\\@p\\kwijt.tk\""));

        QCOMPARE(ctx.summaries.size(), 1);
        const TTransferSummary &s = ctx.summaries.first();
        const QString expected = QStringLiteral(
            "De taalkaart is geëxporteerd. U kunt de taalkaart vinden in:\r\n\r\n%1 \r\n\r\n"
            "Dit bestand kunt u op uw eigen website plaatsen. Geef de pagina van uw site door aan Qov Software "
            "(kaarten@example.nl) zodat wij naar uw taalkaart kunnen verwijzen en andere scholen hiervan gebruik "
            "kunnen maken.\r\n\r\nU kunt het bestand ook per e-mail opsturen naar Qov Software (kaarten@example.nl). "
            "Wij zetten de taalkaart dan op het Marktplein van Qov Software, zodat andere scholen van uw kaart "
            "gebruik kunnen gaan maken. Vergeet niet de naam van de kaart en de naam van uw school te vermelden.")
                                     .arg(QDir::toNativeSeparators(archive));
        QCOMPARE(s.message, expected);
        QCOMPARE(s.counts, (QStringList{"2 taalkaarten", "2 plaatjes"}));
        QCOMPARE(s.skipped.size(), 2);
        QCOMPARE(s.skipped[0].name, QStringLiteral("Ik kan de kaart \"%1\" niet vinden.")
                                        .arg(QDir::toNativeSeparators(inst.path(QStringLiteral("taalkaarten/weg/kwijt.tk")))));
        QCOMPARE(s.skipped[1].name, QStringLiteral("geluiden\\weg.wav"));

        // Another installation: the cards and pictures are gone, the archive
        // goes into the folder "school".
        QVERIFY(QDir(inst.path(QStringLiteral("taalkaarten/dieren"))).removeRecursively());
        QVERIFY(QDir(inst.path(QStringLiteral("plaatjes"))).removeRecursively());
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        messages.clear();
        ctx.archive = archive;
        ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
        cardtransfer::Import(ctx.c);
        QCOMPARE(messages.log, QStringList());
        QCOMPARE(ctx.summaries.size(), 2);
        QCOMPARE(ctx.summaries[1].message,
                 QStringLiteral("De taalkaart is geïnstalleerd in Taveno en is nu beschikbaar voor alle gebruikers."));
        QCOMPARE(ctx.summaries[1].counts.first(), QStringLiteral("In de map \"school\": 2 taalkaarten"));
        const QString card = inst.path(QStringLiteral("taalkaarten/school/dieren.tk"));
        const QStringList imported = lines(readAll(card));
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
        TWordBankCell *first = nullptr;
        for (TWordBankCell *c : p.panel.Cells())
            if (c->Tag() == 1)
                first = c;
        QVERIFY(first);
        QVERIFY(!first->Picture().isNull());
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
        inst.writeText(QStringLiteral("taalkaarten/thema/thema.tb"),
                       {"[tabs]", "1=001|Een|taalkaarten\\thema\\a.tk|00C08000",
                        "2=002|Twee|taalkaarten\\thema\\B.tk|00C08000", "3=003|Leeg||00C08000",
                        "4=004|Drie|taalkaarten\\thema\\c.tk|00C08000"});
        inst.writeText(QStringLiteral("taalkaarten/thema/a.tk"),
                       {"[cel 1]", "openen taalkaart=taalkaarten\\x\\les.tk"});
        inst.writeText(QStringLiteral("taalkaarten/thema/B.tk"),
                       {"[cel 1]", "openen taalkaart=taalkaarten\\y\\les.tk"});
        inst.writeText(QStringLiteral("taalkaarten/thema/c.tk"), {"[cel 1]", "tekst=c"});
        inst.writeText(QStringLiteral("taalkaarten/x/les.tk"), {"[cel 1]", "tekst=uit x"});
        inst.writeText(QStringLiteral("taalkaarten/y/les.tk"), {"[cel 1]", "tekst=uit y"});
        Panel p;
        p.panel.OpenTabPage(inst.path(QStringLiteral("taalkaarten/thema/thema.tb")));
        QVERIFY(!p.panel.TabPageFileName().isEmpty());
        TestMessages messages;
        Context ctx(&p);
        messages.answers = {TAskAnswer::Yes};
        cardtransfer::ExportShown(ctx.c);
        const QString archive = inst.path(QStringLiteral("export/thema.tkz"));
        auto content = archiveContent(archive);
        QCOMPARE(content.keys(), (QStringList{"a.tk", "b.tk", "c.tk", "les.tk", "thema.tb"}));
        QCOMPARE(lines(content.value("thema.tb")),
                 (QStringList{"[tabs]", "1=001|Een|taalkaarten\\@p\\a.tk|00C08000",
                              "2=002|Twee|taalkaarten\\@p\\b.tk|00C08000", "3=003|Leeg||00C08000",
                              "4=004|Drie|taalkaarten\\@p\\c.tk|00C08000"}));
        QVERIFY(lines(content.value("les.tk")).contains("tekst=uit y"));
        QCOMPARE(ctx.summaries.last().counts, (QStringList{"4 taalkaarten", "1 tabblad", "0 plaatjes"}));

        // Asked again and answered no: nothing happens. Then a second export
        // after a change replaces the first archive.
        messages.answers = {TAskAnswer::No};
        inst.writeText(QStringLiteral("taalkaarten/thema/c.tk"), {"[cel 1]", "tekst=c nieuw"});
        cardtransfer::ExportShown(ctx.c);
        QCOMPARE(ctx.summaries.size(), 1);
        QVERIFY(lines(archiveContent(archive).value("c.tk")).contains("tekst=c"));
        messages.answers = {TAskAnswer::Yes};
        cardtransfer::ExportShown(ctx.c);
        QVERIFY(lines(archiveContent(archive).value("c.tk")).contains("tekst=c nieuw"));
        QCOMPARE(QDir(inst.path(QStringLiteral("export"))).entryList(QDir::Files), QStringList{"thema.tkz"});
    }

    void mediaFolderNames()
    {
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
        const auto plan = cardarchive::PlanExport(inst.path(QStringLiteral("taalkaarten/d/kat.tk")));
        QCOMPARE(plan.entries.size(), 2);
        QCOMPARE(plan.entries[0].name, QStringLiteral("_kat.tkm/_kat.jpg"));

        Panel p;
        QVERIFY(p.panel.LoadCard(inst.path(QStringLiteral("taalkaarten/d/kat.tk"))));
        TestMessages messages;
        Context ctx(&p);
        ctx.c.ProgressAfterMs = 0;
        ctx.c.OnProgressWindow = [](TTransferProgressForm *f) { f->btCancel->click(); };
        messages.answers = {TAskAnswer::Yes};
        cardtransfer::ExportShown(ctx.c);
        QVERIFY(messages.contains("Het exporteren is afgebroken; er is geen archief gemaakt."));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("export/kat.tkz"))));
        QVERIFY(ctx.summaries.isEmpty());
    }
};

QTEST_MAIN(TestCardExport)
#include "tst_cardexport.moc"
