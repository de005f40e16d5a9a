/*
 * Tests the cell edit form on real card files: a test opens the form on a cell, changes its
 * widgets, presses OK or Cancel and reads back what the card then holds. The last two tests go
 * further: they load the same card in a panel, let clickCell perform the cell's action, and
 * compare what the form showed with what the click did. Installation, messages and session are
 * built anew around a test, while the form's remembered page numbers are static and have to be
 * reset by hand. A form gets its file first and its cell number second.
 */
#include <QtTest>

#include "authoring/edcellform.h"
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "platform/editor.h"
#include "support/testcardhost.h"
#include "cards/carddocument.h"
#include "cards/cardformat.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/xmeminifile.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcellhost.h"
#include "support/speechrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>

namespace {

// The program's text picker and manual: nothing chosen, topics recorded.
class CellHost : public TEdCellFormHost
{
public:
    QString PickText(const QString &) override { return QString(); }
    void ShowHelp(const QString &topic) override { topics << topic; }
    QStringList topics;
};

// A file that can't be opened gives an empty array, just like an empty file, so a comparison is
// only telling when the expected bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the section as "key=value" lines in stored order, so comparing two of these lists also
// catches a key that was added, dropped or moved.
QStringList section(const TXMemIniFile &file, int n)
{
    QStringList lines;
    file.ReadSectionValues(CellSectionName(n), lines);
    return lines;
}

} // namespace

class TestEdCellForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newCellShowsDefaults();
    void oddFormsShownAndKeptUnlessChanged();
    void cancelLeavesFileAsItWas();
    void textsWithLineBreaks();
    void pathRule_data();
    void pathRule();
    void coloursAndControlsWrittenInTheirForms();
    void exampleFollowsEveryChange();
    void dependentBoxesDisabledButKept();
    void pagesRemembered();
    void shownStateIsWhatAClickDoes_data();
    void shownStateIsWhatAClickDoes();
    void shownChoiceIsWhatAClickDoes_data();
    void shownChoiceIsWhatAClickDoes();

private:
    // Owned by the fixture: init creates these three objects and cleanup deletes them, so nothing
    // may keep a pointer to them beyond one test or data row.
    TestInstallation *inst = nullptr;
    TestMessages *messages = nullptr;
    TSession *session = nullptr;
    QString cardPath;
    CellHost cellHost;
};

// QtTest calls this before a test function, and again before each row of a data driven one, so a
// test may change the card freely without touching the next.
void TestEdCellForm::init()
{
    inst = new TestInstallation;
    QVERIFY(inst->isValid());
    messages = new TestMessages;
    session = new TSession;
    session->SetTeacherMode(true);
    session->SetCardEditMode(true);
    cardPath = inst->path("taalkaarten/test/kaart.tk");
    inst->writePicture("plaatjes/dieren/kat.jpg", 40, 30);
    // Cell 1 has only its place and size, so whatever the form shows for it is a default. Cell 2
    // holds values in unusual spellings, numbers with no entry in their list, and a key the form
    // doesn't know. Cell 3 states its transparent background twice, as a colour word and as a key
    // of its own.
    inst->writeText("taalkaarten/test/kaart.tk",
                    {"[algemeen]", "titel=Mijn kaart",
                     "[cel 1]", "x=8", "y=8", "w=120", "h=48",
                     "[Cel 2]", "x=8", "y=64", "w=120", "h=48", "tekst=een@13twee", "achtergrond cel=clRed",
                     "lijnkleur=FF0000", "invoegen cursor=TRUE", "tekst uitspreken=1", "lijnstijl=9",
                     "rol=4", "plaatje=plaatjes\\dieren\\kat.jpg", "celfont kleur=clNavy", "eigen sleutel=blijft",
                     "[cel 3]", "x=8", "y=120", "w=120", "h=48", "achtergrond cel=[doorzichtig]",
                     "achtergrond doorzichtig=true"});
    // These are static and outlive a form, so without the reset a test would open on the page
    // where an earlier test pressed OK.
    TEdCellForm::OkPage = 0;
    TEdCellForm::ClosePage = 0;
}

