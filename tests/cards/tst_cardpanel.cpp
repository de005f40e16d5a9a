/*
 * Opens cards and tab pages in a real TCardPanel and checks the cells, the history, the panel
 * height and the files on disk. Most tests write small card files into a test installation, call
 * the panel as its buttons and links would, and read the result from the panel, from the files or
 * from the calls recorded by the test host. Card height changes run on a timer, so a test has to
 * wait with the QTRY macros before it looks at a height. An edit through CardFile() or TabFile()
 * stays in memory until a save.
 */
#include <QtTest>

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/tabbar.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/cp1252.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcardhost.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>

// QtTest calls init() before and cleanup() after each test function and each data row, so no test
// inherits cards, history or host settings from the one before.
class TestCardPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void buildsCellsInNumberOrder();
    void failedLoadKeepsShownCard_data();
    void failedLoadKeepsShownCard();
    void startTextOnlyThroughPicker();
    void tabPages();
    void tabPageEdgeCases();
    void tabsDrawnInTheirColours();
    void historyThroughLinks();
    void slideHeights_data();
    void slideHeights();
    void hideAndShowReturnsToHeight();
    void fillCardFollowsResizeEvenWhenHidden();
    void layoutCentresCardArea();
    void saveWritesOnlyChangedFiles();
    void saveReportsTabPageAndCardApart();
    void changedOnAnotherComputer();
    void showsWhatTheReaderReads();
    void splitterWritesHeightInEditMode();
    void topBarClickLoadsHomeCard();
    void pictureFolderKeys();
    void tipsOpenTheManual();
    void cardBackground_data();
    void cardBackground();
    void cellEventsReachPanel();
    void openButtonUsesPicker();
    void plainFileChoiceStaysInLibrary();
    void editingHelpers();
    void unwritableCardKeptOnTabChange();
    void screenshot();

private:
    // Writes a file in the installation and returns its full path, the form in which the panel
    // reports its file names. It serves for tab pages too.
    QString card(const QString &rel, const QStringList &lines);
    // Reads the cells from the card area itself, where Cells() gives the panel's own list;
    // comparing both shows that removed cells have left the screen as well.
    QList<TWordBankCell *> shownCells() const;

    // The order matters: members are destroyed from last to first, so the panel goes before the
    // host and the session, which it was given by reference.
    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<TSession> session;
    std::unique_ptr<TTestCardHost> host;
    std::unique_ptr<TCardPanel> panel;
};

void TestCardPanel::init()
{
    inst = std::make_unique<TestInstallation>();
    QVERIFY(inst->isValid());
    session = std::make_unique<TSession>();
    host = std::make_unique<TTestCardHost>();
    // Two different limits, so that a test can tell them apart: a card that fills the writing area
    // gets 350, any other card is held to at most 400.
    host->fullHeight = 350;
    host->maxHeight = 400;
    panel = std::make_unique<TCardPanel>(*host, *session);
    // The panel needs the host in its constructor, so the host can only be told about the panel
    // afterwards.
    host->panel = panel.get();
    // 209 is also the height of a card that names none, so such a card is at its height from the
    // start.
    panel->resize(800, 209);
    panel->show();
}

void TestCardPanel::cleanup()
{
    // The panel goes first because it refers to the host. The session is left until the next
    // init() replaces it, and by then no panel uses it.
    panel.reset();
    host.reset();
    inst.reset();
}

QString TestCardPanel::card(const QString &rel, const QStringList &lines)
{
    inst->writeText(rel, lines);
    return inst->path(rel);
}

QList<TWordBankCell *> TestCardPanel::shownCells() const
{
    // Direct children only, so that nothing nested deeper in the card area is counted as a cell of
    // the card.
    return panel->pnWordBanksBottom()->findChildren<TWordBankCell *>(Qt::FindDirectChildrenOnly);
}

void TestCardPanel::buildsCellsInNumberOrder()
{
    // The sections are out of order on purpose: 5 stands before 2, and "Cel" has a capital. Both
    // must be read and sorted by number, while section 151 gives no cell and does not count for
    // the highest number.
    const QString p = card("taalkaarten/test/a.tk",
                           {"[algemeen]", "[cel 5]", "tekst=vijf", "x=40", "y=10", "w=100", "h=40",
                            "invoegen cursor=true", "[Cel 2]", "tekst=twee", "x=10", "y=10", "w=100",
                            "h=40", "geluid=x.wav", "[cel 151]", "tekst=verborgen"});
    QVERIFY(panel->LoadCard(p));
    QCOMPARE(panel->CardFileName(), p);

    const QList<TWordBankCell *> cells = panel->Cells();
    QCOMPARE(cells.size(), 2);
    // The object name does not tell the cell number: cell 2 is WordBankCell1 and cell 5 is
    // WordBankCell3. Tag() holds the number.
    QCOMPARE(cells[0]->objectName(), QString("WordBankCell1"));
    QCOMPARE(cells[0]->Tag(), 2);
    QCOMPARE(cells[1]->objectName(), QString("WordBankCell3"));
    QCOMPARE(cells[1]->Tag(), 5);
    QCOMPARE(panel->FirstCell(), cells[0]);
    QCOMPARE(panel->CurrentCell(), cells[0]);
    QCOMPARE(panel->HighestCellNumber(), 5);
    // Cell 5 lies on top of cell 2 where they overlap.
    QCOMPARE(panel->pnWordBanksBottom()->childAt(60, 20), cells[1]);
    // A cell without click actions gets the arrow, one with an action the hand.
    QCOMPARE(cells[0]->cursor().shape(), Qt::ArrowCursor);
    // Cell 5 has "invoegen cursor", which counts as a click action. Cell 2 only names x.wav, a
    // sound this test does not write, and keeps the arrow.
    QCOMPARE(cells[1]->cursor().shape(), Qt::PointingHandCursor);
    // Absent background colour: the light blue 00FE9E83.
    QCOMPARE(panel->pnWordBanksBottom()->Colour(), QColor(0x83, 0x9E, 0xFE));

    // A new cell takes the highest number + 1 and becomes current.
    TWordBankCell *added = panel->CreateCell();
    // The highest number is that of the cells built, 5, so the new cell gets 6 although the file
    // also has a section 151.
    QCOMPARE(added->Tag(), 6);
    QCOMPARE(added->objectName(), QString("WordBankCell6"));
    QCOMPARE(panel->CurrentCell(), added);

    // Switching editing on must reach the cells that are there already, both those from the file
    // and the one just created.
    panel->SetCellsEditable(true);
    for (TWordBankCell *c : panel->Cells())
        QVERIFY(c->CanMove() && c->Sizable());

    // Clearing has to reset everything that refers to cells together: the list, the card area, the
    // first and the current cell and the highest number. A pointer left behind would refer to a
    // cell that is gone.
    panel->ClearCard();
    QVERIFY(panel->Cells().isEmpty());
    QVERIFY(shownCells().isEmpty());
    QCOMPARE(panel->FirstCell(), nullptr);
    QCOMPARE(panel->HighestCellNumber(), 0);
    QCOMPARE(panel->CurrentCell(), nullptr);
}

// Two ways in which opening a card stops early. The error text is used only in the first row; in
// the second the user refuses to give up the text, and no error is expected.
void TestCardPanel::failedLoadKeepsShownCard_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing card") << true << QString("Ik kan de taalkaart %1 niet vinden.");
    QTest::newRow("start text refused") << false << QString();
}

