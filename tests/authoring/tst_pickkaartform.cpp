/*
 * Drives the card picker dialog against real card files and checks both what it shows and what it
 * leaves on disk. Setup builds a small library, a message recorder and a session anew for each
 * test; the session carries teacher mode and the last opened card from one picker to the next. A
 * test sets the mode, opens a picker, selects by path and calls the button handlers directly.
 * Questions are answered from queues in the recorder, so an answer has to be queued before the
 * click that asks for it. Refusals are checked by their logged text and by the files still being
 * there.
 */
#include <QtTest>

#include "authoring/cardlibrary.h"
#include "authoring/cardpreview.h"
#include "authoring/pickkaartform.h"
#include "media/pickmapform.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "core/session.h"
#include "core/utils.h"
#include "support/fixture.h"
#include "support/helprecorder.h"
#include "support/messagerecorder.h"
#include "support/testcardhost.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QToolButton>

namespace {

// Host for the one test that shows a card in a real panel. The heights are set in the constructor,
// so they are in place before a panel is built on the host.
class Host : public TTestCardHost
{
public:
    Host() { fullHeight = 300; maxHeight = 400; }
};

// The texts come in list order, so comparing the result with a fixed list checks the sorting as
// well as the contents.
QStringList names(const TPickKaartForm &f)
{
    QStringList out;
    for (int i = 0; i < f.lbKaarten->count(); ++i)
        out << f.lbKaarten->item(i)->text();
    return out;
}

// A file that cannot be opened gives the same empty result as an empty file, so an equal
// comparison means something only when the source is known to hold text.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every path below a folder, for checking that nothing else changed.
QStringList tree(const QString &folder)
{
    QStringList out;
    // Hidden entries are included, so a stray hidden file counts as a change too. Only paths are
    // gathered: a file whose contents changed leaves the result the same.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // QDirIterator promises no order, so two snapshots can be compared only after sorting.
    out.sort();
    return out;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. init and cleanup run around every row, so no row sees files made by
// another.
class TestPickKaartForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listingRules();
    void navigationAndLastOpenedCard();
    void startDirOutsideLibraryGivesRoot();
    void buttonsFollowModeAndFolder();
    void newFolder_data();
    void newFolder();
    void copyAndPaste_data();
    void copyAndPaste();
    void deleteRefusalsAndQuestions();
    void deletingAboveShownCardKeepsPanelWorking();
    void readOnlyLibrary();
    void typingJumpsToName();
    void previewDrawnByCellsAndCached();

private:
    void card(const QString &rel, const QString &colour = QStringLiteral("000000FF"));
    TestInstallation *inst = nullptr;
    // Logs each message as one line with its kind in front, such as "zeg:", "vraag:", "antwoord:"
    // or "fout:", then title and text. It also holds the queues answers (yes or no) and
    // typedAnswers (names).
    TestMessages *messages = nullptr;
    TSession *session = nullptr;
};

// Writes a card with one cell, 200 by 100 at (8,8). The colour is hexadecimal with red in the
// lowest byte: 000000FF is drawn red and 00FF0000 blue, which the preview test relies on. The
// title is the whole relative path, so a list showing "dieren" must have taken it from the file
// name.
void TestPickKaartForm::card(const QString &rel, const QString &colour)
{
    inst->writeText(rel, {"[algemeen]", "titel=" + rel, "[cel 1]", "x=8", "y=8", "w=200", "h=100",
                          "tekst=hallo", "achtergrond cel=" + colour});
}

void TestPickKaartForm::init()
{
    inst = new TestInstallation;
    QVERIFY(inst->isValid());
    messages = new TestMessages;
    session = new TSession;
    // The clipboard is a file outside the objects made here, so one left by an earlier run would
    // enable the paste button where the tests expect it off.
    QFile::remove(CardClipboardPath());
    // The entries of this folder each stand for a listing rule. The name with an underscore shows
    // only to the teacher; KAART.TK, lees.txt and the folder fotos.tkm show to nobody.
    card("taalkaarten/dieren/dieren.tk");
    card("taalkaarten/dieren/_oud.tk");
    card("taalkaarten/dieren/KAART.TK");
    inst->writeText("taalkaarten/dieren/lees.txt", {"x"});
    inst->makeDir("taalkaarten/dieren/fotos.tkm");
    inst->makeDir("taalkaarten/dieren/wilde dieren");
    // Tab 1 points at dieren.tk, with backslashes in the stored path. The preview of this tab page
    // must therefore show that card's red cell.
    inst->writeText("taalkaarten/dieren/thema.tb", {"[tabs]", "1=001|Dieren|taalkaarten\\dieren\\dieren.tk|00C08000"});
    card("taalkaarten/leerkracht/les.tk");
}

// Deletes in the reverse order of creation. The preview cache is static and outlives the session
// and the pickers, so it is emptied here to keep images from reaching the next test.
void TestPickKaartForm::cleanup()
{
    delete session;
    delete messages;
    delete inst;
    QFile::remove(CardClipboardPath());
    TCardPreview::ClearCache();
}

void TestPickKaartForm::listingRules()
{
    const QString folder = inst->path("taalkaarten/dieren");
    for (bool teacher : {false, true}) {
        // The mode is set before the picker is built, so each round tests a picker that starts in
        // that mode.
        session->SetTeacherMode(teacher);
        TPickKaartForm f(session);
        f.SetStartDir(folder);
        f.show();
        // Cards, tab pages and folders share one list, and the extensions of cards and tab pages
        // are dropped: dieren.tk shows as "dieren" and thema.tb as "thema".
        QStringList want = {"dieren", "thema", "wilde dieren"};
        if (teacher)
            want.prepend("_oud");
        QCOMPARE(names(f), want);
    }
    // Card edit mode alone counts as the teacher's view too.
    QStringList entries = CardLibrary::List(folder, true);
    // filter is case-sensitive by default, so this looks for the upper case name itself and is not
    // misled by other entries.
    QVERIFY(!entries.filter("KAART.TK").size());
    // A missing folder throws instead of giving an empty list, so a caller can tell a folder that
    // is gone from one that is empty.
    QVERIFY_THROWS_EXCEPTION(TUtilsError, CardLibrary::List(inst->path("taalkaarten/weg"), false));
    // The export's working folder is no place for cards, for anybody.
    inst->makeDir("taalkaarten/temp");
    for (bool teacher : {false, true}) {
        session->SetTeacherMode(teacher);
        TPickKaartForm f(session);
        f.SetStartDir(inst->path("taalkaarten"));
        f.show();
        QVERIFY(!names(f).contains("temp"));
        QVERIFY(names(f).contains("dieren"));
        // Nor in the folder picker of a new card or tab page.
        THelpRecorder help;
        TPickMapForm folders(inst->path("taalkaarten"), session, help);
        QStringList shown;
        for (int i = 0; i < folders.lbFolders->count(); ++i)
            shown << folders.lbFolders->item(i)->text();
        QVERIFY(!shown.contains("temp"));
        QVERIFY(shown.contains("dieren") && shown.contains("leerkracht"));
    }
}

// Each block destroys its picker before the next one is made, so only the session can carry the
// last opened card across.
void TestPickKaartForm::navigationAndLastOpenedCard()
{
    const QString root = CardLibrary::Root();
    {
        TPickKaartForm f(session);
        f.show();
        QVERIFY(CardLibrary::SamePath(f.CurrentDir(), root));
        QVERIFY(!f.btBack->isEnabled());
        QVERIFY(f.SelectPath(inst->path("taalkaarten/leerkracht")));
        f.Choose();  // a folder: opened, picker stays
        QVERIFY(f.isVisible());
        QVERIFY(CardLibrary::SamePath(f.CurrentDir(), inst->path("taalkaarten/leerkracht")));
        QVERIFY(f.btBack->isEnabled());
        // Opening a folder selects its first entry without a click. ChosenName keeps the extension
        // that the list leaves out.
        QCOMPARE(f.ChosenName(), QString("les.tk"));
        f.btBackClick();
        QVERIFY(CardLibrary::SamePath(f.CurrentDir(), root));
        // Going back selects the folder just left, so the user keeps their place.
        QVERIFY(CardLibrary::SamePath(f.SelectedPath(), inst->path("taalkaarten/leerkracht")));
        // Closing with a folder selected makes it the last opened card.
        f.reject();
        QVERIFY(CardLibrary::SamePath(session->LastOpenedCard(), inst->path("taalkaarten/leerkracht")));
    }
    {
        // The next picker starts in the folder holding it and selects it.
        TPickKaartForm f(session);
        // The stored path is a folder here, and absolutePath gives its parent: from
        // taalkaarten/leerkracht the picker starts in taalkaarten. The selection of leerkracht
        // then comes from the session.
        f.SetStartDir(QFileInfo(session->LastOpenedCard()).absolutePath());
        f.show();
        QVERIFY(CardLibrary::SamePath(f.SelectedPath(), inst->path("taalkaarten/leerkracht")));
        f.Choose();
        QVERIFY(f.SelectPath(inst->path("taalkaarten/leerkracht/les.tk")));
        f.Choose();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(CardLibrary::SamePath(f.ChosenPath(), inst->path("taalkaarten/leerkracht/les.tk")));
        // Accepting stores the chosen card, replacing the folder stored when the first picker was
        // closed.
        QVERIFY(CardLibrary::SamePath(session->LastOpenedCard(), f.ChosenPath()));
    }
    {
        // An empty folder: OK says so and leaves the picker open.
        inst->makeDir("taalkaarten/leeg");
        TPickKaartForm f(session);
        f.SetStartDir(inst->path("taalkaarten/leeg"));
        f.show();
        f.Choose();
        QVERIFY(f.isVisible());
        QVERIFY(messages->contains("Deze map is leeg."));
    }
}

void TestPickKaartForm::startDirOutsideLibraryGivesRoot()
{
    // These starts are a missing folder, two folders outside the library, a path that begins
    // inside it but leaves through "..", and a null string. All must fall back to the root.
    for (const QString &start : {inst->path("taalkaarten/bestaat-niet"), inst->root(), inst->base(),
                                 inst->path("taalkaarten/../standaard"), QString()}) {
        TPickKaartForm f(session);
        f.SetStartDir(start);
        // StartDir is checked before the form is shown, so the fallback has to happen in
        // SetStartDir and not on showing.
        QVERIFY2(CardLibrary::IsRoot(f.StartDir()), qPrintable(start));
        QVERIFY(CardLibrary::IsRoot(f.CurrentDir()));
    }
    TPickKaartForm f(session);
    f.SetStartDir(inst->path("taalkaarten/dieren"));
    QVERIFY(CardLibrary::SamePath(f.StartDir(), inst->path("taalkaarten/dieren")));
}

void TestPickKaartForm::buttonsFollowModeAndFolder()
{
    // Gives one digit per button in the order new folder, delete, copy, paste. "0110" means that
    // only delete and copy are enabled.
    auto states = [](const TPickKaartForm &f) {
        return QString("%1%2%3%4").arg(int(f.btNewMap->isEnabled())).arg(int(f.btDelete->isEnabled()))
            .arg(int(f.btCopyKaart->isEnabled())).arg(int(f.btPasteKaart->isEnabled()));
    };
    {
        TPickKaartForm f(session);
        f.SetStartDir(inst->path("taalkaarten/dieren"));
        f.show();
        QCOMPARE(states(f), QString("0000"));  // pupils change nothing
    }
    session->SetTeacherMode(true);
    TPickKaartForm f(session);
    f.show();
    QCOMPARE(states(f), QString("1100"));      // root: new folder, delete
    QVERIFY(f.SelectPath(inst->path("taalkaarten/dieren")));
    f.Choose();
    QVERIFY(f.SelectPath(inst->path("taalkaarten/dieren/dieren.tk")));
    // Inside a folder the new folder button is off, while at the root it was on. Paste is still
    // off because nothing has been copied yet.
    QCOMPARE(states(f), QString("0110"));      // a card selected: copy
    f.btCopyKaartClick();
    QCOMPARE(states(f), QString("0111"));      // the clipboard file exists: paste
    QVERIFY(f.SelectPath(inst->path("taalkaarten/dieren/thema.tb")));
    // Copy follows the selected entry, but paste follows the clipboard file and so stays on.
    QCOMPARE(states(f), QString("0101"));      // a tab page cannot be copied
}

// The message column holds a fragment of the expected refusal. Empty means the folder is made, and
// "-" means that nothing is said after the question.
void TestPickKaartForm::newFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // empty: made
    QTest::newRow("good") << "thema's" << "";
    QTest::newRow("backslash") << "a\\b" << "mag geen";
    // This name breaks two rules, the slash and the two dots; the message expected is the one
    // about forbidden characters.
    QTest::newRow("slash") << "../uit" << "mag geen";
    QTest::newRow("colon") << "c:x" << "mag geen";
    QTest::newRow("star") << "*" << "mag geen";
    QTest::newRow("question") << "wat?" << "mag geen";
    QTest::newRow("dots") << ".." << "twee punten";
    QTest::newRow("dots inside") << "a..b" << "twee punten";
    QTest::newRow("leading space") << " vak" << "spatie";
    QTest::newRow("trailing space") << "vak " << "spatie";
    QTest::newRow("exists") << "dieren" << "Deze map bestaat al, kies een andere naam.";
    // A case-sensitive file system would accept DIEREN next to dieren, so the name has to be
    // compared without regard to case.
    QTest::newRow("exists other case") << "DIEREN" << "Deze map bestaat al, kies een andere naam.";
    QTest::newRow("cancel") << "-" << "-";
    QTest::newRow("empty") << "" << "-";
}

