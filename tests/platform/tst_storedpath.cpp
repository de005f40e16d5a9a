/*
 * Checks how paths kept in files, with backslashes and mostly relative to the installation folder,
 * turn into native paths and back, and how shortcut files are made and resolved. MakeAbsolute and
 * MakeRelative are tested apart and then chained, so that a path stored and read back comes out
 * the same. Tests build a temporary TestInstallation, and those that compare with InstallFolder()
 * call ResetInstallFolder() first, so that the folder belongs to the test at hand. Files are
 * created before the checks because several answers depend on what exists on disk.
 */
#include "platform/storedpath.h"

#include "platform/installfolder.h"
#include "platform/shortcut.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestStoredPath : public QObject
{
    Q_OBJECT

private:
    // Expected paths are written with "/" and converted here, so the same comparison holds on
    // Windows and elsewhere.
    static QString native(const QString &p) { return QDir::toNativeSeparators(p); }

private Q_SLOTS:
    void makeAbsolute()
    {
        TestInstallation inst;
        ResetInstallFolder();
        const QString root = InstallFolder();
        inst.writeText("taalkaarten/a.tk", {"[algemeen]"});

        QCOMPARE(MakeAbsolute(""), QString());
        // Two quotes with nothing between them count as an empty path and do not become the
        // installation folder itself.
        QCOMPARE(MakeAbsolute("\"\""), QString());
        QCOMPARE(MakeAbsolute("taalkaarten\\a.tk"), native(root + "/taalkaarten/a.tk"));
        QCOMPARE(MakeAbsolute("\"taalkaarten\\a.tk\""), MakeAbsolute("taalkaarten\\a.tk"));
        // Missing files are still placed below the installation folder.
        QCOMPARE(MakeAbsolute("plaatjes\\geen.jpg"), native(root + "/plaatjes/geen.jpg"));
        // Drive letters, "/" and "\\\\" are absolute whatever exists.
        inst.writePicture("plaatjes/kat.jpg");
        QCOMPARE(MakeAbsolute("d:\\kaarten\\a.tk"), native("d:/kaarten/a.tk"));
        // The picture was just written below the installation folder, so a lookup there would
        // succeed; the leading "/" must still win.
        QCOMPARE(MakeAbsolute("/plaatjes/kat.jpg"), native("/plaatjes/kat.jpg"));
        QCOMPARE(MakeAbsolute("\\\\server\\deel\\a.tk"), native("//server/deel/a.tk"));
    }

    // One leading backslash: below the installation folder first, then the
    // absolute path it names, and below the installation folder when neither
    // exists.
    void leadingBackslash()
    {
        TestInstallation inst;
        ResetInstallFolder();
        const QString root = InstallFolder();
        const QString outside = QDir(inst.base()).filePath("elders");
        // If the outside folder lay below the installation folder, the cases could not tell the
        // two lookups apart. The added "/" keeps a sibling whose name merely starts the same from
        // counting as inside.
        QVERIFY(!outside.startsWith(root + '/'));
        inst.writePicture("plaatjes/kat.jpg");
        QVERIFY(QDir().mkpath(outside));
        // hond.jpg exists outside alone, while kat.jpg gets a second copy below the installation
        // folder. One shows the fallback to the absolute path, the other the preference for the
        // installation folder.
        QFile(root + "/plaatjes/kat.jpg").copy(outside + "/hond.jpg");
        QFile(root + "/plaatjes/kat.jpg").copy(outside + "/kat.jpg");
        // The same absolute path also present below the installation folder.
        inst.writePicture(outside.mid(1) + "/kat.jpg");
        const QString storedOutside = QString(outside).replace('/', '\\');

        // With outside as /tmp/x/elders, the stored form is \tmp\x\elders\hond.jpg and the copy
        // inside is root + /tmp/x/elders/kat.jpg. geen.jpg exists in neither place and so ends
        // below root.
        const struct { QString stored, expected; } cases[] = {
            {"\\plaatjes\\kat.jpg", root + "/plaatjes/kat.jpg"},
            {"\\Plaatjes\\KAT.JPG", root + "/plaatjes/kat.jpg"},
            {"\\plaatjes\\geen.jpg", root + "/plaatjes/geen.jpg"},
            {storedOutside + "\\hond.jpg", outside + "/hond.jpg"},
            {storedOutside + "\\kat.jpg", root + outside + "/kat.jpg"},
            {storedOutside + "\\geen.jpg", root + outside + "/geen.jpg"},
        };
        for (const auto &c : cases)
            QCOMPARE(MakeAbsolute(c.stored), native(c.expected));
        // What a single leading backslash means depends on the files present, so the text alone
        // does not make the path absolute. Two backslashes do.
        QVERIFY(!IsStoredPathAbsolute("\\plaatjes\\kat.jpg"));
        QVERIFY(IsStoredPathAbsolute("\\\\server\\deel"));
    }

    void caseInsensitiveLookup()
    {
        TestInstallation inst;
        ResetInstallFolder();
        const QString root = InstallFolder();
        inst.writePicture("plaatjes/dieren/kat.jpg");
        inst.writePicture("plaatjes/dieren/Hond.BMP");

        // The answer takes its spelling from the disk, not from the stored text, or the file would
        // not open where file names are case-sensitive.
        QCOMPARE(MakeAbsolute("Plaatjes\\DIEREN\\Kat.JPG"), native(root + "/plaatjes/dieren/kat.jpg"));
        QCOMPARE(MakeAbsolute("plaatjes\\dieren\\hond.bmp"), native(root + "/plaatjes/dieren/Hond.BMP"));
        // Nothing matching: the path as written.
        QCOMPARE(MakeAbsolute("Plaatjes\\Vogels\\mus.jpg"), native(root + "/Plaatjes/Vogels/mus.jpg"));
        QCOMPARE(ResolveCaseInsensitive(native(root + "/PLAATJES/dieren")), native(root + "/plaatjes/dieren"));
        QCOMPARE(ResolveCaseInsensitive(QString()), QString());
    }

    void makeRelative()
    {
        TestInstallation inst;
        ResetInstallFolder();
        const QString root = InstallFolder();
        QCOMPARE(MakeRelative(native(root + "/taalkaarten/a.tk")), QStringLiteral("taalkaarten\\a.tk"));
        // The installation folder is recognised without regard to case, but the remainder keeps
        // the case it was given: Taalkaarten keeps its capital.
        QCOMPARE(MakeRelative(native(root.toUpper() + "/Taalkaarten/a.tk")), QStringLiteral("Taalkaarten\\a.tk"));
        QCOMPARE(MakeRelative("\"" + native(root + "/a.tk") + "\""), QStringLiteral("a.tk"));
        // A sibling folder whose name starts like the installation folder.
        QCOMPARE(MakeRelative(native(root + "2/a.tk")), QString(root + "2/a.tk").replace('/', '\\'));
        // The folder itself has no relative form. It comes back whole, not as an empty string,
        // which would read back as no path.
        QCOMPARE(MakeRelative(native(root)), QString(root).replace('/', '\\'));
        QCOMPARE(MakeRelative(native("/elders/kat.jpg")), QStringLiteral("\\elders\\kat.jpg"));
        QCOMPARE(MakeRelative("d:\\foto\\kat.jpg"), QStringLiteral("d:\\foto\\kat.jpg"));
        QCOMPARE(MakeRelative("plaatjes\\kat.jpg"), QStringLiteral("plaatjes\\kat.jpg"));
        QCOMPARE(MakeRelative(QString()), QString());

        // Stored and read back gives the same native path, inside and outside.
        inst.writeText("plaatjes/dieren/kat.jpg", {"x"});
        // This file has to exist. Without a drive letter it is stored with one leading backslash,
        // and MakeAbsolute would place a missing file below the installation folder, breaking the
        // round trip.
        const QString outside = QDir(inst.base()).filePath("kat.jpg");
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        for (const QString &p : {native(root + "/plaatjes/dieren/kat.jpg"), native(outside)})
            QCOMPARE(MakeAbsolute(MakeRelative(p)), p);
    }

    void shortcuts()
    {
        TestInstallation inst;
        inst.writeText("teksten/verhaal.rtf", {"{\\rtf1 }"});
        inst.makeDir("gebruikers/12");
        const QString link = inst.path("gebruikers/Anna de Vries.lnk");
        QVERIFY(CreateShortcut(link, inst.path("gebruikers/12")));
        QCOMPARE(ResolveShortcut(link), inst.path("gebruikers/12"));
        // An existing shortcut of that name is replaced.
        QVERIFY(CreateShortcut(link, inst.path("teksten/verhaal.rtf")));
        QCOMPARE(ResolveShortcut(link), inst.path("teksten/verhaal.rtf"));
        // The extension is recognised in capitals too, and the name before it may carry an
        // extension of its own.
        const QString upper = inst.path("teksten/verhaal.rtf.LNK");
        QVERIFY(CreateShortcut(upper, inst.path("teksten/verhaal.rtf")));
        QCOMPARE(ResolveShortcut(upper), inst.path("teksten/verhaal.rtf"));
        // Not a shortcut name: unchanged; a plain file named .lnk: unreadable.
        QCOMPARE(ResolveShortcut(inst.path("teksten/verhaal.rtf")), inst.path("teksten/verhaal.rtf"));
        inst.writeText("kapot.lnk", {"geen link"});
        QCOMPARE(ResolveShortcut(inst.path("kapot.lnk")), QString());
        // A real folder is never replaced by a shortcut.
        inst.makeDir("map.lnk");
        // Since CreateShortcut replaces what has the same name, both the refusal and the survival
        // of the folder are checked.
        QVERIFY(!CreateShortcut(inst.path("map.lnk"), inst.path("teksten")));
        QVERIFY(QFileInfo(inst.path("map.lnk")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestStoredPath)
#include "tst_storedpath.moc"
