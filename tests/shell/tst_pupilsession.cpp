// Whole pupil sessions, played at random from a seed: typing words and
// sentences, card cells with text and pictures, automatic pictures and
// pictures from the picture list, bold, colour, size and font, lists, a
// table and pasting, all through the real editor, tool bar and cell
// actions of the main window. After every step the text typed has the
// format the pupil chose and the tool bar shows it; at the end the text is
// saved with the "Opslaan" button, a new text is started with "Nieuw" and
// the text is opened again with "Openen": it must be what was on the
// screen, character for character, format for format, picture for picture.
//
// A failure names its seed; a seed that once failed is kept in kKeptSeeds.
// TAVENO_SESSION_SEEDS=n runs n seeds instead of the usual number.
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "core/session.h"
#include "media/picturelist.h"
#include "platform/editor.h"
#include "shell/mainform.h"
#include "shell/texts.h"
#include "support/fixture.h"
#include "support/testtexts.h"
#include "support/messagerecorder.h"
#include "support/testmainhost.h"
#include "writing/formatbar.h"
#include "writing/tableedit.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Seeds that found a fault once; they run every time. 1, 7 and 42 lose
// the words after a picture, the format at a picture and the text to the
// card's start text when those faults come back; 1000 found table cells
// that started in the default format, 1011 list buttons that did not
// follow Enter on an empty list item, 1 an Enter that dropped the format.
const quint32 kKeptSeeds[] = {1, 7, 42, 1000, 1011};

constexpr int kUsualSeeds = 200;

// The format the pupil chose, as far as the pupil can see and choose it.
// Answers the next dialog of that type the program opens modally, once it
// shows.
template <typename Dialog, typename Answer>
void answerNextDialog(Answer answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            answer(d);
        }
    });
    poll->start(5);
}

struct TLook
{
    QString family;
    int size = 14;
    bool bold = false;
    QColor colour = Qt::black;

    bool operator==(const TLook &o) const
    {
        return family.compare(o.family, Qt::CaseInsensitive) == 0 && size == o.size && bold == o.bold
            && colour.rgb() == o.colour.rgb();
    }
    QString describe() const
    {
        return QStringLiteral("%1 %2%3 %4").arg(family).arg(size).arg(bold ? QStringLiteral(" vet") : QString(),
                                                                      colour.name());
    }
};

TLook lookOf(const QTextCharFormat &f, const QTextDocument *doc)
{
    const QFont font = f.font().resolve(doc->defaultFont());
    TLook l;
    l.family = font.families().value(0, font.family());
    l.size = qRound(font.pointSizeF());
    l.bold = font.bold();
    l.colour = f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
        ? f.foreground().color()
        : QColor(Qt::black);
    return l;
}

QString pictureKey(const QTextDocument *doc, const QTextImageFormat &f)
{
    const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage img;
    if (res.typeId() == QMetaType::QByteArray)
        img = QImage::fromData(res.toByteArray());
    else if (res.typeId() == QMetaType::QImage)
        img = res.value<QImage>();
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QByteArray bits(reinterpret_cast<const char *>(img.constBits()), int(img.sizeInBytes()));
    return QStringLiteral("<plaatje %1x%2 %3x%4 %5>")
        .arg(qRound(f.width()))
        .arg(qRound(f.height()))
        .arg(img.width())
        .arg(img.height())
        .arg(qHash(bits), 0, 16);
}

