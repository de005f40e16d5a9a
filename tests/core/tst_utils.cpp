/*
 * Pins down the edge behaviour of the general helpers: cutting and replacing text, masks and trees
 * of files, loading pictures, starting programs and enabling widgets. Text helpers are called with
 * literals and compared directly. File helpers work on a small tree that each test builds in its
 * own TestInstallation, after which the test looks at the disk as well as at the returned value.
 * That second look matters, because several helpers report false after doing part of their work,
 * or true while leaving something behind.
 */
#include "core/utils.h"

#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

class TestUtils : public QObject
{
    Q_OBJECT

private:
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // the same to the caller.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reduces paths to sorted file names, so that comparisons do not depend on the order in which
    // a folder is listed.
    static QStringList names(const QStringList &paths)
    {
        QStringList out;
        for (const QString &p : paths)
            out << QFileInfo(p).fileName();
        out.sort();
        return out;
    }

private Q_SLOTS:
    // ---- text helpers ----

    void fields_data()
    {
        // One row serves both directions: field is what GetField reads at index, afterSet is the
        // whole text after SetField puts X there.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("afterSet");
        QTest::newRow("middle") << "a|b|c" << 1 << "b" << "a|X|c";
        QTest::newRow("first") << "a|b|c" << 0 << "a" << "X|b|c";
        // The fields are numbered 0 to 2, so index 3 reads as empty, and setting it leaves the
        // text alone instead of adding separators.
        QTest::newRow("past end") << "a|b|c" << 3 << "" << "a|b|c";
        QTest::newRow("negative") << "a|b|c" << -1 << "" << "a|b|c";
        // This text has four fields: a, empty, c and empty. Index 3 is the one after the last
        // separator; it exists, so X is placed there.
        QTest::newRow("empty fields") << "a||c|" << 3 << "" << "a||c|X";
        // An empty text has no fields at all, so even index 0 cannot be set. SplitFields follows
        // the same rule and adds nothing for it.
        QTest::newRow("empty text") << "" << 0 << "" << "";
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, field);
        QFETCH(QString, afterSet);
        QCOMPARE(GetField(text, "|", index), field);
        QCOMPARE(SetField(text, "|", index, "X"), afterSet);
    }

    void splitting()
    {
        QStringList list{"bestaand"};
        // Fields are appended behind what the list already holds, empty ones included: two
        // separators give three pieces here plus the empty one after the last semicolon.
        QCOMPARE(SplitFields("a;;b;", ";", list), 0);
        QCOMPARE(list, (QStringList{"bestaand", "a", "", "b", ""}));
        list.clear();
        SplitFields("", ";", list);
        QVERIFY(list.isEmpty());

        QString before = "v", after = "a";
        // The result is the position of the separator counted from 1: sleutel has 7 characters, so
        // = is at 8. The second = stays in the rest.
        QCOMPARE(SplitAtFirst("sleutel=waarde=meer", "=", before, after), 8);
        QCOMPARE(before, QStringLiteral("sleutel"));
        QCOMPARE(after, QStringLiteral("waarde=meer"));
        before = "v";
        after = "a";
        // Zero means not found, and then both output strings keep their old values.
        QCOMPARE(SplitAtFirst("geen scheiding", "=", before, after), 0);
        QCOMPARE(before, QStringLiteral("v"));
        QCOMPARE(after, QStringLiteral("a"));
        // A long rest is kept whole.
        const QString longRest(150000, 'x');
        QCOMPARE(SplitAtFirst("k:" + longRest, ":", before, after), 2);
        QCOMPARE(after.size(), longRest.size());
    }

    void nthField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Counting starts at 1, unlike GetField. The second field is a b with blanks and a tab
        // around it, and these are trimmed off.
        QTest::newRow("second trimmed") << "a, b\t ,c" << 2 << "b";
        // The first field is the exception: its blanks are kept.
        QTest::newRow("first untrimmed") << " a ,b" << 1 << " a ";
        QTest::newRow("last without separator") << "a,b, c " << 3 << "c";
        QTest::newRow("beyond") << "a,b" << 4 << "";
        QTest::newRow("single") << "woord" << 1 << "woord";
        QTest::newRow("zero") << "a,b" << 0 << "";
    }
    void nthField()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(NthField(text, count, u','), expected);
    }

    void markers()
    {
        QCOMPARE(TextBetween("zeg (hallo) maar", '(', ')'), QStringLiteral("hallo"));
        // Both markers are present but in the wrong order, which counts as no match, as does an
        // opening marker that is never closed.
        QCOMPARE(TextBetween("a)b(c", '(', ')'), QString());
        QCOMPARE(TextBetween("a(b", '(', ')'), QString());
        QCOMPARE(TextBetween("()", '(', ')'), QString());

        // With true the markers are replaced along with the text between them; with false they
        // stay. Just the first pair is handled, so [d] is untouched.
        QCOMPARE(ReplaceBetween("a[b]c[d]", "[", "]", "X", true), QStringLiteral("aXc[d]"));
        QCOMPARE(ReplaceBetween("a[b]c", "[", "]", "X", false), QStringLiteral("a[X]c"));
        // A closing marker before the opening one is no pair, so the text comes back unchanged.
        QCOMPARE(ReplaceBetween("a]b[c", "[", "]", "X", true), QStringLiteral("a]b[c"));
        QCOMPARE(ReplaceBetween("a{{b}}c", "{{", "}}", "", false), QStringLiteral("a{{}}c"));
        QCOMPARE(ReplaceBetween("abc", "[", "]", "X", true), QStringLiteral("abc"));

        QCOMPARE(TextBefore("naam.tk", "."), QStringLiteral("naam"));
        // Without the marker the whole text is returned, whereas TextBetween gives an empty
        // string.
        QCOMPARE(TextBefore("naam", "."), QStringLiteral("naam"));
        QCOMPARE(ReplaceAll("een@13twee@13", "@13", "\n"), QStringLiteral("een\ntwee\n"));
        QCOMPARE(ReplaceAll("Aa", "a", "b"), QStringLiteral("Ab"));
        // An empty search text is found at no position, so nothing is inserted.
        QCOMPARE(ReplaceAll("abc", "", "x"), QStringLiteral("abc"));
        QCOMPARE(RightChars("kaart", 3), QStringLiteral("art"));
        QCOMPARE(RightChars("ab", 5), QStringLiteral("ab"));
        QCOMPARE(DropLastChar("map\\"), QStringLiteral("map"));
        QCOMPARE(DropLastChar(""), QString());
        QCOMPARE(LastChar("map\\"), QStringLiteral("\\"));
        QCOMPARE(LastChar(""), QString());
        QCOMPARE(QuoteText("a b"), QStringLiteral("\"a b\""));
        // Just the missing quote is added, so quoting a text twice does no harm. An empty text
        // stays empty and does not become a pair of quotes.
        QCOMPARE(QuoteText("\"a b"), QStringLiteral("\"a b\""));
        QCOMPARE(QuoteText("\"a b\""), QStringLiteral("\"a b\""));
        QCOMPARE(QuoteText(""), QString());
    }

    void includeSeparator()
    {
        const QString sep = QDir::separator();
        // An empty path must stay empty, because a separator on its own would point to a root
        // folder.
        QCOMPARE(IncludeSeparator(""), QString());
        QCOMPARE(IncludeSeparator("c:"), QStringLiteral("c:"));
        // A backslash at the end counts as a separator on every platform, as does the colon above.
        QCOMPARE(IncludeSeparator("map\\"), QStringLiteral("map\\"));
        QCOMPARE(IncludeSeparator("/tmp/map/"), QStringLiteral("/tmp/map/"));
        QCOMPARE(IncludeSeparator("map"), "map" + sep);
#ifdef Q_OS_WIN
        // On Windows a single letter is taken for a drive, so it gets a colon too.
        QCOMPARE(IncludeSeparator("c"), QStringLiteral("c:\\"));
#else
        QCOMPARE(IncludeSeparator("c"), "c" + sep);   // a folder named "c", not a drive
#endif
    }

    void overlapArea_data()
    {
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<int>("area");
        // Both rectangles cover 5 to 9 in each direction, so they share 5 x 5 = 25.
        QTest::newRow("overlap") << QRect(0, 0, 10, 10) << QRect(5, 5, 10, 10) << 25;
        QTest::newRow("inside") << QRect(0, 0, 10, 10) << QRect(2, 2, 3, 4) << 12;
        // The first rectangle covers columns 0 to 9 and the second starts at 10, so touching edges
        // share nothing.
        QTest::newRow("touch right") << QRect(0, 0, 10, 10) << QRect(10, 0, 10, 10) << 0;
        QTest::newRow("touch below") << QRect(0, 0, 10, 10) << QRect(0, 10, 10, 10) << 0;
        QTest::newRow("apart") << QRect(0, 0, 10, 10) << QRect(50, 50, 5, 5) << 0;
    }
    void overlapArea()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(int, area);
        QCOMPARE(OverlapArea(a, b), area);
        // Swapping the arguments must not change the area.
        QCOMPARE(OverlapArea(b, a), area);
    }

    // ---- files and folders ----

    void deleteFilesByMask()
    {
        TestInstallation inst(false);
        inst.writeText("updates/a.tk", {"x"});
        inst.writeText("updates/b.tk", {"x"});
        inst.writeText("updates/c.txt", {"x"});
        inst.writeText("updates/.verborgen.tk", {"x"});
        // A folder whose name fits the mask, to show that just files are deleted.
        inst.makeDir("updates/map.tk");

        // False here means that no file matched.
        QVERIFY(!DeleteFilesByMask(inst.path("updates/*.rtf")));
        QVERIFY(DeleteFilesByMask(inst.path("updates/*.tk")));
        QVERIFY(!QFile::exists(inst.path("updates/a.tk")));
        QVERIFY(!QFile::exists(inst.path("updates/b.tk")));
        QVERIFY(QFile::exists(inst.path("updates/c.txt")));
        QVERIFY(QFile::exists(inst.path("updates/.verborgen.tk")));
        QVERIFY(QFileInfo(inst.path("updates/map.tk")).isDir());
        QVERIFY(DeleteFilesByMask(inst.path("updates/*.*")));
        QVERIFY(!QFile::exists(inst.path("updates/c.txt")));
        // The hidden file and the folder map.tk are still there, but neither counts as a match.
        QVERIFY(!DeleteFilesByMask(inst.path("updates/*.*")));   // nothing left to match
        QVERIFY(!DeleteFilesByMask(inst.path("bestaat/niet/*.*")));
    }

    void copyFileKeepDate_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("short") << 100;
        // A length that ends exactly on a block boundary, followed by one that leaves a single
        // byte for a last, short block.
        QTest::newRow("exactly two blocks") << 8192;
        QTest::newRow("two blocks and a bit") << 8193;
    }
    void copyFileKeepDate()
    {
        QFETCH(int, size);
        TestInstallation inst(false);
        QByteArray data(size, Qt::Uninitialized);
        // The pattern shifts by one every 256 bytes: byte 0 is 0 and byte 256 is 1. Blocks that
        // are swapped or copied twice would therefore show up in the comparison.
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7 + i / 256);
        inst.writeBytes("bron/a.bin", data);
        // The target already exists with content, so bytes left over from it would show, most
        // clearly with the empty source.
        inst.writeBytes("doel/a.bin", "oude inhoud die langer is dan sommige nieuwe");
        const QDateTime date = QDateTime::currentDateTime().addDays(-400).addMSecs(-123);
        {
            // The time can be set just on an open file, and the inner scope closes it again before
            // the copy starts.
            QFile f(inst.path("bron/a.bin"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(date, QFileDevice::FileModificationTime));
        }
        QVERIFY(CopyFileKeepDate(inst.path("bron/a.bin"), inst.path("doel/a.bin")));
        QCOMPARE(fileBytes(inst.path("doel/a.bin")), data);
        // Compared in whole seconds, because the date carries a fraction that a file system may
        // not keep.
        QCOMPARE(QFileInfo(inst.path("doel/a.bin")).lastModified().toSecsSinceEpoch(), date.toSecsSinceEpoch());
    }

    void copyFailuresLeaveNoTarget()
    {
        TestInstallation inst(false);
        QVERIFY(!CopyFileKeepDate(inst.path("ontbreekt.bin"), inst.path("doel.bin")));
        // A failed copy must not leave an empty target that could pass for a real file.
        QVERIFY(!QFile::exists(inst.path("doel.bin")));
        inst.writeBytes("a.bin", "abc");
        // The source is fine this time, but the target folder is missing and is not created.
        QVERIFY(!CopyFileKeepDate(inst.path("a.bin"), inst.path("geen/map/a.bin")));
        QVERIFY(!QFile::exists(inst.path("geen/map/a.bin")));
    }

    void copyFilesByMask()
    {
        TestInstallation inst(false);
        inst.writeText("bron/a.tk", {"a"});
        inst.writeText("bron/b.TK", {"b"});
        inst.writeText("bron/c.jpg", {"c"});
        inst.writeText("bron/.d.tk", {"d"});
        inst.makeDir("bron/map.tk");
        inst.makeDir("doel");
        // The mask ignores case, so b.TK is copied under its own spelling; the hidden file and the
        // folder map.tk are passed over.
        QVERIFY(CopyFilesByMask(inst.path("bron"), "*.tk", inst.path("doel")));
        // Hidden entries are listed as well, otherwise a wrongly copied .d.tk would go unnoticed.
        QStringList copied = QDir(inst.path("doel")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        copied.sort();
        QCOMPARE(copied, (QStringList{"a.tk", "b.TK"}));
        QCOMPARE(fileBytes(inst.path("doel/a.tk")), QByteArray("a\r\n"));
    }

    void deleteFolderTree()
    {
        TestInstallation inst(false);
        inst.writeText("weg/a.txt", {"a"});
        inst.writeText("weg/sub/b.txt", {"b"});
        inst.writeText("weg/sub/diep/c.txt", {"c"});
        // A read-only file must not stop the deletion.
        QFile::setPermissions(inst.path("weg/sub/b.txt"), QFileDevice::ReadOwner);
        QVERIFY(DeleteFolderTree(inst.path("weg"), true));
        QVERIFY(!QFileInfo::exists(inst.path("weg")));
        // The folder is gone after the first call, so a second one reports failure.
        QVERIFY(!DeleteFolderTree(inst.path("weg"), true));

        // Without the flag the (now empty) folders stay.
        inst.writeText("leeg/sub/a.txt", {"a"});
        QVERIFY(DeleteFolderTree(inst.path("leeg"), false));
        QVERIFY(QFileInfo(inst.path("leeg/sub")).isDir());
        QVERIFY(!QFile::exists(inst.path("leeg/sub/a.txt")));

        // A name beginning with "." is left, and so its folder.
        inst.writeText("bewaar/.keep", {""});
        inst.writeText("bewaar/a.txt", {"a"});
        // The folder cannot go while .keep is in it, hence false, yet a.txt has been deleted by
        // then. A false result does not mean that nothing happened.
        QVERIFY(!DeleteFolderTree(inst.path("bewaar"), true));
        QVERIFY(QFile::exists(inst.path("bewaar/.keep")));
        QVERIFY(!QFile::exists(inst.path("bewaar/a.txt")));
        // Without the request to remove folders, the remaining .keep is no failure.
        QVERIFY(DeleteFolderTree(inst.path("bewaar"), false));

        // A link inside the tree is removed, never what it points to.
        inst.writeText("buiten/belangrijk.txt", {"x"});
        inst.makeDir("boom");
        QVERIFY(QFile::link(inst.path("buiten"), inst.path("boom/link")));
        QVERIFY(DeleteFolderTree(inst.path("boom"), true));
        QVERIFY(QFile::exists(inst.path("buiten/belangrijk.txt")));
    }

    void listFiles()
    {
        TestInstallation inst(false);
        inst.writeText("teksten/a.rtf", {"a"});
        inst.writeText("teksten/b.txt", {"b"});
        inst.writeText("teksten/sub/c.rtf", {"c"});
        inst.writeText("teksten/sub/diep/d.rtf", {"d"});

        QStringList all;
        ListFiles(inst.path("teksten"), all, false);
        // Without a filter the folder entries are listed too, including the two dot entries; sub
        // is named but not entered.
        QCOMPARE(names(all), (QStringList{".", "..", "a.rtf", "b.txt", "sub"}));
        QVERIFY(all.contains(inst.path("teksten/a.rtf")));

        // The filter is asked two different questions. In the Descend stage it decides whether a
        // folder is entered, otherwise whether the entry is put in the list. Refusing diep keeps
        // d.rtf out although its name fits, while c.rtf in sub is still found.
        const TListFilter rtfOnly = [](const QString &name, const QFileInfo &fi, TListStage stage, bool &) {
            if (stage == TListStage::Descend)
                return fi.fileName() != QLatin1String("diep");
            return fi.isFile() && name.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
        };
        QStringList found;
        ListFiles(inst.path("teksten"), found, true, rtfOnly);
        QCOMPARE(names(found), (QStringList{"a.rtf", "c.rtf"}));
        QVERIFY(found.contains(inst.path("teksten/sub/c.rtf")));

        int offered = 0;
        QStringList stopped;
        ListFiles(inst.path("teksten"), stopped, true,
                  [&](const QString &, const QFileInfo &, TListStage, bool &stop) {
                      // Stop is set on the second call, and no third call follows. The entry that
                      // set it is still listed because the filter returns true for it, so two
                      // names remain.
                      stop = ++offered == 2;
                      return true;
                  });
        QCOMPARE(offered, 2);
        QCOMPARE(stopped.size(), 2);

        QStringList none;
        try {
            // A missing start folder raises an exception instead of giving an empty list, so the
            // next line is reached just when that error is absent.
            ListFiles(inst.path("ontbreekt"), none, true);
            QFAIL("no error for a missing folder");
        } catch (const TUtilsError &e) {
            QCOMPARE(e.message(), QStringLiteral("Ik kan de startdirectory niet vinden"));
        }
    }

    void foldersAndTemp()
    {
        TestInstallation inst(false);
        QVERIFY(FolderExists(inst.root()));
        QVERIFY(!FolderExists(inst.path("ontbreekt")));
        inst.writeText("bestand.txt", {"x"});
        QVERIFY(!FolderExists(inst.path("bestand.txt")));
        QVERIFY(!FolderExists(QString()));
        const QString tmp = TempFolder();
        QVERIFY(FolderExists(tmp));
        // The folder comes without a closing separator, except when it is the root itself. Code
        // that appends a file name has to add one.
        QVERIFY(tmp == QLatin1String("/") || !(tmp.endsWith('/') || tmp.endsWith('\\')));
        QVERIFY(!MyDocumentsFolder().isEmpty());
    }

    // ---- pictures ----

    void loadPicture()
    {
        TestInstallation inst(false);
        inst.writePicture("kat.jpg", 20, 10, 0x00ff00);
        inst.writePicture("hond.bmp", 8, 6, 0x0000ff);
        inst.writePicture("vis.JPG", 5, 5, 0xff0000);
        // Both copies keep the JPEG content of kat.jpg under another extension.
        QVERIFY(QFile::copy(inst.path("kat.jpg"), inst.path("kat.jpeg")));
        QVERIFY(QFile::copy(inst.path("kat.jpg"), inst.path("nep.bmp")));

        QImage img;
        QVERIFY(LoadPicture(inst.path("kat.jpg"), img));
        QCOMPARE(img.size(), QSize(20, 10));
        QCOMPARE(img.format(), QImage::Format_RGB32);
        // JPEG does not keep colours exactly, so the pixel is compared with limits.
        QVERIFY(qGreen(img.pixel(10, 5)) > 200 && qRed(img.pixel(10, 5)) < 60);
        QVERIFY(LoadPicture(inst.path("vis.JPG"), img));
        QCOMPARE(img.size(), QSize(5, 5));
        QVERIFY(LoadPicture(inst.path("hond.bmp"), img));
        QCOMPARE(img.size(), QSize(8, 6));
        QVERIFY(qBlue(img.pixel(3, 3)) > 200);

        // Read by content, whatever the extension: a JPEG named ".jpeg" or
        // ".bmp", a PNG named ".bmp".
        QVERIFY(LoadPicture(inst.path("kat.jpeg"), img));
        QCOMPARE(img.size(), QSize(20, 10));
        QVERIFY(LoadPicture(inst.path("nep.bmp"), img));
        QCOMPARE(img.size(), QSize(20, 10));
        // The format is the same whatever kind of file was read, so code behind LoadPicture can
        // count on 32-bit pixels.
        QCOMPARE(img.format(), QImage::Format_RGB32);
        QVERIFY(qGreen(img.pixel(10, 5)) > 200 && qRed(img.pixel(10, 5)) < 60);
        inst.writePicture("ook.png", 7, 3, 0x0000ff);
        QVERIFY(QFile::rename(inst.path("ook.png"), inst.path("ook.bmp")));
        QVERIFY(LoadPicture(inst.path("ook.bmp"), img));
        QCOMPARE(img.size(), QSize(7, 3));
        QVERIFY(qBlue(img.pixel(3, 1)) > 200);

        QString err;
        inst.writeBytes("tekst.jpg", "geen plaatje");
        // The message names the file, so that the user can tell which picture failed.
        QVERIFY(!LoadPicture(inst.path("tekst.jpg"), img, &err));
        QVERIFY(err.contains("tekst.jpg"));
        QCOMPARE(img.size(), QSize(7, 3));   // a failed load leaves the picture alone
        QVERIFY(!LoadPicture(inst.path("ontbreekt.jpg"), img, &err));
        QVERIFY(err.contains("ontbreekt.jpg"));
    }

    void clipboardBitmap()
    {
        TestInstallation inst(false);
        QImage red(6, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QApplication::clipboard()->setImage(red);
        QVERIFY(SaveClipboardBitmap(inst.path("plak.bmp")));
        QImage back;
        QVERIFY(LoadPicture(inst.path("plak.bmp"), back));
        QCOMPARE(back.size(), QSize(6, 4));
        // The bitmap keeps colours exactly, so no margin is needed here.
        QCOMPARE(QColor(back.pixel(2, 2)), QColor(Qt::red));

        QApplication::clipboard()->setText("geen plaatje");
        // With text on the clipboard there is no picture to save; the call fails and creates no
        // file.
        QVERIFY(!SaveClipboardBitmap(inst.path("tekst.bmp")));
        QVERIFY(!QFile::exists(inst.path("tekst.bmp")));
    }

    // ---- programs and widgets ----

    void runProgramPassesArgumentsWithoutShell()
    {
#ifdef Q_OS_UNIX
        TestInstallation inst(false);
        const QString out = inst.path("args.txt");
        // The script writes each argument it receives on its own line, followed by its working
        // folder.
        inst.writeBytes("prog.sh", QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"")
                                       + out.toUtf8() + "\"\npwd >> \"" + out.toUtf8() + "\"\n");
        QFile::setPermissions(inst.path("prog.sh"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        inst.makeDir("werk");
        // Quotes group een twee into one argument; the semicolon and $HOME must arrive literally.
        // A shell would end the command at the semicolon and run touch, creating gevaar in the
        // work folder.
        QVERIFY(RunProgram(inst.path("prog.sh"), "\"een twee\" ; touch gevaar $HOME", inst.path("werk"), smHidden));
        // The script may still be running when RunProgram returns, so the file is polled until it
        // has six lines: five arguments and the folder.
        QTRY_VERIFY(fileBytes(out).count('\n') == 6);
        const QStringList lines = QString::fromUtf8(fileBytes(out)).split('\n');
        QCOMPARE(lines.mid(0, 5), (QStringList{"een twee", ";", "touch", "gevaar", "$HOME"}));
        // Canonical paths are compared because pwd may name the same folder by another route, such
        // as through a link.
        QCOMPARE(QFileInfo(lines[5]).canonicalFilePath(), QFileInfo(inst.path("werk")).canonicalFilePath());
        QVERIFY(!QFile::exists(inst.path("werk/gevaar")));
        QVERIFY(RunProgram("true"));   // a bare name is found on the search path
#endif
        // Both an empty name and a program that does not exist must be reported as a failure to
        // start.
        QVERIFY(!RunProgram(QString()));
        QVERIFY(!RunProgram("/bestaat/niet/programma"));
    }

    void enableChildren()
    {
        QWidget panel;
        auto *a = new QPushButton(&panel);
        auto *inner = new QWidget(&panel);
        auto *b = new QPushButton(inner);
        inner->setEnabled(true);
        b->setEnabled(true);
        EnableChildren(&panel, false);
        QVERIFY(!a->isEnabled());
        QVERIFY(!inner->isEnabled());
        // The inner button is disabled through its parent and carries no mark of its own, so it
        // comes back by itself when the parent is enabled again.
        QVERIFY(b->testAttribute(Qt::WA_ForceDisabled) == false);   // only direct children are set
        EnableChildren(&panel, true);
        QVERIFY(a->isEnabled());
        QVERIFY(b->isEnabled());
        QWidget empty;
        // A widget without children and a null pointer are both accepted; these calls pass by not
        // crashing.
        EnableChildren(&empty, false);
        EnableChildren(nullptr, false);
    }
};

// The clipboard and the widgets need a full QApplication, which this macro sets up before the
// tests run.
QTEST_MAIN(TestUtils)
#include "tst_utils.moc"
