// Editing the shown card in card edit mode: cell numbers, the cell clipboard,
// copies beside a cell, the keys, drops, new cards, undo and redo, several
// cells at once, the placeholder card, a card that cannot be written.
#include <QtTest>

#include "authoring/cardeditor.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/database.h"
#include "core/session.h"
#include "media/picturemodel.h"
#include "platform/cp1252.h"
#include "platform/editor.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcardeditorhost.h"
#include "support/testcardhost.h"

#include <QMenu>
#include <QToolButton>

namespace {

// A card panel in teacher mode with card edit mode on, and its editor.
struct Fixture
{
    TestInstallation inst;
    TestMessages messages;
    TSession session;
    TTestCardHost host;
    TTestCardEditorHost editorHost;
    TEditor textEditor;
    std::unique_ptr<TCardPanel> panel;
    std::unique_ptr<TCardEditor> editor;

    Fixture()
    {
        host.session = &session;
        panel = std::make_unique<TCardPanel>(host, session);
        host.panel = panel.get();
        panel->resize(640, 330);
        editor = std::make_unique<TCardEditor>(panel.get(), &session, &textEditor, editorHost, panel.get());
        host.onEditStatus = [this] { editor->UpdateEditStatus(); };
        editor->Attach();
        session.SetTeacherMode(true);
        session.SetCardEditMode(true);
        QFile::remove(TCardEditor::CellClipboardFile());
    }
    ~Fixture() { QFile::remove(TCardEditor::CellClipboardFile()); }

    QString card(const QString &rel, const QStringList &lines)
    {
        inst.writeText(rel, lines);
        return inst.path(rel);
    }
    QString open(const QStringList &lines, const QString &rel = "taalkaarten/test/kaart.tk")
    {
        const QString path = card(rel, lines);
        panel->LoadCard(path);
        panel->SetCellsEditable(true);
        return path;
    }
    TWordBankCell *cell(int n) const { return panel->CellByNumber(n); }
    QString value(int n, const QString &key) const
    {
        return panel->CardFile().ReadString(CellSectionName(n), key, "<none>");
    }
    QList<int> numbers() const
    {
        QList<int> out;
        for (TWordBankCell *c : panel->Cells())
            out << c->Tag();
        std::sort(out.begin(), out.end());
        return out;
    }
};

QStringList cellLines(int n, int x, int y, int w = 100, int h = 40, const QString &text = QString())
{
    QStringList l{QStringLiteral("[cel %1]").arg(n), QStringLiteral("x=%1").arg(x), QStringLiteral("y=%1").arg(y),
                  QStringLiteral("w=%1").arg(w), QStringLiteral("h=%1").arg(h)};
    if (!text.isEmpty())
        l << "tekst=" + text;
    return l;
}

void press(TWordBankCell *cell, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(cell, button, mods, QPoint(20, 20));
}

void release(TWordBankCell *cell, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseRelease(cell, Qt::LeftButton, mods, QPoint(20, 20));
}

void dragBy(TWordBankCell *cell, QPoint delta)
{
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(20, 20));
    const QPoint to = QPoint(20, 20) + delta;
    QMouseEvent move(QEvent::MouseMove, to, cell->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &move);
    // The release comes where the mouse is now, over the moved cell.
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(20, 20));
}

bool key(TCardEditor &e, int k, Qt::KeyboardModifiers mods)
{
    return e.HandleKey(k, mods);
}

void shot(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("TAVENO_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

} // namespace

class TestCardEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { db::Disconnect(); }
    void numbersStayAndPasteMovesByGridStep();
    void copyBesideStaysOnTheCard_data();
    void copyBesideStaysOnTheCard();
    void keysMoveResizeAndPassTheRestOn();
    void fullCardRefusesNewCells();
    void menuStatesAndPlaceholderCard();
    void dropsSetPictureAndText();
    void newCardAndLinkToNewCard();
    void undoRedoFollowTheFile();
    void keyMovesAndResizesAreOneStep();
    void severalCellsTogether();
    void readOnlyCardToldOnceEditsStay();
    void statusLineAndPictures();
};

