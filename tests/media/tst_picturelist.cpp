// The picture folder: which files it lists, how pictures are drawn, the
// thumbnails (off the UI thread, in the shared disk cache, renewed when the
// file changes), the folder watch, bad files, paste / cut / copy / delete
// into the trash, putting a picture into the text and the folder picker.
#include "core/session.h"
#include "media/pickmapform.h"
#include "media/picturelist.h"
#include "media/picturemodel.h"
#include "media/thumbnails.h"
#include "support/fixture.h"
#include "support/helprecorder.h"
#include "support/messagerecorder.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

#include <memory>

using TState = TThumbnailLoader::TState;

namespace {

QString trashFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files");
}

// A picture list as the main window builds it, over a folder of its own.
struct TListStand
{
    // No manual, and a tick count the test sets.
    struct Host : TPictureListHost
    {
        quint32 ticks = 0;
        void ShowHelp(const QString &) override {}
        quint32 TickCount() override { return ticks; }
    } host;
    TSession session;
    QWidget window;
    QLabel *header = new QLabel(&window);
    QFrame *info = new QFrame(&window);
    QLabel *label = new QLabel(info);
    TPictureView *view = new TPictureView(&window);
    QTextEdit *editor = new QTextEdit(&window);
    TPictureList *list = nullptr;

    explicit TListStand(const QString &folder)
    {
        auto *l = new QHBoxLayout(info);
        l->addWidget(label);
        auto *v = new QVBoxLayout(&window);
        v->addWidget(header);
        v->addWidget(info);
        v->addWidget(view, 1);
        v->addWidget(editor, 1);
        window.resize(300, 600);
        list = new TPictureList(view, header, info, label, &session, false, editor, host, &window);
        session.SetPictureFolder(folder);
    }
    int state(int row) const { return view->model()->index(row, 0).data(TPictureModel::StateRole).toInt(); }
};

QByteArray jpegBytes(int w, int h, QRgb colour = qRgb(200, 30, 30))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "jpeg", 90);
    return bytes;
}

// A small JPEG whose header claims width x height.
QByteArray jpegClaiming(int w, int h)
{
    QByteArray b = jpegBytes(16, 16);
    for (int i = 0; i + 8 < b.size(); ++i) {
        if (uchar(b[i]) == 0xFF && (uchar(b[i + 1]) == 0xC0 || uchar(b[i + 1]) == 0xC2)) {
            b[i + 5] = char(h >> 8);
            b[i + 6] = char(h & 0xFF);
            b[i + 7] = char(w >> 8);
            b[i + 8] = char(w & 0xFF);
            break;
        }
    }
    return b;
}

// A JPEG as cameras write it: the picture, and in its Exif block the
// orientation, the camera's size of the picture (exifSize; none when
// invalid) and a preview (another JPEG) in previewColour.
QByteArray jpegWithPreview(QSize size, QSize previewSize, int orientation, QSize exifSize = QSize(0, 0))
{
    if (exifSize == QSize(0, 0))
        exifSize = size;
    QByteArray file = jpegBytes(size.width(), size.height(), qRgb(220, 20, 20));
    const QByteArray preview = jpegBytes(previewSize.width(), previewSize.height(), qRgb(20, 200, 20));
    QByteArray tiff("II*\0", 4);
    auto put16 = [&tiff](quint32 v) {
        tiff.append(char(v & 0xFF));
        tiff.append(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](quint32 v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const quint32 exifAt = 8 + 2 + 2 * 12 + 4;
    const quint32 exifCount = exifSize.isValid() ? 2 : 0;
    const quint32 ifd1At = exifAt + 2 + exifCount * 12 + 4;
    put32(8);                       // IFD0: the orientation and the Exif IFD
    put16(2);
    put16(0x0112), put16(3), put32(1), put16(orientation), put16(0);
    put16(0x8769), put16(4), put32(1), put32(exifAt);
    put32(ifd1At);
    put16(exifCount);               // Exif IFD: the picture's size
    if (exifSize.isValid()) {
        put16(0xA002), put16(4), put32(1), put32(quint32(exifSize.width()));
        put16(0xA003), put16(3), put32(1), put16(quint32(exifSize.height())), put16(0);
    }
    put32(0);
    put16(2);                       // IFD1: where the preview is
    put16(0x0201), put16(4), put32(1), put32(ifd1At + 2 + 2 * 12 + 4);
    put16(0x0202), put16(4), put32(1), put32(quint32(preview.size()));
    put32(0);
    tiff += preview;
    const int length = 2 + 6 + int(tiff.size());
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char(length >> 8));
    app1.append(char(length & 0xFF));
    app1 += QByteArray("Exif\0\0", 6) + tiff;
    file.insert(2, app1);
    return file;
}

} // namespace