void TestCardPanel::failedLoadKeepsShownCard()
{
    QFETCH(bool, missing);
    QFETCH(QString, error);
    const QString a = card("taalkaarten/a.tk", {"[algemeen]", "[cel 1]", "tekst=appel"});
    inst->writeText("teksten/start.rtf", {"{\\rtf1 hallo}"});
    const QString b = missing ? inst->path("taalkaarten/weg.tk")
                              : card("taalkaarten/b.tk", {"[algemeen]", "starttekst=teksten\\start.rtf",
                                                          "[cel 1]", "tekst=boom", "[cel 2]"});
    QVERIFY(panel->LoadCard(a));
    // The pointer is kept to compare it later: the same object in the list proves that the cells
    // were left alone and not rebuilt from the old file.
    TWordBankCell *shown = panel->Cells().value(0);
    // The host will answer the question about saving the text with a refusal. It plays a part only
    // in the row with a start text, since the missing card fails without a question.
    host->saveAnswer = false;

    panel->OpenCardOrTabPage(b);

    if (missing)
        QCOMPARE(host->errors(), QStringList{error.arg(b)});
    else
        QCOMPARE(host->calls, QStringList{"AskSaveText"});
    // The cells of a stay, and the card file in memory is still a's.
    QCOMPARE(panel->Cells(), QList<TWordBankCell *>{shown});
    // The name, the file in memory and the link with the text must all still belong to a. If one
    // had moved on to b, a later save could put the cells of a under another name.
    QCOMPARE(panel->CardFileName(), a);
    QCOMPARE(panel->CardFile().FileName(), a);
    QCOMPARE(panel->CardFile().ReadString("cel 1", "tekst", ""), QString("appel"));
    QCOMPARE(panel->CardLinkedToText(), a);
    QVERIFY(!panel->OpenedThroughPicker());
}

void TestCardPanel::startTextOnlyThroughPicker()
{
    inst->writeText("teksten/start.rtf", {"{\\rtf1 hallo}"});
    const QString b = card("taalkaarten/b.tk", {"[algemeen]", "starttekst=teksten\\start.rtf", "[cel 1]"});

    // Following a link does not use the start text.
    QVERIFY(panel->LoadCard(b));
    // LoadCard is the way a link takes. Card b names a start text, yet the host hears nothing, so
    // the text being written stays as it is.
    QVERIFY(host->calls.isEmpty());

    // Through the picker: asked, the text closed, the start text loaded as the
    // text and the insertion point put at its start.
    panel->OpenCardOrTabPage(b);
    // The order is part of the check: the question comes before NewText, which closes the text,
    // and the insertion point moves after loading, because loading brings in new text.
    QCOMPARE(host->calls, (QStringList{"AskSaveText", "NewText", "LoadStartText " + inst->path("teksten/start.rtf"),
                                       "CaretToTextStart"}));
    QCOMPARE(panel->CardLinkedToText(), b);
    QVERIFY(panel->TabPageFileName().isEmpty());

    // A start text that is missing on disk: the question is still asked, the
    // card is shown, nothing is loaded.
    host->calls.clear();
    const QString c = card("taalkaarten/c.tk", {"[algemeen]", "starttekst=teksten\\weg.rtf", "[cel 1]"});
    panel->OpenCardOrTabPage(c);
    QCOMPARE(host->calls, (QStringList{"AskSaveText", "NewText", "CaretToTextStart"}));
    QCOMPARE(panel->CardFileName(), c);
}

void TestCardPanel::tabPages()
{
    const QString dieren = card("taalkaarten/dieren.tk", {"[algemeen]", "[cel 1]", "tekst=kat"});
    const QString kleuren = card("taalkaarten/kleuren.tk", {"[algemeen]", "[cel 1]", "tekst=rood", "[cel 2]"});
    // A tab line holds a number, a title, a card and a colour, separated by bars. Tab 2 has an
    // empty card field, and tab 3 names its card in other letter case than the file on disk.
    const QString tb = card("taalkaarten/thema.tb",
                            {"[tabs]", "1=001|Dieren|taalkaarten\\dieren.tk|00C08000", "2=002|Rekenen||00C08000",
                             "3=003|Kleuren|TAALKAARTEN\\Kleuren.TK|000000FF"});

    panel->OpenCardOrTabPage(tb);
    QVERIFY(panel->TabsVisible());
    QCOMPARE(panel->TabPageFileName(), tb);
    QCOMPARE(panel->CardLinkedToText(), tb);
    QCOMPARE(panel->nbTabPage()->count(), 3);
    // The title gets a space on both sides, so "Dieren" is compared as " Dieren ".
    QCOMPARE(panel->nbTabPage()->tabText(0), QString(" Dieren "));
    QCOMPARE(panel->nbTabPage()->tabText(1), QString(" Rekenen "));
    // Opening a tab page also opens the card of its first tab, here the one with a single cell.
    QCOMPARE(panel->CardFileName(), dieren);
    QCOMPARE(panel->Cells().size(), 1);
    // The tab row pushes the card area down by its height.
    QCOMPARE(panel->pnWordBanksBottom()->y(), 31 + 33);

    // A tab without a card leaves the card area empty.
    panel->nbTabPage()->setCurrentIndex(1);
    QVERIFY(shownCells().isEmpty());
    // A card stored in another letter case is still found.
    panel->nbTabPage()->setCurrentIndex(2);
    // Compared by canonical path, because the name may come back in the letter case of the tab
    // line instead of that of the file.
    QCOMPARE(QFileInfo(panel->CardFileName()).canonicalFilePath(), QFileInfo(kleuren).canonicalFilePath());
    QCOMPARE(panel->Cells().size(), 2);

    // The tab row is filled again from the file; the selection is kept.
    panel->ShowTabs();
    QCOMPARE(panel->nbTabPage()->currentIndex(), 2);
    QCOMPARE(panel->Cells().size(), 2);

    // Hiding the row also forgets the tab page. Otherwise a card opened next would still be taken
    // for a part of it.
    panel->HideTabs();
    QVERIFY(!panel->TabsVisible());
    QVERIFY(panel->TabPageFileName().isEmpty());
    QCOMPARE(panel->nbTabPage()->count(), 0);
    QCOMPARE(panel->pnWordBanksBottom()->y(), 31);
}