void TestCardEditor::numbersStayAndPasteMovesByGridStep()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 24, 24) + cellLines(2, 200, 24) + cellLines(5, 24, 100));
    f.editor->AddCell();
    QCOMPARE(f.numbers(), (QList<int>{1, 2, 5, 6}));
    QCOMPARE(f.panel->CurrentCell()->Tag(), 6);
    QCOMPARE(f.cell(6)->geometry(), QRect(24, 24, 120, 48));
    QCOMPARE(f.value(6, "w"), QString("120"));
    f.messages.answers = {TAskAnswer::Yes};
    f.editor->DeleteSelectedCells();
    QCOMPARE(f.messages.log.last(), QString("bevestig: Bevestig: Wilt u deze cel verwijderen?"));
    QVERIFY(!f.panel->CurrentCell());
    QVERIFY(!f.panel->CardFile().SectionExists("cel 6"));
    QCOMPARE(f.numbers(), (QList<int>{1, 2, 5}));

    // Paste without a clipboard file: the message, then a default cell
    // moved by the grid step.
    f.editor->PasteCell();
    QCOMPARE(f.messages.log.last(), "inform: Informatie: " + TCardEditor::CellClipboardFile() + " bestaat niet");
    QCOMPARE(f.cell(6)->pos(), QPoint(32, 32));
    QCOMPARE(f.value(6, "x"), QString("32"));
    QCOMPARE(f.value(6, "y"), QString("32"));

    // Copy cell 1 (at 24, 24) with its text; the paste lands at 32, 32 as
    // cell 7 and takes every key.
    f.panel->CardFile().WriteString("cel 1", "tekst", "kat");
    press(f.cell(1));
    release(f.cell(1));
    f.editor->CopyCellToClipboard();
    QStringList clip;
    QVERIFY(cp1252::readLines(TCardEditor::CellClipboardFile(), clip));
    QVERIFY(clip.contains("tekst=kat"));
    f.editor->PasteCell();
    QCOMPARE(f.panel->CurrentCell()->Tag(), 7);
    QCOMPARE(f.cell(7)->pos(), QPoint(32, 32));
    QCOMPARE(f.cell(7)->CellText(), QString("kat"));
    QCOMPARE(f.value(7, "x"), QString("32"));
    QVERIFY(f.cell(7)->HasEditFocus());
    QVERIFY(!f.cell(1)->HasEditFocus());
}

void TestCardEditor::copyBesideStaysOnTheCard_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("newX");   // -1: refused
    QTest::newRow("left lands at 0") << 104 << 100 << int(Qt::Key_Left) << -1;
    QTest::newRow("left lands at 1") << 105 << 100 << int(Qt::Key_Left) << 1;
    QTest::newRow("right reaches 600") << 296 << 150 << int(Qt::Key_Right) << -1;
    QTest::newRow("right fits") << 295 << 150 << int(Qt::Key_Right) << 449;
}

void TestCardEditor::copyBesideStaysOnTheCard()
{
    QFETCH(int, x);
    QFETCH(int, w);
    QFETCH(int, key);
    QFETCH(int, newX);
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, x, 40, w, 40, "kat"));
    QCOMPARE(f.panel->pnWordBanksBottom()->width(), 600);
    QVERIFY(::key(*f.editor, key, Qt::AltModifier));
    if (newX < 0) {
        QCOMPARE(f.numbers(), QList<int>{1});
        QCOMPARE(f.panel->CurrentCell()->Tag(), 1);
        return;
    }
    QCOMPARE(f.numbers(), (QList<int>{1, 2}));
    QCOMPARE(f.panel->CurrentCell()->Tag(), 2);
    QCOMPARE(f.cell(2)->geometry(), QRect(newX, 40, w, 40));
    QCOMPARE(f.value(2, "x"), QString::number(newX));
    QCOMPARE(f.cell(2)->CellText(), QString("kat"));
}