void TestPickKaartForm::newFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    session->SetTeacherMode(true);
    // The snapshot covers the whole base folder and not just the library, so a name such as
    // "../uit" that ended up elsewhere would show.
    const QStringList before = tree(inst->base());
    TPickKaartForm f(session);
    f.show();
    messages->typedAnswers << name;
    f.btNewMapClick();
    QVERIFY(messages->contains("antwoord: Nieuwe map: Wat wordt de naam voor de nieuwe map?"));
    if (message.isEmpty()) {
        QVERIFY(QFileInfo(inst->path("taalkaarten/" + name)).isDir());
        QCOMPARE(f.lbKaarten->currentItem()->text(), name);
        return;
    }
    if (message != "-")
        QVERIFY2(messages->contains("zeg: Nieuwe map: ") && messages->contains(message), qPrintable(messages->log.join('\n')));
    else
        QCOMPARE(messages->log.size(), 1);
    QCOMPARE(tree(inst->base()), before);
}

// An empty file column means that no new card is expected, except in the THEMA.tb row, which the
// test handles by its tag.
void TestPickKaartForm::copyAndPaste_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");     // made; empty when refused
    QTest::addColumn<QString>("message");
    QTest::newRow("new name") << "tijgers" << "tijgers.tk" << "";
    QTest::newRow("typed extension") << "leeuwen.tk" << "leeuwen.tk" << "";
    QTest::newRow("exists") << "dieren" << "" << "zeg: Nieuwe naam: Deze naam bestaat al, kies een andere naam.";
    QTest::newRow("exists as tab page name") << "THEMA.tb" << "" << "";  // thema.tk is free
    QTest::newRow("outside") << "..\\..\\weg" << "" << "mag geen";
    QTest::newRow("slash") << "../weg" << "" << "mag geen";
    // The name rule of every typed name: spaces around go, a typed extension
    // goes, letter case does not make a new name, a long name is refused.
    QTest::newRow("space") << " kat" << "kat.tk" << "";
    QTest::newRow("text file") << "leeuwen.txt" << "leeuwen.tk" << "";
    QTest::newRow("exists in other case") << "DIEREN" << "" << "zeg: Nieuwe naam: Deze naam bestaat al, kies een andere naam.";
    QTest::newRow("too long") << QString(276, u'a') << "" << "zeg: Naam taalkaart: Deze naam is te lang, kies een kortere naam.";
}