// Deletes in the reverse order of creation, so the session goes while the messages and the
// installation still exist.
void TestEdCellForm::cleanup()
{
    delete session;
    delete messages;
    delete inst;
}

void TestEdCellForm::newCellShowsDefaults()
{
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    // The widgets are filled as soon as the cell number is set; the checks below read them before
    // the form is shown.
    f.SetCellNo(1);
    QCOMPARE(f.windowTitle(), QString("Mijn kaart"));
    QCOMPARE(f.cbRightClick->currentText(), QString("Tekst uitspreken"));
    QCOMPARE(f.cbLeftClick->currentText(), QString("Geen reactie"));
    QCOMPARE(f.cbRole->currentText(), QString("Normaal"));
    QCOMPARE(f.cbPickLineStyle->currentText(), QString("0"));
    QCOMPARE(f.edLineWidth->value(), 1);
    QCOMPARE(f.LineColour(), QColor(Qt::black));
    QCOMPARE(f.BackColour(), QColor(Qt::white));
    QCOMPARE(f.pnPositionText->Value(), 1);
    QCOMPARE(f.pnPositionImage->Value(), 5);
    QVERIFY(f.cbExtraSpatieWord->isChecked());
    QVERIFY(f.cbExtraSpatieImage->isChecked());
    QVERIFY(f.cbStretchCell->isChecked());
    QVERIFY(!f.cbStretchImage->isChecked());
    QVERIFY(!f.cbNewText->isVisible());
    const QStringList pages = {"Tekst", "Plaatje", "Beeld", "Muisklik", "Extra", "Meer"};
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(f.PageControl->tabText(i), pages[i]);
    // The example keeps its own fixed size: the w=120 and h=48 of the cell must not reach it.
    QCOMPARE(f.CellExample->size(), QSize(343, 85));
    QVERIFY(f.CellExample->IgnoreXYWH());
    // OK without a change writes nothing new into the section.
    const QStringList before = section(file, 1);
    f.show();
    f.btOk->click();
    QCOMPARE(section(file, 1), before);
}

void TestEdCellForm::oddFormsShownAndKeptUnlessChanged()
{
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(2);  // written "[Cel 2]"
    QCOMPARE(f.BackColour(), QColor(Qt::red));
    QCOMPARE(f.LineColour(), QColor(Qt::blue));            // FF0000 is 00BBGGRR
    QVERIFY(f.cbInsertTextAtCursor->isChecked());          // "TRUE"
    QVERIFY(!f.cbSpeakText->isChecked());                  // "1" is not "true"
    // Index -1 means that nothing is selected. The list must not fall back to its first entry, or
    // the form would show a style the card doesn't have.
    QCOMPARE(f.cbPickLineStyle->currentIndex(), -1);       // no entry "9"
    QCOMPARE(f.cbRole->currentIndex(), -1);                // no role 4 in the list
    // The card stores the picture relative to the installation and with backslashes; the field
    // shows the full path with the separators of the platform.
    QCOMPARE(f.feImage->Text(), QDir::toNativeSeparators(inst->path("plaatjes/dieren/kat.jpg")));
    QCOMPARE(f.CellExample->FontColor(), QColor(Qt::darkBlue));
    // One change: only that key is written; the odd forms stay.
    const QStringList before = section(file, 2);
    f.show();
    f.edHint->setText("een hint");
    f.btOk->click();
    // Comparing the entire section shows that lijnstijl=9, rol=4 and the unknown "eigen sleutel"
    // come through OK in their old places, with the new key at the end.
    QCOMPARE(section(file, 2), before + QStringList{"hint=een hint"});
}

