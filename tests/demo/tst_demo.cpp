// The demo installation end to end: built by the demo builder, started in the
// main window, written in by clicking cells and typing.
#include "cards/cardpanel.h"
#include "cards/cellactions.h"
#include "cards/wordbankcell.h"
#include "core/session.h"
#include "platform/cp1252.h"
#include "platform/editor.h"
#include "core/database.h"
#include "core/pupils.h"
#include "shell/mainform.h"
#include "shell/usersetup.h"
#include "writing/wordlist.h"
#include "media/picturemodel.h"
#include "support/fixture.h"
#include "support/testmainhost.h"
#include "writing/speechengine.h"
#include "writing/speechqueue.h"
#include "writing/wordcompletion.h"
#include "../writing/fakesnrtts.h"

#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

namespace {

TWordBankCell *cellWithText(TCardPanel *panel, const QString &text)
{
    for (TWordBankCell *c : panel->Cells())
        if (c->CellText() == text && c->isVisible())
            return c;
    return nullptr;
}

bool documentHasImage(const QTextDocument *doc)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> m_inst;
    std::unique_ptr<FakeSpeechModule> m_fake;
    TestMainHost m_mainHost;
    std::unique_ptr<TMainFormVuk> m_form;

    void click(TWordBankCell *cell)
    {
        QVERIFY(cell);
        QSignalSpy done(m_form->CellActions, &TCellActions::CellActivated);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QVERIFY(done.wait(5000));
    }

    // Lets the fake engine end every utterance until the queue is empty.
    void finishSpeech()
    {
        for (int i = 0; i < 50 && m_form->Speech->SpeechBusy; ++i) {
            m_fake->open();
            m_fake->close();
            QCoreApplication::processEvents();
        }
        QVERIFY(!m_form->Speech->SpeechBusy);
    }

private slots:
    void initTestCase()
    {
        m_inst = std::make_unique<TestInstallation>(false, QStringLiteral("demotaveno3"));
        QProcess builder;
        builder.start(QStringLiteral(TAVENO_BIN_DIR "/taveno_makedemo"),
                      {QStringLiteral(TAVENO_TEST_DATA "/../demo"), m_inst->base()});
        QVERIFY(builder.waitForFinished(300000));
        QVERIFY2(builder.exitCode() == 0, builder.readAllStandardError().constData());
        QVERIFY(QFileInfo::exists(m_inst->path("taalkaarten/standaard/standaard.tk")));
        QVERIFY(QFileInfo::exists(m_inst->path("plaatjes/standaard/kat.jpg")));
        QCOMPARE(db::CountPupils(), 13);
        db::Disconnect();

        m_fake = std::make_unique<FakeSpeechModule>();
        QVERIFY(m_fake->isValid());
        QVERIFY(SpeechEngineLoad(FakeSpeechModule::path()));

        m_form = std::make_unique<TMainFormVuk>(m_mainHost);
        // A demonstration pupil logs in: the program then works with that
        // pupil's stored settings (before a login nothing speaks by itself).
        m_mainHost.login = [form = m_form.get()] {
            TPupilRecord pupil;
            bool found = false;
            return pupils::FindPupil(1, &pupil, &found) && found && form->UserSetup->LoginPupil(pupil);
        };
        QSignalSpy login(m_form.get(), &TMainFormVuk::loginFinished);
        m_form->resize(1280, 900);
        m_form->show();
        m_form->activateWindow();
        QVERIFY(login.count() == 1 || login.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(m_form->Words->KeysDone(), 120000);
    }

    void cleanupTestCase()
    {
        if (m_form)
            m_form->Editor->document()->setModified(false);
        m_form.reset();
        SpeechEngineUnload();
        db::Disconnect();
    }

    // The demonstration's pupils have stored settings that switch on what
    // the program can do, not all the same; the teacher account has none.
    void demoPupilsHaveSettings()
    {
        QSet<QString> kinds;
        for (int no = 1; no <= 12; ++no) {
            TPSettingsRecord r;
            bool found = false;
            QVERIFY(pupils::LoadSettings(no, &r, &found));
            QVERIFY(found);
            QVERIFY(r.SpeakEverySentence || r.SpeakEveryWord);
            QVERIFY(r.SuggestWordsAtLength >= 1 && r.MaxSuggestions > 0);
            kinds << QStringLiteral("%1%2%3%4%5").arg(r.SpeakEveryWord).arg(r.SpeakRightMouse).arg(r.InsertImages)
                         .arg(r.UseVoice).arg(r.SuggestWordsAtLength);
        }
        QVERIFY(kinds.size() >= 4);
        TPSettingsRecord teacher;
        bool found = true;
        QVERIFY(pupils::LoadSettings(13, &teacher, &found));
        QVERIFY(!found);
    }

    void homeCardShown()
    {
        TCardPanel *panel = m_form->CardPanel;
        QVERIFY(panel->CardFileName().endsWith(QStringLiteral("standaard.tk")));
        QVERIFY(panel->Cells().size() >= 20);
        QVERIFY(cellWithText(panel, QStringLiteral("ik")));
        QVERIFY(panel->height() > 100);
    }

    void clickingCellsWritesAndSpeaks()
    {
        m_fake->reset();
        click(cellWithText(m_form->CardPanel, QStringLiteral("ik")));
        QVERIFY2(m_form->Editor->toPlainText().contains(QStringLiteral("ik")),
                 qPrintable(m_form->Editor->toPlainText()));
        QTRY_VERIFY(m_fake->said().contains("ik"));
        finishSpeech();
    }

    void cardLinkAndBack()
    {
        TCardPanel *panel = m_form->CardPanel;
        TWordBankCell *link = cellWithText(panel, QStringLiteral("Dieren"));
        QVERIFY(link);
        click(link);
        QTRY_VERIFY(panel->CardFileName().endsWith(QStringLiteral("dieren.tk")));
        QVERIFY(panel->Cells().size() > 5);
        // The link cell and the card both show the animal pictures.
        QCOMPARE(m_form->Session->PictureFolder(), m_inst->path("plaatjes/dieren"));
        QVERIFY(m_form->lbPlaatjes->count() > 5);
        QCOMPARE(m_form->lbPlaatjesVan->text(), QStringLiteral("Plaatjes uit de map dieren"));
        QVERIFY(panel->btPrevious()->isEnabled());
        panel->btPreviousClick();
        QTRY_VERIFY(panel->CardFileName().endsWith(QStringLiteral("standaard.tk")));
        QVERIFY(panel->btNext()->isEnabled());
        finishSpeech();
    }

    // Words and sentences are spoken and pictures come because the demo
    // pupil's stored settings say so; the picture switch of the tool bar
    // turns the pictures off.
    void typedWordsAndSentenceAreSpokenWithPictures()
    {
        m_fake->reset();
        m_form->Editor->setFocus();
        m_form->Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_form->Editor, QStringLiteral(" de kat slaapt. "));
        finishSpeech();
        const QList<QByteArray> said = m_fake->said();
        QVERIFY2(said.contains("kat") && said.contains("slaapt"), m_fake->calls().join(" / ").constData());
        bool sentence = false;
        for (const QByteArray &s : said)
            sentence = sentence || (s.contains("kat") && s.endsWith("slaapt."));
        QVERIFY2(sentence, m_fake->calls().join(" / ").constData());
        QVERIFY(documentHasImage(m_form->Editor->document()));
        QTest::mouseClick(m_form->btInsertImages, Qt::LeftButton);
        QVERIFY(!m_form->Session->InsertImages());
    }