void TestPickKaartForm::copyAndPaste()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, message);
    session->SetTeacherMode(true);
    const QString source = inst->path("taalkaarten/dieren/dieren.tk");
    TPickKaartForm f(session);
    f.SetStartDir(inst->path("taalkaarten/dieren"));
    f.show();
    QVERIFY(f.SelectPath(source));
    f.btCopyKaartClick();
    // Copying puts the card's bytes in the clipboard file unchanged, so a pasted card can be
    // compared directly with the source.
    QCOMPARE(readAll(CardClipboardPath()), readAll(source));
    // Taken after the copy, so the clipboard file itself cannot count as a change; only what the
    // paste does is measured.
    const QStringList before = tree(inst->base());
    messages->typedAnswers << name;
    f.btPasteKaartClick();
    QVERIFY(messages->contains("antwoord: Naam taalkaart: Wat wordt de nieuwe naam van de taalkaart?"));
    // This row has neither a file nor a message, so without this branch it would be checked as a
    // refusal and fail on the new THEMA.tk.
    if (QTest::currentDataTag() == QByteArray("exists as tab page name")) {
        QVERIFY(QFileInfo::exists(inst->path("taalkaarten/dieren/THEMA.tk")));
        return;
    }
    if (!file.isEmpty()) {
        const QString made = inst->path("taalkaarten/dieren/" + file);
        QCOMPARE(readAll(made), readAll(source));
        QVERIFY(CardLibrary::SamePath(f.SelectedPath(), made));
        return;
    }
    QVERIFY2(messages->contains(message), qPrintable(messages->log.join('\n')));
    QCOMPARE(tree(inst->base()), before);
    // The tree compares names only, so this separately rules out that a refused paste left the
    // source card empty.
    QCOMPARE(readAll(source).isEmpty(), false);
}