void TestCardPanel::tabPageEdgeCases()
{
    // The placeholder has to exist as a file, since the panel really loads it when a tab page has
    // no usable first card.
    inst->writeText("standaard/systeem/naamloos.tk", {"[algemeen]", "[cel 1]", "tekst=leeg"});
    const QString placeholder = inst->path("standaard/systeem/naamloos.tk");

    // Empty section "tabs": the empty tab row and the placeholder card.
    const QString empty = card("taalkaarten/leeg.tb", {"[tabs]"});
    panel->OpenTabPage(empty);
    QVERIFY(panel->TabsVisible());
    QCOMPARE(panel->nbTabPage()->count(), 0);
    QCOMPARE(panel->CardFileName(), placeholder);

    // The first tab's card is gone: the placeholder card.
    const QString a = card("taalkaarten/a.tk", {"[algemeen]", "[cel 1]", "[cel 2]", "[cel 3]"});
    // Card a is loaded in between so that the placeholder seen afterwards must come from the new
    // tab page and is not left over from the previous one.
    QVERIFY(panel->LoadCard(a));
    const QString gone = card("taalkaarten/weg.tb", {"[tabs]", "1=001|Weg|taalkaarten\\weg.tk", "2=002"});
    panel->OpenTabPage(gone);
    QCOMPARE(panel->CardFileName(), placeholder);
    QCOMPARE(panel->nbTabPage()->count(), 2);
    // The line "2=002" has no title, so only the two surrounding spaces are left.
    QCOMPARE(panel->nbTabPage()->tabText(1), QString("  "));
    // A missing card behind the first tab is replaced without a message, unlike a missing card
    // that the user opens directly.
    QVERIFY(host->errors().isEmpty());

    // A missing tab page changes nothing.
    panel->OpenTabPage(inst->path("taalkaarten/nergens.tb"));
    QCOMPARE(panel->TabPageFileName(), gone);
    QCOMPARE(panel->CardFileName(), placeholder);
}

void TestCardPanel::tabsDrawnInTheirColours()
{
    // The colour is hexadecimal with blue first and red last: 000000FF is red and 00FF0000 is
    // blue. The third value cannot be read as a number at all.
    const QString tb = card("taalkaarten/kleur.tb", {"[tabs]", "1=001|Rood|x.tk|000000FF", "2=002|Blauw|x.tk|00FF0000",
                                                     "3=003|Fout|x.tk|groen"});
    panel->OpenTabPage(tb);
    // With the second tab chosen, the picture holds a chosen tab as well as tabs that are not, and
    // both kinds must show their own colour.
    panel->nbTabPage()->setCurrentIndex(1);
    const QImage img = panel->nbTabPage()->grab().toImage();
    auto colourOfTab = [&](int i) {
        const QRect r = panel->nbTabPage()->tabRect(i);
        // Near the right edge, below the title, inside the coloured part.
        return img.pixelColor(r.right() - 2, r.bottom() - 2);
    };
    QCOMPARE(colourOfTab(0), QColor(255, 0, 0));
    QCOMPARE(colourOfTab(1), QColor(0, 0, 255));
    // A colour that is not hexadecimal: the new-tab colour 00C08000.
    QCOMPARE(colourOfTab(2), QColor(0, 128, 192));
    // The title is written in white.
    const QRect r0 = panel->nbTabPage()->tabRect(0);
    bool white = false;
    // Where the letters fall depends on the font, so the search covers the title area, rows 6 to
    // 21 of the tab, and stops at the first pure white pixel.
    for (int x = r0.left() + 8; x < r0.right() && !white; ++x)
        for (int y = r0.top() + 6; y < r0.top() + 22 && !white; ++y)
            white = img.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY(white);
}

void TestCardPanel::historyThroughLinks()
{
    const QString a = card("taalkaarten/a.tk", {"[algemeen]"});
    const QString b = card("taalkaarten/b.tk", {"[algemeen]"});
    const QString c = card("taalkaarten/c.tk", {"[algemeen]"});
    const QString d = card("taalkaarten/d.tk", {"[algemeen]"});
    const QString tb = card("taalkaarten/t.tb", {"[tabs]", "1=001|Een|taalkaarten\\c.tk|00C08000"});
    // Follows a link in the order the history needs. PushHistory takes no name but stores what the
    // panel shows, so it must run before the new card is opened; afterwards it would store the
    // target.
    auto follow = [&](const QString &to) {
        panel->TruncateHistory();
        panel->PushHistory();
        if (to.endsWith(".tb")) {
            panel->OpenTabPage(to);
        } else {
            // The tab row goes before a plain card is loaded, so that the next push stores the
            // card and not the tab page.
            panel->HideTabs();
            panel->LoadCard(to);
        }
    };
    auto buttons = [&] {
        return QPair<bool, bool>(panel->btPrevious()->isEnabled(), panel->btNext()->isEnabled());
    };

    QVERIFY(!panel->btPrevious()->isEnabled());
    QVERIFY(!panel->btNext()->isEnabled());
    panel->LoadCard(a);
    follow(b);
    follow(c);
    // Card c is on screen and not stored yet. It becomes an entry when the user first steps back
    // from it.
    QCOMPARE(panel->History().Entries(), (QStringList{a, b}));
    panel->btPreviousClick();
    QCOMPARE(panel->CardFileName(), b);
    QCOMPARE(buttons(), qMakePair(true, true));
    panel->btPreviousClick();
    QCOMPARE(panel->CardFileName(), a);
    QCOMPARE(buttons(), qMakePair(false, true));
    panel->btNextClick();
    QCOMPARE(panel->CardFileName(), b);
    // At b the entries are a, b, c with index 1. Following the link cuts them to a and adds b
    // again, so c can no longer be reached and the index is 2.
    follow(d);
    QCOMPARE(panel->History().Entries(), (QStringList{a, b}));
    QCOMPARE(panel->History().Index(), 2);

    // A tab page being left is remembered as the tab page and opened again.
    follow(tb);
    // The entries are now a, b, d, tb. Going back first adds the shown a and then opens tb, which
    // shows c, the card of its first tab.
    follow(a);
    panel->btPreviousClick();
    QVERIFY(panel->TabsVisible());
    QCOMPARE(panel->TabPageFileName(), tb);
    QCOMPARE(panel->CardFileName(), c);
    // Going forward from a tab page to a plain card has to take the tab row away again.
    panel->btNextClick();
    QVERIFY(!panel->TabsVisible());
    QCOMPARE(panel->CardFileName(), a);

    // Home clears the history; both buttons are disabled.
    panel->btHomeWordBank();
    QCOMPARE(panel->CardFileName(), TCardPanel::HomeCardPath());
    QCOMPARE(panel->History().Count(), 0);
    QCOMPARE(buttons(), qMakePair(false, false));
}

void TestCardPanel::slideHeights_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<int>("expected");
    // 209 is used when the key is absent and also when its value is not a whole number: "12a" is
    // not read as 12.
    QTest::newRow("absent is 209") << QStringList{} << 209;
    QTest::newRow("120") << QStringList{"hoogte taalkaart=120"} << 120;
    // Zero and negative heights are raised to one pixel, so the panel does not get a height of 0
    // or less.
    QTest::newRow("0 is one pixel") << QStringList{"hoogte taalkaart=0"} << 1;
    QTest::newRow("negative is one pixel") << QStringList{"hoogte taalkaart=-40"} << 1;
    QTest::newRow("not a number is 209") << QStringList{"hoogte taalkaart=12a"} << 209;
    // 5000 is cut to the host's maxHeight of 400.
    QTest::newRow("beyond the window") << QStringList{"hoogte taalkaart=5000"} << 400;
    // Filling wins over the height in the card: the 100 is ignored and the host's fullHeight of
    // 350 is used. The value is read in any letter case.
    QTest::newRow("fills the writing area") << QStringList{"hoogte taalkaart=100", "uitvullen taalkaart=TRUE"} << 350;
}

