/*
 * Checks the zip writer and reader, the code page 850 conversion for entry names, and the rules
 * for turning an entry name into a relative path. What TZipWriter makes is first inspected through
 * handzip::centralDirectory and then read back with TZipReader, so that a mistake shared by writer
 * and reader would still show. Archives with wrong sizes, bad checksums, links or foreign names
 * are put together by handzip::build. The tests share one temporary folder and therefore use
 * different file names.
 */
#include <QtTest>

#include "support/handzip.h"
#include "platform/cp850.h"
#include "platform/ziparchive.h"

#include <QTemporaryDir>

using namespace ziparchive;

class TestZipArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The folder belongs to the test object and lasts for the whole run, so files of earlier tests
    // are still there in later ones.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A failing QVERIFY in here returns from this helper alone; the calling test is marked as
    // failed but runs on. The file is closed on return, so its bytes can be read right after the
    // call.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty file, so compare with
    // content that is not empty to prove that a file is there.
    static QByteArray readAll(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void cp850Table()
    {
        // Dutch letters as a Dutch Windows names them in a zip archive.
        QCOMPARE(cp850::decode(QByteArray("\x82\x89\x8b\x94\x81\x87\xe1 kat", 11)),
                 QStringLiteral("éëïöüçß kat"));
        QByteArray b;
        QVERIFY(cp850::encode(QStringLiteral("één.jpg"), &b));
        QCOMPARE(b, QByteArray("\x82\x82n.jpg"));
        // Every byte survives the way back.
        QByteArray all;
        // The table has to give 256 different characters, control characters included. If two
        // bytes shared one, encoding could not bring both back.
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QVERIFY(cp850::encode(cp850::decode(all), &b));
        QCOMPARE(b, all);
        // One character outside the page is enough to refuse the text. The writer test below shows
        // that such a name is stored as UTF-8 with a flag.
        QVERIFY(!cp850::canEncode(QStringLiteral("€uro")));
        QVERIFY(!cp850::canEncode(QStringLiteral("łódź")));
    }

    void writesOemNamesDeflatedAndReadsThemBack()
    {
        // Equal bytes compress well, which suits the check on the deflate method below.
        write(QStringLiteral("src.txt"), QByteArray(20000, 'a'));
        const QString archive = path(QStringLiteral("a.zip"));
        {
            // The block ends the writer's life before the archive is read.
            TZipWriter w;
            QString error;
            QVERIFY2(w.Open(archive, &error), qPrintable(error));
            QVERIFY(w.AddFile(QStringLiteral("_één.tkm/kat.jpg"), path(QStringLiteral("src.txt")), &error));
            QVERIFY(w.AddData(QStringLiteral("één.tk"), QByteArray("[algemeen]\r\n"), QDateTime::currentDateTime(), &error));
            // An empty date is accepted as well.
            QVERIFY(w.AddData(QStringLiteral("łódź.tk"), QByteArray("x"), QDateTime(), &error));
            QVERIFY2(w.Close({}, &error), qPrintable(error));
        }
        const QList<handzip::CentralEntry> cd = handzip::centralDirectory(readAll(archive));
        QCOMPARE(cd.size(), 3);
        // The é is the single byte \x82 of code page 850; in UTF-8 it would take two.
        QCOMPARE(cd[0].name, QByteArray("_\x82\x82n.tkm/kat.jpg"));
        QCOMPARE(cd[0].flags & 0x0800, 0);       // no UTF-8 flag: code page 850
        QCOMPARE(cd[0].method, quint16(8));      // deflate
        QCOMPARE(cd[0].host, quint8(0));         // made on DOS/Windows
        QCOMPARE(cd[2].name, QStringLiteral("łódź.tk").toUtf8());
        QCOMPARE(cd[2].flags & 0x0800, 0x0800);  // outside code page 850: UTF-8, flagged

        TZipReader r;
        QString error;
        QVERIFY2(r.Open(archive, &error), qPrintable(error));
        QCOMPARE(r.Entries().size(), 3);
        QCOMPARE(r.Entries()[0].name, QStringLiteral("_één.tkm/kat.jpg"));
        QCOMPARE(r.Entries()[1].name, QStringLiteral("één.tk"));
        QCOMPARE(r.Entries()[2].name, QStringLiteral("łódź.tk"));
        QVERIFY(r.Entries()[2].utf8);
        QByteArray data;
        QVERIFY(r.Read(0, &data, 1 << 20, &error));
        QCOMPARE(data, QByteArray(20000, 'a'));
        QVERIFY(r.Extract(1, path(QStringLiteral("out.tk")), {}, &error));
        QCOMPARE(readAll(path(QStringLiteral("out.tk"))), QByteArray("[algemeen]\r\n"));
        // Find ignores case, also for accented letters, and treats a backslash as "/". It returns
        // the index that Read and Extract take.
        QCOMPARE(r.Find(QStringLiteral("_ÉÉN.TKM\\KAT.JPG")), 0);
    }

    void readsNamesAsOtherProgramsWriteThem()
    {
        // Code page 850 without the flag, and UTF-8 with it, in one archive.
        write(QStringLiteral("w.zip"), handzip::build({
            {QByteArray("Dieren\\Kr\x82ta.tk"), "a"},
            {QStringLiteral("crème.tk").toUtf8(), "b", true},
        }));
        TZipReader r;
        QString error;
        QVERIFY2(r.Open(path(QStringLiteral("w.zip")), &error), qPrintable(error));
        // The reader decodes the letters but leaves the backslash as it stands; changing
        // separators is left to SafeRelativePath.
        QCOMPARE(r.Entries()[0].name, QStringLiteral("Dieren\\Kréta.tk"));
        QCOMPARE(r.Entries()[1].name, QStringLiteral("crème.tk"));
    }

    void badArchivesGiveReasons()
    {
        QString error;
        // One reader goes through the whole row of archives, so a failed Open must not spoil the
        // next one.
        TZipReader r;
        write(QStringLiteral("text.zip"), "dit is geen archief");
        QVERIFY(!r.Open(path(QStringLiteral("text.zip")), &error));
        QCOMPARE(error, QStringLiteral("Het bestand is geen zip-archief."));

        const QByteArray good = handzip::build({{"a.tk", QByteArray(5000, 'x')}});
        // A zip archive keeps its directory and end record at the back, so half a file has lost
        // them.
        write(QStringLiteral("cut.zip"), good.left(good.size() / 2));
        QVERIFY(!r.Open(path(QStringLiteral("cut.zip")), &error));
        QVERIFY(!error.isEmpty());

        // A stated size smaller than the data, and a wrong checksum.
        handzip::Entry liar{"a.tk", QByteArray(5000, 'x')};
        // The entry says 10 bytes but holds 5000.
        liar.declaredSize = 10;
        write(QStringLiteral("liar.zip"), handzip::build({liar}));
        QByteArray data;
        // Refusing at Open is fine too. If the archive does open, reading must fail and leave no
        // partial data behind.
        if (r.Open(path(QStringLiteral("liar.zip")), &error)) {
            QVERIFY(!r.Read(0, &data, 1 << 20, &error));
            QVERIFY(data.isEmpty());
        }
        handzip::Entry crc{"a.tk", "hallo"};
        crc.badCrc = true;
        write(QStringLiteral("crc.zip"), handzip::build({crc}));
        // A wrong checksum does not stop Open, because it shows when the data is read. Extract
        // then has to fail without leaving a file.
        QVERIFY(r.Open(path(QStringLiteral("crc.zip")), &error));
        QVERIFY(!r.Extract(0, path(QStringLiteral("crc.out")), {}, &error));
        QVERIFY(!QFile::exists(path(QStringLiteral("crc.out"))));

        handzip::Entry locked{"a.tk", "geheim"};
        locked.encrypted = true;
        write(QStringLiteral("locked.zip"), handzip::build({locked}));
        // An encrypted entry can be listed and is marked as such; reading it is what fails, with a
        // message that speaks of a password.
        QVERIFY(r.Open(path(QStringLiteral("locked.zip")), &error));
        QVERIFY(r.Entries()[0].encrypted);
        QVERIFY(!r.Read(0, &data, 1 << 20, &error));
        QVERIFY(error.contains(QStringLiteral("wachtwoord")));

        handzip::Entry link{"kat.jpg", "/etc/passwd"};
        link.opsys = 3;
        // For host 3, Unix, the upper 16 bits of the attributes hold the file mode. Octal 0120000
        // marks a symbolic link and 0777 its permissions; the content of the entry is the link's
        // target.
        link.attributes = 0120777u << 16;
        write(QStringLiteral("link.zip"), handzip::build({link}));
        QVERIFY(r.Open(path(QStringLiteral("link.zip")), &error));
        QVERIFY(r.Entries()[0].symlink);
    }

    // Archives that common unzip tools read open here too: bytes after the
    // end record, "PK" in a name, a Unicode path field, a name twice.
    void readsWhatUnzipToolsRead()
    {
        QString error;
        TZipReader r;
        // The end record is followed by 64 zero bytes and a text, so it has to be searched for and
        // cannot be expected at the very end.
        write(QStringLiteral("trailer.zip"), handzip::build({{"a.tk", "[cel 1]"}}) + QByteArray(64, '\0') + "ondertekend");
        QVERIFY2(r.Open(path(QStringLiteral("trailer.zip")), &error), qPrintable(error));
        QByteArray data;
        QVERIFY(r.Read(0, &data, 1 << 20, &error));
        QCOMPARE(data, QByteArray("[cel 1]"));

        // The second name contains the four bytes that mark an end record. A search that stops at
        // that name would miss the real record and not find two entries.
        write(QStringLiteral("pk.zip"), handzip::build({{"PKkaart.tk", "a"}, {QByteArray("PK\x05\x06.tk"), "b"}}));
        QVERIFY2(r.Open(path(QStringLiteral("pk.zip")), &error), qPrintable(error));
        QCOMPARE(r.Entries().size(), 2);
        QCOMPARE(r.Entries()[0].name, QStringLiteral("PKkaart.tk"));

        handzip::Entry unicode{"?n.tk", "c"};
        // The extra field carries a checksum of the plain name, so it is built from the same
        // "?n.tk" that the entry has. When they agree, the Unicode name replaces the plain one.
        unicode.extra = handzip::unicodePathField("?n.tk", QStringLiteral("één.tk"));
        write(QStringLiteral("upath.zip"), handzip::build({unicode}));
        QVERIFY2(r.Open(path(QStringLiteral("upath.zip")), &error), qPrintable(error));
        QCOMPARE(r.Entries()[0].name, QStringLiteral("één.tk"));

        // Both entries stay in the list, so it is the index that tells them apart, not the name.
        write(QStringLiteral("dup.zip"), handzip::build({{"a.tk", "1"}, {"a.tk", "2"}}));
        QVERIFY2(r.Open(path(QStringLiteral("dup.zip")), &error), qPrintable(error));
        QCOMPARE(r.Entries().size(), 2);
        // No libzip code number ever reaches a teacher.
        for (int code = 0; code <= 40; ++code)
            QVERIFY2(!ErrorText(code).contains(QRegularExpression("\\d")), qPrintable(ErrorText(code)));
    }

    // A name that cannot be written names the entry, shortened, in Dutch.
    void extractFailureNamesTheEntry()
    {
        // The name has 303 characters, more than the 255 that common file systems allow, so the
        // archive opens but the file cannot be created.
        const QString name = QString(300, 'k') + ".tk";
        write(QStringLiteral("long.zip"), handzip::build({{name.toLatin1(), "x"}}));
        TZipReader r;
        QString error;
        QVERIFY(r.Open(path(QStringLiteral("long.zip")), &error));
        QVERIFY(!r.Extract(0, path(name), {}, &error));
        // The limit of 200 is below the length of the name itself, which proves that the name was
        // shortened.
        QVERIFY2(error.size() < 200, qPrintable(error));
        QVERIFY2(error.startsWith("Ik kan \"kkkk"), qPrintable(error));
        // Neither the folder nor the system's own English text may end up in the message.
        QVERIFY2(!error.contains(m_dir.path()) && !error.contains("too long", Qt::CaseInsensitive), qPrintable(error));
        // The 102 characters are cut to exactly the 20 asked for, so a mark for the shortening, if
        // there is one, has to fit within them.
        QCOMPARE(ShortName(QString(100, 'a') + "\x01z", 20).size(), 20);
        QCOMPARE(ShortName("a\nb"), QStringLiteral("a?b"));
    }

    void safeRelativePaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // An empty expected path means that the name is refused.
        QTest::newRow("plain") << "dieren.tk" << "dieren.tk";
        QTest::newRow("backslashes") << "_dieren.tkm\\kat.jpg" << "_dieren.tkm/kat.jpg";
        // Steps that are empty or a single dot are dropped, so the rest remains usable.
        QTest::newRow("dot steps") << "./a//b.tk" << "a/b.tk";
        QTest::newRow("parent") << "../evil.tk" << "";
        QTest::newRow("parent backslash") << "..\\..\\evil.tk" << "";
        // The first ".." undoes a; the second would climb out of the target folder.
        QTest::newRow("parent inside") << "a/../../evil.tk" << "";
        QTest::newRow("absolute") << "/etc/evil.tk" << "";
        QTest::newRow("absolute backslash") << "\\evil.tk" << "";
        QTest::newRow("unc") << "\\\\server\\share\\evil.tk" << "";
        QTest::newRow("drive") << "c:\\windows\\evil.tk" << "";
        // Without a slash after the colon, Windows takes this relative to the current folder of
        // drive C.
        QTest::newRow("drive relative") << "C:evil.tk" << "";
        // On NTFS a colon after a file name addresses a separate stream of that file.
        QTest::newRow("stream") << "a.tk:verborgen" << "";
        QTest::newRow("dots") << "...\\evil.tk" << "";
        // Windows drops dots and spaces at the end of a name, so this step could turn into "..".
        QTest::newRow("dots and space") << ".. \\evil.tk" << "";
        // Windows reserves CON in either case and with an extension too. The next row shows that a
        // name which merely starts with those letters passes.
        QTest::newRow("device") << "sub\\Con.tk" << "";
        QTest::newRow("not a device") << "console.tk" << "console.tk";
        QTest::newRow("control") << QStringLiteral("a\x01.tk") << "";
        // This step is 201 + 3 = 204 characters long and is refused; the next row, with 197 + 3 =
        // 200, passes.
        QTest::newRow("step too long") << "a/" + QString(201, 'x') + ".tk" << "";
        QTest::newRow("long step") << QString(197, 'x') + ".tk" << QString(197, 'x') + ".tk";
        // Five steps of 90 and four slashes make 454 characters. The steps are short enough, so it
        // is the total that is refused.
        QTest::newRow("too long in all") << QStringList(QList<QString>(5, QString(90, 'm'))).join('/') << "";
    }
    void safeRelativePaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QString reason;
        QCOMPARE(SafeRelativePath(name, &reason), expected);
        // A reason is given exactly when the name is refused: a usable path leaves it empty.
        QCOMPARE(reason.isEmpty(), !expected.isEmpty());
    }

    void cancelledWriteLeavesNothing()
    {
        write(QStringLiteral("big.bin"), QByteArray(4 << 20, 'q'));
        const QString archive = path(QStringLiteral("c.zip"));
        // The old content is not a zip archive, and Open accepts the path all the same.
        write(QStringLiteral("c.zip"), "oud");
        TZipWriter w;
        QString error;
        QVERIFY(w.Open(archive, &error));
        QVERIFY(w.AddFile(QStringLiteral("big.bin"), path(QStringLiteral("big.bin")), &error));
        // The callback gets the progress and stops the writing by returning false, which makes
        // Close fail.
        QVERIFY(!w.Close([](double) { return false; }, &error));
        // The old file has to survive a cancelled write, so the target may not be touched before
        // the new archive is complete.
        QCOMPARE(readAll(archive), QByteArray("oud"));
        // No temporary file of libzip's left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("c.zip*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("c.zip")});
    }
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
