// The formatting tool bar with its two tool windows, working on a real
// editor: hints, states that follow the insertion point, what each button
// does, and what a formatted text keeps through saving and opening.
#include "platform/editor.h"
#include "platform/rtf/rtf.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "writing/formatbar.h"
#include "writing/pagesetupform.h"
#include "writing/tablelinesform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Clicks the buttons of a TFormatBar and its page settings window against a live TEditor, then
// reads back the document, the format at the insertion point and the button states. Each test
// starts with a new window from init(). Questions that need a user go to m_answers, which a test
// fills with lambdas before it clicks, and m_messages holds the messages to check. The saving
// tests write RTF to a temporary folder and load it into a second document, so what they compare
// comes from the file.
int pictureCount(const QTextDocument *doc)
{
    int n = 0;
    // QTextDocument holds an inline picture as one object replacement character, so counting those
    // characters counts the pictures. A background picture is not part of the text and is not
    // counted.
    for (int i = 0; i < doc->characterCount(); ++i)
        n += doc->characterAt(i) == QChar::ObjectReplacementCharacter;
    return n;
}

QTextTable *firstTable(const QTextDocument *doc)
{
    // Looks only at frames directly under the root, so a table inside another table is not found.
    // Child frames need not be tables, hence the cast.
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// The bar's and the page settings' questions, answered by the functions the
// test sets; an unset one cancels.
struct Answers : TFormatBarHost, TSetUpPageHost
{
    std::function<QString(const QString &caption, const QString &folder, const QString &filter)> file;
    std::function<QColor(const QColor &current, const QString &caption)> colour;
    std::function<bool(int *columns, int *rows)> table;
    std::function<QColor(const QColor &current)> paper;

    QString AskFile(QWidget *, const QString &caption, const QString &folder, const QString &filter) override
    {
        return file ? file(caption, folder, filter) : QString();
    }
    // Serves both the letter colour and the letter background; the caption tells a test which one
    // is asked.
    QColor AskColour(QWidget *, const QColor &current, const QString &caption) override
    {
        return colour ? colour(current, caption) : QColor();
    }
    bool AskTable(QWidget *, int *columns, int *rows) override { return table && table(columns, rows); }
    // The overload without a caption is the paper colour question, kept apart so that a test can
    // answer it on its own.
    QColor AskColour(QWidget *, const QColor &current) override { return paper ? paper(current) : QColor(); }
};

} // namespace

class TestFormatBar : public QObject
{
    Q_OBJECT
private:
    TestInstallation m_install;
    TestMessages m_messages;
    // Shared by all tests in the class and removed at the end, so each test uses file names of its
    // own.
    QTemporaryDir m_dir;
    // The bar and the page form get this object once, in init(), and put their questions to it
    // later; tests therefore change its functions in place. It is declared before m_window and so
    // outlives the widgets.
    Answers m_answers;
    // Parent of the widgets below, which are plain pointers: resetting it deletes them, and they
    // must not be used between cleanup() and the next init().
    std::unique_ptr<QWidget> m_window;
    TEditor *m_editor = nullptr;
    TFormatBar *m_bar = nullptr;
    TSetUpPageForm *m_page = nullptr;
    TTableLinesForm *m_lines = nullptr;

private slots:
    // Qt Test runs this before every test function and before every data row.
    void init()
    {
        // Drops the lambdas of the previous test, which may hold references to local variables
        // that no longer exist.
        m_answers = Answers();
        m_window = std::make_unique<QWidget>();
        auto *v = new QVBoxLayout(m_window.get());
        m_editor = new TEditor(m_window.get());
        m_bar = new TFormatBar(m_editor, m_answers, m_window.get());
        m_page = new TSetUpPageForm(m_editor, m_answers, m_window.get());
        m_lines = new TTableLinesForm(m_editor, m_window.get());
        m_bar->SetToolWindows(m_page, m_lines);
        v->addWidget(m_bar);
        v->addWidget(m_editor);
        m_window->resize(1100, 700);
        // The window has to be shown, or the later isVisible() check on a child window could not
        // hold.
        m_window->show();
        // Later checks look for a message or count them exactly, so the log must start empty.
        m_messages.clear();
        // The clipboard belongs to the whole application. Text left on it by an earlier test would
        // enable "Plakken", which the context menu test expects to be off.
        QApplication::clipboard()->clear();
    }

