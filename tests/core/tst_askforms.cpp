/*
 * Drives the program's question and message windows as a user would, by mouse and keyboard, and
 * checks what their calls return. Such a call blocks until its window closes, so the dialog tests
 * first queue an action with whenShown and only then make the call. The action runs inside the
 * window's own event loop, copies texts out into locals of the test and closes the window, after
 * which the test compares those locals. Two tests work differently: one swaps in a recording
 * message service, the other inspects the pixels of a shown form.
 */
#include "core/askforms.h"
#include "core/messages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Qt Test runs the private slots as tests, while the helpers under plain private are not run. A
// slot ending in _data fills a table, and the slot of the same name then runs once per row.
class TestAskForms : public QObject
{
    Q_OBJECT

private:
    // Runs action on the modal window once it is shown.
    template<typename T>
    static void whenShown(std::function<void(T *)> action)
    {
        // The zero timer cannot fire before an event loop runs, which here is the loop of the
        // modal window opened by the next call. The action is captured by value because the
        // parameter is gone by then.
        QTimer::singleShot(0, qApp, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            // qobject_cast gives null both for no window at all and for one of another type, so
            // both cases end in the check below.
            T *w = qobject_cast<T *>(modal);
            if (!w && modal)
                modal->close();   // do not leave the test waiting on a wrong window
            // On failure this leaves only the lambda, not the test slot, and so keeps action from
            // being called with null.
            QVERIFY2(w, "expected window not shown");
            action(w);
        });
    }
    // The text must match exactly, including the ampersand of the shortcut: "&Ja" finds the
    // button, "Ja" gives null.
    static QPushButton *buttonWithText(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == text)
                return qobject_cast<QPushButton *>(b);
        return nullptr;
    }