void TestCardEditor::keysMoveResizeAndPassTheRestOn()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40));
    TWordBankCell *c = f.cell(1);
    QCOMPARE(f.panel->CurrentCell(), c);
    // Ctrl+Shift+Left moves; it does not resize.
    QVERIFY(key(*f.editor, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(c->geometry(), QRect(39, 40, 100, 40));
    QCOMPARE(f.value(1, "x"), QString("39"));
    QVERIFY(key(*f.editor, Qt::Key_Down, Qt::ControlModifier));
    QCOMPARE(c->pos(), QPoint(39, 41));
    // Shift+arrows resize with the left and top edges kept.
    QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ShiftModifier));
    QVERIFY(key(*f.editor, Qt::Key_Up, Qt::ShiftModifier));
    QCOMPARE(c->geometry(), QRect(39, 41, 101, 39));
    QCOMPARE(f.value(1, "h"), QString("39"));
    // Shift with a letter is a capital for the editor; any Ctrl key is taken.
    QVERIFY(!key(*f.editor, Qt::Key_A, Qt::ShiftModifier));
    QVERIFY(key(*f.editor, Qt::Key_B, Qt::ControlModifier));
    QVERIFY(!f.editor->WouldConsume(Qt::Key_A, Qt::ShiftModifier));
    QVERIFY(f.editor->WouldConsume(Qt::Key_B, Qt::ControlModifier));

    // Ctrl+L switches card edit mode off and on inside teacher mode.
    f.panel->pnEditBank()->show();
    QVERIFY(key(*f.editor, Qt::Key_L, Qt::ControlModifier));
    QVERIFY(!f.session.CardEditMode());
    QVERIFY(f.session.TeacherMode());
    QVERIFY(!c->HasEditFocus());
    QVERIFY(!c->CanMove());
    QVERIFY(f.panel->pnEditBank()->isHidden());
    QVERIFY(f.panel->pnWordBanksBottom()->lbXY()->isHidden());
    // Outside card edit mode Alt+Right copies nothing and Shift+Left is the
    // editor's.
    QVERIFY(!key(*f.editor, Qt::Key_Right, Qt::AltModifier));
    QVERIFY(!key(*f.editor, Qt::Key_Left, Qt::ShiftModifier));
    QCOMPARE(f.numbers(), QList<int>{1});
    QVERIFY(key(*f.editor, Qt::Key_L, Qt::ControlModifier));
    QVERIFY(f.session.CardEditMode());
    QVERIFY(c->HasEditFocus());
    QVERIFY(c->CanMove());
    QVERIFY(!f.panel->pnEditBank()->isHidden());
    // Outside teacher mode Ctrl+L is nobody's here.
    f.session.SetTeacherMode(false);
    QVERIFY(!key(*f.editor, Qt::Key_L, Qt::ControlModifier));
    QVERIFY(!f.session.CardEditMode());
}

void TestCardEditor::fullCardRefusesNewCells()
{
    Fixture f;
    QStringList lines{"[algemeen]"};
    lines << cellLines(1, 8, 8) << cellLines(150, 300, 8);
    f.open(lines);
    const QString before = f.panel->CardFile().GetStrings().join('\n');
    f.editor->AddCell();
    QVERIFY(f.messages.contains("Taalkaart vol"));
    f.messages.clear();
    QFile::remove(TCardEditor::CellClipboardFile());
    f.editor->PasteCell();
    QVERIFY(f.messages.contains("nummer 151"));
    QVERIFY(::key(*f.editor, Qt::Key_Down, Qt::AltModifier));
    QCOMPARE(f.numbers(), (QList<int>{1, 150}));
    QCOMPARE(f.panel->CardFile().GetStrings().join('\n'), before);
}