void TestEdCellForm::cancelLeavesFileAsItWas()
{
    // As the card panel holds the card: after "Annuleren" its save writes
    // nothing, so the file keeps every byte.
    const QByteArray bytes = readAll(cardPath);
    // The expected bytes are read once, before the loop, so damage done while editing one cell
    // would also fail the rounds after it.
    for (int cell : {1, 2, 3}) {
        TCardDocument document;
        document.OpenCard(cardPath);
        // Unlike in the other tests, the form also gets the document itself, and it edits that
        // document's own CardFile. CardChanged and SaveCardFiles below therefore judge the very
        // card the form worked on.
        TEdCellForm f(session, cellHost, &document);
        f.SetWordBankFile(&document.CardFile());
        f.SetCellNo(cell);
        f.show();
        f.edText->setPlainText("anders");
        f.cbBoldText->setChecked(true);
        f.SetBackColour(Qt::green);
        f.feImage->SetText(inst->path("plaatjes/dieren/kat.jpg"));
        QTest::mouseClick(f.pnPositionText->Square(9), Qt::LeftButton);
        f.btCancel->click();
        QVERIFY(!document.CardChanged());
        // Saving an unchanged card still has to report success. The byte comparison after it would
        // notice even a rewrite that alters only line ends, letter case or spacing.
        QVERIFY(document.SaveCardFiles());
        QCOMPARE(readAll(cardPath), bytes);
    }
}

// A value takes up one line of the file, so a line break within a text is stored as "@13":
// "een@13twee" is shown as two lines, and three typed lines come back as "drie@13vier@13vijf".
void TestEdCellForm::textsWithLineBreaks()
{
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(2);
    QCOMPARE(f.edText->toPlainText(), QString("een\ntwee"));
    f.show();
    f.edText->setPlainText("drie\nvier\nvijf");
    f.edAlternativeText->setPlainText("geheim");
    f.btOk->click();
    // The file spells this section "[Cel 2]", so the test also relies on section names matching
    // without regard to case.
    QCOMPARE(file.ReadString("cel 2", "tekst", ""), QString("drie@13vier@13vijf"));
    QCOMPARE(file.ReadString("cel 2", "alternatieve tekst", ""), QString("geheim"));
}

// QtTest runs a data function before init, when no installation is alive to ask for its folder.
// The rows therefore carry a placeholder, which pathRule replaces with the real root.
void TestEdCellForm::pathRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("below installation") << "<inst>/plaatjes/dieren/kat.jpg" << "plaatjes\\dieren\\kat.jpg";
    QTest::newRow("quoted") << "\"<inst>/plaatjes/dieren/kat.jpg\"" << "plaatjes\\dieren\\kat.jpg";
    QTest::newRow("other upper case") << "<INST>/plaatjes/dieren/kat.jpg" << "plaatjes\\dieren\\kat.jpg";
    QTest::newRow("cleared") << "" << "";
}

void TestEdCellForm::pathRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    typed.replace("<inst>", inst->root());
    // The root has to be recognised without regard to case: the upper-case path must lose its
    // prefix just as the normal one does, while the part after the prefix keeps its own spelling.
    typed.replace("<INST>", inst->root().toUpper());
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(1);
    f.show();
    // The three fields get the same picture path, though two of them are for a sound and a card:
    // what is tested is how a path is shortened, not the kind of file.
    for (TFileField *field : {f.feImage, f.feSound, f.feOpenTaalkaart})
        field->SetText(typed);
    f.btOk->click();
    // The default "<absent>" tells a missing key from an empty one. A field left empty must not
    // add a line such as "plaatje=" to the section.
    for (const char *key : {"plaatje", "geluid", "openen taalkaart"})
        QCOMPARE(file.ReadString("cel 1", key, "<absent>"), stored.isEmpty() ? QString("<absent>") : stored);
    // A path elsewhere is kept whole.
    TEdCellForm g(session, cellHost);
    g.SetWordBankFile(&file);
    g.SetCellNo(1);
    g.show();
    g.feVideo->SetText("/media/films/kat.avi");
    g.btOk->click();
    QVERIFY(file.ReadString("cel 1", "video", "").contains("media\\films\\kat.avi"));
    // Something has to stand before "media", a separator or a drive, or the stored path would read
    // as one below the installation. What exactly stands there is left open, since it depends on
    // the platform.
    QVERIFY(!file.ReadString("cel 1", "video", "").startsWith("media"));
}

