// The central pupils-database program: started with the installation
// folder of Taveno 3 (or the path of its program file) as its argument.
#include "cdbqov/cdbqovform.h"

#include "core/database.h"
#include "core/messages.h"
#include "platform/installfolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kwintor"));
    // The name settings are stored under stays; people read "Leerlingenbeheer".
    QApplication::setApplicationName(QStringLiteral("Zidovovi Rivirezedovidavaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Leerlingenbeheer"));
    QTranslator qtDutch;
    if (qtDutch.load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtDutch);
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));

    QString folder;
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QFileInfo given(args.at(1));
        if (given.isDir())
            folder = given.absoluteFilePath();
        else if (given.exists())
            folder = qEnvironmentVariableIsSet("TAVENO_INSTALLATIEMAP") ? qEnvironmentVariable("TAVENO_INSTALLATIEMAP")
                                                                        : given.absolutePath();
        else
            ShowError(QStringLiteral("De installatiemap van Taveno 3 \"%1\" bestaat niet.").arg(args.at(1)));
    } else if (qEnvironmentVariableIsSet("TAVENO_INSTALLATIEMAP")) {
        folder = qEnvironmentVariable("TAVENO_INSTALLATIEMAP");
    }
    if (folder.isEmpty())
        folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Kies de installatiemap van Taveno 3"));
    if (folder.isEmpty())
        return 1;
    // Every path of the databases is taken from the installation folder.
    qputenv("TAVENO_INSTALLATIEMAP", QDir::toNativeSeparators(folder).toLocal8Bit());
    ResetInstallFolder();

    int rc;
    {
        TCdbqovForm form;
        form.show();
        rc = app.exec();
    }
    db::Disconnect();
    return rc;
}
