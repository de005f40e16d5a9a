/*
 * Runs TCellActions on a real card panel, editor and session, while speech, sound, web and window
 * steps mostly go to recorders, and checks what a cell does when it is clicked. A test writes a
 * card as lines of text, loads it, makes a cell current and triggers it. The outcome is then read
 * from the editor text and from one shared list of calls. Cell host, messages, speech and panel
 * signals all append to that list, so one comparison also checks the order between them. Tests
 * that need another host or a word completion build their own TCellActions on the same panel and
 * editor.
 */
#include "core/session.h"
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "cards/wordbankcell.h"
#include "platform/editor.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcellhost.h"
#include "support/testcardhost.h"
#include "support/speechrecorder.h"
#include "writing/wordcompletion.h"

#include <QMediaDevices>
#include <QAudioDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTextBlock>
#include <QTextFragment>
#include <QToolButton>
#include <QtTest>

namespace {

// An inline picture takes one character in a text document, and toPlainText returns it as this
// one. Expected texts can therefore show where a picture stands: Obj + " " is a picture followed
// by a space.
const QString Obj = QString(QChar(QChar::ObjectReplacementCharacter));

// The cell host of the tests; opening a text may also show another card.
class CellHost : public TestCellActionsHost
{
public:
    using TestCellActionsHost::TestCellActionsHost;
    // Borrowed, not owned. It is used without a check as soon as cardShownByText is filled, so
    // init sets it right after construction.
    TCardPanel *panel = nullptr;
    // When empty, the base class records the opening as "opentext ...". When it holds a path, that
    // card is loaded instead and the base class is not called, so no "opentext" entry appears.
    QString cardShownByText;
    void OpenTextWithCard(const QString &path) override
    {
        if (!cardShownByText.isEmpty())
            panel->LoadCard(cardShownByText);
        else
            TestCellActionsHost::OpenTextWithCard(path);
    }
};

// Errors of the activation go into the list of calls, in order.
class CallMessages : public TestMessages
{
public:
    // The object is handed to nobody: constructing it is enough to make it receive the messages.
    // The list is kept by address and must outlive the object.
    explicit CallMessages(QStringList *calls)
        : m_calls(calls)
    {
    }
    void Error(const QString &text) override { *m_calls << "error " + text; }

private:
    QStringList *m_calls;
};

} // namespace

// QtTest runs the private slots as tests, with init before and cleanup after each test and each
// data row. The helpers stand above the slots section so that they are not run as tests
// themselves.
class TestCellActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    // One session serves the whole run, and TCellActions keeps its address. init puts back teacher
    // mode and settings, but does not itself set the pupil or the automatic picture folder.
    TSession session;
    std::unique_ptr<TTestCardHost> host;
    std::unique_ptr<TCardPanel> panel;
    std::unique_ptr<TEditor> editor;
    TSpeechRecorder speech;
    TSpeechRecorder quiet; // for actions whose speech no test looks at
    std::unique_ptr<TCellActions> actions;
    // Recorders hold the address of this list and the lambdas reach it through this, so it is
    // emptied between tests and never replaced.
    QStringList calls; // everything the activation asked for, in order
    std::unique_ptr<CellHost> cellHost;
    std::unique_ptr<CallMessages> messages;

    // Loads a card with the given lines (after "[algemeen]") and makes the
    // cell with the given number current.
    void loadCard(const QStringList &lines, int current = 1)
    {
        // The name is the same for each load, so a second call in one test overwrites the first
        // card. Tests recognise this card by "kaart.tk".
        inst->writeText("taalkaarten/test/kaart.tk", QStringList{"[algemeen]"} + lines);
        QVERIFY(panel->LoadCard(inst->path("taalkaarten/test/kaart.tk")));
        // The cells are made anew by the loading, so they are looked up by number here. A number
        // that no cell has leaves the panel's own choice of current cell.
        for (TWordBankCell *c : panel->Cells())
            if (c->Tag() == current)
                panel->SetCurrentCell(c);
        // Loading reports "card kaart.tk" through cardLoaded. Clearing comes last, so that
        // expected lists begin with the activation itself.
        calls.clear();
    }
    // Gives nullptr for a number the card lacks. The callers use the result at once, so they must
    // ask for a cell they wrote. Pointers do not survive another LoadCard; ask again after it.
    TWordBankCell *cell(int tag) const
    {
        for (TWordBankCell *c : panel->Cells())
            if (c->Tag() == tag)
                return c;
        return nullptr;
    }

    void makeActions(TWordCompletion *completion = nullptr)
    {
        // The old object goes first, because a plain assignment would build the new one while the
        // old one still hangs on the same panel and editor.
        actions.reset();
        actions = std::make_unique<TCellActions>(panel.get(), editor.get(), &session, *cellHost, speech, completion);
    }