void TestEdCellForm::coloursAndControlsWrittenInTheirForms()
{
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(3);
    // "[doorzichtig]" shows a white swatch; "Doorzichtig" disables the colour button.
    QCOMPARE(f.BackColour(), QColor(Qt::white));
    QVERIFY(f.cbAchtergrondCelDoorzichtig->isChecked());
    f.show();
    QVERIFY(!f.btBackColor->isEnabled());
    // Unticking comes before the colour is set because the colour button works only while the
    // background isn't transparent.
    f.cbAchtergrondCelDoorzichtig->setChecked(false);
    QVERIFY(f.btBackColor->isEnabled());
    f.SetBackColour(QColor(0, 0, 255));
    f.SetLineColour(QColor(255, 0, 0));
    // The style is looked up by its text, since the entry's text is the number that gets stored.
    // The click and role lists below store the index itself: index 2 becomes "linker muisknop=2".
    f.cbPickLineStyle->setCurrentIndex(f.cbPickLineStyle->findText("6"));
    f.edLineWidth->setValue(3);
    QTest::mouseClick(f.pnPositionText->Square(5), Qt::LeftButton);
    QTest::mouseClick(f.pnPositionImage->Square(9), Qt::LeftButton);
    f.cbLeftClick->setCurrentIndex(2);
    f.cbRightClick->setCurrentIndex(0);
    f.cbRole->setCurrentIndex(1);
    // Shown ticked (absent reads as on); unticked it is written.
    QVERIFY(f.cbInsertImageFormCell->isChecked());
    f.cbInsertImageFormCell->setChecked(false);
    f.SetExampleFont(QFont("Liberation Sans", 12, QFont::Bold));
    f.btOk->click();
    // Colours are written with blue first and red last, in eight digits: blue (0, 0, 255) becomes
    // 00FF0000 and red (255, 0, 0) becomes 000000FF.
    const QStringList want = {"achtergrond cel=00FF0000", "lijnkleur=000000FF", "lijnstijl=6", "lijndikte=3",
                              "uitlijnen tekst=5", "uitlijnen plaatje=9", "linker muisknop=2",
                              "rechter muisknop=0", "rol=1", "invoegen plaatje vanuit cel=false",
                              "achtergrond doorzichtig=false", "celfont naam=Liberation Sans",
                              "celfont vet=true"};
    const QStringList lines = section(file, 3);
    // The lines are looked up one by one, so the order in which OK adds new keys is left free.
    for (const QString &w : want)
        QVERIFY2(lines.contains(w), qPrintable(w + " in\n" + lines.join('\n')));
    // Only the form of the font size is checked, a minus sign and digits, together with the fact
    // that the key occurs once.
    QVERIFY(lines.filter(QRegularExpression("^celfont grootte=-\\d+$")).size() == 1);
}