void TestCardEditor::menuStatesAndPlaceholderCard()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40) + cellLines(2, 200, 40));
    f.editor->UpdateMenuStates();
    QVERIFY(f.editor->actDeleteCell->isEnabled());
    QVERIFY(!f.editor->actTabProperties->isEnabled());
    QVERIFY(!f.editor->actPasteCell->isEnabled());
    f.editor->CopyCellToClipboard();
    f.panel->SetCurrentCell(nullptr);
    f.editor->UpdateMenuStates();
    QVERIFY(f.editor->actPasteCell->isEnabled());
    QVERIFY(f.editor->actNewCell->isEnabled());
    for (QAction *a : {f.editor->actDeleteCell, f.editor->actCopyCell, f.editor->actLinkNewCard,
                       f.editor->actCopyLeft, f.editor->actCellProperties})
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QStringList texts;
    for (QAction *a : f.editor->CellMenu()->actions())
        texts << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(texts.mid(0, 16),
             (QStringList{"&Nieuwe cel", "&Verwijder cel...", "-", "&Eigenschappen van deze cel...",
                          "Eigenschappen van deze taalkaart...", "Eigenschappen van de tabs...",
                          "Maak link naar nieuwe taalkaart...", "-", "Kopieer cel naar links (Alt+Pijl links)",
                          "Kopieer cel naar rechts (Alt+Pijl rechts)", "Kopieer cel naar beneden (Alt+Pijl beneden)",
                          "Kopieer cel naar boven (Alt+Pijl boven)", "-", "Ko&pieer cel", "&Plakken cel", "-"}));

    // The outside windows come through the hooks.
    f.editor->actCardProperties->trigger();
    QCOMPARE(f.editorHost.cardProperties, 1);

    // On the placeholder card a press changes nothing and the cell
    // properties are refused.
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40) + cellLines(2, 200, 40), "standaard/systeem/naamloos.tk");
    TWordBankCell *first = f.panel->CurrentCell();
    press(f.cell(2));
    release(f.cell(2));
    QCOMPARE(f.panel->CurrentCell(), first);
    f.editor->EditCurrentCell();
    QVERIFY(f.messages.contains("Deze taalkaart kunt u niet aanpassen."));
}

