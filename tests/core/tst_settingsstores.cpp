/*
 * Checks that program options and the teacher password survive a trip through their ini files, and
 * what comes back when a value is absent, empty or malformed. Each test builds its own
 * TestInstallation, and those that rely on the default file paths call ResetInstallFolder before
 * asking for one. The password tests compare three views of the same setup.ini: whether a password
 * is set, whether an entry is accepted, and which text is stored.
 */
#include "core/settingsstores.h"
#include "core/teacherpassword.h"
#include "platform/xmeminifile.h"

#include "platform/installfolder.h"
#include "support/fixture.h"

#include <QFile>
#include <QtTest>

class TestSettingsStores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionDefaults()
    {
        TestInstallation inst;
        ResetInstallFolder();
        QCOMPARE(OptionsFilePath(), inst.path("options.ini"));
        // With the file gone there is nothing to read, so the values below are the built-in
        // defaults.
        QFile::remove(OptionsFilePath());
        const TOptions o = LoadOptions();
        QCOMPARE(o.StartURL, QStringLiteral("https://www.kennisnet.nl"));
        QCOMPARE(o.PaintApplication, QString());
        QCOMPARE(o.GridStep, 8);
        QCOMPARE(o.AnimateResizeTaalkaart, false);

        // Values that are not numbers or not "true" fall back as the file rules say.
        inst.writeText("options.ini", {"[Setup]", "gridstep=abc", "AnimateResizeTaalkaart=1"});
        const TOptions bad = LoadOptions();
        QCOMPARE(bad.GridStep, 8);
        QCOMPARE(bad.AnimateResizeTaalkaart, false);
    }

    void optionsRoundTripKeepOtherContent()
    {
        TestInstallation inst;
        ResetInstallFolder();
        // Eigen and the section [anders] are never touched by the test; they show that saving
        // merges into the file instead of rewriting it.
        inst.writeText("options.ini", {"[setup]", "StartURL=https://school.example", "Eigen=blijft",
                                       "[anders]", "x=1"});
        TOptions o = LoadOptions();
        QCOMPARE(o.StartURL, QStringLiteral("https://school.example"));
        o.PaintApplication = QStringLiteral("/usr/bin/kolourpaint");
        o.GridStep = 12;
        o.AnimateResizeTaalkaart = true;
        QString err;
        QVERIFY2(SaveOptions(o, &err), qPrintable(err));

        // Reads the file itself, since LoadOptions alone would not show how the switch is spelled
        // or whether foreign keys survived.
        const TXMemIniFile ini(OptionsFilePath());
        QCOMPARE(ini.ReadString("setup", "AnimateResizeTaalkaart", ""), QStringLiteral("true"));
        QCOMPARE(ini.ReadString("setup", "Eigen", ""), QStringLiteral("blijft"));
        QCOMPARE(ini.ReadString("anders", "x", ""), QStringLiteral("1"));
        const TOptions back = LoadOptions();
        QCOMPARE(back.StartURL, o.StartURL);
        QCOMPARE(back.PaintApplication, o.PaintApplication);
        QCOMPARE(back.GridStep, 12);
        QCOMPARE(back.AnimateResizeTaalkaart, true);

        // The folder geen/map does not exist, so the save has to fail with a message.
        QVERIFY(!SaveOptions(o, &err, inst.path("geen/map/options.ini")));
        QVERIFY(!err.isEmpty());
    }

    void passwordHashedAndCaseOfAZIgnored()
    {
        TestInstallation inst;
        ResetInstallFolder();
        QFile::remove(SetupFilePath());
        QVERIFY(!TeacherPasswordSet());
        // As long as no password is stored, an arbitrary entry is accepted.
        QVERIFY(CheckTeacherPassword("wat dan ook"));

        // A key with an empty value counts as no password, just like a missing file.
        inst.writeText("setup.ini", {"[setup]", "password=", "[anders]", "blijft=ja"});
        QVERIFY(!TeacherPasswordSet());

        QString err;
        QVERIFY2(SetTeacherPassword(QString::fromUtf8("Juf Éva"), &err), qPrintable(err));
        const QString stored = StoredTeacherPassword();
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(!stored.contains("Juf", Qt::CaseInsensitive));
        QVERIFY(TeacherPasswordSet());
        QCOMPARE(TXMemIniFile(SetupFilePath()).ReadString("anders", "blijft", ""), QStringLiteral("ja"));

        // Case is ignored for A-Z alone: J and j are equal here, while É and é in the next check
        // are not.
        QVERIFY(CheckTeacherPassword(QString::fromUtf8("jUF Éva")));
        QVERIFY(!CheckTeacherPassword(QString::fromUtf8("juf éva")));   // accents must match
        QVERIFY(!CheckTeacherPassword(QString::fromUtf8("Juf Eva")));
        QVERIFY(!CheckTeacherPassword(QString()));

        // Two hashes of one password differ (salted) and both check.
        const QString again = HashTeacherPassword(QString::fromUtf8("JUF éVA"));
        QVERIFY(again != stored);
        // Matching works on a hash passed in directly, without storing it first.
        QVERIFY(TeacherPasswordMatches(again, QString::fromUtf8("juf éva")));

        // An empty password removes it.
        QVERIFY(SetTeacherPassword(QString(), &err));
        QVERIFY(!TeacherPasswordSet());
        QVERIFY(CheckTeacherPassword("x"));
    }

    void plainPasswordFromOlderInstallation()
    {
        TestInstallation inst;
        ResetInstallFolder();
        inst.writeText("setup.ini", {"[setup]", QString::fromUtf8("password=Meester Één")});
        QVERIFY(TeacherPasswordSet());
        // A refused entry must leave the stored plain text as it was, which the next line
        // confirms.
        QVERIFY(!CheckTeacherPassword(QString::fromUtf8("meester één")));
        QCOMPARE(StoredTeacherPassword(), QString::fromUtf8("Meester Één"));
        // A right entry, in other A-Z case, is accepted and the value is hashed from then on.
        QVERIFY(CheckTeacherPassword(QString::fromUtf8("MEESTER Één")));
        // The successful check above did the conversion, so the order of these steps matters; the
        // checks below run against the hash.
        QVERIFY(IsHashedTeacherPassword(StoredTeacherPassword()));
        QVERIFY(CheckTeacherPassword(QString::fromUtf8("meester Één")));
        QVERIFY(!CheckTeacherPassword(QString::fromUtf8("meester")));
    }

    void setPasswordFailsOnUnwritableFile()
    {
        TestInstallation inst;
        QString err;
        // The path is given explicitly, so this test needs no ResetInstallFolder.
        QVERIFY(!SetTeacherPassword("geheim", &err, inst.path("geen/map/setup.ini")));
        QVERIFY(!err.isEmpty());
    }
};

// Nothing here uses a window or the clipboard, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettingsStores)
#include "tst_settingsstores.moc"