    // The word list holds words, not the abbreviations and codes of the
    // Dutch list it is made from.
    void wordListLeavesOutCodes()
    {
        QStringList lines;
        QVERIFY(cp1252::readLines(m_inst->path("woorden.txt"), lines));
        const QSet<QString> words(lines.cbegin(), lines.cend());
        for (const char *w : {"school", "auto's", "de"})
            QVERIFY2(words.contains(QStringLiteral("00000") + QLatin1String(w)), w);
        for (const char *w : {"SGP", "SGML", "5e", "DC", "dB", "VIZO"})
            QVERIFY2(!words.contains(QStringLiteral("00000") + QLatin1String(w)), w);
    }

    // A pupil who clicks on quickly: the link to the themed card and, before
    // it has been handled, cells of the card being left; then, just after
    // the link, cells of the new card. Every click is handled on the card it
    // was made on; nothing is lost (the sanitizer build runs this too).
    void quickClicksAcrossACardLink()
    {
        TCardPanel *panel = m_form->CardPanel;
        if (!panel->CardFileName().endsWith(QStringLiteral("standaard.tk")))
            panel->btHomeWordBank();
        QTRY_VERIFY(panel->CardFileName().endsWith(QStringLiteral("standaard.tk")));
        m_form->Editor->moveCursor(QTextCursor::End);
        TWordBankCell *link = cellWithText(panel, QStringLiteral("Dieren"));
        TWordBankCell *ik = cellWithText(panel, QStringLiteral("ik"));
        QVERIFY(link && ik);
        QSignalSpy done(m_form->CellActions, &TCellActions::CellActivated);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        QTest::mouseClick(ik, Qt::LeftButton, Qt::NoModifier, ik->rect().center());
        QTRY_VERIFY(panel->CardFileName().endsWith(QStringLiteral("dieren.tk")));
        for (const char *word : {"kat", "hond", "koe"}) {
            TWordBankCell *c = cellWithText(panel, QString::fromLatin1(word));
            QVERIFY(c);
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
        }
        QTRY_COMPARE(done.count(), 4); // the "ik" click left with its card
        const QString text = m_form->Editor->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("kat")) && text.contains(QStringLiteral("hond"))
                     && text.contains(QStringLiteral("koe")),
                 qPrintable(text));
        finishSpeech();
    }

    void spellingNotebookOffersWords()
    {
        m_form->Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_form->Editor, QStringLiteral(" scho"));
        QListWidget *list = m_form->lbSpellingschrift;
        QTRY_VERIFY(list->count() > 0);
        QStringList words;
        for (int i = 0; i < list->count(); ++i)
            words << list->item(i)->text();
        QVERIFY2(words.contains(QStringLiteral("school")), qPrintable(words.join(u',')));
        // Sounding alike: "sgool" is in the exceptions and sounds like "school".
        QTest::keyClicks(m_form->Editor, QStringLiteral(" sgool"));
        QTRY_VERIFY(list->count() > 0);
        words.clear();
        for (int i = 0; i < list->count(); ++i)
            words << list->item(i)->text();
        QVERIFY2(words.contains(QStringLiteral("school")), qPrintable(words.join(u',')));
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