private slots:
    // Builds from the bottom up: the panel takes the host by reference, and the actions take
    // panel, editor and cell host. Changing the order would hand out null pointers or dereference
    // an empty unique_ptr.
    void init()
    {
        inst = std::make_unique<TestInstallation>();
        // The size matters: pictureAtItsPixelSize expects these 20 by 10 pixels back from the
        // editor.
        inst->writePicture("plaatjes/kat.bmp", 20, 10);
        // The target of the links in the tests. Some tests overwrite it with a card that has
        // actions of its own.
        inst->writeText("taalkaarten/test/ander.tk", {"[algemeen]", "[cel 1]", "tekst=ander"});
        inst->writeText("taalkaarten/test/tabs.tb", {"[tabs]"});
        host = std::make_unique<TTestCardHost>();
        host->fullHeight = 300;
        host->maxHeight = 400;
        panel = std::make_unique<TCardPanel>(*host, session);
        panel->resize(800, 209);
        editor = std::make_unique<TEditor>();
        speech.OnAdd = [this](const QString &e) { calls << "say " + e; };
        speech.OnSpeakNext = [this] { calls << "next"; };
        speech.OnQueueWordsSeparately = [this](const QString &t) { calls << "words " + t; };
        messages = std::make_unique<CallMessages>(&calls);
        cellHost = std::make_unique<CellHost>(&calls);
        cellHost->panel = panel.get();
        // Makes the question before the pupil's text is replaced show up as "ask", so that rows
        // can check that it comes before "newtext" or "opentextbutton".
        cellHost->recordAsk = true;
        makeActions();
        session.SetTeacherMode(false);
        session.SetSettings(TPupilSettings::NewRecord());
        // Only the last part of the path is recorded, because the full path depends on where the
        // installation stands. The connections end with the panel, which is new for each test.
        connect(panel.get(), &TCardPanel::pictureFolderRequested, this,
                [this](const QString &p) { calls << "folder " + QFileInfo(p).fileName(); });
        connect(panel.get(), &TCardPanel::cardLoaded, this,
                [this](const QString &p) { calls << "card " + QFileInfo(p).fileName(); });
        // The list outlives a test, so this removes both what the previous test left and what the
        // set-up caused.
        calls.clear();
    }
    void cleanup()
    {
        // Users go before what they use: the actions refer to panel, editor and cell host, and the
        // panel refers to its host.
        actions.reset();
        cellHost.reset();
        messages.reset();
        editor.reset();
        panel.reset();
        host.reset();
        inst.reset();
    }

    // Each row gives the lines of cell 1, whether the pupil hears every word, the editor text
    // afterwards and the full list of calls. An empty list means that nothing at all may be asked
    // for.
    void activate_data()
    {
        QTest::addColumn<QStringList>("cell");
        QTest::addColumn<bool>("everyWord");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text with its space, not spoken")
            << QStringList{"tekst=kat", "invoegen cursor=true"} << false << "kat " << QStringList();
        // The space and the new line are separate options. Here the space is switched off and the
        // line break is on, which gives "kat\n"; a later row with both on gives a space and then
        // the break.
        QTest::newRow("new line instead of space")
            << QStringList{"tekst=kat", "invoegen cursor=true", "nieuwe regel na woord=true",
                           "extra spatie na woord=false"}
            << false << "kat\n" << QStringList();
        // The alternative text replaces the cell text in the editor as well as in the speech.
        // "say" only queues the text; "next" asks the speech to go on with the queue.
        QTest::newRow("alternative text inserted and spoken")
            << QStringList{"tekst=kat", "alternatieve tekst=de kat", "invoegen cursor=true", "tekst uitspreken=true"}
            << false << "de kat " << QStringList{"say nomarking:de kat", "next"};
        QTest::newRow("line break marker") << QStringList{"tekst=een@13twee", "invoegen cursor=true"} << false
                                           << "een\ntwee " << QStringList();
        // Without "invoegen cursor" the text is spoken but not inserted, so the editor stays
        // empty.
        QTest::newRow("spoken word by word")
            << QStringList{"tekst=de kat", "tekst uitspreken=true", "als losse woorden uitspreken=true"} << false
            << "" << QStringList{"words de kat", "next"};
        QTest::newRow("picture, pupil hears every word")
            << QStringList{"tekst=kat", "plaatje=plaatjes\\kat.bmp"} << true << Obj + " "
            << QStringList{"say nomarking:kat", "next"};
        // "next" comes even though nothing was queued, because an inserted picture asks for it in
        // any case. With the picture switched off, as in a row below, there is no "next" either.
        QTest::newRow("picture, pupil does not")
            << QStringList{"tekst=kat", "plaatje=plaatjes\\kat.bmp"} << false << Obj + " " << QStringList{"next"};
        // The alternative text is spoken although the pupil does not hear every word, and it is
        // "poes", not the cell text "kat".
        QTest::newRow("picture with alternative text")
            << QStringList{"tekst=kat", "alternatieve tekst=poes", "plaatje=plaatjes\\kat.bmp",
                           "nieuwe regel na plaatje=true"}
            << false << Obj + " \n" << QStringList{"say nomarking:poes", "next"};
        QTest::newRow("picture switched off")
            << QStringList{"tekst=kat", "plaatje=plaatjes\\kat.bmp", "invoegen plaatje vanuit cel=false"} << true
            << "" << QStringList();
        // Two pairs of "say" and "next" are right: the first belongs to the text, the second to
        // the picture, because every word is spoken. The missing film gives an error in its place
        // and the steps after it still run. The link to another card comes last, since it replaces
        // the card whose cell is being carried out.
        QTest::newRow("every step in its order")
            << QStringList{"tekst=kat", "invoegen cursor=true", "tekst uitspreken=true",
                           "plaatje=plaatjes\\kat.bmp", "geluid=geluid\\miauw.wav", "video=films\\weg.avi",
                           "openen sjabloon=teksten\\voorbeeld.rtf", "tekst openen in voorbeeldvenster=true",
                           "hyperlink=www.Kennisnet.nl/Lezen", "openen plaatjesmap=plaatjes",
                           "linker muisknop=4", "openen taalkaart=taalkaarten\\test\\ander.tk"}
            << true << "kat " + Obj + " "
            << QStringList{"say nomarking:kat", "next", "say nomarking:kat", "next", "sound miauw.wav",
                           "error Ik kan het bestand films\\weg.avi niet vinden.", "example voorbeeld.rtf",
                           "web http://www.Kennisnet.nl/Lezen", "folder plaatjes", "newtextbutton", "card ander.tk"};
        // Without the example window option the template replaces the pupil's own text, so the
        // question comes before the new text, the opening and the caption.
        QTest::newRow("template as the pupil's text")
            << QStringList{"openen sjabloon=teksten\\voorbeeld.rtf"} << false << ""
            << QStringList{"ask", "newtext", "opentext voorbeeld.rtf", "caption"};
        QTest::newRow("left button opens a text") << QStringList{"linker muisknop=1"} << false << ""
                                                  << QStringList{"ask", "opentextbutton"};
        QTest::newRow("left button picture folder") << QStringList{"linker muisknop=3"} << false << ""
                                                    << QStringList{"picturemapbutton"};
        // Value 5 means back. A first card has no history, so the back step has nothing to do and
        // the link is followed; linkPushesHistoryAndBackSkipsIt covers the case with history.
        QTest::newRow("back disabled still follows the link")
            << QStringList{"linker muisknop=5", "openen taalkaart=taalkaarten\\test\\ander.tk"} << false << ""
            << QStringList{"card ander.tk"};
        // A tab page without tabs shows the placeholder card.
        QTest::newRow("link to a tab page") << QStringList{"openen taalkaart=taalkaarten\\test\\tabs.tb"} << false
                                            << "" << QStringList{"card naamloos.tk"};
        // Value 9 starts nothing and gives no error. The text stays out too, because the cell does
        // not ask for it to be inserted.
        QTest::newRow("unknown left button value") << QStringList{"linker muisknop=9", "tekst=kat"} << false << ""
                                                   << QStringList();
    }
    void activate()
    {
        QFETCH(QStringList, cell);
        QFETCH(bool, everyWord);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Starts from default settings, so SpeakEveryWord is the only value a row varies.
        TPupilSettings settings;
        settings.SpeakEveryWord = everyWord;
        session.SetSettings(settings);
        loadCard(QStringList{"[cel 1]"} + cell);
        actions->ActivateCell();
        QCOMPARE(calls, expected);
        QCOMPARE(editor->toPlainText(), text);
    }

    // A template that shows its own card must not hand the later steps the
    // cell sections of that card.
    void templateShowingAnotherCard()
    {
        // Both cards have a cell 1 with a link. A step that read its section again after the
        // switch would thus find andere.nl and be caught; with a different cell number it would
        // find nothing.
        inst->writeText("taalkaarten/test/ander.tk", {"[algemeen]", "[cel 1]", "hyperlink=andere.nl"});
        loadCard({"[cel 1]", "openen sjabloon=teksten\\voorbeeld.rtf", "hyperlink=eigen.nl"});
        cellHost->cardShownByText = inst->path("taalkaarten/test/ander.tk");
        actions->ActivateCell();
        // Looks for single entries instead of the whole list, because loading the other card adds
        // its own "card" entry.
        QVERIFY(calls.contains("web http://eigen.nl"));
        QVERIFY(!calls.contains("web http://andere.nl"));
    }

    void exampleWindow()
    {
        inst->writeText("teksten/voorbeeld.rtf", {"{\\rtf1\\ansi Dit is een {\\b voorbeeld}.\\par Tweede regel.}"});
        TExampleForm form;
        QString error;
        // A missing file gives false and a message with the path in it. The form is then used
        // again, so a failed load must leave it fit for the next one.
        QVERIFY(!form.LoadText(inst->path("teksten/geen.rtf"), &error));
        QVERIFY(error.startsWith("Ik kan het bestand \"") && error.endsWith("geen.rtf\" niet vinden."));
        QVERIFY2(form.LoadText(inst->path("teksten/voorbeeld.rtf"), &error), qPrintable(error));
        QCOMPARE(form.windowTitle(), QString("Taveno 3"));
        QCOMPARE(form.Editor->toPlainText(), QString("Dit is een voorbeeld.\nTweede regel."));
        QVERIFY(form.Editor->isReadOnly());
        QCOMPARE(form.Editor->textCursor().position(), 0);
        QCOMPARE(form.btOk->text(), QString("OK"));
        form.show();
        form.btOk->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // Through a cell: shown modally, the pupil's text untouched.
        class ExampleHost : public TestCellActionsHost
        {
        public:
            using TestCellActionsHost::TestCellActionsHost;
            // The two colons are needed: inside the class the plain name finds this one-argument
            // method, which hides the global function.
            void ShowExampleText(const QString &path) override { ::ShowExampleText(nullptr, path); }
        };
        QStringList errors;
        // Takes over from the messages object made in init while it exists, so the errors land in
        // this local list and not in calls.
        CallMessages errorMessages(&errors);
        ExampleHost exampleHost(nullptr);
        actions.reset();
        actions = std::make_unique<TCellActions>(panel.get(), editor.get(), &session, exampleHost, quiet);
        editor->setPlainText("mijn tekst");
        loadCard({"[cel 1]", "openen sjabloon=teksten\\voorbeeld.rtf", "tekst openen in voorbeeldvenster=true",
                  "[cel 2]", "openen sjabloon=teksten\\weg.rtf", "tekst openen in voorbeeldvenster=true"});
        QString shown;
        // ActivateCell does not return until the modal window is closed, so the window has to be
        // read and closed from its own event loop. The timer is set beforehand and fires once that
        // loop runs. If no example form is active, shown stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            if (auto *f = qobject_cast<TExampleForm *>(QApplication::activeModalWidget())) {
                shown = f->Editor->toPlainText();
                f->btOk->click();
            }
        });
        actions->ActivateCell();
        QVERIFY(shown.startsWith("Dit is een voorbeeld."));
        QCOMPARE(editor->toPlainText(), QString("mijn tekst"));
        // The file of cell 2 does not exist, so an error must come instead of a window. No timer
        // is set this time, as there should be no window to close.
        panel->SetCurrentCell(cell(2));
        actions->ActivateCell();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith("error ") && errors[0].contains("weg.rtf"));
    }

    void pictureAtItsPixelSize()
    {
        loadCard({"[cel 1]", "plaatje=plaatjes\\kat.bmp"});
        actions->ActivateCell();
        // The picture is the first thing in the document, so it is the first fragment of the first
        // block. Its size is kept in the character format, as floating point numbers, hence the
        // rounding.
        const QTextFragment frag = editor->document()->begin().begin().fragment();
        QVERIFY(frag.charFormat().isImageFormat());
        QCOMPARE(qRound(frag.charFormat().toImageFormat().width()), 20);
        QCOMPARE(qRound(frag.charFormat().toImageFormat().height()), 10);
    }

    void linkPushesHistoryAndBackSkipsIt()
    {
        loadCard({"[cel 1]", "linker muisknop=5", "openen taalkaart=taalkaarten\\test\\ander.tk"});
        const QString first = panel->CardFileName();
        actions->ActivateCell();
        QVERIFY(panel->CardFileName().endsWith("ander.tk"));
        QVERIFY(panel->btPrevious()->isEnabled());
        // On the linked card a cell with back and a link goes back only.
        inst->writeText("taalkaarten/test/ander.tk",
                        {"[algemeen]", "[cel 1]", "linker muisknop=5", "openen taalkaart=taalkaarten\\test\\tabs.tb"});
        // Loads the changed file over the card that is already open. This must not add a step to
        // the history, because going back has to land on the first card and not on ander.tk again.
        QVERIFY(panel->LoadCard(inst->path("taalkaarten/test/ander.tk")));
        calls.clear();
        actions->ActivateCell();
        QCOMPARE(panel->CardFileName(), first);
        // One entry proves that the link was skipped: following it as well would have added "card
        // naamloos.tk" for the tab page.
        QCOMPARE(calls, QStringList{"card kaart.tk"});
    }

    void stylesOnlyForTheCellText()
    {
        loadCard({"[cel 1]", "tekst=kat", "invoegen cursor=true", "tekenstijl tekst vet=true",
                  "tekenstijl tekst schuin=true"});
        // Set before the activation, to show that the cell adds bold and italic to the pupil's
        // style and that afterwards only the underlining is left.
        editor->setFontUnderline(true); // the pupil's own style stays in force
        actions->ActivateCell();
        QTest::keyClicks(editor.get(), "x");
        QCOMPARE(editor->toPlainText(), QString("kat x"));
        QTextCursor c(editor->document());
        // charFormat gives the format of the character before the cursor. In "kat x" position 2
        // therefore looks at the "a" of the cell text, and position 5 at the "x" typed after it.
        c.setPosition(2);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(c.charFormat().fontItalic());
        QVERIFY(c.charFormat().fontUnderline());
        c.setPosition(5);
        QVERIFY(c.charFormat().fontWeight() != QFont::Bold);
        QVERIFY(!c.charFormat().fontItalic());
        QVERIFY(c.charFormat().fontUnderline());
    }

    void clickRunsAfterTheMouseHandling()
    {
        loadCard({"[cel 1]", "tekst=kat", "invoegen cursor=true", "[cel 2]", "tekst=hond", "invoegen cursor=true",
                  "x=200"});
        // makeActions does not attach. Tests that go through clicks or panel buttons must do so
        // themselves; those that call the actions directly can leave it out.
        actions->Attach();
        QSignalSpy done(actions.get(), &TCellActions::CellActivated);
        actions->ClickCell(cell(2));
        // ClickCell only posts the work. Nothing may have happened when it returns; the activation
        // follows when wait lets the event loop run.
        QCOMPARE(done.count(), 0);
        QCOMPARE(editor->toPlainText(), QString());
        QVERIFY(done.wait());
        QCOMPARE(editor->toPlainText(), QString("hond "));
        // A real click on the cell goes the same way.
        panel->show();
        QTest::mouseClick(cell(1), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(done.wait());
        QCOMPARE(editor->toPlainText(), QString("hond kat "));
    }

    void shiftClickInCardEditMode()
    {
        loadCard({"[cel 1]", "tekst=kat", "invoegen cursor=true", "openen taalkaart=taalkaarten\\test\\ander.tk"});
        // The panel's host and the session each keep their own edit mode, so the test sets both.
        host->editMode = true;
        session.SetTeacherMode(true);
        session.SetCardEditMode(true);
        // Changes the card in memory only. The file on disk gets the hint when the card is left,
        // which is read back further down.
        panel->CardFile().WriteString("cel 1", "hint", "nieuw");
        actions->HandleCellClickMessage(1);
        QVERIFY(panel->CardFileName().endsWith("kaart.tk"));
        QCOMPARE(editor->toPlainText(), QString()); // no actions in card edit mode

        // With shift the link is followed even in card edit mode, but it is the only step that
        // runs: the text "kat" still stays out of the editor.
        cellHost->shift = true;
        actions->HandleCellClickMessage(1);
        QVERIFY(panel->CardFileName().endsWith("ander.tk"));
        QVERIFY(panel->CardLinkedToText().endsWith("ander.tk"));
        TXMemIniFile written(inst->path("taalkaarten/test/kaart.tk"));
        QCOMPARE(written.ReadString("cel 1", "hint", ""), QString("nieuw"));
        QCOMPARE(editor->toPlainText(), QString());
    }

    // Unlike the activation, a right click here ends with "next" in every row, also when there is
    // nothing to say or the button is set to 0.
    void rightClick_data()
    {
        QTest::addColumn<QStringList>("cell");
        QTest::addColumn<QStringList>("expected");
        // The text is passed on as stored: "@13" is not turned into a line break and the
        // alternative text is not used, though the activation does both.
        QTest::newRow("speaks the stored text") << QStringList{"tekst=kat@13poes", "alternatieve tekst=x"}
                                                << QStringList{"say nomarking:kat@13poes", "next"};
        QTest::newRow("word by word") << QStringList{"tekst=de kat", "als losse woorden uitspreken=true"}
                                      << QStringList{"words de kat", "next"};
        QTest::newRow("sound") << QStringList{"tekst=kat", "geluid=miauw.wav", "rechter muisknop=2"}
                               << QStringList{"sound miauw.wav", "next"};
        QTest::newRow("nothing") << QStringList{"tekst=kat", "rechter muisknop=0"} << QStringList{"next"};
        QTest::newRow("empty text") << QStringList{"plaatje=kat.bmp"} << QStringList{"next"};
    }
    void rightClick()
    {
        QFETCH(QStringList, cell);
        QFETCH(QStringList, expected);
        loadCard(QStringList{"[cel 1]"} + cell);
        // The fetched column is also called cell and hides the method, hence this->.
        actions->RightClickCell(this->cell(1));
        QCOMPARE(calls, expected);
    }

    void revealSecretWord()
    {
        // Cells 1 and 2 hold the word in different capitals and must both be revealed. Cell 3 has
        // the word but another rol, cell 4 has the rol but another word; both must keep their "?".
        loadCard({"[cel 1]", "rol=1", "alternatieve tekst=Vis", "tekst=?", "[cel 2]", "rol=1",
                  "alternatieve tekst=vis", "tekst=?", "[cel 3]", "rol=0", "alternatieve tekst=vis", "tekst=?",
                  "[cel 4]", "rol=1", "alternatieve tekst=kat", "tekst=?"});
        actions->RevealSecretWord("");
        actions->RevealSecretWord("viS");
        // The cell shows the word as it was passed in, "viS", and not the spelling stored in the
        // card.
        QCOMPARE(cell(1)->CellText(), QString("viS"));
        QCOMPARE(cell(2)->CellText(), QString("viS"));
        QCOMPARE(cell(3)->CellText(), QString("?"));
        QCOMPARE(cell(4)->CellText(), QString("?"));
        actions->RevealSecretWord("hond"); // a revealed word stays
        QCOMPARE(cell(1)->CellText(), QString("viS"));
    }

    void wordCounterAndButtons()
    {
        TPupilSettings settings;
        settings.SpeakEveryWord = true;
        settings.InsertImages = true;
        session.SetSettings(settings);
        // Completion and actions need each other: the completion takes this host when it is made,
        // and the actions take the completion. The pointer is therefore filled afterwards, and
        // that must happen before the first change of the text, because UpdateWordCounter uses it
        // unchecked.
        struct Counter : TWordCompletionHost
        {
            TCellActions *actions = nullptr;
            void RevealSecretWord(const QString &) override {}
            void UpdateWordCounter() override { actions->UpdateWordCounter(); }
        } counter;
        TWordCompletion completion(editor.get(), &session, speech, counter);
        // The folder holds kat.bmp, so the typed word "kat" gets its picture without a cell for
        // it.
        session.SetAutoPictureFolder(inst->path("plaatjes"));
        makeActions(&completion);
        counter.actions = actions.get();
        actions->Attach();
        // Only the cell with rol=2 shows the count; cell 1 has the same text but is an ordinary
        // cell.
        loadCard({"[cel 1]", "tekst=0", "[cel 2]", "rol=2", "tekst=0"});
        actions->UpdateWordCounter(); // a card without text shows nothing new
        QCOMPARE(cell(2)->CellText(), QString("0"));

        QTest::keyClicks(editor.get(), "De kat");
        // The button ends the word like a typed separator: "kat" is spoken and its picture is
        // inserted before the line break. "De" was already spoken at the space. The picture does
        // not count, so the counter says 2.
        panel->btEntere()->click();
        QCOMPARE(calls, QStringList({"say nomarking:De", "next", "say nomarking:kat", "next"}));
        QCOMPARE(editor->toPlainText(), "De kat " + Obj + "\n");
        QCOMPARE(cell(2)->CellText(), QString("2"));
        QTest::keyClicks(editor.get(), "zit.");
        QCOMPARE(cell(2)->CellText(), QString("3"));

        // Removes one character, the full stop after "zit".
        panel->btBackSpace()->click();
        QCOMPARE(editor->toPlainText(), "De kat " + Obj + "\nzit");
        QCOMPARE(panel->btEntere()->toolTip(), QString("Begin op een nieuwe regel in de tekst"));
        QCOMPARE(panel->btBackSpace()->toolTip(), QString("Gum de letters in de tekst uit"));
    }

    // A sound cell on a computer without a sound output: nothing is
    // started, the pupil is told once per login, and the work goes on.
    void soundWithoutOutput()
    {
        // A second of silence as a wave file.
        QByteArray wav("RIFF");
        const quint32 samples = 8000;
        // Appends the bytes as they lie in memory. A wave file wants the low byte first, so this
        // holds on little-endian machines.
        auto put32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
        auto put16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
        // The size in the header counts what follows it: 36 bytes of header and the samples, here
        // 36 + 8000 = 8036.
        put32(36 + samples);
        wav += "WAVEfmt ";
        // In order: length of the format block, PCM, one channel, 8000 samples and 8000 bytes a
        // second, one byte per sample frame, 8 bits. At that rate the 8000 samples last one
        // second.
        put32(16), put16(1), put16(1), put32(8000), put32(8000), put16(1), put16(8);
        wav += "data";
        put32(samples);
        // Eight-bit wave samples are unsigned, so silence is the middle value 128 and not 0.
        wav += QByteArray(int(samples), char(128));
        QDir().mkpath(inst->path("geluid"));
        QFile f(inst->path("geluid/miauw.wav"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wav);
        f.close();

        // The program's sound, with the device list Qt's own or empty.
        class Sound : public TCellSound
        {
        public:
            using TCellSound::TCellSound;
            bool noOutput = false;
            // Can only take the output away, never pretend there is one; with noOutput false the
            // machine itself decides.
            bool HasSoundOutput() const override { return !noOutput && TCellSound::HasSoundOutput(); }
        };
        class SoundHost : public TestCellActionsHost
        {
        public:
            SoundHost(QStringList *calls, TCellSound &sound)
                : TestCellActionsHost(calls)
                , m_sound(sound)
            {
            }
            // Sends the sound step of a cell to the real sound code, where the other tests only
            // record it.
            void PlaySound(const QString &path) override { m_sound.Play(path); }

        private:
            TCellSound &m_sound;
        };
        TestMessages messages;
        Sound sound(&session);
        SoundHost soundHost(&calls, sound);
        TCellActions real(panel.get(), editor.get(), &session, soundHost, quiet);
        const QString told = "zeg: " + kNoSoundCaption + ": " + kNoSoundMessage;
        // Qt's own device list, as the program asks it: on a machine
        // without sound (as the tests run) the pupil is told.
        sound.Play(inst->path("geluid/miauw.wav"));
        // The result depends on the machine, so the message is only checked where Qt finds no
        // output. The log is then cleared, to let the next part count from zero on both kinds of
        // machine.
        if (QMediaDevices::audioOutputs().isEmpty())
            QCOMPARE(messages.log, QStringList{told});
        messages.clear();

        sound.noOutput = true;
        // A new login makes the message due again. Without it, the one shown by the Play above
        // could already have used up this pupil's turn.
        session.SetPupil(TPupil{7, 1, "Anouk", inst->path("gebruikers/7")});
        inst->writeText("taalkaarten/test/kaart.tk",
                        {"[algemeen]", "[cel 1]", "tekst=poes", "geluid=geluid\\miauw.wav", "invoegen cursor=true"});
        QVERIFY(panel->LoadCard(inst->path("taalkaarten/test/kaart.tk")));
        for (int i = 0; i < 3; ++i) {
            panel->SetCurrentCell(cell(1));
            real.ActivateCell();
        }
        // The other steps of the cell went on; one message for three clicks.
        QCOMPARE(editor->toPlainText(), QStringLiteral("poes poes poes "));
        QCOMPARE(messages.log, QStringList{told});
        // A missing file is not reported; the next login is told again.
        sound.Play(inst->path("geluid/weg.wav"));
        QCOMPARE(messages.log.size(), 1);
        session.SetPupil(TPupil{8, 1, "Bram", inst->path("gebruikers/8")});
        sound.Play(inst->path("geluid/miauw.wav"));
        // The extra brackets keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(messages.log, (QStringList{told, told}));
    }

    void internetAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no scheme, capitals kept") << "WWW.Kennisnet.nl/Lezen" << "http://WWW.Kennisnet.nl/Lezen";
        QTest::newRow("http") << "http://www.kennisnet.nl" << "http://www.kennisnet.nl";
        QTest::newRow("https in capitals") << "HTTPS://School.nl/Pad" << "HTTPS://School.nl/Pad";
        // This address has a scheme without "//", so looking for "://" alone would not recognise
        // it.
        QTest::newRow("mail") << "mailto:juf@school.nl" << "mailto:juf@school.nl";
        QTest::newRow("port is no scheme") << "www.school.nl:8080/a" << "http://www.school.nl:8080/a";
    }
    void internetAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        QCOMPARE(TCellActions::InternetAddress(stored), opened);
    }
};

// Makes the application object that the panel, editor and windows need before any test runs. The
// moc file is included below it because the class with Q_OBJECT is declared in a source file, not
// in a header.
QTEST_MAIN(TestCellActions)
#include "tst_cellactions.moc"