void TestEdCellForm::exampleFollowsEveryChange()
{
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(2);
    f.show();
    TWordBankCell *ex = f.CellExample;
    f.edText->setPlainText("poes");
    QCOMPARE(ex->CellText(), QString("poes"));
    f.SetLineColour(Qt::green);
    QCOMPARE(ex->LineColor(), QColor(Qt::green));
    f.edLineWidth->setValue(4);
    QCOMPARE(ex->LineWidth(), 4);
    f.cbPickLineStyle->setCurrentIndex(f.cbPickLineStyle->findText("2"));
    QCOMPARE(ex->LineStyle(), 2);
    QTest::mouseClick(f.pnPositionText->Square(9), Qt::LeftButton);
    // The squares of the form count from 1, the alignment values of the cell from 0: square 9
    // gives 8 here, and square 3 gives 2 for the picture below.
    QCOMPARE(ex->TextAlignValue(), 8);
    QTest::mouseClick(f.pnPositionImage->Square(3), Qt::LeftButton);
    QCOMPARE(int(ex->ImageAlign()), 2);
    f.cbAchtergrondCelDoorzichtig->setChecked(true);
    QVERIFY(ex->TransparentBackColor());
    f.feImage->SetText("");
    QVERIFY(ex->PictureSize().isEmpty());
    f.feImage->SetText(inst->path("plaatjes/dieren/kat.jpg"));
    QCOMPARE(ex->PictureSize(), QSize(40, 30));
    // The example never moves or grows, whatever the cell's own size.
    QCOMPARE(ex->geometry(), QRect(0, 0, 343, 85));
    // Painted: the example shows the cell colour at once.
    f.cbAchtergrondCelDoorzichtig->setChecked(false);
    // The picture and the transparency are both switched off first, as either could keep the cell
    // colour from showing at the tested pixel.
    f.feImage->SetText("");
    f.SetBackColour(QColor(10, 200, 30));
    // Grabbing renders the widget on the spot, so there is no wait for a paint event. Pixel (300,
    // 70) lies well inside the 343 by 85 example, clear of its border of width 4.
    const QImage shot = ex->grab().toImage();
    QCOMPARE(QColor(shot.pixel(300, 70)), QColor(10, 200, 30));
    QTest::mouseClick(f.pnPositionText->Square(1), Qt::LeftButton);
    QCOMPARE(f.pnPositionText->Value(), 1);
    // A large picture stretched over the example fills it.
    // (Blue with a white corner: the bottom-left colour is the transparent one.)
    QImage big(1600, 1200, QImage::Format_RGB32);
    big.fill(Qt::blue);
    // An all-blue picture would have blue as its transparent colour and vanish. The white block
    // covers x 0 to 19 and y 1180 to 1199; stretched to 343 by 85 it shrinks to about 4 by 1
    // pixels, far from the pixel tested at (40, 40).
    for (int y = 1180; y < 1200; ++y)
        for (int x = 0; x < 20; ++x)
            big.setPixel(x, y, qRgb(255, 255, 255));
    // PNG stores colours without loss, so the corner stays exactly white and the rest exactly
    // blue.
    QVERIFY(big.save(inst->path("plaatjes/groot.png")));
    f.feImage->SetText(inst->path("plaatjes/groot.png"));
    f.cbStretchImage->setChecked(true);
    const QImage stretched = ex->grab().toImage();
    const QColor mid(stretched.pixel(40, 40));
    // The bounds are loose because scaling may blend neighbouring pixels; the test asks for
    // clearly blue, not for one exact value.
    QVERIFY2(mid.blue() > 200 && mid.red() < 60, qPrintable(mid.name()));
    QCOMPARE(ex->geometry(), QRect(0, 0, 343, 85));
}

void TestEdCellForm::dependentBoxesDisabledButKept()
{
    TXMemIniFile file(cardPath);
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(1);
    f.show();
    f.cbInsertTextAtCursor->setChecked(false);
    f.cbSpeakText->setChecked(false);
    f.cbInsertImageFormCell->setChecked(false);
    for (QCheckBox *c : {f.cbExtraSpatieWord, f.cbNieuweRegelTekst, f.cbUnderLineText, f.cbBoldText,
                         f.cbItalicText, f.cbExtraSpatieImage, f.cbNieuweRegelPlaatje, f.cbSpeakAsWords})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    // A disabled box ignores the mouse, but code can still tick it. This gives two disabled boxes
    // a new value, which OK must store as "true" even though the boxes they depend on are off.
    f.cbBoldText->setChecked(true);
    f.cbSpeakAsWords->setChecked(true);
    f.cbInsertImageFormCell->setChecked(true);
    QVERIFY(f.cbExtraSpatieImage->isEnabled());
    f.btOk->click();
    QCOMPARE(file.ReadString("cel 1", "tekenstijl tekst vet", ""), QString("true"));
    QCOMPARE(file.ReadString("cel 1", "als losse woorden uitspreken", ""), QString("true"));
}