void TestPickKaartForm::deleteRefusalsAndQuestions()
{
    session->SetTeacherMode(true);
    // The picker gets this document as the one now open. Its card and tab page, and the folder
    // holding them, are what the refusals below are about.
    TCardDocument document;
    document.OpenCard(inst->path("taalkaarten/dieren/dieren.tk"));
    document.SetTabPageFileName(inst->path("taalkaarten/dieren/thema.tb"));
    TPickKaartForm f(session, &document);
    f.show();
    struct Case { const char *entry; const char *said; };
    const Case refused[] = {
        {"taalkaarten/dieren", "zeg: Verwijderen map: Deze map is nu geopend, u kunt deze niet verwijderen."},
    };
    for (const Case &c : refused) {
        QVERIFY(f.SelectPath(inst->path(c.entry)));
        f.btDeleteClick();
        QVERIFY2(messages->contains(c.said), qPrintable(messages->log.join('\n')));
        QVERIFY(QFileInfo::exists(inst->path(c.entry)));
    }
    QVERIFY(f.SelectPath(inst->path("taalkaarten/dieren")));
    f.Choose();
    const Case refusedInFolder[] = {
        {"taalkaarten/dieren/dieren.tk", "zeg: Verwijderen taalkaart: Deze taalkaart is nu geopend, u kunt deze niet verwijderen."},
        {"taalkaarten/dieren/thema.tb", "zeg: Verwijderen taalkaart: Deze tabpagina is nu geopend, u kunt deze niet verwijderen."},
    };
    for (const Case &c : refusedInFolder) {
        // The log is emptied for each case, so a message from an earlier refusal cannot make this
        // one pass.
        messages->clear();
        QVERIFY(f.SelectPath(inst->path(c.entry)));
        f.btDeleteClick();
        QVERIFY2(messages->contains(c.said), qPrintable(messages->log.join('\n')));
        QVERIFY(QFileInfo::exists(inst->path(c.entry)));
    }
    // A question for everything else; "Nee" deletes nothing.
    messages->clear();
    QVERIFY(f.SelectPath(inst->path("taalkaarten/dieren/_oud.tk")));
    messages->answers << TAskAnswer::No;
    f.btDeleteClick();
    QVERIFY(messages->contains("vraag: Verwijderen: Wilt u deze taalkaart verwijderen?"));
    QVERIFY(QFileInfo::exists(inst->path("taalkaarten/dieren/_oud.tk")));
    // "Ja": gone, and the entry now at that place is selected.
    messages->answers << TAskAnswer::Yes;
    f.btDeleteClick();
    QVERIFY(!QFileInfo::exists(inst->path("taalkaarten/dieren/_oud.tk")));
    // _oud was at the top of the list, so after its removal "dieren" has moved up to the first
    // place and is selected.
    QCOMPARE(f.lbKaarten->currentItem()->text(), QString("dieren"));
    // The last entry deleted: the new last one is selected.
    inst->writeText("taalkaarten/dieren/wilde dieren/a.tk", {"[algemeen]"});
    // The folder now holds a card, so this also checks that a folder is deleted together with its
    // contents.
    QVERIFY(f.SelectPath(inst->path("taalkaarten/dieren/wilde dieren")));
    messages->answers << TAskAnswer::Yes;
    f.btDeleteClick();
    QVERIFY(messages->contains("Wilt u deze map verwijderen?"));
    QVERIFY(!QFileInfo::exists(inst->path("taalkaarten/dieren/wilde dieren")));
    // The deleted folder was third in the list. That place no longer exists, so the selection
    // moves to the second entry, "thema".
    QCOMPARE(f.lbKaarten->currentItem()->text(), QString("thema"));
}

