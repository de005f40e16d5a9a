/*
 * Tests what happens when a pupil finishes a word or sentence in the editor: it is spoken, a
 * secret word is revealed, the word counter is refreshed and a matching picture is inserted. Keys
 * are sent to a real editor with a word completion attached, which reads its switches from the
 * session and reports to a host. A recorder plays that host and collects the speech, except in the
 * test that uses the real queue. The installation has to be made first, because the recorder asks
 * for the picture folder, and the word completion last, because it refers to the others.
 */
#include "core/session.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "support/messagerecorder.h"
#include "support/fixture.h"
#include "support/speechrecorder.h"
#include "writing/speechengine.h"
#include "writing/speechqueue.h"
#include "writing/wordcompletion.h"

#include "fakesnrtts.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolButton>
#include <QtTest>

namespace {

// The session (automatic pictures on from the standard folder, as the main
// window starts, nothing spoken) and what the word completion did.
struct Recorder : TWordCompletionHost
{
    // These members outlive the word completion in each test, since the recorder is declared
    // before it.
    TSession session;
    TestMessages messages;
    TSpeechRecorder speech;
    QStringList spoken;
    QStringList revealed;
    int counted = 0;

    Recorder()
    {
        TPupilSettings settings;
        settings.InsertImages = true;
        session.SetSettings(settings);
        // The path is worked out here, at construction. The temporary installation must exist by
        // then, or the pictures written by the tests would not be found.
        session.SetAutoPictureFolder(InstallPath(QStringLiteral("\\plaatjes\\standaard")));
        // Keeps each entry exactly as it is offered to the queue, prefix included. The lambda
        // holds a pointer to this object, so a recorder must not be copied or moved.
        speech.OnAdd = [this](const QString &e) { spoken << e; };
    }
    void RevealSecretWord(const QString &w) override { revealed << w; }
    void UpdateWordCounter() override { ++counted; }
    // Picks only the logged messages that contain the error prefix, so other messages do not
    // disturb the tests.
    QStringList errors() const { return messages.log.filter(QStringLiteral("fout: ")); }
};

// Types one character, also one outside Latin-1 (QTest::keyClicks takes
// Latin-1 only).
void typeChar(QWidget *w, QChar c)
{
    // Qt's key codes for plain letters are those of the capitals, hence toUpper(). The character
    // itself goes along as the text of the key event, which keeps its case and also works for "€".
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The sizes of the pictures in the editor, in document order.
QList<QSizeF> pictureSizes(const QTextDocument *doc)
{
    QList<QSizeF> sizes;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // A picture is a fragment with an image format, and its size is read from that format,
            // not from the file.
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                sizes << QSizeF(f.toImageFormat().width(), f.toImageFormat().height());
        }
    return sizes;
}

} // namespace