private Q_SLOTS:
    void askYesNo_data()
    {
        // how holds either a button's object name or one of the words "escape" and "enter". The
        // answer is stored as int, so the enum needs no registration as a Qt metatype.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::newRow("Ja") << "btYes" << int(TAskAnswer::Yes);
        QTest::newRow("Nee") << "btNo" << int(TAskAnswer::No);
        QTest::newRow("Annuleer") << "btCancel" << int(TAskAnswer::Cancel);
        QTest::newRow("Escape") << "escape" << int(TAskAnswer::Cancel);
        QTest::newRow("Enter is Ja") << "enter" << int(TAskAnswer::Yes);
    }
    void askYesNo()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QString caption, prompt, yes, no, cancel;
        // Capturing the locals by reference works because AskYesNo below does not return before
        // the window is gone. Any value of how other than the two key words goes to findChild, so
        // the row "btNo" clicks the child with that object name.
        whenShown<TAskYesNoForm>([&](TAskYesNoForm *f) {
            caption = f->lbCaption->text();
            prompt = f->lbPrompt->text();
            yes = f->btYes->text();
            no = f->btNo->text();
            cancel = f->btCancel->text();
            if (how == "escape")
                QTest::keyClick(f, Qt::Key_Escape);
            else if (how == "enter")
                QTest::keyClick(f, Qt::Key_Return);
            else
                QTest::mouseClick(f->findChild<QPushButton *>(how), Qt::LeftButton);
        });
        QCOMPARE(int(AskYesNo("Verwijderen", "Wilt u deze tekst verwijderen?")), answer);
        QCOMPARE(caption, QStringLiteral("Verwijderen"));
        QCOMPARE(prompt, QStringLiteral("Wilt u deze tekst verwijderen?"));
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((QStringList{yes, no, cancel}), (QStringList{"&Ja", "&Nee", "&Annuleer"}));
    }

    void askPupil_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        // The result "-" is what AskPupil must give on cancelling, even when something was typed:
        // "kat" followed by Escape yields "-", not "kat".
        QTest::addColumn<QString>("result");
        QTest::newRow("default kept") << "" << "ok" << "verhaal";
        QTest::newRow("typing replaces selection") << "mijn dier" << "ok" << "mijn dier";
        QTest::newRow("Enter is OK") << "kat" << "enter" << "kat";
        QTest::newRow("Annuleren") << "kat" << "cancel" << "-";
        QTest::newRow("Escape") << "kat" << "escape" << "-";
    }
    void askPupil()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, result);
        QString selected, okText, cancelText;
        whenShown<TAskPupilForm>([&](TAskPupilForm *f) {
            // Read before any typing, since the first key replaces the selection. With "verhaal"
            // selected, typing "mijn dier" leaves just "mijn dier" rather than both texts joined.
            selected = f->edText->selectedText();
            okText = f->btOk->text();
            cancelText = f->btCancel->text();
            // An empty typed sends no keys, so the default text stays and comes back as the
            // result.
            if (!typed.isEmpty())
                QTest::keyClicks(f->edText, typed);
            // Keys go to the edit field rather than the form, which shows that Enter and Escape
            // work while the pupil is typing. The last branch takes every other value, here
            // "escape".
            if (how == "ok")
                QTest::mouseClick(f->btOk, Qt::LeftButton);
            else if (how == "cancel")
                QTest::mouseClick(f->btCancel, Qt::LeftButton);
            else if (how == "enter")
                QTest::keyClick(f->edText, Qt::Key_Return);
            else
                QTest::keyClick(f->edText, Qt::Key_Escape);
        });
        QCOMPARE(AskPupil("Nieuwe tekst", "Hoe heet je tekst?", "verhaal"), result);
        QCOMPARE(selected, QStringLiteral("verhaal"));
        QCOMPARE(okText, QStringLiteral("OK"));
        QCOMPARE(cancelText, QStringLiteral("Annuleren"));
    }

    void sayPupil()
    {
        QString caption, prompt;
        // Starts as false so that the final check can pass only if the action ran and found
        // wrapping on.
        bool wraps = false;
        whenShown<TSayPupilForm>([&](TSayPupilForm *f) {
            caption = f->lbCaption->text();
            prompt = f->lbPrompt->text();
            wraps = f->lbPrompt->wordWrap();
            QCOMPARE(f->btOk->text(), QStringLiteral("OK"));
            QTest::keyClick(f, Qt::Key_Return);
        });
        SayPupil("Goed zo", "Je tekst is bewaard.");
        QCOMPARE(caption, QStringLiteral("Goed zo"));
        QCOMPARE(prompt, QStringLiteral("Je tekst is bewaard."));
        QVERIFY(wraps);
    }

    void teacherBoxes()
    {
        QString title;
        // Each whenShown serves one window, so it is queued anew before every Confirm or Inform in
        // this test.
        whenShown<QMessageBox>([&](QMessageBox *b) {
            title = b->windowTitle();
            QVERIFY(buttonWithText(b, "&Nee"));
            QTest::mouseClick(buttonWithText(b, "&Ja"), Qt::LeftButton);
        });
        QVERIFY(Confirm("Wilt u stoppen?"));
        QCOMPARE(title, QStringLiteral("Bevestig"));

        whenShown<QMessageBox>([&](QMessageBox *b) { QTest::mouseClick(buttonWithText(b, "&Nee"), Qt::LeftButton); });
        QVERIFY(!Confirm("Wilt u stoppen?"));
        // Escape must count as a refusal, just like clicking "&Nee".
        whenShown<QMessageBox>([&](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); });
        QVERIFY(!Confirm("Wilt u stoppen?"));

        QString text;
        whenShown<QMessageBox>([&](QMessageBox *b) {
            title = b->windowTitle();
            text = b->text();
            QTest::mouseClick(buttonWithText(b, "OK"), Qt::LeftButton);
        });
        Inform("De kaart is bewaard.");
        QCOMPARE(title, QStringLiteral("Informatie"));
        QCOMPARE(text, QStringLiteral("De kaart is bewaard."));
    }

    // Every message goes through the installed service; taking it away puts
    // the program's own windows back.
    void messagesGoThroughTheService()
    {
        struct Recorder : TMessageService
        {
            QStringList log;
            void Error(const QString &t) override { log << "error " + t; }
            void Warning(const QString &t) override { log << "warning " + t; }
            void Information(const QString &c, const QString &t) override { log << "info " + c + " " + t; }
            bool Confirm(const QString &t) override { log << "confirm " + t; return true; }
            void Inform(const QString &t) override { log << "inform " + t; }
            TAskAnswer AskYesNo(const QString &c, const QString &p) override
            {
                log << "ask " + c + " " + p;
                // The answers are recognisable, so the test can tell that they travel back to the
                // caller: No here, and the default with "!" added in AskPupil, which turns "x"
                // into "x!".
                return TAskAnswer::No;
            }
            // The prompt is left unnamed and out of the log, which is why "g" does not appear in
            // the expected list.
            QString AskPupil(const QString &c, const QString &, const QString &d) override
            {
                log << "type " + c;
                return d + "!";
            }
            void SayPupil(const QString &c, const QString &m) override { log << "say " + c + " " + m; }
        } recorder;
        // From here until Install(nullptr) the free functions must reach the recorder, which is a
        // local and so has to be taken out before this slot ends.
        TMessageService::Install(&recorder);
        ShowError("a");
        ShowWarning("b");
        ShowInformation("T", "c");
        QVERIFY(Confirm("d"));
        Inform("e");
        QCOMPARE(AskYesNo("C", "f"), TAskAnswer::No);
        QCOMPARE(AskPupil("C", "g", "x"), QString("x!"));
        SayPupil("C", "h");
        TMessageService::Install(nullptr);
        // One ordered list checks that each call arrived once, in order and with its arguments in
        // the right places.
        QCOMPARE(recorder.log, QStringList({"error a", "warning b", "info T c", "confirm d", "inform e", "ask C f",
                                            "type C", "say C h"}));
        QVERIFY(&TMessageService::Current() != &recorder);
    }

    void windowsArePaintedBorderless()
    {
        TAskYesNoForm f;
        f.setCaption("Verwijderen");
        f.setPrompt("Wilt u deze map verwijderen? Alles wat erin staat gaat dan ook weg.");
        f.show();
        // show() does not block, so the test waits here until the window is really on screen
        // before looking at it.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.windowFlags().testFlag(Qt::FramelessWindowHint));
        const QImage img = f.grab().toImage();
        // Only when this variable is set are pictures of the three forms saved for viewing by eye;
        // nothing in this block is checked.
        if (qEnvironmentVariableIsSet("TAVENO_GRAB_DIR")) {
            img.save(qEnvironmentVariable("TAVENO_GRAB_DIR") + "/askyesno.png");
            TAskPupilForm a;
            a.setCaption("Nieuwe map");
            a.setPrompt("Hoe moet de map heten?");
            a.edText->setText("dieren");
            a.show();
            a.grab().save(qEnvironmentVariable("TAVENO_GRAB_DIR") + "/askpupil.png");
            TSayPupilForm s;
            s.setCaption("Let op");
            s.setPrompt("Er staat al een plaatje met deze naam in de map. Kies een andere naam.");
            s.show();
            s.grab().save(qEnvironmentVariable("TAVENO_GRAB_DIR") + "/saypupil.png");
        }
        // Title strip behind the caption, paper below it.
        const QPoint inStrip(f.width() - 5, f.lbCaption->geometry().center().y());
        const QColor strip = img.pixelColor(inStrip);
        // Ranges instead of an exact colour: clearly blue with little red, so the shade may vary a
        // little.
        QVERIFY(strip.blue() > 150 && strip.red() < 100);
        // Same column near the right edge, but 6 pixels under the caption, which puts it past the
        // strip.
        const QColor body = img.pixelColor(f.width() - 5, f.lbCaption->geometry().bottom() + 6);
        // Blue is not tested, so a yellowish paper such as 255, 255, 200 passes as well.
        QVERIFY(body.red() > 230 && body.green() > 230);
        // The picture is drawn: its centre is not the paper colour.
        const QColor pic = img.pixelColor(f.imPicture->geometry().center() + QPoint(-20, 0));
        QVERIFY(pic != body);
        // Centred on the screen.
        const QRect screen = f.screen()->availableGeometry();
        // Two pixels of slack absorb the rounding of integer centres. Only the horizontal position
        // is checked.
        QVERIFY(qAbs(f.geometry().center().x() - screen.center().x()) <= 2);
    }
};

// Supplies main() with the application object that qApp in whenShown relies on. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAskForms)
#include "tst_askforms.moc"