void TestCardPanel::slideHeights()
{
    QFETCH(QStringList, general);
    QFETCH(int, expected);
    // None of the expected heights is 150, so in each row the panel really has to slide.
    panel->resize(800, 150);
    // The spy is made before the card is loaded, so that it cannot miss the end of the slide.
    QSignalSpy finished(panel.get(), &TCardPanel::slideFinished);
    const QString p = card("taalkaarten/h.tk", QStringList{"[algemeen]"} + general);
    QVERIFY(panel->LoadCard(p));
    // The slide runs on a timer: LoadCard has returned before it ends.
    if (expected != 150) {
        QVERIFY(panel->Sliding());
        // Runs the event loop until the height is reached. A plain comparison would see the height
        // from before or during the slide.
        QTRY_COMPARE(panel->height(), expected);
        QCOMPARE(finished.count(), 1);
    }
    QCOMPARE(panel->height(), expected);
    QVERIFY(!panel->Sliding());
    QCOMPARE(panel->lbHoogteTaalkaart()->text(), QString("Hoogte taalkaart: %1").arg(expected));
}

void TestCardPanel::hideAndShowReturnsToHeight()
{
    const QString p = card("taalkaarten/h.tk", {"[algemeen]", "hoogte taalkaart=180"});
    panel->LoadCard(p);
    QTRY_COMPARE(panel->height(), 180);

    // The state and the text of the label change at once, while the height follows through the
    // slide. That is why only the height is waited for.
    panel->lbHideCardClick();
    QVERIFY(panel->CardHidden());
    QCOMPARE(panel->lbHideCard()->text(), QString("Laat de taalkaart zien"));
    QTRY_COMPARE(panel->height(), 29);
    // A hidden card stays hidden when another card is loaded.
    panel->LoadCard(p);
    QVERIFY(!panel->Sliding());
    QCOMPARE(panel->height(), 29);

    panel->lbHideCardClick();
    QVERIFY(!panel->CardHidden());
    QCOMPARE(panel->lbHideCard()->text(), QString("Verberg deze taalkaart"));
    QTRY_COMPARE(panel->height(), 180);

    // While the height is frozen nothing slides; before the first login no
    // height is applied.
    panel->SetCardHeightFrozen(true);
    // A direct request for 60 must be ignored while the height is frozen, and no slide may be left
    // waiting to start.
    panel->SlideCardPanel(60);
    QVERIFY(!panel->Sliding());
    panel->SetCardHeightFrozen(false);
    // The card is loaded but its height of 60 is not used: until the login is done the panel keeps
    // the 180 it had.
    host->loginDone = false;
    panel->LoadCard(card("taalkaarten/laag.tk", {"[algemeen]", "hoogte taalkaart=60"}));
    QVERIFY(!panel->Sliding());
    QCOMPARE(panel->height(), 180);
}

void TestCardPanel::fillCardFollowsResizeEvenWhenHidden()
{
    const QString p = card("taalkaarten/vol.tk", {"[algemeen]", "uitvullen taalkaart=true"});
    panel->LoadCard(p);
    QTRY_COMPARE(panel->height(), 350);
    panel->lbHideCardClick();
    QTRY_COMPARE(panel->height(), 29);
    // The new height is set before FormResize, because the panel asks the host for it during that
    // call. A hidden card that fills the area comes back to full height this way.
    host->fullHeight = 300;
    panel->FormResize();
    QTRY_COMPARE(panel->height(), 300);

    // The right-hand splitter skips the height once.
    host->fullHeight = 320;
    // The move itself starts no slide and has used up the skip by the time it returns, so the next
    // ordinary resize applies the 320 as usual.
    panel->SidebarSplitterMoved();
    QVERIFY(!panel->Sliding());
    QVERIFY(!panel->SkipHeightOnce());
    panel->FormResize();
    QTRY_COMPARE(panel->height(), 320);
}

void TestCardPanel::layoutCentresCardArea()
{
    panel->resize(800, 250);
    TCardArea *area = panel->pnWordBanksBottom();
    // The card area is 600 wide and centred: (800 - 600) / 2 = 100. It starts below the top bar at
    // 31, and 250 - 31 - 2 leaves a height of 217.
    QCOMPARE(area->geometry(), QRect(100, 31, 600, 217));
    // The left border stands 7 pixels before the area, 100 - 7 = 93, and the right one starts
    // where the area ends, 100 + 600 = 700.
    QCOMPARE(panel->bvLeft()->geometry().left(), 93);
    QCOMPARE(panel->bvRight()->geometry().left(), 700);
    QCOMPARE(panel->bvLeft()->height(), 217);
    // The label with the position sits 20 pixels above the bottom of the area: 217 - 20 = 197.
    QCOMPARE(area->lbXY()->y(), 197);
    QCOMPARE(panel->pnWordBanksTop()->height(), 30);
    QCOMPARE(panel->pnCardHelp()->x(), 800 - panel->pnCardHelp()->width() - 2);

    // Only the width changes, and the area moves to (1000 - 600) / 2 = 200.
    panel->resize(1000, 250);
    QCOMPARE(area->x(), 200);
}

// Two computers edit the same card on a share: the second save notices the
// first and asks; nothing is overwritten unasked.
void TestCardPanel::changedOnAnotherComputer()
{
    // Gives the prepared answers to questions and keeps a log of what was asked, so no dialog
    // waits for a user.
    TestMessages messages;
    const QString p = card("taalkaarten/deel/dieren.tk", {"[algemeen]", "titel=Dieren", "[cel 1]", "tekst=kat",
                                                         "x=10", "y=10", "w=100", "h=40"});
    // Takes the first free name for a copy, in other letter case. The copy must therefore become
    // "dieren (3).tk", as names differing only in case are the same file on Windows.
    inst->writeText("taalkaarten/deel/Dieren (2).tk", {"[algemeen]"});
    QVERIFY(panel->LoadCard(p));
    // A second panel with its own host and session plays the other computer; the two share nothing
    // but the file on disk.
    TTestCardHost otherHost;
    otherHost.fullHeight = 350;
    otherHost.maxHeight = 400;
    TSession otherSession;
    TCardPanel other(otherHost, otherSession);
    otherHost.panel = &other;
    QVERIFY(other.LoadCard(p));

    // Saved here unchanged, then there: no question.
    QVERIFY(panel->SaveCardFiles());
    other.CardFile().WriteString("cel 1", "tekst", "poes");
    QVERIFY(other.SaveCardFiles());
    QVERIFY(messages.log.isEmpty());

    // Changed here too: keep mine under another name.
    panel->CardFile().WriteString("cel 1", "tekst", "hond");
    // Yes keeps the version of this panel, written to a new file; the other computer's version
    // stays where it is.
    messages.answers = {TAskAnswer::Yes};
    QVERIFY(panel->SaveCardFiles());
    QCOMPARE(messages.log, QStringList{"bevestig: Bevestig: " + TCardPanel::ChangedOnDiskQuestion(p, inst->path("taalkaarten/deel/dieren (3).tk"))});
    QVERIFY(messages.log.first().contains("\"dieren.tk\" is veranderd op een andere computer"));
    const QString mine = inst->path("taalkaarten/deel/dieren (3).tk");
    // The panel has moved to the copy. The copy has "hond" from here and the original still has
    // "poes" from the other panel, so neither edit is lost.
    QCOMPARE(panel->CardFileName(), mine);
    QCOMPARE(TXMemIniFile(mine).ReadString("cel 1", "tekst", "-"), QString("hond"));
    QCOMPARE(TXMemIniFile(p).ReadString("cel 1", "tekst", "-"), QString("poes"));
    // Later saves go on into the copy without asking.
    panel->CardFile().WriteString("cel 1", "tekst", "hond en kat");
    QVERIFY(panel->SaveCardFiles());
    QCOMPARE(messages.log.size(), 1);
    QCOMPARE(TXMemIniFile(mine).ReadString("cel 1", "tekst", "-"), QString("hond en kat"));

    // Changed there, and here: load theirs; the cells show it.
    other.CardFile().WriteString("cel 1", "tekst", "muis en zo");
    // Written before this panel loads the card again, so that "muis en zo" is the state it knows.
    // The "vis" saved after that is the change it has to notice.
    QVERIFY(other.SaveCardFiles());
    QVERIFY(panel->LoadCard(p));
    other.CardFile().WriteString("cel 1", "tekst", "vis");
    QVERIFY(other.SaveCardFiles());
    panel->CardFile().WriteString("cel 1", "tekst", "vogel");
    messages.clear();
    // No gives up the edit made here and takes the version on disk.
    messages.answers = {TAskAnswer::No};
    QVERIFY(panel->SaveCardFiles());
    QCOMPARE(messages.log.size(), 1);
    QCOMPARE(panel->CardFileName(), p);
    // "vogel" must be gone from all three places: the file on disk, the card file in memory and
    // the cell on the screen.
    QCOMPARE(TXMemIniFile(p).ReadString("cel 1", "tekst", "-"), QString("vis"));
    QCOMPARE(panel->CardFile().ReadString("cel 1", "tekst", "-"), QString("vis"));
    QCOMPARE(panel->CellByNumber(1)->CellText(), QString("vis"));
}