void TestPickKaartForm::deletingAboveShownCardKeepsPanelWorking()
{
    session->SetTeacherMode(true);
    card("taalkaarten/vakken/rekenen/sommen.tk");
    // The host is declared before the panel, so it is destroyed after it. The panel needs the host
    // when it is built, and the host gets its pointer back afterwards.
    Host host;
    TCardPanel panel(host, *session);
    host.panel = &panel;
    QVERIFY(panel.LoadCard(inst->path("taalkaarten/vakken/rekenen/sommen.tk")));
    session->SetLastOpenedCard(inst->path("taalkaarten/vakken/rekenen/sommen.tk"));
    {
        TPickKaartForm f(session, &panel.Document());
        f.show();
        // The open card lies two levels down, in vakken/rekenen, and not directly in the chosen
        // folder. Here the picker asks its question instead of refusing, and "Ja" removes the
        // whole branch.
        QVERIFY(f.SelectPath(inst->path("taalkaarten/vakken")));
        messages->answers << TAskAnswer::Yes;
        f.btDeleteClick();
        QVERIFY(!QFileInfo::exists(inst->path("taalkaarten/vakken")));
    }
    // The shown card stays on screen; an edit of it is not written back to
    // the deleted place, and the teacher is told.
    QVERIFY(panel.SaveCardFiles());
    // The save just before this had no edits to write and succeeded even with the file gone. This
    // edit gives the next save something to write, so it fails and reports exactly one error.
    panel.CardFile().WriteString("cel 1", "tekst", "veranderd");
    QVERIFY(!panel.SaveCardFiles());
    QCOMPARE(host.errors().size(), 1);
    QVERIFY(host.errors()[0].startsWith("Ik kan de taalkaart"));
    QVERIFY(!QFileInfo::exists(inst->path("taalkaarten/vakken")));
    // The one cell of the card is still in the panel: a failed save does not clear what is shown.
    QCOMPARE(panel.Cells().size(), 1);
    // The next picker, from the last opened card that is gone, starts at the root.
    TPickKaartForm next(session, &panel.Document());
    // absolutePath works on the text of the path and needs no existing file. It gives the deleted
    // folder, and SetStartDir turns that into the root.
    next.SetStartDir(QFileInfo(session->LastOpenedCard()).absolutePath());
    next.show();
    QVERIFY(CardLibrary::IsRoot(next.CurrentDir()));
    // After the failed save the panel must still be able to leave the lost card and load the home
    // card.
    panel.btHomeWordBank();
    QVERIFY(CardLibrary::SamePath(panel.CardFileName(), TCardPanel::HomeCardPath()));
}