void TestCardEditor::dropsSetPictureAndText()
{
    Fixture f;
    const QString cardPath = f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40));
    TWordBankCell *c = f.cell(1);
    // From the picture list, below the installation: stored relative.
    f.inst.writePicture("plaatjes/kat.png");
    QMimeData inside;
    inside.setData(QString::fromLatin1(kPictureMimeType), f.inst.path("plaatjes/kat.png").toUtf8());
    bool accept = false;
    f.editor->DragOverCell(c, nullptr, &inside, 1, 1, &accept);
    QVERIFY(accept);
    f.editor->DragDropCell(c, nullptr, &inside, 1, 1);
    QCOMPARE(f.value(1, "plaatje"), QString("plaatjes\\kat.png"));
    QVERIFY(!c->PictureSize().isEmpty());

    // From the desktop, outside the installation: copied beside the card.
    QTemporaryDir outside;
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(outside.filePath("hond.png")));
    QMimeData desktop;
    desktop.setUrls({QUrl::fromLocalFile(outside.filePath("hond.png"))});
    f.editor->DragDropCell(c, nullptr, &desktop, 1, 1);
    QCOMPARE(f.value(1, "plaatje"), QString("taalkaarten\\test\\plaatjes\\hond.png"));
    QVERIFY(QFileInfo::exists(QFileInfo(cardPath).absolutePath() + "/plaatjes/hond.png"));
    // A different picture of the same name gets a name of its own.
    img.fill(Qt::red);
    QVERIFY(img.save(outside.filePath("hond.png")));
    f.editor->DragDropCell(c, nullptr, &desktop, 1, 1);
    QCOMPARE(f.value(1, "plaatje"), QString("taalkaarten\\test\\plaatjes\\hond_2.png"));

    // Not a picture: refused with a message, nothing changes.
    QFile text(outside.filePath("lijst.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("geen plaatje");
    text.close();
    QMimeData notPicture;
    notPicture.setUrls({QUrl::fromLocalFile(outside.filePath("lijst.txt"))});
    f.editor->DragDropCell(c, nullptr, &notPicture, 1, 1);
    QVERIFY(f.messages.contains("lijst.txt is geen plaatje"));
    QCOMPARE(f.value(1, "plaatje"), QString("taalkaarten\\test\\plaatjes\\hond_2.png"));

    // Text from the editor, with its line breaks as "@13"; written at once.
    TEditor &editor = f.textEditor;
    editor.setPlainText("een\ntwee");
    editor.selectAll();
    QMimeData words;
    words.setText("een\ntwee");
    f.editor->DragOverCell(c, editor.viewport(), &words, 1, 1, &accept);
    QVERIFY(accept);
    f.editor->DragDropCell(c, editor.viewport(), &words, 1, 1);
    QCOMPARE(f.value(1, "tekst"), QString("een@13twee"));
    QStringList onDisk;
    QVERIFY(cp1252::readLines(cardPath, onDisk));
    QVERIFY(onDisk.contains("tekst=een@13twee"));
    // Text from elsewhere and anything outside card edit mode is refused.
    f.editor->DragOverCell(c, nullptr, &words, 1, 1, &accept);
    QVERIFY(!accept);
    f.session.SetCardEditMode(false);
    f.editor->DragOverCell(c, nullptr, &inside, 1, 1, &accept);
    QVERIFY(!accept);
}

void TestCardEditor::newCardAndLinkToNewCard()
{
    Fixture f;
    const QString first = f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40, 100, 40, "kat"));
    f.inst.makeDir("taalkaarten/dieren");
    f.card("taalkaarten/dieren/bestaat.tk", {"[algemeen]"});
    QStringList picked;
    f.editorHost.pickFolder = [&](const QString &start) {
        picked << start;
        return f.inst.path("taalkaarten/dieren");
    };
    f.panel->CardFile().WriteString("cel 1", "tekst", "poes");
    // An existing name asks again; an extension typed is dropped.
    f.messages.typedAnswers = {"bestaat", "../weg", "vogel.tk"};
    f.editor->MakeNewCard();
    const QString bird = f.inst.path("taalkaarten/dieren/vogel.tk");
    QCOMPARE(picked.size(), 3);
    QCOMPARE(picked.first(), f.inst.path("taalkaarten"));
    QVERIFY(f.messages.contains("Die naam bestaat al, kies een andere naam."));
    QVERIFY(f.messages.contains("Een naam mag geen"));
    // The card left was written first.
    QStringList onDisk;
    QVERIFY(cp1252::readLines(first, onDisk));
    QVERIFY(onDisk.contains("tekst=poes"));
    QCOMPARE(f.panel->CardFileName(), bird);
    QCOMPARE(f.panel->CardLinkedToText(), bird);
    QVERIFY(f.panel->Cells().isEmpty());
    QVERIFY(cp1252::readLines(bird, onDisk));
    QVERIFY(onDisk.contains("titel=" + bird));

    // Cancel in the name question: nothing more.
    f.messages.typedAnswers = {"-"};
    f.editor->MakeNewCard();
    QCOMPARE(f.panel->CardFileName(), bird);

    // A link from a cell to a new card.
    f.panel->LoadCard(first);
    f.messages.typedAnswers = {"vis"};
    f.editor->LinkCellToNewCard();
    const QString fish = f.inst.path("taalkaarten/dieren/vis.tk");
    QCOMPARE(f.panel->CardFileName(), fish);
    QVERIFY(cp1252::readLines(first, onDisk));
    QVERIFY(onDisk.contains("openen taalkaart=taalkaarten\\dieren\\vis.tk"));
    QVERIFY(QFileInfo::exists(fish));

    // The name rule: far too long, a name that differs only in case, a
    // typed extension that is not ".tk": each told in Dutch, asked again.
    f.messages.clear();
    f.messages.typedAnswers = {QString(276, u'a'), "Vogel", "VIS.tk", "kikker.txt"};
    f.editor->MakeNewCard();
    QCOMPARE(f.messages.log.filter("zeg: Nieuwe taalkaart: ").size(), 3);
    QVERIFY(f.messages.contains("zeg: Nieuwe taalkaart: Deze naam is te lang, kies een kortere naam."));
    QCOMPARE(f.messages.log.filter("Die naam bestaat al").size(), 2);
    QCOMPARE(f.panel->CardFileName(), f.inst.path("taalkaarten/dieren/kikker.tk"));
    QVERIFY(QFileInfo::exists(f.inst.path("taalkaarten/dieren/kikker.tk")));

    // A place where no card can be written (a file where the folder should
    // be): told, and the card on screen stays, and so does the cell,
    // without a link to a card that is not there.
    f.inst.writeText("taalkaarten/dicht", {"geen map"});
    f.editorHost.pickFolder = [&](const QString &) { return f.inst.path("taalkaarten/dicht"); };
    f.panel->LoadCard(first);
    f.messages.clear();
    f.messages.typedAnswers = {"slang"};
    press(f.cell(1));
    release(f.cell(1));
    f.editor->LinkCellToNewCard();
    QVERIFY(f.messages.contains("fout: Fout: Ik kan de taalkaart \"slang\" niet maken."));
    QCOMPARE(f.panel->CardFileName(), first);
    QCOMPARE(f.value(1, "openen taalkaart"), QString("taalkaarten\\dieren\\vis.tk"));
    QVERIFY(cp1252::readLines(first, onDisk));
    QVERIFY(onDisk.contains("openen taalkaart=taalkaarten\\dieren\\vis.tk"));
}