class TestWordCompletion : public QObject
{
    Q_OBJECT
private slots:
    void wordAtInsertionPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("plain") << "de kat" << "kat";
        QTest::newRow("after a full stop") << "kat." << "kat";
        // A single delimiter before the insertion point is stepped over, and the word in front of
        // it is taken. With two, the character in front is again a delimiter, so the result is
        // empty.
        QTest::newRow("one space stepped over") << "kat " << "kat";
        QTest::newRow("two spaces give nothing") << "kat  " << "";
        QTest::newRow("digits belong to the word") << "groep8" << "groep8";
        QTest::newRow("brackets end a word") << "(kat" << "kat";
        QTest::newRow("the euro sign ends a word") << QString::fromUtf8("prijs 5€") << "5";
        QTest::newRow("after a line break") << "de\nkat" << "kat";
        QTest::newRow("empty") << "" << "";
    }
    void wordAtInsertionPoint()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QTextDocument doc;
        doc.setPlainText(text);
        // The position is the end of the text. A line break takes one position in the document as
        // in the string, so text.size() is right for "de\nkat" as well.
        QCOMPARE(WordBefore(&doc, text.size()), word);
    }

    void speaking_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("everyWord");
        QTest::addColumn<bool>("everySentence");
        QTest::addColumn<bool>("cardNoWord");
        QTest::addColumn<bool>("cardNoSentence");
        QTest::addColumn<QStringList>("spoken");
        QTest::newRow("word") << "kat " << true << false << false << false << QStringList{"nomarking:kat"};
        // The card's flag wins over the pupil's setting. The sentence switch is on too, but a
        // space ends no sentence.
        QTest::newRow("card says no words") << "kat " << true << true << true << false << QStringList();
        QTest::newRow("pupil says no words") << "kat " << false << true << false << false << QStringList();
        // The space speaks "De". The full stop first speaks the word it ends and then the
        // sentence, which includes the full stop.
        QTest::newRow("sentence after its last word")
            << "De kat." << true << true << false << false << QStringList{"nomarking:De", "nomarking:kat", "nomarking:De kat."};
        // A sentence starts directly after the previous terminator, so the second entry keeps the
        // space before "Jij?".
        QTest::newRow("second sentence from the full stop on")
            << "Ik zing. Jij?" << false << true << false << false << QStringList{"nomarking:Ik zing.", "nomarking: Jij?"};
        QTest::newRow("card says no sentences")
            << "De kat." << true << true << false << true << QStringList{"nomarking:De", "nomarking:kat"};
        // The start of a line also starts a sentence, so "Hoi" is left out although it has no
        // terminator.
        QTest::newRow("sentence after a line break")
            << "Hoi\rDe kat!" << false << true << false << false << QStringList{"nomarking:De kat!"};
        QTest::newRow("comma speaks the word") << "kat," << true << true << false << false << QStringList{"nomarking:kat"};
        // The word is looked up before the typed space is in the text. The first space finds
        // "kat", the second steps over one space and finds "kat" again, and the third meets two
        // spaces and finds nothing.
        QTest::newRow("third space is empty")
            << "kat   " << true << false << false << false << QStringList{"nomarking:kat", "nomarking:kat"};
        // The same happens here: "€" ends "5", and the space then steps over "€" and finds "5"
        // once more.
        QTest::newRow("the euro sign speaks the word")
            << QString::fromUtf8("5€ ") << true << false << false << false << QStringList{"nomarking:5", "nomarking:5"};
        QTest::newRow("Enter speaks nothing") << "kat\r" << true << true << false << false << QStringList();
    }
    void speaking()
    {
        QFETCH(QString, typed);
        QFETCH(bool, everyWord);
        QFETCH(bool, everySentence);
        QFETCH(bool, cardNoWord);
        QFETCH(bool, cardNoSentence);
        QFETCH(QStringList, spoken);
        TestInstallation inst;
        TEditor editor;
        Recorder rec;
        TWordCompletion wc(&editor, &rec.session, rec.speech, rec);
        // Starting from the current settings keeps the other switches as the recorder set them.
        // The word completion already exists at this point, so it must follow later changes in the
        // session.
        TPupilSettings settings = rec.session.Settings();
        settings.SpeakEveryWord = everyWord;
        settings.SpeakEverySentence = everySentence;
        rec.session.SetSettings(settings);
        rec.session.SetCardSpeechFlags(cardNoWord, cardNoSentence);
        for (const QChar c : typed) {
            if (c == u'\r')
                QTest::keyClick(&editor, Qt::Key_Return);
            else
                typeChar(&editor, c);
        }
        QCOMPARE(rec.spoken, spoken);
        // Speaking must leave the text as it was typed. The Return key shows up as a line break.
        QCOMPARE(editor.toPlainText(), QString(typed).replace('\r', '\n'));
    }

    // The same rules through the real speech queue, with the fake speech
    // module standing in for the engine: each entry reaches the engine in
    // turn, without its "nomarking:" prefix.
    void wordsAndSentenceReachTheEngine()
    {
        FakeSpeechModule fake;
        // Without the module every later comparison would fail, so the test stops here with a
        // clear message.
        QVERIFY2(fake.isValid(), "the fake speech module (target fakesnrtts) is not built");
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));
        // The lists below are compared as a whole, so anything recorded earlier has to be cleared.
        fake.reset();
        TestInstallation inst;
        TEditor editor;
        TSession session;
        TPupilSettings settings;
        settings.UseVoice = true;
        settings.SpeakEveryWord = true;
        settings.SpeakEverySentence = true;
        session.SetSettings(settings);
        TSpeechQueue queue(&editor, &session);
        // This test looks only at speech, so the host's calls do nothing.
        struct : TWordCompletionHost
        {
            void RevealSecretWord(const QString &) override {}
            void UpdateWordCounter() override {}
        } noCard;
        TWordCompletion wc(&editor, &session, queue, noCard);
        QTest::keyClicks(&editor, "De kat.");
        // All three entries have been offered by now, but the engine has only the first. The
        // others wait until it is finished.
        QCOMPARE(fake.said(), QList<QByteArray>({"De"}));
        fake.open();
        fake.close();
        // Each open() and close() pair lets the current entry finish, after which the next one
        // follows. That may need the event loop, so the comparison is retried for a while.
        QTRY_COMPARE(fake.said(), QList<QByteArray>({"De", "kat"}));
        fake.open();
        fake.close();
        QTRY_COMPARE(fake.said(), QList<QByteArray>({"De", "kat", "De kat."}));
        fake.open();
        fake.close();

        // A card that keeps finished words quiet still lets the sentence speak.
        QTRY_VERIFY(!queue.SpeechBusy);
        fake.reset();
        session.SetCardSpeechFlags(true, false);
        QTest::keyClicks(&editor, " Ja!");
        // The word "Ja" is not spoken by itself. The sentence keeps its leading space, as it
        // starts right after the earlier full stop.
        QCOMPARE(fake.said(), QList<QByteArray>({" Ja!"}));
        fake.open();
        fake.close();
    }

    void revealAndCount()
    {
        TestInstallation inst;
        TEditor editor;
        Recorder rec;
        TWordCompletion wc(&editor, &rec.session, rec.speech, rec);
        // Each step must refresh the counter; letters must not.
        const auto refreshes = [&](auto step) {
            // Only a rise of the counter is tested, so a step may refresh it more than once.
            const int before = rec.counted;
            step();
            return rec.counted > before;
        };
        QVERIFY(!refreshes([&] { QTest::keyClicks(&editor, "De"); }));
        QVERIFY(refreshes([&] { QTest::keyClicks(&editor, " "); }));
        QVERIFY(!refreshes([&] { QTest::keyClicks(&editor, "kat"); }));
        QVERIFY(refreshes([&] { QTest::keyClicks(&editor, "."); }));
        QCOMPARE(rec.revealed, QStringList({"De", "kat"}));
        // Backspace removes the full stop and leaves the cursor at the end. Delete then has
        // nothing to remove, yet it must refresh the counter as well.
        QVERIFY(refreshes([&] { QTest::keyClick(&editor, Qt::Key_Backspace); }));
        QVERIFY(refreshes([&] { QTest::keyClick(&editor, Qt::Key_Delete); }));
        QVERIFY(refreshes([&] { QTest::keyClick(&editor, Qt::Key_Return); }));
        QCOMPARE(rec.revealed.size(), 2); // Enter is no word delimiter
    }

    void countWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("sentence") << "De kat, de hond. En ik?" << 6;
        // Loose punctuation makes no words, so the count is 0 and not one for each mark.
        QTest::newRow("punctuation only") << " ! , . ? " << 0;
        // Apostrophes, hyphens and brackets do not separate words here, so this text has three.
        QTest::newRow("other marks stay in words") << "zo'n e-mail (ja)" << 3;
        QTest::newRow("lines and tabs") << "een\ntwee\tdrie" << 3;
    }
    void countWords()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(CountWords(text), count);
    }

    void autoPicture_data()
    {
        QTest::addColumn<QStringList>("files"); // name:width[:format]
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<int>("width"); // 0 = no picture
        // The files differ in width, so the width of the inserted picture tells which one was
        // chosen: 20 means the bitmap came first.
        QTest::newRow("bitmap before jpeg") << QStringList{"kat.bmp:20", "kat.jpg:30"} << "kat " << true << 20;
        QTest::newRow("jpeg alone") << QStringList{"kat.jpg:30"} << "kat " << true << 30;
        QTest::newRow("full stop") << QStringList{"kat.jpg:30"} << "kat." << true << 30;
        // The file name is in small letters while the word has a capital, which must stay in the
        // text.
        QTest::newRow("capital finds the file") << QStringList{"kat.bmp:20"} << "Kat!" << true << 20;
        // A comma does end a word for speech, but it brings no picture.
        QTest::newRow("comma is no trigger") << QStringList{"kat.bmp:20"} << "kat," << true << 0;
        QTest::newRow("switch off") << QStringList{"kat.bmp:20"} << "kat " << false << 0;
        QTest::newRow("no such picture") << QStringList{"hond.bmp:20"} << "kat " << true << 0;
        QTest::newRow("Enter key") << QStringList{"kat.bmp:20"} << "kat\r" << true << 0;
        // Read by content: a PNG or a JPEG named ".bmp" shows.
        QTest::newRow("PNG named .bmp") << QStringList{"kat.bmp:20:png"} << "kat " << true << 20;
        QTest::newRow("JPEG named .bmp") << QStringList{"kat.bmp:20:jpg"} << "kat " << true << 20;
    }
    void autoPicture()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, typed);
        QFETCH(bool, switchOn);
        QFETCH(int, width);
        TestInstallation inst;
        for (const QString &f : files) {
            // name:width, or name:width:format for content unlike the name
            const int w = f.section(':', 1, 1).toInt();
            const QString name = "plaatjes/standaard/" + f.section(':', 0, 0);
            // section() gives an empty string when the third field is missing, which means that
            // the content fits the name.
            const QString format = f.section(':', 2, 2);
            if (format.isEmpty()) {
                inst.writePicture(name, w, 10);
            } else {
                // The picture is written under a name with the real format at its end, such as
                // "kat.bmp.png", and then renamed to "kat.bmp". Its content thus stays PNG.
                inst.writePicture(name + "." + format, w, 10);
                QVERIFY(QFile::rename(inst.path(name + "." + format), inst.path(name)));
            }
        }
        TEditor editor;
        Recorder rec;
        TWordCompletion wc(&editor, &rec.session, rec.speech, rec);
        // The recorder turned automatic pictures on, so each row sets its own value here.
        rec.session.SetInsertImages(switchOn);
        for (const QChar c : typed) {
            if (c == u'\r')
                QTest::keyClick(&editor, Qt::Key_Return);
            else
                typeChar(&editor, c);
        }
        const QList<QSizeF> sizes = pictureSizes(editor.document());
        if (width == 0) {
            QVERIFY(sizes.isEmpty());
            return;
        }
        QCOMPARE(sizes.size(), 1);
        // At screen resolution the picture keeps its pixel size.
        QCOMPARE(qRound(sizes[0].width()), width);
        QCOMPARE(qRound(sizes[0].height()), 10);
        // word, space, picture, then the typed delimiter
        const QString expected = typed.left(3) + " " + QChar(QChar::ObjectReplacementCharacter) + typed.right(1);
        QCOMPARE(editor.toPlainText(), expected);
        QVERIFY(rec.errors().isEmpty());
    }

    void unreadablePicture()
    {
        TestInstallation inst;
        // The file is found by its name, but its content is plain text and cannot be read as a
        // picture.
        inst.writeBytes("plaatjes/standaard/kat.bmp", "geen plaatje");
        TEditor editor;
        Recorder rec;
        TWordCompletion wc(&editor, &rec.session, rec.speech, rec);
        QTest::keyClicks(&editor, "kat ");
        // A failed picture gives exactly one error, which names the file, and the typed text stays
        // free of a picture or an extra space.
        QCOMPARE(rec.errors().size(), 1);
        QVERIFY(rec.errors()[0].contains("kat.bmp"));
        QCOMPARE(editor.toPlainText(), QString("kat "));
    }

    void picturesFromCardFolder()
    {
        TestInstallation inst;
        inst.writePicture("kaartplaatjes/boom.jpg", 12, 12);
        TEditor editor;
        Recorder rec;
        TWordCompletion wc(&editor, &rec.session, rec.speech, rec);
        // The card's folder takes the place of the standard one. "boom" exists only there, so a
        // picture proves that the new folder is used.
        rec.session.SetAutoPictureFolder(inst.path("kaartplaatjes"));
        QTest::keyClicks(&editor, "boom ");
        QCOMPARE(pictureSizes(editor.document()).size(), 1);
    }
};

QTEST_MAIN(TestWordCompletion)
#include "tst_wordcompletion.moc"
