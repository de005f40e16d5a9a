#include <QtTest>

#include "cards/cardnavigator.h"
#include "core/session.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QDir>
#include <QFile>

// The card panel as the navigator sees it.
class RecordingHost : public TCardNavigatorHost
{
public:
    QStringList calls;
    void ShowSaveError(const QString &text) override { calls << "error " + text; }
    void ShowReloadedCard() override { calls << "reloaded card"; }
    void ShowReloadedTabPage() override { calls << "reloaded tab page"; }
    void CardRenamedOrReloaded() override { calls << "card names"; }
    void TabPageRenamed() override { calls << "tab page names"; }
};

class TestCardNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabsAndHistoryEntries();
    void leavingAChangedCard();
};

// Which card a tab opens, and what the history remembers of the card being
// left, without a card panel.
void TestCardNavigator::tabsAndHistoryEntries()
{
    TestInstallation inst;
    inst.writeText("taalkaarten/dieren.tk", {"[algemeen]"});
    inst.writeText("taalkaarten/thema.tb", {"[tabs]", "1=001|Weg|taalkaarten\\weg.tk|00C08000",
                                            "2=002|Dieren|taalkaarten\\dieren.tk|000080FF"});
    TCardDocument document;
    TSession session;
    RecordingHost host;
    TCardNavigator nav(document, session, host);

    QVERIFY(TCardNavigator::IsCard("a/B.TK") && !TCardNavigator::IsCard("a/b.tb"));
    QVERIFY(TCardNavigator::IsTabPage("a/b.Tb") && !TCardNavigator::IsTabPage("a/b.tbx"));

    document.OpenTabPage(inst.path("taalkaarten/thema.tb"));
    document.OpenCard(inst.path("taalkaarten/dieren.tk"));
    QVERIFY(nav.HasTab(0) && nav.HasTab(1) && !nav.HasTab(2) && !nav.HasTab(-1));
    QCOMPARE(nav.TabCard(0), QString());   // missing card
    QCOMPARE(nav.TabCard(1), inst.path("taalkaarten/dieren.tk"));
    QCOMPARE(nav.TabCard(2), QString());
    QCOMPARE(nav.FirstTabCard("placeholder"), QString("placeholder"));

    // The tab page while the tab row shows it, the card otherwise.
    QCOMPARE(nav.CardBeingLeft(true), inst.path("taalkaarten/thema.tb"));
    QCOMPARE(nav.CardBeingLeft(false), inst.path("taalkaarten/dieren.tk"));
    document.SetTabPageFileName(QString());
    QCOMPARE(nav.CardBeingLeft(true), inst.path("taalkaarten/dieren.tk"));

    // An empty tab page opens no card.
    inst.writeText("taalkaarten/leeg.tb", {"[tabs]"});
    document.OpenTabPage(inst.path("taalkaarten/leeg.tb"));
    QCOMPARE(nav.FirstTabCard("placeholder"), QString());
    QVERIFY(!nav.HasTab(0));
}

// A card changed here and on another computer: kept under a new name (the
// linked card follows) or put back (shown again only when asked); a card
// that cannot be written is told once, and leaving it asks.
void TestCardNavigator::leavingAChangedCard()
{
    TestInstallation inst;
    TestMessages messages;
    inst.writeText("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
    const QString path = inst.path("taalkaarten/dieren.tk");
    TCardDocument document;
    TSession session;
    RecordingHost host;
    TCardNavigator nav(document, session, host);
    document.OpenCard(path);
    session.SetCardLinkedToText(path);

    auto changeElsewhere = [&](const QString &text) {
        TXMemIniFile other(path);
        other.WriteString("cel 1", "tekst", text);
        QVERIFY(other.UpdateFile());
    };
    changeElsewhere("poes");
    document.CardFile().WriteString("cel 1", "tekst", "hond");
    messages.answers = {TAskAnswer::Yes};
    QVERIFY(nav.SaveCardFiles());
    const QString copy = inst.path("taalkaarten/dieren (2).tk");
    QCOMPARE(document.CardFileName(), copy);
    QCOMPARE(session.CardLinkedToText(), copy);
    QCOMPARE(host.calls, QStringList{"card names"});

    // Put back: shown again only when the card is not being left.
    document.OpenCard(path);
    host.calls.clear();
    changeElsewhere("vis");
    document.CardFile().WriteString("cel 1", "tekst", "vogel");
    messages.answers = {TAskAnswer::No};
    QVERIFY(nav.SaveBeforeLeaving());
    QCOMPARE(host.calls, QStringList{"card names"});
    QCOMPARE(document.CardFile().ReadString("cel 1", "tekst", "-"), QString("vis"));
    changeElsewhere("muis");
    document.CardFile().WriteString("cel 1", "tekst", "vogel");
    messages.answers = {TAskAnswer::No};
    QVERIFY(nav.SaveCardFiles());
    QCOMPARE(host.calls, (QStringList{"card names", "reloaded card", "card names"}));

    // A card that cannot be written (a folder took its name): told once;
    // leaving it asks, and No stays.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    host.calls.clear();
    messages.clear();
    document.CardFile().WriteString("cel 1", "tekst", "koe");
    QVERIFY(!nav.SaveCardFiles());
    QVERIFY(!nav.SaveCardFiles());
    QCOMPARE(host.calls.size(), 1);
    QVERIFY(host.calls.first().startsWith("error "));
    QVERIFY(nav.MayLeave(false));
    messages.answers = {TAskAnswer::No};
    QVERIFY(!nav.MayLeave(true));
    QCOMPARE(messages.log.size(), 1);
    QVERIFY(messages.log.first().contains("Kies Nee om op deze taalkaart te blijven"));
}

QTEST_GUILESS_MAIN(TestCardNavigator)
#include "tst_cardnavigator.moc"
