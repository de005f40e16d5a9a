// Card links and cell clicks in quick succession, through the real card
// panel, cell actions and cells: clicks that pile up before their posted
// activations run, clicks queued while a card is being replaced, cells
// deleted while their click is still queued, back and forward in between,
// and a message window (a nested event loop) in the middle of an activation.
// Best run in the sanitizer build, where a freed cell that is still used is
// reported at once.
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "cards/tabbar.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/editor.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcellhost.h"
#include "support/testcardhost.h"
#include "support/speechrecorder.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A message window: its event loop runs what is queued, and whatever that
// queues in turn, until the pupil presses OK a moment later. The moment is
// part of the scenario; nothing waits on it.
void nestedEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestCellStress : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    TSession session;
    std::unique_ptr<TTestCardHost> host;
    std::unique_ptr<TCardPanel> panel;
    std::unique_ptr<TEditor> editor;
    TSpeechRecorder speech;
    std::unique_ptr<TCellActions> actions;
    // The sounds played, by file name; other host calls are not kept.
    QStringList sounds;
    class SoundHost : public TestCellActionsHost
    {
    public:
        explicit SoundHost(QStringList *sounds)
            : TestCellActionsHost(nullptr)
            , m_sounds(sounds)
        {
        }
        void PlaySound(const QString &path) override { *m_sounds << QFileInfo(path).fileName(); }

    private:
        QStringList *m_sounds;
    };
    std::unique_ptr<SoundHost> cellHost;
    std::unique_ptr<TestMessages> messages;
    QStringList spoken;
    bool modalOnSpeech = false; // SpeakNext shows a message window
    int activations = 0;

    QString start() const { return inst->path("taalkaarten/test/start.tk"); }
    QString theme() const { return inst->path("taalkaarten/test/thema.tk"); }

    TWordBankCell *cell(int tag) const
    {
        for (TWordBankCell *c : panel->Cells())
            if (c->Tag() == tag)
                return c;
        return nullptr;
    }
    QString shownCard() const { return QFileInfo(panel->CardFileName()).fileName(); }

    // Runs every posted activation and frees the cells taken off, as the
    // main event loop does between two mouse events.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A pupil's click on the cell with that number of the shown card, with
    // nothing run from the event queue in between.
    void click(int tag)
    {
        TWordBankCell *c = cell(tag);
        QVERIFY2(c, qPrintable(QStringLiteral("no cell %1 on %2").arg(tag).arg(shownCard())));
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, 10));
    }
    // The current cell and every listed cell are on the card area of the
    // card shown.
    bool consistent() const
    {
        QWidget *area = panel->pnWordBanksBottom();
        if (TWordBankCell *c = panel->CurrentCell(); c && c->parentWidget() != area)
            return false;
        const QList<TWordBankCell *> cells = panel->Cells();
        return std::all_of(cells.cbegin(), cells.cend(), [area](TWordBankCell *c) { return c->parentWidget() == area; });
    }

