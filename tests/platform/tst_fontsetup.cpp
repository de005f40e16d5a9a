/*
 * Checks which font families are really used once the program's setup is layered on a system
 * configuration that misdirects two of them. main() writes that configuration into a temporary
 * folder, names it in FONTCONFIG_FILE and then calls SetUpFonts(), which is expected to put a file
 * of its own in that variable. The application object and the tests come after that, since lookups
 * use the configuration fontconfig loaded first. The tests learn the folder and the system file's
 * name through the two globals.
 */
#include "platform/fontsetup.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

// fontconfig reads its configuration once per process, so main() prepares
// it: a system configuration that, like some desktops, sends "Comic Sans MS"
// and "Arial" elsewhere (here to DejaVu Serif), then the program's setup on
// top of it.
namespace {
// Points at a local of main(), so it is valid only while the tests run inside main().
QTemporaryDir *g_tmp = nullptr;
QByteArray g_systemConfig;
}

class TestFontSetup : public QObject
{
    Q_OBJECT
private slots:
    void windowsFamiliesGetTheirFreeCounterparts_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Comic Sans MS") << "Comic Sans MS" << "Comic Neue";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
        QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
        // Families that are installed stay themselves.
        QTest::newRow("DejaVu Serif") << "DejaVu Serif" << "DejaVu Serif";
    }
    void windowsFamiliesGetTheirFreeCounterparts()
    {
        QFETCH(QString, requested);
        QFETCH(QString, shown);
        if (!QFontDatabase::families().contains(shown))
            QSKIP(qPrintable(QStringLiteral("Font \"%1\" is not installed (scripts/install-deps).").arg(shown)));
        // QFontInfo reports the family the match ended at; QFont::family() would merely echo the
        // request.
        QCOMPARE(QFontInfo(QFont(requested, 12)).family(), shown);
    }

    void configurationBuildsOnTheSystemOne()
    {
        const QByteArray file = qgetenv("FONTCONFIG_FILE");
        // The system file lies in the same folder, so this part of the name is what tells the two
        // apart.
        QVERIFY(file.contains("taveno-fonts-"));
        QVERIFY(file.startsWith(QFile::encodeName(g_tmp->path())));
        QFile f(QString::fromLocal8Bit(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<include ignore_missing=\"yes\">" + g_systemConfig + "</include>"));
        // A second call (a child process of the program) keeps it.
        SetUpFonts();
        QCOMPARE(qgetenv("FONTCONFIG_FILE"), file);
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir tmp;
    g_tmp = &tmp;
    g_systemConfig = QFile::encodeName(tmp.filePath(QStringLiteral("system & more.conf")));
    QFile system(QString::fromLocal8Bit(g_systemConfig));
    if (!system.open(QIODevice::WriteOnly))
        return 1;
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    for (const char *family : {"Comic Sans MS", "Arial"})
        text += QByteArray("  <match target=\"pattern\"><test name=\"family\"><string>") + family
            + "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
              "<string>DejaVu Serif</string></edit></match>\n";
    text += "</fontconfig>\n";
    system.write(text);
    system.close();
    // Escaped only now, after the file was opened under its plain name: the XML include must read
    // "system &amp; more.conf", while the variable set below needs the unescaped name, taken from
    // the QFile.
    g_systemConfig.replace("&", "&amp;");
    qputenv("FONTCONFIG_FILE", QFile::encodeName(system.fileName()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.path()));

    SetUpFonts();
    QApplication app(argc, argv);
    TestFontSetup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fontsetup.moc"