void TestCardEditor::undoRedoFollowTheFile()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40) + cellLines(2, 200, 40));
    QVERIFY(!f.editor->CanUndo());
    // A press without a move is no step.
    press(f.cell(1));
    release(f.cell(1));
    QVERIFY(!f.editor->CanUndo());
    dragBy(f.cell(1), QPoint(24, 16));
    QCOMPARE(f.cell(1)->pos(), QPoint(64, 56));
    QCOMPARE(f.value(1, "x"), QString("64"));
    f.editor->AddCell();
    f.messages.answers = {TAskAnswer::Yes};
    press(f.cell(2));
    release(f.cell(2));
    f.editor->DeleteSelectedCells();
    QCOMPARE(f.numbers(), (QList<int>{1, 3}));
    // A change from outside (the card properties) after RecordUndoStep.
    f.editor->RecordUndoStep();
    f.panel->CardFile().WriteString("algemeen", "achtergrondkleur", "000000FF");

    QVERIFY(key(*f.editor, Qt::Key_Z, Qt::ControlModifier));
    QCOMPARE(f.numbers(), (QList<int>{1, 3}));
    QCOMPARE(f.panel->CardFile().ReadString("algemeen", "achtergrondkleur", "-"), QString("-"));
    QVERIFY(key(*f.editor, Qt::Key_Z, Qt::ControlModifier));
    QCOMPARE(f.numbers(), (QList<int>{1, 2, 3}));
    QCOMPARE(f.cell(2)->pos(), QPoint(200, 40));
    f.editor->Undo();
    QCOMPARE(f.numbers(), (QList<int>{1, 2}));
    f.editor->Undo();
    QCOMPARE(f.cell(1)->pos(), QPoint(40, 40));
    QCOMPARE(f.value(1, "x"), QString("40"));
    QVERIFY(!f.editor->CanUndo());
    // Redo brings the move back, cells and file alike.
    QVERIFY(key(*f.editor, Qt::Key_Y, Qt::ControlModifier));
    QCOMPARE(f.cell(1)->pos(), QPoint(64, 56));
    QCOMPARE(f.value(1, "x"), QString("64"));
    QVERIFY(f.editor->CanRedo());
    // A new edit drops the redo steps; another card drops them all.
    press(f.cell(1));
    release(f.cell(1));
    QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ControlModifier));
    QVERIFY(!f.editor->CanRedo());
    QVERIFY(f.editor->CanUndo());
    f.open({"[algemeen]"}, "taalkaarten/test/ander.tk");
    QVERIFY(!f.editor->CanUndo());
    QVERIFY(!f.editor->actUndo->isEnabled());
    // The height buttons are a step too.
    const int h = f.panel->height();
    f.panel->sbIncWordBankHeight()->click();
    QCOMPARE(f.panel->CardFile().ReadString("algemeen", "hoogte taalkaart", "-"), QString::number(h + 8));
    QVERIFY(f.editor->actUndo->isEnabled());
    f.editor->actUndo->trigger();
    QCOMPARE(f.panel->CardFile().ReadString("algemeen", "hoogte taalkaart", "-"), QString("-"));
}