    void cleanup() { m_window.reset(); }

    // With TAVENO_SHOTS set, the tool bar is kept as a picture to look at.
    void shot(const char *name)
    {
        // Has a parameter, so Qt Test does not run this slot as a test; other tests call it.
        const QString dir = qEnvironmentVariable("TAVENO_SHOTS");
        if (!dir.isEmpty())
            m_bar->grab().save(QDir(dir).filePath(QStringLiteral("formatbar-%1.png").arg(name)));
    }

    void everyButtonHasItsHintAndWorks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        const char *rows[][2] = {
            {"btCut", "Knippen"}, {"btCopy", "Kopiëren"}, {"btPaste", "Plakken"}, {"btUndo", "Oeps"},
            {"btInsertImage", "Invoegen plaatje"}, {"cbFonts", "Lettertype"}, {"cbFontSize", "Lettergrootte"},
            {"btBold", "Vet"}, {"btItalic", "Schuin"}, {"btUnderline", "Onderstreept"},
            {"SpeedButton1", "Letterkleur"}, {"SpeedButton3", "Achtergrondkleur letter"},
            {"sbSetUpPage", "Achtergrondplaatje"}, {"btSettings", "Werkbalk achtergrond"},
            {"btLeftJustify", "Links uitlijnen"}, {"btCenterJustify", "Centreren"},
            {"btRightJustify", "Rechts uitlijnen"}, {"SpeedButton6", "Inspringen"}, {"SpeedButton7", "Terug"},
            {"SpeedButton9", "Lijst"}, {"sbNumbering", "Genummerde lijst"}, {"sbTable", "Tabel maken"}, {"sbTableLines", "Werkbalk lijnen"}};
        // The row is named after the widget, so a failure tells which button it was. The hints go
        // through fromUtf8 because some, such as "Kopiëren", hold letters outside ASCII.
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
    }

    void everyButtonHasItsHintAndWorks()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        // Found by object name, which need not match the name of the bar's member.
        QWidget *w = m_bar->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->toolTip(), hint);
        // nothing is left switched off: only the clipboard and undo
        // buttons wait for something to work on
        if (!QStringList{"btCut", "btCopy", "btPaste", "btUndo"}.contains(name))
            QVERIFY(w->isEnabled());
    }

    void buttonsFollowTheInsertionPoint()
    {
        QVERIFY(!m_bar->btUndo->isEnabled());
        // Builds two paragraphs: "gewoon " at positions 0 to 7, "vet" from 7 to 10, the paragraph
        // break, then "lijst" from 11 to 16.
        QTextCursor c = m_editor->textCursor();
        c.insertText("gewoon ");
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontItalic(true);
        bold.setFontPointSize(24);
        c.insertText("vet", bold);
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        c.mergeBlockFormat(centre);
        // An empty block format stops the centring of the first paragraph from carrying over to
        // the list paragraph, which is checked for left alignment below.
        c.insertBlock(QTextBlockFormat());
        c.insertText("lijst");
        c.createList(QTextListFormat::ListDisc);
        // Keeps running the event loop until the button is on, so the bar may update a little
        // later than the edit.
        QTRY_VERIFY(m_bar->btUndo->isEnabled());

        QTextCursor at(m_editor->document());
        // A cursor reports the format of the character before it. Position 9 therefore reads the
        // "e" of "vet", and position 3 below reads plain text in "gewoon ".
        at.setPosition(9);
        m_editor->setTextCursor(at);
        QVERIFY(m_bar->btBold->isChecked());
        QVERIFY(m_bar->btItalic->isChecked());
        QVERIFY(!m_bar->btUnderline->isChecked());
        QCOMPARE(m_bar->cbFontSize->currentText(), QString("24"));
        QVERIFY(m_bar->btCenterJustify->isChecked());
        QVERIFY(!m_bar->btLeftJustify->isChecked());
        QVERIFY(!m_bar->btBullets->isChecked());
        QVERIFY(!m_bar->sbNumbering->isChecked());
        at.setPosition(3);
        m_editor->setTextCursor(at);
        QVERIFY(!m_bar->btBold->isChecked());
        at.movePosition(QTextCursor::End);
        m_editor->setTextCursor(at);
        QVERIFY(m_bar->btBullets->isChecked());
        QVERIFY(!m_bar->sbNumbering->isChecked());
        QVERIFY(m_bar->btLeftJustify->isChecked());
        // a selection enables cut and copy
        QVERIFY(!m_bar->btCut->isEnabled());
        // The anchor stays at the end of the document while the position moves back, which selects
        // "lijst".
        at.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(at);
        QVERIFY(m_bar->btCut->isEnabled() && m_bar->btCopy->isEnabled());
    }

    void contextMenuFollowsTheSelection()
    {
        m_editor->textCursor().insertText("woord");
        // Each call gives a menu that the test owns and deletes. Its items show the state at the
        // time of the call, so the test asks for a new one after each change.
        std::unique_ptr<QMenu> menu(m_bar->puEditorPopup());
        QStringList items;
        // Turns the menu into plain strings, with "(uit)" behind a disabled item, so that order,
        // texts and states are compared in one go. Only undo and select all are on here: text was
        // inserted, but nothing is selected and the clipboard is empty.
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QString("-") : a->text() + (a->isEnabled() ? "" : " (uit)"));
        QCOMPARE(items, QStringList({"Ongedaan maken", "Knippen (uit)", "Kopieren (uit)", "Plakken (uit)",
                                     "Verwijderen (uit)", "-", "Alles selecteren"}));
        QTextCursor c = m_editor->textCursor();
        c.select(QTextCursor::WordUnderCursor);
        m_editor->setTextCursor(c);
        menu.reset(m_bar->puEditorPopup());
        // The index counts as in the list above: 0 is undo, 1 cut, 2 copy, 3 paste.
        menu->actions().at(1)->trigger(); // Knippen
        QCOMPARE(m_editor->toPlainText(), QString());
        menu.reset(m_bar->puEditorPopup());
        QVERIFY(menu->actions().at(3)->isEnabled()); // the cut word can be pasted
        menu->actions().at(3)->trigger();
        QCOMPARE(m_editor->toPlainText(), QString("woord"));
    }

    void buttonsFormatTheText()
    {
        QTextCursor c = m_editor->textCursor();
        c.insertText("een zin");
        // Selects the whole paragraph, so that the clicks below change existing text and not just
        // the format for new typing.
        c.select(QTextCursor::BlockUnderCursor);
        m_editor->setTextCursor(c);
        m_bar->btBold->click();
        m_bar->btUnderline->click();
        m_bar->btRightJustify->click();
        m_answers.colour = [](const QColor &, const QString &caption) {
            return caption == "Letterkleur" ? QColor(200, 10, 30) : QColor(255, 255, 0);
        };
        m_bar->btTextColour->click();
        m_bar->btCharBackColour->click();
        // Called with text, as the size box would supply it: "18" becomes 18 points.
        m_bar->FontSizeChange("18");
        // Emits the combo box's own signal, as if the user had picked this font. The font need not
        // be in the list for that.
        m_bar->cbFonts->textActivated("DejaVu Serif");
        const QTextCharFormat f = m_editor->textCursor().charFormat();
        QVERIFY(f.font().bold());
        QVERIFY(f.fontUnderline());
        QCOMPARE(f.foreground().color(), QColor(200, 10, 30));
        QCOMPARE(f.background().color(), QColor(255, 255, 0));
        QCOMPARE(f.fontPointSize(), 18.0);
        QCOMPARE(f.fontFamilies().toStringList().value(0), QString("DejaVu Serif"));
        // The alignment can also hold vertical bits, so only the horizontal part is compared.
        QCOMPARE(m_editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(m_bar->btRightJustify->isChecked() && !m_bar->btLeftJustify->isChecked());

        // indent, back, list on and off
        m_bar->btIndent->click();
        // The indent counts whole levels, so one click in and one click back end at 0 again.
        QCOMPARE(m_editor->textCursor().blockFormat().indent(), 1);
        m_bar->btOutdent->click();
        QCOMPARE(m_editor->textCursor().blockFormat().indent(), 0);
        m_bar->btBullets->click();
        QVERIFY(m_editor->textCursor().currentList());
        QVERIFY(m_bar->btBullets->isChecked());
        m_bar->btBullets->click();
        QVERIFY(!m_editor->textCursor().currentList());

        // a size that is no whole number: a message, the size stays
        m_bar->FontSizeChange("groot");
        // "groot" does not parse as a number. The text keeps its 18 points, and the box goes back
        // to "18" instead of showing the refused word.
        QVERIFY(m_messages.contains("geen geldige lettergrootte"));
        QCOMPARE(m_editor->textCursor().charFormat().fontPointSize(), 18.0);
        QCOMPARE(m_bar->cbFontSize->currentText(), QString("18"));
    }

    void insertsPicturesFromFiles()
    {
        const QString good = m_dir.filePath("plaatjes/kat.jpg");
        QDir().mkpath(m_dir.filePath("plaatjes"));
        QImage img(80, 60, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(good, "JPEG"));
        QString asked;
        // Captures by reference: `asked` keeps the folder proposed at the latest question, for the
        // check after the second picture.
        m_answers.file = [&](const QString &, const QString &folder, const QString &) {
            asked = folder;
            return good;
        };
        m_bar->btInsertImage->click();
        QCOMPARE(pictureCount(m_editor->document()), 1);
        QTextCursor c(m_editor->document());
        c.setPosition(1);
        // The picture is the first character, at position 0, so a cursor at position 1 reads its
        // format. Outside a table it is anchored to the left margin.
        QCOMPARE(c.charFormat().property(RtfPictureAnchorProperty).toInt(), int(RtfAnchorLeftMargin));
        // The bar remembers the folder of the picture just chosen. Separators are converted,
        // because the stored path may use those of the platform.
        QCOMPARE(QDir::fromNativeSeparators(m_bar->PictureFolder()), m_dir.filePath("plaatjes"));

        // in a table cell the picture stands in the line
        m_answers.table = [](int *cols, int *rows) { *cols = 2; *rows = 1; return true; };
        m_bar->sbTable->click();
        // Making a table leaves the insertion point inside it, so the next picture lands in a
        // cell.
        QVERIFY(m_editor->textCursor().currentTable());
        m_bar->btInsertImage->click();
        QCOMPARE(pictureCount(m_editor->document()), 2);
        // Without the anchor property the picture is treated as part of the line of text.
        QVERIFY(!m_editor->textCursor().charFormat().hasProperty(RtfPictureAnchorProperty));
        // The second question started in the folder where the first picture was found.
        QCOMPARE(asked, m_bar->PictureFolder());

        // a file that is no picture: a message and nothing inserted
        const QString bad = m_dir.filePath("kapot.jpg");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name ends in .jpg and the file can be read, but its content is no image, so a check
        // on the name alone would let it through.
        f.write("tekst");
        f.close();
        m_answers.file = [&](const QString &, const QString &, const QString &) { return bad; };
        m_bar->btInsertImage->click();
        QCOMPARE(pictureCount(m_editor->document()), 2);
        QVERIFY(m_messages.contains("kapot.jpg"));
    }

    void tablesOfTheAskedSize_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("wantCols");
        QTest::addColumn<int>("wantRows");
        // The last two numbers are the table expected. Too few columns are raised to one, so 0 by
        // 2 gives 1 by 2 and -4 by 1 gives 1 by 1. Zero rows give no table at all, which the test
        // recognises by wantRows being 0.
        QTest::newRow("3x2") << 3 << 2 << 3 << 2;
        QTest::newRow("no columns") << 0 << 2 << 1 << 2;
        QTest::newRow("negative columns") << -4 << 1 << 1 << 1;
        QTest::newRow("no rows") << 3 << 0 << 0 << 0;
    }

    void tablesOfTheAskedSize()
    {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, wantCols);
        QFETCH(int, wantRows);
        // Returns true even for sizes that make no sense, as if the user had pressed OK, so the
        // bar has to deal with them itself.
        m_answers.table = [&](int *c, int *r) { *c = cols; *r = rows; return true; };
        m_bar->sbTable->click();
        QTextTable *t = firstTable(m_editor->document());
        if (wantRows == 0) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        QCOMPARE(t->columns(), wantCols);
        QCOMPARE(t->rows(), wantRows);
        // Takes the bottom right cell, for 3x2 the one at row 1, column 2. Borders are set per
        // cell, so finding all four here shows that they reach the far corner.
        const QTextTableCellFormat cf = t->cellAt(wantRows - 1, wantCols - 1).format().toTableCellFormat();
        QVERIFY(cf.leftBorder() > 0 && cf.bottomBorder() > 0 && cf.rightBorder() > 0 && cf.topBorder() > 0);
        const QList<QTextLength> w = t->format().columnWidthConstraints();
        QCOMPARE(w.size(), wantCols);
        // Equal first and last widths stand for columns that share the width evenly; with one
        // column this compares a value with itself.
        QCOMPARE(w.first().rawValue(), w.last().rawValue());
    }

    void backgroundPictureIsChosenAndRemoved()
    {
        QDir().mkpath(m_dir.filePath("achtergrond"));
        const QString sea = m_dir.filePath("achtergrond/zee.jpg");
        QImage img(40, 60, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(sea, "JPEG"));
        // Gives a file only when the question's filter offers *.jpg and cancels otherwise, so a
        // wrong filter makes the check on the document variable fail.
        m_answers.file = [&](const QString &, const QString &, const QString &filter) {
            return filter.contains("*.jpg") ? sea : QString();
        };
        m_bar->sbSetUpPage->click();
        // The document holds the path of the picture in its variable "achtergrond"; an empty value
        // means no background.
        QCOMPARE(QDir::fromNativeSeparators(m_editor->DocVar("achtergrond")), sea);
        QCOMPARE(QDir::fromNativeSeparators(m_bar->BackgroundFolder()), m_dir.filePath("achtergrond"));
        // grab() paints the editor at once instead of waiting for a paint event, so the kept
        // picture is read after a paint with the new setting. The same is done after removal.
        m_editor->grab();
        QVERIFY(!m_editor->KeptBackground().isNull());

        m_page->btDeleteBackGround->click();
        QCOMPARE(m_editor->DocVar("achtergrond"), QString());
        m_editor->grab();
        QVERIFY(m_editor->KeptBackground().isNull());

        // a file that is not a picture is refused with a message
        const QString bad = m_dir.filePath("achtergrond/nep.jpg");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("geen jpeg");
        f.close();
        m_answers.file = [&](const QString &, const QString &, const QString &) { return bad; };
        m_bar->sbSetUpPage->click();
        QCOMPARE(m_editor->DocVar("achtergrond"), QString());
        // Exactly one message: choosing the good picture and removing it gave none.
        QCOMPARE(m_messages.log.size(), 1);
    }

    void pageSettingsWindow()
    {
        m_bar->btSettings->click();
        QVERIFY(m_page->isVisible());
        // Widget positions are relative to the parent and window positions to the screen, so the
        // button's left edge is mapped first. The form is centred on that edge: with the edge at
        // 600 and a form 200 wide, it starts at 500.
        const QPoint under = m_bar->mapToGlobal(QPoint(m_bar->btSettings->x(), m_bar->height()));
        QCOMPARE(m_page->x(), under.x() - m_page->width() / 2);
        QCOMPARE(m_page->windowTitle(), QString("Instellingen"));

        // One click is a step of 25. From 30 the zoom goes to 5, then stops at 0 instead of
        // reaching -20, and zooming in from there gives 25. The normal button sets 100 from any
        // value.
        m_editor->SetZoom(30);
        m_page->btZoomOut->click();
        QCOMPARE(m_editor->Zoom(), 5);
        m_page->btZoomOut->click();
        QCOMPARE(m_editor->Zoom(), 0);
        m_page->btZoomIn->click();
        QCOMPARE(m_editor->Zoom(), 25);
        m_page->btNormaal->click();
        QCOMPARE(m_editor->Zoom(), 100);

        m_answers.paper = [](const QColor &) { return QColor(255, 238, 204); };
        m_page->btPaperColour->click();
        QCOMPARE(m_editor->PageColor(), QColor(255, 238, 204));
        // A new paper colour counts as a change to the document.
        QVERIFY(m_editor->document()->isModified());
        m_page->btPaperWhite->click();
        // White is kept as "no page colour", an invalid QColor, and not as the colour white.
        QVERIFY(!m_editor->PageColor().isValid());
    }

    void numberedListsSwitchOnAndOffAndAreSaved()
    {
        QTextCursor c = m_editor->textCursor();
        c.insertText("appel");
        c.insertBlock();
        c.insertText("peer");
        c.insertBlock();
        c.insertText("gewoon");
        c.setPosition(0);
        // "appel" takes positions 0 to 5 and "peer" starts at 6, so position 8 lies in the middle
        // of "peer". A paragraph that is only partly selected must still join the list, while
        // "gewoon" stays out.
        c.setPosition(8, QTextCursor::KeepAnchor); // appel and peer
        m_editor->setTextCursor(c);
        m_bar->sbNumbering->click();
        QTextList *list = m_editor->textCursor().currentList();
        QVERIFY(list);
        QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
        // Both paragraphs belong to one list; two lists of one item each would both show "1.".
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(m_editor->document()->findBlockByNumber(1)), QString("2."));
        QVERIFY(m_bar->sbNumbering->isChecked() && !m_bar->btBullets->isChecked());
        shot("numbering-on");

        // the last paragraph is no list item: the buttons follow the insertion point
        QTextCursor at(m_editor->document());
        at.movePosition(QTextCursor::End);
        m_editor->setTextCursor(at);
        QVERIFY(!m_bar->sbNumbering->isChecked() && !m_bar->btBullets->isChecked());
        // c still holds the selection made at the start, so this goes back to the two list
        // paragraphs.
        m_editor->setTextCursor(c);
        QVERIFY(m_bar->sbNumbering->isChecked());

        // bullets turn the numbered list into a bullet list and back
        m_bar->btBullets->click();
        // The other list button changes the style and leaves the paragraphs in a list; only a
        // click on the button that is already on takes them out.
        QCOMPARE(m_editor->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
        QVERIFY(!m_bar->sbNumbering->isChecked() && m_bar->btBullets->isChecked());
        m_bar->sbNumbering->click();
        QCOMPARE(m_editor->textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);

        // saved and opened again it is still numbered
        const QString file = m_dir.filePath("lijst.rtf");
        QString error;
        QVERIFY2(SaveRtfFile(file, m_editor->document(), &error), qPrintable(error));
        // A new document with no link to the editor, so the numbering found in it can only come
        // from the file.
        QTextDocument back;
        QVERIFY(LoadRtfFile(file, &back, &error));
        const QTextBlock second = back.findBlockByNumber(1);
        QCOMPARE(second.text(), QString("peer"));
        QVERIFY(second.textList());
        QCOMPARE(second.textList()->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(second.textList()->itemText(second), QString("2."));
        // The plain third paragraph must not be drawn into the list by saving and loading.
        QVERIFY(!back.findBlockByNumber(2).textList());

        // off again: both paragraphs leave the list, undo brings it back
        m_bar->sbNumbering->click();
        QVERIFY(!m_editor->document()->findBlockByNumber(0).textList());
        QVERIFY(!m_editor->document()->findBlockByNumber(1).textList());
        QVERIFY(!m_bar->sbNumbering->isChecked());
        shot("numbering-off");
        m_editor->undo();
        QVERIFY(m_editor->document()->findBlockByNumber(1).textList());
    }

    // The pupil's font, size and colour go on through every list button:
    // into a bullet list, from it into a numbered list, out of a list and
    // after Enter on an empty item; the list buttons show the list the
    // insertion point is in, and the font buttons its format.
    void listsKeepThePupilsFormat()
    {
        QTextCharFormat pupil;
        pupil.setFontFamilies({QStringLiteral("DejaVu Serif")});
        pupil.setFontPointSize(24);
        pupil.setForeground(QColor(Qt::blue));
        // The document is still empty, so this sets the format for the text typed next.
        m_editor->mergeCurrentCharFormat(pupil);
        // Bold comes from the button and the rest from the code above, so both ways of setting a
        // format have to survive the list changes.
        m_bar->btBold->click();
        // Run after each step, with `where` naming the step in the failure text. A failing
        // QVERIFY2 leaves only this lambda: the failure is recorded and the test goes on with the
        // next step.
        const auto checkFormat = [&](const char *where) {
            // Asks for the typing format because some checks run on an empty item, which has no
            // character to read a format from.
            const QTextCharFormat f = m_editor->TypingFormat();
            QVERIFY2(f.font().families().value(0) == QStringLiteral("DejaVu Serif") && f.fontPointSize() == 24
                         && f.foreground().color() == QColor(Qt::blue) && f.fontWeight() == QFont::Bold,
                     where);
            QVERIFY2(m_bar->btBold->isChecked() && m_bar->cbFontSize->currentText() == "24"
                         && m_bar->cbFonts->currentText() == "DejaVu Serif",
                     where);
            // The expected button states are worked out from the list at the insertion point: a
            // decimal list wants only the numbering button on, another list only the bullets
            // button, and no list neither.
            const QTextList *list = m_editor->textCursor().currentList();
            const bool numbered = list && list->format().style() == QTextListFormat::ListDecimal;
            QVERIFY2(m_bar->sbNumbering->isChecked() == numbered, where);
            QVERIFY2(m_bar->btBullets->isChecked() == (list && !numbered), where);
        };
        m_bar->btBullets->click();
        checkFormat("bullet list on");
        // Real key events, so the text passes through the editor's own key handling, including
        // what it does on Enter.
        QTest::keyClicks(m_editor, "een");
        QTest::keyClick(m_editor, Qt::Key_Return);
        checkFormat("second bullet");
        m_bar->sbNumbering->click();
        QVERIFY(m_editor->textCursor().currentList());
        checkFormat("numbered from bullets");
        QTest::keyClicks(m_editor, "twee");
        // The first Enter opens a new item and the second falls on that empty item.
        QTest::keyClick(m_editor, Qt::Key_Return);
        QTest::keyClick(m_editor, Qt::Key_Return); // Enter on an empty item
        checkFormat("enter on an empty item");
        m_bar->sbNumbering->click();
        checkFormat("numbered again");
        m_bar->sbNumbering->click();
        QVERIFY(!m_editor->textCursor().currentList());
        checkFormat("out of the list");
        m_bar->btBullets->click();
        // The second click takes the paragraph out of the bullet list again, so numbering starts
        // from plain text and not from bullets.
        m_bar->btBullets->click();
        m_bar->sbNumbering->click();
        checkFormat("bullets off, numbers on");
        QTest::keyClicks(m_editor, "drie");
        // Checks the first and the last typed character. The count includes the final paragraph
        // mark: with 14 characters the loop gives 0 and 12, so the cursor stands at 1 and 13 and
        // reads the character before it.
        for (int pos : {0, m_editor->document()->characterCount() - 2}) {
            QTextCursor at(m_editor->document());
            at.setPosition(pos + 1);
            QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::blue));
            QCOMPARE(at.charFormat().fontPointSize(), 24.0);
        }
    }

    void formattedTextKeepsEverythingThroughSaving()
    {
        const QString sea = m_dir.filePath("zee2.jpg");
        QImage bg(40, 60, QImage::Format_RGB32);
        bg.fill(Qt::blue);
        QVERIFY(bg.save(sea, "JPEG"));
        const QString photo = m_dir.filePath("foto.jpg");
        // Large on purpose: 3000 by 2000 pixels at 4 bytes each is 24 million bytes uncompressed,
        // against the limit of 2 MiB for the saved file at the end.
        QImage camera(3000, 2000, QImage::Format_RGB32);
        camera.fill(QColor(120, 80, 40));
        QVERIFY(camera.save(photo, "JPEG"));
        m_answers.file = [&](const QString &, const QString &, const QString &filter) {
            // One function answers both file questions: a filter that starts with "JPEG" is taken
            // as the background question and gets the sea, any other gets the photo.
            return filter.startsWith("JPEG") ? sea : photo;
        };
        m_answers.table = [](int *c, int *r) { *c = 3; *r = 2; return true; };
        m_editor->textCursor().insertText("Mijn vakantie");
        m_bar->btInsertImage->click();
        m_bar->sbTable->click();
        // After the table is made the insertion point is in its first cell, so this text and the
        // line setting below apply to row 0, column 0.
        m_editor->textCursor().insertText("cel");
        m_lines->LinesClick(5); // the first cell without lines
        m_bar->sbSetUpPage->click();
        m_answers.paper = [](const QColor &) { return QColor(204, 238, 255); };
        m_page->btPaperColour->click();

        const QString file = m_dir.filePath("vakantie.rtf");
        QString error;
        QVERIFY2(SaveRtfFile(file, m_editor->document(), &error), qPrintable(error));
        QTextDocument back;
        QVERIFY(LoadRtfFile(file, &back, &error));
        // The photo only; the background is stored as a setting and not as a character in the
        // text.
        QCOMPARE(pictureCount(&back), 1);
        QTextTable *t = firstTable(&back);
        QVERIFY(t);
        QCOMPARE(t->rows(), 2);
        QCOMPARE(t->columns(), 3);
        // The cell without lines and one with lines are both checked. Cell (1, 1) touches the
        // first cell only at a corner and shares no edge with it, so its left border must have
        // survived.
        QCOMPARE(t->cellAt(0, 0).format().toTableCellFormat().leftBorder(), 0.0);
        QVERIFY(t->cellAt(1, 1).format().toTableCellFormat().leftBorder() > 0);
        // The loaded document has no editor around it, so its settings are read with the functions
        // that take a document.
        QCOMPARE(QDir::fromNativeSeparators(DocVar(&back, "achtergrond")), sea);
        QCOMPARE(PageSettings(&back).pageColor, QColor(204, 238, 255));
        // the photo is kept small: the file is far below the photo's size
        QVERIFY(QFileInfo(file).size() < 2 * 1024 * 1024);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFormatBar)
#include "tst_formatbar.moc"