class TestPictureList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QApplication::clipboard()->clear(); }

    void listsPicturesOfTheFolderOnly()
    {
        TestInstallation inst;
        inst.writePicture("p/a.BMP");
        inst.writePicture("p/b.jpg");
        inst.writePicture("p/c.jpeg");
        inst.writePicture("p/_d.bmp");
        inst.writePicture("p/.e.jpg");
        inst.makeDir("p/f.bmp");
        inst.writeText("p/lees.txt", {"geen plaatje"});
        const QString p = inst.path("p");
        auto names = [](const QStringList &files) {
            QStringList n;
            for (const QString &f : files)
                n << QFileInfo(f).fileName();
            return n;
        };
        QCOMPARE(names(PictureFilesOfFolder(p, false)), QStringList({"a.BMP", "b.jpg"}));
        QCOMPARE(names(PictureFilesOfFolder(p + QDir::separator(), true)), QStringList({"_d.bmp", "a.BMP", "b.jpg"}));
        QVERIFY(PictureFilesOfFolder(inst.path("bestaat-niet"), false).isEmpty());
    }

    void drawSizeAndColumns()
    {
        QCOMPARE(PictureDrawSize(QSize(400, 50), 100, 85), QSize(98, 12));
        QCOMPARE(PictureDrawSize(QSize(60, 40), 100, 85), QSize(60, 40));
        QCOMPARE(PictureDrawSize(QSize(80, 160), 100, 85), QSize(40, 80)); // 85/170
        QCOMPARE(PictureColumns(205), 2);
        QCOMPARE(PictureColumns(270), 3);
        QCOMPARE(PictureColumns(40), 1);
    }

    // Thumbnails come from a worker, land in the freedesktop cache with the
    // file's URI and time, are read back from it at once by a new loader,
    // and are made again when the file changes.
    void thumbnailsCachedOnDiskAndRenewed()
    {
        TestInstallation inst;
        inst.writeBytes("p/rood.jpg", jpegBytes(800, 600, qRgb(220, 20, 20)));
        const QString file = inst.path("p/rood.jpg");
        TPictureModel model;
        model.SetFolder(inst.path("p"), false);
        QCOMPARE(model.rowCount(), 1);
        QTRY_COMPARE(model.index(0).data(TPictureModel::StateRole).toInt(), int(TState::Ready));
        const QImage thumb = model.index(0).data(Qt::DecorationRole).value<QImage>();
        QCOMPARE(thumb.size(), QSize(128, 96));
        QCOMPARE(model.index(0).data(TPictureModel::FullSizeRole).toSize(), QSize(800, 600));

        const QString cached = Thumbnails::CachePath(file);
        QVERIFY(cached.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + "/thumbnails/normal/"));
        QVERIFY(QFileInfo(cached).isFile());
        const qint64 mtime = QFileInfo(file).lastModified().toSecsSinceEpoch();
        QCOMPARE(Thumbnails::FileUri(file), QUrl::fromLocalFile(file).toString());
        // The keys as other programs (libpng) read them.
        QFile png(cached);
        QVERIFY(png.open(QIODevice::ReadOnly));
        const QByteArray bytes = png.readAll();
        QVERIFY(bytes.contains("Thumb::URI"));
        QVERIFY(bytes.contains(QByteArray("Thumb::MTime\0", 13) + QByteArray::number(mtime)));

        // Warm cache: a new loader has it without a worker.
        TThumbnailLoader fresh;
        TState st;
        QVERIFY(!fresh.Lookup(file, mtime, &st).image.isNull());
        QCOMPARE(st, TState::Ready);
        // ... and so has a folder shown again, at its first paint.
        TPictureModel again;
        again.SetFolder(inst.path("p"), false);
        QCOMPARE(again.index(0).data(TPictureModel::StateRole).toInt(), int(TState::Ready));

        // The file changes: the old thumbnail no longer counts.
        inst.writeBytes("p/rood.jpg", jpegBytes(800, 600, qRgb(20, 20, 220)));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime + 60), QFileDevice::FileModificationTime));
        f.close();
        fresh.Lookup(file, mtime + 60, &st);
        QCOMPARE(st, TState::Missing);
        model.Refresh();
        QTRY_COMPARE(model.index(0).data(TPictureModel::StateRole).toInt(), int(TState::Ready));
        const QImage blue = model.index(0).data(Qt::DecorationRole).value<QImage>();
        QVERIFY(qBlue(blue.pixel(64, 48)) > 150 && qRed(blue.pixel(64, 48)) < 80);
    }

    // A JPEG is decoded at a size its decoder reaches by scaling itself
    // (M/8 of its own size, the smallest that covers the thumbnail), never
    // whole, and that is the size the decoder really gives.
    void jpegDecodedSmall()
    {
        QCOMPARE(Thumbnails::JpegDecodeSize(QSize(4000, 3000), QSize(128, 96)), QSize(500, 375));
        QCOMPARE(Thumbnails::JpegDecodeSize(QSize(800, 600), QSize(128, 96)), QSize(200, 150));
        QCOMPARE(Thumbnails::JpegDecodeSize(QSize(1000, 750), QSize(128, 96)), QSize(250, 187)); // rounded down
        QCOMPARE(Thumbnails::JpegDecodeSize(QSize(300, 200), QSize(128, 85)), QSize(150, 100));
        QCOMPARE(Thumbnails::JpegDecodeSize(QSize(120, 90), QSize(120, 90)), QSize(120, 90));
        QCOMPARE(Thumbnails::JpegDecodeSize(QSize(6000, 100), QSize(128, 2)), QSize(750, 12));

        TestInstallation inst;
        inst.writeBytes("p/groot.jpg", jpegBytes(3200, 2400));
        QSize decoded;
        QString error;
        const Thumbnails::TThumb t = Thumbnails::MakeThumbnail(inst.path("p/groot.jpg"), &error, &decoded);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(decoded, QSize(400, 300));
        QCOMPARE(t.image.size(), QSize(128, 96));
        QCOMPARE(t.fullSize, QSize(3200, 2400));
    }

    // A camera's own preview makes the thumbnail when it shows the whole
    // picture upright and is large enough; otherwise the picture is decoded.
    void cameraPreview_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("previewSize");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("previewUsed");
        QTest::addColumn<QSize>("exifSize");
        QTest::newRow("fits") << QSize(800, 600) << QSize(160, 120) << 1 << true << QSize(800, 600);
        // Cropped after shooting: the preview shows the uncropped frame.
        QTest::newRow("cropped after shooting") << QSize(800, 600) << QSize(160, 120) << 1 << false << QSize(1600, 1200);
        QTest::newRow("no camera size") << QSize(800, 600) << QSize(160, 120) << 1 << false << QSize();
        QTest::newRow("too small") << QSize(800, 600) << QSize(80, 60) << 1 << false << QSize(0, 0);
        QTest::newRow("with bands") << QSize(800, 450) << QSize(160, 120) << 1 << false << QSize(0, 0);
        QTest::newRow("to be turned") << QSize(800, 600) << QSize(160, 120) << 6 << false << QSize(0, 0);
    }
    void cameraPreview()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, previewSize);
        QFETCH(int, orientation);
        QFETCH(bool, previewUsed);
        QFETCH(QSize, exifSize);
        TestInstallation inst;
        inst.writeBytes("p/foto.jpg", jpegWithPreview(size, previewSize, orientation, exifSize));
        QSize decoded;
        const Thumbnails::TThumb t = Thumbnails::MakeThumbnail(inst.path("p/foto.jpg"), nullptr, &decoded);
        QVERIFY(!t.image.isNull());
        QCOMPARE(decoded == previewSize, previewUsed);
        const QColor middle = t.image.pixelColor(t.image.width() / 2, t.image.height() / 2);
        QCOMPARE(middle.green() > 150, previewUsed);
        QCOMPARE(middle.red() > 150, !previewUsed);
        QCOMPARE(t.fullSize, orientation == 6 ? size.transposed() : size);
        QCOMPARE(t.image.size(), orientation == 6 ? QSize(96, 128) : size.scaled(128, 128, Qt::KeepAspectRatio));
    }

    // Files that are no pictures, empty, cut short, enormous, or gone by the
    // time their turn comes: listed with a placeholder or left out, the
    // list paints, nothing hangs.
    void badFilesGivePlaceholders()
    {
        TestInstallation inst;
        inst.writePicture("p/a_goed.jpg", 40, 30);
        inst.writeText("p/b_tekst.jpg", {"dit is geen plaatje"});
        inst.writeBytes("p/c_leeg.bmp", QByteArray());
        const QByteArray full = jpegBytes(300, 200);
        inst.writeBytes("p/d_afgebroken.jpg", full.left(full.size() / 2));
        inst.writeBytes("p/e_enorm.jpg", jpegClaiming(20000, 20000));
        QByteArray bmp;
        {
            QImage small(4, 4, QImage::Format_RGB32);
            small.fill(Qt::green);
            QBuffer b(&bmp);
            b.open(QIODevice::WriteOnly);
            small.save(&b, "bmp");
            // width and height of the bitmap header
            const qint32 big = 20000;
            bmp.replace(18, 4, QByteArray(reinterpret_cast<const char *>(&big), 4));
            bmp.replace(22, 4, QByteArray(reinterpret_cast<const char *>(&big), 4));
        }
        inst.writeBytes("p/f_enorm.bmp", bmp);
        inst.writePicture("p/g_weg.jpg", 40, 30);

        TListStand stand(inst.path("p"));
        QCOMPARE(stand.view->count(), 7);
        QFile::remove(inst.path("p/g_weg.jpg"));
        stand.window.show();
        QVERIFY(!stand.view->grab().isNull());
        TThumbnailLoader *loader = stand.list->Model()->Loader();
        QTRY_VERIFY_WITH_TIMEOUT(!loader->Busy(), 20000);
        // The watch takes the vanished file away.
        QTRY_COMPARE(stand.view->count(), 6);
        QCOMPARE(stand.state(0), int(TState::Ready));
        QCOMPARE(stand.state(1), int(TState::Failed));
        QCOMPARE(stand.state(2), int(TState::Failed));
        QCOMPARE(stand.state(5), int(TState::Failed)); // a bitmap too large to decode
        QVERIFY(!stand.view->grab().isNull());
        if (const QString shots = qEnvironmentVariable("TAVENO_SHOTS"); !shots.isEmpty())
            stand.window.grab().save(QDir(shots).filePath(QStringLiteral("plaatjes-slecht.png")));
        // Putting a file that cannot be read into the text says so.
        TestMessages messages;
        stand.view->SelectPath(inst.path("p/b_tekst.jpg"));
        stand.list->lbPlaatjesDblClick();
        QCOMPARE(messages.log.size(), 1);
        QVERIFY(messages.log.first().startsWith("fout: "));
    }

    // A folder of thousands of pictures is listed at once; what is visible
    // fills in first.
    void largeFolderOpensAtOnce()
    {
        TestInstallation inst;
        inst.makeDir("veel");
        QImage img(24, 16, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray bmp;
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "bmp");
        for (int i = 0; i < 5000; ++i) {
            QFile f(inst.path(QStringLiteral("veel/p%1.bmp").arg(i, 4, 10, QChar('0'))));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bmp);
        }
        TListStand stand(inst.path("veel"));
        QCOMPARE(stand.view->count(), 5000);
        stand.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stand.window));
        QVERIFY(stand.list->Model()->Loader()->Busy());
        stand.view->grab();
        QTRY_COMPARE(stand.state(0), int(TState::Ready));
        QTRY_COMPARE(stand.state(5), int(TState::Ready));
    }

    // A picture saved into the folder by another program appears, one that is
    // removed disappears.
    void folderIsWatched()
    {
        TestInstallation inst;
        inst.writePicture("p/a.bmp");
        TListStand stand(inst.path("p"));
        QCOMPARE(stand.view->count(), 1);
        inst.writePicture("p/b.jpg");
        QTRY_COMPARE(stand.view->count(), 2);
        QFile::remove(inst.path("p/a.bmp"));
        QTRY_COMPARE(stand.view->count(), 1);
        QCOMPARE(stand.list->Model()->PathAt(0), inst.path("p/b.jpg"));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("clip");     // "picture", "text" or ""
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expectFiles");
        QTest::addColumn<QString>("expectMessage");

        QTest::newRow("nothing on the clipboard") << "" << QStringList{"x"} << QStringList{}
                                                  << "informatie: Informatie: Je moet eerst een plaatje kopiëren.";
        QTest::newRow("text on the clipboard") << "text" << QStringList{"x"} << QStringList{}
                                               << "informatie: Informatie: Je moet eerst een plaatje kopiëren.";
        QTest::newRow("cancelled") << "picture" << QStringList{"-"} << QStringList{} << "antwoord: Opslaan plaatje";
        QTest::newRow("name with extension") << "picture" << QStringList{"tekening.jpg"}
                                             << QStringList{"tekening.bmp"} << "antwoord: Opslaan plaatje";
        QTest::newRow("a name is never a path") << "picture" << QStringList{"../../weg/kat"}
                                                << QStringList{"kat.bmp"} << "antwoord: Opslaan plaatje";
        QTest::newRow("no name: tick count") << "picture" << QStringList{""} << QStringList{"00ABCDEF.bmp"}
                                             << "antwoord: Opslaan plaatje";
    }

    void paste()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expectFiles);
        QFETCH(QString, expectMessage);
        TestInstallation inst;
        inst.makeDir("p");
        TListStand stand(inst.path("p"));
        stand.host.ticks = 0xABCDEF;
        if (clip == "picture") {
            QImage img(30, 20, QImage::Format_ARGB32);
            img.fill(QColor(0, 128, 0, 255));
            QApplication::clipboard()->setImage(img);
        } else if (clip == "text") {
            QApplication::clipboard()->setText("geen plaatje");
        }
        TestMessages messages;
        messages.typedAnswers = typed;
        stand.list->PasteFromClipboard();
        QVERIFY2(messages.contains(expectMessage), qPrintable(messages.log.join('\n')));
        const QStringList files = QDir(inst.path("p")).entryList(QDir::Files);
        QCOMPARE(files, expectFiles);
        if (!expectFiles.isEmpty()) {
            QImageReader r(inst.path("p/" + expectFiles.first()));
            QCOMPARE(r.format(), QByteArray("bmp"));
            QCOMPARE(r.size(), QSize(30, 20));
            QCOMPARE(stand.view->SelectedPath(), inst.path("p/" + expectFiles.first()));
        }
    }

    // Same name again: asked before overwriting; only Yes overwrites.
    void pasteSameNameAsksToOverwrite()
    {
        TestInstallation inst;
        inst.makeDir("p");
        TListStand stand(inst.path("p"));
        stand.host.ticks = 0x1234;
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QApplication::clipboard()->setImage(red);
        TestMessages messages;
        messages.typedAnswers = {"", ""};
        stand.list->PasteFromClipboard();
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QApplication::clipboard()->setImage(blue);
        messages.answers = {TAskAnswer::No};
        stand.list->PasteFromClipboard();
        QVERIFY(messages.contains("vraag: Opslaan plaatje: Dat plaatje bestaat al. Wil je het overschrijven?"));
        QCOMPARE(QImage(inst.path("p/00001234.bmp")).pixel(5, 5), qRgb(255, 0, 0));
    }

    // A folder that cannot take the picture (read-only, or gone): a Dutch
    // message, nothing written, the cut still pending.
    void pasteIntoUnwritableFolderSaysSo()
    {
        TestInstallation inst;
        inst.writePicture("een/kat.bmp", 12, 12);
        inst.makeDir("p");
        QFile::setPermissions(inst.path("p"), QFile::ReadOwner | QFile::ExeOwner);
        // root writes into read-only folders: then only the vanished folder is tried
        const bool readOnly = !QFileInfo(inst.path("p")).isWritable();
        TListStand stand(inst.path("een"));
        stand.view->SelectPath(inst.path("een/kat.bmp"));
        stand.list->CopyToClipboard(true);
        TestMessages messages;
        for (const QString &folder : {inst.path("p"), inst.path("weg")}) {
            if (folder == inst.path("p") && !readOnly)
                continue;
            stand.session.SetPictureFolder(folder);
            messages.clear();
            messages.typedAnswers = {"kat"};
            stand.list->PasteFromClipboard();
            QVERIFY2(messages.contains("fout: Fout: Ik kan het plaatje niet opslaan in de map"),
                     qPrintable(messages.log.join('\n')));
            QVERIFY(!QFileInfo::exists(folder + "/kat.bmp"));
            QCOMPARE(stand.list->CutPending(), inst.path("een/kat.bmp"));
        }
        QFile::setPermissions(inst.path("p"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFileInfo::exists(inst.path("een/kat.bmp")));
    }

    // Cut in one folder and paste in another moves the picture; the
    // original goes to the trash. Deleting asks first and also uses the trash.
    void cutPasteMovesAndDeleteUsesTrash()
    {
        TestInstallation inst;
        inst.writePicture("een/kat.bmp", 12, 12);
        inst.makeDir("twee");
        TListStand stand(inst.path("een"));
        stand.view->SelectPath(inst.path("een/kat.bmp"));
        stand.list->CopyToClipboard(true);
        QCOMPARE(stand.list->CutPending(), inst.path("een/kat.bmp"));
        QVERIFY(QApplication::clipboard()->mimeData()->hasImage());
        stand.session.SetPictureFolder(inst.path("twee"));
        TestMessages messages;
        messages.typedAnswers = {"poes"};
        stand.list->PasteFromClipboard();
        QVERIFY(QFileInfo::exists(inst.path("twee/poes.bmp")));
        QVERIFY(!QFileInfo::exists(inst.path("een/kat.bmp")));
        QVERIFY(QFileInfo::exists(trashFolder() + "/kat.bmp"));
        QVERIFY(stand.list->CutPending().isEmpty());

        // Delete: "Nee" keeps it, "Ja" sends it to the trash.
        stand.view->SelectPath(inst.path("twee/poes.bmp"));
        messages.answers = {TAskAnswer::No};
        stand.list->sbCutPictureBookClick();
        QVERIFY(messages.contains("vraag: Plaatje verwijderen: Wil je dit plaatje verwijderen?"));
        QVERIFY(QFileInfo::exists(inst.path("twee/poes.bmp")));
        messages.answers = {TAskAnswer::Yes};
        stand.list->sbCutPictureBookClick();
        QVERIFY(!QFileInfo::exists(inst.path("twee/poes.bmp")));
        QVERIFY(QFileInfo::exists(trashFolder() + "/poes.bmp"));
        QCOMPARE(stand.view->count(), 0);
        // Nothing selected: nothing asked.
        messages.clear();
        stand.list->sbCutPictureBookClick();
        QVERIFY(messages.log.isEmpty());
    }

    // A pupil deletes only from the own picture folder; the shared folders
    // feed every pupil's cards and automatic pictures. A teacher may.
    void pupilDeletesOnlyOwnPictures()
    {
        TestInstallation inst;
        inst.writePicture("plaatjes/dieren/kat.bmp", 12, 12);
        inst.writePicture("gebruikers/7/plaatjes/mijn.bmp", 12, 12);
        TListStand stand(inst.path("plaatjes/dieren"));
        stand.session.SetPupil(TPupil{7, 1, "Anouk", inst.path("gebruikers/7")});
        stand.session.SetPictureFolder(inst.path("plaatjes/dieren"));
        TestMessages messages;
        messages.answers = {TAskAnswer::Yes};
        stand.view->SelectPath(inst.path("plaatjes/dieren/kat.bmp"));
        stand.list->sbCutPictureBookClick();
        QCOMPARE(messages.log, QStringList{"zeg: Plaatje verwijderen: Je kunt alleen plaatjes uit je eigen "
                                           "plaatjesmap verwijderen."});
        QVERIFY(QFileInfo::exists(inst.path("plaatjes/dieren/kat.bmp")));
        // The own folder, reached through a path with ".." in it.
        stand.session.SetPictureFolder(inst.path("gebruikers/7/../7/plaatjes"));
        QTRY_COMPARE(stand.view->count(), 1);
        stand.view->SelectPath(stand.view->model()->index(0, 0).data(TPictureModel::PathRole).toString());
        messages.clear();
        messages.answers = {TAskAnswer::Yes};
        stand.list->sbCutPictureBookClick();
        QVERIFY(!QFileInfo::exists(inst.path("gebruikers/7/plaatjes/mijn.bmp")));
        // Teacher mode keeps full rights.
        stand.session.SetTeacherMode(true);
        stand.session.SetPictureFolder(inst.path("plaatjes/dieren"));
        stand.view->SelectPath(inst.path("plaatjes/dieren/kat.bmp"));
        messages.answers = {TAskAnswer::Yes};
        stand.list->sbCutPictureBookClick();
        QVERIFY(!QFileInfo::exists(inst.path("plaatjes/dieren/kat.bmp")));
    }

    // "Invoegen plaatje" for a pupil starts in the own pictures and reaches
    // the shared picture folders, not other pupils' folders, \data or \temp.
    void pupilPictureDialog()
    {
        TestInstallation inst;
        inst.writePicture("plaatjes/dieren/kat.bmp", 12, 12);
        inst.writePicture("gebruikers/7/plaatjes/mijn.bmp", 12, 12);
        inst.writePicture("gebruikers/8/plaatjes/ander.bmp", 12, 12);
        inst.makeDir("data");
        inst.makeDir("temp");
        const QString own = inst.path("gebruikers/7/plaatjes");
        const QStringList roots = PupilPictureRoots(own);
        QCOMPARE(roots, (QStringList{QDir::toNativeSeparators(own), inst.path("plaatjes")}));
        QVERIFY(IsInsideFolders(inst.path("plaatjes/dieren/kat.bmp"), roots));
        QVERIFY(IsInsideFolders(own + "/mijn.bmp", roots));
        for (const char *outside : {"gebruikers/8/plaatjes/ander.bmp", "gebruikers/7/../8/plaatjes/ander.bmp",
                                    "data", "temp", "plaatjes2", ""})
            QVERIFY2(!IsInsideFolders(inst.path(outside), roots), outside);

        std::unique_ptr<QFileDialog> dialog(
            MakePupilPictureDialog(nullptr, "Invoegen plaatje", inst.base(), own, "Plaatjes (*.bmp)"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(own).canonicalPath());
        QCOMPARE(dialog->sidebarUrls(), (QList<QUrl>{QUrl::fromLocalFile(own), QUrl::fromLocalFile(inst.path("plaatjes"))}));
        // A shared folder is fine; another pupil's folder brings it back.
        dialog->setDirectory(inst.path("plaatjes/dieren"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(inst.path("plaatjes/dieren")).canonicalPath());
        Q_EMIT dialog->directoryEntered(inst.path("gebruikers/8/plaatjes"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(own).canonicalPath());
        // A start folder the pupil may use is kept.
        std::unique_ptr<QFileDialog> again(
            MakePupilPictureDialog(nullptr, "Invoegen plaatje", inst.path("plaatjes/dieren"), own, "Plaatjes (*.bmp)"));
        QCOMPARE(QDir(again->directory()).canonicalPath(), QDir(inst.path("plaatjes/dieren")).canonicalPath());
    }

    // The teacher's popup: only in teacher mode, items enabled as the
    // clipboard and the selection allow; its delete asks the teacher's question.
    void teacherPopup()
    {
        TestInstallation inst;
        inst.writePicture("p/a.bmp");
        TListStand stand(inst.path("p"));
        stand.window.show();
        emit stand.view->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!stand.list->puPictures->isVisible());
        stand.list->puPicturesPopup();
        QVERIFY(!stand.list->Plakken->isEnabled());
        QVERIFY(!stand.list->Verwijderen->isEnabled());
        stand.view->SelectPath(inst.path("p/a.bmp"));
        QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
        stand.list->puPicturesPopup();
        QVERIFY(stand.list->Plakken->isEnabled());
        QVERIFY(stand.list->Knippen->isEnabled() && stand.list->Kopieren->isEnabled());
        QVERIFY(stand.list->Verwijderen->isEnabled());
        stand.session.SetTeacherMode(true);
        emit stand.view->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY(stand.list->puPictures->isVisible());
        stand.list->puPictures->hide();
        TestMessages messages;
        messages.answers = {TAskAnswer::Yes};
        stand.list->DeleteFromPopup();
        QVERIFY(messages.contains("bevestig: Bevestig: Wilt u dit plaatje verwijderen?"));
        QCOMPARE(stand.view->count(), 0);
        // The label names the folder shown, in teacher mode too.
        QCOMPARE(stand.label->text(), QStringLiteral("Plaatjes uit de map p"));
    }

    // Double click and a drop on the editor put the picture into the text at
    // its pixel size; a description before "#" is the hint.
    void pictureIntoTextAndHint()
    {
        TestInstallation inst;
        inst.writePicture("p/kat#poes.bmp", 40, 30);
        inst.writePicture("p/hond.jpg", 20, 10);
        TListStand stand(inst.path("p"));
        stand.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stand.window));
        stand.view->SelectPath(inst.path("p/kat#poes.bmp"));
        stand.list->lbPlaatjesClick();
        QCOMPARE(stand.view->toolTip(), QStringLiteral("kat"));
        stand.list->lbPlaatjesDblClick();
        stand.view->SelectPath(inst.path("p/hond.jpg"));
        stand.list->lbPlaatjesClick();
        QCOMPARE(stand.view->toolTip(), QString());

        QMimeData *mime = stand.list->Model()->mimeData({stand.view->currentIndex()});
        QVERIFY(mime->hasFormat(kPictureMimeType));
        const QPoint at = stand.editor->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(stand.editor->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(stand.editor->viewport(), &drop);
        delete mime;

        QList<QSizeF> sizes;
        for (QTextBlock b = stand.editor->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                    sizes << QSizeF(f.width(), f.height());
                }
        QCOMPARE(sizes.size(), 2);
        const qreal dpi = stand.editor->screen()->logicalDotsPerInchX();
        QCOMPARE(qRound(sizes.at(0).width()), qRound(40 * 96.0 / dpi));
        QCOMPARE(qRound(sizes.at(1).width()), qRound(20 * 96.0 / dpi));
        QVERIFY(stand.editor->hasFocus());
    }

    // Double click on the picture header: the spelling notebook's list
    // keeps a pixel, the picture list gets the height of the right-hand
    // panel - 2 x the notebook heading - 8; where the panel cannot hold
    // that, the picture list gets all there is.
    void headerDoubleClickDividesThePanel()
    {
        TestInstallation inst;
        inst.writePicture("p/a.bmp");
        TSession session;
        QWidget helpWindows;
        auto *rv = new QVBoxLayout(&helpWindows);
        rv->setContentsMargins(2, 2, 2, 2);
        auto *splitter = new QSplitter(Qt::Vertical, &helpWindows);
        splitter->setChildrenCollapsible(false);
        rv->addWidget(splitter);
        auto *spellBox = new QWidget(splitter);
        auto *sv = new QVBoxLayout(spellBox);
        sv->setContentsMargins(0, 0, 0, 0);
        auto *spellHeading = new QLabel(QStringLiteral("Spellingschrift"), spellBox);
        spellHeading->setFixedHeight(30);
        auto *spellList = new QListWidget(spellBox);
        sv->addWidget(spellHeading);
        sv->addWidget(spellList, 1);
        auto *picBox = new QWidget(splitter);
        auto *pv = new QVBoxLayout(picBox);
        pv->setContentsMargins(0, 0, 0, 0);
        pv->setSpacing(0);
        auto *header = new QLabel(picBox);
        auto *view = new TPictureView(picBox);
        pv->addWidget(header);
        pv->addWidget(view, 1);
        splitter->addWidget(spellBox);
        splitter->addWidget(picBox);
        TListStand::Host host;
        TPictureList list(view, header, nullptr, nullptr, &session, false, nullptr, host);
        list.SetHelpWindows(&helpWindows, spellHeading, spellList);
        header->setFixedHeight(20);
        helpWindows.resize(240, 700);
        helpWindows.show();
        QVERIFY(QTest::qWaitForWindowExposed(&helpWindows));
        QTRY_VERIFY(spellList->height() > 100);

        QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(header->width() - 4, 10));
        QTRY_COMPARE(view->height(), 700 - 2 * 30 - 8);
        QVERIFY(spellList->height() < view->height());

        // A taller picture header: the formula asks more than there is.
        header->setFixedHeight(120);
        splitter->setSizes({400, 300});
        QTRY_COMPARE(view->height(), picBox->height() - 120);
        QVERIFY(spellList->height() > 100);
        list.pnPlaatjesDblClick();
        QTRY_COMPARE(spellList->height(), 1);
        QCOMPARE(view->height(), picBox->height() - 120);
    }

    // The folder picker: sub-folders of the start folder; Nieuw and
    // Verwijder only for teachers; a new folder, a name that exists, a
    // cancelled question, a deleted folder going to the trash, OK.
    void folderPicker()
    {
        TestInstallation inst;
        inst.makeDir("plaatjes/dieren");
        inst.makeDir("plaatjes/fruit.oud");
        inst.makeDir("plaatjes/standaard");
        // what a card import cut short leaves behind is not offered
        inst.makeDir("plaatjes/_import-Ab12Cd.tkm");
        TSession session;
        TestMessages messages;
        THelpRecorder help;
        {
            TPickMapForm pupil(inst.path("plaatjes"), &session, help);
            QCOMPARE(pupil.lbFolders->count(), 3);
            QCOMPARE(pupil.lbFolders->item(1)->text(), QStringLiteral("fruit"));
            QCOMPARE(pupil.lbFolders->currentRow(), 0);
            QVERIFY(!pupil.btNewMap->isEnabled());
            QVERIFY(!pupil.btDelete->isEnabled());
            pupil.lbFolders->setCurrentRow(1);
            pupil.btOKClick();
            QCOMPARE(pupil.Result(), inst.path("plaatjes/fruit.oud"));
            QCOMPARE(pupil.result(), int(QDialog::Accepted));
        }
        session.SetTeacherMode(true);
        TPickMapForm picker(inst.path("plaatjes"), &session, help);
        QVERIFY(picker.btNewMap->isEnabled());
        QVERIFY(picker.btDelete->isEnabled());
        messages.typedAnswers = {"-", "dieren", "zee"};
        picker.btNewMapClick();
        QCOMPARE(picker.lbFolders->count(), 3);
        picker.btNewMapClick();
        QVERIFY(messages.contains("zeg: Nieuwe map: Deze map bestaat al, kies een andere naam."));
        picker.btNewMapClick();
        QVERIFY(QFileInfo(inst.path("plaatjes/zee")).isDir());
        QCOMPARE(picker.lbFolders->currentItem()->text(), QStringLiteral("zee"));
        // Delete the last: the one before it is selected.
        messages.answers = {TAskAnswer::Yes};
        picker.btDeleteClick();
        QVERIFY(messages.contains("vraag: Verwijderen map: Wilt u deze map verwijderen?"));
        QVERIFY(!QFileInfo::exists(inst.path("plaatjes/zee")));
        QVERIFY(QFileInfo(trashFolder() + "/zee").isDir());
        QCOMPARE(picker.lbFolders->currentItem()->text(), QStringLiteral("standaard"));
        picker.lbFolders->setCurrentRow(-1);
        picker.btOKClick();
        QVERIFY(messages.contains("inform: Informatie: Maak een keuze of klik op Annuleren."));
        QVERIFY(picker.Result().isEmpty());
    }
};

QTEST_MAIN(TestPictureList)
#include "tst_picturelist.moc"