// The text as the pupil sees it: one line per paragraph (with its list and
// table cell), runs of one format, pictures by their size and pixels.
QStringList screen(const QTextDocument *doc)
{
    QStringList lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QString line;
        if (const QTextList *list = b.textList())
            line += list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("[1.] ")
                                                                           : QStringLiteral("[*] ");
        QTextCursor at(b);
        if (const QTextTable *t = at.currentTable()) {
            const QTextTableCell cell = t->cellAt(b.position());
            line += QStringLiteral("[cel %1,%2] ").arg(cell.row()).arg(cell.column());
        }
        QString run;
        TLook runLook;
        const auto flush = [&] {
            if (!run.isEmpty())
                line += QStringLiteral("{%1|%2}").arg(run, runLook.describe());
            run.clear();
        };
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString text = frag.text();
            for (QChar ch : text) {
                if (ch == QChar::ObjectReplacementCharacter && frag.charFormat().isImageFormat()) {
                    flush();
                    line += pictureKey(doc, frag.charFormat().toImageFormat());
                    continue;
                }
                const TLook l = lookOf(frag.charFormat(), doc);
                if (!run.isEmpty() && !(l == runLook))
                    flush();
                runLook = l;
                run += ch;
            }
        }
        flush();
        lines << line;
    }
    return lines;
}

QString firstDifference(const QStringList &a, const QStringList &b)
{
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = a.value(i, QStringLiteral("(geen regel)"));
        const QString y = b.value(i, QStringLiteral("(geen regel)"));
        if (x != y)
            return QStringLiteral("regel %1:\n  scherm:    %2\n  geopend:   %3").arg(i + 1).arg(x, y);
    }
    return QString();
}

QToolButton *button(QObject *in, const char *name)
{
    auto *b = in->findChild<QToolButton *>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

class TPlayedSession
{
public:
    TPlayedSession(TMainFormVuk &form, const TestInstallation &inst, quint32 seed)
        : m_form(form)
        , m_inst(inst)
        , m_seed(seed)
        , m_rng(seed)
    {
    }

    // Plays the session; empty when all went well, else what went wrong.
    QString Play();

private:
    TEditor *editor() const { return m_form.Editor; }
    TFormatBar *bar() const { return m_form.pnEditButtons; }
    int pick(int n) { return int(m_rng.bounded(quint32(n))); }
    void fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("stap %1 (%2): %3").arg(m_steps.size()).arg(m_steps.value(m_steps.size() - 1), what);
    }
    // The characters from `from` to the insertion point that are not
    // pictures have the look l.
    void checkTyped(int from, const TLook &l);
    void checkBar();
    void step();

    void typeText(const QString &text);
    void clickCell(int number, bool boldCell);

    TMainFormVuk &m_form;
    const TestInstallation &m_inst;
    quint32 m_seed;
    QRandomGenerator m_rng;
    TLook m_look;
    QStringList m_steps;
    QString m_error;
};

void TPlayedSession::checkTyped(int from, const TLook &l)
{
    const QTextDocument *doc = editor()->document();
    const int to = editor()->textCursor().position();
    for (int pos = from; pos < to; ++pos) {
        const QChar ch = doc->characterAt(pos);
        if (ch == QChar::ObjectReplacementCharacter || ch == QChar::ParagraphSeparator)
            continue;
        QTextCursor c(const_cast<QTextDocument *>(doc));
        c.setPosition(pos + 1);
        const QTextCharFormat f = c.charFormat();
        if (f.isImageFormat()) {
            fail(QStringLiteral("tekst op plek %1 ('%2') heeft de opmaak van een plaatje").arg(pos).arg(ch));
            return;
        }
        const TLook got = lookOf(f, doc);
        if (!(got == l)) {
            fail(QStringLiteral("tekst op plek %1 ('%2') is %3, gekozen was %4")
                     .arg(pos)
                     .arg(ch)
                     .arg(got.describe(), l.describe()));
            return;
        }
    }
}

void TPlayedSession::checkBar()
{
    const TLook shown = lookOf(editor()->TypingFormat(), editor()->document());
    if (!(shown == m_look))
        fail(QStringLiteral("het volgende woord wordt %1, gekozen was %2").arg(shown.describe(), m_look.describe()));
    if (bar()->btBold->isChecked() != m_look.bold)
        fail(QStringLiteral("de knop Vet staat %1").arg(bar()->btBold->isChecked() ? "aan" : "uit"));
    if (bar()->cbFontSize->currentText() != QString::number(m_look.size))
        fail(QStringLiteral("de lettergrootte toont %1, gekozen was %2").arg(bar()->cbFontSize->currentText()).arg(m_look.size));
    const QTextList *list = editor()->textCursor().currentList();
    const bool numbered = list && list->format().style() == QTextListFormat::ListDecimal;
    if (bar()->sbNumbering->isChecked() != numbered || bar()->btBullets->isChecked() != (list && !numbered))
        fail(QStringLiteral("de lijstknoppen tonen niet de lijst waarin de cursor staat"));
}

