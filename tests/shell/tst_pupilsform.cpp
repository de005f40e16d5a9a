// Labels: db
// The pupil settings window "Leerlingen": its lists, its three tab sheets
// and what each control writes. Runs against whatever database db::Open
// connects to (SQLite by default).
#include "core/database.h"
#include "core/pupils.h"
#include "core/registrysettings.h"
#include "shell/help.h"
#include "support/recordinghelp.h"
#include "support/testopener.h"
#include "shell/pupilsform.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

void exec(const char *alias, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db::Open(alias));
    QVERIFY(q.prepare(sql));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql));
}

void school()
{
    exec(db::kCdbqov, "INSERT INTO pmaps (PupilMapNo, Name) VALUES (?, ?)", {1, "Groep 3"});
    exec(db::kCdbqov, "INSERT INTO pmaps (PupilMapNo, Name) VALUES (?, ?)", {2, "Groep 4"});
    const QVariantList pupils[] = {{1, 1, "Jan", "", "D'Hondt"},
                                   {2, 1, "Sanne", "van 't", "Hof"},
                                   {3, 2, QString::fromUtf8("Ünal"), "", QString::fromUtf8("Çelik")}};
    for (const QVariantList &p : pupils)
        exec(db::kCdbqov, "INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName) VALUES (?, ?, ?, ?, ?)", p);
}

TPSettingsRecord record(int no)
{
    TPSettingsRecord r;
    bool found = false;
    pupils::LoadSettings(no, &r, &found);
    return r;
}

} // namespace