void TestCardPanel::saveWritesOnlyChangedFiles()
{
    // The comment line and the spaces around the equals sign would not survive a rewrite as they
    // are, so they show whether an unchanged card was written after all.
    const QStringList lines{"; met de hand gemaakt", "[algemeen]", "titel = oud", "[cel 3]", "tekst=drie",
                            "[cel 151]", "tekst=bewaard"};
    const QString p = card("taalkaarten/s.tk", lines);
    QByteArray before;
    {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    panel->LoadCard(p);
    QVERIFY(panel->SaveCardFiles());
    {
        // Compared byte for byte, because reading the keys would not show a change in layout or
        // comments.
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    panel->CardFile().WriteString("cel 3", "tekst", "nieuw");
    QVERIFY(panel->SaveCardFiles());
    QStringList written;
    QVERIFY(cp1252::readLines(p, written));
    QVERIFY(written.contains("tekst=nieuw"));
    // Section 151 gives no cell on the panel, but saving must still write it back. Writing only
    // what the cells show would lose it.
    QVERIFY(written.contains("[cel 151]"));
    QVERIFY(written.contains("tekst=bewaard"));

    // A card deleted from the library while it is shown, unchanged, is not
    // brought back.
    QVERIFY(QFile::remove(p));
    // The last save left nothing changed, so this one has nothing to write. It succeeds and does
    // not create the file.
    QVERIFY(panel->SaveCardFiles());
    QVERIFY(!QFileInfo::exists(p));

    // A write that fails is reported.
    QVERIFY(QDir().mkpath(p));
    // A folder now has the name of the card, so the file cannot be written. There must be an edit
    // first, for without one the save would not try.
    panel->CardFile().WriteString("cel 3", "tekst", "weer anders");
    QVERIFY(!panel->SaveCardFiles());
    QCOMPARE(host->errors().size(), 1);
    QVERIFY(host->errors().first().startsWith("Ik kan de taalkaart"));
}

void TestCardPanel::saveReportsTabPageAndCardApart()
{
    const QStringList cardLines{"[algemeen]", "titel = met de hand", "[cel 1]", "TEKST=een"};
    const QString a = card("taalkaarten/a.tk", cardLines);
    const QString tb = card("taalkaarten/t.tb", {"[tabs]", "1=001|Een|taalkaarten\\a.tk|00C08000"});
    panel->OpenCardOrTabPage(tb);
    QCOMPARE(panel->CardFileName(), a);
    QCOMPARE(panel->TabPageFileName(), tb);

    // Only the tab page changed: the card keeps its file as it was.
    panel->TabFile().WriteString("tabs", "1", "001|Anders|taalkaarten\\a.tk|00C08000");
    QVERIFY(panel->Document().TabPageChanged());
    QVERIFY(!panel->Document().CardChanged());
    // With the card file gone, a save that also wrote the unchanged card would show itself by
    // bringing the file back.
    QVERIFY(QFile::remove(a));
    QVERIFY(panel->SaveCardFiles());
    QVERIFY(!QFileInfo::exists(a));
    QStringList written;
    QVERIFY(cp1252::readLines(tb, written));
    QVERIFY(written.contains("1=001|Anders|taalkaarten\\a.tk|00C08000"));
    QVERIFY(!panel->Document().TabPageChanged());

    // Both writes fail: each is reported once, and the files stay marked
    // as changed so that a later save tries again.
    QVERIFY(QFile::remove(tb));
    // Folders take both names, so both writes fail while both files have an edit waiting.
    QVERIFY(QDir().mkpath(tb));
    QVERIFY(QDir().mkpath(a));
    panel->CardFile().WriteString("cel 1", "tekst", "twee");
    panel->TabFile().WriteString("tabs", "2", "002|Twee||00C08000");
    QVERIFY(!panel->SaveCardFiles());
    // The card is tried and reported first, then the tab page. A failure of the first must not
    // keep the second from being tried.
    QCOMPARE(host->errors().size(), 2);
    QVERIFY(host->errors().at(0).startsWith("Ik kan de taalkaart " + a + " niet opslaan."));
    QVERIFY(host->errors().at(1).startsWith("Ik kan de tabpagina " + tb + " niet opslaan."));
    QVERIFY(panel->Document().CardChanged());
    QVERIFY(panel->Document().TabPageChanged());
    // With the folders gone the same save works without a new edit, which proves that the failed
    // one had kept the changes.
    QVERIFY(QDir(a).removeRecursively());
    QVERIFY(QDir(tb).removeRecursively());
    QVERIFY(panel->SaveCardFiles());
    QVERIFY(cp1252::readLines(a, written));
    // A rewritten card gets a new layout: the spaces around the equals sign go, an empty line
    // separates the sections, and the key TEKST is found in spite of its capitals and written as
    // "tekst".
    QCOMPARE(written.mid(0, 5), (QStringList{"[algemeen]", "titel=met de hand", "", "[cel 1]", "tekst=twee"}));
    QVERIFY(cp1252::readLines(tb, written));
    QVERIFY(written.contains("2=002|Twee||00C08000"));
    QCOMPARE(host->errors().size(), 2);
}

void TestCardPanel::showsWhatTheReaderReads()
{
    // A picture folder deep enough that its full path is longer than 255
    // characters: the automatic-picture folder is the whole path the card
    // names, not a cut-off one that does not exist.
    QString deep = "plaatjes";
    // Each pass adds 51 characters: a slash, five such as "map0-", and 45 times x. With "plaatjes"
    // that makes 6 * 51 + 8 = 314, longer than 255 even before the installation path.
    for (int i = 0; i < 6; ++i)
        deep += "/" + QString("map%1-").arg(i) + QString(45, QLatin1Char('x'));
    inst->makeDir(deep);
    inst->makeDir("plaatjes/bladeren");
    const QString p = card("taalkaarten/r.tk",
                           {"[algemeen]", "achtergrondkleur=0000FF00", "plaatjes invoegen uit map="
                                + QString(deep).replace('/', '\\'),
                            "plaatjes bladeren in map=plaatjes\\bladeren",
                            "niet iedere zin uitspreken deze kaart=TRUE", "hoogte taalkaart=120"});
    QVERIFY(panel->LoadCard(p));
    // The expected values come from reading the same file with ReadCardSettings, so the test fails
    // when the panel shows something other than what the reader makes of the card.
    const TCardSettings read = ReadCardSettings(TXMemIniFile(p));
    QVERIFY(read.insertFolder.size() > 255);
    QCOMPARE(panel->AutoPictureFolder(), read.insertFolder);
    QVERIFY(QFileInfo(panel->AutoPictureFolder()).isDir());
    QCOMPARE(panel->PictureFolder(), read.browseFolder);
    QCOMPARE(panel->pnWordBanksBottom()->Colour(), read.backColour);
    // A fixed colour as well: comparing panel and reader alone would not notice if both had the
    // same wrong one.
    QCOMPARE(panel->pnWordBanksBottom()->Colour(), QColor(0, 255, 0));
    QCOMPARE(panel->CardNoSentenceSpeech(), read.noSentenceSpeech);
    QCOMPARE(panel->CardNoWordSpeech(), read.noWordSpeech);
    // The height is the only one of these settings that arrives later, through the slide.
    QTRY_COMPARE(panel->height(), read.height);
}

void TestCardPanel::splitterWritesHeightInEditMode()
{
    const QString p = card("taalkaarten/s.tk", {"[algemeen]"});
    panel->LoadCard(p);
    // A slide still running would change the height again after the resize below.
    QTRY_VERIFY(!panel->Sliding());
    panel->resize(800, 150);
    panel->spEditScreenMoved();
    // Outside card edit mode, moving the splitter only changes the view and must not touch the
    // card file.
    QCOMPARE(panel->CardFile().ReadString("algemeen", "hoogte taalkaart", ""), QString());
    host->editMode = true;
    panel->spEditScreenMoved();
    QCOMPARE(panel->CardFile().ReadString("algemeen", "hoogte taalkaart", ""), QString("150"));
    QCOMPARE(panel->lbHoogteTaalkaart()->text(), QString("Hoogte taalkaart: 150"));

    // The height buttons work in grid steps and keep the height in the card.
    panel->sbIncWordBankHeight()->click();
    QCOMPARE(panel->height(), 158);
    QCOMPARE(panel->CardFile().ReadString("algemeen", "hoogte taalkaart", ""), QString("158"));
    panel->sbDecWordBankHeight()->click();
    panel->sbDecWordBankHeight()->click();
    QCOMPARE(panel->height(), 142);
    QCOMPARE(panel->lbHoogteTaalkaart()->text(), QString("Hoogte taalkaart: 142"));
    // Puts the height back to 150, the value looked for in the saved file below.
    panel->resize(800, 150);
    panel->spEditScreenMoved();

    // In card edit mode new cells can be moved and sized, and loading another
    // card first writes the edited one.
    TWordBankCell *cell = panel->CreateCell();
    QVERIFY(cell->CanMove() && cell->Sizable());
    // SaveCardFiles is not called here: in edit mode loading another card has to write p by
    // itself, or the new height would be lost.
    panel->LoadCard(TCardPanel::HomeCardPath());
    QStringList written;
    QVERIFY(cp1252::readLines(p, written));
    QVERIFY(written.contains("hoogte taalkaart=150"));
}

void TestCardPanel::topBarClickLoadsHomeCard()
{
    const QString a = card("taalkaarten/a.tk", {"[algemeen]"});
    const QString tb = card("taalkaarten/t.tb", {"[tabs]", "1=001|Een|taalkaarten\\a.tk|00C08000"});
    panel->OpenCardOrTabPage(tb);
    // Gives the history one entry, to see below that a click on the bar leaves it alone.
    panel->TruncateHistory();
    panel->PushHistory();

    // A click on the height label is the label's own, not the bar's.
    panel->lbHoogteTaalkaart()->show();
    QTest::mouseClick(panel->lbHoogteTaalkaart(), Qt::LeftButton);
    QCOMPARE(panel->CardFileName(), a);

    QTest::mouseClick(panel->HomeArea(), Qt::LeftButton, {}, QPoint(panel->HomeArea()->width() / 2 + 40, 5));
    QCOMPARE(panel->CardFileName(), TCardPanel::HomeCardPath());
    QCOMPARE(panel->CardLinkedToText(), TCardPanel::HomeCardPath());
    QVERIFY(panel->TabPageFileName().isEmpty());
    // The tab row stays visible although the name of the tab page is now empty. Whoever asks what
    // is shown cannot go by the row alone.
    QVERIFY(panel->TabsVisible());
    // Unlike btHomeWordBank, which clears the history, a click on the bar keeps it, so the user
    // can still go back.
    QCOMPARE(panel->History().Count(), 1);
    // Leaving now remembers the home card, not an empty tab page name.
    panel->TruncateHistory();
    panel->PushHistory();
    QCOMPARE(panel->History().Entries().last(), TCardPanel::HomeCardPath());
}

void TestCardPanel::pictureFolderKeys()
{
    inst->makeDir("plaatjes/dieren");
    inst->makeDir("plaatjes/auto");
    // Must be listening before the card is loaded, as the signal is sent during LoadCard.
    QSignalSpy spy(panel.get(), &TCardPanel::pictureFolderRequested);
    const QString p = card("taalkaarten/p.tk", {"[algemeen]", "plaatjes bladeren in map=plaatjes\\dieren",
                                                "plaatjes invoegen uit map=Plaatjes\\Auto"});
    panel->LoadCard(p);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(QFileInfo(spy.first().first().toString()).canonicalFilePath(),
             QFileInfo(inst->path("plaatjes/dieren")).canonicalFilePath());
    QCOMPARE(panel->PictureFolder(), spy.first().first().toString());
    QCOMPARE(QFileInfo(panel->AutoPictureFolder()).canonicalFilePath(),
             QFileInfo(inst->path("plaatjes/auto")).canonicalFilePath());

    // Folders that are missing: nothing shown, the automatic folder is kept.
    const QString q = card("taalkaarten/q.tk", {"[algemeen]", "plaatjes bladeren in map=plaatjes\\weg",
                                                "plaatjes invoegen uit map=plaatjes\\weg",
                                                "niet ieder woord uitspreken deze kaart=true"});
    const QString kept = panel->AutoPictureFolder();
    panel->LoadCard(q);
    // The count is still the one from the first card: a folder that does not exist is not
    // requested.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(panel->AutoPictureFolder(), kept);
    // Card q only has the key for words, so the setting for sentences must stay off; the two are
    // read apart.
    QVERIFY(panel->CardNoWordSpeech());
    QVERIFY(!panel->CardNoSentenceSpeech());
}

void TestCardPanel::tipsOpenTheManual()
{
    panel->lbTipsClick();
    // The panel does not open the manual itself but asks the host, naming the page and the place
    // on it.
    QCOMPARE(host->help, QStringList{"leerkrachten#kaarten"});
}

void TestCardPanel::cardBackground_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<QColor>("expected");
    // The default 00FE9E83 taken apart: the last byte 83 is red, 9E is green and FE is blue.
    const QColor lightBlue(0x83, 0x9E, 0xFE);
    QTest::newRow("absent") << QStringList{} << lightBlue;
    QTest::newRow("hexadecimal") << QStringList{"achtergrondkleur=0000FF00"} << QColor(0, 255, 0);
    // A short value is filled up with zeros on the left, so FF means 000000FF, which is red.
    QTest::newRow("short hexadecimal") << QStringList{"achtergrondkleur=FF"} << QColor(255, 0, 0);
    QTest::newRow("a name is not read") << QStringList{"achtergrondkleur=clRed"} << lightBlue;
    QTest::newRow("not a colour") << QStringList{"achtergrondkleur=blauwig"} << lightBlue;
    // When a card has both, the picture covers the colour: blue is expected, not the green.
    QTest::newRow("picture") << QStringList{"achtergrondkleur=0000FF00", "achtergrond taalkaart=achtergrond\\bg.bmp"}
                             << QColor(0, 0, 255);
    QTest::newRow("missing picture") << QStringList{"achtergrondkleur=0000FF00", "achtergrond taalkaart=weg.bmp"}
                                     << QColor(0, 255, 0);
    QTest::newRow("not a picture") << QStringList{"achtergrondkleur=0000FF00", "achtergrond taalkaart=woorden.txt"}
                                   << QColor(0, 255, 0);
}

void TestCardPanel::cardBackground()
{
    QFETCH(QStringList, general);
    QFETCH(QColor, expected);
    inst->writePicture("achtergrond/bg.bmp", 8, 8, 0x0000ff);
    // A card with a picture shown first: the next card must not keep it.
    card("taalkaarten/voor.tk", {"[algemeen]", "achtergrond taalkaart=achtergrond\\bg.bmp"});
    panel->LoadCard(inst->path("taalkaarten/voor.tk"));
    QVERIFY(panel->LoadCard(card("taalkaarten/bg.tk", QStringList{"[algemeen]"} + general)));
    const QImage img = panel->pnWordBanksBottom()->grab().toImage();
    // The picture is only 8 by 8 pixels and both points lie outside its first 8 pixels, so a blue
    // result also shows that it covers more than its own size.
    QCOMPARE(img.pixelColor(300, 60), expected);
    QCOMPARE(img.pixelColor(10, 10), expected);
}

void TestCardPanel::cellEventsReachPanel()
{
    panel->LoadCard(card("taalkaarten/k.tk", {"[algemeen]", "[cel 1]", "x=10", "y=10", "w=80", "h=40"}));
    TWordBankCell *cell = panel->FirstCell();
    QVERIFY(cell);
    QSignalSpy clicked(panel.get(), &TCardPanel::cellClicked);
    QSignalSpy down(panel.get(), &TCardPanel::cellMouseDown);
    QSignalSpy up(panel.get(), &TCardPanel::cellMouseUp);
    // One click has to arrive as one press, one release and one click signal, with the button, the
    // Shift key and the position in the cell passed on unchanged.
    QTest::mouseClick(cell, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 15));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().value<TWordBankCell *>(), cell);
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.first().at(1).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(down.first().at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(down.first().at(3).toInt(), 20);
    QCOMPARE(up.count(), 1);
    // After the card is cleared its cells no longer report.
    panel->ClearCard();
    // The pointer dates from before the clearing, so this check also needs the cell object to
    // outlast that call. What has ended is its connection with the panel.
    QTest::mouseClick(cell, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestCardPanel::openButtonUsesPicker()
{
    const QString a = card("taalkaarten/dieren/a.tk", {"[algemeen]"});
    const QString b = card("taalkaarten/b.tk", {"[algemeen]", "[cel 1]"});
    panel->LoadCard(a);
    // The edit is only in memory and is not saved here, so finding it in the file later shows that
    // the open button wrote it.
    panel->CardFile().WriteString("algemeen", "titel", "gewijzigd");
    host->pickedCard = b;
    panel->btOpenTaalkaartClick();
    QCOMPARE(panel->CardFileName(), b);
    QCOMPARE(panel->LastOpenedCard(), b);
    QCOMPARE(panel->CardLinkedToText(), b);
    // The card file was written before the picker opened.
    QStringList written;
    QVERIFY(cp1252::readLines(a, written));
    QVERIFY(written.contains("titel=gewijzigd"));

    // Cancelled: nothing changes.
    host->pickedCard.clear();
    panel->btOpenTaalkaartClick();
    QCOMPARE(panel->CardFileName(), b);
    // The first time the picker starts in the library itself, although a lies in its folder
    // "dieren". The second time it starts in the folder of the card chosen last, which here is the
    // library again.
    QCOMPARE(host->pickerStarts, (QStringList{inst->path("taalkaarten"), QFileInfo(b).absolutePath()}));
}

void TestCardPanel::plainFileChoiceStaysInLibrary()
{
    const QString b = card("taalkaarten/thema/b.tk", {"[algemeen]", "[cel 1]"});
    card("elders/c.tk", {"[algemeen]"});
    QStringList dirs;
    // Makes the host use an ordinary file dialog with the panel as parent, which is why it can be
    // found below as a child of the panel.
    host->plainPickerParent = panel.get();
    QTimer t;
    t.setInterval(10);
    // The dialog's file list fills in the background: keep choosing the
    // card until the dialog has taken it.
    connect(&t, &QTimer::timeout, this, [&] {
        // A file the dialog has not listed yet makes it warn; close the
        // warning and choose again.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->accept();
            return;
        }
        auto *dlg = panel->findChild<QFileDialog *>();
        if (!dlg || !dlg->isVisible())
            return;
        // Runs only on the first pass that finds the dialog open; later passes just choose the
        // card again.
        if (dirs.isEmpty()) {
            dirs << QFileInfo(dlg->directory().absolutePath()).canonicalFilePath();
            // Going to a folder outside the library sends the choice back to it.
            dlg->setDirectory(inst->path("elders"));
            // Setting the folder from code does not send this signal, so it is sent by hand, as if
            // the user had opened the folder.
            Q_EMIT dlg->directoryEntered(inst->path("elders"));
            dirs << QFileInfo(dlg->directory().absolutePath()).canonicalFilePath();
        }
        dlg->selectFile(b);
        // selectFile leaves the name field alone while it has the focus.
        if (dlg->selectedFiles().isEmpty())
            if (auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(b).fileName());
        // Queued, so that the dialog closes after this function has returned, and called by name
        // because accept is not public in QFileDialog.
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    // Started before the click, because the click does not return until the dialog is closed; from
    // then on only the timer can work the dialog.
    t.start();
    panel->btOpenTaalkaartClick();
    t.stop();
    const QString library = QFileInfo(inst->path("taalkaarten")).canonicalFilePath();
    // Both are the library: the folder in which the dialog opened and the one it returned to after
    // "elders".
    QCOMPARE(dirs, (QStringList{library, library}));
    QCOMPARE(panel->CardFileName(), b);
    QCOMPARE(panel->Cells().size(), 1);
}

void TestCardPanel::editingHelpers()
{
    const QString p = card("taalkaarten/test/e.tk", {"[algemeen]", "[cel 1]", "x=10", "y=10", "w=100", "h=40",
                                                     "[cel 4]", "tekst=vier", "x=200", "y=10", "w=100", "h=40"});
    QVERIFY(panel->LoadCard(p));
    TWordBankCell *four = panel->CellByNumber(4);
    QVERIFY(four);
    QVERIFY(!panel->CellByNumber(2));
    // A right press on a cell is the cell's own: the card area's menu does
    // not open too.
    QCOMPARE(four->contextMenuPolicy(), Qt::PreventContextMenu);
    panel->SetCurrentCell(four);
    // Deleting the current cell must also clear CurrentCell() and remove the section from the card
    // file in memory. The highest number drops from 4 to 1, so a new cell would become 2.
    panel->DeleteCell(four);
    QVERIFY(!panel->CurrentCell());
    QVERIFY(!panel->CardFile().SectionExists("cel 4"));
    QCOMPARE(panel->HighestCellNumber(), 1);
    QCOMPARE(panel->Cells().size(), 1);

    // Rebuilt from the file as it is now.
    panel->CardFile().WriteString("cel 3", "tekst", "drie");
    panel->RebuildCells();
    // Cells 1 and 3. Counting in the card area shows that the old cell 1 was removed and does not
    // lie under the new one.
    QCOMPARE(shownCells().size(), 2);
    QCOMPARE(panel->CellByNumber(3)->CellText(), QString("drie"));
    QVERIFY(!panel->CurrentCell());

    // The rubber band reports only while it is switched on.
    TCardArea *area = panel->pnWordBanksBottom();
    QSignalSpy bands(area, &TCardArea::rubberBandSelected);
    auto drag = [area] {
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(300, 100));
        // The move is built by hand so that it reports the left button as held down, with an exact
        // position in the area.
        QMouseEvent move(QEvent::MouseMove, QPoint(340, 150), area->mapToGlobal(QPoint(340, 150)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(340, 150));
    };
    drag();
    QCOMPARE(bands.size(), 0);
    area->SetRubberBandEnabled(true);
    drag();
    QCOMPARE(bands.size(), 1);
    // A QRect made from two points includes both, so this one is 41 by 51 pixels; the part outside
    // the area is cut off.
    QCOMPARE(bands.first().first().toRect(), QRect(QPoint(300, 100), QPoint(340, 150)).intersected(area->rect()));
    // Releasing the button ends the band, so nothing of it may stay behind in the area.
    QVERIFY(area->RubberBandRect().isEmpty());
}

void TestCardPanel::unwritableCardKeptOnTabChange()
{
    TestMessages messages;
    const QString a = card("taalkaarten/a.tk", {"[algemeen]", "[cel 1]", "tekst=een"});
    card("taalkaarten/b.tk", {"[algemeen]", "[cel 1]", "tekst=twee"});
    const QString tb = card("taalkaarten/t.tb", {"[tabs]", "1=001|Een|taalkaarten\\a.tk|00C08000",
                                                 "2=002|Twee|taalkaarten\\b.tk|00C08000"});
    panel->OpenCardOrTabPage(tb);
    QCOMPARE(panel->CardFileName(), a);
    host->editMode = true;
    panel->SetCurrentCell(panel->FirstCell());
    panel->CardFile().WriteString("cel 1", "tekst", "veranderd");
    // A folder in place of the file makes the save that comes with the tab change fail.
    QVERIFY(QFile::remove(a));
    QVERIFY(QDir().mkpath(a));
    // No: the first tab stays chosen with the edit on the screen.
    messages.answers = {TAskAnswer::No};
    panel->nbTabPage()->setCurrentIndex(1);
    QCOMPARE(messages.log.size(), 1);
    QVERIFY(messages.log.first().contains("niet opgeslagen"));
    // The tab row had already moved to the second tab and must be put back, or the chosen tab
    // would not match the card that stayed.
    QCOMPARE(panel->nbTabPage()->currentIndex(), 0);
    QCOMPARE(panel->CardFileName(), a);
    QCOMPARE(panel->FirstCell()->Tag(), 1);
    QCOMPARE(panel->CardFile().ReadString("cel 1", "tekst", ""), QString("veranderd"));
    // Yes: the other tab's card, the edit given up.
    messages.answers = {TAskAnswer::Yes};
    panel->nbTabPage()->setCurrentIndex(1);
    QVERIFY(panel->CardFileName().endsWith("b.tk"));
    // The question took the place of the error message, so the user is not told the same thing
    // twice.
    QVERIFY(host->errors().isEmpty());
}

void TestCardPanel::screenshot()
{
    // Renders a card with a tab page for looking at; TAVENO_SHOTS names the folder.
    const QString dir = qEnvironmentVariable("TAVENO_SHOTS");
    if (dir.isEmpty())
        QSKIP("TAVENO_SHOTS not set");
    QImage pic(60, 50, QImage::Format_RGB32);
    pic.fill(Qt::white);
    {
        QPainter p(&pic);
        p.setBrush(QColor(0x30, 0xa0, 0x30));
        p.drawEllipse(5, 5, 50, 40);
    }
    inst->makeDir("plaatjes");
    QVERIFY(pic.save(inst->path("plaatjes/kat.jpg"), "JPG"));
    card("taalkaarten/dieren.tk",
         {"[algemeen]", "achtergrondkleur=00D0F0FF", "[cel 1]", "tekst=de [hond]", "x=16", "y=16", "w=120", "h=48",
          "[cel 2]", "tekst=kat", "plaatje=plaatjes\\kat.jpg", "uitlijnen tekst=8", "x=150", "y=16", "w=100",
          "h=80", "cel aanpassen=false", "achtergrond cel=clYellow", "lijnstijl=6", "[cel 3]", "tekst=rood",
          "uitlijnen tekst=5", "x=280", "y=16", "w=120", "h=48", "lijnkleur=000000FF", "lijndikte=3"});
    const QString tb = card("taalkaarten/thema.tb", {"[tabs]", "1=001|Dieren|taalkaarten\\dieren.tk|00C08000",
                                                     "2=002|Kleuren|taalkaarten\\kleuren.tk|000080FF"});
    panel->resize(760, 260);
    panel->OpenCardOrTabPage(tb);
    // These parts are shown by hand so that they appear in the picture.
    for (QWidget *w : {static_cast<QWidget *>(panel->lbHoogteTaalkaart()), static_cast<QWidget *>(panel->lbTips()),
                       panel->bvTips(), static_cast<QWidget *>(panel->sbIncWordBankHeight()),
                       static_cast<QWidget *>(panel->sbDecWordBankHeight())})
        w->show();
    // Without waiting, the picture would catch the panel halfway through its slide.
    QTRY_VERIFY(!panel->Sliding());
    QVERIFY(panel->grab().save(dir + "/cardpanel.png"));
    panel->lbHideCardClick();
    QTRY_VERIFY(!panel->Sliding());
    QVERIFY(panel->grab().save(dir + "/cardpanel-hidden.png"));
}

// Widgets need a QApplication, which this macro creates; the macro without a user interface would
// not be enough here.
QTEST_MAIN(TestCardPanel)
#include "tst_cardpanel.moc"