void TPlayedSession::typeText(const QString &text)
{
    const int from = editor()->textCursor().position();
    QTest::keyClicks(editor(), text);
    checkTyped(from, m_look);
}

void TPlayedSession::clickCell(int number, bool boldCell)
{
    TWordBankCell *cell = m_form.CardPanel->CellByNumber(number);
    if (!cell) {
        fail(QStringLiteral("cel %1 staat niet op de kaart").arg(number));
        return;
    }
    const int from = editor()->textCursor().position();
    m_form.CardPanel->SetCurrentCell(cell);
    m_form.CellActions->ActivateCell();
    TLook inserted = m_look;
    inserted.bold = inserted.bold || boldCell;
    checkTyped(from, inserted);
}

void TPlayedSession::step()
{
    static const QStringList words{"de", "kat", "hond", "is", "lief", "mijn", "zon", "en", "vis", "boom"};
    static const QStringList sentences{"Mijn kat is lief. ", "De hond en de kat. ", "Ik zie de zon! ",
                                       "Is de vis lief? "};
    static const QStringList families{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    static const QList<QColor> colours{Qt::black, Qt::red, Qt::blue, QColor(0, 128, 0)};
    static const QStringList sizes{"10", "14", "18", "24", "36"};

    switch (pick(17)) {
    case 0:
    case 1:
    case 2: {
        const QString w = words.at(pick(words.size()));
        m_steps << QStringLiteral("typ \"%1\"").arg(w);
        typeText(w + (pick(4) == 0 ? QStringLiteral(".") : QString()) + QStringLiteral(" "));
        break;
    }
    case 3: {
        const QString s = sentences.at(pick(sentences.size()));
        m_steps << QStringLiteral("typ \"%1\"").arg(s);
        typeText(s);
        break;
    }
    case 4:
    case 5: {
        // the word cells "ik" and "hij", the bold cell "de hond"
        const int n = 1 + pick(3);
        m_steps << QStringLiteral("klik cel %1").arg(n);
        clickCell(n, n == 3);
        break;
    }
    case 6:
    case 7: {
        // picture cells: the picture alone, and text with its picture
        const int n = 4 + pick(2);
        m_steps << QStringLiteral("klik plaatjescel %1").arg(n);
        clickCell(n, false);
        break;
    }
    case 8: {
        m_steps << QStringLiteral("plaatje uit de plaatjesmap");
        const int from = editor()->textCursor().position();
        m_form.Pictures->InsertPicture(m_inst.path(QStringLiteral("plaatjes/standaard/boom.bmp")));
        checkTyped(from, m_look);
        break;
    }
    case 9: {
        m_steps << QStringLiteral("knop Vet");
        bar()->btBold->click();
        m_look.bold = !m_look.bold;
        break;
    }
    case 10: {
        const QColor c = colours.at(pick(colours.size()));
        m_steps << QStringLiteral("letterkleur %1").arg(c.name());
        answerNextDialog<QColorDialog>([c](QColorDialog *d) {
            d->setCurrentColor(c);
            d->accept();
        });
        bar()->btTextColour->click();
        m_look.colour = c;
        break;
    }
    case 11: {
        const QString s = sizes.at(pick(sizes.size()));
        m_steps << QStringLiteral("lettergrootte %1").arg(s);
        bar()->cbFontSize->setEditText(s);
        Q_EMIT bar()->cbFontSize->textActivated(s);
        m_look.size = s.toInt();
        break;
    }
    case 12: {
        const QString f = families.at(pick(families.size()));
        m_steps << QStringLiteral("lettertype %1").arg(f);
        Q_EMIT bar()->cbFonts->textActivated(f);
        m_look.family = f;
        break;
    }
    case 13: {
        const bool numbered = pick(2) == 0;
        m_steps << (numbered ? QStringLiteral("knop Genummerde lijst") : QStringLiteral("knop Lijst"));
        (numbered ? bar()->sbNumbering : bar()->btBullets)->click();
        break;
    }
    case 14: {
        m_steps << QStringLiteral("Enter");
        QTest::keyClick(editor(), Qt::Key_Return);
        break;
    }
    case 15: {
        // plain text from another program, or a piece of this text
        if (pick(2) == 0 || editor()->document()->characterCount() < 8) {
            m_steps << QStringLiteral("plak tekst");
            QApplication::clipboard()->setText(QStringLiteral("geplakt woord "));
            const int from = editor()->textCursor().position();
            bar()->btPaste->click();
            checkTyped(from, m_look);
        } else {
            QTextCursor c = editor()->textCursor();
            const int end = c.position();
            const int len = 1 + pick(qMin(20, end));
            m_steps << QStringLiteral("kopieer %1 tekens en plak ze").arg(len);
            c.setPosition(end - len, QTextCursor::KeepAnchor);
            editor()->setTextCursor(c);
            bar()->btCopy->click();
            c.setPosition(end);
            editor()->setTextCursor(c);
            bar()->btPaste->click();
            // a pasted piece has its own formats; the pupil's goes on after it
            editor()->setCurrentCharFormat(editor()->TypingFormat());
            m_look = lookOf(editor()->TypingFormat(), editor()->document());
        }
        break;
    }
    case 16: {
        // a table with a word in a cell; the text goes on below it
        if (editor()->textCursor().currentTable())
            break;
        m_steps << QStringLiteral("tabel");
        answerNextDialog<TInsertTableForm>([](TInsertTableForm *d) {
            d->edColumnCount->setText(QStringLiteral("2"));
            d->edRowCount->setText(QStringLiteral("1"));
            d->accept();
        });
        bar()->sbTable->click();
        if (!editor()->textCursor().currentTable()) {
            fail(QStringLiteral("de cursor staat niet in de nieuwe tabel"));
            break;
        }
        typeText(QStringLiteral("vak "));
        editor()->moveCursor(QTextCursor::End);
        // the paragraph below a table starts in the format it has
        m_look = lookOf(editor()->TypingFormat(), editor()->document());
        break;
    }
    }
    checkBar();
}

QString TPlayedSession::Play()
{
    auto &answers = static_cast<TTestTexts &>(m_form.Dialogs->Texts());
    editor()->document()->setModified(false); // whatever an earlier seed left
    // A new text; the pupil chooses the card, which brings its start text.
    button(&m_form, "SpeedButton4")->click();
    m_form.CardPanel->OpenCardOrTabPage(m_inst.path(QStringLiteral("taalkaarten/sessie.tk")));
    if (!editor()->toPlainText().startsWith(QStringLiteral("Mijn verhaal")))
        return QStringLiteral("de starttekst van de kaart kwam niet");
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor(), Qt::Key_Return);
    // the pupil's start font
    static const QStringList families{"DejaVu Sans", "DejaVu Serif"};
    QTextCharFormat start;
    start.setFontFamilies({families.at(pick(families.size()))});
    start.setFontPointSize(pick(2) ? 14 : 24);
    start.setForeground(pick(2) ? QColor(Qt::black) : QColor(Qt::blue));
    editor()->mergeCurrentCharFormat(start);
    m_look = lookOf(editor()->TypingFormat(), editor()->document());

    const int steps = 6 + pick(14);
    for (int i = 0; i < steps && m_error.isEmpty(); ++i)
        step();
    if (!m_error.isEmpty())
        return m_error;

    const QStringList shown = screen(editor()->document());
    const QString name = QStringLiteral("sessie%1").arg(m_seed);
    answers.AskTextNameFn = [name](const QString &, const QString &) { return name; };
    button(&m_form, "btSave")->click();
    if (editor()->document()->isModified())
        return QStringLiteral("Opslaan heeft de tekst niet bewaard");
    const QString file = editor()->FileName();

    button(&m_form, "SpeedButton4")->click();
    if (!editor()->toPlainText().isEmpty())
        return QStringLiteral("Nieuw gaf geen lege tekst");
    answers.PickTextFn = [file](const QString &) { return file; };
    button(&m_form, "btOpenText")->click();
    const QString diff = firstDifference(shown, screen(editor()->document()));
    QFile::remove(file);
    if (!diff.isEmpty())
        return QStringLiteral("na opslaan en openen is de tekst anders, %1").arg(diff);
    return QString();
}

} // namespace

class TestPupilSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(m_inst.isValid());
        // A card with a start text, word cells, a bold word cell and two
        // picture cells; automatic pictures for kat and hond; a picture in
        // the picture folder.
        m_inst.writePicture(QStringLiteral("plaatjes/standaard/kat.bmp"), 24, 18, 0xff8800);
        m_inst.writePicture(QStringLiteral("plaatjes/standaard/hond.jpg"), 20, 20, 0x884400);
        m_inst.writePicture(QStringLiteral("plaatjes/standaard/boom.bmp"), 16, 28, 0x00aa00);
        m_inst.writePicture(QStringLiteral("plaatjes/cellen/zon.bmp"), 30, 30, 0xffff00);
        m_inst.writeBytes(QStringLiteral("sjablonen/start.rtf"),
                          "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs28 Mijn verhaal\\par}");
        m_inst.writeText(QStringLiteral("taalkaarten/sessie.tk"),
                         {"[algemeen]", "starttekst=sjablonen\\start.rtf", "[cel 1]", "tekst=ik",
                          "invoegen cursor=true", "[cel 2]", "tekst=hij", "invoegen cursor=true", "[cel 3]",
                          "tekst=de hond", "invoegen cursor=true", "tekenstijl tekst vet=true", "[cel 4]",
                          "tekst=zon", "plaatje=plaatjes\\cellen\\zon.bmp", "[cel 5]", "tekst=de zon",
                          "invoegen cursor=true", "plaatje=plaatjes\\cellen\\zon.bmp"});
        m_form = std::make_unique<TMainFormVuk>(m_mainHost, m_texts.desktop, &m_texts);
        m_mainHost.login = [] { return true; };
        TPupil pupil;
        pupil.PupilNo = 7;
        pupil.FirstName = QStringLiteral("Anouk");
        pupil.UserFolder = m_inst.path(QStringLiteral("gebruikers/7"));
        QDir().mkpath(pupil.UserFolder + QStringLiteral("/teksten"));
        m_form->Session->SetPupil(pupil);
        m_form->Session->SetInsertImages(true);
    }

    void cleanupTestCase() { m_form.reset(); }

    void keptSeeds_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 s : kKeptSeeds)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s;
    }
    void keptSeeds()
    {
        QFETCH(quint32, seed);
        const QString error = TPlayedSession(*m_form, m_inst, seed).Play();
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(error)));
        QVERIFY2(m_messages.log.isEmpty(), qPrintable(m_messages.log.join('\n')));
    }

    // The same seeds every run (1000 and up), so that a failure plays
    // again the same way.
    void randomSessions()
    {
        bool ok = false;
        int count = qEnvironmentVariableIntValue("TAVENO_SESSION_SEEDS", &ok);
        if (!ok || count <= 0)
            count = kUsualSeeds;
        for (int i = 0; i < count; ++i) {
            const quint32 seed = 1000 + quint32(i);
            const QString error = TPlayedSession(*m_form, m_inst, seed).Play();
            QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(error)));
        }
        QVERIFY2(m_messages.log.isEmpty(), qPrintable(m_messages.log.join('\n')));
    }

private:
    TestInstallation m_inst;
    TestMessages m_messages;
    TestMainHost m_mainHost;
    TTestTexts m_texts;
    std::unique_ptr<TMainFormVuk> m_form;
};

QTEST_MAIN(TestPupilSession)
#include "tst_pupilsession.moc"