private Q_SLOTS:
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        QVERIFY(inst->isValid());
        inst->writePicture("plaatjes/kat.bmp", 40, 30, 0x00ff00);
        inst->writePicture("plaatjes/maan.bmp", 40, 30, 0xffff00);
        inst->writePicture("plaatjes/thema.jpg", 600, 200, 0x203060);
        // The start card: a link to the themed card, and two cells that
        // write (one speaks and inserts its picture as well).
        inst->writeText("taalkaarten/test/start.tk",
                        {"[algemeen]", "[cel 1]", "tekst=thema", "x=0", "y=0", "geluid=start.wav",
                         "openen taalkaart=taalkaarten\\test\\thema.tk", "[cel 2]", "tekst=kat", "x=130", "y=0",
                         "invoegen cursor=true", "tekst uitspreken=true", "plaatje=plaatjes\\kat.bmp",
                         "[cel 3]", "tekst=hond", "x=260", "y=0", "invoegen cursor=true", "[cel 4]",
                         "tekst=tabs", "x=390", "y=0", "openen taalkaart=taalkaarten\\test\\thema.tb"});
        inst->writeText("taalkaarten/test/thema.tb",
                        {"[tabs]", "1=001|Maan|taalkaarten\\test\\thema.tk|00C08000",
                         "2=002|Start|taalkaarten\\test\\start.tk|000080FF", "3=003|Weg|taalkaarten\\test\\weg.tk"});
        // The themed card: a background picture, transparent cells with
        // pictures, a cell that writes, speaks and leads back to the start
        // card, a back button cell and a link to the start card.
        inst->writeText("taalkaarten/test/thema.tk",
                        {"[algemeen]", "achtergrond taalkaart=plaatjes\\thema.jpg", "[cel 1]", "tekst=maan",
                         "x=0", "y=0", "achtergrond doorzichtig=true", "plaatje=plaatjes\\maan.bmp",
                         "invoegen cursor=true", "tekst uitspreken=true",
                         "openen taalkaart=taalkaarten\\test\\start.tk", "[cel 2]", "tekst=terug", "x=130", "y=0",
                         "linker muisknop=5", "[cel 3]", "tekst=start", "x=260", "y=0",
                         "openen taalkaart=taalkaarten\\test\\start.tk", "[cel 4]", "tekst=zon", "x=390", "y=0",
                         "plaatje=plaatjes\\kat.bmp", "achtergrond doorzichtig=true", "invoegen cursor=true"});
        host = std::make_unique<TTestCardHost>();
        host->fullHeight = 300;
        host->maxHeight = 400;
        panel = std::make_unique<TCardPanel>(*host, session);
        panel->resize(800, 209);
        editor = std::make_unique<TEditor>();
        TPupilSettings settings;
        settings.SpeakEveryWord = true;
        session.SetSettings(settings);
        messages = std::make_unique<TestMessages>();
        sounds.clear();
        cellHost = std::make_unique<SoundHost>(&sounds);
        actions = std::make_unique<TCellActions>(panel.get(), editor.get(), &session, *cellHost, speech);
        spoken.clear();
        modalOnSpeech = false;
        activations = 0;
        speech.OnAdd = [this](const QString &e) { spoken << e; };
        speech.OnSpeakNext = [this] {
            if (modalOnSpeech)
                nestedEventLoop();
        };
        actions->Attach(true);
        connect(actions.get(), &TCellActions::CellActivated, this, [this] { ++activations; });
        QVERIFY(panel->LoadCard(start()));
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    }
    void cleanup()
    {
        actions.reset();
        cellHost.reset();
        messages.reset();
        editor.reset();
        panel.reset();
        host.reset();
        inst.reset();
        settle();
    }

    // Clicks on cells of the card being left, given before the link's
    // activation has run, act on nothing of the card that replaces it.
    void clicksOnTheCardBeingReplaced()
    {
        click(1); // to the themed card
        click(2); // "kat" on the start card, still shown
        click(3); // "hond"
        settle();
        QVERIFY(consistent());
        // The link was followed; "kat" and "hond" had left with their card
        // and neither they nor a cell of the themed card acted.
        QCOMPARE(shownCard(), QString("thema.tk"));
        QCOMPARE(editor->toPlainText(), QString());
        QVERIFY(panel->History().CanGoBack());

        // Two cells of one card clicked before either activation ran: each
        // acts on its own cell, in order.
        QVERIFY(panel->LoadCard(start()));
        click(3);
        click(2);
        settle();
        QCOMPARE(editor->toPlainText().left(9), QString("hond kat "));
    }

    // A click queued while LoadCard replaces the card (a message window
    // inside the load runs it) finds its cell gone or going.
    void clickQueuedWhileTheCardIsReplaced()
    {
        host->duringLoad = [this] {
            actions->ClickCell(cell(2));
            nestedEventLoop();
        };
        click(1);
        settle();
        QVERIFY(consistent());
        QCOMPARE(shownCard(), QString("thema.tk"));
        QVERIFY2(!editor->toPlainText().contains("maan"), qPrintable(editor->toPlainText()));
    }

    // The cell is deleted while its click is still in the queue.
    void cellDeletedWhileItsClickIsQueued()
    {
        click(3);
        delete cell(3);
        settle();
        QVERIFY(consistent());
        QCOMPARE(editor->toPlainText(), QString());
        // And a click whose card was replaced and freed before it ran.
        click(2);
        QVERIFY(panel->LoadCard(theme()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        QVERIFY(consistent());
        QCOMPARE(editor->toPlainText(), QString());
        QCOMPARE(shownCard(), QString("thema.tk"));
    }

    // Two clicks on a cell that writes, speaks (a message window comes up
    // while it speaks) and leads to another card: the second activation
    // runs inside the first and replaces the card under it. The first
    // goes on with its own cell's steps, never with the new card's.
    void cardReplacedDuringAnActivation()
    {
        QVERIFY(panel->LoadCard(theme()));
        modalOnSpeech = true;
        QEventLoop main; // as in the program, from its main event loop
        QTimer::singleShot(0, this, [this] {
            click(1);
            click(1);
        });
        // Both activations end: the first, inside which the second ran, last.
        connect(actions.get(), &TCellActions::CellActivated, &main, [&] {
            if (activations == 2)
                main.quit();
        });
        QTimer::singleShot(30000, &main, &QEventLoop::quit); // a hung activation
        main.exec();
        QCOMPARE(activations, 2);
        settle();
        QVERIFY(consistent());
        QCOMPARE(shownCard(), QString("start.tk"));
        QVERIFY(editor->toPlainText().startsWith("maan "));
        // Cell 1 of the start card has a sound; cell 1 of the themed card has none.
        QCOMPARE(sounds, QStringList());
    }

    // Back and forward between clicks that are still queued.
    void backAndForwardBetweenQueuedClicks()
    {
        click(1);
        settle();
        QCOMPARE(shownCard(), QString("thema.tk"));
        click(4);
        panel->btPreviousClick();
        click(2);
        panel->btNextClick();
        settle();
        QVERIFY(consistent());
        QCOMPARE(shownCard(), QString("thema.tk"));
        click(2); // the back button cell
        click(4);
        settle();
        QVERIFY(consistent());
    }

    // Many rounds of links, clicks, queued clicks, deletions, back and
    // forward in a fixed pseudo-random order.
    void randomRounds()
    {
        QRandomGenerator rnd(20261213);
        for (int round = 0; round < 400; ++round) {
            const QList<TWordBankCell *> cells = panel->Cells();
            QVERIFY(!cells.isEmpty());
            TWordBankCell *target = cells.at(rnd.bounded(int(cells.size())));
            modalOnSpeech = rnd.bounded(4) == 0;
            switch (rnd.bounded(11)) {
            case 0:
            case 1:
            case 2:
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
                break;
            case 3:
                actions->ClickCell(target);
                break;
            case 4:
                host->duringLoad = [this, target] {
                    actions->ClickCell(target);
                    nestedEventLoop();
                };
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
                break;
            case 5:
                panel->btPreviousClick();
                break;
            case 6:
                panel->btNextClick();
                break;
            case 7:
                actions->ClickCell(target);
                delete target;
                break;
            case 8:
                if (panel->TabsVisible())
                    panel->nbTabPage()->setCurrentIndex(rnd.bounded(panel->nbTabPage()->count() + 1));
                break;
            case 9: {
                // The card is replaced between the press and the release.
                QPointer<TWordBankCell> pressed(target);
                QTest::mousePress(target, Qt::LeftButton, {}, QPoint(10, 10));
                settle();
                if (pressed)
                    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(10, 10));
                break;
            }
            default:
                settle();
                break;
            }
            host->duringLoad = nullptr;
            if (panel->Cells().isEmpty())
                QVERIFY(panel->LoadCard(rnd.bounded(2) ? start() : theme()));
            QVERIFY(consistent());
        }
        settle();
        QVERIFY(consistent());
        QVERIFY(activations > 0);
        QVERIFY(host->errors().isEmpty());
    }
};

QTEST_MAIN(TestCellStress)
#include "tst_cellstress.moc"