void TestPickKaartForm::readOnlyLibrary()
{
    // An administrator can write in spite of the permission bits, so the refusals below would not
    // occur. A writable file system root is taken as the sign of that.
    if (QFileInfo(QDir::rootPath()).isWritable())
        QSKIP("running as an administrator: folders cannot be made read-only");
    const QString folder = inst->path("taalkaarten/dieren");
    const QString root = CardLibrary::Root();
    // The execute bits stay on because a folder cannot be entered without them; pupils must still
    // be able to open its files.
    const auto ro = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
    QFile::setPermissions(folder, ro);
    // Both folders are closed because the actions touch different ones: the new folder goes in the
    // root, while paste and delete work inside dieren.
    QFile::setPermissions(root, ro);
    {
        // Pupils browse and choose as ever.
        TPickKaartForm f(session);
        f.SetStartDir(folder);
        f.show();
        QVERIFY(f.SelectPath(folder + "/dieren.tk"));
        f.Choose();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    session->SetTeacherMode(true);
    TPickKaartForm f(session);
    f.show();
    messages->typedAnswers << "nieuw";
    f.btNewMapClick();
    QVERIFY2(messages->contains("fout: Fout: Ik kan de map \"nieuw\" niet maken"), qPrintable(messages->log.join('\n')));
    QVERIFY(f.SelectPath(folder));
    f.Choose();
    QVERIFY(f.SelectPath(folder + "/dieren.tk"));
    // Copying writes only the clipboard file, which lies outside the closed folders, so the
    // failure comes at the paste.
    f.btCopyKaartClick();
    messages->typedAnswers << "kopie";
    f.btPasteKaartClick();
    QVERIFY(messages->contains("Ik kan de taalkaart \"kopie\" niet maken"));
    QVERIFY(f.SelectPath(folder + "/_oud.tk"));
    messages->answers << TAskAnswer::Yes;
    // Removing a file needs write permission on its folder, not on the file, so this fails
    // although the question was answered with yes.
    f.btDeleteClick();
    QVERIFY(messages->contains("niet (helemaal) verwijderen"));
    QVERIFY(QFileInfo::exists(folder + "/_oud.tk"));
    // Write permission is given back at the end, since nothing can be removed from a folder
    // without it.
    QFile::setPermissions(folder, ro | QFile::WriteOwner);
    QFile::setPermissions(root, ro | QFile::WriteOwner);
}

void TestPickKaartForm::typingJumpsToName()
{
    TPickKaartForm f(session);
    f.SetStartDir(inst->path("taalkaarten/dieren"));
    f.show();
    // The keys go to the list of a window that is really on screen, so the test waits until it is.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::keyClicks(f.lbKaarten, "th");
    QCOMPARE(f.lbKaarten->currentItem()->text(), QString("thema"));
    QCOMPARE(f.ChosenName(), QString("thema.tb"));
    // The pause of 2000 ms lets the list forget the earlier letters. Typed at once, the "w" would
    // extend the search to "thw", which matches no entry.
    QTest::keyClicks(f.lbKaarten, "w", Qt::NoModifier, 2000);
    QCOMPARE(f.lbKaarten->currentItem()->text(), QString("wilde dieren"));
    // Enter chooses as OK does: a folder is opened.
    QTest::keyClick(f.lbKaarten, Qt::Key_Return);
    QVERIFY(CardLibrary::SamePath(f.CurrentDir(), inst->path("taalkaarten/dieren/wilde dieren")));
    QVERIFY(f.isVisible());
}

void TestPickKaartForm::previewDrawnByCellsAndCached()
{
    const QString path = inst->path("taalkaarten/leerkracht/les.tk");
    // Red cell (000000FF) of 200x100 at (8,8) on a 600-wide card.
    TPickKaartForm f(session);
    f.SetStartDir(inst->path("taalkaarten/leerkracht"));
    // The spy is attached before the form is shown, because showing is what starts the drawing.
    QSignalSpy ready(f.Previews(), &TCardPreview::ready);
    f.show();
    QVERIFY(ready.wait());
    const QImage img = f.Preview();
    QCOMPARE(img.width(), TCardPreview::PreviewWidth);
    // Scales card coordinates to pixels. With a width of 300 the factor would be 0.5 and card
    // point (100,50) would be pixel (50,25). That point lies inside the cell, which runs from 8 to
    // 208 across; x=400 lies to the right of it.
    const qreal s = img.width() / 600.0;
    QCOMPARE(QColor(img.pixel(int(100 * s), int(50 * s))), QColor(Qt::red));
    QVERIFY(QColor(img.pixel(int(400 * s), int(50 * s))) != QColor(Qt::red));
    // Images in different pixel formats can compare as unequal even when they look the same, so
    // the cached one is converted first.
    QCOMPARE(TCardPreview::Cached(path).convertToFormat(img.format()), img);
    // A changed file is drawn again.
    card("taalkaarten/leerkracht/les.tk", "00FF0000");
    QFile f2(path);
    f2.open(QIODevice::ReadWrite);
    // Rewriting a file within the same clock tick could leave its time unchanged. Setting it a
    // minute ahead makes the change certain; ReadWrite opens the file without emptying it.
    f2.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f2.close();
    // The cached image is no longer given out once the file has changed: the result is a null
    // image, not the old red one.
    QVERIFY(TCardPreview::Cached(path).isNull());
    const QImage blue = TCardPreview::Render(path);
    QCOMPARE(QColor(blue.pixel(int(100 * s), int(50 * s))), QColor(Qt::blue));
    // The tab page shows its first card.
    const QImage tab = TCardPreview::Render(inst->path("taalkaarten/dieren/thema.tb"));
    QCOMPARE(QColor(tab.pixel(int(100 * s), int(50 * s))), QColor(Qt::red));
    // A missing card gives a null image and no exception.
    QVERIFY(TCardPreview::Render(inst->path("taalkaarten/weg.tk")).isNull());
}

// Makes the application object that widgets need and runs the tests. The class with Q_OBJECT
// stands in a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(TestPickKaartForm)
#include "tst_pickkaartform.moc"
