/*
 * Feeds open-board files (.obf) and packages (.obz) built in memory to the card import and checks
 * what lands on disk and on screen. The helpers at the top make pictures, buttons, boards and a
 * package; a test writes these under downloads, runs the import into taalkaarten/school and reads
 * the cards and tab page back through the card format's own readers. Some tests go further and
 * show the result in a panel, compare pixels or click cells. Input that can't be imported has to
 * give one message and leave the card folders unchanged.
 */
#include <QtTest>

#include "authoring/boardimport.h"
#include "authoring/cardtransfer.h"
#include "cards/cardformat.h"
#include "cards/cellactions.h"
#include "platform/editor.h"
#include "platform/storedpath.h"
#include "platform/ziparchive.h"
#include "support/fixture.h"
#include "support/testcellhost.h"
#include "support/messagerecorder.h"
#include "support/speechrecorder.h"
#include "transferfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using namespace transfertest;

namespace {

// Gives the bytes of a PNG filled with one colour inside a white edge one pixel wide, so a pixel
// well inside, such as 20, 20 of a 40 x 40 picture, has the given colour.
QByteArray png(int w, int h, QColor colour)
{
    // A white frame: the cell takes the bottom left pixel as its
    // transparent colour.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    // The painter is a temporary that ends with this statement. That matters, as painting must be
    // finished before the image is saved.
    QPainter(&img).fillRect(QRect(1, 1, w - 2, h - 2), colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// The circle covers the middle, so the centre is blue whatever size the drawing is rendered at;
// the tests compare only that pixel.
const char *const kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                         "<circle cx='50' cy='50' r='45' fill='#0000ff'/></svg>";

// The smallest button a board needs here. Callers add keys for colours, pictures, links and sounds
// to the object they get back.
QJsonObject button(const QString &id, const QString &label)
{
    return QJsonObject{{"id", id}, {"label", label}};
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

// Three linked boards built to the format's published examples: a root
// board with a grid of 2 x 4, pictures as data URIs, in the package, as SVG
// and as an internet address only, colours, a vocalization and a sound.
QByteArray threeBoards()
{
    // Both colours are written as rgb() text and must come back as the cell and line colour of
    // cell 1.
    QJsonObject ik = button("b1", "ik");
    ik["background_color"] = "rgb(255, 214, 165)";
    ik["border_color"] = "rgb(0, 0, 55)";
    ik["image_id"] = "groen";
    QJsonObject eten = button("b2", "eten");
    eten["load_board"] = QJsonObject{{"path", "boards/eten.obf"}, {"name", "Eten"}};
    eten["image_id"] = "cirkel";
    eten["background_color"] = "rgba(40, 40, 160, 1)";
    // This link names the other board by id, while the one of "eten" names it by path in the
    // package. Both forms have to end as a link to a card file.
    QJsonObject drinken = button("b3", "drinken");
    drinken["load_board"] = QJsonObject{{"id", "drinken"}};
    // Its image entry has a url and no data or path, so the cell is expected without a picture and
    // the summary with a note.
    QJsonObject web = button("b4", "web");
    web["image_id"] = "web";
    QJsonObject hallo = button("b5", "hallo");
    hallo["vocalization"] = "hallo allemaal";
    hallo["sound_id"] = "s1";
    // The id is a JSON number, not a string, and the grid refers to it by the number 7 as well.
    // Matching on strings alone would lose this button.
    QJsonObject numeric{{"id", 7}, {"label", "zeven"}};
    // Hidden and also absent from the grid, so it must not turn up among the cells of the card.
    QJsonObject hidden = button("b8", "verborgen");
    hidden["hidden"] = true;
    // The grid has empty places at row 1, column 4 and row 2, column 2. They test that cells keep
    // their place number instead of closing up.
    const QJsonObject start{
        {"format", "open-board-0.1"}, {"id", "start"}, {"locale", "nl"}, {"name", "Start"},
        {"buttons", QJsonArray{ik, eten, drinken, web, hallo, numeric, hidden}},
        {"grid", QJsonObject{{"rows", 2}, {"columns", 4},
                             {"order", QJsonArray{QJsonArray{"b1", "b2", "b3", QJsonValue()},
                                                  QJsonArray{"b4", QJsonValue(), "b5", 7}}}}},
        {"images", QJsonArray{
             QJsonObject{{"id", "groen"}, {"content_type", "image/png"},
                         {"data", "data:image/png;base64," + QString::fromLatin1(png(40, 40, Qt::green).toBase64())}},
             QJsonObject{{"id", "cirkel"}, {"content_type", "image/svg+xml"},
                         {"data", QStringLiteral("data:image/svg+xml,") + QString::fromLatin1(QByteArray(kSvg).toPercentEncoding())}},
             QJsonObject{{"id", "web"}, {"url", "https://example.com/web.png"}}}},
        {"sounds", QJsonArray{QJsonObject{{"id", "s1"}, {"content_type", "audio/wav"},
                                          {"data", "data:audio/wav;base64," + QString::fromLatin1(QByteArray("RIFF....WAVE").toBase64())}}}},
    };
    QJsonObject appel = button("a", "appel");
    appel["image_id"] = "img-appel";
    // The ":home" action carries no board name; it has to become a link to the card of the
    // package's root board.
    QJsonObject home = button("h", "terug");
    home["action"] = ":home";
    // Points at a board that is not in the package. The button must stay, without a link, and be
    // noted in the summary.
    QJsonObject nergens = button("n", "nergens");
    nergens["load_board"] = QJsonObject{{"path", "boards/nergens.obf"}};
    // The path of this picture climbs two folders up, out of the package. The import has to leave
    // the picture out and note the path.
    QJsonObject stiekem = button("s", "stiekem");
    stiekem["image_id"] = "stiekem";
    const QJsonObject etenBoard{
        {"format", "open-board-0.1"}, {"id", "eten"}, {"name", "Eten"},
        {"buttons", QJsonArray{appel, home, nergens, stiekem}},
        {"grid", QJsonObject{{"rows", 1}, {"columns", 4}, {"order", QJsonArray{QJsonArray{"a", "h", "n", "s"}}}}},
        {"images", QJsonArray{QJsonObject{{"id", "img-appel"}, {"path", "images/appel.png"}},
                              QJsonObject{{"id", "stiekem"}, {"path", "../../geheim.png"}}}},
    };
    // Links back to the root, so the boards form a circle: start to drinken to start. Following
    // links must still end with each board imported once.
    QJsonObject water = button("w", "water");
    water["load_board"] = QJsonObject{{"path", "boards/start.obf"}};
    const QJsonObject drinkenBoard{
        {"format", "open-board-0.1"}, {"id", "drinken"}, {"name", "Drinken"},
        {"buttons", QJsonArray{water}},
        {"grid", QJsonObject{{"rows", 1}, {"columns", 1}, {"order", QJsonArray{QJsonArray{"w"}}}}},
    };
    // Names the root board and maps ids to paths. The root decides which board gets the first tab
    // and gives the tab page its name.
    const QJsonObject manifest{
        {"format", "open-board-0.1"}, {"root", "boards/start.obf"},
        {"paths", QJsonObject{{"boards", QJsonObject{{"start", "boards/start.obf"}, {"eten", "boards/eten.obf"},
                                                     {"drinken", "boards/drinken.obf"}}},
                              {"images", QJsonObject{{"img-appel", "images/appel.png"}}}}},
    };
    // The package is made as a real file because the zip writer works on a path. The folder goes
    // when the function returns, so the bytes are read into memory before that.
    QTemporaryDir dir;
    const QString path = dir.filePath("b.obz");
    ziparchive::TZipWriter w;
    QString error;
    w.Open(path, &error);
    w.AddData("manifest.json", json(manifest), {}, &error);
    w.AddData("boards/start.obf", json(start), {}, &error);
    w.AddData("boards/eten.obf", json(etenBoard), {}, &error);
    w.AddData("boards/drinken.obf", json(drinkenBoard), {}, &error);
    // Much larger than a cell, so that scaling down can be checked.
    w.AddData("images/appel.png", png(500, 400, Qt::red), {}, &error);
    // A zip's directory of entries is written at its end, so the package must be closed before it
    // is read back.
    w.Close({}, &error);
    return readAll(path);
}

// Folder to save screenshots in, from the environment. When it is not set the result is empty and
// the tests save none; they make their checks either way.
QString shots()
{
    return qEnvironmentVariable("TAVENO_SHOTS");
}

// Imports downloads/<file> of the installation into taalkaarten/school.
void importDownload(Context &ctx, const TestInstallation &inst, const QString &file)
{
    // Import() takes no arguments: the archive and the target folder are set on the context first.
    // The target folder must exist already, which is why callers make it beforehand.
    ctx.archive = inst.path("downloads/" + file);
    ctx.folder = inst.path(QStringLiteral("taalkaarten/school"));
    ctx.transfer.Import();
}

} // namespace

// Holds no state between tests. Those that import make their own TestInstallation, so they can run
// alone or in any order.
class TestObfImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one package all the way: the summary, the files written, the values of the cells,
    // and the card as painted in the panel.
    void packageOfThreeBoards()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        inst.writeBytes(QStringLiteral("downloads/borden.obz"), threeBoards());
        // Made before the import so that it records messages shown during it; an empty log
        // afterwards means nothing was reported as an error.
        TestMessages messages;
        Panel p;
        Context ctx(&p);
        importDownload(ctx, inst, QStringLiteral("borden.obz"));
        QCOMPARE(messages.log, QStringList());
        QCOMPARE(ctx.summaries.size(), 1);
        const TTransferSummary &s = ctx.summaries[0];
        // Three pictures, not five: groen, cirkel and appel. The one with only an internet address
        // and the one with a path outside the package do not count.
        QCOMPARE(s.counts, (QStringList{"In de map \"school\": 3 taalkaarten", "1 tabblad", "3 plaatjes", "1 geluid"}));
        const QString notes = SummaryText(s);
        QVERIFY2(notes.contains("bord \"Start\", plaatje \"web\": alleen een internetadres; niets opgehaald"), qPrintable(notes));
        QVERIFY2(notes.contains("bord \"Eten\", knop \"nergens\": verwijst naar een bord dat niet in het bestand zit"), qPrintable(notes));
        QVERIFY2(notes.contains("bord \"Eten\", plaatje \"stiekem\": het pad"), qPrintable(notes));

        const QString school = inst.path(QStringLiteral("taalkaarten/school"));
        // Three cards and one tab page, the latter named after the root board. Any extra file left
        // by the import would fail here.
        QCOMPARE(QDir(school).entryList(QDir::Files), (QStringList{"Drinken.tk", "Eten.tk", "Start.tb", "Start.tk"}));
        // The tab page: root board first, then the boards as its links reach them.
        TXMemIniFile tb(school + "/Start.tb");
        const QList<TTabLine> tabs = ReadTabLines(tb);
        QCOMPARE(tabs.size(), 3);
        QCOMPARE(tabs[0].title, QStringLiteral("Start"));
        QCOMPARE(tabs[1].title, QStringLiteral("Eten"));
        QCOMPARE(tabs[2].title, QStringLiteral("Drinken"));
        QCOMPARE(tabs[1].cardPath(), QDir::toNativeSeparators(school + "/Eten.tk"));

        TXMemIniFile start(school + "/Start.tk");
        // Cells stand where the grid puts the buttons: row-major numbers.
        QCOMPARE(ShownCellNumbers(start), (QList<int>{1, 2, 3, 5, 7, 8}));
        const TCellValues ik = ReadCellValues(start, 1);
        QCOMPARE(ik.text, QStringLiteral("ik"));
        QCOMPARE(ik.cellColour, QColor(255, 214, 165));
        QCOMPARE(ik.lineColour, QColor(0, 0, 55));
        // A button without link or sound puts its word into the text and speaks it.
        QVERIFY(ik.insertAtCursor && ik.speakText);
        QImage picture(FindCellPicture(ik.picture));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.pixelColor(20, 20), QColor(Qt::green));
        const TCellValues eten = ReadCellValues(start, 2);
        // Stored paths are made absolute before comparing, so the check does not depend on the
        // form in which the card keeps them.
        QCOMPARE(MakeAbsolute(eten.openCard), QDir::toNativeSeparators(school + "/Eten.tk"));
        // A button that opens another board must not type its label as well.
        QVERIFY(!eten.insertAtCursor);
        QImage svg(FindCellPicture(eten.picture));      // drawn from SVG into PNG
        QVERIFY(!svg.isNull());
        // The stored value may be wrapped in quotes, so both endings are accepted.
        QVERIFY(eten.picture.endsWith(".png\"") || eten.picture.endsWith(".png"));
        QCOMPARE(svg.pixelColor(svg.width() / 2, svg.height() / 2), QColor(Qt::blue));
        QCOMPARE(MakeAbsolute(ReadCellValues(start, 3).openCard), QDir::toNativeSeparators(school + "/Drinken.tk"));
        // The button with only an internet address is kept, but without a picture.
        QVERIFY(ReadCellValues(start, 5).picture.isEmpty());
        const TCellValues hallo = ReadCellValues(start, 7);
        QCOMPARE(hallo.altText, QStringLiteral("hallo allemaal"));
        QVERIFY(QFileInfo(MakeAbsolute(hallo.sound)).isFile());
        QVERIFY(!hallo.speakText);                      // the sound says it
        QCOMPARE(ReadCellValues(start, 8).text, QStringLiteral("zeven"));

        TXMemIniFile etenCard(school + "/Eten.tk");
        const TCellValues appel = ReadCellValues(etenCard, 1);
        const QImage apple(FindCellPicture(appel.picture));
        QVERIFY(!apple.isNull());
        // The source is 500 x 400; the file written must fit within the width and height of its
        // cell.
        QVERIFY(apple.width() <= appel.w && apple.height() <= appel.h);   // scaled to the cell
        QCOMPARE(MakeAbsolute(ReadCellValues(etenCard, 2).openCard), QDir::toNativeSeparators(school + "/Start.tk"));
        QVERIFY(ReadCellValues(etenCard, 3).openCard.isEmpty());
        // Two folders up from taalkaarten/school is the root of the installation, where
        // "../../geheim.png" would end up if the path were followed from there.
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("geheim.png"))));

        // Shown as the pupil sees it: cells with their label, picture and colours.
        p.panel.OpenTabPage(school + "/Start.tb");
        QCOMPARE(QFileInfo(p.panel.CardFileName()).fileName(), QStringLiteral("Start.tk"));
        // The height comes from the card itself, with 200 if the key is absent, so the panel is
        // sized for the imported layout.
        p.panel.resize(640, start.ReadInteger(card::General, card::KeyHeight, 200));
        p.panel.show();
        TWordBankCell *first = nullptr;
        for (TWordBankCell *c : p.panel.Cells())
            if (c->Tag() == 1)
                first = c;
        QVERIFY(first);
        // Two points to sample, in panel coordinates: one near the bottom left, inside the line
        // and beside the picture, for the cell colour, and one near the top middle, which lies on
        // the picture.
        const QPoint corner = first->mapTo(&p.panel, QPoint(4, first->height() - 4));
        const QPoint top = first->mapTo(&p.panel, QPoint(first->width() / 2, 12));
        // Pictures arrive from the picture cache.
        QTRY_COMPARE(p.panel.grab().toImage().pixelColor(top), QColor(Qt::green));
        const QImage shot = p.panel.grab().toImage();
        if (!shots().isEmpty())
            shot.save(shots() + "/obf-card.png");
        QCOMPARE(shot.pixelColor(corner), QColor(255, 214, 165));
        // Its link opens the imported card.
        QVERIFY(p.panel.LoadCard(MakeAbsolute(eten.openCard)));
        // All four buttons of "Eten" are cells, also the one with the broken link and the one
        // whose picture was left out.
        QCOMPARE(p.panel.Cells().size(), 4);
    }

    // A pupil clicks through the imported boards: words go into the text and
    // are spoken, the sound plays, links and the home button open the cards.
    void pupilClicksThrough()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        inst.writeBytes(QStringLiteral("downloads/borden.obz"), threeBoards());
        const QString school = inst.path(QStringLiteral("taalkaarten/school"));
        {
            // The import has its own scope, so its context and message recorder are gone before
            // the pupil's panel is made and only the files carry over.
            TestMessages messages;
            Context ctx;
            ctx.archive = inst.path(QStringLiteral("downloads/borden.obz"));
            ctx.folder = school;
            ctx.transfer.Import();
            QCOMPARE(ctx.summaries.size(), 1);
        }
        Panel p;
        p.host.editMode = false;
        TEditor editor;
        // Speech and sounds are logged in this one list, so that the last entry tells which of the
        // two came last.
        QStringList calls;
        TestCellActionsHost cellHost(&calls);
        cellHost.soundPrefix = QStringLiteral("geluid ");
        TSpeechRecorder speech;
        speech.OnAdd = [&](const QString &e) { calls << "zeg " + e; };
        TCellActions actions(&p.panel, &editor, &p.session, cellHost, speech);
        actions.Attach();
        // Must exist before the first click, as a spy sees only signals sent after it was made.
        QSignalSpy done(&actions, &TCellActions::CellActivated);
        p.panel.OpenTabPage(school + "/Start.tb");
        p.panel.show();
        // Clicks the middle of the cell with this text and waits until its action is done. False
        // means no such cell, or no signal within the time limit. It returns right after the wait,
        // since the action may have loaded another card and replaced the cells being looped over.
        auto click = [&](const QString &text) {
            for (TWordBankCell *c : p.panel.Cells())
                if (c->CellText() == text) {
                    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2));
                    // wait() counts only signals that arrive after it is called, so this works
                    // because the action runs later, from the event loop, and not within the click
                    // itself.
                    return done.wait();
                }
            return false;
        };
        QVERIFY(click("ik"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("ik "));
        QCOMPARE(calls, QStringList{"zeg nomarking:ik"});
        QVERIFY(click("hallo"));
        // The vocalization goes into the text, not the label: "hallo allemaal" and a space follow
        // "ik ".
        QCOMPARE(editor.toPlainText(), QStringLiteral("ik hallo allemaal "));
        // The last call is the sound, so the cell's text was not spoken after it.
        QVERIFY(calls.last().startsWith("geluid "));
        QVERIFY(click("eten"));
        QCOMPARE(QFileInfo(p.panel.CardFileName()).fileName(), QStringLiteral("Eten.tk"));
        QVERIFY(click("terug"));
        QCOMPARE(QFileInfo(p.panel.CardFileName()).fileName(), QStringLiteral("Start.tk"));
        // Neither the link nor the home button added anything to the text.
        QCOMPARE(editor.toPlainText(), QStringLiteral("ik hallo allemaal "));
    }

    // Pictures and sounds named only in the package's manifest are found; a
    // board's name, a label, a vocalization and a sound's file name with line
    // breaks add no line, key or tab to what is written.
    void manifestMediaAndLineBreaks()
    {
        // The text after the break has the form of a key line in a card file. Written as it
        // stands, it would become a key of its own.
        QJsonObject kat = button("k", "kat\r\nopenen sjabloon=c:\\elders\\brief");
        kat["image_id"] = "plaatje-kat";
        kat["sound_id"] = "miauw";
        // This one has the form of a new section with a key, so it could add a ninth cell to the
        // card.
        kat["vocalization"] = "poes\r\n[cel 9]\r\ntekst=stiekem";
        QJsonObject verder = button("v", "verder");
        verder["load_board"] = QJsonObject{{"path", "boards/twee.obf"}};
        QJsonObject hond = button("h", "hond");
        hond["sound_id"] = "blaf";
        // The break sits in a path this time. The same name is used for the package entry below,
        // so the note expected is about the path and not about a file that is missing.
        const QString injected = "sounds/blaf.wav\r\nopenen sjabloon=c:\\elders\\brief";
        // What follows the break looks like a second tab line with its own card and colour. The
        // board lists no image or sound for "kat", so those ids can be resolved only through the
        // manifest.
        const QJsonObject een{
            {"format", "open-board-0.1"}, {"id", "een"}, {"name", "Een\r\n2=99|Stiekem|c:\\elders\\x.tk|00FF0000"},
            {"buttons", QJsonArray{kat, verder, hond}},
            {"grid", QJsonObject{{"rows", 1}, {"columns", 3}, {"order", QJsonArray{QJsonArray{"k", "v", "h"}}}}},
            {"sounds", QJsonArray{QJsonObject{{"id", "blaf"}, {"path", injected}}}},
        };
        const QJsonObject twee{
            {"format", "open-board-0.1"}, {"id", "twee"}, {"name", "Twee"},
            {"buttons", QJsonArray{button("x", "x")}},
        };
        const QString soundName = "sounds/miauw.wav";
        const QJsonObject manifest{
            {"format", "open-board-0.1"}, {"root", "boards/een.obf"},
            {"paths", QJsonObject{{"boards", QJsonObject{{"een", "boards/een.obf"}, {"twee", "boards/twee.obf"}}},
                                  {"images", QJsonObject{{"plaatje-kat", "images/kat.png"}}},
                                  {"sounds", QJsonObject{{"miauw", soundName}}}}},
        };
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        QVERIFY(QDir().mkpath(inst.path("downloads")));
        {
            ziparchive::TZipWriter w;
            QString e;
            QVERIFY2(w.Open(inst.path("downloads/m.obz"), &e), qPrintable(e));
            w.AddData("manifest.json", json(manifest), {}, &e);
            w.AddData("boards/een.obf", json(een), {}, &e);
            w.AddData("boards/twee.obf", json(twee), {}, &e);
            w.AddData("images/kat.png", png(30, 30, Qt::red), {}, &e);
            w.AddData(soundName, "RIFF....WAVE", {}, &e);
            w.AddData(injected, "RIFF....WAVE", {}, &e);
            // Only opening and closing are checked on the writer; the entries themselves are
            // checked through what the import makes of them.
            QVERIFY2(w.Close({}, &e), qPrintable(e));
        }
        TestMessages messages;
        Context ctx;
        importDownload(ctx, inst, QStringLiteral("m.obz"));
        QCOMPARE(messages.log, QStringList());
        QCOMPARE(ctx.summaries.size(), 1);
        // The sound whose name holds a line break is left out and noted.
        const QString notes = SummaryText(ctx.summaries[0]);
        QVERIFY2(!notes.contains("niet gevonden"), qPrintable(notes));
        QVERIFY2(notes.contains("geluid \"blaf\": het pad"), qPrintable(notes));
        QCOMPARE(ctx.summaries[0].counts, (QStringList{"In de map \"school\": 2 taalkaarten", "1 tabblad", "1 plaatje", "1 geluid"}));

        const QDir school(inst.path(QStringLiteral("taalkaarten/school")));
        const QStringList files = school.entryList(QDir::Files);
        // One card for each of the two boards and one tab page.
        QCOMPARE(files.size(), 3);
        QString tabFile;
        // Found by its ending, so this test does not fix how a board name with a line break turns
        // into a file name.
        for (const QString &f : files)
            if (f.endsWith(".tb"))
                tabFile = school.filePath(f);
        QVERIFY(!tabFile.isEmpty());
        // The tab page: one section of two tab lines; the first tab opens the
        // imported card, nothing else.
        const QStringList tbLines = lines(readAll(tabFile));
        // The section header and two tab lines. A break kept in the name would give a fourth line.
        QCOMPARE(tbLines.size(), 3);
        TXMemIniFile tb(tabFile);
        const QList<TTabLine> tabs = ReadTabLines(tb);
        QCOMPARE(tabs.size(), 2);
        // The name's line break a space, its field separators harmless.
        QCOMPARE(tabs[0].title, QStringLiteral("Een 2=99/Stiekem/c:\\elders\\x.tk/00FF0000"));
        // The "00FF0000" at the end of the name did not reach the colour field.
        QCOMPARE(tabs[0].colour, card::DefaultTabColourText);
        QVERIFY(tabs[0].cardPath().startsWith(QDir::toNativeSeparators(school.absolutePath())));

        // The card: every line is a section or a key the card format knows.
        const QString cardFile = QString(tabFile).replace(".tb", ".tk");
        const QByteArray cardBytes = readAll(cardFile);
        QStringList known;
        {
            // The list of allowed keys comes from the card format itself: a cell is written with
            // every key into an ini in memory and the names are read back. New keys in the format
            // are then accepted here without a change.
            TXMemIniFile ref;
            TCellValues all;
            all.insertPicture = true;
            WriteCellValues(ref, 1, all, TCellWrite::EveryKey);
            ref.ReadSection(CellSectionName(1), known);
            for (QString &k : known)
                k = k.toLower();
        }
        for (const QString &line : lines(cardBytes)) {
            if (line.startsWith('['))
                continue;
            // The key is what stands before the first "=". Names are compared in lower case, as
            // the list was built; title and height belong to the general section and are allowed
            // apart.
            const QString key = line.section('=', 0, 0).toLower();
            QVERIFY2(known.contains(key) || line.startsWith(card::KeyTitle + "=") || line.startsWith(card::KeyHeight + "="),
                     qPrintable(line));
        }
        TXMemIniFile card(cardFile);
        QStringList sections;
        card.ReadSections(sections);
        // A "[cel 9]" on a line of its own would have made a fifth section.
        QCOMPARE(sections.size(), 4);   // algemeen and three cells
        const TCellValues katCell = ReadCellValues(card, 1);
        // A key the format knows passes the loop above even if it came from the label, so this
        // field is checked by itself.
        QVERIFY(katCell.openTemplate.isEmpty());
        QCOMPARE(katCell.altText, QStringLiteral("poes [cel 9] tekst=stiekem"));
        // The label keeps its break, read back as a single "\n". It is still one value in the
        // file, for the line after it has not become a key.
        QCOMPARE(katCell.text, QStringLiteral("kat\nopenen sjabloon=c:\\elders\\brief"));
        // The picture and the sound named by the manifest only are there.
        QImage picture(FindCellPicture(katCell.picture));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.pixelColor(15, 15), QColor(Qt::red));
        const QString sound = MakeAbsolute(katCell.sound);
        QVERIFY2(QFileInfo(sound).isFile(), qPrintable(sound));
        QVERIFY(!sound.contains('\n') && !sound.contains('\r'));
        QCOMPARE(readAll(sound), QByteArray("RIFF....WAVE"));
        const TCellValues hondCell = ReadCellValues(card, 3);
        // The button stays, as cell 3, but without its sound.
        QVERIFY(hondCell.sound.isEmpty() && hondCell.openTemplate.isEmpty());
    }

    // A grid of more places than a card shows, with few buttons, all of them
    // far down: the buttons are numbered one after another and all kept.
    void largeGridNumbersByCount()
    {
        QJsonArray buttons, order;
        const int rows = 20, columns = 10;   // 200 places
        for (int r = 0; r < rows; ++r) {
            QJsonArray row;
            for (int c = 0; c < columns; ++c) {
                // Only rows 17 to 19 and columns 0 to 3 are filled: 3 x 4 = 12 buttons.
                if (r >= 17 && c < 4) {
                    const QString id = QStringLiteral("b%1_%2").arg(r).arg(c);
                    buttons.append(button(id, id));
                    row.append(id);
                } else {
                    row.append(QJsonValue());
                }
            }
            order.append(row);
        }
        const QJsonObject board{{"format", "open-board-0.1"}, {"id", "groot"}, {"name", "Groot"},
                                {"buttons", buttons},
                                {"grid", QJsonObject{{"rows", rows}, {"columns", columns}, {"order", order}}}};
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        inst.writeBytes(QStringLiteral("downloads/groot.obf"), json(board));
        TestMessages messages;
        Context ctx;
        importDownload(ctx, inst, QStringLiteral("groot.obf"));
        QCOMPARE(messages.log, QStringList());
        TXMemIniFile f(inst.path(QStringLiteral("taalkaarten/school/Groot.tk")));
        QList<int> want;
        for (int i = 1; i <= 12; ++i)
            want << i;
        // Numbered by place they would run from 17 x 10 + 0 + 1 = 171 to 19 x 10 + 3 + 1 = 194;
        // numbered by count they are 1 to 12.
        QCOMPARE(ShownCellNumbers(f), want);
        // In the board's reading order, each where the grid puts it.
        QCOMPARE(ReadCellValues(f, 1).text, QStringLiteral("b17_0"));
        QCOMPARE(ReadCellValues(f, 12).text, QStringLiteral("b19_3"));
        // The number no longer tells the place, so the position is checked too: row 19 must still
        // lie below row 17.
        QVERIFY(ReadCellValues(f, 12).y > ReadCellValues(f, 1).y);
        // The note about a maximum would mean buttons had been left out.
        QVERIFY(!SummaryText(ctx.summaries[0]).contains("ten hoogste"));
    }

    // A bare .obf file, without package, manifest or grid, gives one card and no tab page.
    void singleBoardFile()
    {
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        QJsonObject b = button("1", "Kat");
        b["image_id"] = "k";
        const QJsonObject board{
            {"format", "open-board-0.1"}, {"id", "dieren"}, {"name", "Dieren/Huis"},
            {"buttons", QJsonArray{b, button("2", "hond")}},
            {"images", QJsonArray{QJsonObject{{"id", "k"}, {"data", "data:image/png;base64," + QString::fromLatin1(png(8, 8, Qt::black).toBase64())}}}},
        };
        inst.writeBytes(QStringLiteral("downloads/dieren.obf"), json(board));
        TestMessages messages;
        Context ctx;
        importDownload(ctx, inst, QStringLiteral("dieren.obf"));
        QCOMPARE(messages.log, QStringList());
        // No grid: the buttons in order; the name made safe for a file name.
        const QString card = inst.path(QStringLiteral("taalkaarten/school/Dieren_Huis.tk"));
        TXMemIniFile f(card);
        QCOMPARE(ShownCellNumbers(f), (QList<int>{1, 2}));
        QVERIFY(!FindCellPicture(ReadCellValues(f, 1).picture).isEmpty());
        // No tab page is counted, and the single card and picture are named in the singular.
        QCOMPARE(ctx.summaries[0].counts, (QStringList{"In de map \"school\": 1 taalkaart", "1 plaatje"}));
    }

    void pictureStatingAHugeChunk()
    {
        // A PNG whose text chunk states a gigabyte: refused before a decoder
        // allocates it; the board comes in without that picture.
        QByteArray bomb = png(8, 8, Qt::red);
        // A PNG chunk starts with four bytes of length, then its type. Stepping back 4 from "IEND"
        // gives the start of that chunk, so the new one goes in whole before it.
        const qsizetype iend = bomb.indexOf("IEND") - 4;
        // The length 0x40000000 is 1,073,741,824 bytes, while only five follow the type. The size
        // 13 (4 + 4 + 3 + 2) must be given, since the text holds zero bytes and would otherwise be
        // cut at the first of them.
        bomb.insert(iend, QByteArray("\x40\x00\x00\x00zTXtkey\x00\x00", 13));
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        QJsonObject b = button("1", "Kat");
        b["image_id"] = "k";
        const QJsonObject board{
            {"format", "open-board-0.1"}, {"id", "dieren"}, {"name", "Dieren"},
            {"buttons", QJsonArray{b}},
            {"images", QJsonArray{QJsonObject{{"id", "k"}, {"data", "data:image/png;base64," + QString::fromLatin1(bomb.toBase64())}}}},
        };
        inst.writeBytes(QStringLiteral("downloads/dieren.obf"), json(board));
        TestMessages messages;
        Context ctx;
        importDownload(ctx, inst, QStringLiteral("dieren.obf"));
        QCOMPARE(messages.log, QStringList());
        TXMemIniFile f(inst.path(QStringLiteral("taalkaarten/school/Dieren.tk")));
        QCOMPARE(ReadCellValues(f, 1).text, QStringLiteral("Kat"));
        // The cell is kept with its label; only the picture is dropped, with a note in the
        // summary.
        QVERIFY(ReadCellValues(f, 1).picture.isEmpty());
        QVERIFY2(SummaryText(ctx.summaries[0]).contains("geen plaatje dat ik kan lezen"),
                 qPrintable(SummaryText(ctx.summaries[0])));
    }

    // Each row gives the file name, its content and a part of the message expected. A row without
    // bytes stands for a package that the test builds itself.
    void badBoards_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << "x.obf" << QByteArray("{ \"format\": \"open-board-0.1\", }") << "geen geldige JSON";
        QTest::newRow("no buttons") << "x.obf" << QByteArray("{\"id\": \"a\"}") << "geen knoppen";
        QTest::newRow("array") << "x.obf" << QByteArray("[1, 2]") << "geen JSON-object";
        QTest::newRow("package without boards") << "x.obz" << QByteArray() << "geen borden";
        // Starts with the signature of a zip entry, but nothing valid follows.
        QTest::newRow("damaged package") << "x.obz" << QByteArray("PK\x03\x04 kapot") << "";
    }
    void badBoards()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TestInstallation inst;
        inst.makeDir(QStringLiteral("taalkaarten/school"));
        // A sound zip with only a text file in it, so that the missing boards are the reason for
        // refusing and not damage to the package.
        if (bytes.isEmpty()) {
            ziparchive::TZipWriter w;
            QString e;
            QVERIFY(QDir().mkpath(inst.path("downloads")));
            QVERIFY2(w.Open(inst.path("downloads/" + name), &e), qPrintable(e));
            w.AddData("leesmij.txt", "niets", {}, &e);
            QVERIFY(w.Close({}, &e));
        } else {
            inst.writeBytes("downloads/" + name, bytes);
        }
        // Taken after the folder is made and before the import. The comparison at the end shows
        // that a refused file leaves nothing half written.
        const auto before = snapshot(inst.path(QStringLiteral("taalkaarten")));
        TestMessages messages;
        Context ctx;
        importDownload(ctx, inst, name);
        // Exactly one message: the failure is reported, and not repeated for each step.
        QCOMPARE(messages.log.size(), 1);
        QVERIFY2(messages.log[0].startsWith("fout: Fout: Ik kan \"" + name + "\" niet installeren."), qPrintable(messages.log[0]));
        QVERIFY2(messages.log[0].contains(reason), qPrintable(messages.log[0]));
        QCOMPARE(snapshot(inst.path(QStringLiteral("taalkaarten"))), before);
    }

    void boardColours()
    {
        QCOMPARE(boardimport::ParseBoardColour("rgb(255, 214, 165)"), QColor(255, 214, 165));
        // Capitals and missing spaces are accepted. The alpha is a fraction: 0.5 x 255 = 127.5,
        // rounded to 128.
        QCOMPARE(boardimport::ParseBoardColour("RGBA(0,0,55,0.5)").alpha(), 128);
        QCOMPARE(boardimport::ParseBoardColour("#00ff00"), QColor(Qt::green));
        QCOMPARE(boardimport::ParseBoardColour("red"), QColor(Qt::red));
        // Unknown text gives an invalid colour, which callers can tell from black.
        QVERIFY(!boardimport::ParseBoardColour("niets").isValid());
        // channels far beyond an int are the brightest, not undefined
        QCOMPARE(boardimport::ParseBoardColour("rgb(" + QString(70, '9') + ", 300, 99999999999)"), QColor(255, 255, 255));
    }

    // The two windows, painted for looking at.
    void windows()
    {
        TTransferProgressForm progress(QStringLiteral("Importeren"));
        // Without a delay the window appears at the first Update, so the test need not wait for
        // it.
        progress.ShowAfterMs = 0;
        QVERIFY(progress.Update(420, 1000, QStringLiteral("Plaatjes maken (420 van 1000)")));
        QVERIFY(progress.isVisible());
        QCOMPARE(progress.pbProgress->value(), 420);
        QCOMPARE(progress.btCancel->text(), QStringLiteral("Annuleren"));
        progress.btCancel->click();
        // Update returns false once Cancel was pressed, which tells the caller to stop.
        QVERIFY(!progress.Update(500, 1000, QString()));
        progress.SetCancelEnabled(true);
        // A second window for the picture, since the first one has been cancelled.
        TTransferProgressForm shown(QStringLiteral("Importeren"));
        shown.ShowAfterMs = 0;
        shown.Update(420, 1000, QStringLiteral("Plaatjes maken (420 van 1000)"));
        TTransferSummary s;
        s.caption = QStringLiteral("Informatie");
        s.message = cardtransfer::ImportDoneMessage();
        s.counts = {"In de map \"school\": 3 taalkaarten", "1 tabblad", "3 plaatjes", "1 geluid"};
        s.skipped = {{"bord \"Start\", plaatje \"web\"", "alleen een internetadres; niets opgehaald"},
                     {"bord \"Eten\", knop \"nergens\"", "verwijst naar een bord dat niet in het bestand zit"}};
        TTransferSummaryForm summary(s);
        summary.show();
        // One row in the list for each skipped item.
        QCOMPARE(summary.lbSkipped->count(), 2);
        QCOMPARE(summary.lbMessage->text(), cardtransfer::ImportDoneMessage());
        QCOMPARE(summary.btOK->text(), QStringLiteral("OK"));
        if (!shots().isEmpty()) {
            shown.grab().save(shots() + "/transfer-progress.png");
            summary.grab().save(shots() + "/transfer-summary.png");
        }
    }
};

// The tests make widgets, so they need the application object this main creates. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestObfImport)
#include "tst_obfimport.moc"
