// Scanning through SANE's own test scanner (enabled in a SANE configuration
// of the test's own): the scan window finds it, scans a real picture onto the
// clipboard, the pupil is told how to paste it, and pasting puts it into
// the pupil's picture folder. Without any scanner or camera one message.
#include "core/session.h"
#include "media/picturelist.h"
#include "media/picturemodel.h"
#include "media/scanform.h"
#include "platform/sane.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// A SANE configuration that knows only the test scanner (or nothing).
void configureSane(const QString &dir, bool withTestScanner, const QString &picture = "Color pattern")
{
    // Writes both files anew, so a test gets exactly the devices it asks for. A QVERIFY that fails
    // in this helper records the failure and returns from the helper alone; the calling test still
    // runs on.
    QDir().mkpath(dir);
    QFile dll(dir + "/dll.conf");
    QVERIFY(dll.open(QIODevice::WriteOnly));
    // dll.conf names the backends SANE loads. With the line "test" there is one; left empty, it
    // names none and no device turns up.
    if (withTestScanner)
        dll.write("test\n");
    dll.close();
    QFile conf(dir + "/test.conf");
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\n"
                              "test-picture \"%1\"\nbr_x 40.0\nbr_y 30.0\n")
                   .arg(picture)
                   .toUtf8());
    conf.close();
    // Process-wide, so it must be set before a test loads SANE or opens the scan window. Without a
    // separator at its end, SANE searches this directory alone and not the system's own
    // configuration.
    qputenv("SANE_CONFIG_DIR", dir.toLocal8Bit());
}

// RunScanner makes its window itself and does not hand it out, so it is looked up among the
// top-level widgets. Null as long as no visible one exists.
TScanForm *openScanForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TScanForm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace

class TestScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saneWrapperScansTheTestScanner()
    {
        // Talks to TSane directly, without a window: load, list, scan in both modes, then a
        // cancelled scan and a failing one, and unload last.
        TestInstallation inst;
        configureSane(inst.base() + "/sane", true);
        TSane sane;
        QString error;
        QVERIFY2(sane.Load(&error), qPrintable(error));
        const QList<TSaneDevice> devices = sane.Devices(&error);
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first().name, QStringLiteral("test:0"));
        for (bool colour : {true, false}) {
            const TSaneScanResult r = sane.Scan(devices.first().name, colour, 50, false);
            QVERIFY2(!r.image.isNull(), qPrintable(r.errorText));
            // 40 x 30 mm at 50 dpi
            QVERIFY(qAbs(r.image.width() - 79) <= 2 && qAbs(r.image.height() - 59) <= 2);
            // In a grey pixel the channels are equal and qGray gives that same value; pure red
            // gives 87 against 255. One sampled pixel that differs makes the picture coloured.
            bool coloured = false;
            for (int y = 0; y < r.image.height(); y += 3)
                for (int x = 0; x < r.image.width(); x += 3)
                    coloured |= qGray(r.image.pixel(x, y)) != qRed(r.image.pixel(x, y));
            QCOMPARE(coloured, colour);
        }
        // The flag is up before the scan starts, so the result has to say cancelled and bring no
        // picture.
        std::atomic_bool cancel{true};
        const TSaneScanResult stopped = sane.Scan(devices.first().name, true, 50, false, &cancel);
        QVERIFY(stopped.cancelled && stopped.image.isNull());
        // The configuration has one device, test:0, so this name must fail with a text to show.
        const TSaneScanResult missing = sane.Scan(QStringLiteral("test:9"), true, 50, false);
        QVERIFY(missing.image.isNull() && !missing.errorText.isEmpty());
        sane.Unload();
        QVERIFY(!sane.IsLoaded());
    }

    // As the pupil does it: the scanner button's window, "Scannen", the
    // message, then "Plakken" into the own picture folder.
    void scanThenPasteIntoPupilFolder()
    {
        TestInstallation inst;
        configureSane(inst.base() + "/sane", true);
        inst.makeDir("gebruikers/7/plaatjes");
        // Emptied first, so that an image found there afterwards comes from this scan.
        QApplication::clipboard()->clear();
        TestMessages messages;
        bool clicked = false;
        QTimer driver;
        driver.setInterval(20);
        // RunScanner returns only when its window is done, so a timer works the window from inside
        // its event loop.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            TScanForm *f = openScanForm();
            // Tried again every 20 ms until the window is visible and its search has ended; before
            // that the list of sources is not complete.
            if (!f || clicked || f->Searching())
                return;
            // Found by the start of its text and not by its index, as a camera may stand in the
            // same list.
            const int i = f->cbSource->findText("Scanner: ", Qt::MatchStartsWith);
            if (i < 0)
                return;
            f->cbSource->setCurrentIndex(i);
            f->rbColour->setChecked(true);
            // Set before the click: ticks that come while the scan runs must not click again.
            clicked = true;
            f->btScan->click();
        });
        driver.start();
        RunScanner(nullptr);
        driver.stop();
        QVERIFY(clicked);
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith(
            "zeg: Plaatje scannen: Je kunt het plaatje nu \"plakken\" bij je eigen plaatjes"));
        const QImage scanned = QApplication::clipboard()->image();
        QVERIFY(!scanned.isNull());

        TSession session;
        // Owns the widgets below. The session and this widget are declared before the list, so
        // they are destroyed after it and its pointers stay valid.
        QWidget w;
        auto *header = new QLabel(&w);
        auto *info = new QFrame(&w);
        new QHBoxLayout(info);
        auto *label = new QLabel(info);
        auto *view = new TPictureView(&w);
        auto *editor = new QTextEdit(&w);
        struct : TPictureListHost
        {
            void ShowHelp(const QString &) override {}
            quint32 TickCount() override { return 0; }
        } host;
        TPictureList list(view, header, info, label, &session, false, editor, host);
        session.SetPictureFolder(inst.path("gebruikers/7/plaatjes"));
        // The answer must be waiting before the paste asks for a name; "gescand" becomes
        // gescand.bmp.
        messages.typedAnswers = {"gescand"};
        list.PasteFromClipboard();
        const QString file = inst.path("gebruikers/7/plaatjes/gescand.bmp");
        // Read back from disk, so this compares what was really stored with what was on the
        // clipboard.
        QImage stored(file);
        QCOMPARE(stored.size(), scanned.size());
        QCOMPARE(stored.pixel(stored.width() / 2, stored.height() / 2),
                 scanned.pixel(scanned.width() / 2, scanned.height() / 2));
        QCOMPARE(view->SelectedPath(), file);
    }

    void previewThenCancelLeavesClipboard()
    {
        TestInstallation inst;
        configureSane(inst.base() + "/sane", true);
        // A marker: if the preview put its picture on the clipboard, this text would be gone.
        QApplication::clipboard()->setText("blijft");
        TScanForm form;
        // Connected before show(), so a search that ends early is still counted. wait() only sees
        // new signals, hence the look at count() first.
        QSignalSpy found(&form, &TScanForm::devicesFound);
        form.show();
        QVERIFY(found.count() > 0 || found.wait(20000));
        QVERIFY(form.SourceCount() >= 1);
        QSignalSpy done(&form, &TScanForm::scanFinished);
        form.btPreview->click();
        QVERIFY(done.count() > 0 || done.wait(20000));
        QVERIFY(done.first().first().toBool());
        QVERIFY(!form.lbPreview->pixmap().isNull());
        form.btCancel->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("blijft"));
    }

    void noScannerNoCameraOneMessage()
    {
        TestInstallation inst;
        configureSane(inst.base() + "/sane", false);
        // The configuration can keep scanners away but not a camera, and with one the message
        // would not come.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this computer has a camera");
        TestMessages messages;
        RunScanner(nullptr);
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("zeg: Scanner of camera: Ik kan geen scanner en geen camera vinden."));
    }
};

QTEST_MAIN(TestScan)
#include "tst_scan.moc"