void TestEdCellForm::pagesRemembered()
{
    TXMemIniFile file(cardPath);
    {
        TEdCellForm f(session, cellHost);
        f.SetWordBankFile(&file);
        f.SetCellNo(1);
        f.show();
        QCOMPARE(f.PageControl->currentIndex(), 0);
        f.PageControl->setCurrentIndex(TEdCellForm::pgMuisklik);
        f.btOk->click();
    }
    QCOMPARE(TEdCellForm::OkPage, int(TEdCellForm::pgMuisklik));
    {
        TEdCellForm f(session, cellHost);
        f.SetWordBankFile(&file);
        f.SetCellNo(1);
        f.show();
        QCOMPARE(f.PageControl->currentIndex(), int(TEdCellForm::pgMuisklik));
        f.PageControl->setCurrentIndex(TEdCellForm::pgMeer);
        f.btCancel->click();
    }
    QCOMPARE(TEdCellForm::ClosePage, int(TEdCellForm::pgMeer));
    // Cancel records its page apart from the one for OK. The form opened next must start on
    // Muisklik, where OK was pressed, and not on Meer, where Cancel was.
    QCOMPARE(TEdCellForm::OkPage, int(TEdCellForm::pgMuisklik));
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&file);
    f.SetCellNo(1);
    f.show();
    QCOMPARE(f.PageControl->currentIndex(), int(TEdCellForm::pgMuisklik));
}


namespace {

// What one click on cell 1 does, in a few words: the text the editor gets
// (a picture as "#", character styles as "<u>", "<b>", "<i>" before it) and
// what was handed to speech and the host.
struct TClickResult
{
    QString text;
    QStringList calls;
};

// Errors of the activation go into the list of calls, in order.
class TErrorCalls : public TestMessages
{
public:
    explicit TErrorCalls(QStringList *calls)
        : m_calls(calls)
    {
    }
    void Error(const QString &text) override { *m_calls << "error " + text; }

private:
    // Not owned: it points into the result that clickCell is building, which has to outlive this
    // object.
    QStringList *m_calls;
};

// Activates the cell with tag 1 as a click would, using an empty editor and recorders for host,
// errors and speech, then turns the outcome into plain text. Text and calls are kept apart, so a
// test can compare one and ignore the other.
TClickResult clickCell(TCardPanel &panel, TSession &session)
{
    TEditor editor;
    // Declared before the host, the error recorder and the speech recorder, which write into its
    // list of calls. Locals are destroyed in reverse order, so the list outlives its writers.
    TClickResult r;
    // What a click hands to the host beyond these is not compared.
    class Host : public TestCellActionsHost
    {
    public:
        using TestCellActionsHost::TestCellActionsHost;
        void NewText() override {}
        void UpdateCaption() override {}
        void PlayFilm(const QString &) override {}
        void OpenInternetAddress(const QString &) override {}
    } host(&r.calls);
    TErrorCalls errors(&r.calls);
    TSpeechRecorder speech;
    speech.OnAdd = [&r](const QString &e) { r.calls << "say " + e; };
    speech.OnQueueWordsSeparately = [&r](const QString &t) { r.calls << "words " + t; };
    TCellActions actions(&panel, &editor, &session, host, speech);
    // The tag is the cell number. Without a cell 1 the panel's current cell would stay as it was,
    // so the card must contain one.
    for (TWordBankCell *c : panel.Cells())
        if (c->Tag() == 1)
            panel.SetCurrentCell(c);
    actions.ActivateCell();
    // A block is a paragraph, and a fragment is a run of text in a single format, so the style
    // marks are written once for a run and not for each letter.
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString t = f.text();
            // Qt keeps an inline picture in the text as one object replacement character, which
            // becomes a readable "#".
            t.replace(QChar(QChar::ObjectReplacementCharacter), QLatin1String("#"));
            const QTextCharFormat cf = f.charFormat();
            r.text += QString(cf.fontUnderline() ? "<u>" : "") + (cf.fontWeight() > QFont::Normal ? "<b>" : "")
                    + (cf.fontItalic() ? "<i>" : "") + t;
        }
        // A line break is added only between blocks. A result of "kat\n" therefore means that a
        // second, empty paragraph was begun after the word.
        if (b.next().isValid())
            r.text += u'\n';
    }
    return r;
}

} // namespace