// Ctrl+arrow moves one pixel per key: a run of them (and of Shift+arrow
// resizes) on the same cells is one step to undo; anything in between
// starts a new one.
void TestCardEditor::keyMovesAndResizesAreOneStep()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40) + cellLines(2, 200, 40));
    press(f.cell(1));
    release(f.cell(1));
    // Ctrl is pressed anew for each arrow, as a teacher often does.
    for (int i = 0; i < 5; ++i) {
        key(*f.editor, Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ControlModifier));
    }
    QVERIFY(key(*f.editor, Qt::Key_Down, Qt::ControlModifier));
    QCOMPARE(f.cell(1)->pos(), QPoint(45, 41));
    for (int i = 0; i < 3; ++i)
        QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ShiftModifier));
    QCOMPARE(f.cell(1)->width(), 103);
    for (int i = 0; i < 2; ++i)
        QVERIFY(key(*f.editor, Qt::Key_Left, Qt::ControlModifier));
    // Another cell: its own run.
    press(f.cell(2));
    release(f.cell(2));
    QVERIFY(key(*f.editor, Qt::Key_Up, Qt::ControlModifier));
    QVERIFY(key(*f.editor, Qt::Key_Up, Qt::ControlModifier));
    QCOMPARE(f.cell(2)->pos(), QPoint(200, 38));

    QVERIFY(key(*f.editor, Qt::Key_Z, Qt::ControlModifier));
    QCOMPARE(f.cell(2)->pos(), QPoint(200, 40));
    QCOMPARE(f.cell(1)->pos(), QPoint(43, 41));
    f.editor->Undo();
    QCOMPARE(f.cell(1)->pos(), QPoint(45, 41));
    QCOMPARE(f.cell(1)->width(), 100 + 3);
    f.editor->Undo();
    QCOMPARE(f.cell(1)->width(), 100);
    QCOMPARE(f.cell(1)->pos(), QPoint(45, 41));
    f.editor->Undo();
    QCOMPARE(f.cell(1)->pos(), QPoint(40, 40));
    QCOMPARE(f.value(1, "x"), QString("40"));
    QVERIFY(!f.editor->CanUndo());
    // After an undo the next key starts a new step, it does not join the
    // run the undo took back.
    f.editor->Redo();
    QCOMPARE(f.cell(1)->pos(), QPoint(45, 41));
    press(f.cell(1));
    release(f.cell(1));
    f.editor->Undo();
    QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ControlModifier));
    QCOMPARE(f.cell(1)->pos(), QPoint(41, 40));
    f.editor->Undo();
    QCOMPARE(f.cell(1)->pos(), QPoint(40, 40));
}

void TestCardEditor::severalCellsTogether()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40) + cellLines(2, 200, 40) + cellLines(3, 40, 160)
           + cellLines(4, 400, 200));
    f.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
    press(f.cell(1));
    release(f.cell(1));
    press(f.cell(2), Qt::ShiftModifier);
    release(f.cell(2), Qt::ShiftModifier);
    QCOMPARE(f.panel->CurrentCell(), f.cell(1));
    QCOMPARE(f.editor->Selection().size(), 2);
    QVERIFY(f.cell(2)->Selected());
    QVERIFY(!f.editor->ShiftClickFollowsLink());
    // Shift+click on the current cell itself follows its link instead.
    press(f.cell(1), Qt::ShiftModifier);
    QVERIFY(f.editor->ShiftClickFollowsLink());
    release(f.cell(1), Qt::ShiftModifier);
    QCOMPARE(f.editor->Selection().size(), 2);

    QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ControlModifier));
    QCOMPARE(f.cell(1)->x(), 41);
    QCOMPARE(f.cell(2)->x(), 201);
    QCOMPARE(f.value(2, "x"), QString("201"));
    QCOMPARE(f.cell(3)->x(), 40);
    // A drag of one moves them all.
    dragBy(f.cell(2), QPoint(15, 16));
    QCOMPARE(f.cell(2)->pos(), QPoint(216, 56));
    QCOMPARE(f.cell(1)->pos(), QPoint(56, 56));
    QCOMPARE(f.value(1, "y"), QString("56"));
    QCOMPARE(f.cell(3)->pos(), QPoint(40, 160));
    if (!qEnvironmentVariableIsEmpty("TAVENO_SHOTS")) {
        f.editor->UpdateEditStatus();
        shot(f.panel->pnWordBanksBottom(), "cardedit-selection");
    }

    // A rubber band over the background selects what it touches.
    TCardArea *area = f.panel->pnWordBanksBottom();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 140));
    QMouseEvent move(QEvent::MouseMove, QPoint(460, 230), area->mapToGlobal(QPoint(460, 230)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QVERIFY(!area->RubberBandRect().isEmpty());
    shot(area, "cardedit-rubberband");
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(460, 230));
    QCOMPARE(f.editor->Selection().size(), 2);
    QVERIFY(f.editor->Selection().contains(f.cell(3)));
    QVERIFY(f.editor->Selection().contains(f.cell(4)));
    QVERIFY(!f.cell(1)->Selected());

    // Deleting takes the whole selection after one question.
    f.messages.answers = {TAskAnswer::Yes};
    f.editor->DeleteSelectedCells();
    QVERIFY(f.messages.contains("Wilt u deze 2 cellen verwijderen?"));
    QCOMPARE(f.numbers(), (QList<int>{1, 2}));
    // Undo brings both back.
    f.editor->Undo();
    QCOMPARE(f.numbers(), (QList<int>{1, 2, 3, 4}));
}

