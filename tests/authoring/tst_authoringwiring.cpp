// The card picker and the cell properties dialog as the program wires them:
// the card panel's open button, the teacher button, a double click on a cell.
#include <QtTest>

#include "authoring/edcellform.h"
#include "authoring/pickkaartform.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/database.h"
#include "core/session.h"
#include "shell/mainform.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Runs f on the next modal window that opens, from the event loop of that
// window; records its class name.
void onNextModal(QStringList *seen, std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, qApp, [seen, f] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            *seen << "none";
            return;
        }
        *seen << QString::fromLatin1(w->metaObject()->className());
        f(w);
    });
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAuthoringWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { db::Disconnect(); }
    void openButtonAndCellDialog();
};

void TestAuthoringWiring::openButtonAndCellDialog()
{
    TestInstallation inst;
    TestMessages messages;
    const QString card = inst.path("taalkaarten/dieren/kat.tk");
    inst.writeText("taalkaarten/dieren/kat.tk",
                   {"[algemeen]", "titel=Katten", "[cel 1]", "x=16", "y=16", "w=160", "h=56", "tekst=kat"});
    TMainFormVuk form;
    form.LoginHook = [] { return true; };  // no login window in this test
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The open button shows the card picker; a pupil chooses a card in it.
    QStringList seen;
    onNextModal(&seen, [&](QWidget *w) {
        auto *picker = qobject_cast<TPickKaartForm *>(w);
        QVERIFY(picker->SelectPath(inst.path("taalkaarten/dieren")));
        picker->Choose();
        QVERIFY(!picker->btNewMap->isEnabled());
        QVERIFY(picker->SelectPath(card));
        picker->Choose();
    });
    form.CardPanel->SpeedButton10()->click();
    QCOMPARE(seen, QStringList{"TPickKaartForm"});
    QVERIFY(form.CardPanel->CardFileName().endsWith("kat.tk"));
    QCOMPARE(form.Session->LastOpenedCard(), card);

    // Outside card edit mode a double click opens no dialog.
    TWordBankCell *cell = form.CardPanel->FirstCell();
    QVERIFY(cell);
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!QApplication::activeModalWidget());

    // The teacher button: teacher and card edit mode.
    form.btTeacher->click();
    QVERIFY(form.Session->TeacherMode());
    QVERIFY(form.Session->CardEditMode());

    // Cancel leaves the card file as it was.
    const QByteArray before = readAll(card);
    seen.clear();
    onNextModal(&seen, [](QWidget *w) {
        auto *dlg = qobject_cast<TEdCellForm *>(w);
        dlg->edText->setPlainText("hond");
        dlg->btCancel->click();
    });
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, QStringList{"TEdCellForm"});
    QCOMPARE(cell->CellText(), QString("kat"));
    form.CardPanel->SaveCardFiles();
    QCOMPARE(readAll(card), before);

    // OK: the cell on the card changes and the card file is written.
    seen.clear();
    onNextModal(&seen, [&](QWidget *w) {
        auto *dlg = qobject_cast<TEdCellForm *>(w);
        QCOMPARE(dlg->windowTitle(), QString("Katten"));
        dlg->edText->setPlainText("poes");
        dlg->SetBackColour(Qt::yellow);
        // The card field's button: the card picker, starting where the last
        // card was opened, with that card selected.
        onNextModal(&seen, [&](QWidget *w2) {
            auto *picker = qobject_cast<TPickKaartForm *>(w2);
            QVERIFY(picker->SelectedPath().endsWith("kat.tk"));
            picker->Choose();
        });
        dlg->feOpenTaalkaart->Button()->click();
        QCOMPARE(dlg->feOpenTaalkaart->Text(), QDir::toNativeSeparators(card));
        dlg->btOk->click();
    });
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, (QStringList{"TEdCellForm", "TPickKaartForm"}));
    QCOMPARE(cell->CellText(), QString("poes"));
    QCOMPARE(cell->BackColor(), QColor(Qt::yellow));
    QCOMPARE(cell->geometry(), QRect(16, 16, 160, 56));
    const QByteArray after = readAll(card);
    QVERIFY(after.contains("tekst=poes"));
    QVERIFY(after.contains("achtergrond cel=0000FFFF"));
    QVERIFY(after.contains("openen taalkaart=taalkaarten\\dieren\\kat.tk"));

    // Leaving teacher mode through the same button.
    form.btTeacher->click();
    QVERIFY(!form.Session->TeacherMode());
    QVERIFY(!form.Session->CardEditMode());
}

QTEST_MAIN(TestAuthoringWiring)
#include "tst_authoringwiring.moc"