void TestEdCellForm::shownStateIsWhatAClickDoes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("cell");     // the rest of section cel 1
    QTest::addColumn<QString>("form");         // the stored form; "-" is absent
    QTest::addColumn<QString>("clickOn");      // what the click does with the box ticked
    QTest::addColumn<QString>("clickOff");     // ... and not ticked

    struct Box
    {
        const char *box, *key;
        QStringList cell;
        const char *on, *off;
    };
    // With both a text and a picture in the cell, an expected "#" also shows that the text isn't
    // inserted along with the picture.
    const QStringList picture = {"tekst=kat", "plaatje=plaatjes\\dieren\\kat.jpg"};
    // The cell lines leave the box under test as the only thing that makes a difference. An absent
    // "extra spatie na woord" counts as on and would put a space after "kat", so the rows for line
    // breaks and styles switch it off.
    const QList<Box> boxes = {
        {"cbInsertTextAtCursor", "invoegen cursor", {"tekst=kat", "invoegen plaatje vanuit cel=false"}, "text:kat ", "text:"},
        {"cbSpeakText", "tekst uitspreken", {"tekst=kat"}, "calls:say nomarking:kat", "calls:"},
        {"cbExtraSpatieWord", "extra spatie na woord", {"tekst=kat", "invoegen cursor=true"}, "text:kat ", "text:kat"},
        {"cbNieuweRegelTekst", "nieuwe regel na woord", {"tekst=kat", "invoegen cursor=true", "extra spatie na woord=false"}, "text:kat\n", "text:kat"},
        {"cbUnderLineText", "tekenstijl tekst onderstreept", {"tekst=kat", "invoegen cursor=true", "extra spatie na woord=false"}, "text:<u>kat", "text:kat"},
        {"cbBoldText", "tekenstijl tekst vet", {"tekst=kat", "invoegen cursor=true", "extra spatie na woord=false"}, "text:<b>kat", "text:kat"},
        {"cbItalicText", "tekenstijl tekst schuin", {"tekst=kat", "invoegen cursor=true", "extra spatie na woord=false"}, "text:<i>kat", "text:kat"},
        {"cbInsertImageFormCell", "invoegen plaatje vanuit cel", picture, "text:# ", "text:"},
        {"cbExtraSpatieImage", "extra spatie na plaatje", picture, "text:# ", "text:#"},
        {"cbNieuweRegelPlaatje", "nieuwe regel na plaatje", picture + QStringList{"extra spatie na plaatje=false"}, "text:#\n", "text:#"},
        {"cbSpeakAsWords", "als losse woorden uitspreken", {"tekst=kat", "tekst uitspreken=true"}, "calls:words kat", "calls:say nomarking:kat"},
        {"cbExampleForm", "tekst openen in voorbeeldvenster", {"openen sjabloon=teksten\\brief.rtf"}, "calls:example brief.rtf", "calls:opentext brief.rtf"},
    };
    for (const Box &b : boxes)
        for (const char *form : {"-", "true", "false", "TRUE", "False", "1", "ja", ""})
            QTest::addRow("%s %s", b.box, *form ? form : "empty")
                << b.box << b.key << b.cell << form << b.on << b.off;
}