void TestCardEditor::readOnlyCardToldOnceEditsStay()
{
    Fixture f;
    f.inst.makeDir("taalkaarten/gedeeld");
    const QString path = f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 40), "taalkaarten/gedeeld/kaart.tk");
    const QString other = f.card("taalkaarten/ander.tk", QStringList{"[algemeen]"} + cellLines(1, 8, 8));
    // A file that cannot be replaced: its place is taken by a folder.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    QVERIFY(key(*f.editor, Qt::Key_Right, Qt::ControlModifier));
    QVERIFY(!f.panel->SaveCardFiles());
    QVERIFY(!f.panel->SaveCardFiles());
    QCOMPARE(f.host.errors().size(), 1);
    QVERIFY(f.host.errors().first().startsWith("Ik kan de taalkaart"));
    // Leaving the card asks once; No keeps the card and its edits.
    f.messages.answers = {TAskAnswer::No};
    QVERIFY(!f.panel->LoadCard(other));
    // Besides the error told above, one question.
    QStringList asked = f.messages.log;
    asked.removeIf([](const QString &line) { return line.startsWith("fout: "); });
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().contains("niet opgeslagen"));
    QCOMPARE(f.panel->CardFileName(), path);
    QCOMPARE(f.cell(1)->x(), 41);
    QCOMPARE(f.value(1, "x"), QString("41"));
    QCOMPARE(f.host.errors().size(), 1);
}

void TestCardEditor::statusLineAndPictures()
{
    Fixture f;
    f.open(QStringList{"[algemeen]"} + cellLines(1, 40, 48, 100, 40, "kat") + cellLines(2, 200, 40, 120, 56, "hond"));
    f.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
    press(f.cell(1));
    release(f.cell(1));
    QLabel *lb = f.panel->pnWordBanksBottom()->lbXY();
    QVERIFY(lb->isVisible());
    QCOMPARE(lb->text(), QString("Taalkaart: \"kaart.tk\"   x:  40   y:  48   w: 100   h: 40"));
    QCOMPARE(lb->toolTip(), lb->text());
    QVERIFY(lb->geometry().right() < 600);
    QVERIFY(lb->geometry().bottom() <= f.panel->pnWordBanksBottom()->height());
    QVERIFY(f.cell(1)->HasEditFocus());
    // The edit frame is drawn: the frame's dots differ from the cell's
    // plain black frame.
    shot(f.panel->pnWordBanksBottom(), "cardedit-area");
    f.editor->ToggleStatusColour();
    QCOMPARE(lb->palette().color(QPalette::WindowText), QColor(Qt::white));
    f.editor->ToggleStatusColour();
    QCOMPARE(lb->palette().color(QPalette::WindowText), QColor(Qt::black));
    f.panel->SetCurrentCell(nullptr);
    f.editor->UpdateEditStatus();
    QCOMPARE(lb->text(), QString("Taalkaart: \"kaart.tk\""));
    f.session.SetCardEditMode(false);
    f.editor->UpdateEditStatus();
    QVERIFY(lb->isHidden());

    if (!qEnvironmentVariableIsEmpty("TAVENO_SHOTS")) {
        f.session.SetCardEditMode(true);
        press(f.cell(2), {}, Qt::RightButton);
        QTRY_VERIFY(f.editor->CellMenu()->isVisible());
        shot(f.editor->CellMenu(), "cardedit-menu");
        f.editor->CellMenu()->hide();
    }
}

QTEST_MAIN(TestCardEditor)
#include "tst_cardeditor.moc"