class TestPupilsForm : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { db::Disconnect(); }

    // Opens on the given pupil; every control writes its field of that
    // pupil's record at once (a pupil without one gets it); switching pupils
    // shows their own values.
    void editsRecords()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TPSettingsRecord stored = TPSettingsRecord::NewRecord(3);
        stored.SpeakEverySentence = true;
        stored.MaxSuggestions = 7;
        QVERIFY(pupils::SaveSettings(stored));
        TRegistrySettings registry;
        static QStringList opened;
        TTestOpener opener([](const QString &target) {
            opened << target;
            return true;
        });
        THelp help(opener);
        TBrPupilsForm form(&registry, 1, 2, help, nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Leerlingen"));
        QCOMPARE(form.lbGroups->count(), 2);
        QCOMPARE(form.lbPupils->currentItem()->text(), QStringLiteral("Sanne van 't Hof"));
        QCOMPARE(form.ShownPupilNo(), 2);
        QVERIFY(!form.RecordExists());
        QCOMPARE(form.pcSettings->count(), 3);
        QCOMPARE(form.pcSettings->tabText(0), QStringLiteral("Algemeen"));
        QCOMPARE(form.pcSettings->tabText(1), QStringLiteral("Spellingschrift"));
        QCOMPARE(form.pcSettings->tabText(2), QStringLiteral("Spraak"));
        // Help opens the manual's page for teachers.
        inst.writeBytes("handleiding/leerkrachten.html", "<html><body>Leerlingen</body></html>");
        opened.clear();
        form.btHelp->click();
        QCOMPARE(opened, QStringList({inst.path("handleiding/leerkrachten.html")}));

        form.cbSpeakEveryWord->setChecked(true);
        QVERIFY(form.RecordExists());
        form.cbSpeakEverySentence->setChecked(true);
        form.cbSpeakRightMouse->setChecked(true);
        form.cbUseVoice->setChecked(true);
        form.cbInsertImages->setChecked(true);
        form.cbUseWinDialogs->setChecked(true);
        form.cbCheckSpellingOnFly->setChecked(true);
        form.edSuggestWordsAtLength->setValue(3);
        form.edMaxSuggestions->setValue(11);
        TPSettingsRecord r = record(2);
        QVERIFY(r.SpeakEveryWord && r.SpeakEverySentence && r.SpeakRightMouse && r.UseVoice && r.InsertImages);
        QVERIFY(r.UseWinDialogs && r.CheckSpellingOnFly);
        QCOMPARE(r.SuggestWordsAtLength, 3);
        QCOMPARE(r.MaxSuggestions, 11);
        QCOMPARE(r.Volume, 8); // the new record's defaults stay
        QCOMPARE(r.Speed, 3);
        {
            TPSettingsRecord other;
            bool found = true;
            QVERIFY(pupils::LoadSettings(1, &other, &found));
            QVERIFY(!found); // nobody else's record appeared
        }

        // The font and its sample.
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(40);
        f.setBold(true);
        f.setUnderline(true);
        form.ApplyFont(f, QColor(0, 0, 255));
        r = record(2);
        QCOMPARE(r.FontSize, 36); // the dialog offers 8 to 36
        QVERIFY(r.FontStyleBold && r.FontStyleUnderLine && !r.FontStyleItalic && !r.FontStyleStrikeOut);
        QCOMPARE(r.FontColor, 0x00FF0000u);
        QCOMPARE(form.pnFontSample->font().pointSize(), 36);
        QVERIFY(form.pnFontSample->font().bold());
        QCOMPARE(form.pnFontSample->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        // Another group and pupil: their values, untouched by showing them.
        form.SelectGroup(2);
        QCOMPARE(form.ShownPupilNo(), 3);
        QVERIFY(form.cbSpeakEverySentence->isChecked());
        QVERIFY(!form.cbSpeakEveryWord->isChecked());
        QCOMPARE(form.edMaxSuggestions->value(), 7);
        QCOMPARE(record(3), stored);
        QVERIFY(!form.pnFontSample->font().bold());

        form.btCloseClick();
        QCOMPARE(registry.LastPupilMap, 2);
        QCOMPARE(registry.LastPupil, 3);
        QVERIFY(messages.log.isEmpty());
    }

    // "Instellingen voor nieuwe leerlingen": the same tab sheets over the
    // settings pupils start with; stored in the database, given to a pupil
    // whose record is made later, never to pupils that have one; choosing a
    // pupil again shows that pupil's own settings.
    void newPupilSettings()
    {
        TestInstallation inst;
        TestMessages messages;
        school();
        TPSettingsRecord own = TPSettingsRecord::NewRecord(1);
        own.MaxSuggestions = 2;
        QVERIFY(pupils::SaveSettings(own));
        TRecordingHelp help;
        TBrPupilsForm form(nullptr, 1, 1, help, nullptr);
        QCOMPARE(form.lbSettingsOf->text(), QStringLiteral("Instellingen van Jan D'Hondt"));
        QCOMPARE(form.btNewPupilSettings->text(), QStringLiteral("Instellingen voor nieuwe leerlingen"));
        form.btNewPupilSettings->click();
        QVERIFY(form.EditingNewPupilSettings());
        QCOMPARE(form.lbSettingsOf->text(), QStringLiteral("Instellingen voor nieuwe leerlingen"));
        QVERIFY(form.pcSettings->isEnabled());
        QCOMPARE(form.edMaxSuggestions->value(), 0); // never set: a new record's values
        form.cbSpeakEverySentence->setChecked(true);
        form.cbUseVoice->setChecked(true);
        form.edSuggestWordsAtLength->setValue(2);
        form.edMaxSuggestions->setValue(15);
        form.ApplyFont(QFont(QStringLiteral("DejaVu Serif"), 24), QColor(0, 0, 255));
        TPSettingsRecord start;
        QVERIFY(pupils::LoadNewPupilSettings(&start));
        QVERIFY(start.SpeakEverySentence && start.UseVoice && !start.SpeakEveryWord);
        QCOMPARE(start.MaxSuggestions, 15);
        QCOMPARE(start.FontSize, 24);
        QCOMPARE(record(1), own); // the shown pupil is not touched

        // Back to a pupil: that pupil's values.
        form.SelectPupil(2);
        QVERIFY(!form.EditingNewPupilSettings());
        QVERIFY(!form.btNewPupilSettings->isChecked());
        QCOMPARE(form.lbSettingsOf->text(), QStringLiteral("Instellingen van Sanne van 't Hof"));
        QCOMPARE(form.edMaxSuggestions->value(), 0);
        // A pupil whose record is made now starts with them.
        QVERIFY(pupils::EnsureSettings(3));
        TPSettingsRecord made = record(3);
        QVERIFY(made.SpeakEverySentence && made.UseVoice);
        QCOMPARE(made.SuggestWordsAtLength, 2);
        QCOMPARE(made.MaxSuggestions, 15);
        QCOMPARE(made.FontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(made.FontColor, 0x00FF0000u);
        QCOMPARE(made.PupilNo, 3);
        QCOMPARE(record(1), own);
        // The window says which pupils the teacher changed, and how.
        TPSettingsRecord before, after;
        QVERIFY(!form.ChangedFor(1, &before, &after));
        form.cbSpeakEveryWord->setChecked(true);
        QVERIFY(form.ChangedFor(2, &before, &after));
        QVERIFY(!before.SpeakEveryWord && after.SpeakEveryWord);
        QVERIFY(messages.log.isEmpty());
    }

    // The tab row is drawn by the window: each tab filled with its colour
    // and the caption in white.
    void drawnTabs()
    {
        TestInstallation inst;
        school();
        TRecordingHelp help;
        TBrPupilsForm form(nullptr, 1, 1, help, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTabBar *bar = form.pcSettings->tabBar();
        const QImage img = bar->grab().toImage();
        for (int i = 0; i < 3; ++i) {
            const QRect r = bar->tabRect(i);
            const QColor fill = img.pixelColor(r.left() + 4, r.bottom() - 6);
            const QColor expected = i == bar->currentIndex() ? TDrawnTabBar::TabColour()
                                                             : TDrawnTabBar::TabColour().darker(118);
            QCOMPARE(fill.rgb(), expected.rgb());
            bool white = false;
            for (int x = r.left() + 14; x < r.right() && !white; ++x)
                for (int y = r.top() + 6; y < r.bottom() - 4 && !white; ++y)
                    white = img.pixelColor(x, y).lightness() > 240;
            QVERIFY2(white, "caption drawn in white");
        }
        const QString shots = qEnvironmentVariable("TAVENO_SHOTS");
        if (!shots.isEmpty()) {
            for (int i = 0; i < 3; ++i) {
                form.pcSettings->setCurrentIndex(i);
                form.grab().save(QDir(shots).filePath(QStringLiteral("leerlingen-%1.png").arg(i)));
            }
        }
    }
};

QTEST_MAIN(TestPupilsForm)
#include "tst_pupilsform.moc"