// For every check box that changes a click, and every stored form of its
// key: the box shows what a click does; OK keeps it; flipping the box and
// OK flips what the click does, through save and reload.
void TestEdCellForm::shownStateIsWhatAClickDoes()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(QStringList, cell);
    QFETCH(QString, form);
    QFETCH(QString, clickOn);
    QFETCH(QString, clickOff);

    QStringList lines = {"[algemeen]", "titel=Kaart", "[cel 1]", "x=8", "y=8", "w=120", "h=48"};
    lines += cell;
    // The form "-" adds no line, while the empty form adds the key with nothing after the equals
    // sign. These are different cases to a reader of the file.
    if (form != "-")
        lines << key + "=" + form;
    inst->writeText("taalkaarten/test/klik.tk", lines);
    const QString path = inst->path("taalkaarten/test/klik.tk");

    TTestCardHost host;
    TCardPanel panel(host, *session);
    host.panel = &panel;
    panel.resize(800, 209);
    // Picks the half of the result that the row is about and gives it the same prefix, so that it
    // can be compared directly with clickOn and clickOff.
    auto observed = [&] {
        const TClickResult r = clickCell(panel, *session);
        return clickOn.startsWith("text:") ? "text:" + r.text : "calls:" + r.calls.join(", ");
    };

    QVERIFY(panel.LoadCard(path));
    const QString before = observed();
    // Rules out a third outcome first, such as an error in the list of calls, so that the
    // comparisons below really choose between ticked and not ticked.
    QVERIFY2(before == clickOn || before == clickOff, qPrintable(before));

    // Opens a new form on the panel's own card file, flips the box if asked, presses OK and
    // returns the state the box had before any flip. As form and panel share that file, the next
    // observed() sees the change without a reload.
    auto openDialog = [&](bool flip) {
        TEdCellForm f(session, cellHost);
        f.SetWordBankFile(&panel.CardFile());
        f.SetCellNo(1);
        f.show();
        QCheckBox *c = f.findChild<QCheckBox *>(box);
        // The box is found by its object name, which must equal the name in the data row. QVERIFY
        // can't be used here, as it returns without a value and this lambda returns a bool.
        if (!c)
            qFatal("no check box %s", qPrintable(box));
        const bool shown = c->isChecked();
        if (flip)
            c->setChecked(!shown);
        f.btOk->click();
        return shown;
    };
    QCOMPARE(openDialog(false) ? clickOn : clickOff, before);
    QCOMPARE(observed(), before);                    // OK without a change keeps it

    const bool shown = openDialog(true);
    const QString flipped = shown ? clickOff : clickOn;
    QCOMPARE(observed(), flipped);
    // Up to here the change may exist in memory only. Writing the file and loading it again shows
    // that the flipped state also survives on disk.
    QVERIFY(panel.CardFile().UpdateFile());
    QVERIFY(panel.LoadCard(path));
    QCOMPARE(observed(), flipped);
    QCOMPARE(openDialog(false), !shown);
}

void TestEdCellForm::shownChoiceIsWhatAClickDoes_data()
{
    QTest::addColumn<QString>("form");     // "linker muisknop"; "-" is absent
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("click");
    QTest::newRow("absent") << "-" << 0 << "";
    QTest::newRow("open text") << "1" << 1 << "opentextbutton";
    QTest::newRow("picture folder") << "3" << 3 << "picturemapbutton";
    QTest::newRow("new text, hexadecimal") << "$4" << 4 << "newtextbutton";
    QTest::newRow("no entry") << "9" << -1 << "";
    QTest::newRow("negative") << "-2" << -1 << "";
    // Text that isn't a number counts as 0 and shows entry 0, like an absent key. A number without
    // an entry, such as 9 or -2, leaves the list with nothing selected, and a click then does
    // nothing either.
    QTest::newRow("not a number") << "twee" << 0 << "";
}

void TestEdCellForm::shownChoiceIsWhatAClickDoes()
{
    QFETCH(QString, form);
    QFETCH(int, shown);
    QFETCH(QString, click);
    // The cell has no text, picture or sound, so whatever appears in the calls comes from the
    // mouse button setting.
    QStringList lines = {"[algemeen]", "[cel 1]", "x=8", "y=8", "w=120", "h=48"};
    if (form != "-")
        lines << "linker muisknop=" + form;
    inst->writeText("taalkaarten/test/klik.tk", lines);
    TTestCardHost host;
    TCardPanel panel(host, *session);
    host.panel = &panel;
    QVERIFY(panel.LoadCard(inst->path("taalkaarten/test/klik.tk")));
    TEdCellForm f(session, cellHost);
    f.SetWordBankFile(&panel.CardFile());
    f.SetCellNo(1);
    f.show();
    QCOMPARE(f.cbLeftClick->currentIndex(), shown);
    // OK comes before the click on purpose: with nothing selected in the list, pressing OK must
    // not turn a stored 9 into an action that the cell didn't have.
    f.btOk->click();
    QCOMPARE(clickCell(panel, *session).calls.join(", "), click);
}

QTEST_MAIN(TestEdCellForm)
#include "tst_edcellform.moc"
